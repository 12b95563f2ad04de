/*
 * Drives the second-generation VQ20 loggers from one body. Each model class hands the constructor
 * one of the file-scope rows below, and the row's kind picks which type, unit, wire and range
 * commands a method sends. v2Choices and recordForm turn the same row into the choice lists and
 * the record-file form. The driver keeps a reference to its row, so a row must live as long as the
 * driver, as these file-scope constants do. Channel set-up runs Validate, then resetChannels, then
 * WriteSetup; reading back pairs ReadSetup's lists and the channel states with GetChannelNumbers
 * by position.
 */
#include "CollectionVQ20_All_V2.h"
#include "ScpiHeads.h"

#include "Coefficients.h"

#include "ScpiLoggerTables.h"
#include "Vocabulary.h"

#include <QCoreApplication>

using Kind = Vq20Model::Kind;

namespace {
// Only the thermistor and platinum rows offer these three speeds, and SetScanInfo sends a rate for
// those kinds alone; the other rows carry the single default rate.
const QStringList SpeedRates{Vocabulary::Fast, Vocabulary::Medium, Vocabulary::Slow};
const QStringList DefaultRate{QStringLiteral("默认")};
const QStringList Auto{QStringLiteral("Auto")};
const QStringList ResistanceUnits{Vocabulary::Celsius, Vocabulary::Ohm};
const QStringList TwoOrFourWires{Vocabulary::TwoWire, Vocabulary::FourWire};

// Rows are positional, in the field order of Vq20Model. This one has 16 channels and no filter
// setting, and its empty type and unit lists are filled per channel by v2Choices.
const Vq20Model HumidityPairsModel{
    Kind::HumidityPairs, QStringLiteral("HT"), 16, 0.35, false, DefaultRate, {}, {}, Auto, Auto};
// 19 channels: v2Choices gives channels 1 to 15 the platinum type, and channels 16 to 19 keep the
// humidity type.
const Vq20Model HumidityModel{Kind::Humidity,
                              QStringLiteral("HT"),
                              19,
                              0.35,
                              false,
                              DefaultRate,
                              {Vocabulary::Platinum},
                              {},
                              {Vocabulary::FourWire},
                              Auto};
// The thermistor and platinum rows share speeds, units, wires and the filter setting. They differ
// in code, fastest interval (0.35 here against 0.1 for platinum) and conversion functions.
const Vq20Model ThermistorModel{Kind::Thermistor,
                                QStringLiteral("NT"),
                                8,
                                0.35,
                                true,
                                SpeedRates,
                                {Vocabulary::Thermistor},
                                ResistanceUnits,
                                TwoOrFourWires,
                                {Vocabulary::ThermistorRt, Vocabulary::ThermistorTr,
                                 QStringLiteral("2.252kΩ"), QStringLiteral("5kΩ"), QStringLiteral("10kΩ"),
                                 Vocabulary::LinearOther}};
// The 0.1 here becomes the Fast entry of this row's interval table.
const Vq20Model PlatinumModel{Kind::Platinum,
                              QStringLiteral("RT"),
                              8,
                              0.1,
                              true,
                              SpeedRates,
                              {Vocabulary::Platinum},
                              ResistanceUnits,
                              TwoOrFourWires,
                              {Vocabulary::PlatinumIts90, Vocabulary::PlatinumCvd, QStringLiteral("PT392"),
                               QStringLiteral("PT385"), Vocabulary::PlatinumPt}};
const QStringList ThermocoupleTypes{QStringLiteral("B"), QStringLiteral("E"), QStringLiteral("J"),
                                    QStringLiteral("K"), QStringLiteral("N"), QStringLiteral("R"),
                                    QStringLiteral("S"), QStringLiteral("T")};
// The VS and TC rows differ only in the identification code; v2Choices turns the last channel of
// each, 69, into a pressure channel.
const Vq20Model VsModel{
    Kind::Thermocouple,    QStringLiteral("VS"), 69, 0.35, true, DefaultRate, {Vocabulary::Thermocouple}, {},
    {Vocabulary::TwoWire}, ThermocoupleTypes};
const Vq20Model TcModel{
    Kind::Thermocouple,    QStringLiteral("TC"), 69, 0.35, true, DefaultRate, {Vocabulary::Thermocouple}, {},
    {Vocabulary::TwoWire}, ThermocoupleTypes};

// A model's choices from its row: the channel layout decides the types by channel, the units by
// type and the editable coefficients by function.
ModelDescription v2Choices(const Vq20Model &model)
{
    using namespace Coefficients;
    const QString temperature = QStringLiteral("温度");
    const QString relativeHumidity = QStringLiteral("%RH");
    // Starts from the choices common to SCPI loggers, then overrides the rates, intervals and
    // lists from the row.
    ModelDescription d = ScpiCollection::commonChoices();
    d.rates = model.rates;
    // Fast takes the row's value, e.g. 0.35 for the thermistor row; Medium is 0.5 and any other
    // speed 1.0.
    d.intervals.insert(Vocabulary::Fast, {model.fastInterval, false});
    d.intervals.insert(Vocabulary::Medium, {0.5, false});
    d.otherInterval = {1.0, false};
    // Channel numbers run from 1 to the row's count, e.g. "1" to "8" for the thermistor row.
    for (int number = 1; number <= model.channels; ++number)
        d.channelNumbers << QString::number(number);
    d.types = model.types;
    d.units = model.units;
    d.wires = model.wires;
    d.functions = model.functions;
    switch (model.kind) {
    case Kind::HumidityPairs:
        // Odd channels are temperature and even ones humidity, so channel 3 is a temperature and
        // channel 4 the humidity of the same probe. Temperature gets Celsius by type, while the
        // fallback unit list becomes %RH for the humidity channels.
        for (int number = 1; number <= model.channels; ++number)
            d.typesByChannel << ModelDescription::ChannelTypes{
                number, number, {number % 2 == 1 ? temperature : QString(Vocabulary::Humidity)}};
        d.unitsByType.insert(temperature, {Vocabulary::Celsius});
        d.units = QStringList{relativeHumidity};
        break;
    case Kind::Humidity:
        // Channels 1 to 15 are platinum with the fallback unit Celsius; the remaining channels
        // keep the humidity type, whose unit is %RH.
        d.typesByChannel << ModelDescription::ChannelTypes{1, 15, {Vocabulary::Platinum}};
        d.types = QStringList{Vocabulary::Humidity};
        d.unitsByType.insert(Vocabulary::Humidity, {relativeHumidity});
        d.units = QStringList{Vocabulary::Celsius};
        break;
    case Kind::Thermistor:
        // The editable coefficients follow the function. ThermistorRt and ThermistorTr expose A to
        // D, the three fixed-resistance curves only B, and any other function A and B; gain and
        // offset are editable for every function.
        d.editable = {{{Vocabulary::ThermistorRt, Vocabulary::ThermistorTr}, {A, B, C, D}},
                      {{QStringLiteral("2.252kΩ"), QStringLiteral("5kΩ"), QStringLiteral("10kΩ")}, {B}}};
        d.otherEditable = {A, B};
        d.alwaysEditable = {OffsetM, OffsetB};
        break;
    case Kind::Platinum:
        // Only PlatinumIts90 edits all six coefficients; the other platinum functions edit A, B, C
        // and R0.
        d.editable = {{{Vocabulary::PlatinumIts90}, {A, B, C, R0, A4, B4}}};
        d.otherEditable = {A, B, C, R0};
        d.alwaysEditable = {OffsetM, OffsetB};
        break;
    case Kind::Thermocouple:
        // The last channel, 69 on both rows, is pressure with KPa or V and the fallback function
        // Auto. The others are thermocouples with Celsius or mV, and the row's letters B to T are
        // their functions.
        d.typesByChannel << ModelDescription::ChannelTypes{
            model.channels, model.channels, {Vocabulary::Pressure}};
        d.types = QStringList{Vocabulary::Thermocouple};
        d.unitsByType.insert(Vocabulary::Pressure, {QStringLiteral("KPa"), QStringLiteral("V")});
        d.units = QStringList{Vocabulary::Celsius, QStringLiteral("mV")};
        d.functionsByType.insert(Vocabulary::Thermocouple, model.functions);
        d.functions = Auto;
        d.alwaysEditable = {OffsetM, OffsetB};
        break;
    }
    // Six flags: the first is always off, the last follows the row's filter flag.
    d.settingMask = QList<bool>{false, true, true, true, true, model.filtering};
    return d;
}

// The record-file form follows the channel layout.
RecordFileForm recordForm(Kind kind)
{
    RecordFileForm form;
    // Humidity kinds write time stamps in the yyyy-MM-dd hh:mm:ss form and end at a bad time; only
    // the paired model pairs columns. Only thermocouple loggers get the line check, and thermistor
    // and platinum keep the defaults.
    if (kind == Kind::HumidityPairs || kind == Kind::Humidity) {
        form.TimeFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");
        form.EndsAtBadTime = true;
        form.PairedColumns = kind == Kind::HumidityPairs;
    }
    form.LineCheck = kind == Kind::Thermocouple;
    return form;
}

double toDouble(const QString &text)
{
    return text.toDouble(); // a text that is no number gives 0
}

} // namespace

CollectionVQ20_All_V2::CollectionVQ20_All_V2(const Vq20Model &model)
    : ScpiTypeCommands(300, recordForm(model.kind))
    , Model(model)
    , Choices(v2Choices(model))
{
    // Model and Choices are declared in this order, so Choices is already built from the row when
    // it is described here.
    describeModel(Choices);
    using Pause = ScpiWriteBack::Pause;
    // A static list: it is built on the first construction and shared by every VQ20 driver, so it
    // cannot depend on the row.
    static const QList<ScpiWriteBack> writeBacks{
        {ScpiHead::NtcCoefficients, true, 'e', 10},
        {ScpiHead::RtdCoefficients, true, 'e', 10},
        {ScpiHead::Gain, true, 'f', 6, Pause::Gain},
        {ScpiHead::Offset, true, 'f', 6},
    };
    writesBackBy(writeBacks);
}

CollectionVQ20_All_V2::~CollectionVQ20_All_V2() = default;

bool CollectionVQ20_All_V2::Open(QString signalMode, QString signal1, QString signal2, QString &result)
{
    // Opens through OpenScpi with the row's code, the text the identification reply must begin
    // with.
    return OpenScpi(signalMode, signal1, signal2, Model.code, result);
}

bool CollectionVQ20_All_V2::SetScanInfo(QString rate, double, QList<Struct_Channel> channels)
{
    // An empty list or any bad number refuses the scan before ScanChannels changes. The interval
    // argument is not used.
    if (channels.isEmpty() || !CheckNumbers(channels).isEmpty())
        return false;
    ScanChannels = channels;
    // Only the two kinds with speed choices send a rate; the others accept any rate text.
    if (Model.kind == Kind::Thermistor || Model.kind == Kind::Platinum)
        return setRate(rate);
    return true;
}

bool CollectionVQ20_All_V2::HasCoefficients() const
{
    return Model.kind != Kind::HumidityPairs && Model.kind != Kind::Humidity;
}

bool CollectionVQ20_All_V2::SetCoefficient(Struct_Channel channel)
{
    // Humidity loggers keep no coefficients, so a write succeeds without sending anything.
    if (!HasCoefficients())
        return true;
    if (!CheckNumbers({channel}).isEmpty())
        return false;
    bool ok = true;
    // The channel type picks the command: thermistor sends A to D, and platinum sends R0, A, B, C,
    // A4 and B4. Other types, such as thermocouple or pressure, send no type coefficients and go
    // straight to gain and offset. A text that is no number goes out as 0.
    if (channel.Type == Vocabulary::Thermistor)
        ok = setNTCCoefficient(channel.Number, toDouble(channel.A), toDouble(channel.B), toDouble(channel.C),
                               toDouble(channel.D));
    else if (channel.Type == Vocabulary::Platinum)
        ok = setRTDCoefficient(channel.Number, toDouble(channel.R0), toDouble(channel.A), toDouble(channel.B),
                               toDouble(channel.C), toDouble(channel.A4), toDouble(channel.B4));
    // Gain and offset are written only after the type coefficients succeeded.
    return ok && setGainOffset(channel.Number, channel.Offset_M, channel.Offset_B);
}

bool CollectionVQ20_All_V2::GetCoefficient(Struct_Channel &channel)
{
    // Cleared first. A humidity logger is then asked nothing, and the channel gets gain 1.
    ClearCoefficients(channel);
    if (!HasCoefficients()) {
        channel.Offset_M = 1.0f;
    } else if (!CheckNumbers({channel}).isEmpty() || !ReadTypeCoefficients(channel) ||
               !getGainOffset(channel.Number, channel.Offset_M, channel.Offset_B)) {
        return false;
    }
    // Both parameters read back as the text NULL on every success.
    channel.Parameter1 = QStringLiteral("NULL");
    channel.Parameter2 = QStringLiteral("NULL");
    return true;
}

bool CollectionVQ20_All_V2::ReadSetup(QStringList &ranges, QStringList &wires, QList<bool> &converted)
{
    // Each query fills one list per channel. A kind without a query leaves its list empty, and
    // GetChannel then falls back to defaults. Thermocouple wires fall back to the row's two-wire,
    // and humidity kinds read nothing here.
    switch (Model.kind) {
    case Kind::Thermistor:
        return getWire(wires) && getNTCUnit(converted) && getNTCType(ranges);
    case Kind::Platinum:
        return getWire(wires) && getRTDUnit(converted) && getRTDType(ranges);
    case Kind::Thermocouple:
        return getTCUnit(converted) && getTCType(ranges);
    default:
        return true;
    }
}

bool CollectionVQ20_All_V2::GetChannel(QList<Struct_Channel> &channels)
{
    QStringList ranges;
    QStringList wires;
    QList<bool> converted;
    QList<bool> states;
    // The caller's channels change only after every query succeeded.
    if (!ReadSetup(ranges, wires, converted) || !getChannelState(states))
        return false;
    const QStringList numbers = GetChannelNumbers();
    QList<Struct_Channel> read;
    // States pair with channel numbers by position, and the loop stops at the shorter list; a
    // channel that is off is left out.
    for (int i = 0; i < states.size() && i < numbers.size(); ++i) {
        if (!states.at(i))
            continue;
        Struct_Channel channel;
        channel.Number = numbers.at(i).toUInt();
        channel.Type = GetTypeList(int(channel.Number)).first();
        // A missing entry takes the default: range Auto, the row's first wire, and the converted
        // unit.
        channel.Range = ranges.value(i, Auto.first());
        channel.Wire = wires.value(i, Model.wires.first());
        const QStringList units = GetUnitList(channel.Type);
        // Converted picks the first unit of the type's list and raw the second. A list with one
        // unit gives that unit either way.
        channel.Unit = units.value(converted.value(i, true) ? 0 : 1, units.first());
        read << channel;
    }
    channels = read;
    return true;
}

QString CollectionVQ20_All_V2::Validate(const QList<Struct_Channel> &channels)
{
    // Each channel is checked for its number, then its choices, and the first failure text is
    // returned as it stands.
    for (const Struct_Channel &channel : channels) {
        QString failure = CheckNumbers({channel});
        if (failure.isEmpty())
            failure = CheckChoices({channel});
        if (!failure.isEmpty())
            return failure;
    }
    if (Model.kind != Kind::HumidityPairs)
        return QString();
    // A probe's humidity channel is opened only together with its temperature channel.
    bool paired = channels.size() % 2 == 0;
    for (int i = 0; paired && i < channels.size(); i += 2) {
        const quint32 odd = channels.at(i).Number;
        paired = odd % 2 == 1 && channels.at(i + 1).Number == odd + 1;
    }
    return paired ? QString()
                  : QStringLiteral("The humidity channel should be opened simultaneously with the "
                                   "corresponding temperature channel！");
}

QString CollectionVQ20_All_V2::WriteSetup(const QList<Struct_Channel> &channels)
{
    using Setter = bool (ScpiTypeCommands::*)(QList<Struct_Channel>);
    // One set-up command, with the text returned when it fails.
    struct Step
    {
        Setter set;
        const char *error;
    };
    QList<Step> steps;
    switch (Model.kind) {
    // The order differs by kind. Thermistor writes wire, unit, range; platinum writes unit, wire,
    // range; thermocouple writes range then unit. Humidity kinds write none of these.
    case Kind::Thermistor:
        steps = {{&ScpiTypeCommands::setWire, "Set Wire Error！"},
                 {&ScpiTypeCommands::setNTCUnit, "Set Unit Error！"},
                 {&ScpiTypeCommands::setNTCType, "Set Range Error！"}};
        break;
    case Kind::Platinum:
        steps = {{&ScpiTypeCommands::setRTDUnit, "Set Unit Error！"},
                 {&ScpiTypeCommands::setWire, "Set Wire Error！"},
                 {&ScpiTypeCommands::setRTDType, "Set Range Error！"}};
        break;
    case Kind::Thermocouple:
        steps = {{&ScpiTypeCommands::setTCType, "Set Range Error！"},
                 {&ScpiTypeCommands::setTCUnit, "Set Unit Error！"}};
        break;
    default:
        break;
    }
    // Every kind ends with the channel states. The first failing step stops the rest and returns
    // its own text.
    steps << Step{&ScpiTypeCommands::setChannelState, "Set State Error！"};
    for (const Step &step : steps) {
        if (!(this->*step.set)(channels))
            return QString::fromUtf8(step.error);
    }
    return QString();
}

bool CollectionVQ20_All_V2::SetChannel(QList<Struct_Channel> channels, QString &error)
{
    // An empty list fails before any validation or reset.
    if (channels.isEmpty()) {
        error = QStringLiteral("No Channel！");
        return false;
    }
    QString failure = Validate(channels);
    // The reset happens only after the whole list has validated, so a refused list leaves the
    // logger's set-up as it was. The error string is touched only on failure.
    if (failure.isEmpty() && !resetChannels())
        failure = QStringLiteral("Clean Channel Error！");
    if (failure.isEmpty())
        failure = WriteSetup(channels);
    if (failure.isEmpty())
        return true;
    error = failure;
    return false;
}

bool CollectionVQ20_All_V2::GetSystemInfo(QString &serial, QString &version, QString &address,
                                          QString &baudRate, QString &ip, QString &mask, QString &port,
                                          QString &filtering)
{
    // The filter text is asked only from rows with the filter setting. Otherwise the null pointer
    // leaves the caller's filtering string as passed.
    return ReadSystemInfo(serial, version, address, baudRate, ip, mask, port,
                          Model.filtering ? &filtering : nullptr);
}

bool CollectionVQ20_All_V2::SetSystemInfo(QString, QString baudRate, QString ip, QString mask, QString port,
                                          QString filtering, QString &message)
{
    // The address argument is ignored. Rows with the filter setting write everything through
    // WriteSystemInfo, which fills message; the others write only the link settings and get one of
    // two fixed texts.
    if (Model.filtering)
        return WriteSystemInfo(baudRate, ip, mask, port, &filtering, message);
    const bool ok = setLinkSettings(baudRate, ip, mask, port);
    message = ok ? tr("设置成功，请断开从新连接。") : tr("设置失败，请检查设备连接。");
    return ok;
}

CollectionVQ20_HT_8CH_V2::CollectionVQ20_HT_8CH_V2()
    : CollectionVQ20_All_V2(HumidityPairsModel)
{
}

CollectionVQ20_HT_V2::CollectionVQ20_HT_V2()
    : CollectionVQ20_All_V2(HumidityModel)
{
}

CollectionVQ20_NTC_V2::CollectionVQ20_NTC_V2()
    : CollectionVQ20_All_V2(ThermistorModel)
{
}

CollectionVQ20_RTD_V2::CollectionVQ20_RTD_V2()
    : CollectionVQ20_All_V2(PlatinumModel)
{
}

CollectionVQ20_VS_V2::CollectionVQ20_VS_V2()
    : CollectionVQ20_All_V2(VsModel)
{
}

// Lets a subclass reuse the VS class with its own row, as the TC model does.
CollectionVQ20_VS_V2::CollectionVQ20_VS_V2(const Vq20Model &model)
    : CollectionVQ20_All_V2(model)
{
}

CollectionVQ20_TC_V2::CollectionVQ20_TC_V2()
    : CollectionVQ20_VS_V2(TcModel)
{
}
