#include "KvRows.h"

#include "Coefficients.h"
#include "Vocabulary.h"

using namespace Coefficients;

namespace {
const QStringList SerialAndNetwork{Vocabulary::Serial, Vocabulary::Network};

// Where the loggers keep what is not at the family's usual registers.
namespace KvTc68Register {
enum : uint {
    ChannelState = 0x0003, // 80-bit on/off bitmap, channels 69 to 80 always off
    NetIP = 0x0008,
    NetMask = 0x000A,
    NetPort = 0x000C,
    Filter = 0x000D,
    ModelText = 0x0014,
    Version = 0x0019,
    Voltages = 0x002B,     // a float a channel, mV
    Temperatures = 0x00B3, // a float a channel, ℃
};
}
namespace KvNtc32Register {
enum : uint {
    Records = 0x0019,      // 12 bytes a channel, the temperature a float at bytes 8 to 11
    Resistances = 0x00D9,  // a float a channel
    Coefficients = 0x0119, // four doubles a channel, 16 registers apart
};
}
namespace Kv36Register {
enum : uint {
    Rate = 0x000C,              // scan rate code in the high byte
    BlockTemperatures = 0x0041, // a double a channel, read all at once
    BlockResistances = 0x00D1,
    Coefficients = 0x0161, // six doubles (platinum) or four (thermistor) a channel
};
}
namespace Kv50Register {
enum : uint {
    Resistances = 0x0099, // a double a channel, after the 32 temperatures
    Coefficients = 0x0119,
};
}

// The loggers of 16 and 32 channels measuring `type`, read in bulk as doubles, their channels
// switched in the bitmap at 0x0003.
MultiChannelProfile bulkLogger(int channels, const QString &type)
{
    MultiChannelProfile p;
    p.dialect = MultiChannelDialect::Framed;
    p.choices = MultiChannelProfile::familyChoices(channels, type, SerialAndNetwork);
    p.choices.otherInterval = {1.0, false};
    p.choices.baudRates = ModbusFrame::baudRates(9);
    p.switchedChannels = true;
    p.logRaw = false;
    p.values.bulk = true;
    return p;
}

// The 36-channel loggers: rates slow to fast at 0x000C, bulk reads of doubles, wiring and function
// blocks, the 64-channel bitmap. The wiring goes first, so that a refused wiring leaves the
// functions as they were.
MultiChannelProfile channels36(const QString &type)
{
    MultiChannelProfile p;
    p.dialect = MultiChannelDialect::Framed;
    ModelDescription &d = p.choices;
    d = MultiChannelProfile::familyChoices(36, type, SerialAndNetwork);
    d.rates = QStringList{Vocabulary::Slow, Vocabulary::Medium, Vocabulary::Fast};
    d.intervals.insert(Vocabulary::Fast, {0.34, false});
    d.intervals.insert(Vocabulary::Medium, {0.5, false});
    d.otherInterval = {1.0, false};
    d.baudRates = ModbusFrame::baudRates(9);
    d.wires = QStringList{Vocabulary::FourWire, Vocabulary::ThreeWire, Vocabulary::TwoWire};
    p.settings = MultiChannelProfile::settings64();
    p.logRaw = false;
    p.values.temperatures = Kv36Register::BlockTemperatures;
    p.values.resistances = Kv36Register::BlockResistances;
    p.values.bulk = true;
    p.wireBlock = CodeBlock::wiring(MultiChannelRegister::WireBlock, 8);
    p.switchedChannels = true;
    p.setupOrder = MultiChannelProfile::SetupOrder::WiringFirst;
    p.speedRegister = Kv36Register::Rate;
    p.otherSpeedCode = 1;
    return p;
}

// The one-channel KV70 measuring `type`: RTU with lower-case replies and their CRC kept, R(T) for a
// thermistor and ITS90 for any other sensor, both in one block at 0x0099.
MultiChannelProfile kv70(const QString &type)
{
    const QString Rt = Vocabulary::ThermistorRt;
    const QString Its90 = Vocabulary::PlatinumIts90;
    MultiChannelProfile p;
    p.dialect = MultiChannelDialect::RtuWithCrc;
    ModelDescription &d = p.choices;
    d = MultiChannelProfile::familyChoices(1, type, {Vocabulary::Serial});
    d.otherInterval = {0.01, false};
    d.baudRates = ModbusFrame::baudRates(7);
    d.wires = QStringList{Vocabulary::FourWire};
    d.functionsByType.insert(Vocabulary::Thermistor, {Rt});
    d.functions = QStringList{Its90};
    d.editable = {{{Rt}, {A, B, C, D}}, {{Its90}, {A, B, C, R0, A4, B4}}};
    d.settingMask = MultiChannelProfile::serialSettingMask();
    CoefficientLayout polynomial;
    polynomial.functions = QStringList{Rt};
    polynomial.fields = {A, B, C, D};
    CoefficientLayout its90;
    its90.functions = QStringList{Its90};
    its90.fields = {R0, A, B, C, A4, B4};
    // Any other function keeps nothing in the instrument: nothing is read or written for it, and
    // its texts stay as they are.
    CoefficientLayout none;
    none.zeroOthers = false;
    p.coefficients = {polynomial, its90, none};
    // Any model text: the model string the user chose decides the variant.
    p.modelPrefix.clear();
    return p;
}

MultiChannelProfile makeKv40Tc68()
{
    constexpr int BitmapBits = 80;
    MultiChannelProfile p;
    ModelDescription &d = p.choices;
    d = MultiChannelProfile::familyChoices(68, Vocabulary::Thermocouple, SerialAndNetwork);
    d.otherInterval = {1.0, false};
    d.baudRates = ModbusFrame::baudRates(7);
    d.units = QStringList{Vocabulary::Celsius, QStringLiteral("mV")};
    // "T" first: the type a new channel starts with.
    d.functions =
        QStringList{QStringLiteral("T"), QStringLiteral("K"), QStringLiteral("B"), QStringLiteral("E"),
                    QStringLiteral("J"), QStringLiteral("N"), QStringLiteral("R"), QStringLiteral("S")};
    ModbusSettingsRegisters &s = p.settings;
    s.channelMap = KvTc68Register::ChannelState;
    s.channelMapBits = BitmapBits;
    s.channelMapReadRegisters = BitmapBits / 16;
    s.netIP = KvTc68Register::NetIP;
    s.netMask = KvTc68Register::NetMask;
    s.netPort = KvTc68Register::NetPort;
    s.filter = KvTc68Register::Filter;
    s.modelText = KvTc68Register::ModelText;
    s.version = KvTc68Register::Version;
    p.values.temperatures = KvTc68Register::Temperatures;
    p.values.resistances = KvTc68Register::Voltages;
    p.values.bulk = true;
    p.values.floats = true;
    p.values.record = {4, 0, true};
    p.values.blockTries = 1;
    // No coefficients in the logger: one layout that keeps none.
    p.coefficients = {CoefficientLayout{}};
    p.dialect = MultiChannelDialect::RtuQuick;
    return p;
}

MultiChannelProfile makeKv40Ntc32()
{
    const QString Rt = Vocabulary::ThermistorRt;
    MultiChannelProfile p;
    p.dialect = MultiChannelDialect::Framed;
    ModelDescription &d = p.choices;
    d = MultiChannelProfile::familyChoices(32, Vocabulary::Thermistor, SerialAndNetwork);
    d.baudRates = ModbusFrame::baudRates(9);
    d.defaultBaudRate = QStringLiteral("115200");
    d.wires = QStringList{Vocabulary::TwoWire, Vocabulary::FourWire};
    d.functions = QStringList{Rt};
    d.editable = {{{Rt, Vocabulary::ThermistorTr}, {A, B, C, D}}};
    d.otherEditable = {A, B};
    p.logRaw = false;
    p.values.temperatures = KvNtc32Register::Records;
    p.values.resistances = KvNtc32Register::Resistances;
    p.values.bulk = true;
    p.values.floats = true;
    p.values.record = {12, 8, true};
    p.values.resistancesInBulk = false;
    CoefficientLayout four;
    four.fields = {A, B, C, D};
    four.base = KvNtc32Register::Coefficients;
    p.coefficients = {four};
    // The sixth character marks the 32-channel variant.
    p.markIndex = 5;
    p.mark = QStringLiteral("A");
    return p;
}

MultiChannelProfile makeKv40_12Ntc4Rh()
{
    const QString Rt = Vocabulary::ThermistorRt;
    const QString Tr = Vocabulary::ThermistorTr;
    const QString Other = Vocabulary::LinearOther;
    const QString Humidity = Vocabulary::Humidity;
    MultiChannelProfile p;
    p.dialect = MultiChannelDialect::Framed;
    ModelDescription &d = p.choices;
    d = MultiChannelProfile::familyChoices(16, Vocabulary::Thermistor, SerialAndNetwork);
    d.typesByChannel = {{1, 12, {Vocabulary::Thermistor}}, {13, 16, {Humidity}}};
    d.unitsByType.insert(Humidity, {Vocabulary::RelativeHumidity});
    d.functionsByType.insert(Humidity, {Vocabulary::Auto});
    d.functions = QStringList{Rt, Tr, Other};
    d.editable = {{{Rt, Tr}, {A, B, C, D}}};
    d.otherEditable = {OffsetM, OffsetB};
    p.temperatureUnits = QStringList{Vocabulary::Celsius, Vocabulary::RelativeHumidity};
    CoefficientLayout polynomial;
    polynomial.functions = QStringList{Rt, Tr};
    polynomial.fields = {A, B, C, D};
    // Any other function: a straight line, its slope and offset in the block's last two doubles.
    CoefficientLayout linear;
    linear.fields = {OffsetM, OffsetB};
    linear.zerosFirst = 2;
    p.coefficients = {polynomial, linear};
    // "Auto" of the humidity channels is written as the last code, as any other text.
    p.functionBlock = CodeBlock::thermistor(MultiChannelRegister::Conversion, 4);
    p.switchedChannels = true;
    return p;
}

MultiChannelProfile makeKv40Rtd36()
{
    MultiChannelProfile p = channels36(Vocabulary::Platinum);
    p.choosePlatinum(Kv36Register::Coefficients);
    p.functionBlock = CodeBlock::platinum(MultiChannelRegister::TypeBlock, 8);
    return p;
}

MultiChannelProfile makeKv40Ntc36()
{
    const QString Rt = Vocabulary::ThermistorRt;
    MultiChannelProfile p = channels36(Vocabulary::Thermistor);
    p.chooseThermistor({Rt}, Kv36Register::Coefficients);
    // One coding both ways, as the other thermistor loggers have it: "Other" 0, "R(T)" 1 (and
    // every higher code read as "R(T)").
    p.functionBlock = CodeBlock::named(MultiChannelRegister::TypeBlock, 8, {Vocabulary::LinearOther, Rt});
    return p;
}

MultiChannelProfile makeKv40Ntc16()
{
    // One conversion method for all channels, its code in the high byte of 0x000B, read and
    // written by the family's method operations.
    MultiChannelProfile p;
    p.dialect = MultiChannelDialect::Framed;
    p.choices = MultiChannelProfile::familyChoices(16, Vocabulary::Thermistor, SerialAndNetwork);
    p.chooseThermistor({Vocabulary::ThermistorRt, Vocabulary::ThermistorTr},
                       MultiChannelRegister::Coefficients);
    p.choices.otherEditable = {A, B};
    return p;
}

MultiChannelProfile makeKv40Rtd16()
{
    MultiChannelProfile p = bulkLogger(16, Vocabulary::Platinum);
    p.choosePlatinum(MultiChannelRegister::Coefficients);
    p.functionBlock = CodeBlock::platinum(MultiChannelRegister::Conversion, 4);
    return p;
}

MultiChannelProfile makeKv50Rtd32()
{
    MultiChannelProfile p = bulkLogger(32, Vocabulary::Platinum);
    p.choices.wires = QStringList{Vocabulary::FourWire};
    p.values.resistances = Kv50Register::Resistances;
    p.choosePlatinum(Kv50Register::Coefficients);
    p.functionBlock = CodeBlock::platinum(MultiChannelRegister::Conversion, 4);
    return p;
}

// Four doubles a channel, 16 registers apart from where the platinum logger keeps its six.
MultiChannelProfile makeKv50Ntc32()
{
    MultiChannelProfile p = bulkLogger(32, Vocabulary::Thermistor);
    p.values.resistances = Kv50Register::Resistances;
    p.chooseThermistor({Vocabulary::ThermistorRt, Vocabulary::ThermistorTr}, Kv50Register::Coefficients);
    p.functionBlock = CodeBlock::thermistor(MultiChannelRegister::Conversion, 4);
    return p;
}
} // namespace

namespace KvRows {
// clang-format off
const MultiChannelProfile &kv40Tc68() { static const MultiChannelProfile row = makeKv40Tc68(); return row; }
const MultiChannelProfile &kv40Ntc32() { static const MultiChannelProfile row = makeKv40Ntc32(); return row; }
const MultiChannelProfile &kv40_12Ntc4Rh() { static const MultiChannelProfile row = makeKv40_12Ntc4Rh(); return row; }
const MultiChannelProfile &kv40Rtd36() { static const MultiChannelProfile row = makeKv40Rtd36(); return row; }
const MultiChannelProfile &kv40Ntc36() { static const MultiChannelProfile row = makeKv40Ntc36(); return row; }
const MultiChannelProfile &kv40Rtd16() { static const MultiChannelProfile row = makeKv40Rtd16(); return row; }
const MultiChannelProfile &kv40Ntc16() { static const MultiChannelProfile row = makeKv40Ntc16(); return row; }
const MultiChannelProfile &kv50Rtd32() { static const MultiChannelProfile row = makeKv50Rtd32(); return row; }
const MultiChannelProfile &kv50Ntc32() { static const MultiChannelProfile row = makeKv50Ntc32(); return row; }
const MultiChannelProfile &kv70Ntc() { static const MultiChannelProfile row = kv70(Vocabulary::Thermistor); return row; }
const MultiChannelProfile &kv70Rtd() { static const MultiChannelProfile row = kv70(Vocabulary::Platinum); return row; }
// clang-format on

QList<std::pair<QString, const MultiChannelProfile *>> all()
{
    return {{QStringLiteral("KV40_TC_68CH"), &kv40Tc68()},
            {QStringLiteral("KV40_NTC_32CH"), &kv40Ntc32()},
            {QStringLiteral("KV40_12NTC_4RH"), &kv40_12Ntc4Rh()},
            {QStringLiteral("KV40_RTD_36CH"), &kv40Rtd36()},
            {QStringLiteral("KV40_NTC_36CH"), &kv40Ntc36()},
            {QStringLiteral("KV40_RTD_16CH"), &kv40Rtd16()},
            {QStringLiteral("KV40_NTC_16CH"), &kv40Ntc16()},
            {QStringLiteral("KV50_RTD_32CH"), &kv50Rtd32()},
            {QStringLiteral("KV50_NTC_32CH"), &kv50Ntc32()},
            {QStringLiteral("KV70_NTC"), &kv70Ntc()},
            {QStringLiteral("KV70_RTD"), &kv70Rtd()}};
}
} // namespace KvRows
