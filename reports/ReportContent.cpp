/*
 * Prepares the content of a project report. SetData stores the decimals, chosen tables, project
 * row and samples, splits the channels into two display-unit groups and finds each segment's rows
 * by time. The other methods read that state to build data rows, per-channel vertical statistics,
 * per-row horizontal statistics, and the heads and texts of each part, with all numbers formatted
 * through numbers. SetData must run first, and the samples must be in time order for the segment
 * search.
 */
#include "ReportContent.h"

#include "ChannelLabel.h"
#include "ValueStatistics.h"

#include <QVector>

#include <algorithm>

namespace {

const QString RowTimeFormat = QStringLiteral("MM-dd hh:mm:ss.zzz");
const QString SegmentTimeFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");

} // namespace

void ReportContent::SetData(int decimals, const QList<bool> &tableFlags, const Tool::Struct_Parameters &project,
                            const QList<Tool::Struct_ParametersData> &samples, const QList<QDateTime> &starts,
                            const QList<QDateTime> &ends, const QStringList &remarks, const QString &version)
{
    m_decimals = decimals;
    m_project = project;
    m_version = version;
    m_samples = samples;
    buildGroups();
    m_flags = tableFlags;
    m_segments.clear();
    // Only as many segments are made as the shortest of remarks, starts and ends allows; extra
    // entries of the others are ignored.
    for (int s = 0; s < remarks.size() && s < starts.size() && s < ends.size(); ++s) {
        ReportSegment segment;
        segment.Remark = remarks.at(s);
        segment.StartText = starts.at(s).toString(SegmentTimeFormat);
        segment.EndText = ends.at(s).toString(SegmentTimeFormat);
        m_segments.append(segment);
    }
    findSegmentRows(starts, ends);
}

void ReportContent::buildGroups()
{
    const QStringList units = Tool::RemoveDuplicates(m_project.DisplayUnit);
    for (int g = 0; g < 2; ++g) {
        // units.at(1) is read even for a single unit; RemoveDuplicates pads its answer to two
        // entries, so both groups get a unit text.
        m_units[g] = units.at(g);
        m_quantity[g] = Tool::UnitToType(units.at(g));
        m_labels[g].clear();
    }
    m_groupOf.clear();
    for (int c = 0; c < m_project.Channel.size(); ++c) {
        const QString unit = m_project.DisplayUnit.value(c);
        // Any channel whose unit differs from the first goes to group 1, so all other units share
        // the second group's labels.
        const int group = unit == m_units[0] ? 0 : 1;
        m_groupOf.append(group);
        m_labels[group].append(m_project.Channel.at(c));
    }
}

void ReportContent::findSegmentRows(const QList<QDateTime> &starts, const QList<QDateTime> &ends)
{
    // A segment holds the rows from its start to its end, both included to the millisecond, and
    // nothing beyond: after a gap in the recording the next row may lie minutes after the end.
    // Each segment is found on its own, so a row on the border of two belongs to both.
    const auto before = [](const Tool::Struct_ParametersData &sample, const QDateTime &time) {
        return sample.Time < time;
    };
    const auto after = [](const QDateTime &time, const Tool::Struct_ParametersData &sample) {
        return time < sample.Time;
    };
    for (int s = 0; s < m_segments.size(); ++s) {
        // Both searches need m_samples sorted by time. With samples at 10:00:00, 10:00:01 and
        // 10:00:02 and a segment from 10:00:00.5 to 10:00:01.5, first is 1 and behind is 2, so the
        // segment holds row 1 only; with no sample inside, first equals behind and both rows are
        // -1.
        const int first = int(std::lower_bound(m_samples.cbegin(), m_samples.cend(), starts.at(s), before)
                              - m_samples.cbegin());
        const int behind = int(std::upper_bound(m_samples.cbegin(), m_samples.cend(), ends.at(s), after)
                               - m_samples.cbegin());
        ReportSegment &segment = m_segments[s];
        segment.FirstRow = first < behind ? first : -1;
        segment.LastRow = first < behind ? behind - 1 : -1;
    }
}

QString ReportContent::channelHead(int channel) const
{
    return m_project.Channel.value(channel) + QLatin1Char('(') + m_project.DisplayUnit.value(channel)
        + QLatin1Char(')');
}

QList<ReportDevice> ReportContent::devices() const
{
    QList<ReportDevice> list;
    for (int d = 0; d < m_project.Model.size(); ++d) {
        ReportDevice device;
        device.Model = m_project.Model.at(d);
        device.Serial = m_project.Serial.value(d);
        device.Kind = Tool::KeyToText(m_project.SignalMode.value(d));
        // A device's channel count is the number of the project's labels that ChannelLabel::isOf
        // assigns to device position d.
        for (const QString &label : m_project.Channel) {
            if (ChannelLabel::isOf(label, d))
                ++device.Channels;
        }
        list.append(device);
    }
    return list;
}

ReportRow ReportContent::row(int index) const
{
    const Tool::Struct_ParametersData &sample = m_samples.at(index);
    ReportRow row;
    row.Time = sample.Time.toString(RowTimeFormat);
    // A sample holds one value per kept channel; a short one counts its missing values as 0.
    const int channels = m_groupOf.size();
    row.Values.reserve(channels);
    for (int c = 0; c < channels; ++c) {
        const double value = c < sample.Data.size() ? sample.Data.at(c).toDouble() : 0.0;
        row.Values.append(value);
        (m_groupOf.at(c) == 0 ? row.Group1 : row.Group2).append(value);
    }
    return row;
}

int ReportContent::horizontalLineCount(int group, int segment) const
{
    // A group with no channel has no horizontal lines; otherwise there is one per row of the
    // segment.
    return m_labels[group].isEmpty() ? 0 : m_segments.at(segment).rowCount();
}

int ReportContent::verticalLineCount(int group, int segment) const
{
    return m_segments.at(segment).rowCount() == 0 ? 0 : m_labels[group].size();
}

ReportVertical ReportContent::vertical(int group, int segment) const
{
    ReportVertical result;
    // An empty segment or group still gives ten empty summary texts, matching the ten labels of
    // summaryLabels, and no lines.
    if (verticalLineCount(group, segment) == 0) {
        for (int k = 0; k < 10; ++k)
            result.Summary.append(QString());
        return result;
    }
    const QStringList &labels = m_labels[group];
    const ReportSegment &range = m_segments.at(segment);
    QVector<ValueStatistics> channels(labels.size());
    for (int r = range.FirstRow; r <= range.LastRow; ++r) {
        const ReportRow line = row(r);
        const QList<double> &values = group == 0 ? line.Group1 : line.Group2;
        // values.at(c) relies on row() putting one value per channel of the group into Group1 or
        // Group2, in the order of m_labels.
        for (int c = 0; c < channels.size(); ++c)
            channels[c].add(values.at(c));
    }
    result.Labels = labels;
    ValueStatistics means;
    ValueStatistics maxima;
    ValueStatistics minima;
    for (const ValueStatistics &channel : qAsConst(channels)) {
        const double mean = channel.mean();
        // Max, min, mean, max − mean, mean − min, range and deviation, in the order verticalHeads
        // lists after the channel.
        result.Lines.append({channel.max(), channel.min(), mean, channel.max() - mean, mean - channel.min(),
                             channel.range(), channel.deviation()});
        means.add(mean);
        maxima.add(channel.max());
        minima.add(channel.min());
    }
    // The overall mean is the mean of the channel means, so each channel weighs the same.
    const double overall = means.mean();
    const auto labelled = [&](int c, double value) { return labels.at(c) + QLatin1Char('/') + number(value); };
    // Follows summaryLabels entry by entry: the lowest and highest channel mean, highest maximum
    // and lowest minimum each as "label/value", then the overall mean, four spreads from it and an
    // empty last entry.
    result.Summary = QStringList{labelled(means.minAt(), means.min()),
                                 labelled(means.maxAt(), means.max()),
                                 labelled(maxima.maxAt(), maxima.max()),
                                 labelled(minima.minAt(), minima.min()),
                                 number(overall),
                                 number(maxima.max() - overall),
                                 number(means.max() - overall),
                                 number(overall - minima.min()),
                                 number(overall - means.min()),
                                 QString()};
    return result;
}

QStringList ReportContent::horizontalLine(int group, const ReportRow &row) const
{
    const ValueStatistics s = ValueStatistics::of(group == 0 ? row.Group1 : row.Group2);
    // A row with no value of the group yields only its time, so the line is shorter than
    // horizontalHeads.
    if (s.isEmpty())
        return {row.Time};
    const QStringList &labels = m_labels[group];
    const double mean = s.mean();
    // The order follows horizontalHeads, where the range comes after max − mean and mean − min, as
    // in spreadHeads.
    return {row.Time,
            number(s.max()),
            labels.value(s.maxAt()),
            number(s.min()),
            labels.value(s.minAt()),
            number(mean),
            number(s.max() - mean),
            number(mean - s.min()),
            number(s.range()),
            number(s.deviation())};
}

QString ReportContent::number(double value) const
{
    // Goes through numbers so a single value gets the same formatting and sign handling.
    return numbers({value}).constFirst();
}

QStringList ReportContent::numbers(const QList<double> &values) const
{
    QStringList texts = Tool::DoubleToString(m_decimals, values);
    for (QString &text : texts) {
        // A text made only of a minus sign, zeros and points, such as "-0.00", loses the minus and
        // shows "0.00".
        if (text.startsWith(QLatin1Char('-'))
            && std::all_of(text.cbegin() + 1, text.cend(), [](QChar c) { return c == '0' || c == '.'; }))
            text.remove(0, 1);
    }
    return texts;
}

QStringList ReportContent::overview(const ReportTexts &texts) const
{
    const QString names[TableCount] = {texts.DataTable, aboutGroup(texts.HorizontalName, 0),
                                       aboutGroup(texts.VerticalName, 0), aboutGroup(texts.HorizontalName, 1),
                                       aboutGroup(texts.VerticalName, 1)};
    QStringList list;
    for (int t = 0; t < TableCount; ++t) {
        // Numbers count chosen tables only: with the data table and the first vertical table
        // chosen they read "1." and "2.".
        if (tableChosen(t))
            list.append(QString::number(list.size() + 1) + QLatin1Char('.') + names[t]);
    }
    return list;
}

QStringList ReportContent::summaryLabels(int group, const ReportTexts &texts) const
{
    // Ten entries, matching the ten summary texts of vertical, the last one empty.
    return {aboutGroup(texts.LowestMean, group),
            aboutGroup(texts.HighestMean, group),
            texts.HighestMax,
            texts.LowestMin,
            texts.OverallMean,
            texts.MaxLessMean,
            texts.HighMeanLessMean,
            texts.MeanLessMin,
            texts.MeanLessLowMean,
            QString()};
}

QStringList ReportContent::verticalHeads(int group, const ReportTexts &texts) const
{
    return QStringList{texts.Channel, aboutGroup(texts.Max, group), aboutGroup(texts.Min, group),
                       aboutGroup(texts.Mean, group)}
        + spreadHeads(texts);
}

QStringList ReportContent::horizontalHeads(int group, const ReportTexts &texts) const
{
    return QStringList{texts.Time,
                       aboutGroup(texts.Max, group),
                       aboutGroup(texts.MaxChannel, group),
                       aboutGroup(texts.Min, group),
                       aboutGroup(texts.MinChannel, group),
                       aboutGroup(texts.Mean, group)}
        + spreadHeads(texts);
}

QStringList ReportContent::spreadHeads(const ReportTexts &texts)
{
    return {texts.MaxMinusMean, texts.MeanMinusMin, texts.MaxMinusMin, texts.Deviation};
}

QString ReportContent::openingText(int segment, const ReportTexts &texts) const
{
    // The segment's remark goes in front of the shared opening and closing texts.
    return m_segments.at(segment).Remark + texts.Opening;
}

QString ReportContent::closingText(int segment, const ReportTexts &texts) const
{
    return m_segments.at(segment).Remark + texts.Closing;
}
