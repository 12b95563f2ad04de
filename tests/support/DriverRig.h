#pragma once
// The driver test rig: a simulator served on TCP 127.0.0.1 or a pseudo-terminal, a driver opened on
// it, the driver's blocking calls run on a worker thread as the pages make them, and the requests
// the simulator received as its family prints them.

#include "ChannelRecord.h"
#include "Collection.h"
#include "OnWorker.h"
#include "SimEndpoint.h"
#include "ToolComm.h"

#include <QByteArrayList>
#include <QStringList>
#include <QtTest>
#include <functional>
#include <memory>

class ModbusSimProtocol;

Q_DECLARE_METATYPE(SimEndpoint::Link)

namespace tovrel::test {

// Modbus frames print as upper-case hex.
inline QStringList printedLog(const ModbusSimProtocol *, const QList<SimLogEntry> &log)
{
    QStringList list;
    for (const SimLogEntry &entry : log)
        list << QString::fromLatin1(entry.request.toHex()).toUpper();
    return list;
}

// Line protocols print their requests as they came, line ends included.
inline QByteArrayList printedLog(const SimProtocol *, const QList<SimLogEntry> &log)
{
    QByteArrayList list;
    for (const SimLogEntry &entry : log)
        list << entry.request;
    return list;
}

// A simulator served on a link, with its own class at hand.
template<class Sim> struct Served
{
    Served(std::unique_ptr<Sim> made, SimEndpoint::Link link)
        : sim(made.get())
        , endpoint(std::make_unique<SimEndpoint>(std::move(made), link))
    {
        if (!endpoint->isListening())
            qFatal("simulator endpoint did not start");
    }

    // Opens `driver` on the endpoint: the TCP port, or the pty at `serialBaud`.
    bool open(Device &driver, QString &result, const QString &serialBaud = QStringLiteral("9600")) const
    {
        if (endpoint->port() != 0)
            return driver.Open(ToolComm::networkKind(), endpoint->address(),
                               QString::number(endpoint->port()), result);
        return driver.Open(ToolComm::serialKind(), endpoint->address(), serialBaud, result);
    }

    auto requests() const { return printedLog(sim, endpoint->log()); }

    Sim *sim; // owned by the endpoint
    std::unique_ptr<SimEndpoint> endpoint;
};

using ModbusPeer = Served<ModbusSimProtocol>;

// A driver on a served simulator. Its calls go through `call`, on a worker thread.
template<class Driver, class Sim> struct DriverRig
{
    DriverRig(std::unique_ptr<Sim> made, SimEndpoint::Link link, std::unique_ptr<Driver> driver,
              const QString &serialBaud = QStringLiteral("9600"))
        : peer(std::move(made), link)
        , driver(std::move(driver))
        , serialBaud(serialBaud)
    {
    }
    ~DriverRig()
    {
        if (driver && driver->IsOpen())
            call<bool>([this] { return driver->Close(); });
    }

    // Runs a blocking driver call as the pages do; a call that hangs ends the test program.
    template<class T> T call(std::function<T()> fn, int maxWaitMs = 30000)
    {
        return onWorker(std::move(fn), maxWaitMs);
    }

    bool open(QString &result)
    {
        return call<bool>([&] { return peer.open(*driver, result, serialBaud); });
    }
    // Opens and forgets the requests of the opening.
    bool open()
    {
        QString result;
        const bool opened = open(result);
        peer.endpoint->clearLog();
        return opened;
    }

    auto requests() const { return peer.requests(); }
    // The requests of a line protocol without their line ends.
    QByteArrayList lines() const
    {
        QByteArrayList list;
        for (const SimLogEntry &entry : peer.endpoint->log())
            list << entry.request.trimmed();
        return list;
    }

    Served<Sim> peer;
    std::unique_ptr<Driver> driver;
    QString serialBaud;
};

inline void addLinkRows()
{
    QTest::addColumn<SimEndpoint::Link>("link");
    QTest::newRow("pty") << SimEndpoint::Link::Pty;
    QTest::newRow("tcp") << SimEndpoint::Link::Tcp;
}

} // namespace tovrel::test
