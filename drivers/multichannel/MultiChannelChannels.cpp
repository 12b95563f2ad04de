/*
 * Builds the setup rules and channel lists used when channels are configured. oneFunction and
 * methodStep return SetupStep values: the first rejects channels with more than one function
 * unless restoring, the second passes on only the first channel's function text. enabledChannels
 * turns the logger's on/off states into channel records of type, unit and the caller's describe
 * fields.
 */
#include "CollectionMultiChannel.h"

#include <QSet>

CollectionMultiChannel::SetupStep CollectionMultiChannel::oneFunction()
{
    return {[this](const QList<Struct_Channel> &channels) {
                // A rule for what a user types: what a module reported goes back as it was.
                if (restoring())
                    return true;
                QSet<QString> functions;
                for (const Struct_Channel &channel : channels)
                    functions.insert(channel.Range);
                // An empty list passes too: its set has size 0.
                return functions.size() <= 1;
            },
            tr("通道功能不许超过1个！")};
}

QList<Struct_Channel>
CollectionMultiChannel::enabledChannels(const QList<Struct_Channel> &asked, const QList<bool> &states,
                                        const std::function<void(int, Struct_Channel &)> &describe)
{
    // Only numbers 1 to count exist, count being the lesser of the model's channels and the states
    // read, so a short bitmap hides trailing channels; asked numbers outside it keep no unit.
    const int count = qMin(GetChannelCount(), states.size());
    // The logger keeps no units: the caller's stand, else the first its type takes.
    QStringList units;
    for (int i = 0; i < count; ++i)
        units << GetUnitList(GetTypeList(i + 1).value(0)).value(0);
    for (const Struct_Channel &channel : asked) {
        if (channel.Number >= 1 && int(channel.Number) <= count)
            units[int(channel.Number) - 1] = channel.Unit;
    }
    QList<Struct_Channel> records;
    for (int i = 0; i < count; ++i) {
        if (!states.at(i))
            continue;
        Struct_Channel channel;
        channel.Number = quint32(i + 1);
        channel.Type = GetTypeList(i + 1).value(0);
        channel.Unit = units.at(i);
        describe(i, channel);
        records << channel;
    }
    return records;
}

CollectionMultiChannel::SetupStep CollectionMultiChannel::methodStep()
{
    // Only the first channel's function text goes on, one setting for all channels.
    return rangeStep(
        [this](const QList<Struct_Channel> &channels) { return setConversion(channels.first().Range); });
}
