/*
 * Base for loggers that speak a line-based SCPI dialect over serial or network links. Query is the
 * core path: WriteData records whether the command is a query, then ReadData waits for exactly one
 * reply line through ReadReply. Settings go through writeSetting and sendSetting, which look up
 * the head's write-back form, send it with or without retries, treat anything but "SET OK" as
 * failure unless a read-back shows the value was taken, and then pause. Printed keeps the last
 * numeric read per request, so inForm can write an unchanged value in its exact read form. The
 * scan, channel, coefficient and system-info helpers are all built on Query.
 */
#include "ScpiCollection.h"
#include "ScpiHeads.h"

#include "Coefficients.h"
#include "NumberText.h"
#include "Pacing.h"
#include "ScpiPacing.h"
#include "ScpiLoggerTables.h"
#include "ToolComm.h"
#include "Vocabulary.h"

#include <QCoreApplication>
#include <QDebug>

#include <cmath>

using namespace scpitables;

// All logging of this family goes under this category, which the constructor also gives to the
// base through logUnder.
Q_LOGGING_CATEGORY(scpiLog, "tovrel.scpi")

namespace {
// Milliseconds per poll; poll counts times this give the waits, so 400 polls are about four
// seconds.
constexpr int PollMs = 10;
const QString SetOk = QStringLiteral("SET OK");
const QString LineEnd = QStringLiteral("\r\n");
// Every reply of these loggers is a line with nothing in it that tells which request it answers: a
// query that timed out owes the next line of a value, a setting the next "SET OK", a trigger whose
// acknowledgement did not come the next scan line.
const QString QueryForm = QStringLiteral("query");
const QString SettingForm = QStringLiteral("setting");
const QString ScanForm = QStringLiteral("scan");

// Maps a line kind to the owed-answer form names above; every kind except acknowledgement and
// value falls to the scan form.
QString formOf(ScpiCollection::LineKind kind)
{
    switch (kind) {
    case ScpiCollection::LineKind::Acknowledgement:
        return SettingForm;
    case ScpiCollection::LineKind::Value:
        return QueryForm;
    case ScpiCollection::LineKind::Scan:
        break;
    }
    return ScanForm;
}

// Whether a whole line, without its blanks and line end, is an answer of `form`. A scan line holds
// channel and value pairs: an error line, or one of an odd count of fields, answers the trigger
// itself, never as the scan line it would have drawn.
bool answersForm(const QByteArray &line, const QString &form)
{
    // "SET OK" answers only the setting form and any other non-empty line only the others. For a
    // scan, "1,12.5,2,13.1" has three commas, an odd count that means an even number of fields, so
    // it counts; "ERROR…" never does.
    if (line.isEmpty() || (line == SetOk.toLatin1()) != (form == SettingForm))
        return false;
    return form != ScanForm || (!line.startsWith("ERROR") && line.count(',') % 2 == 1);
}

QString wireName(const QString &field)
{
    // Any code other than 2 or 3, blank included, reads as four-wire, matching how the writers
    // send four-wire as the default.
    const QString code = field.trimmed();
    if (code == QLatin1String("2"))
        return Vocabulary::TwoWire;
    if (code == QLatin1String("3"))
        return Vocabulary::ThreeWire;
    return Vocabulary::FourWire;
}

QString oneChannel(unsigned channel)
{
    return ScpiCollection::channelList({quint32(channel)});
}

} // namespace

// Record files are set up with the given form, then the shared choices are described; a subclass
// may describe itself again afterwards, as the VQ80 does. The static copy is built once for all
// instances.
ScpiCollection::ScpiCollection(int replyPolls, const RecordFileForm &recordForm)
    : ReplyPolls(replyPolls)
{
    readRecordFiles(recordForm);
    static const ModelDescription common = commonChoices();
    describeModel(common);
    logUnder(scpiLog);
}

ModelDescription ScpiCollection::commonChoices()
{
    ModelDescription d;
    d.linkKinds = QStringList{ToolComm::serialKind(), ToolComm::networkKind()};
    d.baudRates = QStringList{QStringLiteral("1200"),  QStringLiteral("2400"),  QStringLiteral("4800"),
                              QStringLiteral("9600"),  QStringLiteral("19200"), QStringLiteral("38400"),
                              QStringLiteral("57600"), QStringLiteral("115200")};
    d.defaultBaudRate = QStringLiteral("19200");
    d.filters.clear();
    // Filter choices "0" to "15".
    for (int i = 0; i < 16; ++i)
        d.filters << QString::number(i);
    // First entry false, the other five true.
    d.settingMask = QList<bool>{false, true, true, true, true, true};
    return d;
}

ScpiCollection::~ScpiCollection() = default;

QString ScpiCollection::channelList(const QList<quint32> &numbers)
{
    QStringList texts;
    for (quint32 number : numbers)
        texts << QString::number(number);
    // {1, 3} becomes "(@1,3)"; an empty list becomes "(@)".
    return QStringLiteral("(@") + texts.join(QLatin1Char(',')) + QLatin1Char(')');
}

void ScpiCollection::channelStatePause()
{
    PacingPause(Pacing::instance().channelStatePauseMs);
}

void ScpiCollection::gainPause()
{
    PacingPause(Pacing::instance().gainPauseMs);
}

bool ScpiCollection::WriteData(QString command)
{
    // If BeginRequest refuses, nothing is sent and Querying keeps its old value.
    if (!BeginRequest())
        return false;
    // A query is answered by a value, never by the acknowledgement of a setting.
    Querying = command.contains(QLatin1Char('?'));
    emit Write_signals(command.toLatin1());
    return true;
}

bool ScpiCollection::ReadData(QString &reply)
{
    return ReadReply(ReplyPolls, Querying ? LineKind::Value : LineKind::Acknowledgement, reply);
}

bool ScpiCollection::ReadReply(int polls, LineKind kind, QString &reply)
{
    // Value and scan lines are awaited alike; only acknowledgements may be "SET OK".
    const bool valueLine = kind != LineKind::Acknowledgement;
    // A reply is one line, up to its line end: a second line in the same read is another reply, and
    // bytes after the line end wait to be judged on their own.
    const auto lineEnded = [this, valueLine](QByteArray &data) {
        const int end = data.indexOf('\n');
        if (end < 0)
            return Reply::Incomplete;
        // A late "SET OK" of a setting whose answer was not awaited is no answer to a query.
        if (valueLine && data.left(end + 1).trimmed() == SetOk.toLatin1()) {
            DropUnfit(data, end + 1);
            return Reply::Incomplete;
        }
        // Marks only the first line as this answer; later bytes stay in the buffer for the next
        // read.
        AnswerEndsAt(end + 1);
        return Reply::Complete;
    };
    QByteArray bytes;
    if (WaitReply(lineEnded, polls, PollMs, bytes, formOf(kind)) != Reply::Complete) {
        qCDebug(scpiLog) << "读取失败："; // the wait has logged what arrived
        return false;
    }
    QString text = QString::fromUtf8(bytes);
    text.remove(QLatin1Char('\r'));
    text.remove(QLatin1Char('\n'));
    // A bare line end is no reply and is recorded as a bad frame.
    if (text.isEmpty()) {
        setFailure(FailureKind::BadFrame, bytes);
        return false;
    }
    // The logger answers what it cannot do with an error line; the callers refuse it by content.
    if (text.startsWith(QLatin1String("ERROR")))
        setFailure(FailureKind::Refused, bytes);
    reply = text;
    return true;
}

void ScpiCollection::OweScanLine(int polls)
{
    // Turns the poll count into milliseconds for the owed-answer bookkeeping.
    OweAlso(ScanForm, qint64(polls) * PollMs);
}

int ScpiCollection::owedAnswerBytes(const QByteArray &bytes, const QString &form) const
{
    // A whole line is an answer when it is of the form (a bare line end is none).
    return lineAnswerBytes(bytes, [&form](const QByteArray &line) { return answersForm(line, form); });
}

bool ScpiCollection::answersAreLines() const
{
    return true;
}

bool ScpiCollection::OpenScpi(const QString &signalMode, const QString &signal1, const QString &signal2,
                              const QString &code, QString &result)
{
    if (!OpenLink(signalMode, signal1, signal2, result))
        return false;
    LinkKindName = signalMode;
    if (!setLock(true)) {
        result = QStringLiteral("Set Lock Error");
        CloseLink();
        return false;
    }
    // The identity must start with the family code; only then is it kept as the serial, otherwise
    // the link is closed and result becomes "ID Error".
    if (getIDN(result) && result.startsWith(code)) {
        setSerial(result);
        return true;
    }
    result = QStringLiteral("ID Error");
    CloseLink();
    return false;
}

bool ScpiCollection::Close()
{
    // The unlock is passed to CloseLink to run as part of closing.
    return CloseLink([this] { setLock(false); });
}

bool ScpiCollection::SerialLink() const
{
    return LinkKindName == ToolComm::serialKind();
}

bool ScpiCollection::Query(const QString &command, QString &reply)
{
    // Where no answer may be lost to a later request, one that does not come is asked again.
    const auto oneTry = [&] { return WriteData(command + LineEnd) && ReadData(reply); };
    // When answers must not be lost, askedAgain repeats the write-and-read; otherwise one try
    // decides.
    if (!(losesNoAnswer() ? askedAgain(oneTry) : oneTry()))
        return false;
    keepAnswer(command, reply.toUtf8());
    // Every setting of numbers is written to a channel list: the scan's reads, which have none, are
    // not looked up.
    const int list = command.indexOf(QLatin1String("?(@"));
    // The part before "?(@" is the head; a position of 0 or none means no head to look up.
    const ScpiWriteBack *form = list > 0 ? writeBackOf(command.left(list)) : nullptr;
    // Keyed by the full request, such as "<head>?(@5)", which is exactly the key inForm builds for
    // a later write to the same channel list.
    if (form && form->format)
        Printed.insert(command, reply);
    return true;
}

bool ScpiCollection::giveBack(const QString &request, const QByteArray &answer)
{
    // The head is the request up to '?', and the list is whatever follows it, trimmed.
    const int mark = request.indexOf(QLatin1Char('?'));
    const QString head = request.left(mark);
    const ScpiWriteBack *form = mark > 0 ? writeBackOf(head) : nullptr;
    QString values;
    if (!form || !writeBackValues(*form, answer, values)) {
        qCWarning(scpiLog) << "no setting to give back" << request << "answered" << answer;
        setFailure(FailureKind::NotSent);
        return false;
    }
    // Its acknowledgements all lost, the give-back is judged by the read it gives back.
    return sendSetting(head, values, request.mid(mark + 1).trimmed(), false);
}

bool ScpiCollection::writeSetting(const QString &head, const QString &values, const QString &list)
{
    return sendSetting(head, values, list, true);
}

bool ScpiCollection::sendSetting(const QString &head, const QString &values, const QString &list,
                                 bool readBack)
{
    const ScpiWriteBack *form = writeBackOf(head);
    if (!form) {
        qCWarning(scpiLog) << "no setting form for" << head;
        setFailure(FailureKind::NotSent);
        return false;
    }
    // With the comma flag, head "H", values "1,2" and list "(@3)" give "H 1,2,(@3)"; without it
    // the list follows the values directly.
    const QString setting =
        head + QLatin1Char(' ') + values + (form->commaBeforeList ? QStringLiteral(",") : QString()) + list;
    // A setting that was not acknowledged still succeeds when read-back is allowed, no answer may
    // be lost and the logger reads the value back as written. The pause comes only after success.
    if (!(form->retryTag ? SettingTries(setting, QLatin1String(form->retryTag)) : Setting(setting)) &&
        !(readBack && losesNoAnswer() && takenAfterAll(*form, head, values, list)))
        return false;
    pause(form->pause);
    return true;
}

bool ScpiCollection::takenAfterAll(const ScpiWriteBack &form, const QString &head, const QString &values,
                                   const QString &list)
{
    // Only a setting whose every acknowledgement was lost may have been taken all the same; its read
    // tells, each field as it was written, or as the written number in the setting's form.
    if (!unanswered())
        return false;
    QString reply;
    if (!Query(head + QLatin1Char('?') + list, reply))
        return false;
    const QStringList written = values.split(QLatin1Char(','));
    const QStringList read = reply.split(QLatin1Char(','));
    // A different field count means the setting was not taken as written.
    if (read.size() != written.size())
        return false;
    for (int i = 0; i < written.size(); ++i) {
        bool ok = false;
        const QString field = read.at(i).trimmed();
        const double value = field.toDouble(&ok);
        // With format 0 the fields must match as text. Otherwise "0.10" read against "0.1" written
        // matches by value, and the formatted read may also match the written text.
        const bool same = form.format == 0
                              ? field == written.at(i)
                              : ok && (value == written.at(i).toDouble() ||
                                       NumberText::form(value, form.format, form.precision) == written.at(i));
        if (!same)
            return false;
    }
    qCInfo(scpiLog) << "no acknowledgement came, but the logger reads back" << head << list << "as written";
    return true;
}

bool ScpiCollection::writeNumbers(const QString &head, const QString &list, const QList<double> &values)
{
    return writeSetting(head, inForm(head, list, values), list);
}

QString ScpiCollection::inForm(const QString &head, const QString &list, const QList<double> &values) const
{
    // The head is looked up again so numbers are written in that head's format and precision.
    const ScpiWriteBack *form = writeBackOf(head);
    if (!form || !form->format)
        return QString(); // no numbers in this setting: writeSetting sends nothing for a head it lacks
    const QStringList printed = Printed.value(head + QLatin1Char('?') + list).split(QLatin1Char(','));
    QStringList texts;
    for (int i = 0; i < values.size(); ++i) {
        const double value = values.at(i);
        bool ok = false;
        // value(i) gives an empty string past the end of the last read, which fails to parse and
        // so falls to the usual form.
        const double there = printed.value(i).trimmed().toDouble(&ok);
        // A value equal to what the last read printed, sign included so that -0 and 0 differ, goes
        // in exact form; any other value goes in the head's usual form.
        const bool asPrinted = ok && there == value && std::signbit(there) == std::signbit(value);
        texts << (asPrinted ? NumberText::exact(value, form->format, form->precision)
                            : NumberText::form(value, form->format, form->precision));
    }
    return texts.join(QLatin1Char(','));
}

bool ScpiCollection::writeGainOffset(const QString &gainHead, const QString &offsetHead, const QString &list,
                                     float gain, float offset)
{
    // The offset is written only if the gain is.
    return writeNumbers(gainHead, list, {fromFloat(gain)}) &&
           writeNumbers(offsetHead, list, {fromFloat(offset)});
}

double ScpiCollection::fromFloat(float value)
{
    // Passes the float through NumberText::shortest text and parses that back, so the double
    // written is the one that text gives.
    return NumberText::shortest(value).toDouble();
}

bool ScpiCollection::stillHolds(const QString &request, const QByteArray &answer)
{
    QString reply;
    // Asks again and compares the raw reply bytes with the earlier answer, exactly.
    if (!Query(request, reply))
        return false;
    // Read again as the family reads it, with the pause its read makes after this answer.
    if (const ScpiWriteBack *form = writeBackOf(request.left(request.indexOf(QLatin1Char('?')))))
        pause(form->readPause);
    return reply.toUtf8() == answer;
}

QList<Coefficients::Field> ScpiCollection::fieldsOfRead(const QString &request) const
{
    using F = Coefficients::Field;
    // The head is the request before '?'. Coefficient heads cover all seven coefficient fields,
    // gain and offset one field each, and every other head the two parameters.
    const QString head = request.left(request.indexOf(QLatin1Char('?')));
    if (head.contains(QLatin1String(":COEF")))
        return {F::A, F::B, F::C, F::D, F::R0, F::A4, F::B4};
    if (head.startsWith(QLatin1String(ScpiHead::Gain)))
        return {F::OffsetM};
    if (head.startsWith(QLatin1String(ScpiHead::Offset)))
        return {F::OffsetB};
    return {F::Parameter1, F::Parameter2};
}

bool ScpiCollection::setupOfChannels(const QString &request, const QByteArray &answer,
                                     QMap<quint32, QByteArray> &setup)
{
    // The list must be "?(@…)" closing the request; the mid below cuts the three characters of
    // "?(@" and the final ")".
    const int open = request.indexOf(QLatin1String("?(@"));
    if (open < 0 || !request.endsWith(QLatin1Char(')')))
        return false;
    const QString head = request.left(open);
    QList<quint32> listed;
    for (const QString &entry : request.mid(open + 3, request.size() - open - 4).split(QLatin1Char(','))) {
        const QStringList span = entry.split(QLatin1Char(':'));
        bool first = false;
        bool last = false;
        const uint from = span.first().toUInt(&first);
        const uint to = span.last().toUInt(&last);
        // Each entry is a number or a range "a:b" with a <= b and at most 1000 apart, which bounds
        // the loop; anything else makes the whole request unreadable.
        if (!first || !last || span.size() > 2 || to < from || to - from > 1000)
            return false;
        for (uint n = from; n <= to; ++n)
            listed << listedChannel(head, n);
    }
    // "H?(@1,3:4)" answered "a, b ,c" gives 1→"a", 3→"b", 4→"c", each field trimmed.
    const QList<QByteArray> fields = answer.split(',');
    // An answer of another count of fields is no answer for these channels: it holds the set-up of none.
    setup.clear();
    if (fields.size() == listed.size()) {
        for (int i = 0; i < listed.size(); ++i)
            setup.insert(listed.at(i), fields.at(i).trimmed());
    }
    return true;
}

quint32 ScpiCollection::listedChannel(const QString &, quint32 entry) const
{
    // List entries are taken as channel numbers unchanged.
    return entry;
}

void ScpiCollection::pause(ScpiWriteBack::Pause kind)
{
    // Only the gain and coefficient kinds pause; every other kind returns at once.
    if (kind == ScpiWriteBack::Pause::Gain)
        gainPause();
    else if (kind == ScpiWriteBack::Pause::Coefficient)
        PacingPause(ScpiPacing::instance().coefficientPauseMs);
}

const ScpiWriteBack *ScpiCollection::writeBackOf(const QString &head) const
{
    // A board head carries its board's number at its end.
    QString bare = head;
    // Trailing digits are cut, so "HEAD2" is looked up as "HEAD".
    while (!bare.isEmpty() && bare.back().isDigit())
        bare.chop(1);
    // With no table set, no head has a form and every setting is refused as not sent.
    if (!WriteBacks)
        return nullptr;
    for (const ScpiWriteBack &form : *WriteBacks) {
        if (bare == QLatin1String(form.head))
            return &form;
    }
    return nullptr;
}

bool ScpiCollection::writeBackValues(const ScpiWriteBack &form, const QByteArray &answer, QString &values)
{
    QStringList texts;
    for (const QString &field : QString::fromUtf8(answer).split(QLatin1Char(','))) {
        const QString text = field.trimmed();
        bool ok = false;
        // Format 0 accepts only unsigned integers and keeps their text; other formats reprint each
        // number in exact form. The first field that does not parse fails the whole answer.
        if (form.format == 0) {
            text.toUInt(&ok);
            texts << text;
        } else {
            const double value = text.toDouble(&ok);
            texts << NumberText::exact(value, form.format, form.precision);
        }
        if (!ok)
            return false;
    }
    values = texts.join(QLatin1Char(','));
    return true;
}

bool ScpiCollection::finiteImage(const CoefficientImage &image) const
{
    // Every comma field of every kept answer must pass finiteText.
    for (const auto &answer : image.answers) {
        for (const QString &field : QString::fromUtf8(answer.second).split(QLatin1Char(','))) {
            if (!finiteText(field))
                return false;
        }
    }
    return true;
}

bool ScpiCollection::Setting(const QString &command)
{
    QString reply;
    if (!Query(command, reply))
        return false;
    if (reply == SetOk)
        return true;
    // An error line has already set Refused in ReadReply; any other unexpected reply is recorded
    // here as refused.
    if (lastFailure().kind == FailureKind::None)
        setFailure(FailureKind::Refused, reply.toUtf8());
    return false;
}

bool ScpiCollection::Unread(const QString &command)
{
    // The logger may still acknowledge it; queries pass that "SET OK" by.
    return WriteData(command + LineEnd);
}

bool ScpiCollection::QueryNumber(const QString &command, double &value)
{
    QString reply;
    if (!Query(command, reply))
        return false;
    // A reply that is no number is logged and recorded as a bad frame unless another failure is
    // already set.
    if (isNumber(reply, value))
        return true;
    qCDebug(scpiLog) << command << "answered with no number:" << reply;
    badReply(reply);
    return false;
}

bool ScpiCollection::QueryFields(const QString &command, int count, QStringList &fields, QChar separator)
{
    QString reply;
    if (!Query(command, reply))
        return false;
    // The count must match exactly; the fields are returned untrimmed.
    const QStringList split = reply.split(separator);
    if (split.size() != count)
        return badReply(reply);
    fields = split;
    return true;
}

bool ScpiCollection::badReply(const QString &reply)
{
    // A refusal keeps its kind; anything else that is no answer to the query is a bad reply.
    if (lastFailure().kind == FailureKind::None)
        setFailure(FailureKind::BadFrame, reply.toUtf8());
    // Always false, so callers can return its result directly.
    return false;
}

QString ScpiCollection::AllChannels()
{
    // For four channels this gives "(@1,2,3,4)".
    QList<quint32> numbers;
    for (const QString &number : GetChannelNumbers())
        numbers << number.toUInt();
    return channelList(numbers);
}

QString ScpiCollection::CheckNumbers(const QList<Struct_Channel> &channels)
{
    const QStringList known = GetChannelNumbers();
    for (const Struct_Channel &channel : channels) {
        // The first unknown number stops the check and returns, for example, "7:Channel Error！".
        if (!known.contains(QString::number(channel.Number))) {
            setFailure(FailureKind::NotSent);
            return QString::number(channel.Number) + QStringLiteral(":Channel Error！");
        }
    }
    return QString();
}

QStringList ScpiCollection::GetChannelNumbers()
{
    QStringList numbers;
    // Channels "1" to the count; subclasses with other numbering can override this.
    for (int i = 1; i <= GetChannelCount(); ++i)
        numbers << QString::number(i);
    return numbers;
}

bool ScpiCollection::SetTime(QDateTime time)
{
    // Date and time go as comma-separated fields in year-to-second order.
    return Setting(ScpiHead::setting(ScpiHead::Date) + time.toString(QStringLiteral("yyyy,MM,dd,hh,mm,ss")));
}

bool ScpiCollection::StartScan()
{
    // Only sends the data-offset query; ReadOneScan reads its answer.
    return WriteData(ScpiHead::query(ScpiHead::DataOffset) + LineEnd);
}

bool ScpiCollection::ReadOneScan(QList<double> &values)
{
    QString reply;
    bool read = false;
    // Up to three reads follow one request, each waiting in full again for the same line.
    for (int attempt = 0; attempt < 3 && !read; ++attempt)
        read = ReadData(reply);
    return read && ParseScan(reply, values);
}

bool ScpiCollection::ReadValues(QList<double> &values)
{
    return getScanData(values);
}

bool ScpiCollection::ParseScan(const QString &reply, QList<double> &values)
{
    values.clear();
    QStringList fields;
    // One value per scan channel; any other count is a bad reply.
    if (!ScanFields(reply, fields) || fields.size() != ScanChannels.size())
        return badReply(reply);
    values = ScanValues(fields);
    return true;
}

bool ScpiCollection::ScanFields(const QString &reply, QStringList &fields)
{
    // An error line gives false with no failure recorded here; ReadReply has already marked it
    // refused.
    if (reply.startsWith(QLatin1String("ERROR"))) {
        qCDebug(scpiLog) << "scan refused:" << reply;
        return false;
    }
    fields = reply.split(QLatin1Char(','));
    return true;
}

QList<double> ScpiCollection::ScanValues(const QStringList &fields)
{
    // A field that is no number becomes the record-file placeholder, so a scan and a file show
    // missing values the same way.
    const double placeholder = RecordFile::placeholder().toDouble();
    QList<double> values;
    QStringList garbled;
    for (const QString &field : fields) {
        double value = 0.0;
        if (!isNumber(field, value)) {
            garbled << field;
            value = placeholder;
        }
        values << value;
    }
    if (!garbled.isEmpty())
        qCDebug(scpiLog) << "scan fields that are no number, given as" << placeholder << ":" << garbled;
    return values;
}

bool ScpiCollection::getIDN(QString &out)
{
    return Query(ScpiHead::query(ScpiHead::Identity), out);
}

bool ScpiCollection::getVersion(QString &out)
{
    return Query(ScpiHead::query(ScpiHead::SoftwareEdition), out);
}

bool ScpiCollection::getBaud(QString &out)
{
    return Query(ScpiHead::query(ScpiHead::BaudRate), out);
}

bool ScpiCollection::getNetIP(QString &ip, QString &mask, QString &port)
{
    QStringList fields;
    // The address reply is "ip;mask;port", split on semicolons.
    if (!QueryFields(ScpiHead::query(ScpiHead::NetAddress), 3, fields, QLatin1Char(';')))
        return false;
    ip = fields.at(0);
    mask = fields.at(1);
    port = fields.at(2);
    return true;
}

bool ScpiCollection::getFiltering(QString &out)
{
    return Query(ScpiHead::query(ScpiHead::Filtering), out);
}

bool ScpiCollection::getChannelState(QList<bool> &states)
{
    return getPerChannel(ScpiHead::query(ScpiHead::ChannelState), [&states](const QString &field) {
        // Only "1" counts as on; any other field reads as off.
        states << (field.trimmed() == QLatin1String("1"));
        return true;
    });
}

bool ScpiCollection::getScanData(QList<double> &values)
{
    values.clear();
    QString reply;
    return Query(ScpiHead::query(ScpiHead::DataOffset), reply) && ParseScan(reply, values);
}

bool ScpiCollection::getGainOffset(unsigned channel, float &gain, float &offset)
{
    // Gain is read first; neither output changes unless both reads succeed.
    double g = 0.0;
    double o = 0.0;
    if (!QueryNumber(ScpiHead::query(ScpiHead::Gain) + oneChannel(channel), g))
        return false;
    if (!QueryNumber(ScpiHead::query(ScpiHead::Offset) + oneChannel(channel), o))
        return false;
    gain = float(g);
    offset = float(o);
    return true;
}

namespace {
// Reads `count` numbers of a coefficient reply; a field that is no number fails the query.
bool numbersOf(const QStringList &fields, const QList<double *> &targets)
{
    // Every field is parsed before any target is written, so a failure leaves all targets
    // unchanged; the caller's field count ensures there is a field for every target.
    QList<double> parsed;
    for (const QString &field : fields) {
        double value = 0.0;
        if (!isNumber(field, value))
            return false;
        parsed << value;
    }
    for (int i = 0; i < targets.size(); ++i)
        *targets.at(i) = parsed.at(i);
    return true;
}
} // namespace

bool ScpiCollection::getNTCCoefficient(unsigned channel, double &a, double &b, double &c, double &d)
{
    QStringList fields;
    // The reply must hold exactly four fields, in the order a, b, c, d.
    return QueryFields(ScpiHead::query(ScpiHead::NtcCoefficients) + oneChannel(channel), 4, fields) &&
           numbersOf(fields, {&a, &b, &c, &d});
}

bool ScpiCollection::getRTDCoefficient(unsigned channel, double &r0, double &a, double &b, double &c,
                                       double &a4, double &b4)
{
    QStringList fields;
    // Six fields, in the order r0, a, b, c, a4, b4.
    return QueryFields(ScpiHead::query(ScpiHead::RtdCoefficients) + oneChannel(channel), 6, fields) &&
           numbersOf(fields, {&r0, &a, &b, &c, &a4, &b4});
}

void ScpiCollection::ClearCoefficients(Struct_Channel &channel)
{
    // All seven coefficient texts become "0", so fields a type does not read never carry earlier
    // values.
    for (QString *coefficient :
         {&channel.A, &channel.B, &channel.C, &channel.D, &channel.R0, &channel.A4, &channel.B4})
        *coefficient = QStringLiteral("0");
}

bool ScpiCollection::ReadTypeCoefficients(Struct_Channel &channel)
{
    ClearCoefficients(channel);
    // Types other than thermistor and platinum leave every coefficient at "0" and still return
    // true; a failed read also leaves them cleared.
    if (channel.Type == Vocabulary::Thermistor) {
        double a, b, c, d;
        if (!getNTCCoefficient(channel.Number, a, b, c, d))
            return false;
        channel.A = Coefficients::text(a);
        channel.B = Coefficients::text(b);
        channel.C = Coefficients::text(c);
        channel.D = Coefficients::text(d);
    } else if (channel.Type == Vocabulary::Platinum) {
        double r0, a, b, c, a4, b4;
        if (!getRTDCoefficient(channel.Number, r0, a, b, c, a4, b4))
            return false;
        channel.R0 = Coefficients::text(r0);
        channel.A = Coefficients::text(a);
        channel.B = Coefficients::text(b);
        channel.C = Coefficients::text(c);
        channel.A4 = Coefficients::text(a4);
        channel.B4 = Coefficients::text(b4);
    }
    return true;
}

bool ScpiCollection::getPerChannel(const QString &head, const std::function<bool(const QString &)> &decode)
{
    QStringList fields;
    // The reply must have one field per channel; decoding stops at the first field the decoder
    // refuses.
    if (!QueryFields(head + AllChannels(), GetChannelCount(), fields))
        return false;
    for (const QString &field : fields) {
        if (!decode(field))
            return false;
    }
    return true;
}

bool ScpiCollection::getUnits(const QString &head, QList<bool> &converted, bool log)
{
    QStringList seen;
    const bool ok = getPerChannel(head, [&](const QString &field) {
        seen << field;
        // "0" is read as converted, the same code setUnit sends for Celsius.
        converted << (field.trimmed() == QLatin1String("0"));
        return true;
    });
    if (ok && log)
        qCDebug(scpiLog) << head << seen;
    return ok;
}

bool ScpiCollection::getWire(QStringList &wires)
{
    return getPerChannel(ScpiHead::query(ScpiHead::Wire), [&wires](const QString &field) {
        wires << wireName(field);
        return true;
    });
}

bool ScpiCollection::resetChannels()
{
    // Sent as a plain setting, so it must be acknowledged with "SET OK".
    return Setting(ScpiHead::command(ScpiHead::Reset));
}

bool ScpiCollection::setLock(bool on)
{
    return Setting(ScpiHead::setting(ScpiHead::KeyLock) + (on ? QLatin1Char('1') : QLatin1Char('0')));
}

bool ScpiCollection::setBaud(QString baud)
{
    const QString command = ScpiHead::setting(ScpiHead::BaudRate) + baud;
    // On a serial link the baud change is only written, with no acknowledgement awaited.
    if (SerialLink())
        return Unread(command);
    return Setting(command);
}

bool ScpiCollection::setNetIP(QString ip, QString mask, QString port)
{
    QString current;
    // The current address is read first; an identical "ip;mask;port" text sends nothing.
    if (!Query(ScpiHead::query(ScpiHead::NetAddress), current))
        return false;
    const QString wanted = ip + QLatin1Char(';') + mask + QLatin1Char(';') + port;
    if (current == wanted)
        return true;
    const QString command = ScpiHead::setting(ScpiHead::NetAddress) + wanted;
    // On a network link the address change is only written, with no acknowledgement awaited.
    if (!SerialLink())
        return Unread(command);
    return Setting(command);
}

bool ScpiCollection::setFiltering(QString filtering)
{
    return Setting(ScpiHead::setting(ScpiHead::Filtering) + filtering);
}

bool ScpiCollection::setLinkSettings(const QString &baud, const QString &ip, const QString &mask,
                                     const QString &port)
{
    // The setting of the link in use comes last: the address first on serial, the baud rate first
    // on a network.
    if (SerialLink())
        return setNetIP(ip, mask, port) && setBaud(baud);
    return setBaud(baud) && setNetIP(ip, mask, port);
}

bool ScpiCollection::setPerChannel(const QString &head, const QList<Struct_Channel> &channels,
                                   const Encode &encode)
{
    // An empty list sends nothing and fails.
    if (channels.isEmpty())
        return false;
    QStringList values;
    QList<quint32> numbers;
    for (const Struct_Channel &channel : channels) {
        values << encode(channel);
        numbers << channel.Number;
    }
    // Values then channels: codes "1","0" for channels 2 and 5 give "HEAD 1,0,(@2,5)".
    return Setting(head + QLatin1Char(' ') + values.join(QLatin1Char(',')) + QLatin1Char(',') +
                   channelList(numbers));
}

bool ScpiCollection::setNTCCoefficient(unsigned channel, double a, double b, double c, double d)
{
    // Written through the write-back table, so the head must have a numeric form there.
    return writeNumbers(ScpiHead::command(ScpiHead::NtcCoefficients), oneChannel(channel), {a, b, c, d});
}

bool ScpiCollection::setRTDCoefficient(unsigned channel, double r0, double a, double b, double c, double a4,
                                       double b4)
{
    return writeNumbers(ScpiHead::command(ScpiHead::RtdCoefficients), oneChannel(channel),
                        {r0, a, b, c, a4, b4});
}

bool ScpiCollection::getUnit(QList<bool> &converted)
{
    return getUnits(ScpiHead::query(ScpiHead::Converted), converted);
}

bool ScpiCollection::OpenScpiLink(const QString &signalMode, const QString &signal1, const QString &signal2,
                                  QString &result)
{
    // Opens the link only, with no lock or identity check.
    if (!OpenLink(signalMode, signal1, signal2, result))
        return false;
    LinkKindName = signalMode;
    return true;
}

bool ScpiCollection::SettingTries(const QString &command, const QString &logTag)
{
    constexpr int Tries = 3;
    // Three tries; each retry first waits the paced retry pause and calls AskAgain. A failed write
    // ends the tries at once, and a reply other than "SET OK" is logged and recorded as a bad
    // reply.
    for (int attempt = 0; attempt < Tries; ++attempt) {
        if (attempt > 0) {
            PacingPause(Pacing::instance().scpiRetryPauseMs);
            AskAgain();
        }
        if (!WriteData(command + LineEnd))
            return false;
        QString reply;
        const bool answered = ReadData(reply);
        if (answered && reply == SetOk)
            return true;
        qCDebug(scpiLog).noquote() << logTag + QLatin1Char(':') + reply;
        if (answered)
            badReply(reply);
    }
    // The answers of the last tries may still come, and would be taken for the next requests' own.
    if (losesNoAnswer() && unanswered())
        LetOwedLapse();
    return false;
}

bool ScpiCollection::ReadSystemInfo(QString &serial, QString &version, QString &address, QString &baudRate,
                                    QString &ip, QString &mask, QString &port, QString *filtering)
{
    // The address is always "01". The reads stop at the first failure, and filtering is read only
    // when asked for.
    address = QStringLiteral("01");
    return getIDN(serial) && getVersion(version) && getBaud(baudRate) && getNetIP(ip, mask, port) &&
           (!filtering || getFiltering(*filtering));
}

bool ScpiCollection::WriteSystemInfo(const QString &baudRate, const QString &ip, const QString &mask,
                                     const QString &port, const QString *filtering, QString &message)
{
    // Filtering goes first; the link settings are written only if it succeeded. The message asks
    // the user to reconnect on success.
    const bool ok = (!filtering || setFiltering(*filtering)) && setLinkSettings(baudRate, ip, mask, port);
    message = ok ? tr("设置成功,请断开连接重连。") : tr("设置失败。");
    return ok;
}

bool ScpiCollection::GetSystemInfo(QString &serial, QString &version, QString &address, QString &baudRate,
                                   QString &ip, QString &mask, QString &port, QString &filtering)
{
    return ReadSystemInfo(serial, version, address, baudRate, ip, mask, port, &filtering);
}

bool ScpiCollection::SetSystemInfo(QString, QString baudRate, QString ip, QString mask, QString port,
                                   QString filtering, QString &message)
{
    return WriteSystemInfo(baudRate, ip, mask, port, &filtering, message);
}

bool ScpiCollection::getRanges(const QString &head, const QStringList &codes, QStringList &ranges)
{
    return getPerChannel(head, [&codes, &ranges](const QString &field) {
        QString name;
        // A field that matches no code fails the whole read.
        if (!nameOf(codes, field, name))
            return false;
        ranges << name;
        return true;
    });
}

bool ScpiCollection::QueryCodes(const QString &head, const QStringList &codes, QStringList &names)
{
    QStringList read;
    if (!getRanges(head, codes, read))
        return false;
    // Appends to names only after every field has been decoded.
    names << read;
    return true;
}

bool ScpiCollection::QueryNumbers(const QString &command, int count, double *values)
{
    QStringList fields;
    if (!QueryFields(command, count, fields))
        return false;
    QList<double *> targets;
    // values must have room for count numbers.
    for (int i = 0; i < count; ++i)
        targets << values + i;
    return numbersOf(fields, targets);
}

bool ScpiCollection::SettingPerChannel(const QString &head, const QList<Struct_Channel> &channels,
                                       const std::function<QString(const Struct_Channel &)> &code)
{
    return setPerChannel(head, channels, code);
}

QString ScpiCollection::CheckSetup(const QList<Struct_Channel> &channels)
{
    // Checks run in order: empty list, unknown numbers, then the model's choices; the first
    // failure's message is returned.
    if (channels.isEmpty()) {
        setFailure(FailureKind::NotSent);
        return QStringLiteral("No Channel！");
    }
    const QString unknown = CheckNumbers(channels);
    return unknown.isEmpty() ? CheckChoices(channels) : unknown;
}

bool ScpiCollection::QueryCode(const QString &command, const QStringList &codes, QString &name,
                               const QString &fallback)
{
    QString reply;
    if (!Query(command, reply))
        return false;
    // A reply with no matching code takes the fallback; with an empty fallback the query fails and
    // no failure kind is recorded here.
    if (nameOf(codes, reply, name))
        return true;
    if (fallback.isEmpty())
        return false;
    name = fallback;
    return true;
}
