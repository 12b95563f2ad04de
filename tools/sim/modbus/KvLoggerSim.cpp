// The KV loggers with bulk reads (16 to 36 channels) and the 16-channel thermistor logger, as
// simulator maps: every channel on, its values and coefficients seeded apart from its neighbours'.
#include "MultiChannelSim.h"

namespace ModbusSim {

using namespace MultiChannel;

namespace {
// Two-bit code `code` for channels 1 to `channels` of a block of `bytes` bytes.
QByteArray codes(int code, int channels, int bytes)
{
    QByteArray block(bytes, '\0');
    for (int i = 0; i < channels; ++i)
        block[i / 4] = char(quint8(block.at(i / 4)) | quint8(code << (2 * (i % 4))));
    return block;
}

// All of `channels` channels on in a bitmap of `bytes` bytes.
QByteArray allOn(int channels, int bytes)
{
    QByteArray map(bytes, '\0');
    for (int i = 0; i < channels; ++i)
        map[i / 8] = char(quint8(map.at(i / 8)) | quint8(1 << (i % 8)));
    return map;
}

// A logger with the conversion block at 0x000B (code 2 for every channel), the 32-channel bitmap
// all on and block reads from its temperatures and resistances.
std::unique_ptr<ModbusSimProtocol> codedBulk(const QByteArray &model, int channels, int coefficients,
                                             quint16 resistances, quint16 coefficientBase)
{
    auto sim = seeded(model, channels, coefficients, Temperatures, resistances, coefficientBase);
    serveBlocks(*sim, {Temperatures, resistances});
    sim->setBytes(ChannelState32, allOn(channels, 4));
    sim->setBytes(Conversion, codes(2, channels, 8));
    return sim;
}
} // namespace

std::unique_ptr<ModbusSimProtocol> kv40Ntc16()
{
    auto sim = seeded("DAQ-NTC16C", 16, 4, Temperatures, Resistances, Coefficients);
    sim->setBytes(ChannelState32, allOn(16, 4));
    sim->setRegisters(Conversion, {0x0300});
    return sim;
}

std::unique_ptr<ModbusSimProtocol> kv40Ntc36()
{
    auto sim =
        seeded("DAQ-NTC36C", 36, 4, BlockTemperatures, BlockResistances, BlockCoefficients);
    serveBlocks(*sim, {BlockTemperatures, BlockResistances});
    sim->setRegisters(Rate, {0x0100});
    sim->setBytes(ChannelState64, allOn(36, 8));
    sim->setBytes(WireBlock, codes(2, 36, 16));
    sim->setBytes(TypeBlock, codes(1, 36, 16));
    return sim;
}

std::unique_ptr<ModbusSimProtocol> kv40Rtd16()
{
    return codedBulk("DAQ-RTD16C", 16, 6, Resistances, Coefficients);
}

std::unique_ptr<ModbusSimProtocol> kv50Rtd32()
{
    return codedBulk("DAQ-RTD32C", 32, 6, Kv50Resistances, Kv50Coefficients);
}

std::unique_ptr<ModbusSimProtocol> kv50Ntc32()
{
    return codedBulk("DAQ-NTC32C", 32, 4, Kv50Resistances, Kv50Coefficients);
}

} // namespace ModbusSim
