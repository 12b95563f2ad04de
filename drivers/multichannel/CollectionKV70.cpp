/*
 * Builds each KV70 variant from its own KvRows profile. The only behaviour added is a GetChannel
 * that narrows any request to channel 1 before the shared set-up read.
 */
#include "CollectionKV70.h"

#include "KvRows.h"
#include "Vocabulary.h"

CollectionKV70::CollectionKV70(const MultiChannelProfile &profile)
    : CollectionMultiChannel(profile)
{
}

CollectionKV70_NTC::CollectionKV70_NTC()
    : CollectionKV70(KvRows::kv70Ntc())
{
}

CollectionKV70_RTD::CollectionKV70_RTD()
    : CollectionKV70(KvRows::kv70Rtd())
{
}

bool CollectionKV70::GetChannel(QList<Struct_Channel> &channels)
{
    Struct_Channel only;
    only.Number = 1;
    // Only the unit is taken from the caller. Whatever channels were asked for, the single record
    // is channel 1.
    only.Unit = channels.isEmpty() ? QString(Vocabulary::Celsius) : channels.first().Unit;
    channels = {only};
    return CollectionMultiChannel::GetChannel(channels);
}
