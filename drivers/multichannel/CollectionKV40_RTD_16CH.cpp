#include "CollectionKV40_RTD_16CH.h"

#include "Vocabulary.h"

// Called while other files' constants are set up too: only the vocabulary's constant texts here.
MultiChannelProfile CollectionKV40_RTD_16CH::profile(int channels)
{
    MultiChannelProfile p;
    ModelDescription &d = p.choices;
    d = familyChoices(channels, Vocabulary::Platinum, {Vocabulary::Serial, Vocabulary::Network});
    d.otherInterval = {1.0, false};
    d.baudRates = ModbusFrame::baudRates(9);
    p.choosePlatinum(MultiChannelRegister::Coefficients);
    p.functionBlock = CodeBlock::platinum(MultiChannelRegister::Conversion, 4);
    p.switchedChannels = true;
    p.logRaw = false;
    p.values.bulk = true;
    return p;
}

namespace {
const MultiChannelProfile KvRtd16Profile = CollectionKV40_RTD_16CH::profile(16);
} // namespace

CollectionKV40_RTD_16CH::CollectionKV40_RTD_16CH()
    : CollectionMultiChannel(KvRtd16Profile)
{
}
