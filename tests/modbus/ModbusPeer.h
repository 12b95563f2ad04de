#pragma once
// A simulated Modbus instrument served on a pty or on TCP 127.0.0.1, with a handle on its register
// store, and the opening of a driver on it.

#include "ChannelRecord.h"
#include "Collection.h"
#include "ModbusSimModels.h"
#include "SimEndpoint.h"
#include "ToolComm.h"

#include <QtTest>

Q_DECLARE_METATYPE(SimEndpoint::Link)

namespace tovrel::test {

struct ModbusPeer
{
    explicit ModbusPeer(std::unique_ptr<ModbusSimProtocol> protocol, SimEndpoint::Link link)
        : sim(protocol.get())
        , endpoint(std::make_unique<SimEndpoint>(std::move(protocol), link))
    {
        if (!endpoint->isListening())
            qFatal("simulator endpoint did not start");
    }

    bool open(Collection &driver, QString &result) const
    {
        if (endpoint->port() != 0)
            return driver.Open(ToolComm::networkKind(), endpoint->address(), QString::number(endpoint->port()), result);
        return driver.Open(ToolComm::serialKind(), endpoint->address(), QStringLiteral("9600"), result);
    }

    // The requests received so far, as upper-case hex.
    QStringList requests() const
    {
        QStringList list;
        for (const SimLogEntry &entry : endpoint->log())
            list << QString::fromLatin1(entry.request.toHex()).toUpper();
        return list;
    }

    ModbusSimProtocol *sim; // owned by the endpoint
    std::unique_ptr<SimEndpoint> endpoint;
};

// A driver opened on a simulated instrument; the log and the write record start empty afterwards.
template<class Driver>
struct Opened
{
    explicit Opened(std::unique_ptr<ModbusSimProtocol> sim, SimEndpoint::Link link = SimEndpoint::Link::Pty,
                    std::unique_ptr<Driver> made = std::make_unique<Driver>())
        : peer(std::move(sim), link)
        , driver(std::move(made))
    {
        opened = peer.open(*driver, result);
        openRequests = peer.requests();
        peer.endpoint->clearLog();
        peer.sim->clearWrites();
    }
    ModbusPeer peer;
    std::unique_ptr<Driver> driver;
    QString result;
    QStringList openRequests;
    bool opened = false;
};

inline void addLinkRows()
{
    QTest::addColumn<SimEndpoint::Link>("link");
    QTest::newRow("pty") << SimEndpoint::Link::Pty;
    QTest::newRow("tcp") << SimEndpoint::Link::Tcp;
}

} // namespace tovrel::test
