/*
 * The VQ70 driver turns the logger's replies into channel records and back. The model's choices
 * and the table of setting heads to write back are both handed over once, in the constructor.
 * Reading the set-up gets all channels' wiring, unit, type and state lists first, then each open
 * channel's range by its type. Writing the set-up runs fixed steps and stops at the first failing
 * one. Coefficients branch by type: the thermistor gets a fixed resistor, the platinum its
 * calibration resistor, the thermocouple its cold-junction mode and temperature, and gain and
 * offset come last for every type.
 */
#include "CollectionVQ70.h"
#include "ScpiHeads.h"

#include "Coefficients.h"

#include "ScpiLoggerTables.h"
#include "Vocabulary.h"

#include <QThread>

using namespace scpitables;

namespace {
const QString Platinum = Vocabulary::Platinum;
const QString Thermistor = Vocabulary::Thermistor;
const QString Thermocouple = Vocabulary::Thermocouple;

// Code tables: the position is the logger's code.
const QStringList TypeCodes{Platinum, Thermistor, Thermocouple};
const QStringList PlatinumCodes{Vocabulary::PlatinumPt, Vocabulary::PlatinumCvd, Vocabulary::PlatinumIts90};
const QStringList ThermistorCodes{Vocabulary::LinearOther, Vocabulary::ThermistorTr,
                                  Vocabulary::ThermistorRt};
// A thermocouple range is sent as its position here, so "K" goes out as code 3.
const QStringList ThermocoupleCodes{"B", "E", "J", "K", "N", "R", "S", "T", "Au-Pt"};
// setCalres sends the position, so "100Ω" is written as 1.
const QStringList ResistorCodes{QStringLiteral("25Ω"), QStringLiteral("100Ω"), QStringLiteral("10KΩ")};
// setColdJunction writes External as 0 and Fixed as 1; getColdJunction reads back 0 as External
// and any other reply as Fixed.
const QString External = QStringLiteral("外部补偿");
const QString Fixed = QStringLiteral("固定冷端");

// Wraps one channel number in the channel-list form; it is appended to a head to aim a command or
// query at that channel alone.
QString one(unsigned n)
{
    return ScpiCollection::channelList({quint32(n)});
}

// An empty coefficient field is therefore written to the logger as 0.
double numberOf(const QString &text)
{
    return text.toDouble(); // a text that is no number gives 0
}

// The logger's choices: four channels that each take any of the three sensor types, the lists of
// each type, the calibration resistors and cold-junction modes as parameters, editable
// coefficients by conversion.
ModelDescription vq70Choices()
{
    using namespace Coefficients;
    ModelDescription d = ScpiCollection::commonChoices();
    d.rates = QStringList{Vocabulary::Fast, Vocabulary::Medium, Vocabulary::Slow};
    d.intervals.insert(Vocabulary::Fast, {0.35, false});
    d.intervals.insert(Vocabulary::Medium, {0.5, false});
    // Slow has no entry of its own in the map and takes this 1.0.
    d.otherInterval = {1.0, false};
    d.defaultBaudRate = QStringLiteral("9600");
    // The channel numbers are the texts "1" to "4".
    for (int number = 1; number <= 4; ++number)
        d.channelNumbers << QString::number(number);
    d.types = TypeCodes;
    d.unitsByType.insert(Thermocouple, {Vocabulary::Celsius, QStringLiteral("mV")});
    d.unitsByType.insert(Thermistor, {Vocabulary::Celsius, Vocabulary::Ohm});
    d.unitsByType.insert(Platinum, {Vocabulary::Celsius, Vocabulary::Ohm});
    // The union of the per-type unit lists above.
    d.units = QStringList{Vocabulary::Celsius, Vocabulary::Ohm, QStringLiteral("mV")};
    d.wires = QStringList{Vocabulary::TwoWire, Vocabulary::ThreeWire, Vocabulary::FourWire};
    d.functionsByType.insert(Thermocouple, ThermocoupleCodes);
    d.functionsByType.insert(Thermistor,
                             {Vocabulary::ThermistorRt, Vocabulary::ThermistorTr, Vocabulary::LinearOther});
    d.functionsByType.insert(Platinum,
                             {Vocabulary::PlatinumIts90, Vocabulary::PlatinumPt, Vocabulary::PlatinumCvd});
    d.functions = QStringList{QStringLiteral("Auto")};
    // ITS-90 platinum exposes six coefficients, the other platinum conversions four, both
    // thermistor conversions A to D, and the linear one only A.
    d.editable = {{{Vocabulary::PlatinumIts90}, {A, B, C, R0, A4, B4}},
                  {{Vocabulary::PlatinumPt, Vocabulary::PlatinumCvd}, {A, B, C, R0}},
                  {{Vocabulary::ThermistorRt, Vocabulary::ThermistorTr}, {A, B, C, D}},
                  {{Vocabulary::LinearOther}, {A}}};
    // Offsets and both parameters stay editable whatever the conversion.
    d.alwaysEditable = {OffsetM, OffsetB, Parameter1, Parameter2};
    using Parameter = ModelDescription::Parameter;
    // The one-item default of "10KΩ" is what a thermistor keeps, since only thermocouple and
    // platinum get their own list; GetCoefficient reports the same fixed value.
    d.parameter1 = Parameter::choice({ResistorCodes.last()});
    d.parameter1ByType.insert(Thermocouple, Parameter::choice({External, Fixed}));
    d.parameter1ByType.insert(Platinum, Parameter::choice(ResistorCodes));
    // A thermocouple's cold-junction temperature is typed in freely, on an emptied list; the other
    // types have none.
    d.parameter2ByType.insert(Thermocouple, Parameter::choice({}));
    return d;
}
} // namespace

CollectionVQ70::CollectionVQ70()
{
    describeModel(keptDescription<vq70Choices>());
    using Pause = ScpiWriteBack::Pause;
    // Static, so the table is built once and shared by every VQ70 instance.
    static const QList<ScpiWriteBack> writeBacks{
        {ScpiHead::NtcCoefficients, true, 'e', 10},
        {ScpiHead::RtdCoefficients, true, 'e', 10},
        // A closed channel's sensor type and function, kept with it.
        {ScpiHead::SensorType, true, 0, 0},
        {ScpiHead::RtdType, true, 0, 0},
        {ScpiHead::NtcType, true, 0, 0},
        {ScpiHead::TcType, true, 0, 0},
        {ScpiHead::CalibrationResistor, false, 0, 0, Pause::None, "setCalres"},
        {ScpiHead::ColdJunctionType, true, 0, 0, Pause::Gain, nullptr, Pause::Gain},
        {ScpiHead::ColdJunction, false, 'g', 6},
        {ScpiHead::Gain, true, 'g', 6, Pause::Gain},
        {ScpiHead::Offset, true, 'g', 6},
    };
    writesBackBy(writeBacks);
}

CollectionVQ70::~CollectionVQ70() = default;

bool CollectionVQ70::Open(QString signalMode, QString signal1, QString signal2, QString &result)
{
    // Any identification line is accepted: the callers compare it with the stored serial.
    return OpenScpi(signalMode, signal1, signal2, QString(), result);
}

// The interval is ignored. An empty list or any channel number that fails the check stores
// nothing, but the channels are stored before the rate is sent, so a failed rate still leaves them
// in place.
bool CollectionVQ70::SetScanInfo(QString rate, double, QList<Struct_Channel> channels)
{
    if (channels.isEmpty() || !CheckNumbers(channels).isEmpty())
        return false;
    ScanChannels = channels;
    return setRate(rate);
}

// The VQ70's own commands.

bool CollectionVQ70::getTypes(QStringList &types)
{
    // One query returns every channel's type, each mapped through TypeCodes.
    return QueryCodes(ScpiHead::query(ScpiHead::SensorType), TypeCodes, types);
}

bool CollectionVQ70::getRange(const QString &head, unsigned n, const QStringList &codes, QString &range)
{
    return QueryCode(head + one(n), codes, range);
}

bool CollectionVQ70::getRTDType(unsigned n, QString &range)
{
    return getRange(ScpiHead::query(ScpiHead::RtdType), n, PlatinumCodes, range);
}

bool CollectionVQ70::getNTCType(unsigned n, QString &range)
{
    return getRange(ScpiHead::query(ScpiHead::NtcType), n, ThermistorCodes, range);
}

bool CollectionVQ70::getTCType(unsigned n, QString &range)
{
    return getRange(ScpiHead::query(ScpiHead::TcType), n, ThermocoupleCodes, range);
}

bool CollectionVQ70::getCalres(unsigned n, QString &resistor)
{
    return QueryCode(ScpiHead::query(ScpiHead::CalibrationResistor) + one(n), ResistorCodes, resistor,
                     ResistorCodes.first());
}

bool CollectionVQ70::getColdJunction(unsigned n, QString &mode, float &temperature)
{
    QString reply;
    if (!Query(ScpiHead::query(ScpiHead::ColdJunctionType) + one(n), reply))
        return false;
    // Only an exact "0" after trimming counts as External.
    mode = reply.trimmed() == QLatin1String("0") ? External : Fixed;
    gainPause();
    double value = 0.0;
    // On failure here, mode has already been overwritten while temperature is left as it was.
    if (!QueryNumber(ScpiHead::query(ScpiHead::ColdJunction) + one(n), value))
        return false;
    temperature = float(value);
    return true;
}

bool CollectionVQ70::setTypes(QList<Struct_Channel> channels)
{
    // Each channel's type is sent as its TypeCodes position: Platinum 0, Thermistor 1,
    // Thermocouple 2.
    return SettingPerChannel(ScpiHead::command(ScpiHead::SensorType), channels,
                             [](const Struct_Channel &c) { return codeOf(TypeCodes, c.Type, 0); });
}

bool CollectionVQ70::setUnit(QList<Struct_Channel> channels)
{
    return SettingPerChannel(ScpiHead::command(ScpiHead::Converted), channels, [](const Struct_Channel &c) {
        // Celsius is sent as 0; every other unit is sent as 1.
        return c.Unit == Vocabulary::Celsius ? QStringLiteral("0") : QStringLiteral("1");
    });
}

bool CollectionVQ70::setRange(const QString &head, const Struct_Channel &channel, const QString &code)
{
    // Builds "head code,list". A thermocouple with range "K" on channel 2 sends head + " 3," +
    // one(2).
    return Setting(head + QLatin1Char(' ') + code + QLatin1Char(',') + one(channel.Number));
}

bool CollectionVQ70::setRTDType(Struct_Channel channel)
{
    return setRange(ScpiHead::command(ScpiHead::RtdType), channel, codeOf(PlatinumCodes, channel.Range, 0));
}

bool CollectionVQ70::setNTCType(Struct_Channel channel)
{
    return setRange(ScpiHead::command(ScpiHead::NtcType), channel, codeOf(ThermistorCodes, channel.Range, 0));
}

bool CollectionVQ70::setTCType(Struct_Channel channel)
{
    return setRange(ScpiHead::command(ScpiHead::TcType), channel,
                    codeOf(ThermocoupleCodes, channel.Range, 0));
}

bool CollectionVQ70::setCalres(int n, QString resistor)
{
    const int code = ResistorCodes.indexOf(resistor);
    if (code < 0)
        return true; // not a resistor of this logger: nothing to write
    return writeSetting(ScpiHead::command(ScpiHead::CalibrationResistor), QString::number(code), one(unsigned(n)));
}

bool CollectionVQ70::setColdJunction(unsigned n, QString mode, float temperature)
{
    // A mode that is neither choice leaves the logger untouched and counts as success.
    if (mode != External && mode != Fixed)
        return true;
    const QString code = mode == External ? QStringLiteral("0") : QStringLiteral("1");
    // The temperature is written only once the mode write has succeeded.
    return writeSetting(ScpiHead::command(ScpiHead::ColdJunctionType), code, one(n)) &&
           writeNumbers(ScpiHead::command(ScpiHead::ColdJunction), one(n), {fromFloat(temperature)});
}

bool CollectionVQ70::setGainOffset(Struct_Channel channel)
{
    return writeGainOffset(ScpiHead::command(ScpiHead::Gain), ScpiHead::command(ScpiHead::Offset),
                           one(channel.Number), channel.Offset_M, channel.Offset_B);
}

// Channel set-up.

bool CollectionVQ70::readRange(const QString &type, unsigned n, QString &range)
{
    // Any type that is neither thermocouple nor thermistor is read as platinum.
    if (type == Thermocouple)
        return getTCType(n, range);
    if (type == Thermistor)
        return getNTCType(n, range);
    return getRTDType(n, range);
}

bool CollectionVQ70::GetChannel(QList<Struct_Channel> &channels)
{
    QStringList wires;
    QList<bool> converted;
    QStringList types;
    QList<bool> states;
    // All four channel-wide lists are read first, and any failure returns before channels is
    // touched.
    if (!getWire(wires) || !getUnit(converted) || !getTypes(types) || !getChannelState(states))
        return false;
    const QStringList numbers = GetChannelNumbers();
    QList<Struct_Channel> read;
    for (int i = 0; i < numbers.size(); ++i) {
        // QList::value gives false past the end, so a channel with no state entry is treated as
        // closed and left out.
        if (!states.value(i))
            continue;
        Struct_Channel channel;
        channel.Number = numbers.at(i).toUInt();
        channel.Type = types.at(i);
        if (!readRange(channel.Type, channel.Number, channel.Range))
            return false;
        // A converted channel reads as Celsius; otherwise it takes the second unit listed for its
        // type, mV for a thermocouple and Ohm for the others.
        channel.Unit = converted.at(i) ? Vocabulary::Celsius : GetUnitList(channel.Type).at(1);
        channel.Wire = wires.at(i);
        read << channel;
    }
    // The output is replaced only after every open channel has read its range.
    channels = read;
    return true;
}

bool CollectionVQ70::closedChannel(Struct_Channel &channel)
{
    // The checks short-circuit in order: number check, then this channel's type query, then the
    // range read by the type just stored in channel.Type.
    return CheckNumbers({channel}).isEmpty() &&
           QueryCode(ScpiHead::query(ScpiHead::SensorType) + one(channel.Number), TypeCodes, channel.Type) &&
           readRange(channel.Type, channel.Number, channel.Range);
}

bool CollectionVQ70::setupRead(const QString &request) const
{
    // Judges the head before the first '?'. With no '?', indexOf gives -1 and left(-1) keeps the
    // whole text, so a command is judged by its full text.
    return request.left(request.indexOf(QLatin1Char('?'))).endsWith(QLatin1String(":TYPE"));
}

bool CollectionVQ70::SetChannel(QList<Struct_Channel> channels, QString &error)
{
    // A set-up that fails the check sends nothing to the logger.
    const QString failure = CheckSetup(channels);
    if (!failure.isEmpty()) {
        error = failure;
        return false;
    }
    struct Step
    {
        std::function<bool()> run;
        const char *error;
    };
    // The steps run in this order: reset, unit, type, wiring, per-channel range, and state last.
    const QList<Step> steps{
        {[this] { return resetChannels(); }, "Clean Channel Error！"},
        {[&] { return setUnit(channels); }, "Set Unit Error！"},
        {[&] { return setTypes(channels); }, "Set Type Error！"},
        {[&] { return setWire(channels); }, "Set Wire Error！"},
        {[&] {
             for (const Struct_Channel &channel : channels) {
                 // Any type other than thermistor or platinum is written as a thermocouple range;
                 // the loop stops at the first channel that fails.
                 const bool ok = channel.Type == Thermistor ? setNTCType(channel)
                                 : channel.Type == Platinum ? setRTDType(channel)
                                                            : setTCType(channel);
                 if (!ok)
                     return false;
             }
             return true;
         },
         "Set Range Error！"},
        {[&] { return setChannelState(channels); }, "Set State Error！"},
    };
    // The first failing step's text becomes the error, and the steps after it are not run.
    for (const Step &step : steps) {
        if (!step.run()) {
            error = QString::fromUtf8(step.error);
            return false;
        }
    }
    return true;
}

// Coefficients.

bool CollectionVQ70::GetCoefficient(Struct_Channel &channel)
{
    if (!CheckNumbers({channel}).isEmpty())
        return false;
    // The conversion coefficients are read first; the parameters below depend on channel.Type.
    if (!ReadTypeCoefficients(channel))
        return false;
    const unsigned n = channel.Number;
    if (channel.Type == Thermistor) {
        // No query is sent for a thermistor: it always reports 10KΩ with "0" as its second
        // parameter.
        channel.Parameter1 = ResistorCodes.last();
        channel.Parameter2 = QStringLiteral("0");
    } else if (channel.Type == Platinum) {
        if (!getCalres(n, channel.Parameter1))
            return false;
        channel.Parameter2 = QStringLiteral("0");
    } else {
        float temperature = 0.0f;
        if (!getColdJunction(n, channel.Parameter1, temperature))
            return false;
        channel.Parameter2 = general(temperature);
    }
    // Gain and offset are read into Offset_M and Offset_B for every type.
    return getGainOffset(n, channel.Offset_M, channel.Offset_B);
}

bool CollectionVQ70::SetCoefficient(Struct_Channel channel)
{
    if (!CheckNumbers({channel}).isEmpty())
        return false;
    const unsigned n = channel.Number;
    bool ok;
    // A thermistor sends A to D. A platinum sends R0, A, B, C, A4 and B4, then its calibration
    // resistor. A thermocouple sends its cold-junction mode with Parameter2 as the temperature,
    // where a non-number gives 0.
    if (channel.Type == Thermistor)
        ok = setNTCCoefficient(n, numberOf(channel.A), numberOf(channel.B), numberOf(channel.C),
                               numberOf(channel.D));
    else if (channel.Type == Platinum)
        ok = setRTDCoefficient(n, numberOf(channel.R0), numberOf(channel.A), numberOf(channel.B),
                               numberOf(channel.C), numberOf(channel.A4), numberOf(channel.B4)) &&
             setCalres(int(n), channel.Parameter1);
    else
        ok = setColdJunction(n, channel.Parameter1, float(numberOf(channel.Parameter2)));
    // Gain and offset are written only after the type-specific part has succeeded.
    return ok && setGainOffset(channel);
}
