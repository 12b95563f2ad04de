/*
 * Talks Modbus to a data logger over RTU or TCP and reads and writes its settings registers.
 * WriteData frames each request by RequestForm and link framing and notes its function code.
 * readWith's check callback judges the buffer as it fills: it drops sound frames that answer
 * something else and passes over garbage by asking answerAt where an owed answer may begin.
 * runTries wraps a send and a read in retries, and the exchange overloads add length checks and
 * register decoding on top. Getters and setters map SettingsRegisters onto register reads and
 * writes, while StrictLength and SentFunction are state set around each exchange.
 */
#include "CollectionModbus.h"

#include "ModbusPacing.h"
#include "Pacing.h"

#include <QDebug>
#include <cctype>

using ModbusFrame::Verdict;

Q_LOGGING_CATEGORY(modbusLog, "tovrel.modbus")

static_assert(ModbusFrame::LongestFrameBytes <= Device::ReplySizedBytes,
              "a damaged frame passed over in place of an answer must cast doubt on its debt");

namespace {

// True only for non-empty text of hex digits; toLatin1 maps a character outside Latin-1 to 0,
// which is no hex digit.
bool isHex(const QString &text)
{
    for (const QChar c : text) {
        if (!std::isxdigit(c.toLatin1()))
            return false;
    }
    return !text.isEmpty();
}
} // namespace

CollectionModbus::CollectionModbus(RequestForm form, const ModbusFrame::ReaderRules &rules,
                                   const SettingsRegisters &settings)
    : Form(form)
    , Rules(rules)
    , Settings(settings)
{
    logUnder(modbusLog);
}

QString CollectionModbus::busAddress() const
{
    return Address;
}

bool CollectionModbus::notSent()
{
    setFailure(FailureKind::NotSent);
    return false;
}

bool CollectionModbus::Close()
{
    return CloseLink();
}

bool CollectionModbus::WriteData(QString frame)
{
    if (!BeginRequest())
        return false;
    // The function code follows the address; an exception reply to it is a refusal.
    SentFunction = frame.mid(2, 2).toUInt(nullptr, 16);
    // TCP framing only when framing was asked for and the link is not RTU. AsGiven text is sent
    // untouched, and sendRequest adds the RTU CRC to it beforehand.
    const bool tcp = Form == RequestForm::ByFraming && !RtuFraming;
    const QString text = Form == RequestForm::AsGiven ? frame
                         : tcp                        ? ModbusFrame::tcp(TcpPrefix, frame)
                                                      : ModbusFrame::rtu(frame, Rules.crcOrder);
    emit Write_signals(ModbusFrame::toBytes(text));
    return true;
}

bool CollectionModbus::ReadData(QString &reply)
{
    // RtuFraming picks the reader; for TcpReader, readWith overrides the rules' kind to Tcp.
    return readWith(RtuFraming ? RtuReader : TcpReader, reply);
}

bool CollectionModbus::readFrame(QByteArray &frame, int expectedDigits)
{
    return readWith(RtuFraming ? RtuReader : TcpReader, frame, expectedDigits);
}

bool CollectionModbus::sendRequest(const QString &frame)
{
    return WriteData(Form == RequestForm::AsGiven ? ModbusFrame::rtu(frame, Rules.crcOrder) : frame);
}

bool CollectionModbus::readWith(ReaderChoice choice, QString &reply)
{
    QByteArray frame;
    // expectedDigits 0: a reply of any length is judged.
    if (!readWith(choice, frame, 0))
        return false;
    reply = replyText(frame);
    return true;
}

bool CollectionModbus::readWith(ReaderChoice choice, QByteArray &reply, int expectedDigits)
{
    ModbusFrame::ReaderRules rules = Rules;
    if (choice == TcpReader)
        rules.kind = ModbusFrame::Reader::Tcp;
    const bool tcp = rules.kind == ModbusFrame::Reader::Tcp;
    const int wanted = expectedDigits; // CRC not counted
    // With the CRC kept in the returned frame the awaited length grows by its four hex digits, so
    // 10 digits become 14. wanted keeps the count without it for the length form.
    if (rules.keepCrc && !tcp && expectedDigits > 0)
        expectedDigits += 4;

    Verdict verdict = Verdict::Incomplete;
    QByteArray judged;
    QByteArray seen;
    // A reader that takes a reply of any length owes one of any length.
    const int formDigits = StrictLength ? wanted : 0;
    // For example "rtu 3 10": the text owedAnswerBytes parses back when asked what the buffer
    // owes.
    const QString form = answerForm(tcp, SentFunction, formDigits);
    // WaitReply calls this with the receive buffer while it waits; it may drop bytes from the
    // buffer before it returns its verdict.
    const auto check = [&](QByteArray &buffer) {
        // Its head, for the log: a copy of the whole would be made again at every drop from it.
        seen = buffer.left(ModbusFrame::LongestFrameBytes);
        // An exception reply to the sent function ends the wait as a refusal before any length is
        // checked.
        if (ModbusFrame::refuses(buffer, tcp, SentFunction, Address, rules.crcOrder))
            return Reply::Refused;
        verdict = ModbusFrame::judge(rules, buffer, Address, TcpPrefix, expectedDigits, judged);
        // RefusedQuietly refuses too, and the end of readWith then skips the failure log and
        // ClearData.
        if (verdict == Verdict::RefusedQuietly)
            return Reply::Refused;
        // The answer ends where its frame does.
        const int frame = ModbusFrame::frameBytes(rules, buffer);
        if (verdict == Verdict::Accepted && answers(judged, formDigits)) {
            AnswerEndsAt(frame);
            return Reply::Complete;
        }
        // A sound frame that answers another request (another function or length) is dropped and
        // the wait goes on for the answer, which may be behind it.
        if (verdict == Verdict::Accepted) {
            // Logged only when the frame answers the sent function at another length and the tries
            // asked for that log.
            if (LogOtherLength && answers(judged, 0))
                qCDebug(modbusLog).noquote() << QStringLiteral("长度匹配失败：") + replyText(judged);
            // A frame length of 0 or less cannot be told, so the whole buffer goes.
            DropUnfit(buffer, frame > 0 ? frame : int(buffer.size()));
            return Reply::Incomplete;
        }
        if (verdict == Verdict::CrcMismatch)
            qCDebug(modbusLog).noquote() << QStringLiteral("Crc失败：") + replyText(judged);
        // The plain reader judges the whole buffer as one reply, whatever its function: only a
        // read's answer, whose count tells where it ends, is judged by its own frame while it waits.
        if (verdict == Verdict::Incomplete && rules.kind == ModbusFrame::Reader::Plain &&
            SentFunction != ModbusFrame::ReadHoldingRegisters)
            return Reply::Incomplete;
        // Otherwise the buffer is searched for an answer of the owed form. takes re-judges a
        // candidate with no length demand, then checks its function and formDigits.
        return passUnfit(buffer, tcp, formDigits,
                         [&](const QByteArray &frame) {
                             return ModbusFrame::judge(rules, frame, Address, TcpPrefix, 0, judged) ==
                                        Verdict::Accepted &&
                                    answers(judged, formDigits);
                         });
    };
    QByteArray bytes;
    const Reply state = WaitReply(check, rules.polls, rules.intervalMs, bytes, form);
    // judged holds the accepted frame, whether the check itself or passUnfit's takes accepted it.
    if (state == Reply::Complete) {
        reply = judged;
        return true;
    }
    // A quiet refusal returns without logging and leaves the buffer as it is.
    if (state == Reply::Refused && verdict == Verdict::RefusedQuietly)
        return false;
    qCDebug(modbusLog).noquote() << QStringLiteral("读取失败：") + LogExcerpt(seen, !rules.logRaw);
    // Only this path calls ClearData: any failure but a quiet refusal, after the buffer head has
    // been logged.
    ClearData();
    return false;
}

QString CollectionModbus::answerForm(bool tcp, uint function, int digits)
{
    // The function is written in decimal and parsed back in decimal by owedAnswerBytes, e.g. "tcp
    // 16 0" for a TCP write whose reply may be any length.
    return QStringLiteral("%1 %2 %3").arg(tcp ? QStringLiteral("tcp") : QStringLiteral("rtu")).arg(function).arg(digits);
}

Device::Reply CollectionModbus::passUnfit(QByteArray &buffer, bool tcp, int digits,
                                          const std::function<bool(const QByteArray &)> &takes)
{
    // Judged as the ledger judges an owed answer, from the first byte that may begin one. Stray
    // bytes in front of an answer are few: where none begins within a frame's length, the bytes
    // are a stream of garbage, dropped whole rather than searched for a frame that noise forged.
    bool damaged = false;
    int passed = 0;
    int owed = -1;
    // Each answerAt call gives either where an answer may begin (owed 0 or more), a damaged
    // answer, or a negative count of bytes to pass. Passing stops once more than LongestFrameBytes
    // have gone.
    while (passed < buffer.size() && passed <= ModbusFrame::LongestFrameBytes) {
        owed = answerAt(QByteArray::fromRawData(buffer.constData() + passed, buffer.size() - passed), tcp,
                        SentFunction, digits, &damaged);
        if (owed >= 0 || damaged)
            break;
        passed -= owed;
    }
    // No possible start within that span: the whole buffer is dropped.
    if (owed < 0 && !damaged)
        passed = int(buffer.size());
    // Bytes ahead of a possible answer go first, and the answer is judged on the next call. For
    // example, three stray bytes then an answer: answerAt gives -3, then a length, and only the
    // three bytes are dropped now.
    if (passed > 0) {
        DropUnfit(buffer, qMin(passed, int(buffer.size())));
        return Reply::Incomplete;
    }
    if (damaged) {
        // A whole read answer of the form whose CRC fails: the try fails on it, as the checking
        // readers do; the plain reader too, as its count says it is whole.
        AnswerEndsAt(-owed);
        return Reply::Invalid;
    }
    // A whole answer with something after it, which the plain reader took into its CRC.
    if (owed > 0 && takes(buffer.left(owed))) {
        AnswerEndsAt(owed);
        return Reply::Complete;
    }
    // A frame of the owed length that takes rejects is dropped whole, so the wait can look past
    // it.
    if (owed > 0)
        DropUnfit(buffer, owed);
    return Reply::Incomplete;
}

int CollectionModbus::frameStart(const QByteArray &bytes) const
{
    // Counts the bytes before the first one that equals the address or is zero. For address "0A"
    // and bytes FF 0A…, that is 1. An address that does not parse, such as the empty one during a
    // probe, lets any byte begin a frame.
    bool known = false;
    const uint from = Address.toUInt(&known, 16);
    if (!known)
        return 0;
    int next = 0;
    while (next < bytes.size() && bytes.at(next) != 0 && quint8(bytes.at(next)) != from)
        ++next;
    return next;
}

int CollectionModbus::owedAnswerBytes(const QByteArray &bytes, const QString &form) const
{
    // The form as answerForm wrote it: framing, function, digits from the address to the last data
    // byte. It is asked about all along what is dropped, a stream of garbage too: bytes that begin
    // neither a frame from this address nor a Modbus TCP header are passed in one step, and the last
    // form is kept parsed.
    if (form != ParsedForm.text) {
        const QStringList parts = form.split(QLatin1Char(' '));
        // Only the count of parts is checked; a malformed number becomes 0. The parse is cached,
        // so repeated calls with the same form skip the split.
        ParsedForm = {form, parts.value(0) == QLatin1String("tcp"), parts.value(1).toUInt(),
                      parts.value(2).toInt(), parts.size() == 3};
    }
    if (!ParsedForm.valid)
        return -1;
    return answerAt(bytes, ParsedForm.tcp, ParsedForm.function, ParsedForm.digits, nullptr);
}

int CollectionModbus::answerAt(const QByteArray &bytes, bool tcp, uint function, int digits, bool *damaged) const
{
    if (damaged)
        *damaged = false;
    // Bytes before the first possible start are passed over at once, e.g. two bytes before the
    // address byte give -2.
    if (const int next = frameStart(bytes))
        return -next;
    // When answerBytes says to pass -found bytes, the pass is stretched to the next possible start
    // read from just after them. For example, found -1 with three more bytes before the next
    // address byte gives -4.
    const int found = ModbusFrame::answerBytes(Rules, bytes, Address, tcp, function, digits, damaged);
    if (found >= 0)
        return found;
    // Passed over up to where the next frame from the address may begin: a long stream of garbage
    // goes in few steps.
    return found - frameStart(QByteArray::fromRawData(bytes.constData() - found, bytes.size() + found));
}

bool CollectionModbus::answers(const QByteArray &reply, int digits) const
{
    // Byte 1 is the function after the address, so an exception reply, with its function changed,
    // never answers. digits 0 skips the length test.
    return reply.size() > 1 && quint8(reply.at(1)) == SentFunction && (digits == 0 || fits(reply, digits));
}

int CollectionModbus::payloadBytes(const QByteArray &frame) const
{
    // The CRC is counted off only when the rules keep it and the link is RTU.
    const bool withCrc = Rules.keepCrc && RtuFraming;
    return frame.size() - (withCrc ? 2 : 0);
}

RegisterReply CollectionModbus::replyData(const QByteArray &frame) const
{
    return RegisterReply::ofFrame(frame.left(payloadBytes(frame)));
}

QString CollectionModbus::replyText(const QByteArray &frame) const
{
    return ModbusFrame::hexText(frame, Rules.upperCase);
}

bool CollectionModbus::fits(const QByteArray &reply, int digits) const
{
    // Compared in hex digits: a 7-byte RTU frame with a kept CRC has a 5-byte payload, 10 digits.
    // atLeast also takes longer replies.
    const int payload = 2 * payloadBytes(reply);
    return Rules.atLeast ? payload >= digits : payload == digits;
}

bool CollectionModbus::openModbusLink(const QString &signalMode, const QString &signal1, const QString &signal2,
                                QString &result)
{
    // A link already up refuses a second open rather than reopening.
    if (LinkState)
        return false;
    return OpenLink(signalMode, signal1, signal2, result);
}

bool CollectionModbus::failOpen(QString &result, const QString &reason)
{
    // Always false, after setting the reason and emitting Close_signals, so callers can return it
    // directly.
    result = reason;
    emit Close_signals();
    return false;
}

bool CollectionModbus::probeAddress(const ModbusFrame::Request &request, bool thenAddress01)
{
    // An instrument whose address was changed since the last opening answers from its new one:
    // the probe takes a reply from any address, and the known one stays when none comes.
    const QString known = Address;
    Address.clear();
    // While probing, the reader drops replies of any other length.
    StrictLength = true;
    // The broadcast address first, then the instruments' factory address.
    for (const QString &address : {QStringLiteral("00"), QStringLiteral("01")}) {
        if (!sendRequest(address + request.pdu))
            break;
        QByteArray reply;
        if (readFrame(reply, request.replyDigits)) {
            // A reply of the wrong length ends the probe, so address 01 is not tried after it.
            if (!fits(reply, request.replyDigits))
                break;
            // In an RTU read reply of address, function and count, byte 3 is the first data byte
            // and byte 4 its low half. The new address is taken from whichever the settings use.
            Address = replyText(reply.mid(Settings.byteSettingsInLowByte ? 4 : 3, 1));
            StrictLength = false;
            return true;
        }
        // An instrument need not answer the broadcast: its silence there owes no late answer.
        if (address == QLatin1String("00"))
            ForgetLate();
        // Without thenAddress01, only the broadcast is tried.
        if (!thenAddress01)
            break;
    }
    Address = known;
    StrictLength = false;
    return false;
}

bool CollectionModbus::exchange(const ModbusFrame::Request &request, QString &reply, const Tries &tries)
{
    QByteArray frame;
    // The frame text is handed back even on failure, so callers can log what came.
    const bool done = exchangeStrictly(request, frame, tries);
    reply = replyText(frame);
    return done;
}

bool CollectionModbus::exchange(const ModbusFrame::Request &request, QString &reply, const Tries &tries,
                                const std::function<bool(const QByteArray &)> &accept)
{
    QByteArray frame;
    const bool done = exchangeFrame(request, frame, tries, accept);
    reply = replyText(frame);
    return done;
}

bool CollectionModbus::exchange(const ModbusFrame::Request &request, RegisterReply &reply, const Tries &tries)
{
    QByteArray frame;
    if (!exchangeStrictly(request, frame, tries))
        return false;
    reply = replyData(frame);
    keepAnswer(request.pdu, reply.data());
    return true;
}

bool CollectionModbus::exchange(const ModbusFrame::Request &request, RegisterReply &reply, const Tries &tries,
                                const std::function<bool(const QByteArray &)> &accept)
{
    QByteArray frame;
    if (!exchangeFrame(request, frame, tries, accept))
        return false;
    reply = replyData(frame);
    keepAnswer(request.pdu, reply.data());
    return true;
}

bool CollectionModbus::registerRead(const QString &request, uint &reg, uint &count)
{
    bool regRead = false;
    bool countRead = false;
    // A read PDU in hex text is "03", four register digits and four count digits. For example,
    // "0300100002" reads two registers from 0x0010.
    reg = request.mid(2, 4).toUInt(&regRead, 16);
    count = request.mid(6, 4).toUInt(&countRead, 16);
    return request.size() == 10 && request.startsWith(QLatin1String("03")) && regRead && countRead &&
           count > 0;
}

bool CollectionModbus::giveBack(const QString &request, const QByteArray &answer)
{
    uint reg = 0;
    uint count = 0;
    // The answer must hold count registers of two bytes each; any bytes beyond them are not
    // written.
    if (!registerRead(request, reg, count) || answer.size() < int(2 * count)) {
        setFailure(FailureKind::NotSent);
        return false;
    }
    // Families answer a block write in the read form or echoed, whatever their settings writes do:
    // either is the acknowledgement.
    const ModbusFrame::Request write =
        ModbusFrame::writeRegisters(reg, QString::fromLatin1(answer.left(int(2 * count)).toHex()));
    QString reply;
    // Writes the first 2*count bytes of the answer to the registers the read covered; a reply in
    // either the read form or the echoed form is the acknowledgement.
    return exchange(write, reply, Settings.writes, [this, &write](const QByteArray &frame) {
        return fits(frame, write.replyDigits) || fits(frame, write.echoed().replyDigits);
    });
}

bool CollectionModbus::stillHolds(const QString &request, const QByteArray &answer)
{
    uint reg = 0;
    uint count = 0;
    // 6 digits of address, function and count, plus two per data byte, so a 4-byte answer is
    // awaited as 14 digits; its data must then equal the old answer.
    RegisterReply reply;
    // Answered as long as it was then: some instruments answer a read with more than it asks.
    return registerRead(request, reg, count) &&
           exchange(ModbusFrame::readRegisters(reg, count).answeredIn(6 + 2 * answer.size()), reply) &&
           reply.data() == answer;
}

bool CollectionModbus::exchangeStrictly(const ModbusFrame::Request &request, QByteArray &frame,
                                        const Tries &tries)
{
    // Only a reply of the request's length is taken: the reader drops any other while it waits.
    StrictLength = true;
    const bool done = exchangeFrame(request, frame, tries, [this, &request](const QByteArray &f) {
        return fits(f, request.replyDigits);
    });
    // Reset on both outcomes, since exchangeFrame returns either way.
    StrictLength = false;
    return done;
}

bool CollectionModbus::exchangeFrame(const ModbusFrame::Request &request, QByteArray &frame,
                                     const Tries &tries,
                                     const std::function<bool(const QByteArray &)> &accept)
{
    return runTries(request, tries, [&] {
        frame.clear();
        // awaitLength hands the reply length to the reader, which adds CRC digits when it keeps
        // them. Otherwise any length is read and accept decides.
        if (!readFrame(frame, tries.awaitLength ? request.replyDigits : 0))
            return false;
        if (accept(frame))
            return true;
        // A reply of the wrong shape records BadFrame with its bytes and spends the try.
        setFailure(FailureKind::BadFrame, frame);
        if (tries.logOtherLength)
            qCDebug(modbusLog).noquote() << QStringLiteral("长度匹配失败：") + replyText(frame);
        return false;
    });
}

bool CollectionModbus::exchange(const ModbusFrame::Request &request, const Tries &tries,
                                const std::function<bool(QByteArray &)> &read,
                                const std::function<bool(const QByteArray &)> &accept)
{
    return runTries(request, tries, [&] {
        QByteArray reply;
        if (!read(reply))
            return false;
        if (accept(reply))
            return true;
        setFailure(FailureKind::BadFrame, reply);
        return false;
    });
}

bool CollectionModbus::runTries(const ModbusFrame::Request &request, const Tries &tries,
                                const std::function<bool()> &readTry)
{
    // With no address known nothing is sent, and NotSent is recorded.
    if (Address.isEmpty())
        return notSent();
    // readWith's check reads this flag during the exchange.
    LogOtherLength = tries.logOtherLength;
    const auto send = [&] {
        if (sendRequest(Address + request.pdu))
            return true;
        if (!tries.refusedSendLog.isEmpty())
            qCDebug(modbusLog).noquote() << tries.refusedSendLog;
        return false;
    };
    // Where no answer may be lost to a later request, a request of one try whose answer does not
    // come is asked again, and the answers of a last try that went unanswered are waited out.
    if (losesNoAnswer() && tries.count == 1)
        return askedAgain([&] { return send() && readTry(); });
    for (int attempt = 0; attempt < tries.count; ++attempt) {
        if (attempt > 0)
            AskAgain();
        // A refused send still counts as a try when retryRefusedSend is set; otherwise it ends the
        // exchange.
        if (!send()) {
            if (!tries.retryRefusedSend)
                return false;
        } else if (readTry()) {
            return true;
        }
        // Pauses fall between tries, and after the last only with pauseAfterLast. retried() gives
        // three tries with three pauses when every try fails.
        if (tries.pauseMs > 0 && (attempt + 1 < tries.count || tries.pauseAfterLast))
            PacingPause(tries.pauseMs);
    }
    if (losesNoAnswer() && unanswered())
        LetOwedLapse();
    return false;
}

CollectionModbus::Tries CollectionModbus::retried()
{
    Tries tries;
    tries.count = 3;
    tries.pauseMs = Pacing::instance().retryPauseMs;
    tries.pauseAfterLast = true;
    tries.retryRefusedSend = true;
    return tries;
}

ModbusFrame::Request CollectionModbus::settingWrite(uint reg, uint value) const
{
    // Function 06 writes one register; otherwise the value goes as a one-register block write of
    // four hex digits.
    if (Settings.oneRegisterByFunction06)
        return ModbusFrame::writeRegister(reg, value);
    return settingsWrite(reg, ModbusFrame::hex(value, 4));
}

ModbusFrame::Request CollectionModbus::settingsWrite(uint reg, const QString &data) const
{
    const ModbusFrame::Request request = ModbusFrame::writeRegisters(reg, data);
    // With writesEchoed the write is checked against the echoed reply form.
    return Settings.writesEchoed ? request.echoed() : request;
}

bool CollectionModbus::writeSetting(const ModbusFrame::Request &request)
{
    QString reply;
    return exchange(request, reply, Settings.writes);
}

bool CollectionModbus::readSetting(uint reg, uint count, RegisterReply &reply)
{
    return exchange(ModbusFrame::readRegisters(reg, count), reply, Settings.reads);
}

bool CollectionModbus::getIndexed(uint reg, bool lowByte, const QStringList &list, QString &entry)
{
    RegisterReply reply;
    if (!readSetting(reg, 1, reply))
        return false;
    // The index sits in the high byte (0) or the low byte (1), and an index past the end of the
    // list fails.
    const int index = reply.byte(lowByte ? 1 : 0);
    if (index >= list.size())
        return false;
    entry = list.at(index);
    return true;
}

bool CollectionModbus::setIndexed(uint reg, bool lowByte, const QStringList &list, const QString &entry)
{
    const int index = list.indexOf(entry);
    if (index < 0)
        return notSent();
    // The inverse of getIndexed: list position 2 is written as 0x0002 in the low byte or 0x0200 in
    // the high byte. An entry not in the list is refused unsent.
    return writeSetting(settingWrite(reg, lowByte ? uint(index) : uint(index) << 8));
}

bool CollectionModbus::getBaud(QString &baudRate)
{
    QString defaultBaud;
    // GetBaudRateList fills defaultBaud, which is not used here.
    return getIndexed(Settings.baud, Settings.byteSettingsInLowByte, GetBaudRateList(defaultBaud), baudRate);
}

bool CollectionModbus::setBaud(QString baudRate)
{
    QString defaultBaud;
    return setIndexed(Settings.baud, Settings.byteSettingsInLowByte, GetBaudRateList(defaultBaud), baudRate);
}

bool CollectionModbus::getFiltering(QString &filtering)
{
    return getIndexed(Settings.filter, Settings.byteSettingsInLowByte, GetFilteringList(), filtering);
}

bool CollectionModbus::setFiltering(QString filtering)
{
    return setIndexed(Settings.filter, Settings.byteSettingsInLowByte, GetFilteringList(), filtering);
}

bool CollectionModbus::getChannelState(QList<bool> &states)
{
    RegisterReply reply;
    const int bits = Settings.channelMapBits;
    // The bitmap is awaited as bits/4 hex digits plus 6 for address, function and count, so 64
    // bits give 22 digits. This read uses the write tries.
    if (!exchange(ModbusFrame::readRegisters(Settings.channelMap, Settings.channelMapReadRegisters).answeredIn(6 + bits / 4), reply,
                  Settings.writes))
        return false;
    // At least GetChannelCount flags, and at least 64 for a 64-bit map.
    states = ModbusFrame::bitmapFlags(reply.bytes(0, bits / 8), qMax(GetChannelCount(), bits == 64 ? 64 : 0),
                                      Settings.channelMapOrder);
    return true;
}

bool CollectionModbus::setChannelState(QList<Struct_Channel> channels)
{
    QList<quint32> numbers;
    for (const Struct_Channel &channel : channels) {
        // One channel outside GetChannelNumbers refuses the whole write before anything is sent.
        if (Settings.listedChannelsOnly && !GetChannelNumbers().contains(QString::number(channel.Number)))
            return notSent();
        numbers << channel.Number;
    }
    return writeSetting(settingsWrite(Settings.channelMap,
                                      ModbusFrame::channelBitmap(numbers, Settings.channelNumbering,
                                                                 Settings.channelMapBits, Settings.channelMapOrder)));
}

bool CollectionModbus::getDotted(uint reg, QString &dotted)
{
    RegisterReply reply;
    if (!readSetting(reg, 2, reply))
        return false;
    // Two registers, four bytes, one for each dotted part.
    dotted = ModbusFrame::dotted(reply.bytes(0, 4));
    return true;
}

bool CollectionModbus::setDotted(uint reg, const QString &dotted)
{
    QString data;
    if (!ModbusFrame::dottedToHex(dotted, data))
        return notSent();
    return writeSetting(settingsWrite(reg, data));
}

bool CollectionModbus::getNetIP(QString &ip)
{
    return getDotted(Settings.netIP, ip);
}

bool CollectionModbus::setNetIP(QString ip)
{
    return setDotted(Settings.netIP, ip);
}

bool CollectionModbus::getNetMask(QString &mask)
{
    return getDotted(Settings.netMask, mask);
}

bool CollectionModbus::setNetMask(QString mask)
{
    return setDotted(Settings.netMask, mask);
}

bool CollectionModbus::getNetPort(QString &port)
{
    RegisterReply reply;
    if (!readSetting(Settings.netPort, 1, reply))
        return false;
    // Without portHighByteFirst the bytes are swapped: a register read as 0x901F gives port
    // 0x1F90, which is 8080.
    const uint value = Settings.portHighByteFirst ? reply.u16(0) : uint(reply.byte(1)) << 8 | reply.byte(0);
    port = QString::number(value);
    return true;
}

bool CollectionModbus::setNetPort(QString port)
{
    uint value = 0;
    if (!ModbusFrame::portNumber(port, value))
        return notSent();
    // The same swap on writing: 8080 (0x1F90) goes out as 0x901F.
    if (!Settings.portHighByteFirst)
        value = ((value & 0xff) << 8) | (value >> 8);
    return writeSetting(settingWrite(Settings.netPort, value));
}

bool CollectionModbus::setAddress(QString newAddress)
{
    if (newAddress.size() != 2 || !isHex(newAddress))
        return notSent();
    const uint value = newAddress.toUInt(nullptr, 16);
    // For example, "0A" is written as 0x000A in the low byte or 0x0A00 in the high byte.
    return writeSetting(settingWrite(Settings.address, Settings.byteSettingsInLowByte ? value : value << 8));
}

bool CollectionModbus::getVersion(QString &version)
{
    // An identification read takes precedence; with no version register either, the version is a
    // fixed "1".
    if (Settings.identityDigits > 0)
        return getIdentifiedVersion(version);
    if (Settings.version == 0) {
        version = QStringLiteral("1");
        return true;
    }
    RegisterReply reply;
    if (!readSetting(Settings.version, 1, reply))
        return false;
    // Four hex digits in the letter case the reader hands replies back in.
    const QString digits = ModbusFrame::hex(reply.u16(0), 4);
    version = Rules.upperCase ? digits.toUpper() : digits;
    return true;
}

bool CollectionModbus::getIdentifiedVersion(QString &version)
{
    QByteArray reply;
    const auto anyLength = [](const QByteArray &) { return true; };
    if (!exchangeFrame(ModbusFrame::readIdentification().answeredIn(Settings.identityDigits), reply,
                       Settings.reads, anyLength))
        return false;
    // The length is checked here rather than by the reader, so a reply of another length is logged
    // with its size.
    if (2 * reply.size() != Settings.identityDigits) {
        qCDebug(modbusLog).noquote()
            << QStringLiteral("data.length() = %1  %2").arg(2 * reply.size()).arg(replyText(reply));
        setFailure(FailureKind::BadFrame, reply);
        return false;
    }
    // The objects follow the 8-byte header in order, each an id byte, a length byte and its text.
    const auto text = [&reply](int at, int size) { return QString::fromLatin1(reply.mid(at, size)); };
    // Each text has an id and a length byte before it. After the 8-byte header, a 4-character
    // vendor puts the product at 8+2+4+2 = 16.
    const int vendorAt = 8 + 2;
    const int productAt = vendorAt + int(Settings.identityVendor.size()) + 2;
    const int revisionAt = productAt + int(Settings.identityProduct.size()) + 2;
    const QString vendor = text(vendorAt, int(Settings.identityVendor.size()));
    if (vendor != Settings.identityVendor) {
        qCDebug(modbusLog).noquote() << QStringLiteral("Company = ") + vendor + QStringLiteral("  ") +
                                            replyText(reply);
        return false;
    }
    const QString product = text(productAt, int(Settings.identityProduct.size()));
    if (product != Settings.identityProduct) {
        qCDebug(modbusLog).noquote() << QStringLiteral("Code = ") + product + QStringLiteral("  ") +
                                            replyText(reply);
        return false;
    }
    // The revision runs to the end of the reply, whatever its own length byte says.
    version = text(revisionAt, int(reply.size()) - revisionAt);
    return true;
}

bool CollectionModbus::getModelText(QString &model)
{
    RegisterReply reply;
    // Five registers, ten bytes of model text.
    if (!readSetting(Settings.modelText, 5, reply))
        return false;
    const QByteArray bytes = reply.bytes(0, 10);
    model = Settings.modelTextUtf8 ? QString::fromUtf8(bytes) : QString::fromLatin1(bytes);
    return true;
}

bool CollectionModbus::identify(QString &model)
{
    return getModelText(model);
}

bool CollectionModbus::GetSystemInfo(QString &serial, QString &version, QString &address, QString &baudRate,
                                     QString &ip, QString &mask, QString &port, QString &filtering)
{
    // The address reported is the one the link already uses, not a register read.
    address = Address;
    // Mask positions follow SetSystemInfo's order: 0 address, 1 baud, 2 IP, 3 mask, 4 port, 5
    // filtering.
    const QList<bool> marked = GetSettingMask();
    if (!marked.value(5) && Settings.absentFilterReadsZero)
        filtering = QStringLiteral("0");
    if (Settings.version == 0)
        version = QStringLiteral("1");
    const QList<std::pair<bool, std::function<bool()>>> steps{
        {true,
         [&] {
             // The identity read comes first and gates the rest; an empty address fails it too.
             if (!identify(serial) || Address.isEmpty())
                 return false;
             setSerial(serial);
             return true;
         }},
        {Settings.version != 0, [&] { return getVersion(version); }},
        {marked.value(1), [&] { return getBaud(baudRate); }},
        {marked.value(2), [&] { return getNetIP(ip); }},
        {marked.value(3), [&] { return getNetMask(mask); }},
        {marked.value(4), [&] { return getNetPort(port); }},
        {marked.value(5), [&] { return getFiltering(filtering); }},
    };
    for (const auto &step : steps) {
        if (!step.first)
            continue;
        // The first failing read ends the call; values read before it stay in the out parameters.
        if (!step.second())
            return false;
        // Some loggers need the time between requests.
        if (Settings.pauseBetweenReads)
            PacingPause(ModbusPacing::instance().settingsReadPauseMs);
    }
    return true;
}

bool CollectionModbus::SetSystemInfo(QString address, QString baudRate, QString ip, QString mask,
                                     QString port, QString filtering, QString &message)
{
    const QList<bool> marked = GetSettingMask();
    // A value the instrument cannot take is refused before anything is written: a bad value
    // found after the address write would leave the instrument half set.
    if (!settingsValid(marked, address, baudRate, ip, mask, port, filtering)) {
        message = settingsMessage(false);
        return notSent();
    }
    const QList<std::function<bool()>> all{
        [&] { return setAddress(address); }, [&] { return setBaud(baudRate); },
        [&] { return setNetIP(ip); },        [&] { return setNetMask(mask); },
        [&] { return setNetPort(port); },    [&] { return setFiltering(filtering); },
    };
    QList<std::function<bool()>> steps;
    // Only marked settings are written, in the fixed order of all, with the address first.
    for (int i = 0; i < all.size(); ++i) {
        if (marked.value(i))
            steps << all.at(i);
    }
    return writeSettings(steps, message);
}

bool CollectionModbus::settingsValid(const QList<bool> &marked, const QString &address, const QString &baudRate,
                                     const QString &ip, const QString &mask, const QString &port,
                                     const QString &filtering)
{
    QString defaultBaud;
    QString digits;
    uint number = 0;
    // One validity per mask position, in the same order as the writes; digits and number are
    // scratch.
    const QList<bool> valid{
        address.size() == 2 && isHex(address),
        GetBaudRateList(defaultBaud).contains(baudRate),
        ModbusFrame::dottedToHex(ip, digits),
        ModbusFrame::dottedToHex(mask, digits),
        ModbusFrame::portNumber(port, number),
        GetFilteringList().contains(filtering),
    };
    for (int i = 0; i < valid.size(); ++i) {
        // An unmarked value is not checked, so empty text for a hidden setting passes.
        if (marked.value(i) && !valid.at(i))
            return false;
    }
    return true;
}

bool CollectionModbus::writeSettings(const QList<std::function<bool()>> &steps, QString &message)
{
    bool done = true;
    // Stops at the first failed write, and writes already made are not undone. The settle pause
    // falls between writes, not before the first.
    for (int i = 0; i < steps.size() && done; ++i) {
        if (i > 0)
            PacingPause(Pacing::instance().settlePauseMs);
        done = steps.at(i)();
    }
    message = settingsMessage(done);
    return done;
}

QString CollectionModbus::settingsMessage(bool done) const
{
    return done ? tr("设置成功，重启后生效。") : tr("设置失败，请检查设备连接。");
}

bool CollectionModbus::checkChannels(const QList<Struct_Channel> &channels, QString &error,
                                     const std::function<QString(const Struct_Channel &)> &refuse)
{
    if (channels.isEmpty()) {
        error = QStringLiteral("No Channel！");
        return notSent();
    }
    for (const Struct_Channel &channel : channels) {
        // A null refuse checks nothing per channel; CheckChoices then judges the list as a whole.
        const QString refused = refuse ? refuse(channel) : QString();
        if (!refused.isEmpty()) {
            error = refused;
            return notSent();
        }
    }
    const QString refused = CheckChoices(channels);
    if (refused.isEmpty())
        return true;
    error = refused;
    return notSent();
}

bool CollectionModbus::runSteps(const QList<Struct_Channel> &channels, QString &error,
                                const QList<SetupStep> &steps)
{
    for (const SetupStep &step : steps) {
        // The first step that fails hands back its own error text.
        if (!step.first(channels)) {
            error = step.second;
            return false;
        }
    }
    return true;
}

// Pairs a setup write with the text runSteps reports when it fails.
CollectionModbus::SetupStep CollectionModbus::rangeStep(const SetupWrite &write)
{
    return {write, QStringLiteral("Set Range Error！")};
}

CollectionModbus::SetupStep CollectionModbus::wireStep(const SetupWrite &write)
{
    return {write, QStringLiteral("Set Wire Error！")};
}

CollectionModbus::SetupStep CollectionModbus::stateStep(const SetupWrite &write)
{
    return {write, QStringLiteral("Set State Error！")};
}

CollectionModbus::SetupStep CollectionModbus::stateStep()
{
    return stateStep([this](const QList<Struct_Channel> &channels) { return setChannelState(channels); });
}

bool CollectionModbus::clockBytes(const QDateTime &time, QString &data)
{
    const QDate date = time.date();
    const QTime clock = time.time();
    // The year goes as one byte offset from 2000, hence 2000 to 2255. Month, day, hour, minute and
    // second follow, each two hex digits, twelve in all.
    if (!time.isValid() || date.year() < 2000 || date.year() > 2255)
        return false;
    data.clear();
    for (int value :
         {date.year() - 2000, date.month(), date.day(), clock.hour(), clock.minute(), clock.second()})
        data += ModbusFrame::hex(uint(value), 2);
    return true;
}

RecordFileForm CollectionModbus::timeFirstRecords(const QString &timeColumn)
{
    RecordFileForm form;
    form.HeaderStart = QStringList{timeColumn};
    form.KnownChannelsOnly = false;
    form.TimeFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");
    form.LogBadTime = false;
    return form;
}
