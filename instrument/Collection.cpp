/*
 * Holds what every logger driver shares: list queries answered from the model's description,
 * record-file reading, choice checks, hex forms of floats, and the coefficient-image machinery. An
 * image is a channel record plus the raw answers of the reads taken for it. While Image points at
 * one, keepAnswer stores each read's answer, and a restore gives those answers back, skipping any
 * the logger still holds. The flags Careful, Restoring and Asking and the Image pointer are set
 * through QScopedValueRollback for one call and return to their previous values on every exit, so
 * nested calls keep the outer state.
 */
#include "Collection.h"

#include "Coefficients.h"
#include "NumberText.h"

#include <QScopedValueRollback>
#include <QSysInfo>

#include <algorithm>

#include <cmath>
#include <cstring>

Collection::Collection() = default;
Collection::~Collection() = default;

// Without a description, every list query sees a default-constructed ModelDescription instead of
// dereferencing null.
const ModelDescription &Collection::model() const
{
    static const ModelDescription undescribed;
    return Description ? *Description : undescribed;
}

QStringList Collection::GetRateList()
{
    return model().rates;
}

QStringList Collection::GetCommunicationList()
{
    return model().linkKinds;
}

QStringList Collection::GetFilteringList()
{
    return model().filters;
}

QStringList Collection::GetBaudRateList(QString &defaultBaudRate)
{
    defaultBaudRate = model().defaultBaudRate;
    return model().baudRates;
}

double Collection::GetMinInterval(QString rate, int channelCount)
{
    return model().minInterval(rate, channelCount);
}

bool Collection::GetParameter1List(QString type, QStringList &items)
{
    const ModelDescription &d = model();
    return ModelDescription::parameterOf(d.parameter1, d.parameter1ByType, type, items);
}

bool Collection::GetParameter2List(QString type, QStringList &items)
{
    const ModelDescription &d = model();
    return ModelDescription::parameterOf(d.parameter2, d.parameter2ByType, type, items);
}

QList<bool> Collection::GetEditableColumns(QString function)
{
    return model().editableColumns(function);
}

int Collection::GetChannelCount()
{
    // The count is the length of the model's channel-number list, so it agrees with
    // GetChannelNumbers.
    return model().channelNumbers.size();
}

QStringList Collection::GetChannelNumbers()
{
    return model().channelNumbers;
}

QStringList Collection::GetTypeList(int channelNumber)
{
    return model().typesOf(channelNumber);
}

QStringList Collection::GetUnitList(QString type)
{
    // A type without its own entry gets the model's general unit list; the wire and function lists
    // below follow the same rule.
    return model().unitsByType.value(type, model().units);
}

QStringList Collection::GetWireList(QString type)
{
    return model().wiresByType.value(type, model().wires);
}

QStringList Collection::GetFunctionList(QString type)
{
    return model().functionsByType.value(type, model().functions);
}

QList<bool> Collection::GetSettingMask()
{
    return model().settingMask;
}

bool Collection::CheckParameter2(QList<Struct_Channel>, QString &)
{
    return true;
}

bool Collection::SetTime(QDateTime)
{
    return true;
}

bool Collection::StartScan()
{
    return true;
}

void Collection::readRecordFiles(const RecordFileForm &form)
{
    CSVFile.setForm(form);
    // Until this is called, OpenCSV, GetCSVData and CloseCSV all return false without touching the
    // file.
    ReadsRecordFiles = true;
}

bool Collection::OpenCSV(QString path, QList<Struct_Channel> &channels)
{
    if (!ReadsRecordFiles)
        return false;
    const bool opened = CSVFile.Open(path, channels, GetChannelNumbers());
    CSVChannelCount = CSVFile.ChannelCount(); // this file's columns, whatever the list held
    return opened;
}

bool Collection::GetCSVData(QDateTime &time, QStringList &values)
{
    return ReadsRecordFiles && CSVFile.Next(time, values);
}

bool Collection::CloseCSV()
{
    if (!ReadsRecordFiles)
        return false;
    CSVFile.Close();
    return true;
}

bool Collection::asRestoring(const std::function<bool()> &write)
{
    // The failure said is this restore's, never one left from an earlier request.
    setFailure(FailureKind::None);
    // CheckChoices skips its checks while this is set, so a restore writes what it is given even
    // where the model's lists would refuse it.
    QScopedValueRollback<bool> restoring(Restoring, true);
    return write();
}

bool Collection::askedAgain(const std::function<bool()> &oneTry)
{
    // A nested call makes one try only, so only the outermost loop repeats and the tries do not
    // multiply.
    if (Asking)
        return oneTry();
    QScopedValueRollback<bool> asking(Asking, true);
    // Only a try that was sent and went unanswered makes the next one a try of its question: a
    // failure left from an earlier request must not.
    setFailure(FailureKind::None);
    // Each retry is preceded by AskAgain, and a failure other than a lost answer ends the loop at
    // once. Were LostAnswerTries 3, a question that is never answered would get three tries and
    // two AskAgain calls before LetOwedLapse.
    for (int attempt = 0; attempt < LostAnswerTries; ++attempt) {
        if (attempt > 0)
            AskAgain();
        if (oneTry())
            return true;
        if (!unanswered())
            return false;
    }
    LetOwedLapse();
    return false;
}

bool Collection::RestoreChannel(const QList<Struct_Channel> &channels, QString &error,
                                const ReadAnswers &reported)
{
    QScopedValueRollback<bool> careful(Careful, true);
    // recallSetup receives the reads reported for this set-up before SetChannel runs; the base
    // version ignores them.
    return asRestoring([&] {
        recallSetup(reported);
        return SetChannel(channels, error);
    });
}

bool Collection::RestoreScanInfo(const QString &rate, double interval, const QList<Struct_Channel> &channels)
{
    QScopedValueRollback<bool> careful(Careful, true);
    return asRestoring([&] { return SetScanInfo(rate, interval, channels); });
}

void Collection::recallSetup(const ReadAnswers &) {}

bool Collection::setupOfChannels(const QString &, const QByteArray &, QMap<quint32, QByteArray> &)
{
    return false;
}

bool Collection::GetChannelKept(QList<Struct_Channel> &channels, ReadAnswers &answers)
{
    QScopedValueRollback<bool> careful(Careful, true);
    CoefficientImage kept;
    // Every read that GetChannel takes is kept in the local image through keepAnswer. Image
    // returns to its earlier value afterwards, and answers is filled only on success.
    QScopedValueRollback<CoefficientImage *> keeping(Image, &kept);
    if (!GetChannel(channels))
        return false;
    answers = kept.answers;
    return true;
}

namespace {

QList<quint32> numbersOf(const QList<Struct_Channel> &channels)
{
    QList<quint32> numbers;
    for (const Struct_Channel &channel : channels)
        numbers << channel.Number;
    return numbers;
}

// Compares the names only, never the coefficients.
bool sameNames(const Struct_Channel &a, const Struct_Channel &b)
{
    return a.Number == b.Number && a.Type == b.Type && a.Range == b.Range && a.Wire == b.Wire &&
           a.Unit == b.Unit;
}

// Returns the first channel with the number, or null when the list has none; answerOf likewise
// returns the first answer to the request.
const Struct_Channel *channelOf(const QList<Struct_Channel> &channels, quint32 number)
{
    const auto found = std::find_if(channels.cbegin(), channels.cend(),
                                    [number](const Struct_Channel &c) { return c.Number == number; });
    return found == channels.cend() ? nullptr : &*found;
}

const QByteArray *answerOf(const ReadAnswers &answers, const QString &request)
{
    for (const auto &answer : answers) {
        if (answer.first == request)
            return &answer.second;
    }
    return nullptr;
}

} // namespace

QList<quint32> Collection::channelsOfRead(const QString &request, const QByteArray &answer,
                                          const QList<quint32> &all)
{
    QMap<quint32, QByteArray> setup;
    // Where the answer cannot be split by channel, the read counts as covering every channel.
    return setupOfChannels(request, answer, setup) ? setup.keys() : all;
}

QList<quint32> Collection::differingChannels(const QString &request, const QByteArray &then,
                                             const QByteArray &now, const QList<quint32> &all,
                                             const QList<quint32> &fitting)
{
    QMap<quint32, QByteArray> before;
    QMap<quint32, QByteArray> after;
    if (!setupOfChannels(request, then, before) || !setupOfChannels(request, now, after)) {
        // One answer for all channels: it can only be judged where every channel is to hold what it
        // was read with; otherwise the names judge.
        const bool judged =
            std::all_of(all.cbegin(), all.cend(), [&](quint32 n) { return fitting.contains(n); });
        // With all holding 1, 2 and 3 and only 1 and 2 fitting, no channel is reported even when
        // the answers differ. With all three fitting, any byte difference reports all three.
        return judged && then != now ? all : QList<quint32>();
    }
    // A channel the answer no longer holds cannot show its set-up; one that is to hold what it was
    // read with differs where its codes do.
    QList<quint32> differing;
    // The keys of both maps are joined, so a number may appear twice; the contains check adds it
    // once. A number that only one map holds is lost, and it differs whether it fits or not.
    const QList<quint32> numbers = before.keys() + after.keys();
    for (quint32 number : numbers) {
        const bool lost = !before.contains(number) || !after.contains(number);
        if (!differing.contains(number) &&
            (lost || (fitting.contains(number) && before.value(number) != after.value(number))))
            differing << number;
    }
    return differing;
}

QList<quint32> Collection::ChannelsNotHolding(const QList<Struct_Channel> &setup,
                                              const QList<Struct_Channel> &image, const ReadAnswers &answers,
                                              bool answersKept)
{
    // The set-up's numbers come first, then any model channel the set-up leaves out, so a channel
    // absent from the set-up is still checked.
    QList<quint32> all = numbersOf(setup);
    for (const QString &number : GetChannelNumbers()) {
        if (!all.contains(number.toUInt()))
            all << number.toUInt();
    }
    QList<Struct_Channel> now;
    ReadAnswers read;
    // If the logger cannot be read, no channel can be shown to hold its set-up.
    if (!GetChannelKept(now, read))
        return all;
    // Read, a channel differs that holds other names than it is given, or is open where it was
    // closed (and the other way round); where it is given what it was read with, also one whose codes
    // differ from those it was read with, names shared by several codes being no proof.
    QList<quint32> differing;
    QList<quint32> fitting;
    for (quint32 number : qAsConst(all)) {
        const Struct_Channel *given = channelOf(setup, number);
        const Struct_Channel *held = channelOf(now, number);
        const Struct_Channel *before = channelOf(image, number);
        // A channel that is given but not read, or read but not given, differs, and so does one
        // that both lists hold under other names. Otherwise it fits where its presence and names
        // match the image it was read with; both being absent counts as a match.
        if (!given != !held || (given && !sameNames(*given, *held)))
            differing << number;
        else if (!given == !before && (!given || sameNames(*given, *before)))
            fitting << number;
    }
    // When answersKept is false but this read kept answers, every channel is returned.
    if (!answersKept && !read.isEmpty())
        return all;
    for (const auto &answer : answers) {
        // A kept read the logger no longer answers cannot show its channels holding their set-up.
        const QByteArray *again = answerOf(read, answer.first);
        const QList<quint32> found =
            again ? differingChannels(answer.first, answer.second, *again, all, fitting)
                  : channelsOfRead(answer.first, answer.second, all);
        for (quint32 number : found) {
            if (!differing.contains(number))
                differing << number;
        }
    }
    // The result is in ascending order, whatever order the checks found the channels in.
    std::sort(differing.begin(), differing.end());
    return differing;
}

QString Collection::CheckChoices(const QList<Struct_Channel> &channels)
{
    // Restores skip the check and never mark a refusal.
    if (Restoring)
        return QString();
    const QString refused = RefusedChoice(channels);
    // A refusal marks the request as not sent, so the caller's failure reads NotSent.
    if (!refused.isEmpty())
        setFailure(FailureKind::NotSent);
    return refused;
}

QString Collection::RefusedChoice(const QList<Struct_Channel> &channels)
{
    // Returns the first refused field of the first refused channel, checked in the order type,
    // range, wire, unit. A channel 3 whose range its type lacks gives "3:Range Error！".
    for (const Struct_Channel &channel : channels) {
        const QString number = QString::number(channel.Number);
        if (!GetTypeList(int(channel.Number)).contains(channel.Type))
            return number + QStringLiteral(":Type Error！");
        if (!GetFunctionList(channel.Type).contains(channel.Range))
            return number + QStringLiteral(":Range Error！");
        if (!GetWireList(channel.Type).contains(channel.Wire))
            return number + QStringLiteral(":Wire Error！");
        if (!GetUnitList(channel.Type).contains(channel.Unit))
            return number + QStringLiteral(":Unit Error！");
    }
    return QString();
}

namespace {

// Writes `bits` as hex digits, least significant byte first.
template<class Bits> QString bitsToHex(Bits bits)
{
    QString text;
    text.reserve(int(sizeof(Bits)) * 2);
    // Shifts, not memory, pick the bytes, so the text is the same on any host: the float 1.0 has
    // the bits 0x3F800000 and is written "0000803f".
    for (size_t i = 0; i < sizeof(Bits); ++i)
        text += QStringLiteral("%1").arg(uint((bits >> (8 * i)) & 0xff), 2, 16, QLatin1Char('0'));
    return text;
}

int hexDigit(QChar c)
{
    const ushort u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

// Reads the first 2*sizeof(Bits) digits (blanks removed) as bytes, least significant first. Too
// few digits or an invalid one give 0.
template<class Bits> Bits hexToBits(QString text)
{
    // Only spaces are removed. Any other non-hex character among the first digits makes the result
    // 0, and digits past the needed count are ignored.
    text.remove(QLatin1Char(' '));
    constexpr int digits = int(sizeof(Bits)) * 2;
    if (text.size() < digits)
        return 0;
    Bits bits = 0;
    for (int i = 0; i < digits; ++i) {
        const int nibble = hexDigit(text.at(i));
        if (nibble < 0)
            return 0;
        // Digit pairs are bytes, least significant byte first, high nibble first within a byte.
        const int shift = 8 * (i / 2) + (i % 2 == 0 ? 4 : 0);
        // For a 32-bit value, digits 0 to 3 shift by 4, 0, 12 and 8, so "0000803f" reads back as
        // 0x3F800000.
        bits |= Bits(nibble) << shift;
    }
    return bits;
}

template<class To, class From> To sameBits(From from)
{
    static_assert(sizeof(To) == sizeof(From));
    To to;
    // memcpy copies the bit pattern between two types of the same size, which a pointer cast would
    // not do with defined behaviour.
    std::memcpy(&to, &from, sizeof to);
    return to;
}

} // namespace

QString Collection::DoubleToHex(double value)
{
    return bitsToHex(sameBits<quint64>(value));
}

QString Collection::FloatToHex(float value)
{
    return bitsToHex(sameBits<quint32>(value));
}

double Collection::HexToDouble(QString text)
{
    // Text that is too short or holds an invalid digit gives the bits 0, that is, 0.0.
    return sameBits<double>(hexToBits<quint64>(text));
}

float Collection::HexToFloat(QString text)
{
    return sameBits<float>(hexToBits<quint32>(text));
}

bool Collection::GetCoefficientImage(const Struct_Channel &channel, CoefficientImage &image)
{
    QScopedValueRollback<bool> careful(Careful, true);
    // The channel is read as given, not filled in as closed.
    return takeImage(channel, false, image);
}

bool Collection::takeImage(const Struct_Channel &channel, bool closed, CoefficientImage &image)
{
    CoefficientImage taken;
    taken.channel = channel;
    {
        // What a closed channel is read as goes into its image too: it is part of what it holds.
        QScopedValueRollback<CoefficientImage *> keeping(Image, &taken);
        // A failed fill or read returns before image is assigned, so the caller's image stays as
        // it was.
        if ((closed && !closedChannel(taken.channel)) || !GetCoefficient(taken.channel))
            return false;
    }
    image = taken;
    return true;
}

bool Collection::GetChannelImages(const QList<Struct_Channel> &open, QList<CoefficientImage> &images,
                                  QString &unread)
{
    QScopedValueRollback<bool> careful(Careful, true);
    QList<CoefficientImage> taken;
    for (const QString &number : GetChannelNumbers()) {
        Struct_Channel channel;
        channel.Number = number.toUInt();
        const auto same = [&channel](const Struct_Channel &c) { return c.Number == channel.Number; };
        // A channel listed in open is read with its reported settings; any other channel is read
        // as closed.
        const auto reported = std::find_if(open.cbegin(), open.cend(), same);
        if (reported != open.cend())
            channel = *reported;
        CoefficientImage image;
        if (!takeImage(channel, reported == open.cend(), image)) {
            // The first channel that cannot be read stops the loop and is named in unread, and
            // images is left untouched.
            unread = number;
            return false;
        }
        taken << image;
    }
    images = taken;
    return true;
}

bool Collection::closedChannel(Struct_Channel &channel)
{
    // Takes the model's first type and that type's first function; value(0) gives an empty string
    // when either list is empty.
    channel.Type = GetTypeList(int(channel.Number)).value(0);
    channel.Range = GetFunctionList(channel.Type).value(0);
    return true;
}

bool Collection::setupRead(const QString &) const
{
    return false;
}

QList<Coefficients::Field> Collection::fieldsOfRead(const QString &) const
{
    using F = Coefficients::Field;
    // With every field listed, a change to any field touches every read.
    return {F::A, F::B, F::C, F::D, F::R0, F::A4, F::B4, F::OffsetM, F::OffsetB, F::Parameter1, F::Parameter2};
}

QList<Collection::AnswerSlot> Collection::answerSlots(const QString &, const Struct_Channel &) const
{
    return {};
}

namespace {

bool holdsAny(const QList<Coefficients::Field> &fields, const QList<Coefficients::Field> &changed)
{
    return std::any_of(fields.cbegin(), fields.cend(),
                       [&changed](Coefficients::Field f) { return changed.contains(f); });
}

// A field as the number to write: a gain or offset kept in a float as the decimal number it was
// typed or read as (1.000123, not the float nearest to it).
double numberToWrite(const Struct_Channel &channel, Coefficients::Field field)
{
    const double value = Coefficients::get(channel, field);
    if (field != Coefficients::OffsetM && field != Coefficients::OffsetB)
        return value;
    return NumberText::shortest(float(value)).toDouble();
}

} // namespace

bool Collection::changedAnswers(const Struct_Channel &channel, const CoefficientImage &held,
                                const QList<Coefficients::Field> &changed,
                                QList<QPair<QString, QByteArray>> &answers) const
{
    // Without kept answers, or with the type or range changed, the held reads cannot be patched,
    // and the caller falls back to writing the whole channel.
    if (held.answers.isEmpty() || channel.Type != held.channel.Type || channel.Range != held.channel.Range)
        return false;
    QList<QPair<QString, QByteArray>> built;
    for (const auto &answer : held.answers) {
        // Set-up reads are left out of the patched answers.
        if (setupRead(answer.first))
            continue;
        const QList<AnswerSlot> places = answerSlots(answer.first, channel);
        QList<Coefficients::Field> fields;
        for (const AnswerSlot &slot : places)
            fields << slot.field;
        // Slots name the fields a read holds, and a read without slots is taken to hold every
        // field that fieldsOfRead gives. A read the change does not touch is kept as it was, or
        // dropped when finiteImage refuses it.
        if (!holdsAny(places.isEmpty() ? fieldsOfRead(answer.first) : fields, changed)) {
            if (finiteImage({held.channel, {answer}}))
                built << answer;
            continue;
        }
        // A changed read without slots has no known place for the new number.
        if (places.isEmpty())
            return false;
        QByteArray bytes = answer.second;
        for (const AnswerSlot &slot : places) {
            // Only the changed slots are rewritten; the others keep the bytes the logger gave.
            if (changed.contains(slot.field) && !putNumber(bytes, slot, numberToWrite(channel, slot.field)))
                return false;
        }
        built << qMakePair(answer.first, bytes);
    }
    answers = built;
    return true;
}

bool Collection::putNumber(QByteArray &bytes, const AnswerSlot &slot, double value)
{
    // Float slots take 4 bytes and both double forms take 8. A slot at 10 with width 8 needs at
    // least 18 bytes, and a negative or out-of-range position is refused before anything is
    // written.
    const int width = slot.form == AnswerSlot::Float ? 4 : 8;
    if (slot.at < 0 || slot.at + width > bytes.size())
        return false;
    // DoubleOfFloat rounds the value to float precision first, then stores it in 8 bytes.
    const double number = slot.form == AnswerSlot::DoubleOfFloat ? double(float(value)) : value;
    const float single = float(value);
    char raw[8];
    std::memcpy(raw, width == 8 ? static_cast<const void *>(&number) : static_cast<const void *>(&single),
                size_t(width));
    // The bytes end up least significant first on any host.
    if (QSysInfo::ByteOrder == QSysInfo::BigEndian)
        std::reverse(raw, raw + width);
    bytes.replace(slot.at, width, raw, width);
    return true;
}

bool Collection::SetCoefficientChanging(const Struct_Channel &channel, const CoefficientImage &held,
                                        const QList<Coefficients::Field> &changed)
{
    QScopedValueRollback<bool> careful(Careful, true);
    QList<QPair<QString, QByteArray>> answers;
    // Patched reads are given back one by one; when they cannot be built, the whole channel is
    // written instead.
    if (!changedAnswers(channel, held, changed, answers))
        return setCoefficientKeepingReads(channel, held, changed);
    for (const auto &answer : qAsConst(answers)) {
        if (!holdsGivenBack(answer.first, answer.second))
            return false;
    }
    return true;
}

bool Collection::setCoefficientKeepingReads(const Struct_Channel &channel, const CoefficientImage &held,
                                            const QList<Coefficients::Field> &changed)
{
    if (!SetCoefficient(channel))
        return false;
    // After the channel write, each read that finiteImage accepts, that is not a set-up read and
    // that holds none of the changed fields is given back, and only where the logger no longer
    // holds it.
    for (const auto &answer : held.answers) {
        if (holdsAny(fieldsOfRead(answer.first), changed) || setupRead(answer.first) ||
            !finiteImage({held.channel, {answer}}))
            continue;
        if (!holdsGivenBack(answer.first, answer.second))
            return false;
    }
    return true;
}

bool Collection::SetCoefficientImage(const CoefficientImage &image)
{
    QScopedValueRollback<bool> careful(Careful, true);
    // An image with a non-finite field is refused as not sent before anything reaches the logger.
    if (!finiteImage(image)) {
        setFailure(FailureKind::NotSent);
        return false;
    }
    // A family whose reads its protocol layer does not keep gets the channel as it was read.
    if (image.answers.isEmpty())
        return SetCoefficient(image.channel);
    // The set-up first: a logger that clears its coefficients on a set-up write keeps those
    // given back after it.
    QList<QPair<QString, QByteArray>> ordered;
    // The two passes keep the stored order within the set-up reads and within the rest.
    for (const auto &answer : image.answers) {
        if (setupRead(answer.first))
            ordered << answer;
    }
    for (const auto &answer : image.answers) {
        if (!setupRead(answer.first))
            ordered << answer;
    }
    for (const auto &answer : qAsConst(ordered)) {
        if (!holdsGivenBack(answer.first, answer.second))
            return false;
    }
    return true;
}

bool Collection::holdsGivenBack(const QString &request, const QByteArray &answer)
{
    // A read costs less than a paced write: what the logger still holds is not written again. A
    // logger that does not answer the read would not take the write either.
    if (holdsStill(request, answer))
        return true;
    // No reply, a lost link or an abort ends the restore here; other failures of the read still
    // let the write go.
    const FailureKind kind = lastFailure().kind;
    if (kind == FailureKind::NoReply || kind == FailureKind::LinkDown || kind == FailureKind::Aborted)
        return false;
    if (giveBack(request, answer))
        return true;
    // The write's answers were lost, the write taken or not: the logger read again tells.
    return unanswered() && holdsStill(request, answer);
}

void Collection::keepAnswer(const QString &request, const QByteArray &answer)
{
    // Outside an image-taking call, answers are not kept.
    if (!Image)
        return;
    // Only the first answer to each request is kept; a repeat of the same read does not replace
    // it.
    for (const auto &kept : qAsConst(Image->answers)) {
        if (kept.first == request)
            return;
    }
    Image->answers << qMakePair(request, answer);
}

bool Collection::giveBack(const QString &, const QByteArray &)
{
    // The base cannot write an answer back, so it reports the answer as not sent.
    setFailure(FailureKind::NotSent);
    return false;
}

bool Collection::stillHolds(const QString &, const QByteArray &)
{
    return false;
}

bool Collection::holdsStill(const QString &request, const QByteArray &answer)
{
    // A check whose answer went missing is asked again as far as askedAgain allows.
    return askedAgain([&] { return stillHolds(request, answer); });
}

bool Collection::finiteImage(const CoefficientImage &image) const
{
    // Only the channel's fields are checked, not the raw answers.
    return finiteCoefficients(image.channel);
}

bool Collection::finiteCoefficients(const Struct_Channel &channel)
{
    using F = Coefficients::Field;
    for (F field : {F::A, F::B, F::C, F::D, F::R0, F::A4, F::B4, F::OffsetM, F::OffsetB, F::Parameter1,
                    F::Parameter2}) {
        // Infinity or NaN in any of the eleven fields fails the check; a parameter text that is no
        // number counts as 0 and passes.
        if (!std::isfinite(Coefficients::get(channel, field)))
            return false;
    }
    return true;
}

bool Collection::finiteText(const QString &text)
{
    // A text that is no number reads as 0 and so counts as finite.
    return std::isfinite(Coefficients::value(text));
}
