/*
 * Implements the five first-generation VQ20 drivers as one class that a Vq20V1Model configures.
 * The model's choices are described to the base at construction. Its flags decide whether the
 * wiring and characteristic registers are read or written, and which coefficient block applies.
 * Open sets up the link, probes for the address and checks the identification text. SetScanInfo
 * must run before any scan: it fills ScanChannelCount, OpenFlags and CelsiusFlags, which
 * getBlockValues and readScan then use to request values and pick from them. One wiring and one
 * function serve all channels, so GetChannel reports the same pair for each channel and SetChannel
 * writes them from the first channel.
 */
#include "CollectionVQ20_All_V1.h"

#include "Vocabulary.h"

#include <QCoreApplication>
#include <QThread>

using namespace Coefficients;

namespace {
const QString Celsius = Vocabulary::Celsius;
const QString TwoWire = Vocabulary::TwoWire;
// The position in this list is the code in register 0x000C: two-wire is 0, three-wire 1 and
// four-wire 2.
const QStringList Wirings{TwoWire, Vocabulary::ThreeWire, Vocabulary::FourWire};
// Positions are the characteristic codes with base 0; NtcV1_1 lets only A be edited for the
// entries after the first.
const QStringList ThermistorFunctions{Vocabulary::ThermistorRt, QStringLiteral("2.252kΩ"),
                                      QStringLiteral("5kΩ"), QStringLiteral("10kΩ")};
// Thermocouple codes start at 1, so "A" is code 1 and "Pt_Pd", the twentieth entry, is code 20.
const QStringList ThermocoupleFunctions{"A", "B", "C", "D", "E", "G", "J",  "K",  "L",     "M",
                                        "N", "P", "R", "S", "T", "U", "BP", "XK", "Au_Pt", "Pt_Pd"};
} // namespace

// What tells the five models apart: their choices, and which registers their channel set-up uses.
struct Vq20V1Model
{
    enum Characteristic { NoCharacteristic, Thermistor, Thermocouple };

    // The lists handed to describeModel; GetChannel and getCharacteristic also take their defaults
    // from them.
    ModelDescription choices;
    bool readsWire;                // GetChannel reads the wiring register 0x000C
    bool writesWire;               // SetChannel writes it
    Characteristic characteristic; // register 0x000D, read by GetChannel and written by SetChannel
    bool gainOffsetCoefficients;   // the coefficients are the gain and offset block
};

namespace {
// The choices every model shares (rates, links, baud rates, sixteen channels of one sensor kind)
// with the model's own lists.
ModelDescription v1Choices(const QStringList &units, const QStringList &types, const QStringList &wires,
                           const QStringList &functions,
                           const QList<ModelDescription::EditableFields> &editable,
                           const QList<Field> &alwaysEditable)
{
    ModelDescription d;
    d.rates = QStringList{Vocabulary::Fast, Vocabulary::Medium, Vocabulary::Slow};
    d.intervals.insert(Vocabulary::Fast, {0.01, true});
    d.intervals.insert(Vocabulary::Medium, {0.075, true});
    d.otherInterval = {0.15, true};
    d.countedChannels = 16; // the logger scans all its channels whatever is open
    d.linkKinds = QStringList{Vocabulary::Serial, Vocabulary::Network};
    // Drops the first entry of the list that baudRates(7) returns.
    d.baudRates = ModbusFrame::baudRates(7).mid(1);
    d.defaultBaudRate = QStringLiteral("9600");
    for (int number = 1; number <= 16; ++number)
        d.channelNumbers << QString::number(number);
    d.types = types;
    d.units = units;
    d.wires = wires;
    d.functions = functions;
    d.editable = editable;
    d.alwaysEditable = alwaysEditable;
    d.settingMask = QList<bool>{true, true, true, true, true, false};
    return d;
}

const QStringList ThermistorUnits{Celsius, Vocabulary::Ohm};
const QList<Field> RtFields{A, B, C, D};

// Thermistor model with only the Rt function: its wiring is read and written, and register 0x000D
// is never touched.
const Vq20V1Model NtcV1{v1Choices(ThermistorUnits, {Vocabulary::Thermistor}, {TwoWire, Vocabulary::FourWire},
                                  {Vocabulary::ThermistorRt}, {{{Vocabulary::ThermistorRt}, RtFields}}, {}),
                        true, true, Vq20V1Model::NoCharacteristic, false};

// Adds the fixed-curve thermistors, which are read and written through register 0x000D with base
// 0.
const Vq20V1Model NtcV1_1{
    v1Choices(ThermistorUnits, {Vocabulary::Thermistor}, {TwoWire, Vocabulary::FourWire}, ThermistorFunctions,
              {{{Vocabulary::ThermistorRt}, RtFields}, {ThermistorFunctions.mid(1), {A}}}, {}),
    true, true, Vq20V1Model::Thermistor, false};

// Two-wire only, and it never touches the wiring register, so GetChannel reports TwoWire, the
// first listed wiring.
const Vq20V1Model PcrV1{v1Choices(ThermistorUnits, {Vocabulary::Thermistor}, {TwoWire},
                                  {Vocabulary::ThermistorRt}, {{{Vocabulary::ThermistorRt}, RtFields}}, {}),
                        false, false, Vq20V1Model::NoCharacteristic, false};

const Vq20V1Model RtdV1{
    v1Choices(ThermistorUnits, {Vocabulary::Platinum}, Wirings, {Vocabulary::PlatinumIts90},
              {{{QStringLiteral("PT385")}, {R0}}, {{Vocabulary::PlatinumIts90}, {A, B, C, R0, A4, B4}}}, {}),
    true, true, Vq20V1Model::NoCharacteristic, false};

// Reads the wiring but never writes it; its function comes from register 0x000D, and OffsetM and
// OffsetB can always be edited.
const Vq20V1Model TcV1{v1Choices({Celsius, QStringLiteral("mV")}, {Vocabulary::Thermocouple}, {TwoWire},
                                 ThermocoupleFunctions, {}, {OffsetM, OffsetB}),
                       true, false, Vq20V1Model::Thermocouple, true};

// The coefficient block a function's coefficients live in; null for a function without one.
const CollectionPlainModbus::Block *blockOf(const QString &function)
{
    // Every thermistor function, Rt or fixed-curve, shares the four-float block.
    if (ThermistorFunctions.contains(function))
        return &CollectionPlainModbus::ThermistorBlock;
    if (function == QLatin1String("PT385"))
        return &CollectionPlainModbus::PlatinumBlock;
    if (function == QLatin1String(Vocabulary::PlatinumIts90))
        return &CollectionPlainModbus::Its90Block;
    return nullptr;
}
} // namespace

namespace {
CollectionModbus::SettingsRegisters vq20V1Settings(CollectionModbus::SettingsRegisters settings)
{
    // Keeps the shared settings from plainSettings and adds the port register along with this
    // family's byte-layout and write flags.
    settings.netPort = Vq20V1Register::NetPort;
    settings.byteSettingsInLowByte = true;
    settings.portHighByteFirst = true;
    settings.oneRegisterByFunction06 = true;
    settings.writesEchoed = true;
    settings.pauseBetweenReads = true;
    return settings;
}
} // namespace

// Records need at least nine header fields, and short names are passed over; Model refers to one
// of the namespace-scope descriptions above.
CollectionVQ20_All_V1::CollectionVQ20_All_V1(const Vq20V1Model &model)
    : CollectionPlainModbus(ModbusFrame::CrcOrder::HighFirst, plainRecords(9, false),
                            vq20V1Settings(plainSettings()))
    , Model(model)
{
    describeModel(model.choices);
}

CollectionVQ20_NTC_V1::CollectionVQ20_NTC_V1()
    : CollectionVQ20_All_V1(NtcV1)
{
}

CollectionVQ20_NTC_V1_1::CollectionVQ20_NTC_V1_1()
    : CollectionVQ20_All_V1(NtcV1_1)
{
}

CollectionVQ20_PCR_V1::CollectionVQ20_PCR_V1()
    : CollectionVQ20_All_V1(PcrV1)
{
}

CollectionVQ20_RTD_V1::CollectionVQ20_RTD_V1()
    : CollectionVQ20_All_V1(RtdV1)
{
}

CollectionVQ20_TC_V1::CollectionVQ20_TC_V1()
    : CollectionVQ20_All_V1(TcV1)
{
}

QString CollectionVQ20_All_V1::getCRC(const QString &hexText)
{
    return ModbusFrame::getCRC(hexText, ModbusFrame::CrcOrder::HighFirst);
}

bool CollectionVQ20_All_V1::Open(QString signalMode, QString signal1, QString signal2, QString &result)
{
    if (!openModbusLink(signalMode, signal1, signal2, result))
        return false;
    // Without an address no request may go out: it would reach every logger on the line.
    if (!probeOneByte() || Address.isEmpty())
        return failOpen(result, QStringLiteral("Address Error"));
    // The identification must begin with "DAQ"; any other text fails the open.
    if (!getID(result))
        return failOpen(result, QStringLiteral("ID Error"));
    return true;
}

bool CollectionVQ20_All_V1::getID(QString &text)
{
    return getModelText(text) && text.startsWith(QLatin1String("DAQ"));
}

bool CollectionVQ20_All_V1::readCode(uint reg, int &code)
{
    RegisterReply reply;
    // Reads one register as an unsigned 16-bit value, with four tries like the other register
    // exchanges here.
    if (!exchange(ModbusFrame::readRegisters(reg, 1), reply, plainTries(4)))
        return false;
    code = reply.u16(0);
    return true;
}

bool CollectionVQ20_All_V1::writeCode(uint reg, int code)
{
    QString reply;
    return exchange(ModbusFrame::writeRegister(reg, uint(code)), reply, plainTries(4));
}

bool CollectionVQ20_All_V1::getWire(QString &wire)
{
    int code = 0;
    if (!readCode(Vq20V1Register::Wire, code))
        return false;
    // Codes 1 and 2 select three- or four-wire; 0 and any unknown code read as two-wire, so an
    // unexpected value does not fail.
    wire = code == 1 || code == 2 ? Wirings.at(code) : TwoWire;
    return true;
}

bool CollectionVQ20_All_V1::setWire(QString wire)
{
    // An unknown wiring maps to code 0 (two-wire) instead of −1.
    const int code = qMax(0, Wirings.indexOf(wire));
    return writeCode(Vq20V1Register::Wire, code);
}

namespace {
// Register 0x000D holds the position in the table plus `base`.
bool codeToFunction(const QStringList &table, int base, int code, QString &function)
{
    // With the thermocouple table and base 1, code 0 fails, code 8 gives "K" (index 7), and code
    // 21 fails because 21 − 1 = 20 is past the last index.
    if (code < base || code - base >= table.size())
        return false;
    function = table.at(code - base);
    return true;
}

int functionToCode(const QStringList &table, int base, const QString &function)
{
    const int index = table.indexOf(function);
    // An unknown function writes 0: with base 1 that matches no entry, and with base 0 it is the
    // first entry.
    return index < 0 ? 0 : index + base;
}
} // namespace

bool CollectionVQ20_All_V1::readFunction(const QStringList &table, int base, QString &function)
{
    int code = 0;
    return readCode(Vq20V1Register::Characteristic, code) && codeToFunction(table, base, code, function);
}

bool CollectionVQ20_All_V1::writeFunction(const QStringList &table, int base, const QString &function)
{
    return writeCode(Vq20V1Register::Characteristic, functionToCode(table, base, function));
}

bool CollectionVQ20_All_V1::getNTCType(QString &function)
{
    return readFunction(ThermistorFunctions, 0, function);
}

bool CollectionVQ20_All_V1::setNTCType(QString function)
{
    return writeFunction(ThermistorFunctions, 0, function);
}

bool CollectionVQ20_All_V1::getTCType(QString &function)
{
    return readFunction(ThermocoupleFunctions, 1, function);
}

bool CollectionVQ20_All_V1::setTCType(QString function)
{
    return writeFunction(ThermocoupleFunctions, 1, function);
}

bool CollectionVQ20_All_V1::getCharacteristic(QString &function)
{
    switch (Model.characteristic) {
    case Vq20V1Model::Thermistor:
        return getNTCType(function);
    case Vq20V1Model::Thermocouple:
        return getTCType(function);
    case Vq20V1Model::NoCharacteristic:
        // Models without the register report their first listed function without sending a
        // request.
        function = Model.choices.functions.first();
        return true;
    }
    return false;
}

bool CollectionVQ20_All_V1::setCharacteristic(const QString &function)
{
    switch (Model.characteristic) {
    case Vq20V1Model::Thermistor:
        return setNTCType(function);
    case Vq20V1Model::Thermocouple:
        return setTCType(function);
    case Vq20V1Model::NoCharacteristic:
        // There is nothing to write, so the set-up step still succeeds.
        return true;
    }
    return false;
}

bool CollectionVQ20_All_V1::SetScanInfo(QString rate, double, QList<Struct_Channel> channels)
{
    if (channels.isEmpty())
        return false;
    // Four-wire and three-wire sensors take two channel positions each: half as many remain.
    ScanChannelCount = channels.first().Wire == TwoWire ? 16 : 8;
    // Each call starts with every scan position closed and reported in the sensor's own unit.
    OpenFlags.clear();
    CelsiusFlags.clear();
    for (int i = 0; i < ScanChannelCount; ++i) {
        OpenFlags << false;
        CelsiusFlags << false;
    }
    for (const Struct_Channel &channel : channels) {
        // With three or four wires, channel 9 gives position 8, which is outside the 8 positions:
        // it is skipped while restoring and fails otherwise.
        const int position = int(channel.Number) - 1;
        // The set-up the logger reports names all sixteen channels, also those its wiring leaves
        // without a position: given back, nothing is scanned there, and the rate still goes.
        if ((position < 0 || position >= ScanChannelCount) && restoring())
            continue;
        if (position < 0 || position >= ScanChannelCount)
            return false;
        OpenFlags[position] = true;
        CelsiusFlags[position] = channel.Unit == Celsius;
    }
    // The rate is sent only after every channel has found its position.
    return setRate(rate);
}

bool CollectionVQ20_All_V1::getBlockValues(uint start, QList<double> &values)
{
    values.clear();
    if (ScanChannelCount == 0) // no scan set up: nothing to ask for
        return false;
    RegisterReply reply;
    // Every position, open or closed, is one float in two registers: 16 positions read 32
    // registers and 8 read 16, and closed ones are dropped below.
    if (!exchange(ModbusFrame::readRegisters(start, uint(2 * ScanChannelCount)), reply, plainTries(4)))
        return false;
    for (int position = 0; position < ScanChannelCount; ++position) {
        if (OpenFlags.at(position))
            values << double(reply.f32(position));
    }
    return true;
}

bool CollectionVQ20_All_V1::readScan(QList<double> &values)
{
    QList<double> celsius;
    QList<double> raw;
    // Both blocks are read on every scan, and either failure fails the whole scan.
    if (!getTempValues(celsius) || !getRawValues(raw))
        return false;
    values.clear();
    int k = 0;
    for (int position = 0; position < ScanChannelCount; ++position) {
        if (!OpenFlags.at(position))
            continue;
        // k counts open positions, since both lists hold only those, in order: with positions 0
        // and 3 open and position 3 not in ℃, the values are celsius[0] then raw[1].
        values << (CelsiusFlags.at(position) ? celsius : raw).at(k);
        ++k;
    }
    return true;
}

bool CollectionVQ20_All_V1::GetChannel(QList<Struct_Channel> &channels)
{
    // Models that do not read the wiring report their first listed wiring.
    QString wire = Model.choices.wires.first();
    QString function;
    if ((Model.readsWire && !getWire(wire)) || !getCharacteristic(function))
        return false;
    QStringList units;
    // Units are not read from the logger: each requested channel keeps the unit the caller passed,
    // and all others default to ℃.
    for (int i = 0; i < 16; ++i)
        units << Celsius;
    QList<quint32> numbers;
    for (const Struct_Channel &channel : channels) {
        // Numbers outside 1-16 are dropped without an error.
        if (channel.Number < 1 || channel.Number > 16)
            continue;
        numbers << channel.Number;
        units[int(channel.Number) - 1] = channel.Unit;
    }
    // An empty request, or one whose numbers were all dropped, asks for every number that
    // GetChannelNumbers lists.
    if (numbers.isEmpty()) {
        for (const QString &number : GetChannelNumbers())
            numbers << number.toUInt();
    }
    QList<Struct_Channel> read;
    for (quint32 number : numbers) {
        Struct_Channel channel;
        channel.Number = number;
        channel.Type = Model.choices.types.first();
        // Every channel gets the same function and wiring, because the logger holds one of each.
        channel.Range = function;
        channel.Wire = wire;
        channel.Unit = units.at(int(number) - 1);
        read << channel;
    }
    channels = read;
    return true;
}

bool CollectionVQ20_All_V1::SetChannel(QList<Struct_Channel> channels, QString &error)
{
    if (channels.isEmpty()) {
        error = QStringLiteral("No Channel！");
        return false;
    }
    // While restoring, the user rules are skipped, because a reported set-up names all sixteen
    // channels.
    if (!restoring() && !typedSetupFits(channels, error))
        return false;
    // The characteristic step always runs, and the wiring step only for models that write it; both
    // take their values from the first channel.
    QList<SetupStep> steps{
        rangeStep([this](const QList<Struct_Channel> &c) { return setCharacteristic(c.first().Range); })};
    if (Model.writesWire)
        steps << wireStep([this](const QList<Struct_Channel> &c) { return setWire(c.first().Wire); });
    return runSteps(channels, error, steps);
}

bool CollectionVQ20_All_V1::typedSetupFits(const QList<Struct_Channel> &channels, QString &error)
{
    const Struct_Channel &first = channels.first();
    for (const Struct_Channel &channel : channels) {
        // At three or four wires, channel 8 passes and channel 9 fails.
        if (first.Wire != TwoWire && channel.Number >= 9) {
            error = tr("四线制下通道编号超限！");
            return false;
        }
    }
    for (const Struct_Channel &channel : channels) {
        if (channel.Range != first.Range) {
            error = tr("通道功能不许超过1个！");
            return false;
        }
    }
    for (const Struct_Channel &channel : channels) {
        if (channel.Wire != first.Wire) {
            error = tr("接线方式不许超过1个！");
            return false;
        }
    }
    return true;
}

bool CollectionVQ20_All_V1::GetCoefficient(Struct_Channel &channel)
{
    // Fields the block does not carry keep these defaults: "0" for the text coefficients, 1 and 0
    // for Offset_M and Offset_B, and "NULL" for the parameters.
    for (QString *text :
         {&channel.A, &channel.B, &channel.C, &channel.D, &channel.R0, &channel.A4, &channel.B4})
        *text = QStringLiteral("0");
    channel.Offset_M = 1.0f;
    channel.Offset_B = 0.0f;
    channel.Parameter1 = QStringLiteral("NULL");
    channel.Parameter2 = QStringLiteral("NULL");
    const Block *block = Model.gainOffsetCoefficients ? &GainOffsetBlock : blockOf(channel.Range);
    // A function with no block succeeds with only the defaults filled in.
    return !block || readBlock(channel.Number, *block, channel);
}

bool CollectionVQ20_All_V1::SetCoefficient(Struct_Channel channel)
{
    // The thermocouple loggers keep their gain and offset in the block their read uses.
    const Block *block = Model.gainOffsetCoefficients ? &GainOffsetBlock : blockOf(channel.Range);
    // A function with no block succeeds without sending anything.
    return !block || writeBlock(channel.Number, *block, channel);
}
