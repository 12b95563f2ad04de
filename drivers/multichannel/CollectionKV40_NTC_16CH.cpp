/*
 * Drives the 16-channel KV40. Reading channels fills each enabled channel with the one conversion
 * method and the first wiring its type offers.
 */
#include "CollectionKV40_NTC_16CH.h"

#include "KvRows.h"

CollectionKV40_NTC_16CH::CollectionKV40_NTC_16CH()
    : CollectionMultiChannel(KvRows::kv40Ntc16())
{
}

bool CollectionKV40_NTC_16CH::GetChannel(QList<Struct_Channel> &channels)
{
    QString method;
    QList<bool> states;
    // If either read fails, the call returns false and channels is left as it was.
    if (!getConversionMethod(method) || !getChannelState(states))
        return false;
    channels = enabledChannels(channels, states, [this, &method](int, Struct_Channel &channel) {
        channel.Range = method;
        channel.Wire = GetWireList(channel.Type).value(0);
    });
    return true;
}
