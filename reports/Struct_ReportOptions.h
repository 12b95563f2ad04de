#pragma once
// Struct_ReportOptions: the choices of a segmented report export. The report page owns the
// record, fills the project's part at each view and hands it to VerificationReportExport, which
// stores the user's part when its checks pass; the export run reads it.

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <cmath>
#include <optional>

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

    // Beyond this many milliseconds a double no longer holds every whole millisecond, so neither
    // the rounding nor the multiple check of the print interval would mean anything (2^53 ms is
    // some 285 000 years).
    static constexpr double MaxMilliseconds = 9007199254740992.0;
    // An interval text in whole milliseconds, rounded: "1.001" is 1001 ms, not the 1000 ms that
    // dropping the fraction of 1.001 × 1000 would give. Not a number gives 0; a number that is not
    // finite or lies beyond MaxMilliseconds either way ("nan", "1e309", twenty digits) gives none.
    static std::optional<qint64> milliseconds(const QString &seconds);
};

inline std::optional<qint64> Struct_ReportOptions::milliseconds(const QString &seconds)
{
    const double ms = seconds.toDouble() * 1000.0;
    if (!std::isfinite(ms) || std::fabs(ms) > MaxMilliseconds)
        return std::nullopt;
    return qRound64(ms);
}
