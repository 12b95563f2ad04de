#pragma once
// The KV70 one-channel logger as a simulator model: Modbus RTU only, the common settings block,
// one temperature and one resistance, and one coefficient block of six doubles at 0x0099 (the
// thermistor variant uses its first four).

#include "ModbusSimProtocol.h"

#include <memory>

namespace ModbusSim {

namespace Kv70 {
constexpr quint16 Temperature = 0x0019;
constexpr quint16 Resistance = 0x0059;
constexpr quint16 Coefficients = 0x0099;
} // namespace Kv70

// "KV70-NTC" (rtd false) or "KV70-RTD": the channel's temperature, resistance and coefficients are
// those seeded for channel index 0 of the multi-channel models (channelTemperature(0) …).
std::unique_ptr<ModbusSimProtocol> kv70(bool rtd);

} // namespace ModbusSim
