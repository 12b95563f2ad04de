// The channel records the family's modules and loggers report from their on/off states.
#include "CollectionMultiChannel.h"

#include "Vocabulary.h"

QList<Struct_Channel> CollectionMultiChannel::channelsOn(const QList<bool> &states, const QList<Struct_Channel> &asked,
                                                         const std::function<void(int, Struct_Channel &)> &fill)
{
    const int count = GetChannelCount();
    // The instruments keep no units: the caller's stand, "℃" for the others.
    QStringList units;
    for (int i = 0; i < count; ++i)
        units << Vocabulary::Celsius;
    for (const Struct_Channel &channel : asked) {
        if (channel.Number >= 1 && int(channel.Number) <= count)
            units[int(channel.Number) - 1] = channel.Unit;
    }
    QList<Struct_Channel> records;
    for (int i = 0; i < count; ++i) {
        if (!states.value(i))
            continue;
        Struct_Channel channel;
        channel.Number = quint32(i + 1);
        channel.Unit = units.at(i);
        fill(i, channel);
        records << channel;
    }
    return records;
}
