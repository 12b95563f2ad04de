#pragma once
// The multi-channel KV loggers and the PN thermometer modules as simulator models: the common
// settings block, the model text the drivers identify, and each model's own registers, seeded with
// values that differ from channel to channel so that a value taken from the wrong place shows.
// They answer in the form each request came in (RTU or Modbus TCP) unless a test sets a framing.

#include "ModbusSimProtocol.h"

#include <memory>

namespace ModbusSim {

// Registers of the multi-channel family (each model uses those its map names).
namespace MultiChannel {
constexpr quint16 ChannelState32 = 0x0003; // 4-byte on/off bitmap, channel n → bit n − 1
constexpr quint16 AcquisitionRate = 0x0009; // PN8: the rate number 1-10 in the high byte
constexpr quint16 Conversion = 0x000B; // KV40-12-4: two-bit codes; PN3A: the module's code in the high byte
constexpr quint16 Rate = 0x000C;       // KV40-RTD-36CH: scan rate code in the high byte
constexpr quint16 ChannelState64 = 0x000D; // 8-byte on/off bitmap
constexpr quint16 WireBlock = 0x0019;      // KV40-RTD-36CH: two-bit wiring codes, 16 bytes
constexpr quint16 TypeBlock = 0x0021;      // KV40-RTD-36CH: two-bit platinum function codes, 16 bytes
constexpr quint16 Temperatures = 0x0019;   // KV40-12-4, PN3A, PN3B: a double per channel
constexpr quint16 Resistances = 0x0059;
constexpr quint16 Coefficients = 0x0099;      // 16 registers a channel: four doubles
constexpr quint16 BlockTemperatures = 0x0041; // KV40-RTD-36CH: the all-channel blocks
constexpr quint16 BlockResistances = 0x00D1;
constexpr quint16 BlockCoefficients = 0x0161; // KV40-RTD-36CH: 24 registers a channel: six doubles
constexpr quint16 Kv50Resistances = 0x0099;   // the KV50 loggers: after their 32 temperatures
constexpr quint16 Kv50Coefficients = 0x0119;
} // namespace MultiChannel

// The PW transmitters' registers beyond the common settings block.
namespace Transmitter {
constexpr quint16 Filter = 0x000B;       // filter index in the high byte
constexpr quint16 ChannelState = 0x000D; // 8-byte on/off bitmap
constexpr quint16 WireBlock = 0x0019;    // two-bit wiring codes, 8 bytes
constexpr quint16 Conversion = 0x001D;   // a conversion code a channel, 8 bytes
constexpr quint16 Temperatures = 0x0041; // a double a channel
constexpr quint16 Resistances = 0x0051;
constexpr quint16 Calibration = 0x0075; // 24 registers a channel: six doubles
} // namespace Transmitter

// A model of the family: the settings block with `model`, and for each of `channels` channels its
// seeded temperature, resistance and `coefficients` doubles (4 registers a coefficient).
std::unique_ptr<ModbusSimProtocol> seeded(const QByteArray &model, int channels, int coefficients,
                                          quint16 temperatures, quint16 resistances, quint16 coefficientBase);
// A model whose reads from `blockStarts` cover all its channels at once, beyond 125 registers.
void serveBlocks(ModbusSimProtocol &sim, const QVector<quint16> &blockStarts);

// The value seeded for channel index i (0-based) in a model's temperature block (humidity on the
// KV40-12-4's channels 13 to 16) and in its resistance block.
double channelTemperature(int index);
double channelResistance(int index);
// Coefficient k (0-based, in the block's order) seeded for channel index i.
double channelCoefficient(int index, int k);

// "KV40-12-4": 12 thermistor and 4 humidity channels, channels 1 to 12 on, every conversion "R(T)".
std::unique_ptr<ModbusSimProtocol> kv40_12ntc_4rh();
// "KV40-RTD-36CH": 36 platinum channels, all on, four-wire, "ITS90", slow rate; block reads from
// the temperature and resistance bases, beyond 125 registers.
std::unique_ptr<ModbusSimProtocol> kv40Rtd36();
// "PN3A": four thermistor channels, the module's conversion "R(T)".
std::unique_ptr<ModbusSimProtocol> pn3a();
// "PN3B": four platinum channels with their R0, A, B, C.
std::unique_ptr<ModbusSimProtocol> pn3b();
// The PW transmitters with `channels` channels (4 or 1): thermistor ("PWN…", every channel four-wire
// "R(T)") or platinum ("PWR…", three-wire "ITS90"), all channels on, filter "2", six coefficients.
std::unique_ptr<ModbusSimProtocol> pw(bool platinum, int channels);

// The PN5 thermometer modules: eight channels in RTU alone, each with its two-bit conversion code
// at 0x0021, its temperature and resistance at 0x0041 and 0x0061, its six doubles at 0x0081.
namespace Pn5 {
constexpr quint16 Speed = 0x000C; // 3 fast, 2 medium, 1 slow in the high byte
constexpr quint16 Conversion = 0x0021;
constexpr quint16 Temperatures = 0x0041;
constexpr quint16 Resistances = 0x0061;
constexpr quint16 Coefficients = 0x0081;
constexpr int Channels = 8;
// The conversion block as seeded: channels 1 to 8 with codes 0, 1, 2, 0, 1, 0, 2, 3, and bytes
// 2 to 7, which hold no channel, not zero so that a write that loses them shows.
inline QByteArray seededConversion()
{
    return QByteArray::fromHex("24e15a5a5a5a5a5a");
}
} // namespace Pn5
enum class Pn5Kind { Thermistor, Platinum, Mixed };
// "PN5A", "PN5B", "PN5C" by kind, slow speed.
std::unique_ptr<ModbusSimProtocol> pn5(Pn5Kind kind);
// "PN7A": see Pn7aSim.h.
// "PN8C-P", "PN8A-P", "PN8B-P": 8, 2 or 4 thermistor channels, all on, each with a conversion
// method of its own (channel 1 "R(T)", 2 "T(R)", 3 "Other", then again), rate 1.
std::unique_ptr<ModbusSimProtocol> pn8(int channels);

// The KV loggers with bulk reads or the PN3A's conversion (KvLoggerSim.cpp), every channel on:
// "KV40-NTC": 16 thermistor channels, the logger's conversion "R(T)".
std::unique_ptr<ModbusSimProtocol> kv40Ntc16();
// "KV40-NTC-36CH": 36 thermistor channels, four-wire, "R(T)", slow rate.
std::unique_ptr<ModbusSimProtocol> kv40Ntc36();
// "KV40-RTD": 16 platinum channels, "ITS90".
std::unique_ptr<ModbusSimProtocol> kv40Rtd16();
// "KV50-RTD-32CH": 32 platinum channels, "ITS90".
std::unique_ptr<ModbusSimProtocol> kv50Rtd32();
// "KV50-NTC-32CH": 32 thermistor channels, "R(T)".
std::unique_ptr<ModbusSimProtocol> kv50Ntc32();

QStringList multiChannelNames();
std::unique_ptr<ModbusSimProtocol> createMultiChannel(const QString &name); // null for another name

} // namespace ModbusSim
