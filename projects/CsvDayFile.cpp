/*
 * Names the day files, formats their header and rows, encodes text and sorts samples into days;
 * every function is static and keeps no state.
 */
#include "CsvDayFile.h"

#include "ProjectFileName.h"
#include "Tool.h"

#include <QTextCodec>

namespace {
const QString TimeFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz");
} // namespace

QString CsvDayFile::fileName(const QString &project, const QDate &day)
{
    return ProjectFileName::dayFile(project, day);
}

QString CsvDayFile::header(const QStringList &labels, const QStringList &units)
{
    QString line = QStringLiteral("Time");
    for (int k = 0; k < labels.size(); ++k)
        line += QLatin1Char(',') + labels.at(k) + QLatin1Char('(') + units.value(k) + QLatin1Char(')');
    return line;
}

QString CsvDayFile::row(const QDateTime &time, const QList<double> &values, int decimals)
{
    QString line = time.toString(TimeFormat);
    for (const QString &value : Tool::DoubleToString(decimals, values))
        line += QLatin1Char(',') + value;
    return line;
}

QByteArray CsvDayFile::encoded(const QString &lines)
{
    return QTextCodec::codecForLocale()->fromUnicode(lines);
}

QDate CsvDayFile::dayOf(const QDateTime &time)
{
    const QDate date = time.date();
    // Only exactly 00:00:00.000 moves back: a sample at that instant on the 5th goes to the 4th's
    // file, one at 00:00:00.001 stays on the 5th.
    return time.time() == QTime(0, 0) ? date.addDays(-1) : date;
}

QMap<QDate, QList<Struct_OnLineSample>> CsvDayFile::byDay(const QList<Struct_OnLineSample> &samples)
{
    QMap<QDate, QList<Struct_OnLineSample>> days;
    for (const Struct_OnLineSample &sample : samples)
        days[dayOf(sample.Time)] << sample;
    return days;
}
