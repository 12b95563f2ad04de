#include "CollectionKV40_NTC_16CH.h"

#include "CollectionPN3A.h"

namespace {
const MultiChannelProfile KvNtc16Profile = CollectionPN3A::profile(16);
} // namespace

CollectionKV40_NTC_16CH::CollectionKV40_NTC_16CH()
    : CollectionMultiChannel(KvNtc16Profile)
{
}

bool CollectionKV40_NTC_16CH::GetChannel(QList<Struct_Channel> &channels)
{
    QString method;
    QList<bool> states;
    if (!getConversionMethod(method) || !getChannelState(states))
        return false;
    QStringList functions;
    for (int i = 0; i < GetChannelCount(); ++i)
        functions << method;
    channels = enabledRecords(channels, states, functions, {});
    return true;
}
