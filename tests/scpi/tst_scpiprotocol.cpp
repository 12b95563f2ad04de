// Framing, acknowledgement, opening and closing of the SCPI loggers over TCP and a pseudo-terminal
// against the simulated logger.
#include "ScpiLoggers.h"
#include "TestMain.h"

using namespace tovrel::test;
using Rig = ScpiRig<>;

// Every slot but openWithoutPeer builds its own Rig. Simulated state and the request log therefore
// start fresh for each slot and each data row.
class ScpiProtocolTest : public QObject
{
    Q_OBJECT
private slots:
    void openAndClose_data() { addLinkRows(); }
    // Opening sends the lock, then the identity query, and returns the identity in result. Closing
    // sends the unlock. The simulated state's locked flag follows both steps.
    void openAndClose()
    {
        QFETCH(SimEndpoint::Link, link);
        Rig rig(NTC, link);
        QString result;
        QVERIFY(rig.open(result));
        QCOMPARE(result, QStringLiteral("NT2411300008"));
        QVERIFY(rig.state->locked);
        QVERIFY(rig.call<bool>([&] { return rig.driver->Close(); }));
        QVERIFY(!rig.driver->IsOpen());
        QCOMPARE(rig.requests(), (QByteArrayList{"SYST:KLOC 1\r\n", "*IDN?\r\n", "SYST:KLOC 0\r\n"}));
        QVERIFY(!rig.state->locked);
    }

    // The requests column shows how far opening got: 1 means it stopped at the lock reply, and 2
    // means it stopped at the identity check. The rows show that the lock acknowledgement must
    // match exactly in upper case, and the identity must be upper case and match the model it is
    // opened as.
    void openFailures_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("identity");
        QTest::addColumn<QString>("lockReply");
        QTest::addColumn<QString>("error");
        QTest::addColumn<int>("requests");
        QTest::newRow("lock refused") << "VQ20-NTC-V2"
                                      << "NT1"
                                      << "ERROR"
                                      << "Set Lock Error" << 1;
        QTest::newRow("lock in lower case") << "VQ20-NTC-V2"
                                            << "NT1"
                                            << "set ok"
                                            << "Set Lock Error" << 1;
        QTest::newRow("other variant") << "VQ20-RTD-V2"
                                       << "NT2411300008"
                                       << ""
                                       << "ID Error" << 2;
        QTest::newRow("code in lower case") << "VQ20-NTC-V2"
                                            << "nt2411300008"
                                            << ""
                                            << "ID Error" << 2;
        QTest::newRow("VS logger as TC") << "VQ20-TC-V2"
                                         << "VS2410150069"
                                         << ""
                                         << "ID Error" << 2;
    }
    void openFailures()
    {
        QFETCH(QString, model);
        QFETCH(QString, identity);
        QFETCH(QString, lockReply);
        QFETCH(QString, error);
        QFETCH(int, requests);
        // An empty lockReply leaves the simulator's own lock answer in place, so these rows reach
        // the identity check.
        Rig rig(model, SimEndpoint::Link::Tcp, [&](ScpiSimState &state) {
            state.identity = identity;
            if (!lockReply.isEmpty())
                state.fixedReplies[QStringLiteral("SYST:KLOC")] = lockReply;
        });
        QString result;
        QVERIFY(!rig.open(result));
        QCOMPARE(result, error);
        QVERIFY(!rig.driver->IsOpen());
        QCOMPARE(rig.requests().size(), requests);
    }

    // No Rig is built here, so no peer exists. The serial path does not exist, so opening fails
    // with "Open Error". has_value confirms the worker call ran at all.
    void openWithoutPeer()
    {
        CollectionVQ20_HT_V2 driver;
        QString result;
        const auto opened = callOnWorker<bool>([&] {
            return driver.Open(ToolComm::serialKind(), QStringLiteral("/dev/tovrel-no-such-port"),
                               QStringLiteral("9600"), result);
        });
        QVERIFY(opened.has_value() && !*opened);
        QCOMPARE(result, QStringLiteral("Open Error"));
        QVERIFY(!driver.IsOpen());
    }

    // A reply is accepted only if its first line is exactly "SET OK", ending in CR LF or LF alone.
    // Whatever follows that first line does not change the result.
    void acknowledgement_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("CR LF") << QByteArray("SET OK\r\n") << true;
        QTest::newRow("LF only") << QByteArray("SET OK\n") << true;
        QTest::newRow("lower case") << QByteArray("set ok\r\n") << false;
        QTest::newRow("trailing space") << QByteArray("SET OK \r\n") << false;
        QTest::newRow("OK alone") << QByteArray("OK\r\n") << false;
        QTest::newRow("line end alone") << QByteArray("\r\n") << false;
        // Two lines are two replies: the first acknowledges, the second is no request's.
        QTest::newRow("two lines at once") << QByteArray("SET OK\r\nSET OK\r\n") << true;
        QTest::newRow("a line and more") << QByteArray("SET OK\r\nSET") << true;
        QTest::newRow("two lines, the first no acknowledgement")
            << QByteArray("OK\r\nSET OK\r\n") << false;
    }
    void acknowledgement()
    {
        QFETCH(QByteArray, reply);
        QFETCH(bool, accepted);
        Rig rig(RTD);
        QVERIFY(rig.open());
        // The bytes are injected before the request is sent, so they are the first thing the
        // driver reads after SYST:DATE. The rows show that these bytes alone decide the result.
        rig.peer.endpoint->injectGarbage(reply);
        QCOMPARE(rig.call<bool>(
                     [&] { return rig.driver->SetTime(QDateTime(QDate(2026, 12, 12), QTime(8, 5, 9))); }),
                 accepted);
        // Time fields are zero-padded: 8:05:09 goes out as 08,05,09. There is exactly one request
        // even when the reply is refused, so nothing is retried.
        QCOMPARE(rig.requests(), QByteArrayList{"SYST:DATE 2026,12,12,08,05,09\r\n"});
    }

    void chunkedReplies_data() { addLinkRows(); }
    void chunkedReplies()
    {
        QFETCH(SimEndpoint::Link, link);
        Rig rig(RTD, link);
        QVERIFY(rig.open());
        // The reply arrives in pieces. getNetIP must gather bytes up to the line end before it
        // splits the three fields.
        rig.peer.endpoint->setChunking(3, 4);
        QString ip, mask, port;
        QVERIFY(rig.call<bool>([&] { return rig.driver->getNetIP(ip, mask, port); }));
        QCOMPARE(ip + ' ' + mask + ' ' + port, QStringLiteral("192.168.1.10 255.255.255.0 5025"));
    }

    // With the peer silent, getVersion fails and leaves no buffered data behind. Silence is
    // switched off again at the end.
    void silentPeerTimesOut()
    {
        Rig rig(NTC);
        QVERIFY(rig.open());
        rig.peer.endpoint->setSilent(true);
        QString version;
        QVERIFY(!rig.call<bool>([&] { return rig.driver->getVersion(version); }));
        QVERIFY(rig.driver->GetData().isEmpty());
        rig.peer.endpoint->setSilent(false);
    }

    // Bytes fed in before the request must be discarded; otherwise "stale reply" would be read as
    // the version.
    void lateBytesAreDropped()
    {
        Rig rig(NTC);
        QVERIFY(rig.open());
        rig.driver->ReadData_slots("stale reply\r\n");
        QString version;
        QVERIFY(rig.call<bool>([&] { return rig.driver->getVersion(version); }));
        QCOMPARE(version, QStringLiteral("V2.03.17"));
    }

    // The rig is never opened here. WriteData fails and still clears the leftover bytes, Close on
    // a closed link returns true, and no connection is ever made to the peer.
    void closedLinkSendsNothing()
    {
        Rig rig(NTC);
        rig.driver->ReadData_slots("left over\r\n");
        QVERIFY(!rig.call<bool>([&] { return rig.driver->WriteData(QStringLiteral("*IDN?\r\n")); }));
        QVERIFY(rig.driver->GetData().isEmpty());
        QVERIFY(rig.call<bool>([&] { return rig.driver->Close(); })); // already down: true at once
        QCOMPARE(rig.peer.endpoint->connectionCount(), 0);
    }
};

TOVREL_TEST_MAIN(ScpiProtocolTest)
#include "tst_scpiprotocol.moc"
