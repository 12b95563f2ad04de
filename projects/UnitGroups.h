#pragma once
// UnitGroups: a project's channels split by display unit. A project shows at most two units: the
// first takes the chart's left axis and the first column group of both pages, the other the right
// axis and the second group. Which unit is first comes from Tool::RemoveDuplicates, so the chart
// page, the statistics page and the report agree, run after run. Any thread.

#include "ValueStatistics.h"

#include <QList>
#include <QStringList>
#include <QVector>

class UnitGroups
{
public:
    static constexpr int MaxGroups = 2;

    // The extremes and spread of one group's values, with the channels they came from.
    struct Group
    {
        ValueStatistics Figures;
        QVector<int> Channels; // channel index of each value fed, in channel order
        int maxChannel() const { return Channels.value(Figures.maxAt(), -1); }
        int minChannel() const { return Channels.value(Figures.minAt(), -1); }
    };

    UnitGroups() = default;
    // channelUnits: the display unit of each channel, in channel order.
    explicit UnitGroups(const QStringList &channelUnits);

    // One or two units; a channel whose unit is not the first belongs to the second group.
    const QStringList &units() const { return Units; }
    int count() const { return Units.size(); }
    // Per channel: true when its unit is the first unit.
    const QList<bool> &flags() const { return Flags; }
    // The values of group g's channels, of those the sample holds.
    Group group(int g, const QList<double> &values) const;

private:
    QStringList Units;
    QList<bool> Flags;
};
