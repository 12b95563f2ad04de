#include "CsvDayFile.h"

#include "Tool.h"

#include <QTextCodec>

namespace {
const QString DayFormat = QStringLiteral("yyyy-MM-dd");
const QString TimeFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz");

bool forbidden(QChar c)
{
    return c.unicode() < 0x20 || QStringLiteral("/\\:*?\"<>|").contains(c);
}
} // namespace

QString CsvDayFile::fileName(const QString &project, const QDate &day)
{
    QString name = project;
    for (QChar &c : name) {
        if (forbidden(c))
            c = QLatin1Char('_');
    }
    return name + QLatin1Char('-') + day.toString(DayFormat) + QStringLiteral(".csv");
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
    return time.time() == QTime(0, 0) ? date.addDays(-1) : date;
}

QMap<QDate, QList<Struct_OnLineSample>> CsvDayFile::byDay(const QList<Struct_OnLineSample> &samples)
{
    QMap<QDate, QList<Struct_OnLineSample>> days;
    for (const Struct_OnLineSample &sample : samples)
        days[dayOf(sample.Time)] << sample;
    return days;
}
