#include "CollectionKV40_RTD_36CH.h"

#include "Vocabulary.h"

namespace KvRtd36Register {
enum : uint {
    Rate = 0x000C,              // scan rate code in the high byte
    BlockTemperatures = 0x0041, // a double a channel, read all at once
    BlockResistances = 0x00D1,
    Coefficients = 0x0161, // six doubles a channel, 24 registers apart
};
}

// Called while other files' constants are set up too: only the vocabulary's constant texts here.
MultiChannelProfile CollectionKV40_RTD_36CH::profile()
{
    MultiChannelProfile p;
    ModelDescription &d = p.choices;
    d = familyChoices(36, Vocabulary::Platinum, {Vocabulary::Serial, Vocabulary::Network});
    d.rates = QStringList{Vocabulary::Slow, Vocabulary::Medium, Vocabulary::Fast};
    d.intervals.insert(Vocabulary::Fast, {0.34, false});
    d.intervals.insert(Vocabulary::Medium, {0.5, false});
    d.otherInterval = {1.0, false};
    d.baudRates = ModbusFrame::baudRates(9);
    d.wires = QStringList{Vocabulary::FourWire, Vocabulary::ThreeWire, Vocabulary::TwoWire};
    p.settings = MultiChannelProfile::settings64();
    p.logRaw = false;
    p.values.temperatures = KvRtd36Register::BlockTemperatures;
    p.values.resistances = KvRtd36Register::BlockResistances;
    p.values.bulk = true;
    p.choosePlatinum(KvRtd36Register::Coefficients);
    p.functionBlock = CodeBlock::platinum(MultiChannelRegister::TypeBlock, 8);
    p.wireBlock = CodeBlock::wiring(MultiChannelRegister::WireBlock, 8);
    p.switchedChannels = true;
    p.setupOrder = MultiChannelProfile::SetupOrder::WiringFirst;
    p.speedRegister = KvRtd36Register::Rate;
    p.otherSpeedCode = 1;
    return p;
}

namespace {
const MultiChannelProfile KvRtd36Profile = CollectionKV40_RTD_36CH::profile();
} // namespace

CollectionKV40_RTD_36CH::CollectionKV40_RTD_36CH()
    : CollectionMultiChannel(KvRtd36Profile)
{
}
