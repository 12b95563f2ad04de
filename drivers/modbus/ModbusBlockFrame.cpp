#include "ModbusBlockFrame.h"

#include "RegisterReply.h"

namespace ModbusFrame {

namespace {
constexpr int HeaderBytes = RegisterReply::HeaderBytes;
constexpr int CrcBytes = 2;
constexpr int TcpHeaderBytes = 6;
constexpr quint8 ReadFunction = 0x03;

// True when the reply starts with the device's address and the read function.
bool startsRight(const QByteArray &bytes, const QString &address)
{
    bool ok = false;
    const uint device = address.toUInt(&ok, 16);
    return ok && address.size() == 2 && bytes.size() >= 2 && quint8(bytes.at(0)) == device &&
           quint8(bytes.at(1)) == ReadFunction;
}
} // namespace

QByteArray calcCrc(const QByteArray &bytes)
{
    const quint16 crc = crc16(bytes);
    QByteArray wire;
    wire.append(char(crc & 0xff)).append(char(crc >> 8));
    return wire;
}

Verdict judgeBlockRtu(const QByteArray &buffer, const QString &address, int expectedLength, QByteArray &frame)
{
    if (buffer.size() < HeaderBytes)
        return Verdict::Incomplete;
    if (!startsRight(buffer, address))
        return Verdict::Refused;
    // Below 256 bytes the count is whole, and a reply announcing another length is no answer.
    const int count = expectedLength - HeaderBytes - CrcBytes;
    if (count >= 0 && count <= 0xff && quint8(buffer.at(2)) != count)
        return Verdict::Refused;
    const int whole = qMax(expectedLength, HeaderBytes + CrcBytes);
    if (buffer.size() < whole)
        return Verdict::Incomplete;
    frame = buffer.left(whole - CrcBytes);
    return calcCrc(frame) == buffer.mid(whole - CrcBytes, CrcBytes) ? Verdict::Accepted
                                                                    : Verdict::CrcMismatch;
}

Verdict judgeBlockTcp(const QByteArray &buffer, const QString &address, int expectedLength, QByteArray &frame)
{
    if (buffer.size() < TcpHeaderBytes)
        return Verdict::Incomplete;
    if (!buffer.startsWith(QByteArray(4, '\0')))
        return Verdict::Refused;
    const int length = (quint8(buffer.at(4)) << 8) | quint8(buffer.at(5));
    if (buffer.size() < TcpHeaderBytes + length)
        return Verdict::Incomplete;
    const QByteArray got = buffer.mid(TcpHeaderBytes, length);
    // The length field alone says where the frame ends: a frame too short for the values asked
    // for is refused rather than read past its end.
    if (!startsRight(got, address) || got.size() < qMax(expectedLength - CrcBytes, HeaderBytes))
        return Verdict::Refused;
    frame = got;
    return Verdict::Accepted;
}

bool blockValues(const QByteArray &frame, int count, QList<double> &values, const BlockRecord &record)
{
    if (count < 0 || frame.size() < HeaderBytes + record.size * (count - 1) + record.at + record.valueBytes())
        return false;
    const RegisterReply data = RegisterReply::ofFrame(frame);
    QList<double> read;
    for (int j = 0; j < count; ++j) {
        const int at = record.size * j + record.at;
        read << (record.single ? double(data.f32At(at)) : data.f64At(at));
    }
    values = read;
    return true;
}

} // namespace ModbusFrame
