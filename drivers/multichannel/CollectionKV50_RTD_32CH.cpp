#include "CollectionKV50_RTD_32CH.h"

#include "CollectionKV40_RTD_16CH.h"
#include "Vocabulary.h"

namespace Kv50Register {
enum : uint {
    Resistances = 0x0099, // a double a channel, after the 32 temperatures
    Coefficients = 0x0119,
};
}

// Called while other files' constants are set up too: only the vocabulary's constant texts here.
MultiChannelProfile CollectionKV50_RTD_32CH::profile()
{
    MultiChannelProfile p = CollectionKV40_RTD_16CH::profile(32);
    p.choices.wires = QStringList{Vocabulary::FourWire};
    p.values.resistances = Kv50Register::Resistances;
    p.choosePlatinum(Kv50Register::Coefficients);
    return p;
}

namespace {
const MultiChannelProfile Kv50Rtd32Profile = CollectionKV50_RTD_32CH::profile();
} // namespace

CollectionKV50_RTD_32CH::CollectionKV50_RTD_32CH()
    : CollectionMultiChannel(Kv50Rtd32Profile)
{
}
