/*
 * Drives the 12-thermistor, 4-humidity KV40 from its KvRows profile. Reading channels takes the
 * functions from the conversion block, puts Auto on the humidity entries and forces the humidity
 * channels on, then fills each enabled channel.
 */
#include "CollectionKV40_12NTC_4RH.h"

#include "KvRows.h"
#include "Vocabulary.h"

namespace {
const QString Auto = Vocabulary::Auto;

constexpr int ThermistorChannels = 12;
constexpr int Channels = 16;
} // namespace

CollectionKV40_12NTC_4RH::CollectionKV40_12NTC_4RH()
    : CollectionMultiChannel(KvRows::kv40_12Ntc4Rh())
{
}

bool CollectionKV40_12NTC_4RH::getConversionList(QStringList &functions)
{
    if (!getConversionFunctions(functions))
        return false;
    // Only entries from index 12 on are replaced, so a list of 12 or fewer stays as read.
    for (int i = ThermistorChannels; i < functions.size(); ++i)
        functions[i] = Auto;
    return true;
}

bool CollectionKV40_12NTC_4RH::GetChannel(QList<Struct_Channel> &channels)
{
    QStringList functions;
    QList<bool> states;
    // The states are set by index up to 15 below, so the state read must give at least 16 flags.
    if (!getConversionList(functions) || !getChannelState(states))
        return false;
    // The humidity channels are always measured.
    for (int i = ThermistorChannels; i < Channels; ++i)
        states[i] = true;
    // Each enabled channel takes its function by index and Auto wiring.
    channels = enabledChannels(channels, states, [&functions](int index, Struct_Channel &channel) {
        channel.Range = functions.at(index);
        channel.Wire = Auto;
    });
    return true;
}
