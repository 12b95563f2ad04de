#include "ModbusFrame.h"

#include <QStringList>
#include <QtEndian>

#include <algorithm>

namespace ModbusFrame {

namespace {
bool isDecimal(const QString &text, int maxDigits)
{
    if (text.isEmpty() || text.size() > maxDigits)
        return false;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}
} // namespace

bool dottedToHex(const QString &dotted, QString &hexDigits)
{
    const QStringList parts = dotted.split(QLatin1Char('.'));
    if (parts.size() != 4)
        return false;
    QString digits;
    for (const QString &part : parts) {
        if (!isDecimal(part, 3) || part.toUInt() > 255)
            return false;
        digits += hex(part.toUInt(), 2);
    }
    hexDigits = digits;
    return true;
}

bool portNumber(const QString &text, uint &port)
{
    if (!isDecimal(text, 5) || text.toUInt() > 65535)
        return false;
    port = text.toUInt();
    return true;
}

QString dotted(const QByteArray &bytes)
{
    QStringList parts;
    for (int i = 0; i < 4; ++i)
        parts << QString::number(i < bytes.size() ? quint8(bytes.at(i)) : 0);
    return parts.join(QLatin1Char('.'));
}

quint16 crc16(const QByteArray &bytes)
{
    quint16 crc = 0xFFFF;
    for (const char byte : bytes) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? quint16((crc >> 1) ^ 0xA001) : quint16(crc >> 1);
    }
    return crc;
}

namespace {
// The two CRC bytes of `bytes` as they go on the wire in the given order.
QByteArray crcBytes(const QByteArray &bytes, CrcOrder order)
{
    const quint16 crc = crc16(bytes);
    const quint16 wire = order == CrcOrder::LowFirst ? qToLittleEndian(crc) : qToBigEndian(crc);
    return QByteArray(reinterpret_cast<const char *>(&wire), int(sizeof wire));
}
} // namespace

QString getCRC(const QString &hexText, CrcOrder order)
{
    return ModbusFrame::hexText(crcBytes(toBytes(hexText), order), true);
}

bool crcMatches(const QByteArray &frame, CrcOrder order)
{
    return frame.size() >= 2 && frame.right(2) == crcBytes(frame.left(frame.size() - 2), order);
}

QByteArray toBytes(const QString &hexText)
{
    return QByteArray::fromHex(hexText.toLatin1());
}

QString hexText(const QByteArray &bytes, bool upperCase)
{
    const QString text = QString::fromLatin1(bytes.toHex());
    return upperCase ? text.toUpper() : text;
}

QString hex(uint value, int width)
{
    return QStringLiteral("%1").arg(value, width, 16, QLatin1Char('0'));
}

Request readRegisters(uint reg, uint count)
{
    return {hex(ReadHoldingRegisters, 2) + hex(reg, 4) + hex(count, 4), 6 + 4 * int(count)};
}

Request writeRegisters(uint reg, const QString &data)
{
    const uint registers = uint(data.size() / 4);
    return {hex(WriteMultipleRegisters, 2) + hex(reg, 4) + hex(registers, 4) + hex(2 * registers, 2) + data,
            6 + 4 * int(registers)};
}

Request writeRegister(uint reg, uint value)
{
    const QString pdu = hex(WriteSingleRegister, 2) + hex(reg, 4) + hex(value, 4);
    return {pdu, 2 + int(pdu.size())};
}

Request readIdentification()
{
    return {hex(EncapsulatedInterface, 2) + hex(DeviceIdentification, 2) + hex(BasicObjects, 2) +
                hex(FirstObject, 2),
            0};
}

QList<int> unpackCodes(const QByteArray &block, int count)
{
    QList<int> codes;
    for (int p = 0; p < count; ++p)
        codes << (p / 4 < block.size() ? (quint8(block.at(p / 4)) >> (2 * (p % 4))) & 3 : 0);
    return codes;
}

QByteArray packCodes(const QList<int> &codes, QByteArray block)
{
    for (int p = 0; p < codes.size(); ++p) {
        if (p / 4 >= block.size())
            block.append('\0');
        const int shift = 2 * (p % 4);
        block[p / 4] = char((quint8(block.at(p / 4)) & ~(3 << shift)) | ((codes.at(p) & 3) << shift));
    }
    return block;
}

QString channelBitmap(const QList<quint32> &numbers, Numbering numbering, int bits, ByteOrder order)
{
    // One byte at a time from the bit positions, so a bitmap may be wider than any integer.
    QByteArray bitmap(bits / 8, '\0');
    for (quint32 number : numbers) {
        const quint32 bit = numbering == Numbering::Vq90 ? (number < 101 ? 0 : number - 100) : number - 1;
        if ((numbering == Numbering::Vq90 || number >= 1) && bit < quint32(bitmap.size()) * 8)
            bitmap[int(bit / 8)] = char(quint8(bitmap.at(int(bit / 8))) | (1 << (bit % 8)));
    }
    QString digits;
    for (const char byte : bitmap) {
        const QString pair = hex(quint8(byte), 2);
        digits = order == ByteOrder::LowFirst ? digits + pair : pair + digits;
    }
    return digits;
}

QList<bool> bitmapFlags(QByteArray bytes, int count, ByteOrder order)
{
    if (order == ByteOrder::HighFirst)
        std::reverse(bytes.begin(), bytes.end());
    QList<bool> flags;
    for (int j = 0; j < count; ++j)
        flags << (j / 8 < bytes.size() && (quint8(bytes.at(j / 8)) >> (j % 8)) & 1);
    return flags;
}

QStringList baudRates(int count)
{
    static const QStringList rates{
        QStringLiteral("1200"),  QStringLiteral("2400"),   QStringLiteral("4800"),
        QStringLiteral("9600"),  QStringLiteral("19200"),  QStringLiteral("38400"),
        QStringLiteral("57600"), QStringLiteral("115200"), QStringLiteral("230400")};
    return rates.mid(0, count);
}

QString rtu(const QString &frame, CrcOrder order)
{
    return frame + getCRC(frame, order);
}

QString tcp(const QString &prefix, const QString &frame)
{
    return prefix + hex(uint(frame.size() / 2), 4) + frame;
}

namespace {

// True when the hex text of `bytes`, in the reader's letter case, begins with `digits` (a device
// address or the Modbus TCP prefix as the driver keeps them).
bool beginsWith(const QByteArray &bytes, const QString &digits, bool upperCase)
{
    return hexText(bytes.left((int(digits.size()) + 1) / 2), upperCase).startsWith(digits);
}

// The length of a write answer echoing the request, and of an exception answer, CRC included.
constexpr int EchoBytes = 8;
constexpr int ExceptionBytes = 5;

// The whole length, CRC included, of a function-10 answer that `bytes` (three at least) begin:
// the echo of the request, or the read form some instruments give, as long as its byte count says.
// The one whose CRC is right, and whose header can be what it claims, is it: an echo names 1 to
// 123 registers (the most one write carries), a read form counts whole registers. A read form
// ending in a zero byte can carry an echo's CRC where an echo would end, so the CRC alone cannot
// tell them apart. While neither has all arrived, 0; a damaged one is taken by its count.
int writeAnswerBytes(const ReaderRules &rules, const QByteArray &bytes)
{
    const int count = quint8(bytes.at(2));
    const int counted = count + 5;
    const auto plausible = [&](int length) {
        if (length == counted && count > 0 && count % 2 == 0)
            return true;
        return length == EchoBytes && bytes.at(4) == 0 && quint8(bytes.at(5)) >= 1 &&
               quint8(bytes.at(5)) <= 0x7b;
    };
    for (const int length : {qMin(counted, EchoBytes), qMax(counted, EchoBytes)}) {
        if (bytes.size() >= length && plausible(length) && crcMatches(bytes.left(length), rules.crcOrder))
            return length;
    }
    return bytes.size() >= qMax(counted, EchoBytes) ? counted : 0;
}

// The whole length, CRC included, of the checking reader's reply that `bytes` (three at least)
// begins; 0 for a function that reader does not take; -1 while a function-10 answer has not all
// arrived.
int checkedReplyBytes(const ReaderRules &rules, const QByteArray &bytes)
{
    const uint function = quint8(bytes.at(1));
    if (function == ReadHoldingRegisters)
        return quint8(bytes.at(2)) + 5;
    if (function == WriteMultipleRegisters) {
        const int length = writeAnswerBytes(rules, bytes);
        return length > 0 ? length : -1;
    }
    if (function == WriteSingleRegister)
        return EchoBytes;
    if (function == EncapsulatedInterface && rules.identityDigits > 0)
        return rules.identityDigits / 2 + 2;
    return 0;
}

Verdict judgePlain(const ReaderRules &rules, const QByteArray &bytes, const QString &address,
                   int expectedDigits, QByteArray &reply)
{
    if (bytes.size() < 3 || 2 * bytes.size() < expectedDigits)
        return Verdict::Incomplete;
    if (!address.isEmpty() && !beginsWith(bytes, address, rules.upperCase))
        return Verdict::Refused;
    if (!crcMatches(bytes, rules.crcOrder))
        return Verdict::Incomplete; // the rest of the reply may still be on its way
    reply = bytes;
    return Verdict::Accepted;
}

Verdict judgeChecking(const ReaderRules &rules, const QByteArray &bytes, const QString &address,
                      QByteArray &reply)
{
    if (bytes.size() < 3)
        return Verdict::Incomplete;
    if (!address.isEmpty() && !beginsWith(bytes, address, rules.upperCase))
        return Verdict::Refused;
    const uint function = quint8(bytes.at(1));
    if (rules.refuse81 && (function == ReadHoldingRegisters || function == WriteMultipleRegisters) &&
        bytes.size() == 5 && quint8(bytes.at(2)) == 0x81)
        return Verdict::RefusedQuietly;
    const int complete = checkedReplyBytes(rules, bytes);
    if (complete == 0)
        return Verdict::Refused; // exception replies and unknown functions
    if (complete < 0 || bytes.size() < complete)
        return Verdict::Incomplete;
    // The count says where the frame ends: what follows it (the next frame, a stray byte) is no
    // part of it and has no say in its CRC.
    const QByteArray frame = bytes.left(complete);
    reply = rules.keepCrc ? frame : frame.left(complete - 2);
    if (!crcMatches(frame, rules.crcOrder))
        return Verdict::CrcMismatch;
    return Verdict::Accepted;
}

Verdict judgeTcp(const ReaderRules &rules, const QByteArray &bytes, const QString &address,
                 const QString &tcpPrefix, QByteArray &reply)
{
    if (bytes.size() < 6)
        return Verdict::Incomplete;
    if (!beginsWith(bytes, tcpPrefix, rules.upperCase))
        return Verdict::Refused;
    const int length = (quint8(bytes.at(4)) << 8) | quint8(bytes.at(5));
    if (length < 2) // a frame holds at least the address and the function
        return Verdict::Refused;
    if (bytes.size() < length + 6)
        return Verdict::Incomplete;
    const QByteArray frame = bytes.mid(6, length);
    if (!address.isEmpty() && !beginsWith(frame, address, rules.upperCase))
        return Verdict::Refused;
    const uint function = quint8(frame.at(1));
    if (function == ReadHoldingRegisters || function == WriteMultipleRegisters) {
        if (frame.size() < 3 || frame.size() < quint8(frame.at(2)) + 3)
            return Verdict::Refused;
    } else if (function != WriteSingleRegister) {
        return Verdict::Refused;
    }
    reply = frame;
    return Verdict::Accepted;
}

} // namespace

int frameBytes(const ReaderRules &rules, const QByteArray &buffer)
{
    const int size = buffer.size();
    int bytes = size;
    if (rules.kind == Reader::Tcp && size >= 6) {
        const int length = (quint8(buffer.at(4)) << 8) | quint8(buffer.at(5));
        if (length >= 2 && length <= LongestFrameBytes)
            bytes = 6 + length;
    } else if (rules.kind == Reader::Checking && size >= 3) {
        if (const int reply = checkedReplyBytes(rules, buffer))
            bytes = reply < 0 ? size + 1 : reply;
        else if (quint8(buffer.at(1)) & 0x80)
            bytes = ExceptionBytes;
    }
    return bytes > size ? 0 : bytes;
}

namespace {
// Whether `frame` (two bytes at least) comes from `address` (any while it is empty).
bool fromAddress(const QByteArray &frame, const QString &address)
{
    bool ok = false;
    const uint from = address.toUInt(&ok, 16);
    return address.isEmpty() || (ok && quint8(frame.at(0)) == from);
}

// Whether a whole frame's payload of `payload` bytes (address to the last data byte) has the
// length of an answer of `digits` digits.
bool ofLength(const ReaderRules &rules, int payload, int digits)
{
    return digits == 0 || (rules.atLeast ? 2 * payload >= digits : 2 * payload == digits);
}
} // namespace

namespace {
// answerBytes, with the CRC of a whole RTU frame checked (`checked`) or not.
int framedAnswerBytes(const ReaderRules &rules, const QByteArray &bytes, const QString &address, bool tcp,
                      uint function, int digits, bool checked)
{
    const int header = tcp ? 6 : 0;
    if (tcp && !QByteArray(4, '\0').startsWith(bytes.left(4)))
        return -1;
    // The all-channel blocks of the multi-channel loggers are longer than any standard frame.
    const int longest = qMax(LongestFrameBytes, digits / 2 + 2);
    // Looked at in place: the owed answers are looked for at every byte of what arrives.
    const QByteArray frame =
        bytes.size() > header ? QByteArray::fromRawData(bytes.constData() + header, qMin(int(bytes.size()) - header, longest))
                              : QByteArray();
    // The address and the function say whether an answer to the request begins here.
    if (frame.size() >= 1 && !fromAddress(frame, address))
        return -1;
    if (frame.size() < 2)
        return 0;
    const uint got = quint8(frame.at(1));
    if (got != function && got != (function | 0x80))
        return -1;
    int length = 0; // of the frame, CRC included in RTU
    if (tcp) {
        if (bytes.size() < 6)
            return 0;
        length = (quint8(bytes.at(4)) << 8) | quint8(bytes.at(5));
        if (length < 2 || length > longest)
            return -1;
    } else if (got != function) {
        length = ExceptionBytes;
    } else if (frame.size() < 3) {
        return 0;
    } else if (function == ReadHoldingRegisters && digits / 2 + 2 > 0xff + 5 &&
               quint8(frame.at(2)) == ((digits / 2 - 3) & 0xff)) {
        length = digits / 2 + 2; // a block too long for its count byte
    } else {
        ReaderRules checking = rules;
        checking.kind = Reader::Checking;
        length = checkedReplyBytes(checking, frame);
        if (length == 0)
            return -1;
    }
    if (length < 0)
        return 0;
    // A frame that announces a length no answer of the form has is none, however many bytes follow:
    // it holds back nothing behind it while the rest of it would be awaited.
    const int payload = tcp ? length : length - 2;
    if (got == function && !ofLength(rules, payload, digits))
        return -1;
    if (frame.size() < length)
        return 0;
    if (checked && !tcp && !crcMatches(frame.left(length), rules.crcOrder))
        return -1;
    return header + length;
}
} // namespace

int answerBytes(const ReaderRules &rules, const QByteArray &bytes, const QString &address, bool tcp,
                uint function, int digits, bool *damaged)
{
    if (damaged)
        *damaged = false;
    const int length = framedAnswerBytes(rules, bytes, address, tcp, function, digits, false);
    if (length <= 0 || tcp || crcMatches(bytes.left(length), rules.crcOrder))
        return length;
    // A whole frame by its own length whose CRC fails answers nothing: it may be a damaged copy of
    // any answer, noise like an answer's start in front of an answer, or a piece of a cut one.
    // Where an answer begins inside it, or may still begin, the bytes before it are passed over;
    // else the whole frame is.
    for (int at = 1; at < length; ++at) {
        const QByteArray rest = QByteArray::fromRawData(bytes.constData() + at, bytes.size() - at);
        const int inner = framedAnswerBytes(rules, rest, address, tcp, function, digits, true);
        if (inner > 0)
            return -at;
        if (inner == 0)
            return 0;
    }
    // Only a read answer, told by its count, is called damaged: a few bytes that read like an
    // exception or an echo are too easily noise.
    if (damaged)
        *damaged = quint8(bytes.at(1)) == ReadHoldingRegisters;
    return -length;
}

bool refuses(const QByteArray &buffer, bool tcp, uint function, const QString &address, CrcOrder order)
{
    const QByteArray frame = tcp ? buffer.mid(6) : buffer;
    if (frame.size() < (tcp ? 3 : 5) || quint8(frame.at(1)) != quint8(function | 0x80))
        return false;
    bool ok = false;
    const uint from = address.toUInt(&ok, 16);
    if (!address.isEmpty() && (!ok || quint8(frame.at(0)) != from))
        return false;
    if (tcp)
        return buffer.startsWith(QByteArray(4, '\0'));
    return crcMatches(frame.left(5), order);
}

Verdict judge(const ReaderRules &rules, const QByteArray &buffer, const QString &address,
              const QString &tcpPrefix, int expectedDigits, QByteArray &reply)
{
    // No reply is longer than the longest frame, so a byte beyond it decides as well as any number
    // of them: the buffer is judged on that much alone, whatever a peer keeps sending.
    if (rules.kind == Reader::Plain && buffer.size() > LongestFrameBytes)
        return Verdict::Refused; // the whole buffer would have to be the reply
    const QByteArray bytes = buffer.left(LongestFrameBytes + 1);
    switch (rules.kind) {
    case Reader::Plain:
        return judgePlain(rules, bytes, address, expectedDigits, reply);
    case Reader::Checking:
        return judgeChecking(rules, bytes, address, reply);
    case Reader::Tcp:
        return judgeTcp(rules, bytes, address, tcpPrefix.toUpper(), reply);
    }
    return Verdict::Refused;
}

} // namespace ModbusFrame
