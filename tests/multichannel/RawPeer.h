#pragma once
// Raw requests to a simulator endpoint, as bytes, from the test thread: a TCP connection to its
// port, or its pty opened as a serial port at a chosen baud rate. Replies are collected until a
// number of bytes came or the time is up, with the time the last byte arrived.

#include "ModbusBlockFrame.h"
#include "SimEndpoint.h"

#include <QElapsedTimer>
#include <QSerialPort>
#include <QTcpSocket>
#include <QtTest>

namespace tovrel::test {

struct RawPeer
{
    explicit RawPeer(const SimEndpoint &endpoint, qint32 baud = 9600)
    {
        if (endpoint.port() != 0) {
            auto *socket = new QTcpSocket;
            socket->connectToHost(QStringLiteral("127.0.0.1"), endpoint.port());
            if (!socket->waitForConnected(2000))
                qFatal("raw peer could not connect");
            device.reset(socket);
            return;
        }
        auto *port = new QSerialPort(endpoint.address());
        port->setBaudRate(baud); // before open: a pty takes only its speed from it
        if (!port->open(QIODevice::ReadWrite))
            qFatal("raw peer could not open the pty");
        device.reset(port);
    }

    // Sends `request` and collects up to `want` reply bytes within `timeoutMs`.
    QByteArray exchange(const QByteArray &request, int want, int timeoutMs = 1000)
    {
        device->readAll();
        QElapsedTimer clock;
        clock.start();
        device->write(request);
        device->waitForBytesWritten(timeoutMs);
        QByteArray reply;
        while (reply.size() < want && clock.elapsed() < timeoutMs) {
            if (device->bytesAvailable() > 0 ||
                device->waitForReadyRead(int(qMax<qint64>(1, timeoutMs - clock.elapsed())))) {
                reply += device->readAll();
                lastByteMs = clock.elapsed();
            }
        }
        return reply;
    }

    bool connected() const
    {
        auto *socket = qobject_cast<QTcpSocket *>(device.get());
        return !socket || socket->state() == QAbstractSocket::ConnectedState;
    }

    std::unique_ptr<QIODevice> device;
    qint64 lastByteMs = -1; // since the request was written
};

// The address probes: register 0x0001 read at 00 and at 01.
inline const QByteArray probe00 = QByteArray::fromHex("000300010001");
inline const QByteArray probe01 = QByteArray::fromHex("010300010001");

// The RTU form of a request: the frame and its CRC, computed by the drivers' routine (the
// simulator has its own).
inline QByteArray rtuRequest(const QByteArray &frame)
{
    return frame + ModbusFrame::calcCrc(frame);
}

inline QByteArray mbapRequest(const QByteArray &frame, quint16 transaction = 0)
{
    QByteArray out;
    out.append(char(transaction >> 8)).append(char(transaction & 0xff)).append('\0').append('\0');
    out.append(char(frame.size() >> 8)).append(char(frame.size() & 0xff));
    return out + frame;
}

} // namespace tovrel::test
