#pragma once
// The simulated VQ30 and first-generation VQ20 loggers. Both answer their address probe with the
// address as one data byte. The VQ30's register space is not flat: its command registers (stop,
// scan trigger, interval, channel mask) and its coefficient blocks (one per channel and register
// count) are served by handlers of their own. The first-generation VQ20 sends its CRC high byte
// first and answers a write of several registers with the whole request.

#include "ModbusSimProtocol.h"

#include <QHash>
#include <memory>

class PlainModbusSim : public ModbusSimProtocol
{
public:
    // `addressInHighByte`: where register 0x0001 keeps the address the probe reports.
    PlainModbusSim(const Dialect &dialect, bool addressInHighByte);

protected:
    bool serveOwn(const QByteArray &pdu, QByteArray &reply) override;

private:
    bool AddressInHighByte;
};

class Vq30Sim : public PlainModbusSim
{
public:
    Vq30Sim();

    // The value a scan reports for a channel (1..26).
    static float scanValue(int channel);

    quint64 channelMask() const;
    void setChannelMask(quint64 mask);
    // One channel's block of `registers` registers as floats (zeros when never written).
    QList<float> block(int channel, int registers) const;
    void setBlock(int channel, const QList<float> &values);
    QByteArray interval() const; // hours, minutes, seconds, hundredths
    int scanTriggers() const;
    bool stopped() const;

protected:
    bool serveOwn(const QByteArray &pdu, QByteArray &reply) override;

private:
    bool serveBlock(const QByteArray &pdu, QByteArray &reply);

    quint64 Mask = 0;
    QByteArray Interval{4, '\0'};
    int Triggers = 0;
    bool Stopped = false;
    QHash<quint32, QByteArray> Blocks; // key: channel × 256 + register count
};

class Vq20V1Sim : public PlainModbusSim
{
public:
    Vq20V1Sim();

    // Values of the ℃ block (0x0100) and of the other unit's block (0x0200) at a position.
    static float celsiusValue(int position);
    static float rawValue(int position);

protected:
    bool serveOwn(const QByteArray &pdu, QByteArray &reply) override;
};

namespace ModbusSim {
std::unique_ptr<Vq30Sim> vq30();
std::unique_ptr<Vq20V1Sim> vq20v1();
} // namespace ModbusSim
