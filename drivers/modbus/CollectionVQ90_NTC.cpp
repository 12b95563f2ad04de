/*
 * Implements both VQ90 drivers in one body of code, steered by a Vq90Model description. The
 * constructor picks NtcModel or RtdModel, passes its choices to describeModel, and keeps it in
 * Model for every later call. Scans read the temperature and resistance registers as runs of
 * doubles starting at index 0, then pick each scanned channel's value by its index. Coefficients
 * move as whole blocks: blockOf finds the register and field order from the model, the channel's
 * number and, on the thermistor variant, its function. Channel set-up writes the RTD variant's
 * two-bit function codes before the enable states.
 */
#include "CollectionVQ90_NTC.h"

#include "Coefficients.h"
#include "Vocabulary.h"

#include "ModbusPacing.h"

#include <QDebug>

#include <cmath>

using namespace Coefficients;

// What tells the two VQ90 variants apart: their choices, and where their coefficients live.
struct Vq90Model
{
    ModelDescription choices;
    // The coefficient block of a channel is chosen by its function (thermistor variant: the
    // reference block for ITS90, the channel's own block for R(T)) or by its number.
    QString referenceFunction; // empty: by number
    // The thermistor variant's function that uses the channel's own block; with referenceFunction
    // it is one of only two functions that have coefficients at all.
    QString channelFunction;
    QList<Field> referenceBlock; // channel 001, six doubles at 0x00C1
    QList<Field> channelBlock;   // channel 101 + k, at 0x00D9 + stride × k
    // Registers from one channel block to the next: 16 for four doubles of four registers
    // (thermistor), 24 for six doubles (platinum).
    int channelStride;
    bool functionCodes;  // the channels' functions are stored in registers 0x000D-0x0010
    bool parametersNull; // GetCoefficient reports Parameter1/2 as "NULL"
};

namespace {
const QString Thermistor = Vocabulary::Thermistor;
const QString Platinum = Vocabulary::Platinum;
const QString Its90 = Vocabulary::PlatinumIts90;
// Indexed by a two-bit function code: 0 is Pt, 1 is CVD, and both 2 and 3 read as ITS90.
const QStringList CodeNames{Vocabulary::PlatinumPt, Vocabulary::PlatinumCvd, Its90, Its90};

// The choices both variants share: channel 001 is the platinum reference, channels 101 to 120
// measure `measuringType`; functions by type, editable coefficients by function.
ModelDescription vq90Choices(const QString &measuringType, const QStringList &thermistorFunctions,
                             const QStringList &platinumFunctions,
                             const QList<ModelDescription::EditableFields> &editable)
{
    ModelDescription d;
    d.rates = QStringList{Vocabulary::Standard};
    d.otherInterval = {0.1, false};
    d.linkKinds = QStringList{Vocabulary::Serial, Vocabulary::Network};
    d.baudRates = ModbusFrame::baudRates(7);
    d.defaultBaudRate = QStringLiteral("9600");
    d.filters.clear();
    for (int i = 0; i < 16; ++i)
        d.filters << QString::number(i);
    // The numbers are listed in index order ("001" first, then 101..120), so position i in this
    // list matches indexOf.
    d.channelNumbers = QStringList{QStringLiteral("001")};
    for (int number = 101; number <= 120; ++number)
        d.channelNumbers << QString::number(number);
    d.typesByChannel = {{1, 1, {Platinum}}};
    d.types = QStringList{measuringType};
    d.units = QStringList{Vocabulary::Celsius, Vocabulary::Ohm};
    d.wires = QStringList{Vocabulary::FourWire};
    d.functionsByType.insert(Thermistor, thermistorFunctions);
    d.functions = platinumFunctions;
    d.editable = editable;
    d.settingMask = QList<bool>{true, true, true, true, true, true};
    return d;
}

// Thermistor variant: the block is chosen by function, the channel blocks are four doubles 16
// registers apart, there are no function codes, and the parameters are reported as "NULL".
const Vq90Model NtcModel{
    vq90Choices(Thermistor, {Vocabulary::ThermistorRt}, {Its90},
                {{{Vocabulary::ThermistorRt}, {A, B, C, D}}, {{Its90}, {A, B, C, R0, A4, B4}}}),
    Its90,
    Vocabulary::ThermistorRt,
    {R0, A, B, C, A4, B4},
    {A, B, C, D},
    16,
    false,
    true,
};

// Platinum variant: the block is chosen by number (empty functions), both blocks have the same
// six-double layout 24 registers apart, and functions come from the code registers.
const Vq90Model RtdModel{
    vq90Choices(Platinum, {Its90, Vocabulary::PlatinumPt, Vocabulary::PlatinumCvd},
                {Its90, Vocabulary::PlatinumPt, Vocabulary::PlatinumCvd},
                {{{Vocabulary::PlatinumPt, Vocabulary::PlatinumCvd}, {A, B, C, R0}},
                 {{Its90}, {A, B, C, R0, A4, B4}}}),
    QString(),
    QString(),
    {C, R0, A, B, A4, B4},
    {C, R0, A, B, A4, B4},
    24,
    true,
    false,
};

// Index of a channel number in the temperature, resistance and bitmap registers; -1 for a number
// the logger does not have.
int indexOf(quint32 number)
{
    if (number == 1)
        return 0;
    // For example, 105 gives 5 and 100 gives -1; an index can reach 20, so index + 1 values cover
    // every channel up to it.
    return number >= 101 && number <= 120 ? int(number) - 100 : -1;
}

ModbusFrame::ReaderRules vq90Reader()
{
    ModbusFrame::ReaderRules rules;
    rules.kind = ModbusFrame::Reader::Checking;
    rules.upperCase = false;
    rules.keepCrc = true;
    rules.logRaw = false;
    return rules;
}
} // namespace

CollectionVQ90_NTC::CollectionVQ90_NTC()
    : CollectionVQ90_NTC(NtcModel)
{
}

// Model binds to one of the two namespace-level descriptions, which outlive every driver object.
CollectionVQ90_NTC::CollectionVQ90_NTC(const Vq90Model &model)
    : CollectionModbus(RequestForm::Rtu, vq90Reader())
    , Model(model)
{
    describeModel(model.choices);
}

CollectionVQ90_RTD::CollectionVQ90_RTD()
    : CollectionVQ90_NTC(RtdModel)
{
}

bool CollectionVQ90_NTC::Open(QString signalMode, QString signal1, QString signal2, QString &result)
{
    if (!openModbusLink(signalMode, signal1, signal2, result))
        return false;
    // The address is probed first; identification only runs once a device answers at it.
    if (!probeAddress(ModbusFrame::readRegisters(CommonRegister::Address, 1), false))
        return failOpen(result, QStringLiteral("Address Error"));
    QString model;
    if (!getModel(model))
        return failOpen(result, QStringLiteral("ID Error"));
    result = model;
    return true;
}

bool CollectionVQ90_NTC::SetScanInfo(QString, double, QList<Struct_Channel> channels)
{
    if (channels.isEmpty())
        return false;
    int last = 0;
    for (const Struct_Channel &channel : channels) {
        const int index = indexOf(channel.Number);
        if (index < 0)
            return false;
        last = qMax(last, index);
    }
    // Reads always start at index 0 and run to the highest channel asked for: channels 001 and 105
    // give IndexCount 6, so 24 registers per read.
    FirstIndex = 0;
    IndexCount = last + 1;
    ScanChannels = channels;
    ReadTemperatures = false;
    ReadResistances = false;
    for (const Struct_Channel &channel : channels)
        (channel.Unit == Vocabulary::Celsius ? ReadTemperatures : ReadResistances) = true;
    return true;
}

bool CollectionVQ90_NTC::getDoubles(uint start, int count, const QString &sendFailure, QList<double> &values)
{
    values.clear();
    Tries tries = retried();
    tries.refusedSendLog = sendFailure;
    tries.logOtherLength = true;
    RegisterReply reply;
    // Each double takes four registers, so count doubles need 4 × count registers.
    if (!exchange(ModbusFrame::readRegisters(start, uint(4 * count)), reply, tries))
        return false;
    for (int j = 0; j < count; ++j)
        values << reply.f64(j);
    return true;
}

bool CollectionVQ90_NTC::getTemp(int first, int count, QList<double> &values)
{
    return getDoubles(Vq90Register::Temperatures + 4 * uint(first), count,
                      QStringLiteral("写入读取温度失败！"), values);
}

bool CollectionVQ90_NTC::getResistance(int first, int count, QList<double> &values)
{
    return getDoubles(Vq90Register::Resistances + 4 * uint(first), count,
                      QStringLiteral("写入读取阻值失败！"), values);
}

bool CollectionVQ90_NTC::readScan(QList<double> &values)
{
    // With no device address set, nothing is sent.
    if (Address.isEmpty())
        return false;
    values.clear();
    QList<double> temperatures;
    QList<double> resistances;
    if (ReadTemperatures) {
        if (!getTemp(FirstIndex, IndexCount, temperatures))
            return false;
        // The pause separates the two back-to-back reads; it is skipped when no resistance read
        // follows.
        PacingPause(ModbusPacing::instance().scanGapMs);
    }
    if (ReadResistances && !getResistance(FirstIndex, IndexCount, resistances))
        return false;
    // Values come out in the order of the channels given to SetScanInfo; a channel whose index
    // lies past the block read fails the whole scan.
    for (const Struct_Channel &channel : ScanChannels) {
        const int index = indexOf(channel.Number);
        const QList<double> &block = channel.Unit == Vocabulary::Celsius ? temperatures : resistances;
        if (index < 0 || index >= block.size())
            return false;
        values << block.at(index);
    }
    return true;
}

bool CollectionVQ90_NTC::getFunctionBlock(QByteArray &block)
{
    RegisterReply reply;
    // The 21 two-bit codes fit in four registers, eight bytes.
    if (!exchange(ModbusFrame::readRegisters(Vq90Register::Functions, 4), reply, retried()))
        return false;
    block = reply.bytes(0, 8);
    return true;
}

bool CollectionVQ90_NTC::getFunctions(QStringList &functions)
{
    QByteArray block;
    if (!getFunctionBlock(block))
        return false;
    functions.clear();
    for (int code : ModbusFrame::unpackCodes(block, GetChannelCount()))
        functions << CodeNames.at(code);
    return true;
}

bool CollectionVQ90_NTC::setFunctions(QList<Struct_Channel> channels)
{
    QByteArray block;
    if (!getFunctionBlock(block))
        return false;
    // Codes are unpacked from the block just read (four per byte, 32 for eight bytes), so channels
    // not in the list keep their current codes when packed back.
    QList<int> codes = ModbusFrame::unpackCodes(block, 4 * block.size());
    for (const Struct_Channel &channel : channels) {
        const int k = indexOf(channel.Number);
        if (k < 0)
            return false;
        // Pt maps to 0, CVD to 1, and every other range is written as ITS90's code 2.
        codes[k] = channel.Range == Vocabulary::PlatinumPt    ? 0
                   : channel.Range == Vocabulary::PlatinumCvd ? 1
                                                              : 2;
    }
    QString reply;
    return exchange(
        ModbusFrame::writeRegisters(Vq90Register::Functions,
                                    QString::fromLatin1(ModbusFrame::packCodes(codes, block).toHex())),
        reply, Tries::times(3));
}

bool CollectionVQ90_NTC::GetChannel(QList<Struct_Channel> &channels)
{
    QStringList functions;
    // Only the platinum variant stores functions; the thermistor variant falls back to each type's
    // first function.
    if (Model.functionCodes && !getFunctions(functions))
        return false;
    QList<bool> states;
    if (!getChannelState(states))
        return false;
    QStringList units;
    for (int i = 0; i < GetChannelCount(); ++i)
        units << Vocabulary::Celsius;
    for (const Struct_Channel &channel : channels) {
        // Units are taken from the caller's list, matched by index; numbers 0 and 1 both land on
        // index 0, and numbers that give no valid index are ignored. Channels not in the list
        // default to Celsius.
        const int index = channel.Number < 2 ? 0 : int(channel.Number) - 100;
        if (index >= 0 && index < units.size())
            units[index] = channel.Unit;
    }
    const QStringList numbers = GetChannelNumbers();
    QList<Struct_Channel> read;
    for (int i = 0; i < GetChannelCount(); ++i) {
        // Only channels whose state reads as enabled are returned; a missing state counts as
        // disabled.
        if (!states.value(i))
            continue;
        Struct_Channel channel;
        channel.Number = numbers.at(i).toUInt();
        channel.Type = GetTypeList(int(channel.Number)).first();
        channel.Range = Model.functionCodes ? functions.at(i) : GetFunctionList(channel.Type).first();
        channel.Wire = Vocabulary::FourWire;
        channel.Unit = units.at(i);
        read << channel;
    }
    channels = read;
    return true;
}

bool CollectionVQ90_NTC::SetChannel(QList<Struct_Channel> channels, QString &error)
{
    const auto unknown = [this](const Struct_Channel &channel) {
        return indexOf(channel.Number) < 0 ? QString::number(channel.Number) + QStringLiteral(":Type Error！")
                                           : QString();
    };
    QList<SetupStep> steps;
    if (Model.functionCodes)
        steps << rangeStep([this](const QList<Struct_Channel> &c) { return setFunctions(c); });
    steps << stateStep();
    // The numbers are checked first, so no step runs if any channel is unknown. Function codes are
    // written before the states.
    return checkChannels(channels, error, unknown) && runSteps(channels, error, steps);
}

namespace {
// Where a channel's coefficients live: register and layout; false when the channel has none.
bool blockOf(const Vq90Model &model, const Struct_Channel &channel, uint &start, QList<Field> &fields)
{
    bool reference = channel.Number == 1;
    // On the thermistor variant the function decides: ITS90 uses the reference block at any
    // channel number, R(T) uses the channel's own block, and anything else has none.
    if (!model.referenceFunction.isEmpty()) {
        reference = channel.Range == model.referenceFunction;
        if (!reference && channel.Range != model.channelFunction)
            return false;
    }
    if (reference) {
        start = Vq90Register::ReferenceBlock;
        fields = model.referenceBlock;
        return true;
    }
    if (channel.Number < 101 || channel.Number > 120)
        return false;
    // For example, platinum channel 105: 0x00D9 + 24 × 4 = 0x0139.
    start = Vq90Register::ChannelBlocks + uint(model.channelStride) * (channel.Number - 101);
    fields = model.channelBlock;
    return true;
}

// A thermistor-variant function that has no coefficients on the instrument: nothing to transfer.
bool functionWithoutBlock(const Vq90Model &model, const Struct_Channel &channel)
{
    // This is only ever true on the thermistor variant, where a function outside its two block
    // functions has nothing stored.
    return !model.referenceFunction.isEmpty() && channel.Range != model.referenceFunction &&
           channel.Range != model.channelFunction;
}
} // namespace

bool CollectionVQ90_NTC::readBlock(uint start, int doubles, QList<double> &values)
{
    RegisterReply reply;
    if (!exchange(ModbusFrame::readRegisters(start, uint(4 * doubles)), reply))
        return false;
    // Each value is rounded through float, matching what writeBlock stores. values is appended to,
    // so callers pass an empty list.
    for (int j = 0; j < doubles; ++j)
        values << double(float(reply.f64(j)));
    return true;
}

bool CollectionVQ90_NTC::writeBlock(uint start, const QList<double> &values)
{
    QString data;
    // Each value is narrowed to float before encoding, so a read-back compares equal to what was
    // written.
    for (double value : values)
        data += DoubleToHex(double(float(value)));
    QString reply;
    return exchange(ModbusFrame::writeRegisters(start, data), reply, Tries::times(3));
}

bool CollectionVQ90_NTC::GetCoefficient(Struct_Channel &channel)
{
    uint start = 0;
    QList<Field> fields;
    if (blockOf(Model, channel, start, fields)) {
        QList<double> values;
        if (!readBlock(start, fields.size(), values))
            return false;
        // All seven fields are set: those outside the block's layout become 0, so nothing stale is
        // left from the caller's channel.
        for (Field field : {A, B, C, D, R0, A4, B4})
            set(channel, field, fields.contains(field) ? values.at(fields.indexOf(field)) : 0.0);
    } else if (!functionWithoutBlock(Model, channel)) {
        return false;
    }
    channel.Offset_M = 1.0f;
    channel.Offset_B = 0.0f;
    if (Model.parametersNull) {
        channel.Parameter1 = QStringLiteral("NULL");
        channel.Parameter2 = QStringLiteral("NULL");
    }
    return true;
}

bool CollectionVQ90_NTC::finiteImage(const CoefficientImage &image) const
{
    for (const auto &answer : image.answers) {
        const RegisterReply block(answer.second);
        // Every whole eight-byte double in each answer is checked; a trailing part shorter than
        // eight bytes is skipped.
        for (int j = 0; j < block.size() / 8; ++j) {
            if (!std::isfinite(block.f64(j)))
                return false;
        }
    }
    return true;
}

QList<Collection::AnswerSlot> CollectionVQ90_NTC::answerSlots(const QString &request,
                                                              const Struct_Channel &channel) const
{
    uint start = 0;
    uint reg = 0;
    uint count = 0;
    QList<Field> fields;
    // Slots are offered only for a request that reads exactly this channel's block: the same start
    // register and four registers per field.
    if (!blockOf(Model, channel, start, fields) || !registerRead(request, reg, count) || reg != start ||
        count != uint(4 * fields.size()))
        return {};
    QList<AnswerSlot> places;
    for (int k = 0; k < fields.size(); ++k)
        places << AnswerSlot{fields.at(k), 8 * k, AnswerSlot::DoubleOfFloat};
    return places;
}

bool CollectionVQ90_NTC::SetCoefficient(Struct_Channel channel)
{
    uint start = 0;
    QList<Field> fields;
    // A function with nothing stored counts as written; any other channel without a block fails.
    if (!blockOf(Model, channel, start, fields))
        return functionWithoutBlock(Model, channel);
    QList<double> values;
    // Values are collected in the block's field order, since the registers hold them in that
    // order.
    for (Field field : fields)
        values << get(channel, field);
    return writeBlock(start, values);
}
