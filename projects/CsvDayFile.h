#pragma once
// CsvDayFile: the plain-text copy of an on-line run's samples, one file per project and day:
// "<project>-yyyy-MM-dd.csv" in the run's data folder, a header line "Time,1-3(V),..." and one
// line per sample, its time to the millisecond and its values in fixed notation, no quotes. What
// goes where and how a line reads; CsvWriter opens, appends and closes.

#include "Struct_OnLineSample.h"

#include <QDate>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

class CsvDayFile
{
public:
    CsvDayFile() = delete;

    // The file of a project's day, as ProjectFileName names it.
    static QString fileName(const QString &project, const QDate &day);
    // "Time" and one column per channel: label(display unit).
    static QString header(const QStringList &labels, const QStringList &units);
    static QString row(const QDateTime &time, const QList<double> &values, int decimals);
    // The bytes of lines as the files hold them: the system's own eight-bit encoding, in which a
    // spreadsheet on the same system reads "℃" without garbling it (UTF-8 where that is the
    // system's).
    static QByteArray encoded(const QString &lines);
    // The day whose file holds a sample: its own date; midnight itself still closes the day before.
    static QDate dayOf(const QDateTime &time);
    // A batch split by day, days ascending, each day's samples in the batch's order.
    static QMap<QDate, QList<Struct_OnLineSample>> byDay(const QList<Struct_OnLineSample> &samples);
};
