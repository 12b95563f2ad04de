#pragma once
// RunPlan: what an on-line acquisition run records, copied once from the settings record when the
// run is made, and the pure rules the run follows on it: the sampling interval, how many samples
// and until when, the channel labels and the split of one reading into the projects' rows. The
// run never reads the settings record again, so nothing the GUI changes later can reach it.

#include "Struct_Channel.h"
#include "Struct_ParametersChannel.h"
#include "Tool.h"

#include <QDateTime>
#include <QList>
#include <QMetaType>
#include <QStringList>
#include <optional>

struct Struct_System;

// The run hands its channel table to the window in a queued signal.
Q_DECLARE_METATYPE(Struct_ParametersChannel)

// How many samples a run takes and until when it may begin one (the run's limits as one small
// value, asked before every sample).
struct SampleLimits
{
    // A run without a usable end takes samples until it is stopped.
    static constexpr qint64 Unlimited = 2147483647;

    qint64 count = Unlimited;
    // Milliseconds after sampling began beyond which no sample may begin; none without an end.
    std::optional<qint64> lastBeginMs;

    // Whether sample `index`, beginning `elapsedMs` after sampling began, is to be taken.
    bool allows(qint64 index, qint64 elapsedMs) const;

    // The samples from start to end at the interval, clamped to Unlimited: span / interval + 1,
    // one more for a remainder; Unlimited when the end is not after the start.
    static qint64 sampleCount(qint64 spanMs, qint64 intervalMs);
    // The limits of a run planned from start to end whose sampling begins at samplingStart: the
    // count above, and when the span is positive no sample beginning later than the end time plus
    // one interval less 1 ms, so slow scans never carry the run past its end.
    static SampleLimits of(const QDateTime &start, const QDateTime &end, qint64 intervalMs,
                           const QDateTime &samplingStart);
};

// Why a plan cannot be run, found before any logger is touched.
enum class PlanFault {
    None,
    EntryOutsideRun, // a channel names a project or logger the run does not have, or out of order
    IntervalTooShort // the first logger's interval comes out below 1 ms
};

// Why the projects of a channel list cannot be shown: a project without a channel, or one whose
// channels have more display units than a chart has axes.
struct ProjectFault
{
    enum Kind { None, NoChannels, TooManyUnits };
    Kind kind = None;
    int project = -1; // position in the project names
};

struct RunPlan
{
    QList<Tool::Struct_Collection> loggers;
    QStringList projectNames;
    QList<Struct_ParametersChannel> channels; // logger by logger, each in its channel order
    QDateTime start;
    QDateTime end;
    bool saveData = false;
    int dataAccuracy = 0;

    static constexpr const char *TimeFormat = "yyyy-MM-dd hh:mm:ss";

    // The set-up fields of the settings record, copied.
    static RunPlan fromSettings(const Struct_System &settings);

    // Seconds to milliseconds: rounded to whole microseconds first (so that 2.01 s, which is
    // 2.00999… in binary, gives 2010), then the fraction of a millisecond dropped (0.2505 → 250).
    static qint64 intervalMs(double seconds);
    // The interval of the run: the first logger's; 0 without loggers.
    qint64 intervalMs() const;

    // The first fault the plan has.
    PlanFault check() const;
    // The first project, in name order, that the channel list leaves without a channel or gives
    // more display units than UnitGroups::MaxGroups.
    ProjectFault projectFault() const;

    // A project's entries, labels (see ChannelLabel) and display units in table order.
    QList<Struct_ParametersChannel> projectChannels(int project) const;
    QStringList projectLabels(int project) const;
    QStringList projectUnits(int project) const;
    // One corrected value per table entry, split into one list per project in table order.
    QList<QList<double>> splitByProject(const QList<double> &values) const;
    // A project's record as the reports list it: every logger of the run, the planned start, the
    // project's channels with the settings the table holds (the loggers' own once set up), saved
    // at saveTime.
    Tool::Struct_Parameters projectRecord(int project, const QDateTime &saveTime) const;

    // The table's entries of one logger as the channel records its driver is given.
    QList<Struct_Channel> loggerChannels(int logger) const;
    // The number of table entries of one logger.
    int loggerChannelCount(int logger) const;
};
