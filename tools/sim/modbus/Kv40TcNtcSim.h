#pragma once
// The KV40 68-channel thermocouple logger and the KV40 32-channel thermistor logger as simulator
// models, seeded with values that differ from channel to channel (MultiChannelSim.h).

#include "ModbusSimProtocol.h"

#include <memory>

namespace ModbusSim {

// Registers of the thermocouple logger, whose settings sit apart from the family's block.
namespace Kv40Tc {
constexpr quint16 ChannelState = 0x0003; // 10-byte on/off bitmap, channel n → bit n − 1
constexpr quint16 NetIP = 0x0008;
constexpr quint16 NetMask = 0x000A;
constexpr quint16 NetPort = 0x000C; // low byte first
constexpr quint16 Filter = 0x000D;
constexpr quint16 TcType = 0x000E; // type index (B E J K N R S T) in the high byte
constexpr quint16 ModelText = 0x0014;
constexpr quint16 Version = 0x0019;
constexpr quint16 Voltages = 0x002B;     // a float a channel
constexpr quint16 Temperatures = 0x00B3; // a float a channel
} // namespace Kv40Tc

// Registers of the 32-channel thermistor logger beyond the family's settings block.
namespace Kv40Ntc32 {
constexpr quint16 WireMask = 0x000B;     // 4-byte bitmap, set for four-wire
constexpr quint16 Records = 0x0019;      // 12 bytes a channel: a double not read, then the temperature float
constexpr quint16 Resistances = 0x00D9;  // a float a channel
constexpr quint16 Coefficients = 0x0119; // four doubles a channel, 16 registers apart
} // namespace Kv40Ntc32

// The voltage seeded for channel index i of the thermocouple logger.
double channelVoltage(int index);

// "KV40-TC": 68 channels, all on, type K, model "DAQ-TC68CH", version 0203; temperatures and
// voltages read in bulk, 136 registers at once.
std::unique_ptr<ModbusSimProtocol> kv40Tc68();
// "KV40-NTC-32CH": 32 channels, all on, channels 1 and 10 four-wire, model "DAQ-NA32CH"; the
// record block read in bulk, 192 registers at once.
std::unique_ptr<ModbusSimProtocol> kv40Ntc32();

} // namespace ModbusSim
