#include "CollectionPN8C.h"

#include "Coefficients.h"
#include "CollectionPN3A.h"
#include "Vocabulary.h"

#include <cmath>

using namespace Coefficients;

namespace {
constexpr uint RateRegister = 0x0009;
constexpr int Rates = 10;

const MultiChannelProfile Pn8cProfile = CollectionPN8C::profile(8);
const MultiChannelProfile Pn8aProfile = CollectionPN8C::profile(2);
const MultiChannelProfile Pn8bProfile = CollectionPN8C::profile(4);
} // namespace

// Called while other files' constants are set up too: only the vocabulary's constant texts here.
MultiChannelProfile CollectionPN8C::profile(int channels)
{
    // The PN3A's conversion methods and editable coefficients, its channels one by one.
    MultiChannelProfile p = CollectionPN3A::profile(channels);
    ModelDescription &d = p.choices;
    d.linkKinds = QStringList{Vocabulary::Serial};
    // Rate n samples every 1/n s, rounded up to the hundredth so that no sample is asked too soon.
    d.rates.clear();
    for (int n = 1; n <= Rates; ++n) {
        d.rates << QString::number(n);
        d.intervals.insert(QString::number(n), {std::ceil(100.0 / n - 1e-9) / 100.0, false});
    }
    d.otherInterval = {1.0, false};
    d.wires = QStringList{Vocabulary::FourWire};
    // Address, baud rate and filter; the modules have no network.
    d.settingMask = MultiChannelProfile::serialSettingMask();
    // Four doubles a channel, whatever its method.
    CoefficientLayout fourDoubles;
    fourDoubles.fields = {A, B, C, D};
    p.coefficients = {fourDoubles};
    // Whatever model text the module reports identifies it.
    p.modelPrefix.clear();
    // Two-bit methods a channel in the block at 0x000B; code 3 reads as "R(T)".
    // A function the codes do not name leaves the channel's code alone; a longer reply is taken.
    p.functionBlock = CodeBlock::thermistor(MultiChannelRegister::Conversion, 4);
    p.functionBlock.unknownKept = true;
    p.functionBlock.longerReplies = true;
    p.switchedChannels = true;
    return p;
}

CollectionPN8C::CollectionPN8C()
    : CollectionPN8C(Pn8cProfile)
{
}

CollectionPN8C::CollectionPN8C(const MultiChannelProfile &profile)
    : CollectionMultiChannel(profile)
{
}

CollectionPN8A::CollectionPN8A()
    : CollectionPN8C(Pn8aProfile)
{
}

CollectionPN8B::CollectionPN8B()
    : CollectionPN8C(Pn8bProfile)
{
}

bool CollectionPN8C::SetScanInfo(QString rate, double, QList<Struct_Channel> channels)
{
    // The units take effect only once the module took the rate: a refused rate leaves the blocks
    // a scan reads as they were.
    if (!keepScanChannels(channels) || !setRate(rate))
        return false;
    keepScanUnits(channels);
    return true;
}

bool CollectionPN8C::setRate(QString rate)
{
    // The number travels in the register's first byte.
    const uint n = rate.toUInt() & 0xffff;
    const uint value = ((n & 0xff) << 8) | (n >> 8);
    QString reply;
    return exchange(ModbusFrame::writeRegisters(RateRegister, ModbusFrame::hex(value, 4)), reply,
                    Tries::times(3));
}
