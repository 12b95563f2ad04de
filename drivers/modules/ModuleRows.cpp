#include "ModuleRows.h"

#include "Coefficients.h"
#include "Vocabulary.h"

#include <cmath>

using namespace Coefficients;

namespace {
const QString Rt = Vocabulary::ThermistorRt;
const QString Tr = Vocabulary::ThermistorTr;
const QString Other = Vocabulary::LinearOther;
const QString Its90 = Vocabulary::PlatinumIts90;
const QString Pt = Vocabulary::PlatinumPt;
const QString Cvd = Vocabulary::PlatinumCvd;

namespace Pn5Register {
enum : uint {
    Speed = 0x000C,        // measuring speed code in the high byte
    Conversion = 0x0021,   // two-bit conversion codes, four registers
    Temperatures = 0x0041, // a double a channel
    Resistances = 0x0061,
    Coefficients = 0x0081, // six doubles a channel, 24 registers apart
};
}
namespace Pn7aRegister {
enum : uint {
    Address = 0x0000,
    Baud = 0x0001,
    Filter = 0x0009,
    ModelText = 0x0010,
    Temperatures = 0x0018,
    Resistances = 0x0058,
    Coefficients = 0x0098,
};
}
namespace PwRegister {
enum : uint {
    Filter = 0x000B,       // filter index in the high byte
    WireBlock = 0x0019,    // two-bit wiring codes, four registers
    Conversion = 0x001D,   // a conversion code a channel, four registers
    Temperatures = 0x0041, // a double a channel
    Resistances = 0x0051,
    Coefficients = 0x0075, // six doubles a channel, 24 registers apart
};
}

// The thermistor module of `channels` channels converted by one method for the whole module:
// "R(T)" and "T(R)" with four doubles a channel, "Other" with two floats, from 0x0099.
MultiChannelProfile oneMethodThermistors(int channels, const QStringList &linkKinds)
{
    MultiChannelProfile p;
    p.dialect = MultiChannelDialect::Framed;
    p.choices = MultiChannelProfile::familyChoices(channels, Vocabulary::Thermistor, linkKinds);
    p.chooseThermistor({Rt, Tr}, MultiChannelRegister::Coefficients);
    p.choices.otherEditable = {A, B};
    return p;
}

// The PN5 modules: eight channels on RTU with lower-case replies taken when at least as long as
// asked, speeds fast to slow at 0x000C, six doubles a channel from 0x0081, the model text "PN"
// with `mark` as its fifth letter.
MultiChannelProfile pn5(const QList<ModelDescription::ChannelTypes> &types, const QString &mark)
{
    MultiChannelProfile p;
    ModelDescription &d = p.choices;
    d = MultiChannelProfile::familyChoices(8, Vocabulary::Thermistor, {Vocabulary::Serial});
    d.typesByChannel = types;
    d.rates = QStringList{Vocabulary::Fast, Vocabulary::Medium, Vocabulary::Slow};
    d.intervals.insert(Vocabulary::Fast, {0.35, false});
    d.intervals.insert(Vocabulary::Medium, {0.5, false});
    d.otherInterval = {1.0, false};
    d.baudRates = ModbusFrame::baudRates(9);
    d.settingMask = MultiChannelProfile::serialSettingMask();
    p.logRaw = false;
    p.dialect = MultiChannelDialect::RtuAtLeast;
    p.values.temperatures = Pn5Register::Temperatures;
    p.values.resistances = Pn5Register::Resistances;
    // Code 3 reads as the last name; a function the codes do not name leaves the channel's code alone.
    p.functionBlock.reg = Pn5Register::Conversion;
    p.functionBlock.registers = 4;
    p.functionBlock.unknownKept = true;
    p.functionBlock.longerReplies = true;
    p.speedRegister = Pn5Register::Speed;
    p.acceptMarked(QStringLiteral("PN"), 4, mark);
    return p;
}
// The PN5 thermistor functions and their blocks: the module reads the block as doubles, so written
// as such a calibration keeps every digit.
const QStringList Pn5Thermistor{Rt, Tr, Other};
const QList<ModelDescription::EditableFields> Pn5ThermistorEditable{{{Rt, Tr}, {A, B, C, D}},
                                                                    {{Other}, {A, B}}};
CoefficientLayout pn5ThermistorBlock()
{
    return CoefficientLayout::sixDoubles(Pn5Register::Coefficients, {A, B, C, D});
}
const QStringList Pn5Platinum{Its90, Cvd, Pt};
CoefficientLayout pn5PlatinumBlock()
{
    return CoefficientLayout::sixDoubles(Pn5Register::Coefficients, MultiChannelProfile::platinumFields());
}

// The PN8 modules of `channels` channels: a method, an on/off flag and four doubles a channel, the
// acquisition rate 1 to 10.
MultiChannelProfile pn8(int channels)
{
    constexpr int Rates = 10;
    MultiChannelProfile p = oneMethodThermistors(channels, {Vocabulary::Serial});
    ModelDescription &d = p.choices;
    // Rate n samples every 1/n s, rounded up to the hundredth so that no sample is asked too soon.
    d.rates.clear();
    for (int n = 1; n <= Rates; ++n) {
        d.rates << QString::number(n);
        d.intervals.insert(QString::number(n), {std::ceil(100.0 / n - 1e-9) / 100.0, false});
    }
    d.otherInterval = {1.0, false};
    d.wires = QStringList{Vocabulary::FourWire};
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

// The PW transmitters of `channels` channels measuring `type`: the 64-channel bitmap, listed
// channels only, wiring and function blocks with a code a byte, six doubles a channel from 0x0075,
// the model text "P" with the sensor's letter `mark` third.
MultiChannelProfile transmitter(int channels, const QString &type, const QString &mark)
{
    MultiChannelProfile p;
    p.dialect = MultiChannelDialect::Framed;
    ModelDescription &d = p.choices;
    d = MultiChannelProfile::familyChoices(channels, type, {Vocabulary::Serial});
    d.baudRates = ModbusFrame::baudRates(9);
    d.wires = QStringList{Vocabulary::TwoWire, Vocabulary::ThreeWire, Vocabulary::FourWire};
    d.settingMask = MultiChannelProfile::serialSettingMask();
    p.settings = MultiChannelProfile::settings64();
    p.settings.filter = PwRegister::Filter;
    p.settings.listedChannelsOnly = true;
    p.values.temperatures = PwRegister::Temperatures;
    p.values.resistances = PwRegister::Resistances;
    p.values.scanGap = false;
    // A wiring the table does not name leaves the channel's bits alone; a block reply longer than
    // asked for is taken, its first eight bytes the block.
    p.wireBlock = CodeBlock::wiring(PwRegister::WireBlock, 4);
    p.wireBlock.unknownKept = true;
    p.wireBlock.longerReplies = true;
    p.switchedChannels = true;
    p.acceptMarked(QStringLiteral("P"), 2, mark);
    return p;
}
// A code a byte from 0x001D standing for `names`; a longer reply is taken.
CodeBlock transmitterFunctions(const QStringList &names)
{
    CodeBlock block = CodeBlock::named(PwRegister::Conversion, 4, names);
    block.byteCodes = true;
    block.longerReplies = true;
    return block;
}

// The thermistor transmitters (N): A, B, C and D for every function, the block's last two doubles
// written as 0.
MultiChannelProfile pwa(int channels)
{
    MultiChannelProfile p = transmitter(channels, Vocabulary::Thermistor, QStringLiteral("N"));
    p.chooseThermistor({Rt, Tr}, PwRegister::Coefficients);
    p.choices.otherEditable = {A, B};
    p.coefficients = {CoefficientLayout::sixDoubles(PwRegister::Coefficients, {A, B, C, D})};
    p.functionBlock = transmitterFunctions(CodeBlock::thermistor(0, 0).names);
    return p;
}

// The platinum transmitters (R): R0, A, B, C, A4 and B4; D is none of theirs and stays as handed in.
// The wiring code also names the channel's measuring range and excitation current.
MultiChannelProfile pwb(int channels)
{
    MultiChannelProfile p = transmitter(channels, Vocabulary::Platinum, QStringLiteral("R"));
    p.choices.functions = QStringList{Its90, Pt, Cvd};
    p.choices.editable = MultiChannelProfile::platinumEditable();
    CoefficientLayout six =
        CoefficientLayout::sixDoubles(PwRegister::Coefficients, MultiChannelProfile::platinumFields());
    six.zeroOthers = false;
    p.coefficients = {six};
    p.functionBlock = transmitterFunctions(CodeBlock::platinum(0, 0).names);
    p.wireParameter1 = QStringList{QStringLiteral("25Ω"), QStringLiteral("100Ω"), QStringLiteral("1kΩ"),
                                   QStringLiteral("10kΩ")};
    p.wireParameter2 = QStringList{QStringLiteral("1mA"), QStringLiteral("100uA"), QStringLiteral("10uA"),
                                   QStringLiteral("2uA")};
    return p;
}

MultiChannelProfile makePn3a()
{
    MultiChannelProfile p = oneMethodThermistors(4, {Vocabulary::Serial, Vocabulary::Network});
    p.acceptMarked(QStringLiteral("PN"), 4, QStringLiteral("N"));
    return p;
}

MultiChannelProfile makePn3b()
{
    MultiChannelProfile p;
    p.dialect = MultiChannelDialect::Framed;
    p.chooseFixedModule(Vocabulary::Platinum, Cvd, {R0, A, B, C});
    p.acceptMarked(QStringLiteral("PN"), 4, QStringLiteral("R"));
    return p;
}

MultiChannelProfile makePn5a()
{
    MultiChannelProfile p = pn5({{1, 8, {Vocabulary::Thermistor}}}, QStringLiteral("N"));
    p.choices.functions = Pn5Thermistor;
    p.choices.editable = Pn5ThermistorEditable;
    p.coefficients = {pn5ThermistorBlock()};
    p.functionBlock.names = CodeBlock::thermistor(0, 0).names;
    return p;
}

MultiChannelProfile makePn5b()
{
    MultiChannelProfile p = pn5({{1, 8, {Vocabulary::Platinum}}}, QStringLiteral("R"));
    p.choices.functions = Pn5Platinum;
    p.choices.editable = MultiChannelProfile::platinumEditable();
    p.coefficients = {pn5PlatinumBlock()};
    p.functionBlock.names = CodeBlock::platinum(0, 0).names;
    return p;
}

// Channel 1 platinum, channels 2 to 8 thermistors; the speed is written before the scan is kept
// and again after.
MultiChannelProfile makePn5c()
{
    const QString Platinum = Vocabulary::Platinum;
    MultiChannelProfile p = pn5({{1, 1, {Platinum}}, {2, 8, {Vocabulary::Thermistor}}}, QStringLiteral("M"));
    ModelDescription &d = p.choices;
    d.functionsByType.insert(Vocabulary::Thermistor, Pn5Thermistor);
    d.functions = Pn5Platinum;
    d.editable = Pn5ThermistorEditable + MultiChannelProfile::platinumEditable();
    p.functionBlock.names = CodeBlock::thermistor(0, 0).names;
    p.functionBlock.namesByType.insert(Platinum, CodeBlock::platinum(0, 0).names);
    CoefficientLayout platinum = pn5PlatinumBlock();
    platinum.lastChannel = 1;
    CoefficientLayout thermistors = pn5ThermistorBlock();
    thermistors.firstChannel = 2;
    p.coefficients = {platinum, thermistors};
    p.speedTwice = true;
    return p;
}

// Four thermistor channels converted by R(T), on RTU, its settings in the low bytes of registers of
// its own, identified by vendor and product before its model text.
MultiChannelProfile makePn7a()
{
    // Read Device Identification: the basic objects, vendor and product of five characters each and
    // a five-character revision, 29 bytes before the CRC.
    constexpr int IdentityDigits = 58;
    MultiChannelProfile p;
    p.chooseFixedModule(Vocabulary::Thermistor, Rt, {A, B, C, D});
    ModbusSettingsRegisters &s = p.settings;
    s.address = Pn7aRegister::Address;
    s.baud = Pn7aRegister::Baud;
    s.filter = Pn7aRegister::Filter;
    s.modelText = Pn7aRegister::ModelText;
    s.byteSettingsInLowByte = true;
    s.oneRegisterByFunction06 = true;
    s.identityDigits = IdentityDigits;
    s.identityVendor = QStringLiteral("LOSKE");
    s.identityProduct = QStringLiteral("5127Q");
    p.values.temperatures = Pn7aRegister::Temperatures;
    p.values.resistances = Pn7aRegister::Resistances;
    p.values.calibration = Pn7aRegister::Coefficients;
    p.coefficients.first().base = Pn7aRegister::Coefficients;
    // The identity rests on the identification read; any model text will do.
    p.modelPrefix.clear();
    p.dialect = MultiChannelDialect::Rtu;
    return p;
}
} // namespace

namespace ModuleRows {
// clang-format off
const MultiChannelProfile &pn3a() { static const MultiChannelProfile row = makePn3a(); return row; }
const MultiChannelProfile &pn3b() { static const MultiChannelProfile row = makePn3b(); return row; }
const MultiChannelProfile &pn5a() { static const MultiChannelProfile row = makePn5a(); return row; }
const MultiChannelProfile &pn5b() { static const MultiChannelProfile row = makePn5b(); return row; }
const MultiChannelProfile &pn5c() { static const MultiChannelProfile row = makePn5c(); return row; }
const MultiChannelProfile &pn7a() { static const MultiChannelProfile row = makePn7a(); return row; }
const MultiChannelProfile &pn8a() { static const MultiChannelProfile row = pn8(2); return row; }
const MultiChannelProfile &pn8b() { static const MultiChannelProfile row = pn8(4); return row; }
const MultiChannelProfile &pn8c() { static const MultiChannelProfile row = pn8(8); return row; }
const MultiChannelProfile &pw4a() { static const MultiChannelProfile row = pwa(4); return row; }
const MultiChannelProfile &pw1a() { static const MultiChannelProfile row = pwa(1); return row; }
const MultiChannelProfile &pw4b() { static const MultiChannelProfile row = pwb(4); return row; }
const MultiChannelProfile &pw1b() { static const MultiChannelProfile row = pwb(1); return row; }
// clang-format on

QList<std::pair<QString, const MultiChannelProfile *>> all()
{
    return {{QStringLiteral("PN3A"), &pn3a()}, {QStringLiteral("PN3B"), &pn3b()},
            {QStringLiteral("PN5A"), &pn5a()}, {QStringLiteral("PN5B"), &pn5b()},
            {QStringLiteral("PN5C"), &pn5c()}, {QStringLiteral("PN7A"), &pn7a()},
            {QStringLiteral("PN8A"), &pn8a()}, {QStringLiteral("PN8B"), &pn8b()},
            {QStringLiteral("PN8C"), &pn8c()}, {QStringLiteral("PW4A"), &pw4a()},
            {QStringLiteral("PW1A"), &pw1a()}, {QStringLiteral("PW4B"), &pw4b()},
            {QStringLiteral("PW1B"), &pw1b()}};
}
} // namespace ModuleRows
