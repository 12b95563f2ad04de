#pragma once
// The instrument vocabulary: the words drivers, dialogs, the store's conversions, the simulators
// and the tests share for sensor types, wirings, units, acquisition rates and link kinds, each
// written once. They are the texts the instruments' pages show and the database stores, so they
// never change with the language.

namespace Vocabulary {

// Sensor types
constexpr const char Thermistor[] = "热敏电阻";
constexpr const char Platinum[] = "铂电阻";
constexpr const char Thermocouple[] = "热电偶";
constexpr const char ResistanceSensor[] = "热电阻";
constexpr const char DcVoltage[] = "直流电压";
constexpr const char DcCurrent[] = "直流电流";
constexpr const char Resistance[] = "电阻";
constexpr const char Frequency[] = "频率";
constexpr const char Humidity[] = "湿度";
constexpr const char Pressure[] = "压力";

// Wirings
constexpr const char TwoWire[] = "二线制";
constexpr const char ThreeWire[] = "三线制";
constexpr const char FourWire[] = "四线制";

// Units
constexpr const char Celsius[] = "℃";
constexpr const char Ohm[] = "Ω";
constexpr const char RelativeHumidity[] = "%RH";

// Conversion functions (a channel's Range)
constexpr const char ThermistorRt[] = "R(T)";
constexpr const char ThermistorTr[] = "T(R)";
constexpr const char LinearOther[] = "Other";
constexpr const char PlatinumPt[] = "PT";
constexpr const char PlatinumCvd[] = "CVD";
constexpr const char PlatinumIts90[] = "ITS90";

// Acquisition rates
constexpr const char Fast[] = "快速";
constexpr const char Medium[] = "中速";
constexpr const char Slow[] = "慢速";
constexpr const char Standard[] = "标准";

// Link kinds
constexpr const char Serial[] = "串口";
constexpr const char Network[] = "网络";
constexpr const char Bluetooth[] = "蓝牙";

// A choice the instrument makes itself (wiring, type)
constexpr const char Automatic[] = "自动";
// The same on the multi-channel loggers and modules (wiring, function)
constexpr const char Auto[] = "Auto";

} // namespace Vocabulary
