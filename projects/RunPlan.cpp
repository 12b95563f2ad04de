/*
 * Implements the run's plan rules. SampleLimits turns a planned start, end and interval into a
 * sample count and a latest begin time. RunPlan copies the set-up out of a Struct_System and
 * answers the run's, pages' and reports' questions by scanning the channel table in position
 * order. That order matters throughout: readings, project split and per-logger channel lists all
 * follow it, which is why check rejects loggers out of order.
 */
#include "RunPlan.h"

#include "ChannelLabel.h"
#include "Struct_System.h"
#include "UnitGroups.h"

#include <cmath>

bool SampleLimits::allows(qint64 index, qint64 elapsedMs) const
{
    // Both limits must hold; the begin time is checked only when an end gave lastBeginMs. With
    // count 5 and lastBeginMs 60999, sample 3 at 61000 ms is refused.
    return index < count && (!lastBeginMs || elapsedMs <= *lastBeginMs);
}

qint64 SampleLimits::sampleCount(qint64 spanMs, qint64 intervalMs)
{
    if (spanMs <= 0 || intervalMs <= 0)
        return Unlimited;
    // One sample at the start, one per whole interval and one more for a part interval: 10000 ms
    // at 3000 ms gives 3 + 1 + 1 = 5, while 9000 ms gives 4.
    const qint64 count = spanMs / intervalMs + 1 + (spanMs % intervalMs > 0 ? 1 : 0);
    return qMin(count, Unlimited);
}

SampleLimits SampleLimits::of(const QDateTime &start, const QDateTime &end, qint64 intervalMs,
                              const QDateTime &samplingStart)
{
    SampleLimits limits;
    // An invalid start or end, such as text that did not parse, makes msecsTo give 0, so the
    // limits stay Unlimited with no lastBeginMs.
    const qint64 span = start.msecsTo(end);
    limits.count = sampleCount(span, intervalMs);
    if (span > 0 && intervalMs > 0)
        limits.lastBeginMs = samplingStart.msecsTo(end) + intervalMs - 1;
    return limits;
}

RunPlan RunPlan::fromSettings(const Struct_System &settings)
{
    RunPlan plan;
    plan.loggers = settings.ProjectDevices;
    plan.projectNames = settings.ProjectNames;
    plan.channels = settings.ProjectChannels;
    plan.start = QDateTime::fromString(settings.StartTime, QLatin1String(TimeFormat));
    plan.end = QDateTime::fromString(settings.EndTime, QLatin1String(TimeFormat));
    plan.saveData = settings.SaveData;
    plan.dataAccuracy = settings.DataAccuracy;
    return plan;
}

qint64 RunPlan::intervalMs(double seconds)
{
    // Non-finite, non-positive and over-1e9 values give 0, which check reports as
    // IntervalTooShort; so does 0.0004 s, which rounds to 400 µs and truncates to 0 ms.
    if (!std::isfinite(seconds) || seconds <= 0 || seconds > 1e9)
        return 0;
    return std::llround(seconds * 1e6) / 1000;
}

qint64 RunPlan::intervalMs() const
{
    return loggers.isEmpty() ? 0 : intervalMs(loggers.first().Interval);
}

PlanFault RunPlan::check() const
{
    // The readings pair with the entries by position, so the entries go logger by logger.
    quint32 previous = 0;
    for (const Struct_ParametersChannel &entry : channels) {
        // Device numbers may repeat but never fall: loggers 0, 0, 1 pass, while 1 then 0 fails, as
        // does a logger at or past loggers.size() or a project outside projectNames.
        if (entry.Project < 0 || entry.Project >= projectNames.size() ||
            int(entry.Device) >= loggers.size() || entry.Device < previous)
            return PlanFault::EntryOutsideRun;
        previous = entry.Device;
    }
    return intervalMs() < 1 ? PlanFault::IntervalTooShort : PlanFault::None;
}

ProjectFault RunPlan::projectFault() const
{
    for (int project = 0; project < projectNames.size(); ++project) {
        // An empty project is reported before its units are counted; duplicates are removed only
        // for the count.
        QStringList units = projectUnits(project);
        if (units.isEmpty())
            return {ProjectFault::NoChannels, project};
        units.removeDuplicates();
        if (units.size() > UnitGroups::MaxGroups)
            return {ProjectFault::TooManyUnits, project};
    }
    return {};
}

QList<Struct_ParametersChannel> RunPlan::projectChannels(int project) const
{
    QList<Struct_ParametersChannel> list;
    for (const Struct_ParametersChannel &entry : channels) {
        if (entry.Project == project)
            list << entry;
    }
    return list;
}

QStringList RunPlan::projectLabels(int project) const
{
    QStringList labels;
    for (const Struct_ParametersChannel &entry : projectChannels(project))
        labels << ChannelLabel::of(int(entry.Device), entry.Channel);
    return labels;
}

QStringList RunPlan::projectUnits(int project) const
{
    QStringList units;
    for (const Struct_ParametersChannel &entry : projectChannels(project))
        units << entry.DisplayUnit;
    return units;
}

QList<QList<double>> RunPlan::splitByProject(const QList<double> &values) const
{
    QList<QList<double>> split;
    for (int i = 0; i < projectNames.size(); ++i)
        split << QList<double>();
    // Value k belongs to table entry k. Values beyond the table and entries naming no known
    // project are dropped, and every project keeps a list even when it gets no value.
    for (int k = 0; k < values.size() && k < channels.size(); ++k) {
        const int project = channels.at(k).Project;
        if (project >= 0 && project < split.size())
            split[project] << values.at(k);
    }
    return split;
}

Tool::Struct_Parameters RunPlan::projectRecord(int project, const QDateTime &saveTime) const
{
    constexpr int OffsetDecimals = 5;
    Tool::Struct_Parameters record;
    record.Name = projectNames.value(project);
    record.SaveTime = saveTime.toString(QLatin1String(TimeFormat));
    record.StartTime = start.toString(QLatin1String(TimeFormat));
    // Every logger of the run is listed, not only those the project's channels use.
    for (const Tool::Struct_Collection &logger : loggers) {
        record.Model << logger.Model;
        record.Serial << logger.Serial;
        record.SignalMode << logger.SignalMode;
        record.Signal1 << logger.Signal1;
        record.Signal2 << logger.Signal2;
        record.Rate << logger.Rate;
    }
    record.Interval = loggers.isEmpty() ? QString() : QString::number(loggers.first().Interval, 'g', 6);
    for (const Struct_ParametersChannel &entry : projectChannels(project)) {
        record.Channel << ChannelLabel::of(int(entry.Device), entry.Channel);
        record.Setting1 << entry.Type;
        record.Setting2 << entry.Range;
        record.Setting3 << entry.Wire;
        record.Unit << entry.Unit;
        record.Offset_M << QString::number(entry.Offset_M, 'f', OffsetDecimals);
        record.Offset_B << QString::number(entry.Offset_B, 'f', OffsetDecimals);
        record.DisplayUnit << entry.DisplayUnit;
    }
    return record;
}

QList<Struct_Channel> RunPlan::loggerChannels(int logger) const
{
    QList<Struct_Channel> list;
    for (const Struct_ParametersChannel &entry : channels) {
        if (int(entry.Device) != logger)
            continue;
        Struct_Channel channel;
        // Channel is stored as text; text that is not a number gives channel number 0.
        channel.Number = entry.Channel.toUInt();
        channel.Type = entry.Type;
        channel.Range = entry.Range;
        channel.Wire = entry.Wire;
        channel.Unit = entry.Unit;
        list << channel;
    }
    return list;
}

int RunPlan::loggerChannelCount(int logger) const
{
    int count = 0;
    for (const Struct_ParametersChannel &entry : channels)
        count += int(entry.Device) == logger ? 1 : 0;
    return count;
}
