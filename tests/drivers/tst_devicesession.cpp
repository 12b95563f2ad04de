// The device session: an instrument opened from its device record on a worker thread, the identity
// it gave, the failure of an open that did not succeed, and the link closed when the session ends.
// Runs without widgets, as the runs that use the session do.
#include "CollectionPN3A.h"
#include "CollectionRegistry.h"
#include "DeviceSession.h"
#include "DriverRig.h"
#include "LanguageScope.h"
#include "MultiChannelSim.h"
#include "ReplacedDriver.h"
#include "TestMain.h"

#include <QTcpServer>

using namespace tovrel::test;

Q_DECLARE_METATYPE(FailureKind)

namespace {

Tool::Struct_Collection record(const QString &model, const QString &kind, const QString &signal1,
                               const QString &signal2)
{
    return {model, QString(), kind, signal1, signal2, QString(), 1.0, {}, {}};
}

Tool::Struct_Collection onTcp(const QString &model, quint16 port)
{
    return record(model, ToolComm::networkKind(), QStringLiteral("127.0.0.1"), QString::number(port));
}

// A TCP port on 127.0.0.1 where nothing listens: a connection is refused.
quint16 refusingPort()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost);
    return server.serverPort();
}

struct Opening
{
    bool opened = false;
    QString identity;
    QString message;
    QString failureText;
    FailureKind kind = FailureKind::None;
    QString busAddress;
    QString where;
    bool openAfterwards = false;
};

// Opens a session made from the record on a worker, as a run does, and ends it there.
Opening openOnWorker(const Tool::Struct_Collection &device)
{
    return onWorker(
        [device] {
            DeviceSession session(device);
            Opening o;
            o.opened = session.open();
            o.identity = session.identity();
            o.message = session.message();
            o.failureText = session.failureText();
            o.kind = session.lastFailure().kind;
            o.busAddress = session.busAddress();
            o.where = session.where();
            o.openAfterwards = session.isOpen();
            return o;
        },
        60000);
}

} // namespace

class DeviceSessionTest : public QObject
{
    Q_OBJECT
private slots:
    void opening_data()
    {
        QTest::addColumn<SimEndpoint::Link>("link");
        QTest::addColumn<bool>("silent");
        QTest::addColumn<bool>("opened");
        QTest::addColumn<QString>("identity");
        QTest::addColumn<QString>("message");
        QTest::addColumn<FailureKind>("kind");
        QTest::addColumn<QString>("failureText");
        // The module pads its model text; the session keeps it without the blank.
        QTest::newRow("tcp") << SimEndpoint::Link::Tcp << false << true << "PN3AN-4CH"
                             << "" << FailureKind::None << "";
        QTest::newRow("pty") << SimEndpoint::Link::Pty << false << true << "PN3AN-4CH"
                             << "" << FailureKind::None << "";
        QTest::newRow("silent") << SimEndpoint::Link::Tcp << true << false << ""
                                << "Address Error" << FailureKind::NoReply << "设备无应答！";
    }
    void opening()
    {
        QFETCH(SimEndpoint::Link, link);
        QFETCH(bool, silent);
        QFETCH(bool, opened);
        QFETCH(QString, identity);
        QFETCH(QString, message);
        QFETCH(FailureKind, kind);
        QFETCH(QString, failureText);
        ModbusPeer peer(ModbusSim::pn3a(), link);
        peer.endpoint->setSilent(silent);
        const Tool::Struct_Collection device = link == SimEndpoint::Link::Tcp
                                                   ? onTcp(QStringLiteral("PN3A"), peer.endpoint->port())
                                                   : record(QStringLiteral("PN3A"), ToolComm::serialKind(),
                                                            peer.endpoint->address(), QStringLiteral("9600"));
        const Opening o = openOnWorker(device);
        QCOMPARE(o.opened, opened);
        QCOMPARE(o.identity, identity);
        QCOMPARE(o.message, message);
        QCOMPARE(o.kind, kind);
        QCOMPARE(o.failureText, failureText);
        QCOMPARE(o.openAfterwards, opened);
        QCOMPARE(o.busAddress.isEmpty(), !opened);
        QVERIFY2(o.where.startsWith(QStringLiteral("PN3A ") + device.SignalMode + QLatin1Char(' ') +
                                    device.Signal1),
                 qPrintable(o.where));
        if (opened)
            QVERIFY2(o.where.endsWith(QStringLiteral(" address ") + o.busAddress), qPrintable(o.where));
    }

    // A refused connection is a link that is down, with the driver's text for the log and the
    // reason in the program's language for the user.
    void refusedConnection_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("failureText");
        QTest::newRow("zh") << ""
                            << "端口无法打开或连接已断开！";
        QTest::newRow("en") << "DAQ_en"
                            << "The port cannot be opened or the link is down!";
    }
    void refusedConnection()
    {
        QFETCH(QString, language);
        QFETCH(QString, failureText);
        const LanguageScope scope(QStringLiteral(TOVREL_QM_DIR), language);
        QVERIFY(scope.isReady());
        const Opening o = openOnWorker(onTcp(QStringLiteral("PN3A"), refusingPort()));
        QVERIFY(!o.opened);
        QCOMPARE(o.message, QStringLiteral("Open Error"));
        QCOMPARE(o.kind, FailureKind::LinkDown);
        QCOMPARE(o.failureText, failureText);
        QVERIFY(!o.openAfterwards);
    }

    // An identity of another model says so, whatever the link did.
    void wrongModel()
    {
        ModbusPeer peer(ModbusSim::pn3a(), SimEndpoint::Link::Tcp);
        const Opening o = openOnWorker(onTcp(QStringLiteral("PN3B"), peer.endpoint->port()));
        QVERIFY(!o.opened);
        QCOMPARE(o.message, QStringLiteral("ID Error"));
        QCOMPARE(o.failureText, QStringLiteral("设备型号不符！"));
    }

    // A model the registry does not build gives a session without a driver that opens nothing.
    void unknownModel()
    {
        const ReplacedDriver none(QStringLiteral("PN3A"), [] { return nullptr; });
        const Opening o = openOnWorker(onTcp(QStringLiteral("PN3A"), refusingPort()));
        QVERIFY(!o.opened);
        QVERIFY(o.message.isEmpty());
        QCOMPARE(o.kind, FailureKind::None);
        QVERIFY(o.where.startsWith(QStringLiteral("PN3A")));
    }

    // A borrowed driver stays with its owner; the session closes the link it opened, and the
    // instrument's requests came from the session's thread alone.
    void borrowedDriverIsClosedNotDeleted()
    {
        ModbusPeer peer(ModbusSim::pn3a(), SimEndpoint::Link::Tcp);
        CollectionPN3A driver;
        const Tool::Struct_Collection device = onTcp(QStringLiteral("PN3A"), peer.endpoint->port());
        const bool wasOpen = onWorker([&] {
            DeviceSession session(&driver, device);
            return session.open() && session.driver() == &driver && session.isOpen();
        });
        QVERIFY(wasOpen);
        QVERIFY(!driver.IsOpen());
        QVERIFY(!peer.endpoint->log().isEmpty());
        // The driver is still whole: it opens again on its own.
        const bool reopened = onWorker([&] {
            DeviceSession session(&driver, device);
            return session.open();
        });
        QVERIFY(reopened);
        QVERIFY(!driver.IsOpen());
    }
};

TOVREL_TEST_MAIN(DeviceSessionTest)
#include "tst_devicesession.moc"
