#include "CollectionPN8C.h"

#include "ModulesLog.h"
#include "ModuleRows.h"

namespace {
constexpr uint RateRegister = 0x0009;
} // namespace

CollectionPN8C::CollectionPN8C()
    : CollectionPN8C(ModuleRows::pn8c())
{
}

CollectionPN8C::CollectionPN8C(const MultiChannelProfile &profile)
    : CollectionMultiChannel(profile)
{
    logUnder(modulesLog);
}

CollectionPN8A::CollectionPN8A()
    : CollectionPN8C(ModuleRows::pn8a())
{
}

CollectionPN8B::CollectionPN8B()
    : CollectionPN8C(ModuleRows::pn8b())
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
