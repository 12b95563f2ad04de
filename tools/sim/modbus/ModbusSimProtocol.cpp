/*
 * Implements the simulated instrument's request loop. take() holds the mutex, picks the RTU or
 * Modbus TCP framing named by the dialect, and peels whole frames off the input. respond() filters
 * by unit address. serve() parses the PDU, applies the exception tables through guard(), and
 * reaches the store through the virtual readRegisters, writeRegisters and serveOwn hooks. The
 * dialect's fault switches then reshape the reply. The setters and getters seed and inspect the
 * 65536-register store under the same mutex.
 */
#include "ModbusSimProtocol.h"

#include <cstring>
#include <iterator>

namespace {
constexpr quint8 IllegalFunction = 1;
constexpr quint8 IllegalAddress = 2;
constexpr quint8 IllegalValue = 3;

// Reads a Modbus word high byte first: bytes 0x13 0x88 give 0x1388.
quint16 word(const QByteArray &bytes, int at)
{
    return quint16((quint8(bytes.at(at)) << 8) | quint8(bytes.at(at + 1)));
}

void appendWord(QByteArray &bytes, quint16 value)
{
    bytes.append(char(value >> 8));
    bytes.append(char(value & 0xff));
}
} // namespace

ModbusSimProtocol::ModbusSimProtocol(const Dialect &dialect)
    : m_dialect(dialect)
    , m_registers(0x10000, 0)
{
}

// Computes the CRC-16 with start value 0xFFFF and reflected polynomial 0xA001, bit by bit; withCrc
// picks the byte order on the wire.
quint16 ModbusSimProtocol::crc16(const QByteArray &bytes)
{
    quint16 crc = 0xFFFF;
    for (const char byte : bytes) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? quint16((crc >> 1) ^ 0xA001) : quint16(crc >> 1);
    }
    return crc;
}

QByteArray ModbusSimProtocol::withCrc(const QByteArray &frame) const
{
    const quint16 crc = crc16(frame);
    QByteArray out = frame;
    const char low = char(crc & 0xff);
    const char high = char(crc >> 8);
    if (m_dialect.crcOrder == CrcOrder::LowFirst)
        out.append(low).append(high);
    else
        out.append(high).append(low);
    return out;
}

// Loops while a handler reports it consumed a frame and input remains. A false return means the
// rest is incomplete or was dropped, and any leftover stays in `input` for the next call.
QList<SimExchange> ModbusSimProtocol::take(QByteArray &input)
{
    QMutexLocker lock(&m_mutex);
    QList<SimExchange> exchanges;
    for (bool more = true; more && !input.isEmpty();) {
        switch (m_dialect.framing) {
        case Framing::Rtu:
            more = takeRtu(input, exchanges);
            break;
        case Framing::Tcp:
            more = takeTcp(input, exchanges);
            break;
        case Framing::Auto:
            // Only the Modbus TCP header starts with four zero bytes: an RTU frame's second byte
            // is its function code. Wait while the bytes so far could still be that header.
            if (input.size() < 4 && input.count('\0') == input.size())
                return exchanges;
            more =
                input.startsWith(QByteArray(4, '\0')) ? takeTcp(input, exchanges) : takeRtu(input, exchanges);
            break;
        }
    }
    return exchanges;
}

// Returns the whole frame length with its CRC, 0 when more bytes are needed to know it, or -1 for
// a function it cannot size. For 10, the byte count at offset 6 adds to nine fixed bytes, so
// writing 2 registers (count 4) gives 13.
int ModbusSimProtocol::rtuLength(const QByteArray &input) const
{
    if (input.size() < 2)
        return 0;
    const quint8 function = quint8(input.at(1));
    if (function == 0x03 || function == 0x06)
        return 8;
    if (function == 0x10)
        return input.size() < 7 ? 0 : 9 + quint8(input.at(6));
    if (function == 0x2B) // Read Device Identification: MEI type, read code, object id
        return 7;
    return -1;
}

// `request` is the PDU without its address: the function byte, then the start register that marks
// a configured block read.
bool ModbusSimProtocol::isBlockRead(const QByteArray &request) const
{
    return request.size() >= 3 && quint8(request.at(0)) == 0x03 &&
           m_dialect.blockStarts.contains(word(request, 1));
}

bool ModbusSimProtocol::takeRtu(QByteArray &input, QList<SimExchange> &exchanges)
{
    const int length = rtuLength(input);
    if (length < 0) {
        // Nothing tells where such a frame ends: drop what came, as a real instrument would.
        exchanges.append({input, QByteArray()});
        input.clear();
        return false;
    }
    // The length is unknown or the frame is incomplete, so the bytes stay in `input` until more
    // arrive.
    if (length == 0 || input.size() < length)
        return false;
    const QByteArray frame = input.left(length);
    input.remove(0, length);
    // The CRC is recomputed and compared in the dialect's byte order, so a CRC sent in the other
    // order counts as damaged.
    if (withCrc(frame.left(length - 2)) != frame) {
        exchanges.append({frame, QByteArray()}); // a damaged request gets no answer
        return true;
    }
    // The PDU lies between the address and the CRC; an 8-byte read request yields 5 bytes.
    const QByteArray request = frame.mid(1, length - 3);
    QByteArray pdu;
    if (!respond(quint8(frame.at(0)), request, pdu)) {
        exchanges.append({frame, QByteArray()});
        return true;
    }
    // Only successful block reads, never exception replies, take address 01 in place of the
    // instrument's own.
    const bool from01 = m_dialect.blockFrom01 && isBlockRead(request) && pdu.startsWith('\x03');
    QByteArray reply = withCrc(char(from01 ? 1 : m_dialect.address) + pdu);
    // The last CRC byte is flipped after the CRC is computed, and only for successful read
    // replies.
    if (quint8(request.at(0)) == 0x03 && pdu.startsWith('\x03') &&
        m_dialect.badCrcStarts.contains(word(request, 1)))
        reply[reply.size() - 1] = char(reply.at(reply.size() - 1) ^ 0x5a);
    exchanges.append({frame, reply});
    return true;
}

// Consumes one whole RTU frame with a valid CRC and sends no answer. A false return leaves `input`
// untouched.
bool ModbusSimProtocol::passOverRtu(QByteArray &input, QList<SimExchange> &exchanges)
{
    const int length = rtuLength(input);
    if (length <= 0 || input.size() < length || withCrc(input.left(length - 2)) != input.left(length))
        return false;
    exchanges.append({input.left(length), QByteArray()});
    input.remove(0, length);
    return true;
}

bool ModbusSimProtocol::takeTcp(QByteArray &input, QList<SimExchange> &exchanges)
{
    if (input.size() < 6)
        return false;
    // Bytes 2-3 are the protocol identifier and must be 0. Bytes 4-5 count the unit byte plus the
    // PDU, and only 2 to 254 is accepted.
    const quint16 length = word(input, 4);
    if (word(input, 2) != 0 || length < 2 || length > 254) {
        // An RTU request is no Modbus TCP one: it goes unanswered, and what follows it is read on.
        if (passOverRtu(input, exchanges))
            return true;
        exchanges.append({input, QByteArray()});
        input.clear();
        return false;
    }
    if (input.size() < 6 + length)
        return false;
    // The frame is six header bytes plus the length: a 03 read with length 6 is 12 bytes, with the
    // unit at offset 6 and the PDU from offset 7.
    const QByteArray frame = input.left(6 + length);
    input.remove(0, 6 + length);
    const QByteArray request = frame.mid(7);
    QByteArray pdu;
    if (!respond(quint8(frame.at(6)), request, pdu)) {
        exchanges.append({frame, QByteArray()});
        return true;
    }
    const bool block = isBlockRead(request) && pdu.startsWith('\x03');
    // The cut comes after the byte count is set, so the reply claims more data than it carries
    // while the length field matches what is sent.
    if (block)
        pdu.chop(qMin(m_dialect.blockTcpCut, pdu.size()));
    // The length field counts the unit byte and the PDU, plus blockLengthError for block reads.
    const int lengthField = pdu.size() + 1 + (block ? m_dialect.blockLengthError : 0);
    QByteArray reply = frame.left(2); // the transaction identifier comes back unchanged
    appendWord(reply, 0);
    appendWord(reply, quint16(lengthField));
    reply.append(char(block && m_dialect.blockFrom01 ? 1 : m_dialect.address)).append(pdu);
    exchanges.append({frame, reply});
    return true;
}

// Returns whether to reply. A request to unit 0 is still carried out, so a write sent to 0 changes
// the store even when no answer goes back.
bool ModbusSimProtocol::respond(quint8 unit, const QByteArray &request, QByteArray &pdu)
{
    // Requests to another address pass by; those to 00 are carried out and, where the model
    // answers its probe there, answered.
    if (unit != m_dialect.address && unit != 0)
        return false;
    pdu = serve(request);
    return unit == m_dialect.address || m_dialect.answerBroadcast;
}

// Uses a 32-bit counter so a range ending at 0xFFFF does not wrap. The first refused register
// decides the result, and its any-access code comes before its write-only code.
quint8 ModbusSimProtocol::guard(quint16 start, quint16 count, bool write) const
{
    for (quint32 reg = start; reg < quint32(start) + count; ++reg) {
        if (m_exceptions.contains(quint16(reg)))
            return m_exceptions.value(quint16(reg));
        if (write && m_writeExceptions.contains(quint16(reg)))
            return m_writeExceptions.value(quint16(reg));
    }
    return 0;
}

QByteArray ModbusSimProtocol::exception(quint8 function, quint8 code) const
{
    QByteArray pdu;
    pdu.append(char(function | 0x80)).append(char(code));
    return pdu;
}

QByteArray ModbusSimProtocol::serve(const QByteArray &pdu)
{
    const quint8 function = quint8(pdu.at(0));
    QByteArray reply;
    // Encapsulated interface transport is no register access: only a model of its own answers it.
    if (function == 0x2B)
        return serveOwn(pdu, reply) ? reply : exception(function, IllegalFunction);
    // Each register function needs the function byte, the start and a count or value, five bytes
    // in all; anything shorter gets illegal value.
    if (pdu.size() < 5)
        return exception(function, IllegalValue);
    const quint16 start = word(pdu, 1);
    const bool known = function == 0x03 || function == 0x06 || function == 0x10;
    // The start register is checked before serveOwn, so a model's own commands still obey the
    // tables. Reads consult only the any-access table.
    if (const quint8 code = known ? guard(start, 1, function != 0x03) : 0)
        return exception(function, code);
    if (serveOwn(pdu, reply))
        return reply;
    reply.append(char(function));
    if (function == 0x03) {
        const quint16 count = word(pdu, 3);
        QVector<quint16> values;
        // maxReadCount may exceed 125, and then the byte count keeps only its low byte: 200
        // registers give 400 & 0xff = 144.
        if (count < 1 || count > m_dialect.maxReadCount)
            return exception(function, IllegalValue);
        // The whole range is checked once its length is known.
        quint8 code = guard(start, count);
        if (!code)
            code = readRegisters(start, count, values);
        if (code)
            return exception(function, code);
        // Some modules answer a read with more than it asked for.
        const bool longer = m_dialect.longerStarts.contains(start);
        reply.append(char((2 * count + (longer ? 2 : 0)) & 0xff));
        for (quint16 value : values)
            appendWord(reply, value);
        if (longer)
            appendWord(reply, 0x5a5a);
        return reply;
    }
    if (function == 0x06) {
        quint8 code = guard(start, 1, true);
        if (!code)
            code = writeRegisters(start, {word(pdu, 3)});
        return code ? exception(function, code) : pdu;
    }
    if (function == 0x10) {
        const quint16 count = word(pdu, 3);
        // The byte count must be twice the register count and match the bytes that follow: count 2
        // needs byte count 4 and a 10-byte PDU.
        if (pdu.size() < 6 || quint8(pdu.at(5)) != 2 * count || pdu.size() != 6 + 2 * count || count == 0)
            return exception(function, IllegalValue);
        QVector<quint16> values;
        for (int i = 0; i < count; ++i)
            values << word(pdu, 6 + 2 * i);
        quint8 code = guard(start, count, true);
        if (!code)
            code = writeRegisters(start, values);
        if (code)
            return exception(function, code);
        if (m_dialect.writeReply == WriteReply::Echo)
            return pdu.left(5);
        // This is the ReadForm reply: the function, the byte count, then the written values as a
        // read would return them.
        reply.append(char(2 * count)).append(pdu.mid(6));
        return reply;
    }
    return exception(function, IllegalFunction);
}

// The default takes nothing, so serve falls through to the flat store.
bool ModbusSimProtocol::serveOwn(const QByteArray &, QByteArray &)
{
    return false;
}

quint8 ModbusSimProtocol::readRegisters(quint16 start, quint16 count, QVector<quint16> &values)
{
    // The 32-bit sum makes start 0xFFFF with count 2 report illegal address rather than wrap.
    if (quint32(start) + count > quint32(m_registers.size()))
        return IllegalAddress;
    values = m_registers.mid(start, count);
    return 0;
}

quint8 ModbusSimProtocol::writeRegisters(quint16 start, const QVector<quint16> &values)
{
    if (quint32(start) + quint32(values.size()) > quint32(m_registers.size()))
        return IllegalAddress;
    std::copy(values.begin(), values.end(), m_registers.begin() + start);
    m_writes.append({start, values});
    // Zeroing runs after the store is written, so a set-up write's own values that fall between
    // clearedFrom and clearedTo are wiped too.
    if (m_dialect.setupStarts.contains(start) && m_dialect.clearedTo <= m_registers.size())
        std::fill(m_registers.begin() + m_dialect.clearedFrom, m_registers.begin() + m_dialect.clearedTo, 0);
    return 0;
}

ModbusSimProtocol::Dialect ModbusSimProtocol::dialect() const
{
    QMutexLocker lock(&m_mutex);
    return m_dialect;
}

void ModbusSimProtocol::setDialect(const Dialect &dialect)
{
    QMutexLocker lock(&m_mutex);
    m_dialect = dialect;
}

// Reads back the layout seedSettings writes. Address and baud index come from the high bytes of
// registers 1 and 2, and four bytes each of IP and mask come from registers 5-8.
void ModbusSimProtocol::restart()
{
    QMutexLocker lock(&m_mutex);
    m_dialect.address = quint8(m_registers.at(1) >> 8);
    if (const int baud = baudOfIndex(m_registers.at(2) >> 8))
        m_dialect.baud = baud;
    QByteArray network;
    for (int reg = 5; reg <= 8; ++reg)
        appendWord(network, m_registers.at(reg));
    m_dialect.ip = network.left(4);
    m_dialect.mask = network.mid(4);
    const quint16 port = m_registers.at(9); // low byte first
    // Swaps the port stored low byte first: register 0x8813 gives 5000.
    m_dialect.port = quint16((port >> 8) | (port << 8));
}

int ModbusSimProtocol::onlyAtBaud() const
{
    QMutexLocker lock(&m_mutex);
    return m_dialect.fixedBaud ? m_dialect.baud : 0;
}

int ModbusSimProtocol::baudOfIndex(int index)
{
    static const int rates[] = {1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200, 230400};
    return index >= 0 && index < int(std::size(rates)) ? rates[index] : 0;
}

void ModbusSimProtocol::setRegisters(quint16 start, const QVector<quint16> &values)
{
    QMutexLocker lock(&m_mutex);
    // Values past the end of the store are dropped.
    for (int i = 0; i < values.size() && start + i < m_registers.size(); ++i)
        m_registers[start + i] = values.at(i);
}

QVector<quint16> ModbusSimProtocol::registers(quint16 start, int count) const
{
    QMutexLocker lock(&m_mutex);
    return m_registers.mid(start, count);
}

void ModbusSimProtocol::setBytes(quint16 start, const QByteArray &bytes)
{
    QVector<quint16> values;
    // An odd trailing byte fills the high half of its register, and the low half stays zero.
    for (int i = 0; i < bytes.size(); i += 2)
        values << quint16((quint8(bytes.at(i)) << 8) | (i + 1 < bytes.size() ? quint8(bytes.at(i + 1)) : 0));
    setRegisters(start, values);
}

QByteArray ModbusSimProtocol::bytes(quint16 start, int count) const
{
    QByteArray out;
    for (quint16 value : registers(start, count))
        appendWord(out, value);
    return out;
}

// Byte i holds bits 8i to 8i+7, so the least significant byte goes into the high half of the first
// register.
void ModbusSimProtocol::setLittleEndian(quint16 start, quint64 bits, int size)
{
    QByteArray raw(size, '\0');
    for (int i = 0; i < size; ++i)
        raw[i] = char((bits >> (8 * i)) & 0xff);
    setBytes(start, raw);
}

quint64 ModbusSimProtocol::littleEndianAt(quint16 start, int size) const
{
    // Reads size / 2 registers: 4 for a double, 2 for a float.
    const QByteArray raw = bytes(start, size / 2);
    quint64 bits = 0;
    for (int i = 0; i < size; ++i)
        bits |= quint64(quint8(raw.at(i))) << (8 * i);
    return bits;
}

void ModbusSimProtocol::setDouble(quint16 start, double value)
{
    quint64 bits;
    std::memcpy(&bits, &value, sizeof bits);
    setLittleEndian(start, bits, sizeof value);
}

double ModbusSimProtocol::doubleAt(quint16 start) const
{
    const quint64 bits = littleEndianAt(start, sizeof(double));
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

void ModbusSimProtocol::setFloat(quint16 start, float value)
{
    quint32 bits;
    std::memcpy(&bits, &value, sizeof bits);
    setLittleEndian(start, bits, sizeof value);
}

float ModbusSimProtocol::floatAt(quint16 start) const
{
    const auto bits = quint32(littleEndianAt(start, sizeof(float)));
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

void ModbusSimProtocol::setText(quint16 start, const QByteArray &text, int registerCount)
{
    // Pads with spaces or truncates to exactly 2 * registerCount bytes. A 5-register field holds
    // 10 characters, so "KV70-NTC" gets two trailing spaces.
    setBytes(start, text.leftJustified(2 * registerCount, ' ', true));
}

void ModbusSimProtocol::setException(quint16 reg, quint8 code)
{
    refuseWith(m_exceptions, reg, code);
}

void ModbusSimProtocol::setWriteException(quint16 reg, quint8 code)
{
    refuseWith(m_writeExceptions, reg, code);
}

// Code 0 removes the entry, because a stored 0 would end guard's scan early with no exception.
void ModbusSimProtocol::refuseWith(QHash<quint16, quint8> &refused, quint16 reg, quint8 code)
{
    QMutexLocker lock(&m_mutex);
    if (code)
        refused.insert(reg, code);
    else
        refused.remove(reg);
}

QList<QPair<quint16, QVector<quint16>>> ModbusSimProtocol::writes() const
{
    QMutexLocker lock(&m_mutex);
    return m_writes;
}

void ModbusSimProtocol::clearWrites()
{
    QMutexLocker lock(&m_mutex);
    m_writes.clear();
}
