/*
 * Simulates two older loggers on top of ModbusSimProtocol by inspecting each request PDU in
 * serveOwn and returning false for requests it leaves alone. PlainModbusSim answers only the
 * one-register address probe at 0x0001, with a single byte taken from the high or low half of that
 * register. Vq30Sim first checks its command registers, then its per-channel coefficient blocks,
 * then the probe; it keeps mask, interval, trigger count, stop flag and blocks in fields that its
 * accessors read and set under m_mutex. Vq20V1Sim uses a high-first CRC and echoes whole
 * multi-register writes.
 */
#include "PlainModbusSim.h"

#include <QMutexLocker>
#include <cstring>

namespace {
constexpr quint8 Read = 0x03;
constexpr quint8 WriteOne = 0x06;
constexpr quint8 WriteMany = 0x10;

// Modbus words are high byte first: bytes 12 34 give 0x1234.
quint16 wordAt(const QByteArray &bytes, int at)
{
    return quint16((quint8(bytes.at(at)) << 8) | quint8(bytes.at(at + 1)));
}

QByteArray floatBytes(float value)
{
    quint32 bits;
    std::memcpy(&bits, &value, sizeof bits);
    QByteArray raw;
    for (int i = 0; i < 4; ++i)
        raw.append(char((bits >> (8 * i)) & 0xff));
    return raw;
}

float floatOf(const QByteArray &raw)
{
    quint32 bits = 0;
    for (int i = 0; i < 4; ++i)
        bits |= quint32(quint8(raw.at(i))) << (8 * i);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// function, byte count, data: the shape of a read reply.
QByteArray readForm(quint8 function, const QByteArray &data)
{
    // Function 03 with two data bytes gives 03 02 followed by those bytes.
    return QByteArray(1, char(function)) + char(data.size()) + data;
}

// Most significant byte first: bigEndian(0x1234, 2) gives 12 34, and an 8-byte mask sends its top
// byte first.
QByteArray bigEndian(quint64 value, int bytes)
{
    QByteArray out;
    for (int i = bytes - 1; i >= 0; --i)
        out.append(char((value >> (8 * i)) & 0xff));
    return out;
}
} // namespace

PlainModbusSim::PlainModbusSim(const Dialect &dialect, bool addressInHighByte)
    : ModbusSimProtocol(dialect)
    , AddressInHighByte(addressInHighByte)
{
}

bool PlainModbusSim::serveOwn(const QByteArray &pdu, QByteArray &reply)
{
    // The probe: register 0x0001, one register, answered with one data byte.
    if (quint8(pdu.at(0)) != Read || wordAt(pdu, 1) != 0x0001 || wordAt(pdu, 3) != 1)
        return false;
    // Reads through the register store, so an address a client wrote earlier is what the probe
    // reports.
    QVector<quint16> values;
    readRegisters(0x0001, 1, values);
    const quint16 value = values.value(0);
    // With AddressInHighByte, register value 0x0100 reports 01. Without it, 0x0001 does.
    reply = readForm(Read, QByteArray(1, char(AddressInHighByte ? value >> 8 : value & 0xff)));
    return true;
}

Vq30Sim::Vq30Sim()
    : PlainModbusSim(Dialect(), true)
{
    // The address sits in the high byte, matching the true passed to PlainModbusSim.
    setRegisters(0x0001, {0x0100, 0x0300, 0x8813}); // address 01, 9600 Bd, port 5000 low byte first
    setBytes(0x0004, QByteArray::fromHex("c0a80196ffffff00"));
    setText(0x1000, "DAQ30B2024", 5);
    setFloat(0x01F0, 0.0f);
}

float Vq30Sim::scanValue(int channel)
{
    // Channel 3 gives 21.5.
    return 20.0f + 0.5f * float(channel);
}

bool Vq30Sim::serveOwn(const QByteArray &pdu, QByteArray &reply)
{
    const quint8 function = quint8(pdu.at(0));
    const quint16 start = wordAt(pdu, 1);
    // For function 10 this word is the register count; for 06 it is the value written.
    const quint16 value = wordAt(pdu, 3);
    // The channel words are written one at a time by 06: a block write there is refused.
    if (function == WriteMany && start < 0x1020 + 26 && start + value > 0x1020) {
        reply = exception(function, 1);
        return true;
    }
    if (function == WriteOne && start == 0x1018) {
        // Writing 0 sets the stopped flag; any other value clears it.
        Stopped = value == 0;
        // The reply is the function and the register address only, without the value.
        reply = QByteArray(1, char(function)) + bigEndian(start, 2);
        return true;
    }
    if (function == WriteOne && start == 0x101A) {
        // Each trigger is counted. The reply is read-shaped and carries one float per channel
        // whose mask bit is set, in channel order. Mask 0b101 returns channels 1 and 3 as 8 data
        // bytes.
        ++Triggers;
        QByteArray values;
        for (int channel = 1; channel <= 26; ++channel) {
            if ((Mask >> (channel - 1)) & 1)
                values += floatBytes(scanValue(channel));
        }
        reply = readForm(function, values);
        return true;
    }
    if (function == WriteOne && start >= 0x1020 && start < 0x1020 + 26) {
        // Stores one channel word and answers with it as two read-form data bytes.
        writeRegisters(start, {value});
        reply = readForm(function, bigEndian(value, 2));
        return true;
    }
    if (function == Read && start == 0x1017) {
        // Always sends all 8 mask bytes, whatever count was requested.
        reply = readForm(function, bigEndian(Mask, 8));
        return true;
    }
    if (function == WriteMany && start == 0x1017) {
        // The data starts after function, start, count and byte count, which is 6 bytes. The first
        // data byte becomes the mask's most significant byte.
        Mask = 0;
        for (int i = 0; i < 8; ++i)
            Mask = (Mask << 8) | quint8(pdu.at(6 + i));
        reply = readForm(function, pdu.mid(6));
        return true;
    }
    if (function == WriteMany && start == 0x1019) {
        // The first four data bytes are kept as they arrived and echoed back.
        Interval = pdu.mid(6, 4);
        reply = readForm(function, Interval);
        return true;
    }
    if (function == Read && start == 0x01F0) {
        QVector<quint16> words;
        // 0x01F0 is served from the register store as two words, the float the constructor seeded.
        readRegisters(0x01F0, 2, words);
        reply = readForm(function, bigEndian(words.value(0), 2) + bigEndian(words.value(1), 2));
        return true;
    }
    if (function == WriteMany && start == 0x01F0) {
        writeRegisters(0x01F0, {wordAt(pdu, 6), wordAt(pdu, 8)});
        reply = readForm(function, pdu.mid(6));
        return true;
    }
    if (function == WriteMany && start == 0x1010) {
        // Stores exactly three words at 0x1010, whatever count the request gave.
        writeRegisters(start, {wordAt(pdu, 6), wordAt(pdu, 8), wordAt(pdu, 10)});
        reply = pdu; // the whole request comes back
        return true;
    }
    // Anything not matched above is tried as a coefficient block, and then as the address probe.
    return serveBlock(pdu, reply) || PlainModbusSim::serveOwn(pdu, reply);
}

bool Vq30Sim::serveBlock(const QByteArray &pdu, QByteArray &reply)
{
    const quint8 function = quint8(pdu.at(0));
    const quint16 start = wordAt(pdu, 1);
    const quint16 count = wordAt(pdu, 3);
    // Channel n's block starts at 0x0010 + 2(n − 1) for channels 1 to 26, with counts 2, 4, 8 or
    // 12 only. Start 0x0014 with count 8 is channel 3, key 3 × 256 + 8 = 776.
    const int offset = int(start) - 0x0010;
    const bool blockCount = count == 2 || count == 4 || count == 8 || count == 12;
    if (offset < 0 || offset >= 2 * 26 || offset % 2 != 0 || !blockCount ||
        (function != Read && function != WriteMany))
        return false;
    const quint32 key = quint32(offset / 2 + 1) * 256 + count;
    if (function == Read) {
        // A block never written reads back as 2 × count zero bytes.
        reply = readForm(function, Blocks.value(key, QByteArray(2 * count, '\0')));
        return true;
    }
    // The data is stored under channel and count, so the same channel written with another count
    // is a separate block.
    Blocks.insert(key, pdu.mid(6, 2 * count));
    reply = pdu; // the whole request comes back
    return true;
}

quint64 Vq30Sim::channelMask() const
{
    // The accessors take m_mutex for each read or change of the handler state.
    QMutexLocker lock(&m_mutex);
    return Mask;
}

void Vq30Sim::setChannelMask(quint64 mask)
{
    QMutexLocker lock(&m_mutex);
    Mask = mask;
}

QList<float> Vq30Sim::block(int channel, int registers) const
{
    QMutexLocker lock(&m_mutex);
    const QByteArray raw =
        Blocks.value(quint32(channel) * 256 + quint32(registers), QByteArray(2 * registers, '\0'));
    QList<float> values;
    // A block of `registers` registers holds registers / 2 floats; 8 registers give 4.
    for (int i = 0; i + 4 <= raw.size(); i += 4)
        values << floatOf(raw.mid(i, 4));
    return values;
}

void Vq30Sim::setBlock(int channel, const QList<float> &values)
{
    QMutexLocker lock(&m_mutex);
    QByteArray raw;
    for (float value : values)
        raw += floatBytes(value);
    // Each float fills two registers. So setBlock(5, four floats) stores key 5 × 256 + 8, which
    // block(5, 8) reads back.
    Blocks.insert(quint32(channel) * 256 + quint32(2 * values.size()), raw);
}

QByteArray Vq30Sim::interval() const
{
    QMutexLocker lock(&m_mutex);
    return Interval;
}

int Vq30Sim::scanTriggers() const
{
    QMutexLocker lock(&m_mutex);
    return Triggers;
}

bool Vq30Sim::stopped() const
{
    QMutexLocker lock(&m_mutex);
    return Stopped;
}

namespace {
ModbusSimDialect highFirst()
{
    ModbusSimDialect dialect;
    // Only the CRC byte order differs from the default dialect.
    dialect.crcOrder = ModbusSimCrcOrder::HighFirst;
    return dialect;
}
} // namespace

Vq20V1Sim::Vq20V1Sim()
    : PlainModbusSim(highFirst(), false)
{
    // The address sits in the low byte, matching the false passed to PlainModbusSim, and the port
    // is a plain word.
    setRegisters(0x0001, {0x0001, 0x0002, 5000}); // address 01, 9600 Bd, port 5000
    setBytes(0x0004, QByteArray::fromHex("c0a80196ffffff00"));
    setText(0x1000, "DAQ2024001", 5);
    for (int position = 0; position < 16; ++position) {
        // Each block holds 16 floats, two registers per position. Position 4 puts 26.0 at 0x0108
        // and 110.0 at 0x0208.
        setFloat(quint16(0x0100 + 2 * position), celsiusValue(position));
        setFloat(quint16(0x0200 + 2 * position), rawValue(position));
    }
}

float Vq20V1Sim::celsiusValue(int position)
{
    return 25.0f + 0.25f * float(position);
}

float Vq20V1Sim::rawValue(int position)
{
    return 100.0f + 2.5f * float(position);
}

bool Vq20V1Sim::serveOwn(const QByteArray &pdu, QByteArray &reply)
{
    // Needs more than the 6 header bytes, so at least one data byte.
    if (quint8(pdu.at(0)) == WriteMany && pdu.size() > 6) {
        QVector<quint16> values;
        // Collects the data words after the header; an odd trailing byte is dropped.
        for (int i = 6; i + 1 < pdu.size(); i += 2)
            values << wordAt(pdu, i);
        if (writeRegisters(wordAt(pdu, 1), values))
            return false;
        reply = pdu; // the whole request comes back
        return true;
    }
    return PlainModbusSim::serveOwn(pdu, reply);
}

namespace ModbusSim {
std::unique_ptr<Vq30Sim> vq30()
{
    return std::make_unique<Vq30Sim>();
}

std::unique_ptr<Vq20V1Sim> vq20v1()
{
    return std::make_unique<Vq20V1Sim>();
}
} // namespace ModbusSim
