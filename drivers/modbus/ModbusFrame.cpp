#include "ModbusFrame.h"

#include <QStringList>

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

QString getCRC(const QString &hexText, CrcOrder order)
{
    quint16 crc = crc16(toBytes(hexText));
    if (order == CrcOrder::LowFirst)
        crc = quint16((crc << 8) | (crc >> 8));
    return hex(crc, 4).toUpper();
}

QByteArray toBytes(const QString &hexText)
{
    return QByteArray::fromHex(hexText.toLatin1());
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

int hexAt(const QString &text, int at, int digits)
{
    bool ok = false;
    const int value = text.mid(at, digits).toInt(&ok, 16);
    return ok ? value : -1;
}

bool isCounted(const QString &function)
{
    return function == QLatin1String("03") || function == QLatin1String("10");
}

Verdict judgePlain(const ReaderRules &rules, const QString &text, const QString &address, int expectedDigits,
                   QString &reply)
{
    if (text.size() < 6 || text.size() < expectedDigits)
        return Verdict::Incomplete;
    if (!address.isEmpty() && !text.startsWith(address))
        return Verdict::Refused;
    const QString body = text.left(text.size() - 4);
    if (getCRC(body, rules.crcOrder) != text.right(4).toUpper())
        return Verdict::Incomplete; // the rest of the reply may still be on its way
    reply = text;
    return Verdict::Accepted;
}

Verdict judgeChecking(const ReaderRules &rules, const QString &text, const QString &address, QString &reply)
{
    if (text.size() < 6)
        return Verdict::Incomplete;
    if (!address.isEmpty() && !text.startsWith(address))
        return Verdict::Refused;
    const QString function = text.mid(2, 2);
    int complete = 0;
    if (isCounted(function)) {
        if (rules.refuse81 && text.size() == 10 && text.mid(4, 2) == QLatin1String("81"))
            return Verdict::RefusedQuietly;
        complete = 2 * hexAt(text, 4, 2) + 10;
    } else if (function == QLatin1String("06")) {
        complete = 16;
    } else if (function.compare(QLatin1String("2B"), Qt::CaseInsensitive) == 0 && rules.identityDigits > 0) {
        complete = rules.identityDigits + 4;
    } else {
        return Verdict::Refused; // exception replies and unknown functions
    }
    if (text.size() < complete)
        return Verdict::Incomplete;
    const QString body = text.left(text.size() - 4);
    reply = rules.keepCrc ? text : body;
    if (getCRC(body, rules.crcOrder) != text.right(4).toUpper())
        return Verdict::CrcMismatch;
    return Verdict::Accepted;
}

Verdict judgeTcp(const QString &text, const QString &address, const QString &tcpPrefix, QString &reply)
{
    if (text.size() < 12)
        return Verdict::Incomplete;
    if (!text.startsWith(tcpPrefix))
        return Verdict::Refused;
    const int length = hexAt(text, 8, 4);
    if (length < 2) // a frame holds at least the address and the function
        return Verdict::Refused;
    if (text.size() < 2 * length + 12)
        return Verdict::Incomplete;
    const QString frame = text.mid(12, 2 * length);
    if (!address.isEmpty() && !frame.startsWith(address))
        return Verdict::Refused;
    const QString function = frame.mid(2, 2);
    if (isCounted(function)) {
        const int count = hexAt(frame, 4, 2);
        if (count < 0 || frame.size() < 2 * count + 6)
            return Verdict::Refused;
    } else if (function != QLatin1String("06")) {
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
        const uint function = quint8(buffer.at(1));
        if (function == ReadHoldingRegisters || function == WriteMultipleRegisters)
            bytes = quint8(buffer.at(2)) + 5;
        else if (function == WriteSingleRegister)
            bytes = 8;
        else if (function & 0x80)
            bytes = 5;
        else if (function == EncapsulatedInterface && rules.identityDigits > 0)
            bytes = rules.identityDigits / 2 + 2;
    }
    return bytes > size ? 0 : bytes;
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
    const QString body = QString::fromLatin1(frame.left(3).toHex());
    return getCRC(body, order) == QString::fromLatin1(frame.mid(3, 2).toHex()).toUpper();
}

Verdict judge(const ReaderRules &rules, const QByteArray &buffer, const QString &address,
              const QString &tcpPrefix, int expectedDigits, QString &reply)
{
    // No reply is longer than the longest frame, so a byte beyond it decides as well as any number
    // of them: the buffer is judged on that much alone, whatever a peer keeps sending.
    if (rules.kind == Reader::Plain && buffer.size() > LongestFrameBytes)
        return Verdict::Refused; // the whole buffer would have to be the reply
    const QString hexText = QString::fromLatin1(buffer.left(LongestFrameBytes + 1).toHex());
    const QString text = rules.upperCase ? hexText.toUpper() : hexText;
    switch (rules.kind) {
    case Reader::Plain:
        return judgePlain(rules, text, address, expectedDigits, reply);
    case Reader::Checking:
        return judgeChecking(rules, text, address, reply);
    case Reader::Tcp:
        return judgeTcp(text, address, tcpPrefix.toUpper(), reply);
    }
    return Verdict::Refused;
}

} // namespace ModbusFrame
