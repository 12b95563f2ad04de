/*
 * Simulates a two-channel VQ60 logger that speaks a record protocol alongside Modbus. take peels
 * record frames (length, command 09 store or 0B read, channel, body, XOR byte) off the input,
 * answers each under m_mutex, and hands any other bytes to the Modbus handling. Each channel's
 * record keeps kind, characteristic, text, date, coefficients and trailer; a store replaces it and
 * is counted. setAnswerChannelByte can override the channel byte in short answers.
 */
#include "Vq60Sim.h"

#include <QMutexLocker>
#include <cstring>

namespace {
constexpr quint8 ReadRecord = 0x0B;
constexpr quint8 StoreRecord = 0x09;
// 1 + 1 + 1 + 1 + 1 + 8 text bytes + 3 date bytes = 16.
constexpr int Header = 16; // length, command, channel, kind, characteristic, text, date

// Doubles travel low byte first; doubleOf reverses this.
QByteArray doubleBytes(double value)
{
    quint64 bits;
    std::memcpy(&bits, &value, sizeof bits);
    QByteArray raw;
    for (int i = 0; i < 8; ++i)
        raw.append(char((bits >> (8 * i)) & 0xff));
    return raw;
}

double doubleOf(const QByteArray &raw)
{
    quint64 bits = 0;
    for (int i = 0; i < 8; ++i)
        bits |= quint64(quint8(raw.at(i))) << (8 * i);
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Length byte in front, exclusive-or byte at the end.
QByteArray framed(const QByteArray &body)
{
    // The length byte counts the body and the XOR byte but not itself. A 3-byte body gives length
    // 4 and a 5-byte frame, which take reads as length + 1.
    QByteArray frame = QByteArray(1, char(body.size() + 1)) + body;
    // The XOR covers the length byte and the body.
    return frame + char(Vq60Sim::xorOf(frame));
}
} // namespace

Vq60Sim::Vq60Sim()
{
    setText(0x0001, "VQ60P00001", 5);
    setRegisters(0x0015, {0x0000, 0x0100}); // filter 0, address 01
    setRegisters(0x001D, {0x0105});
    for (int k = 0; k < 6; ++k)
        setFloat(quint16(0x004B + 2 * k), k == 0 ? channelValue(1) : k == 5 ? channelValue(2) : 99.0f);
    Records[0].coefficients = {100.0, 3.9083e-3, -5.775e-7, -4.183e-12, 1.0e-5, -2.0e-6};
    Records[1].kind = 2;
    Records[1].characteristic = 1;
    Records[1].text = QByteArray("NTC-0002");
    Records[1].coefficients = {1.1e-3, 2.3e-4, 8.9e-8, 1.0e-10};
}

float Vq60Sim::channelValue(int channel)
{
    return channel == 1 ? 25.125f : -3.5f;
}

quint8 Vq60Sim::xorOf(const QByteArray &bytes)
{
    quint8 x = 0;
    for (const char b : bytes)
        x ^= quint8(b);
    return x;
}

QList<SimExchange> Vq60Sim::take(QByteArray &input)
{
    QList<SimExchange> exchanges;
    // Runs only while the second byte is a record command, so input that starts as a Modbus frame
    // skips straight to the base handling.
    while (input.size() >= 2 && (quint8(input.at(1)) == ReadRecord || quint8(input.at(1)) == StoreRecord)) {
        const int total = quint8(input.at(0)) + 1;
        // An incomplete record stays in the input until more bytes arrive, and nothing after it is
        // handed on.
        if (input.size() < total)
            return exchanges;
        const QByteArray frame = input.left(total);
        input.remove(0, total);
        QMutexLocker lock(&m_mutex);
        exchanges.append({frame, answer(frame)});
    }
    if (!input.isEmpty())
        exchanges += ModbusSimProtocol::take(input);
    return exchanges;
}

QByteArray Vq60Sim::answer(const QByteArray &frame)
{
    // A damaged frame or one for a channel the logger lacks gets no answer.
    if (frame.size() < 4 || xorOf(frame.left(frame.size() - 1)) != quint8(frame.back()))
        return QByteArray();
    const quint8 channel = quint8(frame.at(2));
    // Only channels 1 and 2 exist.
    if (channel < 1 || channel > 2)
        return QByteArray();
    if (quint8(frame.at(1)) == ReadRecord)
        return recordAnswer(channel);
    if (!store(frame))
        return QByteArray();
    return shortAnswer(StoreRecord, channel);
}

QByteArray Vq60Sim::shortAnswer(quint8 command, quint8 channel) const
{
    // A negative AnswerChannelByte echoes the request's channel. The answer is command, channel,
    // 0, framed to 5 bytes.
    const char named = char(AnswerChannelByte < 0 ? channel : quint8(AnswerChannelByte));
    return framed(QByteArray(1, char(command)) + named + char(0));
}

QByteArray Vq60Sim::recordAnswer(quint8 channel) const
{
    const Vq60Record &r = Records[channel - 1];
    // A channel with no stored record answers short instead of with data.
    if (!r.present)
        return shortAnswer(ReadRecord, channel);
    QByteArray body = QByteArray(1, char(ReadRecord)) + char(channel) + char(r.kind) +
                      char(r.characteristic) + r.text + r.date;
    for (double value : r.coefficients)
        body += doubleBytes(value);
    return framed(body + r.trailer);
}

bool Vq60Sim::store(const QByteArray &frame)
{
    // length, 09, channel, kind, characteristic, text, date, coefficients, trailer, x
    if (frame.size() < Header + 8 + 1 || (frame.size() - Header - 8 - 1) % 8 != 0)
        return false;
    // At least 25 bytes are needed (16 header, 8 trailer, 1 XOR), plus whole doubles; four
    // coefficients make 57.
    Vq60Record &r = Records[quint8(frame.at(2)) - 1];
    r.present = true;
    r.kind = quint8(frame.at(3));
    r.characteristic = quint8(frame.at(4));
    r.text = frame.mid(5, 8);
    r.date = frame.mid(13, 3);
    r.coefficients.clear();
    for (int at = Header; at + 8 < frame.size() - 8; at += 8)
        r.coefficients << doubleOf(frame.mid(at, 8));
    r.trailer = frame.mid(frame.size() - 9, 8);
    ++Writes;
    return true;
}

Vq60Record Vq60Sim::record(int channel) const
{
    QMutexLocker lock(&m_mutex);
    // The channel is clamped, so 0 reads channel 1 and 5 reads channel 2.
    return Records[qBound(1, channel, 2) - 1];
}

void Vq60Sim::setRecord(int channel, const Vq60Record &record)
{
    QMutexLocker lock(&m_mutex);
    Records[qBound(1, channel, 2) - 1] = record;
}

int Vq60Sim::recordWrites() const
{
    QMutexLocker lock(&m_mutex);
    return Writes;
}

void Vq60Sim::setAnswerChannelByte(int byte)
{
    QMutexLocker lock(&m_mutex);
    AnswerChannelByte = byte;
}

namespace ModbusSim {
std::unique_ptr<Vq60Sim> vq60()
{
    return std::make_unique<Vq60Sim>();
}
} // namespace ModbusSim
