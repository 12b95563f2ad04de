/*
 * Turns channel records into the logger's set-up commands, and turns its replies back into names
 * and flags. Each named setting travels as its position in a code table. Reads pass the same table
 * to getRanges, so one position means one name both ways. List writes go through setPerChannel,
 * with a function that gives each channel's argument; reads go through getRanges and getUnits. The
 * thermocouple type stands apart: it is one value for the whole logger, and the pressure channel
 * is excluded from it.
 */
#include "ScpiCommands.h"
#include "ScpiHeads.h"

#include "ScpiLoggerTables.h"
#include "Vocabulary.h"

using namespace scpitables;

namespace {
// Any wiring other than two- or three-wire, an empty one included, is sent as the four-wire code
// "4".
QString wireCode(const Struct_Channel &channel)
{
    if (channel.Wire == Vocabulary::TwoWire)
        return QStringLiteral("2");
    if (channel.Wire == Vocabulary::ThreeWire)
        return QStringLiteral("3");
    return QStringLiteral("4");
}

// Code tables of the channel settings: the position in the list is the instrument's code.
const QStringList &thermistorCodes()
{
    static const QStringList codes{Vocabulary::ThermistorRt, QStringLiteral("2.252kΩ"),
                                   QStringLiteral("5kΩ"),    QStringLiteral("10kΩ"),
                                   Vocabulary::LinearOther,  Vocabulary::ThermistorTr};
    return codes;
}
// A range name missing from the thermistor table is written as code 4, the position of
// Vocabulary::LinearOther.
constexpr int ThermistorFallback = 4;

const QStringList &platinumCodes()
{
    static const QStringList codes{Vocabulary::PlatinumPt, Vocabulary::PlatinumCvd, Vocabulary::PlatinumIts90,
                                   QStringLiteral("PT385"), QStringLiteral("PT392")};
    return codes;
}
// A platinum range name missing from its table is written as code 0, the position of
// Vocabulary::PlatinumPt.
constexpr int PlatinumFallback = 0;

// The pressure channel of the thermocouple loggers; it has no thermocouple type.
constexpr quint32 PressureChannel = 69;

// The units in the list are sent as "0" and every other unit as "1", matched by exact text.
QString unitCode(const Struct_Channel &channel)
{
    static const QStringList converted{Vocabulary::Celsius, QStringLiteral("KPa"), QStringLiteral("%RH")};
    return converted.contains(channel.Unit) ? QStringLiteral("0") : QStringLiteral("1");
}

QString oneChannel(unsigned channel)
{
    return ScpiCollection::channelList({quint32(channel)});
}

} // namespace

bool ScpiChannelCommands::setRate(QString rate)
{
    QString argument;
    if (rate == Vocabulary::Fast)
        argument = QStringLiteral("FAST");
    else if (rate == Vocabulary::Medium)
        argument = QStringLiteral("MED");
    else if (rate == Vocabulary::Slow)
        argument = QStringLiteral("SLOW");
    return Setting(ScpiHead::setting(ScpiHead::Rate) + argument);
}

bool ScpiChannelCommands::setChannelState(QList<Struct_Channel> channels)
{
    // Every listed channel is written as "1", that is, open. The pause follows only a write that
    // succeeded; a failed write returns at once without it.
    if (!setPerChannel(ScpiHead::command(ScpiHead::ChannelState), channels,
                       [](const Struct_Channel &) { return QStringLiteral("1"); }))
        return false;
    channelStatePause();
    return true;
}

bool ScpiChannelCommands::setWire(QList<Struct_Channel> channels)
{
    return setPerChannel(ScpiHead::command(ScpiHead::Wire), channels, wireCode);
}

bool ScpiTypeCommands::getNTCType(QStringList &ranges)
{
    // The reply is read against the same table that setNTCType writes with.
    return getRanges(ScpiHead::query(ScpiHead::NtcType), thermistorCodes(), ranges);
}

bool ScpiTypeCommands::getRTDType(QStringList &ranges)
{
    return getRanges(ScpiHead::query(ScpiHead::RtdType), platinumCodes(), ranges);
}

bool ScpiTypeCommands::getNTCUnit(QList<bool> &converted)
{
    return getUnits(ScpiHead::query(ScpiHead::NtcResistance), converted);
}

bool ScpiTypeCommands::getRTDUnit(QList<bool> &converted)
{
    return getUnits(ScpiHead::query(ScpiHead::RtdResistance), converted, true);
}

bool ScpiTypeCommands::getTCUnit(QList<bool> &converted)
{
    return getUnits(ScpiHead::query(ScpiHead::TcVoltage), converted);
}

bool ScpiTypeCommands::getTCType(QStringList &ranges)
{
    // One thermocouple type serves the whole logger; the last channel measures pressure.
    QString reply;
    if (!Query(ScpiHead::query(ScpiHead::TcType), reply))
        return false;
    // Starting at 1 gives one copy of the reply for every channel but the last. With 5 channels
    // this gives four copies and then "Auto" for the pressure channel; with no channels counted,
    // the list holds only "Auto".
    for (int i = 1; i < GetChannelCount(); ++i)
        ranges << reply;
    ranges << QStringLiteral("Auto");
    return true;
}

bool ScpiTypeCommands::setGainOffset(unsigned channel, float gain, float offset)
{
    return writeGainOffset(ScpiHead::command(ScpiHead::Gain), ScpiHead::command(ScpiHead::Offset),
                           oneChannel(channel), gain, offset);
}

bool ScpiTypeCommands::setNTCType(QList<Struct_Channel> channels)
{
    return setPerChannel(ScpiHead::command(ScpiHead::NtcType), channels, [](const Struct_Channel &channel) {
        return codeOf(thermistorCodes(), channel.Range, ThermistorFallback);
    });
}

bool ScpiTypeCommands::setRTDType(QList<Struct_Channel> channels)
{
    return setPerChannel(ScpiHead::command(ScpiHead::RtdType), channels, [](const Struct_Channel &channel) {
        return codeOf(platinumCodes(), channel.Range, PlatinumFallback);
    });
}

bool ScpiTypeCommands::setNTCUnit(QList<Struct_Channel> channels)
{
    return setPerChannel(ScpiHead::command(ScpiHead::NtcResistance), channels, unitCode);
}

bool ScpiTypeCommands::setRTDUnit(QList<Struct_Channel> channels)
{
    return setPerChannel(ScpiHead::command(ScpiHead::RtdResistance), channels, unitCode);
}

bool ScpiTypeCommands::setTCUnit(QList<Struct_Channel> channels)
{
    return setPerChannel(ScpiHead::command(ScpiHead::TcVoltage), channels, unitCode);
}

bool ScpiTypeCommands::setTCType(QList<Struct_Channel> channels)
{
    // An empty list is refused with false, while a list holding only the pressure channel sends
    // nothing and returns true.
    if (channels.isEmpty())
        return false;
    // The logger keeps one thermocouple type: that of the first thermocouple channel listed. A list
    // holding only the pressure channel has none to write.
    for (const Struct_Channel &channel : channels) {
        // Channels numbered 69 and above are skipped, and the loop stops at the first channel
        // below 69. Its range is sent as its own text, with no code table, so the list 69, 3, 5
        // writes channel 3's type.
        if (channel.Number < PressureChannel)
            return Setting(ScpiHead::setting(ScpiHead::TcType) + channel.Range);
    }
    return true;
}
