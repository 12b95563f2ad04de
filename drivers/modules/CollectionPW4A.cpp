#include "CollectionPW4A.h"

#include "Coefficients.h"
#include "CollectionPN3A.h"
#include "ModulesLog.h"
#include "Vocabulary.h"

using namespace Coefficients;

namespace PwRegister {
enum : uint {
    Filter = 0x000B,       // filter index in the high byte
    WireBlock = 0x0019,    // two-bit wiring codes, four registers
    Conversion = 0x001D,   // a conversion code a channel, four registers
    Temperatures = 0x0041, // a double a channel
    Resistances = 0x0051,
    Coefficients = 0x0075, // six doubles a channel, 24 registers apart
};
}

namespace {
MultiChannelProfile pwaProfile(int channels)
{
    MultiChannelProfile p = CollectionPW4A::profile(channels);
    // The third letter marks the sensor: N for thermistors.
    p.mark = QStringLiteral("N");
    return p;
}

const MultiChannelProfile Pw4aProfile = pwaProfile(4);
const MultiChannelProfile Pw1aProfile = pwaProfile(1);
} // namespace

// Called while other files' constants are set up too: only the vocabulary's constant texts here.
MultiChannelProfile CollectionPW4A::profile(int channels)
{
    MultiChannelProfile p = CollectionPN3A::profile(channels);
    ModelDescription &d = p.choices;
    d.linkKinds = QStringList{Vocabulary::Serial};
    d.baudRates = ModbusFrame::baudRates(9);
    d.wires = QStringList{Vocabulary::TwoWire, Vocabulary::ThreeWire, Vocabulary::FourWire};
    // Address, baud rate and filter; the transmitters have no network.
    d.settingMask = QList<bool>{true, true, false, false, false, true};
    p.settings = MultiChannelProfile::settings64();
    p.settings.filter = PwRegister::Filter;
    p.settings.listedChannelsOnly = true;
    p.values.temperatures = PwRegister::Temperatures;
    p.values.resistances = PwRegister::Resistances;
    p.values.scanGap = false;
    // A, B, C and D for every function; the block's last two doubles are written as 0.
    p.coefficients = {CoefficientLayout::sixDoubles(PwRegister::Coefficients, {A, B, C, D})};
    // A wiring the table does not name leaves the channel's bits alone; a block reply longer than
    // asked for is taken, its first eight bytes the block.
    p.wireBlock = CodeBlock::wiring(PwRegister::WireBlock, 4);
    p.wireBlock.unknownKept = true;
    p.wireBlock.longerReplies = true;
    p.functionBlock = CodeBlock::thermistor(PwRegister::Conversion, 4);
    p.functionBlock.byteCodes = true;
    p.functionBlock.longerReplies = true;
    p.switchedChannels = true;
    p.modelPrefix = QStringLiteral("P");
    p.markIndex = 2;
    return p;
}

CollectionPW4A::CollectionPW4A()
    : CollectionMultiChannel(Pw4aProfile)
{
    logUnder(modulesLog);
}

CollectionPW4A::CollectionPW4A(const MultiChannelProfile &profile)
    : CollectionMultiChannel(profile)
{
    logUnder(modulesLog);
}

CollectionPW1A::CollectionPW1A()
    : CollectionPW4A(Pw1aProfile)
{
}
