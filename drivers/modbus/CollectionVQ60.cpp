#include "CollectionVQ60.h"

#include "Pacing.h"
#include "Vocabulary.h"

#include <QDebug>
#include <QThread>
#include <algorithm>

using namespace Coefficients;

namespace {
const QString Platinum = Vocabulary::Platinum;
const QString Thermistor = Vocabulary::Thermistor;
const QString Thermocouple = Vocabulary::Thermocouple;
const QString Automatic = Vocabulary::Automatic;
const QStringList ThermocoupleNames{"B", "C", "E", "J", "K", "M", "N", "R", "S", "T", "L", "U"};
constexpr int OtherPolls = 3000; // 1 ms apart
// The form of a short answer owed, followed by the command it answers (0: any).
const QString ShortForm = QStringLiteral("short ");
// The commands of the short frames: a channel's record asked for, and written back.
constexpr uint RecordRead = 0x0B;
constexpr uint RecordWrite = 0x09;
constexpr uint ChannelCount = 2;
// A short answer (no record) and a write answer: the length byte 04 and four bytes.
constexpr int ShortAnswerBytes = 5;
// Length, command, channel, kind, characteristic, eight text bytes, three date bytes; after the
// data eight more bytes and the exclusive-or byte.
constexpr int RecordHeaderBytes = 16;
constexpr int RecordTailBytes = 9;
// The bytes a record copies unchanged into its write request: the text and the date, and the
// eight bytes before the exclusive-or byte.
constexpr int RecordTextAt = 5;
constexpr int RecordTextBytes = 11;
constexpr int RecordKeptTailBytes = 8;

ModbusFrame::ReaderRules vq60Reader()
{
    ModbusFrame::ReaderRules rules;
    rules.kind = ModbusFrame::Reader::Checking;
    rules.upperCase = true;
    return rules;
}

quint8 xorOf(const QByteArray &bytes)
{
    quint8 x = 0;
    for (const char b : bytes)
        x ^= quint8(b);
    return x;
}

// A short frame's last byte is the exclusive-or of the bytes before it.
bool checkByteHolds(const QByteArray &frame)
{
    return !frame.isEmpty() && xorOf(frame.left(frame.size() - 1)) == quint8(frame.back());
}

// A short frame: its length byte (counting the check byte), the body, the exclusive-or byte.
QString shortFrame(const QString &body)
{
    const QString framed = ModbusFrame::hex(uint(body.size() / 2 + 1), 2) + body;
    return framed + ModbusFrame::hex(xorOf(ModbusFrame::toBytes(framed)), 2);
}

// The short frame's body asking for a channel's record.
QString recordRequest(quint32 number)
{
    return ModbusFrame::hex(RecordRead, 2) + ModbusFrame::hex(number, 2);
}

// One kind and characteristic of a channel record: the texts it stands for, the coefficients its
// data carries in order, and the fields a read sets to "0".
struct RecordKind
{
    int kind;
    int code;
    QString type;
    QString range;
    QList<Field> data;
    QList<Field> zero;
    bool writable;
};

const QList<RecordKind> &recordKinds()
{
    static const QList<RecordKind> table = [] {
        QList<RecordKind> kinds{
            {1, 1, Platinum, Vocabulary::PlatinumIts90, {R0, A, B, C, A4, B4}, {D}, true},
            {1, 2, Platinum, QStringLiteral("PT100"), {R0}, {A, B, C, D, A4, B4}, true},
            {1, 3, Platinum, Vocabulary::PlatinumCvd, {R0, A, B, C}, {D, A4, B4}, true},
            {2, 1, Thermistor, Vocabulary::ThermistorRt, {A, B, C, D}, {R0, A4, B4}, true},
            {2, 2, Thermistor, Automatic, {}, {}, false},
        };
        for (int i = 0; i < ThermocoupleNames.size(); ++i) {
            const bool s = ThermocoupleNames.at(i) == QLatin1String("S");
            kinds.append({3, i + 1, Thermocouple, ThermocoupleNames.at(i),
                          s ? QList<Field>{A, B, C, D} : QList<Field>(),
                          s ? QList<Field>{R0, A4, B4} : QList<Field>(), true});
        }
        return kinds;
    }();
    return table;
}

const RecordKind *kindByCode(int kind, int code)
{
    for (const RecordKind &k : recordKinds()) {
        if (k.kind == kind && k.code == code)
            return &k;
    }
    return nullptr;
}

const RecordKind *kindByText(const QString &type, const QString &range)
{
    for (const RecordKind &k : recordKinds()) {
        if (k.type == type && k.range == range && k.writable)
            return &k;
    }
    return nullptr;
}

// The coefficients from the data's doubles; at least as many as the fields, else nothing is set.
bool parseFields(const RegisterReply &data, const QList<Field> &fields, Struct_Channel &channel)
{
    if (data.size() < 8 * fields.size())
        return false;
    for (int k = 0; k < fields.size(); ++k)
        set(channel, fields.at(k), data.f64(k));
    return true;
}

// The same from data given as hex digits, 16 a double.
bool parseDigits(const QString &digits, const QList<Field> &fields, Struct_Channel &channel)
{
    if (digits.size() < 16 * fields.size())
        return false;
    return parseFields(RegisterReply(ModbusFrame::toBytes(digits)), fields, channel);
}

QString encodeFields(const Struct_Channel &channel, const QList<Field> &fields)
{
    QString data;
    for (Field field : fields)
        data += Collection::DoubleToHex(get(channel, field));
    return data;
}

// The logger's choices: two channels that take any sensor kind, the characteristics of its
// records, editable coefficients as its records carry them.
ModelDescription vq60Choices()
{
    ModelDescription d;
    d.rates = QStringList{Vocabulary::Standard};
    d.otherInterval = {1.0, false};
    d.linkKinds = QStringList{Vocabulary::Serial, Vocabulary::Bluetooth};
    d.baudRates = QStringList{QStringLiteral("115200")};
    d.defaultBaudRate = QStringLiteral("9600");
    d.filters.clear();
    for (int i = 0; i < 16; ++i)
        d.filters << QString::number(i);
    d.channelNumbers = QStringList{QStringLiteral("1"), QStringLiteral("2")};
    d.types = QStringList{Automatic, Platinum, Thermistor, Thermocouple};
    d.units = QStringList{Vocabulary::Celsius};
    d.wires = QStringList{Automatic};
    // The position of a thermocouple in its list + 1 is the thermocouple's code.
    d.functionsByType.insert(Thermocouple, ThermocoupleNames);
    d.functionsByType.insert(Thermistor, QStringList{Vocabulary::ThermistorRt});
    d.functionsByType.insert(
        Platinum, QStringList{Vocabulary::PlatinumIts90, QStringLiteral("PT100"), Vocabulary::PlatinumCvd});
    d.functions = QStringList{Automatic};
    for (const RecordKind &k : recordKinds()) {
        if (k.writable)
            d.editable << ModelDescription::EditableFields{{k.range}, k.data};
    }
    d.settingMask = QList<bool>{true, false, false, false, false, true};
    return d;
}

CollectionModbus::SettingsRegisters vq60Settings()
{
    CollectionModbus::SettingsRegisters settings;
    settings.address = Vq60Register::Address;
    settings.filter = Vq60Register::Filter;
    settings.version = Vq60Register::Version;
    settings.modelText = Vq60Register::ModelText;
    settings.modelTextUtf8 = false;
    settings.absentFilterReadsZero = false;
    settings.reads.awaitLength = false;
    settings.writes.awaitLength = false;
    return settings;
}

// The tries of the value read: the logger may be busy measuring.
CollectionModbus::Tries valueTries()
{
    CollectionModbus::Tries tries;
    tries.count = 3;
    tries.pauseMs = Pacing::instance().retryPauseMs;
    tries.retryRefusedSend = true;
    tries.awaitLength = false;
    return tries;
}

// The logger's record files: its model code, a line of its own, the header "时间,通道1(℃),通道2(℃)"
// (a column not named "通道…" is no channel), then rows of exactly three fields whose values are
// handed on as written.
RecordFileForm vq60Records()
{
    RecordFileForm form = CollectionModbus::timeFirstRecords(QStringLiteral("时间"));
    form.Preamble = QList<QByteArray>{QByteArrayLiteral("VQ60"), QByteArray()};
    form.Fields = 3;
    form.ChannelNames = RecordFileForm::Names::Positions;
    form.CelsiusUnit = false;
    form.ValueText = RecordFileForm::Values::AsWritten;
    return form;
}

} // namespace

CollectionVQ60::CollectionVQ60()
    : CollectionModbus(RequestForm::AsGiven, vq60Reader(), vq60Settings())
{
    describeModel(keptDescription<vq60Choices>());
    readRecordFiles(vq60Records());
}

bool CollectionVQ60::ReadOther(QString &reply)
{
    QByteArray answer;
    if (!readShortAnswer(answer, 0, 0))
        return false;
    reply = ModbusFrame::hexText(answer, true);
    return true;
}

bool CollectionVQ60::readShortAnswer(QByteArray &answer, uint command, uint channel)
{
    // Judged as the ledger judges a short answer owed: what begins none is passed over; a damaged
    // one fails the try, though it pays nothing.
    const QString form = ShortForm + QString::number(command << 8 | channel);
    QByteArray seen;
    const auto complete = [&](QByteArray &buffer) {
        seen = buffer.left(ModbusFrame::LongestFrameBytes);
        bool damaged = false;
        const int owed = shortAnswerBytes(buffer, form, &damaged);
        if (owed > 0) {
            AnswerEndsAt(owed);
            return Reply::Complete;
        }
        if (damaged) {
            const int stray = strayInFront(buffer, form);
            if (stray > 0) {
                DropUnfit(buffer, stray);
                return Reply::Incomplete;
            }
            AnswerEndsAt(quint8(buffer.at(0)) + 1);
            return Reply::Invalid;
        }
        if (owed < 0)
            DropUnfit(buffer, -owed);
        return Reply::Incomplete;
    };
    QByteArray bytes;
    if (WaitReply(complete, OtherPolls, 1, bytes, form) != Reply::Complete) {
        qCDebug(modbusLog).noquote() << QStringLiteral("读取失败：") + LogExcerpt(seen);
        return false;
    }
    ClearData();
    answer = bytes;
    return true;
}

int CollectionVQ60::owedAnswerBytes(const QByteArray &bytes, const QString &form) const
{
    if (!form.startsWith(ShortForm))
        return CollectionModbus::owedAnswerBytes(bytes, form);
    return shortAnswerBytes(bytes, form, nullptr);
}

int CollectionVQ60::shortAnswerBytes(const QByteArray &bytes, const QString &form, bool *damaged)
{
    // A short frame is as long as its length byte says, plus that byte, and names the command it
    // answers (any where the form names none) after it. The byte after the command is the
    // logger's to fill (a short answer is 04 0B and three bytes, a write answer any five bytes):
    // only the other channel's number there makes it the other channel's answer. It counts only
    // with its check byte right: a damaged one proves nothing, and an answer may begin inside it.
    const uint named = form.mid(ShortForm.size()).toUInt();
    const uint command = named >> 8;
    const uint channel = named & 0xff;
    if (damaged)
        *damaged = false;
    if (bytes.isEmpty())
        return 0;
    const int length = quint8(bytes.at(0)) + 1;
    const bool otherCommand = bytes.size() > 1 && command != 0 && quint8(bytes.at(1)) != command;
    const uint third = bytes.size() > 2 ? quint8(bytes.at(2)) : 0;
    const bool otherChannel = channel != 0 && third != channel && third >= 1 && third <= ChannelCount;
    if (length < 3 || otherCommand || otherChannel)
        return -1;
    if (bytes.size() < length)
        return 0;
    if (checkByteHolds(bytes.left(length)))
        return length;
    if (damaged)
        *damaged = true;
    return -1;
}

int CollectionVQ60::strayInFront(const QByteArray &bytes, const QString &form)
{
    // A short frame's fixed bytes are only its length and command, which a stray head shows too:
    // a damaged one may be such a head run into an answer. Only its own bytes are searched, for an
    // answer of a form that names a channel, judged up to the byte that may name the other one.
    const uint channel = form.mid(ShortForm.size()).toUInt() & 0xff;
    if (channel == 0 || bytes.isEmpty() || quint8(bytes.at(0)) + 1 != ShortAnswerBytes)
        return 0;
    for (int at = 1; at < ShortAnswerBytes && at + 2 < bytes.size(); ++at) {
        if (shortAnswerBytes(bytes.mid(at), form, nullptr) >= 0)
            return at;
    }
    return 0;
}

bool CollectionVQ60::Open(QString signalMode, QString signal1, QString signal2, QString &result)
{
    if (!openModbusLink(signalMode, signal1, signal2, result))
        return false;
    if (!probeAddress(ModbusFrame::readRegisters(Vq60Register::Address, 1), false))
        return failOpen(result, QStringLiteral("Address Error"));
    if (!getID(result))
        return failOpen(result, QStringLiteral("ID Error"));
    return true;
}

bool CollectionVQ60::setClock(QDateTime time)
{
    QString data;
    QString reply;
    return clockBytes(time, data) &&
           exchange(ModbusFrame::writeRegisters(Vq60Register::Clock, data), reply, vq60Settings().writes);
}

bool CollectionVQ60::SetScanInfo(QString, double, QList<Struct_Channel> channels)
{
    if (channels.isEmpty())
        return false;
    ScanChannels = channels;
    Channel1Open = false;
    Channel2Open = false;
    for (const Struct_Channel &channel : channels) {
        Channel1Open = Channel1Open || channel.Number == 1;
        Channel2Open = Channel2Open || channel.Number == 2;
    }
    return true;
}

bool CollectionVQ60::getValues(double &channel1, double &channel2)
{
    RegisterReply reply;
    if (!exchange(ModbusFrame::readRegisters(Vq60Register::Values, 12), reply, valueTries()))
        return false;
    // The second channel's float follows the first's after 16 bytes of its own.
    channel1 = double(reply.f32(0));
    channel2 = double(reply.f32(5));
    return true;
}

bool CollectionVQ60::readScan(QList<double> &values)
{
    if (Address.isEmpty())
        return false;
    values.clear();
    double channel1 = 0.0;
    double channel2 = 0.0;
    if (!getValues(channel1, channel2))
        return false;
    if (Channel1Open)
        values << channel1;
    if (Channel2Open)
        values << channel2;
    return true;
}

bool CollectionVQ60::fetchRecord(quint32 number, QByteArray &answer, bool &shortAnswer)
{
    shortAnswer = false;
    if (number < 1 || number > 2 || !WriteData(shortFrame(recordRequest(number))) ||
        !readShortAnswer(answer, RecordRead, number))
        return false;
    const auto byteAt = [&answer](int at) {
        return at < answer.size() ? uint(quint8(answer.at(at))) : 0x100;
    };
    // The short answer: four bytes in all, no record on the channel.
    if (byteAt(0) == 4 && byteAt(1) == RecordRead) {
        shortAnswer = true;
        return true;
    }
    // Only a whole record for this channel with its check intact may be decoded or written back.
    const bool whole = answer.size() >= RecordHeaderBytes + RecordTailBytes && byteAt(1) == RecordRead &&
                       byteAt(2) == number && checkByteHolds(answer);
    if (!whole) {
        qCDebug(modbusLog).noquote() << QStringLiteral("记录应答无效：") + ModbusFrame::hexText(answer, true);
        setFailure(FailureKind::BadFrame, answer);
    } else {
        keepAnswer(recordRequest(number), answer);
    }
    return whole;
}

bool CollectionVQ60::withRecord(quint32 number, const std::function<bool(const QByteArray &)> &use)
{
    QByteArray answer;
    bool shortAnswer = false;
    if (!fetchRecord(number, answer, shortAnswer))
        return false;
    // The short answer: the channel holds no record, there is nothing to take or to write over.
    return shortAnswer || use(answer);
}

bool CollectionVQ60::readChannelRecord(Struct_Channel &channel)
{
    return withRecord(channel.Number, [&channel](const QByteArray &answer) {
        const RecordKind *kind = kindByCode(quint8(answer.at(3)), quint8(answer.at(4)));
        if (!kind)
            return false;
        // The data runs up to the exclusive-or byte: the eight trailing bytes are part of it, which
        // is why a characteristic needs at least, not exactly, its coefficients' bytes.
        const RegisterReply data(answer.mid(RecordHeaderBytes, answer.size() - RecordHeaderBytes - 1));
        Struct_Channel read = channel;
        read.Wire = Automatic;
        read.Unit = Vocabulary::Celsius;
        read.Parameter1 = QStringLiteral("NULL");
        read.Parameter2 = QStringLiteral("NULL");
        read.Type = kind->type;
        read.Range = kind->range;
        if (!kind->data.isEmpty()) {
            if (!parseFields(data, kind->data, read))
                return false;
            for (Field field : kind->zero)
                set(read, field, 0.0);
            read.Offset_M = 1.0f;
            read.Offset_B = 0.0f;
        }
        channel = read;
        return true;
    });
}

bool CollectionVQ60::writeChannelRecord(Struct_Channel channel)
{
    return withRecord(channel.Number, [this, &channel](const QByteArray &answer) {
        const RecordKind *kind = kindByText(channel.Type, channel.Range);
        if (!kind)
            return false;
        // A record is never stored with a first coefficient of zero.
        if (!kind->data.isEmpty() && get(channel, kind->data.first()) == 0.0)
            return true;
        const QByteArray tail = answer.mid(answer.size() - RecordTailBytes, RecordKeptTailBytes);
        return storeRecord(ModbusFrame::hex(RecordWrite, 2) + ModbusFrame::hex(channel.Number, 2) +
                           ModbusFrame::hex(uint(kind->kind), 2) + ModbusFrame::hex(uint(kind->code), 2) +
                           ModbusFrame::hexText(answer.mid(RecordTextAt, RecordTextBytes), true) +
                           encodeFields(channel, kind->data) + ModbusFrame::hexText(tail, true));
    });
}

bool CollectionVQ60::storeRecord(const QString &body)
{
    QByteArray written;
    // An acknowledgement naming the other channel is that channel's; the channel written follows
    // the command in the body.
    const uint channel = body.mid(2, 2).toUInt(nullptr, 16);
    return WriteData(shortFrame(body)) && readShortAnswer(written, RecordWrite, channel) &&
           written.size() == ShortAnswerBytes;
}

bool CollectionVQ60::giveBack(const QString &request, const QByteArray &answer)
{
    const quint32 number = request.mid(2).toUInt(nullptr, 16);
    const bool record =
        request == recordRequest(number) && answer.size() >= RecordHeaderBytes + RecordTailBytes;
    const RecordKind *kind = record ? kindByCode(quint8(answer.at(3)), quint8(answer.at(4))) : nullptr;
    const bool firstZero =
        kind && !kind->data.isEmpty() && RegisterReply(answer.mid(RecordHeaderBytes)).f64(0) == 0.0;
    if (!kind || !kind->writable || firstZero) {
        qCWarning(modbusLog).noquote() << QStringLiteral("no record write can give back ") +
                                              ModbusFrame::hexText(answer, true);
        setFailure(FailureKind::NotSent);
        return false;
    }
    // The record from its channel byte up to the exclusive-or byte, as it was read.
    return storeRecord(ModbusFrame::hex(RecordWrite, 2) +
                       ModbusFrame::hexText(answer.mid(2, answer.size() - 3), true));
}

bool CollectionVQ60::stillHolds(const QString &request, const QByteArray &answer)
{
    const quint32 number = request.mid(2).toUInt(nullptr, 16);
    QByteArray now;
    bool shortAnswer = false;
    return request == recordRequest(number) && fetchRecord(number, now, shortAnswer) && !shortAnswer &&
           now == answer;
}

bool CollectionVQ60::setupOfChannels(const QString &request, const QByteArray &answer,
                                     QMap<quint32, QByteArray> &setup)
{
    const quint32 number = request.mid(2).toUInt(nullptr, 16);
    if (request != recordRequest(number))
        return false;
    setup.clear();
    if (answer.size() > 4)
        setup.insert(number, answer.mid(3, 2));
    return true;
}

QList<Collection::AnswerSlot> CollectionVQ60::answerSlots(const QString &request,
                                                          const Struct_Channel &channel) const
{
    const RecordKind *kind = kindByText(channel.Type, channel.Range);
    if (!kind || request != recordRequest(channel.Number))
        return {};
    // A record is never stored with a first coefficient of zero: such a write takes SetCoefficient's
    // way, which leaves the record as it is.
    if (!kind->data.isEmpty() && Coefficients::get(channel, kind->data.first()) == 0.0)
        return {};
    QList<AnswerSlot> places;
    for (int k = 0; k < kind->data.size(); ++k)
        places << AnswerSlot{kind->data.at(k), RecordHeaderBytes + 8 * k, AnswerSlot::Double};
    return places;
}

bool CollectionVQ60::parseRT(const QString &data, Struct_Channel &channel)
{
    return parseDigits(data, kindByText(Thermistor, Vocabulary::ThermistorRt)->data, channel);
}

bool CollectionVQ60::parseITS90(const QString &data, Struct_Channel &channel)
{
    return parseDigits(data, kindByText(Platinum, Vocabulary::PlatinumIts90)->data, channel);
}

bool CollectionVQ60::parseCVD(const QString &data, Struct_Channel &channel)
{
    return parseDigits(data, kindByText(Platinum, Vocabulary::PlatinumCvd)->data, channel);
}

void CollectionVQ60::encodeITS90(const Struct_Channel &channel, QString &data)
{
    data = encodeFields(channel, kindByText(Platinum, Vocabulary::PlatinumIts90)->data);
}

bool CollectionVQ60::GetChannel(QList<Struct_Channel> &channels)
{
    // The caller's channels when it names any of the two, else both.
    QList<quint32> numbers;
    for (const Struct_Channel &channel : channels) {
        if ((channel.Number == 1 || channel.Number == 2) && !numbers.contains(channel.Number))
            numbers << channel.Number;
    }
    if (numbers.isEmpty())
        numbers = {1, 2};
    std::sort(numbers.begin(), numbers.end());
    QList<Struct_Channel> read;
    for (quint32 number : numbers) {
        Struct_Channel channel;
        channel.Number = number;
        if (!readChannelRecord(channel))
            return false;
        read << channel;
    }
    channels = read;
    return true;
}

bool CollectionVQ60::SetChannel(QList<Struct_Channel> channels, QString &error)
{
    return setUpChannels(channels, error, {rangeStep([this](const QList<Struct_Channel> &c) {
                             for (const Struct_Channel &channel : c) {
                                 if (channel.Type != Automatic && !writeChannelRecord(channel))
                                     return false;
                             }
                             return true;
                         })});
}
