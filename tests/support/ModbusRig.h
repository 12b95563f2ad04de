#pragma once
// The Modbus driver tests on the driver rig: a driver opened on its simulator with the requests and
// writes of the opening set apart, driver calls on a worker thread that name the driver once, the
// checks the logger tests share (failed openings, refused set-ups, the clock, the settings
// answers), a rig opened as it is made, and frames closed with their CRC in either byte order.

#include "DriverCalls.h"
#include "DriverRig.h"
#include "ModbusFrame.h"
#include "ModbusSimProtocol.h"
#include "OnWorker.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <memory>

namespace tovrel::test {

using ModbusFrame::CrcOrder;

// `frame` closed with the simulator's CRC: low byte first as Modbus RTU sends it, or high byte
// first as the first-generation VQ20 loggers do.
inline QByteArray withCrc(const QByteArray &frame, CrcOrder order = CrcOrder::LowFirst)
{
    const quint16 crc = ModbusSimProtocol::crc16(frame);
    const char high = char(crc >> 8);
    const char low = char(crc & 0xff);
    return order == CrcOrder::HighFirst ? frame + high + low : frame + low + high;
}

// A request as the simulator's log prints it: the hex text with the driver's CRC after it.
inline QString hexWithCrc(const QString &hexText, CrcOrder order = CrcOrder::LowFirst)
{
    return (hexText + ModbusFrame::getCRC(hexText, order)).toUpper();
}

// A driver's message as the running language gives it.
template<class Driver> QString driverText(const char *text)
{
    return QCoreApplication::translate(Driver::staticMetaObject.className(), text);
}

// GetSystemInfo's eight answers in order (serial number, version, address, baud rate, IP address,
// mask, port, filter), each starting as `untouched`; none when the call fails.
inline QStringList systemInfo(Collection &driver, const QString &untouched = QString())
{
    const SystemInfo info = readSystemInfo(driver, SystemInfo::allAt(untouched));
    return info.read ? info.all() : QStringList();
}

// The columns a table of failed openings ends with: what goes out in place of the first reply
// (empty: the simulator's own), the error Open gives and the number of requests sent.
inline void addOpenFailureColumns()
{
    QTest::addColumn<QByteArray>("firstReply");
    QTest::addColumn<QString>("error");
    QTest::addColumn<int>("requests");
}

// A Modbus driver on its simulator, served on a pty or on TCP.
template<class Driver, class Sim = ModbusSimProtocol> struct ModbusRig : DriverRig<Driver, Sim>
{
    using Rig = DriverRig<Driver, Sim>;

    explicit ModbusRig(std::unique_ptr<Sim> made, SimEndpoint::Link link = SimEndpoint::Link::Pty,
                       std::unique_ptr<Driver> driver = std::make_unique<Driver>())
        : Rig(std::move(made), link, std::move(driver))
    {
    }

    // Opens and keeps the answer and the requests of the opening apart; the log and the
    // simulator's write record start empty afterwards.
    bool openClean()
    {
        const bool opened = Rig::open(openResult);
        openRequests = this->requests();
        this->peer.endpoint->clearLog();
        this->peer.sim->clearWrites();
        return opened;
    }

    // `fn(driver)` on the worker thread: rig.run([&](auto &d) { return d.GetChannel(read); }).
    template<class F> auto run(F fn)
    {
        return onWorker([this, &fn] { return fn(*this->driver); });
    }

    bool close()
    {
        return run([](Driver &d) { return d.Close(); });
    }

    QStringList systemInfo(const QString &untouched = QString())
    {
        return run([&](Driver &d) { return test::systemInfo(d, untouched); });
    }

    // Opening fails with `error` after `requests` requests; `firstReply`, when given, goes out in
    // place of the first reply.
    void expectOpenFails(const QByteArray &firstReply, const QString &error, int requests)
    {
        if (!firstReply.isEmpty())
            this->peer.endpoint->injectGarbage(firstReply);
        QString result;
        QVERIFY(!Rig::open(result));
        QCOMPARE(result, error);
        QCOMPARE(this->requests().size(), requests);
    }

    // The same, as the current row of an open-failure table says.
    void expectOpenFailsAsRowSays()
    {
        QFETCH(QByteArray, firstReply);
        QFETCH(QString, error);
        QFETCH(int, requests);
        expectOpenFails(firstReply, error, requests);
    }

    // SetChannel refuses `channels` with `error` and sends nothing.
    void expectSetUpRefused(const QList<Struct_Channel> &channels, const QString &error)
    {
        QString message;
        QVERIFY(!run([&](Driver &d) { return d.SetChannel(channels, message); }));
        QCOMPARE(message, error);
        QVERIFY(this->requests().isEmpty());
    }

    // SetTime keeps `time` as the six bytes `hex` from register `at`, and refuses `refused`.
    void expectClock(quint16 at, const QDateTime &time, const QByteArray &hex, const QDateTime &refused)
    {
        QVERIFY(run([&](Driver &d) { return d.SetTime(time); }));
        QCOMPARE(this->peer.sim->bytes(at, 3).toHex(), hex);
        QVERIFY(!run([&](Driver &d) { return d.SetTime(refused); }));
    }

    Sim *sim() const { return this->peer.sim; }
    SimEndpoint *endpoint() const { return this->peer.endpoint.get(); }

    QString openResult;
    QStringList openRequests;
};

// A Modbus driver opened on its simulator as the rig is made, as the multi-channel logger and
// module tests start nearly every case; `opened` says whether the opening succeeded.
template<class Driver, class Sim = ModbusSimProtocol> struct Opened : ModbusRig<Driver, Sim>
{
    explicit Opened(std::unique_ptr<Sim> made, SimEndpoint::Link link = SimEndpoint::Link::Pty,
                    std::unique_ptr<Driver> driver = std::make_unique<Driver>())
        : ModbusRig<Driver, Sim>(std::move(made), link, std::move(driver))
    {
        opened = this->openClean();
    }

    bool opened = false;
};

} // namespace tovrel::test
