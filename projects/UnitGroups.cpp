/*
 * Splits a project's channels by display unit and hands out each group's values for one sample.
 */
#include "UnitGroups.h"

#include "Tool.h"

UnitGroups::UnitGroups(const QStringList &channelUnits)
{
    QStringList distinct = channelUnits;
    distinct.removeDuplicates();
    // RemoveDuplicates pads its answer to two entries; keep as many as there are units.
    Units = Tool::RemoveDuplicates(channelUnits).mid(0, qBound(1, distinct.size(), MaxGroups));
    for (const QString &unit : channelUnits)
        Flags.append(unit == Units.first());
}

UnitGroups::Group UnitGroups::group(int g, const QList<double> &values) const
{
    Group group;
    // Group 0 takes the flagged channels; any other g takes every unflagged one.
    const bool first = g == 0;
    for (int channel = 0; channel < Flags.size() && channel < values.size(); ++channel) {
        if (Flags.at(channel) != first)
            continue;
        group.Figures.add(values.at(channel));
        group.Channels.append(channel);
    }
    return group;
}
