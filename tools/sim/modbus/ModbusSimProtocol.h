#pragma once
// A simulated Modbus instrument: a register store and the dialect of the loggers as
// switches. It answers function 03 (read holding registers), 06 (write one register) and 10 (write
// several registers), and 2B where a model serves it, in RTU frames (over a pty or TCP), with the Modbus TCP header, or in the form
// each request came in, and answers anything else with an exception reply. Its CRC is computed here on
// purpose, not taken from the drivers, so that a misunderstanding cannot hide on both sides.
//
// The store is safe to seed and inspect from the test thread while the endpoint's thread serves.

#include "SimProtocol.h"

#include <QHash>
#include <QMutex>
#include <QString>
#include <QVector>

enum class ModbusSimFraming {
    Rtu,
    Tcp, // Modbus TCP only: RTU requests are passed over unanswered, the connection kept
    Auto // Modbus TCP for a request whose first four bytes are zero, else RTU; answered alike
};
enum class ModbusSimWriteReply {
    ReadForm, // address, 10, byte count 2N, the N values written (the loggers)
    Echo      // address, 10, start, count (standard Modbus)
};
enum class ModbusSimCrcOrder { LowFirst, HighFirst };

// How a model speaks, switch by switch.
struct ModbusSimDialect
{
    quint8 address = 1;
    ModbusSimFraming framing = ModbusSimFraming::Rtu;
    bool answerBroadcast = true; // a read sent to address 00 is answered (the address probe)
    ModbusSimWriteReply writeReply = ModbusSimWriteReply::ReadForm;
    ModbusSimCrcOrder crcOrder = ModbusSimCrcOrder::LowFirst;
    // The multi-channel loggers read all channels at once, beyond Modbus's 125 registers; the byte
    // count of such a reply is then the low byte of the true count.
    int maxReadCount = 125;

    // Where the instrument listens; restart() takes them from the settings registers.
    int baud = 9600;
    bool fixedBaud = false; // on a pty: deaf unless the line is set to `baud`
    QByteArray ip = QByteArray::fromHex("c0a80196");
    QByteArray mask = QByteArray::fromHex("ffffff00");
    quint16 port = 5000;

    // Block reads: reads starting at one of these registers, and the faults of their replies.
    QVector<quint16> blockStarts;
    bool blockFrom01 = false; // the reply begins with address 01 whatever the instrument's own
    int blockTcpCut = 0;      // Modbus TCP: bytes cut from the frame's end, the length field agreeing
    int blockLengthError = 0; // Modbus TCP: added to the length field, the frame whole
    QVector<quint16> badCrcStarts; // RTU: replies to reads from these registers carry a wrong CRC
    QVector<quint16> longerStarts; // reads from these registers are answered with two bytes more
    // A set-up that clears, as some firmware does: a write starting at one of `setupStarts` zeroes
    // the registers from `clearedFrom` up to `clearedTo` (exclusive).
    QVector<quint16> setupStarts;
    quint16 clearedFrom = 0;
    quint16 clearedTo = 0;
};

class ModbusSimProtocol : public SimProtocol
{
public:
    using Framing = ModbusSimFraming;
    using WriteReply = ModbusSimWriteReply;
    using CrcOrder = ModbusSimCrcOrder;
    using Dialect = ModbusSimDialect;

    explicit ModbusSimProtocol(const Dialect &dialect = Dialect());

    QList<SimExchange> take(QByteArray &input) override;

    Dialect dialect() const;
    void setDialect(const Dialect &dialect);
    // The instrument restarts: it takes the address, baud rate and network settings written into
    // its settings registers (0x0001, 0x0002, 0x0005-0x0009).
    virtual void restart();
    int onlyAtBaud() const override;
    // The baud rate of a settings index (0: 1200 … 8: 230400); 0 for an index beyond the list.
    static int baudOfIndex(int index);

    void setRegisters(quint16 start, const QVector<quint16> &values);
    QVector<quint16> registers(quint16 start, int count) const;
    // Bytes in wire order, two a register, high byte first.
    void setBytes(quint16 start, const QByteArray &bytes);
    QByteArray bytes(quint16 start, int count) const;
    // IEEE 754 values with the least significant byte first, as the instruments keep them.
    void setDouble(quint16 start, double value);
    double doubleAt(quint16 start) const;
    void setFloat(quint16 start, float value);
    float floatAt(quint16 start) const;
    void setText(quint16 start, const QByteArray &text, int registerCount);
    // Every request touching `reg` is answered with this exception code (0: no longer).
    void setException(quint16 reg, quint8 code);
    // Every write touching `reg` is answered with this exception code, its reads as ever (0: no
    // longer): a register the instrument holds but will not take.
    void setWriteException(quint16 reg, quint8 code);
    // Registers written by function 06 or 10 since the last clear, in order.
    QList<QPair<quint16, QVector<quint16>>> writes() const;
    void clearWrites();

    static quint16 crc16(const QByteArray &bytes);

protected:
    // The register space as the model sees it. Return 0, or an exception code (2: illegal data
    // address). Models whose registers are not one flat space override these.
    virtual quint8 readRegisters(quint16 start, quint16 count, QVector<quint16> &values);
    virtual quint8 writeRegisters(quint16 start, const QVector<quint16> &values);

    // Requests a model answers in a way of its own (command registers, replies of another shape,
    // functions beyond 03, 06 and 10 such as Read Device Identification); true with `reply` set
    // (the PDU after the address) when it took the request. Called under m_mutex before the flat
    // register space is asked.
    virtual bool serveOwn(const QByteArray &pdu, QByteArray &reply);
    QByteArray exception(quint8 function, quint8 code) const;
    quint8 guard(quint16 start, quint16 count, bool write = false) const;
    // Sets or clears (code 0) the exception `reg` is answered with in `refused`.
    void refuseWith(QHash<quint16, quint8> &refused, quint16 reg, quint8 code);

    mutable QMutex m_mutex; // guards everything below; held while a request is served

private:
    bool respond(quint8 unit, const QByteArray &request, QByteArray &pdu);
    QByteArray serve(const QByteArray &pdu);
    bool takeRtu(QByteArray &input, QList<SimExchange> &exchanges);
    bool takeTcp(QByteArray &input, QList<SimExchange> &exchanges);
    bool passOverRtu(QByteArray &input, QList<SimExchange> &exchanges);
    int rtuLength(const QByteArray &input) const;
    bool isBlockRead(const QByteArray &request) const;
    QByteArray withCrc(const QByteArray &frame) const;
    void setLittleEndian(quint16 start, quint64 bits, int size);
    quint64 littleEndianAt(quint16 start, int size) const;

    Dialect m_dialect;
    QVector<quint16> m_registers;
    QHash<quint16, quint8> m_exceptions;
    QHash<quint16, quint8> m_writeExceptions;
    QList<QPair<quint16, QVector<quint16>>> m_writes;
};
