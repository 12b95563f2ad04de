#pragma once
// Struct_ReportOptions: the choices of a segmented report export. The report page owns the
// record, fills the project's part at each view and hands it to VerificationReportExport, which
// stores the user's part when its checks pass; the export run reads it.

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

struct Struct_ReportOptions
{
    bool DataTable = false;
    bool Horizontal1 = false;
    bool Vertical1 = false;
    bool Horizontal2 = false;
    bool Vertical2 = false;
    QString Interval; // the project's recorded interval, seconds
    QString PrintInterval; // seconds, as typed
    QString Unit1; // empty when the project has no unit
    QString Unit2; // empty when the project has one unit only
    int Unit1Count = 0;
    int Unit2Count = 0;
    QString Format; // "PDF" or "Excel"
    QString Path; // ends in ".pdf" or ".xls"
    QString SegmentCount; // "1" .. "6"
    QDateTime StartTime; // the project's first sample
    QDateTime EndTime; // its last sample
    QList<QDateTime> SegmentStarts;
    QList<QDateTime> SegmentEnds;
    QStringList SegmentRemarks;

    // The table flags in the writers' order: work data, then horizontal and vertical analysis of
    // unit group 1, then of unit group 2.
    QList<bool> tableFlags() const { return {DataTable, Horizontal1, Vertical1, Horizontal2, Vertical2}; }

    // An interval text in whole milliseconds, rounded: "1.001" is 1001 ms, not the 1000 ms that
    // dropping the fraction of 1.001 × 1000 would give. Not a number gives 0.
    static qint64 milliseconds(const QString &seconds);
};

inline qint64 Struct_ReportOptions::milliseconds(const QString &seconds)
{
    return qRound64(seconds.toDouble() * 1000.0);
}
