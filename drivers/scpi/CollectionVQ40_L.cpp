/*
 * Drives a chassis logger whose channels sit on up to 12 boards of eight. A channel number is the
 * board times 100 plus the channel, so 203 is the third channel of the second board, board index
 * 1. Open reads which slots hold a board and each board's kind. That layout (BoardCount,
 * BoardPresent, BoardTypes) decides the valid numbers, each channel's sensor type and the range
 * codes a board uses. Channel state and unit are set per channel; wire and range are read for a
 * whole board, merged with the records and written back as one eight-value command only when
 * changed. Scans need SetScanInfo first, which turns on real-time mode.
 */
#include "CollectionVQ40_L.h"
#include "ScpiHeads.h"

#include "Coefficients.h"
#include "ScpiLoggerTables.h"
#include "ScpiPacing.h"
#include "Vocabulary.h"

using namespace scpitables;

namespace {
constexpr int ReplyPollCount = 500;
// A state reply may report at most MaxBoards slots. The constructor presets this many slots, each
// present with the default kind, until Open reads the real layout.
constexpr int ChannelsPerBoard = 8;
constexpr int MaxBoards = 12;

const QString Thermistor = Vocabulary::Thermistor;
const QString Platinum = Vocabulary::Platinum;
const QString Thermocouple = Vocabulary::Thermocouple;
const QString Auto = QStringLiteral("Auto");

// Board kinds by the code "TYPE:BOARD?" reports; any other code is a thermistor board.
const QStringList KindCodes{"RTD", "NTC", "TC"};
// Used for unrecognised board codes, for boards outside the layout, for channel numbers below 100
// and for the constructor's preset.
const QString DefaultKind = QStringLiteral("NTC");

// Conversion codes of each board kind; a code or name outside the table is taken as the last.
const QStringList &rangeCodes(const QString &kind)
{
    // Any kind other than RTD and TC, NTC included, gets the thermistor list. The thermocouple
    // list also becomes the function choices of thermocouple channels.
    static const QStringList platinum{Vocabulary::PlatinumPt, Vocabulary::PlatinumCvd,
                                      Vocabulary::PlatinumIts90};
    static const QStringList thermistor{Vocabulary::LinearOther, Vocabulary::ThermistorTr,
                                        Vocabulary::ThermistorRt};
    static const QStringList thermocouple{"K", "R", "S", "T"};
    if (kind == QLatin1String("RTD"))
        return platinum;
    if (kind == QLatin1String("TC"))
        return thermocouple;
    return thermistor;
}

// Wiring codes 2 to 5.
const QStringList WireNames{Vocabulary::TwoWire, Vocabulary::ThreeWire, Vocabulary::FourWire, Auto};
// A wire's code is its list index plus 2: two-wire 2, three-wire 3, four-wire 4, Auto 5.
constexpr int FirstWireCode = 2;

// The six coefficients of "TEMP:COEF:BOARD" in wire order, by conversion function.
using Field = QString Struct_Channel::*;
QList<Field> readFields(const QString &range)
{
    // Platinum functions read R0 first, and thermistor functions start at A and include D; both
    // end with A4 and B4. Any other range, such as a thermocouple letter, has no coefficients, and
    // the query is skipped.
    if (range == QLatin1String(Vocabulary::PlatinumIts90) || range == QLatin1String(Vocabulary::PlatinumPt) ||
        range == QLatin1String(Vocabulary::PlatinumCvd))
        return {&Struct_Channel::R0, &Struct_Channel::A,  &Struct_Channel::B,
                &Struct_Channel::C,  &Struct_Channel::A4, &Struct_Channel::B4};
    if (range == QLatin1String(Vocabulary::ThermistorRt) ||
        range == QLatin1String(Vocabulary::ThermistorTr) || range == QLatin1String(Vocabulary::LinearOther))
        return {&Struct_Channel::A, &Struct_Channel::B,  &Struct_Channel::C,
                &Struct_Channel::D, &Struct_Channel::A4, &Struct_Channel::B4};
    return {};
}

// What a write sends; the places left out carry 0.
QList<Field> writeFields(const QString &range)
{
    // PlatinumIts90 writes all six. PlatinumPt and PlatinumCvd write R0, A, B and C, ThermistorRt
    // and ThermistorTr write A to D, and LinearOther writes A and B. Reads always take six, so A4
    // and B4 read for the shorter functions are never written.
    if (range == QLatin1String(Vocabulary::PlatinumIts90))
        return readFields(range);
    if (range == QLatin1String(Vocabulary::PlatinumPt) || range == QLatin1String(Vocabulary::PlatinumCvd) ||
        range == QLatin1String(Vocabulary::ThermistorRt) || range == QLatin1String(Vocabulary::ThermistorTr))
        return readFields(range).mid(0, 4);
    if (range == QLatin1String(Vocabulary::LinearOther))
        return readFields(range).mid(0, 2);
    return {};
}

int boardOf(quint32 number)
{
    // 203 gives 1 and 1208 gives 11. Any number below 100 gives -1, which CheckNumber rejects.
    return int(number / 100) - 1;
}

QString boardHead(const char *head, quint32 number)
{
    // The head is followed by the board's one-based number, e.g. 2 for 203 and 12 for 1205.
    return QLatin1String(head) + QString::number(number / 100);
}

// A setting of the eight channels of board index `board`, one argument a channel.
QString wholeBoard(const char *head, int board, const QStringList &arguments)
{
    // The one-based board number follows the head, then the arguments and the fixed list of
    // channels 1 to 8. The callers here pass eight arguments, one per channel in order.
    return QLatin1String(head) + QString::number(board + 1) + QLatin1Char(' ') +
           arguments.join(QLatin1Char(',')) + QStringLiteral(",(@1:8)");
}

QString onBoard(quint32 number)
{
    // The channel list names the channel within its board, so 203 becomes channel 3.
    return ScpiCollection::channelList({number % 100});
}

RecordFileForm boardForm()
{
    RecordFileForm form;
    form.ChannelNames = RecordFileForm::Names::Boards;
    return form;
}

bool isReplyError(const QString &reply)
{
    // Only range reads use this check. State and type reads look for ERROR alone, and the flag and
    // wire reads reject anything outside their values.
    return reply.startsWith(QLatin1String("ERROR")) || reply.startsWith(QLatin1String("NO BOARD"));
}

// The logger's choices besides its channels, which its boards decide: the lists of each sensor
// type, the baud rates with 230400, editable coefficients by conversion.
ModelDescription vq40lChoices()
{
    using namespace Coefficients;
    // One rate, a fallback interval of 0.1, 230400 added to the common baud rates with 9600 as the
    // default, and a single filter choice.
    ModelDescription d = ScpiCollection::commonChoices();
    d.rates = QStringList{Vocabulary::Standard};
    d.otherInterval = {0.1, false};
    d.baudRates << QStringLiteral("230400");
    d.defaultBaudRate = QStringLiteral("9600");
    d.filters = QStringList{QStringLiteral("0")};
    // Thermocouple channels offer Celsius or V; thermistor and platinum channels use the fallback
    // Celsius or Ohm.
    d.unitsByType.insert(Thermocouple, {Vocabulary::Celsius, QStringLiteral("V")});
    d.units = QStringList{Vocabulary::Celsius, Vocabulary::Ohm};
    d.wires = WireNames;
    d.functionsByType.insert(Thermistor,
                             {Vocabulary::ThermistorRt, Vocabulary::ThermistorTr, Vocabulary::LinearOther});
    d.functionsByType.insert(Platinum,
                             {Vocabulary::PlatinumIts90, Vocabulary::PlatinumPt, Vocabulary::PlatinumCvd});
    d.functionsByType.insert(Thermocouple, rangeCodes(QStringLiteral("TC")));
    d.functions = QStringList{Auto};
    // The editable coefficients match what writeFields sends for each function.
    d.editable = {{{Vocabulary::PlatinumIts90}, {A, B, C, R0, A4, B4}},
                  {{Vocabulary::PlatinumPt, Vocabulary::PlatinumCvd}, {A, B, C, R0}},
                  {{Vocabulary::ThermistorRt, Vocabulary::ThermistorTr}, {A, B, C, D}},
                  {{Vocabulary::LinearOther}, {A, B}}};
    d.alwaysEditable = {OffsetM, OffsetB};
    return d;
}
} // namespace

CollectionVQ40_L::CollectionVQ40_L()
    : ScpiCollection(ReplyPollCount, boardForm())
{
    describeModel(keptDescription<vq40lChoices>());
    // A coefficient write ends with the logger's pause, after the offset.
    using Pause = ScpiWriteBack::Pause;
    // A static list: it is built on the first construction and shared by every instance. The pause
    // is tied to the offset head, the last one written.
    static const QList<ScpiWriteBack> writeBacks{
        {ScpiHead::CoefficientsBoard, true, 'e', 10},
        {ScpiHead::GainBoard, true, 'g', 6},
        {ScpiHead::OffsetBoard, true, 'g', 6, Pause::Coefficient},
    };
    writesBackBy(writeBacks);
    // Twelve present NTC boards until Open replaces them; only readBoards sets BoardCount.
    for (int i = 0; i < MaxBoards; ++i) {
        BoardPresent << true;
        BoardTypes << DefaultKind;
    }
}

CollectionVQ40_L::~CollectionVQ40_L() = default;

bool CollectionVQ40_L::Open(QString signalMode, QString signal1, QString signal2, QString &result)
{
    // The link comes first, then real-time mode off, the identity and the board layout, in that
    // order. The first failure puts its own text into result and closes the link again; on
    // success, result holds what getIDN wrote.
    if (!OpenScpiLink(signalMode, signal1, signal2, result))
        return false;
    if (!setRealStat(false))
        result = QStringLiteral("Set Scan Error");
    else if (!getIDN(result))
        result = QStringLiteral("ID Error");
    else if (!readBoards())
        result = QStringLiteral("Card State Error");
    else
        return true;
    CloseLink();
    return false;
}

bool CollectionVQ40_L::Close()
{
    // CloseLink is given a step that turns real-time mode off.
    return CloseLink([this] { setRealStat(false); });
}

// Board layout.

bool CollectionVQ40_L::readBoardStates(QList<bool> &present)
{
    QString reply;
    // One field per slot, and a non-zero field means a board is present. More than twelve fields
    // fails, and present is cleared only after the reply has passed.
    if (!Query(ScpiHead::query(ScpiHead::ChannelState), reply) || reply.startsWith(QLatin1String("ERROR")))
        return false;
    const QStringList fields = reply.split(QLatin1Char(','));
    if (fields.size() > MaxBoards)
        return false; // not a chassis of this logger
    present.clear();
    for (const QString &field : fields)
        present << (field.trimmed().toInt() != 0);
    return true;
}

bool CollectionVQ40_L::readBoardTypes(int count, QStringList &types)
{
    QString reply;
    if (!Query(ScpiHead::query(ScpiHead::BoardType), reply) || reply.startsWith(QLatin1String("ERROR")))
        return false;
    const QStringList fields = reply.split(QLatin1Char(','));
    // The type reply must have one field per slot of the state reply. A code nameOf does not know
    // becomes NTC.
    if (fields.size() != count)
        return false;
    types.clear();
    for (const QString &field : fields) {
        QString kind;
        types << (nameOf(KindCodes, field, kind) ? kind : DefaultKind);
    }
    return true;
}

bool CollectionVQ40_L::readBoards()
{
    QList<bool> present;
    QStringList types;
    // Both replies are checked before any member changes, so a failed read keeps the previous
    // layout, which is the preset before the first open. BoardCount counts all slots, present or
    // not.
    if (!readBoardStates(present) || !readBoardTypes(present.size(), types))
        return false;
    BoardCount = present.size();
    BoardPresent = present;
    BoardTypes = types;
    return true;
}

QString CollectionVQ40_L::BoardKind(int board) const
{
    // An index outside the list gives NTC.
    return BoardTypes.value(board, DefaultKind);
}

QString CollectionVQ40_L::CheckNumber(quint32 number) const
{
    const int board = boardOf(number);
    const quint32 channel = number % 100;
    // 203 passes when BoardCount is at least 2 and board index 1 is present. 209 and 200 fail as
    // numbers because only channels 1 to 8 exist, and an empty slot gives the card error.
    if (board < 0 || board >= BoardCount || channel < 1 || channel > ChannelsPerBoard)
        return QStringLiteral("Number Error！");
    if (!BoardPresent.value(board))
        return QStringLiteral("Card Error！");
    return QString();
}

bool CollectionVQ40_L::ValidNumbers(const QList<Struct_Channel> &channels) const
{
    // Every channel must pass; the result does not say which one failed.
    for (const Struct_Channel &channel : channels) {
        if (!CheckNumber(channel.Number).isEmpty())
            return false;
    }
    return true;
}

// Choices.

int CollectionVQ40_L::GetChannelCount()
{
    // Eight per present board, which is 96 from the preset before the first open.
    return ChannelsPerBoard * int(BoardPresent.count(true));
}

QStringList CollectionVQ40_L::GetChannelNumbers()
{
    QStringList numbers;
    // Only present boards contribute: with boards 1 and 3 present, the numbers are 101 to 108 and
    // 301 to 308.
    for (int board = 0; board < BoardCount; ++board) {
        if (!BoardPresent.value(board))
            continue;
        for (int channel = 1; channel <= ChannelsPerBoard; ++channel)
            numbers << QString::number((board + 1) * 100 + channel);
    }
    return numbers;
}

QStringList CollectionVQ40_L::GetTypeList(int channelNumber)
{
    // Numbers below 100 take the default kind and so read as thermistor. An RTD board gives
    // platinum, a TC board thermocouple, and any other kind thermistor.
    const int board = channelNumber < 100 ? -1 : boardOf(quint32(channelNumber));
    const QString kind = board < 0 ? DefaultKind : BoardKind(board);
    if (kind == QLatin1String("RTD"))
        return {Platinum};
    if (kind == QLatin1String("TC"))
        return {Thermocouple};
    return {Thermistor};
}

bool CollectionVQ40_L::SetTime(QDateTime time)
{
    return Collection::SetTime(time); // the logger keeps its own clock
}

// Per-board commands.

bool CollectionVQ40_L::setRealStat(bool on)
{
    // The setting head is followed directly by 1 or 0.
    return Setting(ScpiHead::setting(ScpiHead::RealTime) + (on ? QLatin1Char('1') : QLatin1Char('0')));
}

bool CollectionVQ40_L::getBoardFlag(const char *head, quint32 number, bool &set)
{
    QString reply;
    if (!Query(boardHead(head, number) + QLatin1Char('?') + onBoard(number), reply))
        return false;
    // Only the exact replies 0 and 1 count; anything else fails and leaves set as it was.
    if (reply != QLatin1String("0") && reply != QLatin1String("1"))
        return false;
    set = reply == QLatin1String("1");
    return true;
}

bool CollectionVQ40_L::setBoardFlag(const char *head, quint32 number, bool set)
{
    // Board head, then the flag and a comma, then the channel list; for 203 that is the second
    // board's head and channel 3.
    return Setting(boardHead(head, number) + (set ? QStringLiteral(" 1,") : QStringLiteral(" 0,")) +
                   onBoard(number));
}

quint32 CollectionVQ40_L::listedChannel(const QString &head, quint32 entry) const
{
    int digits = 0;
    // The trailing digits of the head are the board number. A head ending in 3 with entry 5 gives
    // 305, and a head without digits returns the entry unchanged.
    while (digits < head.size() && head.at(head.size() - 1 - digits).isDigit())
        ++digits;
    return digits == 0 ? entry : 100 * head.right(digits).toUInt() + entry;
}

bool CollectionVQ40_L::getBoardChannelState(quint32 number, bool &on)
{
    return getBoardFlag(ScpiHead::ChannelStateBoard, number, on);
}

bool CollectionVQ40_L::setBoardChannelState(quint32 number, bool on)
{
    return setBoardFlag(ScpiHead::ChannelStateBoard, number, on);
}

// The flag is set for the raw quantity, clear for the converted temperature.
bool CollectionVQ40_L::getBoardVolt(quint32 number, bool &temperature)
{
    bool raw = false;
    if (!getBoardFlag(ScpiHead::ConvertedBoard, number, raw))
        return false;
    // Inverted: the logger's flag means raw, while the callers' bool means converted temperature.
    temperature = !raw;
    return true;
}

bool CollectionVQ40_L::setBoardVolt(quint32 number, bool temperature)
{
    return setBoardFlag(ScpiHead::ConvertedBoard, number, !temperature);
}

bool CollectionVQ40_L::getBoardWire(quint32 number, QString &wire)
{
    QString reply;
    if (!Query(boardHead(ScpiHead::WireBoard, number) + QLatin1Char('?') + onBoard(number), reply))
        return false;
    bool ok = false;
    // A reply of 4 gives index 2, four-wire. A reply that is not a number or lies outside 2 to 5
    // fails and leaves wire as it was.
    const int code = reply.trimmed().toInt(&ok) - FirstWireCode;
    if (!ok || code < 0 || code >= WireNames.size())
        return false;
    wire = WireNames.at(code);
    return true;
}

bool CollectionVQ40_L::setBoardWires(int board, const QStringList &wires)
{
    QStringList texts;
    for (const QString &wire : wires) {
        const int index = WireNames.indexOf(wire);
        // An unknown wire name is sent as Auto's code, 5.
        texts << QString::number((index < 0 ? WireNames.size() - 1 : index) + FirstWireCode);
    }
    return Setting(wholeBoard(ScpiHead::WireBoard, board, texts));
}

bool CollectionVQ40_L::getBoardRange(quint32 number, QString &range)
{
    QString reply;
    if (!Query(boardHead(ScpiHead::TypeBoard, number) + QLatin1Char('?') + onBoard(number), reply) ||
        isReplyError(reply))
        return false;
    // The board's kind picks the code list. A code not in the list reads as the list's last name,
    // e.g. PlatinumIts90 on a platinum board and T on a thermocouple board.
    const QStringList &codes = rangeCodes(BoardKind(boardOf(number)));
    if (!nameOf(codes, reply, range))
        range = codes.last();
    return true;
}

bool CollectionVQ40_L::setBoardRanges(int board, const QStringList &ranges)
{
    const QStringList &codes = rangeCodes(BoardKind(board));
    QStringList texts;
    for (const QString &range : ranges)
        texts << codeOf(codes, range, codes.size() - 1);
    return Setting(wholeBoard(ScpiHead::TypeBoard, board, texts));
}

bool CollectionVQ40_L::getBoardCoefficient(quint32 number, double values[6])
{
    // A coefficient that is no number must not come back as 0 and be written back later.
    return QueryNumbers(boardHead(ScpiHead::CoefficientsBoard, number) + QLatin1Char('?') + onBoard(number),
                        6, values);
}

bool CollectionVQ40_L::setBoardCoefficient(quint32 number, const double values[6])
{
    // The same head as the coefficient query: the conversion head would be taken for a range.
    return writeNumbers(boardHead(ScpiHead::CoefficientsBoard, number), onBoard(number),
                        QList<double>(values, values + 6));
}

bool CollectionVQ40_L::getBoardGainOffset(quint32 number, double &gain, double &offset)
{
    // Gain is asked first; if it fails, the offset is not asked and the call returns false.
    return QueryNumber(boardHead(ScpiHead::GainBoard, number) + QLatin1Char('?') + onBoard(number), gain) &&
           QueryNumber(boardHead(ScpiHead::OffsetBoard, number) + QLatin1Char('?') + onBoard(number), offset);
}

bool CollectionVQ40_L::setBoardGainOffset(quint32 number, float gain, float offset)
{
    // The logger's pause after a coefficient write follows the offset.
    return writeGainOffset(boardHead(ScpiHead::GainBoard, number), boardHead(ScpiHead::OffsetBoard, number),
                           onBoard(number), gain, offset);
}

bool CollectionVQ40_L::getBoardScanData(QList<double> &values)
{
    QString reply;
    if (!Query(ScpiHead::query(ScpiHead::Data), reply))
        return false;
    // ParseScan decides which parts of the reply become values.
    return ParseScan(reply, values);
}

// Scans: the logger measures on its own in real-time mode; a scan is its latest values.

bool CollectionVQ40_L::StartScan()
{
    // Nothing is sent, because SetScanInfo has already put the logger into real-time mode.
    return true;
}

bool CollectionVQ40_L::SetScanInfo(QString, double, QList<Struct_Channel> channels)
{
    // Rate and interval are ignored. Bad numbers fail before ScanChannels changes and before
    // real-time mode is turned on.
    if (channels.isEmpty() || !ValidNumbers(channels))
        return false;
    ScanChannels = channels;
    return setRealStat(true);
}

bool CollectionVQ40_L::ReadOneScan(QList<double> &values)
{
    return getBoardScanData(values);
}

bool CollectionVQ40_L::ReadValues(QList<double> &values)
{
    // The same data query as ReadOneScan.
    return getBoardScanData(values);
}

// Channel set-up.

bool CollectionVQ40_L::GetChannel(QList<Struct_Channel> &channels)
{
    QList<Struct_Channel> read;
    // Each present board's channels are asked for their state, and an off channel costs no further
    // queries. Any failed query aborts and leaves channels as they were.
    for (const QString &text : GetChannelNumbers()) {
        Struct_Channel channel;
        channel.Number = text.toUInt();
        channel.Type = GetTypeList(int(channel.Number)).first();
        bool on = false;
        if (!getBoardChannelState(channel.Number, on))
            return false;
        if (!on)
            continue;
        bool temperature = true;
        if (!getBoardVolt(channel.Number, temperature) || !getBoardRange(channel.Number, channel.Range) ||
            !getBoardWire(channel.Number, channel.Wire))
            return false;
        // Converted temperature takes the first entry of the type's unit list, raw the second.
        channel.Unit = GetUnitList(channel.Type).at(temperature ? 0 : 1);
        read << channel;
    }
    channels = read;
    return true;
}

bool CollectionVQ40_L::updateBoards(const QList<Struct_Channel> &channels,
                                    bool (CollectionVQ40_L::*get)(quint32, QString &),
                                    QString Struct_Channel::*value,
                                    bool (CollectionVQ40_L::*set)(int, const QStringList &), bool keepAuto)
{
    // For each present board: read all eight current values, overlay the records for this board,
    // and write only when something changed, pausing afterwards. For example, board index 1 wired
    // all two-wire, with record 203 asking four-wire, gets one write of the codes 2,2,4,2,2,2,2,2.
    for (int board = 0; board < BoardCount; ++board) {
        if (!BoardPresent.at(board))
            continue;
        QStringList current;
        for (int channel = 1; channel <= ChannelsPerBoard; ++channel) {
            QString text;
            if (!(this->*get)(quint32((board + 1) * 100 + channel), text))
                return false;
            current << text;
        }
        // A board that wires itself keeps doing so, whatever the records ask.
        if (keepAuto && current.first() == Auto)
            continue;
        QStringList wanted = current;
        for (const Struct_Channel &record : channels) {
            if (boardOf(record.Number) == board)
                wanted[int(record.Number % 100) - 1] = record.*value;
        }
        // An unchanged board costs no write and no pause.
        if (wanted == current)
            continue;
        if (!(this->*set)(board, wanted))
            return false;
        PacingPause(ScpiPacing::instance().boardWritePauseMs);
    }
    return true;
}

bool CollectionVQ40_L::SetChannel(QList<Struct_Channel> channels, QString &error)
{
    if (channels.isEmpty()) {
        error = QStringLiteral("No Channel！");
        return false;
    }
    QString failure;
    // Numbers are checked one by one and the first failing text is kept; choices are checked only
    // when every number passes.
    for (const Struct_Channel &channel : channels) {
        failure = CheckNumber(channel.Number);
        if (!failure.isEmpty())
            break;
    }
    if (failure.isEmpty())
        failure = CheckChoices(channels);
    // The reset follows the checks, so a refused list leaves the logger as it was.
    if (failure.isEmpty() && !resetChannels())
        failure = QStringLiteral("set Clean Channel Error！");
    for (int i = 0; failure.isEmpty() && i < channels.size(); ++i) {
        const Struct_Channel &channel = channels.at(i);
        // A unit equal to the type's first unit means converted temperature, and any other unit
        // turns the raw flag on. The loop stops at the first channel that fails.
        const bool temperature = channel.Unit == GetUnitList(channel.Type).first();
        if (!setBoardChannelState(channel.Number, true) || !setBoardVolt(channel.Number, temperature))
            failure = QStringLiteral("Set Channel State Error！");
    }
    // Wires are written first and leave self-wiring boards alone. Ranges follow after one more
    // board pause, whatever a board's first channel holds.
    if (failure.isEmpty() && !updateBoards(channels, &CollectionVQ40_L::getBoardWire, &Struct_Channel::Wire,
                                           &CollectionVQ40_L::setBoardWires, true))
        failure = QStringLiteral("Set Wire Error！");
    if (failure.isEmpty()) {
        PacingPause(ScpiPacing::instance().boardWritePauseMs);
        if (!updateBoards(channels, &CollectionVQ40_L::getBoardRange, &Struct_Channel::Range,
                          &CollectionVQ40_L::setBoardRanges, false))
            failure = QStringLiteral("Set Range Error！");
    }
    if (failure.isEmpty())
        return true;
    error = failure;
    return false;
}

// Coefficients.

bool CollectionVQ40_L::GetCoefficient(Struct_Channel &channel)
{
    if (!CheckNumber(channel.Number).isEmpty())
        return false;
    double values[6] = {0, 0, 0, 0, 0, 0};
    // The range decides which fields are read. A range without coefficients skips the query but
    // still reads gain and offset.
    const QList<Field> fields = readFields(channel.Range);
    if (!fields.isEmpty() && !getBoardCoefficient(channel.Number, values))
        return false;
    double gain = 1.0;
    double offset = 0.0;
    if (!getBoardGainOffset(channel.Number, gain, offset))
        return false;
    // All seven coefficient texts are zeroed first, so fields the range does not use read as 0.
    // PlatinumPt, for example, fills R0, A, B, C, A4 and B4 and leaves D at 0.
    for (Field field : {&Struct_Channel::A, &Struct_Channel::B, &Struct_Channel::C, &Struct_Channel::D,
                        &Struct_Channel::R0, &Struct_Channel::A4, &Struct_Channel::B4})
        channel.*field = Coefficients::text(0.0);
    for (int i = 0; i < fields.size(); ++i)
        channel.*(fields.at(i)) = Coefficients::text(values[i]);
    channel.Offset_M = float(gain);
    channel.Offset_B = float(offset);
    channel.Parameter1 = QStringLiteral("NULL");
    channel.Parameter2 = QStringLiteral("NULL");
    return true;
}

bool CollectionVQ40_L::SetCoefficient(Struct_Channel channel)
{
    if (!CheckNumber(channel.Number).isEmpty())
        return false;
    // LinearOther sends A, B and four zeros. A thermocouple range sends no coefficients, only gain
    // and offset.
    const QList<Field> fields = writeFields(channel.Range);
    double values[6] = {0, 0, 0, 0, 0, 0};
    for (int i = 0; i < fields.size(); ++i)
        values[i] = (channel.*(fields.at(i))).toDouble(); // no number gives 0
    if (!fields.isEmpty() && !setBoardCoefficient(channel.Number, values))
        return false;
    return setBoardGainOffset(channel.Number, channel.Offset_M, channel.Offset_B);
}

// Record files: a header of another logger fails, and the list then keeps what it held.

bool CollectionVQ40_L::OpenCSV(QString path, QList<Struct_Channel> &channels)
{
    QList<Struct_Channel> read;
    if (!Collection::OpenCSV(path, read))
        return false;
    channels = read;
    return true;
}
