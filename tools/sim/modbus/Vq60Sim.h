#pragma once
// The simulated VQ60 logger: Modbus RTU for its settings, clock, identification and values, and
// on the same link the short frames of its channel records (a length byte, a command byte, data
// and an exclusive-or byte). A short frame is told from a Modbus request by its second byte, the
// command 0B (read a record) or 09 (store one), which no Modbus function code shares.

#include "ModbusSimProtocol.h"

#include <memory>

struct Vq60Record
{
    bool present = true; // false: the logger answers a read with the short 04 0B answer
    quint8 kind = 1;     // 01 platinum, 02 thermistor, 03 thermocouple
    quint8 characteristic = 1;
    QByteArray text = QByteArray("PROBE-01");
    QByteArray date = QByteArray::fromHex("180502"); // 2024-05-02
    QList<double> coefficients;
    QByteArray trailer = QByteArray::fromHex("0102030405060708");
};

class Vq60Sim : public ModbusSimProtocol
{
public:
    Vq60Sim();

    QList<SimExchange> take(QByteArray &input) override;

    // The value of channel 1 (first float) and channel 2 (sixth float) of registers 0x004B-0x0056.
    static float channelValue(int channel);
    // The exclusive-or of all bytes.
    static quint8 xorOf(const QByteArray &bytes);

    Vq60Record record(int channel) const;
    void setRecord(int channel, const Vq60Record &record);
    int recordWrites() const;
    // The byte after the command in the short answer (no record) and the write answer, which the
    // logger fills as it likes: `byte`, or the channel asked for (-1, the default).
    void setAnswerChannelByte(int byte);

private:
    QByteArray answer(const QByteArray &frame);
    QByteArray recordAnswer(quint8 channel) const;
    bool store(const QByteArray &frame);
    // A short answer to `command` on `channel`, five bytes in all.
    QByteArray shortAnswer(quint8 command, quint8 channel) const;

    Vq60Record Records[2];
    int Writes = 0;
    int AnswerChannelByte = -1;
};

namespace ModbusSim {
std::unique_ptr<Vq60Sim> vq60();
} // namespace ModbusSim
