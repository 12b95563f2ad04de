/*
 * Builds the two KV40 loggers as Modbus register maps with automatic framing. Each model caps the
 * registers a single read may ask for and lists the block starts it reads in bulk. Each then seeds
 * settings, identity text and per-channel values, taken partly from the MultiChannelSim helpers.
 */
#include "Kv40TcNtcSim.h"

#include "ModbusSimModels.h"
#include "MultiChannelSim.h"

namespace ModbusSim {

namespace {
std::unique_ptr<ModbusSimProtocol> autoFramed(int maxReadCount, const QVector<quint16> &blockStarts)
{
    ModbusSimDialect dialect;
    dialect.framing = ModbusSimFraming::Auto;
    dialect.maxReadCount = maxReadCount;
    dialect.blockStarts = blockStarts;
    return std::make_unique<ModbusSimProtocol>(dialect);
}
} // namespace

double channelVoltage(int index)
{
    // Voltages rise by 0.0625 per channel from 0.5, so channel index 3 gets 0.6875.
    return 0.5 + 0.0625 * index;
}

std::unique_ptr<ModbusSimProtocol> kv40Tc68()
{
    using namespace Kv40Tc;
    constexpr int Channels = 68;
    // A cap of 160 registers fits the bulk read of 68 floats, which is 136 registers.
    auto sim = autoFramed(2 * 80, {Voltages, Temperatures});
    const quint16 port = 5000;
    sim->setRegisters(0x0001, {0x0100, 0x0300}); // address 01, 9600 baud
    sim->setBytes(ChannelState, QByteArray::fromHex("ffffffffffffffff0f00"));
    sim->setBytes(NetIP, QByteArray::fromHex("c0a80196ffffff00"));
    // Port 5000 is 0x1388 and is stored swapped as 0x8813.
    sim->setRegisters(NetPort,
                      {quint16(((port & 0xff) << 8) | (port >> 8)), 0x0300, 0x0300}); // filter 3, type K
    sim->setText(ModelText, "DAQ-TC68CH", 5);
    sim->setRegisters(Version, {0x0203});
    for (int i = 0; i < Channels; ++i) {
        sim->setFloat(quint16(Voltages + 2 * i), float(channelVoltage(i)));
        sim->setFloat(quint16(Temperatures + 2 * i), float(channelTemperature(i)));
    }
    return sim;
}

std::unique_ptr<ModbusSimProtocol> kv40Ntc32()
{
    using namespace Kv40Ntc32;
    constexpr int Channels = 32;
    // 192 registers are 32 records of 6 registers each, so the whole record block fits in one
    // read.
    auto sim = autoFramed(6 * Channels, {Records});
    SettingsBlock block;
    block.model = "DAQ-NA32CH";
    block.baudIndex = 7;
    seedSettings(*sim, block);
    sim->setBytes(0x0003, QByteArray::fromHex("ffffffff"));
    sim->setBytes(WireMask, QByteArray::fromHex("01020000"));
    for (int i = 0; i < Channels; ++i) {
        // The record's first eight bytes hold another value, so reading at the wrong offset shows.
        sim->setDouble(quint16(Records + 6 * i), channelResistance(i));
        sim->setFloat(quint16(Records + 6 * i + 4), float(channelTemperature(i)));
        sim->setFloat(quint16(Resistances + 2 * i), float(channelResistance(i)));
        for (int k = 0; k < 4; ++k)
            sim->setDouble(quint16(Coefficients + 16 * i + 4 * k), channelCoefficient(i, k));
    }
    return sim;
}

} // namespace ModbusSim
