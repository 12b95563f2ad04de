/*
 * Drives a 21-channel resistance logger through the SCPI base: it describes the model's choices,
 * turns channel set-up and coefficient records into the logger's commands and back, and runs
 * triggered scans. A scan starts with SetScanInfo, which stores the channels and the seconds per
 * channel of the chosen rate. StartScan then triggers and ReadOneScan reads the line; getOneData
 * does both in one call and triggers at most twice. RateSeconds and ScanSeconds size the wait for
 * the scan line, and ScanChannels fixes how many fields that line must hold. coefficientFields
 * maps the six coefficient slots to record fields by conversion function, the same way for reading
 * and for writing.
 */
#include "CollectionVQ80.h"
#include "ScpiHeads.h"

#include "Coefficients.h"

#include "ScpiLoggerTables.h"
#include "Vocabulary.h"

#include <QDebug>

using namespace scpitables;

namespace {
// The whole reply that acknowledges a setting or a trigger; any other text after a trigger counts
// as a bad reply.
const QString SetOk = QStringLiteral("SET OK");
// Ends every command written directly here; the base's Query appends its own.
const QString LineEnd = QStringLiteral("\r\n");
// Polls per ordinary reply, handed to the base as ReplyPolls; at the base's 10 ms per poll that is
// about four seconds.
constexpr int ReplyPollCount = 400;
// Polls per second of expected scan time, as used by scanLinePolls.
constexpr int LinePolls = 100;

// A function's position in this list is the number setResType sends, so "NTC" at position 4 goes
// as 4; reordering the list changes every code sent and how getResTypes names the replies.
const QStringList FunctionCodes{Vocabulary::PlatinumPt,
                                Vocabulary::PlatinumCvd,
                                Vocabulary::PlatinumIts90,
                                "3916",
                                "NTC",
                                Vocabulary::ThermistorTr,
                                Vocabulary::ThermistorRt,
                                "NI618",
                                "NI672",
                                "CU427",
                                "CU428"};
// The calibration resistors in the order setCalres and getCalres use; getCalres reads any reply it
// cannot match as the first entry.
const QStringList ResistorCodes{QStringLiteral("25Ω"), QStringLiteral("100Ω"), QStringLiteral("1KΩ"),
                                QStringLiteral("10KΩ")};
// Rate names: the position plus one is the "RATE" argument and the seconds per channel.
const QStringList RateNames{Vocabulary::Fast, Vocabulary::Medium, Vocabulary::Slow, Vocabulary::Standard};

// Which record fields the six coefficients of "TEMP:RES:COEF" carry, by conversion function.
QList<Coefficients::Field> coefficientFields(const QString &function)
{
    using namespace Coefficients;
    // The order of each returned list is the order of the six values on the wire: ITS-90 fills all
    // six slots, "NTC" only the first two, and SetCoefficient sends zero in every slot past the
    // list's end. An unknown function gives an empty list, so GetCoefficient copies nothing and
    // SetCoefficient writes six zeros.
    if (function == QLatin1String(Vocabulary::PlatinumPt) ||
        function == QLatin1String(Vocabulary::PlatinumCvd) || function == QLatin1String("CU428"))
        return {R0, A, B, C};
    if (function == QLatin1String(Vocabulary::PlatinumIts90))
        return {R0, A, B, C, A4, B4};
    if (function == QLatin1String("3916") || function == QLatin1String("NI672") ||
        function == QLatin1String("CU427"))
        return {R0};
    if (function == QLatin1String("NTC"))
        return {A, B};
    if (function == QLatin1String(Vocabulary::ThermistorRt) ||
        function == QLatin1String(Vocabulary::ThermistorTr))
        return {A, B, C, D};
    if (function == QLatin1String("NI618"))
        return {R0, A, B, C, D};
    return {};
}

// Wraps one channel number as a SCPI channel list, so 5 becomes "(@5)".
QString one(unsigned n)
{
    return ScpiCollection::channelList({quint32(n)});
}

// The logger's choices: 21 resistance channels, a scan of one to four seconds per open channel by
// rate, the calibration resistors as a parameter and the excitation typed in freely, editable
// coefficients as "TEMP:RES:COEF" carries them; no filter setting.
ModelDescription vq80Choices()
{
    using namespace Coefficients;
    // Starts from the family's shared link kinds, baud rates and mask, and overrides what this
    // logger differs in.
    ModelDescription d = ScpiCollection::commonChoices();
    d.rates = RateNames;
    // Fast maps to 1 second, Medium to 2, Slow to 3 and Standard to 4, the same numbers setRate
    // sends as the "RATE" argument.
    for (int i = 0; i < RateNames.size(); ++i)
        d.intervals.insert(RateNames.at(i), {double(i + 1), true});
    d.otherInterval = {1.0, true};
    d.defaultBaudRate = QStringLiteral("9600");
    // A single filter choice "0" replaces the shared list of 0 to 15.
    d.filters = QStringList{QStringLiteral("0")};
    for (int number = 1; number <= 21; ++number)
        d.channelNumbers << QString::number(number);
    d.types = QStringList{Vocabulary::ResistanceSensor};
    d.units = QStringList{Vocabulary::Celsius, Vocabulary::Ohm};
    d.wires = QStringList{Vocabulary::TwoWire, Vocabulary::ThreeWire, Vocabulary::FourWire};
    d.functions = FunctionCodes;
    // One editable entry per function, so the fields a user may edit always match the slots
    // SetCoefficient writes for it.
    for (const QString &function : FunctionCodes)
        d.editable << ModelDescription::EditableFields{{function}, coefficientFields(function)};
    d.alwaysEditable = {OffsetM, OffsetB, Parameter1, Parameter2};
    // Differs from the shared mask only in its last entry, which is false here.
    d.settingMask = QList<bool>{false, true, true, true, true, false};
    d.parameter1 = ModelDescription::Parameter::choice(ResistorCodes);
    d.parameter2 = ModelDescription::Parameter::typedIn();
    return d;
}
} // namespace

CollectionVQ80::CollectionVQ80()
    : ScpiCollection(ReplyPollCount)
{
    describeModel(keptDescription<vq80Choices>());
    using Pause = ScpiWriteBack::Pause;
    // One static table serves every instance. Coefficients go in 'e' form with 10 digits, gain and
    // offset in 'g' form with 6, and the gain setting is followed by the gain pause. The
    // calibration resistor has format 0, so its fields are compared as text and given back only as
    // unsigned integers. The last two entries are written through SettingTries, with their tag
    // logged on each failed try.
    static const QList<ScpiWriteBack> writeBacks{
        {ScpiHead::ResCoefficients, true, 'e', 10},
        {ScpiHead::Gain, true, 'g', 6, Pause::Gain},
        {ScpiHead::Offset, true, 'g', 6},
        {ScpiHead::CalibrationResistor, false, 0, 0, Pause::None, "setCalres"},
        {ScpiHead::Excitation, false, 'g', 6, Pause::None, "setExcl"},
    };
    // The base looks up every setting head in this table; a head missing from it is refused before
    // anything is sent.
    writesBackBy(writeBacks);
}

CollectionVQ80::~CollectionVQ80() = default;

// Unlike the base's OpenScpi, this sets no key lock and accepts any identity reply; every failure
// after the link opens closes it again, so a false return leaves no link open.
bool CollectionVQ80::Open(QString signalMode, QString signal1, QString signal2, QString &result)
{
    if (!OpenScpiLink(signalMode, signal1, signal2, result))
        return false;
    // From here on the logger scans only when triggered.
    if (!Setting(ScpiHead::setting(ScpiHead::Scan) + QLatin1Char('0'))) {
        // On failure result carries a short error text in place of the identity.
        result = QStringLiteral("Set Scan Error");
        CloseLink();
        return false;
    }
    if (getIDN(result))
        return true;
    result = QStringLiteral("ID Error");
    CloseLink();
    return false;
}

bool CollectionVQ80::Close()
{
    // Skips the base's unlock on close.
    return CloseLink(); // the VQ80 has no front-panel lock
}

// Triggered scans.

bool CollectionVQ80::setRate(QString rate)
{
    // indexOf gives -1 for an unknown name, so RateSeconds becomes 0 and the "RATE" setting goes
    // out with no argument.
    const int index = RateNames.indexOf(rate);
    RateSeconds = index + 1; // 0 for a name the logger does not know
    return Setting(ScpiHead::setting(ScpiHead::Rate) + (index < 0 ? QString() : QString::number(index + 1)));
}

// Nothing is sent when the list is empty or names a channel the logger lacks. ScanChannels is
// stored before the settings, so it changes even if one of them fails. The interval is cut to
// whole seconds, so 2.9 goes as 2.
bool CollectionVQ80::SetScanInfo(QString rate, double interval, QList<Struct_Channel> channels)
{
    if (channels.isEmpty() || !CheckNumbers(channels).isEmpty())
        return false;
    ScanChannels = channels;
    if (!Setting(ScpiHead::setting(ScpiHead::Interval) + QString::number(qint64(interval))) ||
        !Setting(ScpiHead::setting(ScpiHead::StoreTime) + QLatin1Char('1')) || !setRate(rate))
        return false;
    // Five channels at Slow give 5 × 3 = 15 seconds; this feeds scanLinePolls.
    ScanSeconds = channels.size() * RateSeconds;
    return true;
}

bool CollectionVQ80::StartScan()
{
    // Fails when the trigger cannot be written or its "SET OK" does not come.
    return WriteData(ScpiHead::command(ScpiHead::ScanOne) + LineEnd) && TriggerAcknowledged();
}

bool CollectionVQ80::TriggerAcknowledged()
{
    QString reply;
    // With no reply at all, the scan line this trigger would bring is owed for the full line wait,
    // so a late line is not taken as the answer to the next request.
    if (!ReadData(reply)) {
        OweScanLine(scanLinePolls());
        return false;
    }
    // Anything but the acknowledgement is no answer to the trigger.
    return reply == SetOk || badReply(reply);
}

// A 15-second scan gives (2 × 15 + 5) × 100 = 3500 polls; before any SetScanInfo ScanSeconds is 0
// and the wait is 500 polls.
int CollectionVQ80::scanLinePolls() const
{
    // About twice the expected scan time plus five seconds, in periods of about one second.
    return (2 * ScanSeconds + 5) * LinePolls;
}

bool CollectionVQ80::WaitScanLine(QString &line)
{
    // One wait: a scan line that never came is owed once, for as long as it was awaited.
    return ReadReply(scanLinePolls(), LineKind::Scan, line);
}

// The line alternates channel number and value, so three scan channels need six fields, and the
// values sit at the odd indices 1, 3 and 5. An "ERROR" line fails in ScanFields, and a value that
// is no number becomes the placeholder -1000 in ScanValues.
bool CollectionVQ80::ParseScanLine(const QString &line, QList<double> &values)
{
    values.clear();
    QStringList fields;
    if (!ScanFields(line, fields))
        return false;
    // A count that does not match the stored channels is recorded as a bad reply unless a failure
    // is already set.
    if (fields.size() != 2 * ScanChannels.size()) {
        qCDebug(scpiLog).noquote() << "Data.size!  " + line;
        return badReply(line);
    }
    QStringList readings;
    for (int i = 1; i < fields.size(); i += 2)
        readings << fields.at(i);
    values = ScanValues(readings);
    return true;
}

// Reads only; it expects StartScan to have triggered the scan.
bool CollectionVQ80::ReadOneScan(QList<double> &values)
{
    QString line;
    return WaitScanLine(line) && ParseScanLine(line, values);
}

// At most two triggers. A failed write ends the call at once. A missing acknowledgement or a
// missing scan line leads to the second trigger. Once a line arrives, its parse result is returned
// with no retry, even when parsing fails.
bool CollectionVQ80::getOneData(QList<double> &values)
{
    for (int attempt = 0; attempt < 2; ++attempt) {
        // The second trigger asks for the scan the first did: a line that comes in its wait is its.
        if (attempt > 0)
            AskAgain();
        if (!WriteData(ScpiHead::command(ScpiHead::ScanOne) + LineEnd)) {
            qCDebug(scpiLog) << "!WriteData(SCAN:ONE)";
            return false;
        }
        if (!TriggerAcknowledged()) {
            qCDebug(scpiLog) << "!ReadData(data1)";
            continue;
        }
        QString line;
        if (WaitScanLine(line))
            return ParseScanLine(line, values);
    }
    qCDebug(scpiLog) << "!End";
    return false;
}

bool CollectionVQ80::ReadValues(QList<double> &values)
{
    // Triggers its own scan each call, unlike the base, which reads the data offset.
    return getOneData(values);
}

// The VQ80's own commands.

bool CollectionVQ80::getResTypes(QStringList &functions)
{
    // Reads one function name per channel for every channel; a code outside FunctionCodes fails
    // the whole read.
    return QueryCodes(ScpiHead::query(ScpiHead::ResType), FunctionCodes, functions);
}

bool CollectionVQ80::getResCoefficient(unsigned n, double values[6])
{
    // The reply must hold exactly six numbers; values is left unchanged unless all six parse.
    return QueryNumbers(ScpiHead::query(ScpiHead::ResCoefficients) + one(n), 6, values);
}

bool CollectionVQ80::getCalres(unsigned n, QString &resistor)
{
    return QueryCode(ScpiHead::query(ScpiHead::CalibrationResistor) + one(n), ResistorCodes, resistor,
                     ResistorCodes.first());
}

// Sends state 1 for the one channel, then waits the paced channel-state pause before the next
// command.
bool CollectionVQ80::setChannelState(Struct_Channel channel)
{
    if (!Setting(ScpiHead::setting(ScpiHead::ChannelState) + QStringLiteral("1,") + one(channel.Number)))
        return false;
    channelStatePause();
    return true;
}

bool CollectionVQ80::setResType(Struct_Channel channel)
{
    // A Range that is not a known function sends nothing and still counts as success, so
    // SetChannel carries on with the wire and unit.
    const int code = FunctionCodes.indexOf(channel.Range);
    if (code < 0)
        return true;
    return Setting(ScpiHead::setting(ScpiHead::ResType) + QString::number(code) + QLatin1Char(',') +
                   one(channel.Number));
}

bool CollectionVQ80::setWire(Struct_Channel channel)
{
    // Any wire name other than two- or three-wire, including an empty one, is sent as four-wire.
    QString code = QStringLiteral("4");
    if (channel.Wire == Vocabulary::TwoWire)
        code = QStringLiteral("2");
    else if (channel.Wire == Vocabulary::ThreeWire)
        code = QStringLiteral("3");
    return Setting(ScpiHead::setting(ScpiHead::Wire) + code + QLatin1Char(',') + one(channel.Number));
}

bool CollectionVQ80::setUnit(Struct_Channel channel)
{
    // Celsius goes as 0 and anything else as 1, matching getUnit, which reads "0" as converted.
    const QString code = channel.Unit == Vocabulary::Celsius ? QStringLiteral("0,") : QStringLiteral("1,");
    return Setting(ScpiHead::setting(ScpiHead::Converted) + code + one(channel.Number));
}

bool CollectionVQ80::setResCoefficient(unsigned n, const double values[6])
{
    // All six values go in one setting, formatted by the write-back table.
    return writeNumbers(ScpiHead::command(ScpiHead::ResCoefficients), one(n),
                        QList<double>(values, values + 6));
}

bool CollectionVQ80::setGainOffset(unsigned n, float gain, float offset)
{
    // -1000 is the placeholder for a missing number, the same one record files and scan values
    // use.
    if (gain == -1000.0f)
        return true; // the record carries no gain and offset to write
    // The offset is written only after the gain has been acknowledged or read back as written.
    return writeGainOffset(ScpiHead::command(ScpiHead::Gain), ScpiHead::command(ScpiHead::Offset), one(n), gain,
                           offset);
}

bool CollectionVQ80::setCalres(int n, QString resistor)
{
    // The resistor name is turned into its position in ResistorCodes by codeOf, with 0 passed as
    // the third argument.
    return writeSetting(ScpiHead::command(ScpiHead::CalibrationResistor), codeOf(ResistorCodes, resistor, 0),
                        one(unsigned(n)));
}

bool CollectionVQ80::setExcl(int n, float value)
{
    // The float goes through fromFloat before being formatted, so the number written is the one
    // its shortest text shows.
    return writeNumbers(ScpiHead::command(ScpiHead::Excitation), one(unsigned(n)), {fromFloat(value)});
}

// Channel set-up and coefficients.

bool CollectionVQ80::GetChannel(QList<Struct_Channel> &channels)
{
    // Four whole-logger reads, each with one field per channel; getPerChannel's count check is
    // what makes the at(i) calls below stay in range.
    QStringList wires;
    QList<bool> converted;
    QStringList functions;
    QList<bool> states;
    if (!getWire(wires) || !getUnit(converted) || !getResTypes(functions) || !getChannelState(states))
        return false;
    QList<Struct_Channel> read;
    // Only channels whose state reads "1" are returned, numbered from their position (index 0 is
    // channel 1); channels is left untouched if any read fails.
    for (int i = 0; i < GetChannelCount(); ++i) {
        if (!states.at(i))
            continue;
        Struct_Channel channel;
        channel.Number = quint32(i + 1);
        channel.Type = Vocabulary::ResistanceSensor;
        channel.Range = functions.at(i);
        channel.Unit = converted.at(i) ? Vocabulary::Celsius : Vocabulary::Ohm;
        channel.Wire = wires.at(i);
        read << channel;
    }
    channels = read;
    return true;
}

bool CollectionVQ80::SetChannel(QList<Struct_Channel> channels, QString &error)
{
    // Checks come before the reset, so an invalid list never clears the logger. After the reset
    // each channel goes through state, function, wire and unit in that order. The first failing
    // step stops everything and its message is returned in error.
    QString failure = CheckSetup(channels);
    if (failure.isEmpty() && !resetChannels())
        failure = QStringLiteral("Clean Channel Error！");
    using Setter = bool (CollectionVQ80::*)(Struct_Channel);
    const QList<QPair<Setter, const char *>> steps{{&CollectionVQ80::setChannelState, "Set State Error！"},
                                                   {&CollectionVQ80::setResType, "Set Range Error！"},
                                                   {&CollectionVQ80::setWire, "Set Wire Error！"},
                                                   {&CollectionVQ80::setUnit, "Set Unit Error！"}};
    for (int i = 0; failure.isEmpty() && i < channels.size(); ++i) {
        for (const auto &step : steps) {
            if (!(this->*step.first)(channels.at(i))) {
                failure = QString::fromUtf8(step.second);
                break;
            }
        }
    }
    if (failure.isEmpty())
        return true;
    error = failure;
    return false;
}

// Gain and offset are read straight into the record, so a later failed read leaves them changed
// while the coefficients stay as they were. The channel's Range must already name its function,
// because it decides which slots fill which fields.
bool CollectionVQ80::GetCoefficient(Struct_Channel &channel)
{
    if (!CheckNumbers({channel}).isEmpty())
        return false;
    const unsigned n = channel.Number;
    double values[6];
    QString resistor;
    double excitation = 0.0;
    if (!getGainOffset(n, channel.Offset_M, channel.Offset_B) || !getResCoefficient(n, values) ||
        !getCalres(n, resistor) || !QueryNumber(ScpiHead::query(ScpiHead::Excitation) + one(n), excitation))
        return false;
    const QList<Coefficients::Field> fields = coefficientFields(channel.Range);
    for (int i = 0; i < fields.size(); ++i)
        Coefficients::set(channel, fields.at(i), values[i]);
    channel.Parameter1 = resistor;
    // The excitation is stored as text in the second parameter, and the calibration resistor name
    // in the first.
    channel.Parameter2 = general(excitation);
    return true;
}

// Writes in the order coefficients, gain and offset, calibration resistor, excitation, stopping at
// the first failure. A Parameter2 that is no number goes as excitation 0.
bool CollectionVQ80::SetCoefficient(Struct_Channel channel)
{
    if (!CheckNumbers({channel}).isEmpty())
        return false;
    double values[6] = {0, 0, 0, 0, 0, 0};
    const QList<Coefficients::Field> fields = coefficientFields(channel.Range);
    for (int i = 0; i < fields.size(); ++i)
        values[i] = Coefficients::get(channel, fields.at(i)); // no number gives 0
    const unsigned n = channel.Number;
    return setResCoefficient(n, values) && setGainOffset(n, channel.Offset_M, channel.Offset_B) &&
           setCalres(int(n), channel.Parameter1) && setExcl(int(n), channel.Parameter2.toFloat());
}

// Record files.

bool CollectionVQ80::OpenCSV(QString path, QList<Struct_Channel> &channels)
{
    // The list is emptied first, so only what the shared reader finds in this file is returned.
    channels.clear();
    return Collection::OpenCSV(path, channels);
}

// Communication settings.

bool CollectionVQ80::GetSystemInfo(QString &serial, QString &version, QString &address, QString &baudRate,
                                   QString &ip, QString &mask, QString &port, QString &)
{
    // No filtering is read; the filtering argument stays as the caller passed it.
    return ReadSystemInfo(serial, version, address, baudRate, ip, mask, port, nullptr);
}

bool CollectionVQ80::SetSystemInfo(QString, QString baudRate, QString ip, QString mask, QString port, QString,
                                   QString &message)
{
    // The address and filtering arguments are ignored, so only the link settings are written.
    return WriteSystemInfo(baudRate, ip, mask, port, nullptr, message);
}
