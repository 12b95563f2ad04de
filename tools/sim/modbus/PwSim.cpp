#include "MultiChannelSim.h"

namespace ModbusSim {

using namespace Transmitter;

std::unique_ptr<ModbusSimProtocol> pw(bool platinum, int channels)
{
    const QByteArray model = QByteArray(platinum ? "PWR" : "PWN") + QByteArray::number(channels) + "-T01";
    auto sim = seeded(model, channels, 6, Temperatures, Resistances, Calibration);
    sim->setRegisters(Filter, {0x0200});
    QByteArray on(8, '\0');
    on[0] = char((1 << channels) - 1);
    sim->setBytes(ChannelState, on);
    // Four-wire (code 2) or three-wire (code 1) for the four channels of the first byte.
    sim->setBytes(WireBlock, QByteArray::fromHex(platinum ? "5500000000000000" : "aa00000000000000"));
    sim->setBytes(Conversion, QByteArray::fromHex("0202020200000000"));
    return sim;
}

} // namespace ModbusSim
