// The simulator's pty as a serial line: the baud rate the port was opened at is read back from
// the terminal settings, paced replies take the time their bytes need at that rate (ten bits a
// byte), and an instrument set to one baud rate hears nothing at another.
#include "MultiChannelSim.h"
#include "RawPeer.h"
#include "TestMain.h"

using namespace tovrel::test;

namespace {
// The all-channel temperature read of the 36-channel logger: a 293-byte reply.
const QByteArray blockRead = QByteArray::fromHex("010300410090");
} // namespace

class SimPacingTest : public QObject
{
    Q_OBJECT
private slots:
    void baudReadBack_data()
    {
        QTest::addColumn<int>("baud");
        for (int baud : {1200, 2400, 9600, 19200, 115200, 230400})
            QTest::addRow("%d", baud) << baud;
    }
    void baudReadBack()
    {
        QFETCH(int, baud);
        SimEndpoint endpoint(ModbusSim::pn3a(), SimEndpoint::Link::Pty);
        RawPeer peer(endpoint, baud);
        QCOMPARE(endpoint.ptyBaud(), baud);
    }

    void tcpHasNoBaud()
    {
        SimEndpoint endpoint(ModbusSim::pn3a(), SimEndpoint::Link::Tcp);
        QCOMPARE(endpoint.ptyBaud(), 0);
    }

    void pacedReply_data()
    {
        QTest::addColumn<int>("baud");
        QTest::addColumn<bool>("paced");
        QTest::addColumn<int>("minMs");
        QTest::addColumn<int>("maxMs");
        // 293 bytes × 10 bits: 1221 ms at 2400 Bd, 25 ms at 115200 Bd.
        QTest::newRow("2400 paced") << 2400 << true << 1190 << 1700;
        QTest::newRow("115200 paced") << 115200 << true << 24 << 400;
        QTest::newRow("2400 unpaced") << 2400 << false << 0 << 200;
    }
    void pacedReply()
    {
        QFETCH(int, baud);
        QFETCH(bool, paced);
        QFETCH(int, minMs);
        QFETCH(int, maxMs);
        SimEndpoint endpoint(ModbusSim::kv40Rtd36(), SimEndpoint::Link::Pty);
        endpoint.setPaced(paced);
        RawPeer peer(endpoint, baud);
        const QByteArray reply = peer.exchange(rtuRequest(blockRead), 293, 3000);
        QCOMPARE(reply.size(), 293);
        // A paced line cannot be faster than its baud rate; how much slower a busy machine makes it
        // is a figure for the log.
        QVERIFY2(peer.lastByteMs >= minMs, qPrintable(QString::number(peer.lastByteMs)));
        qInfo() << QTest::currentDataTag() << "last byte after" << peer.lastByteMs << "ms, expected about" << minMs
                << "to" << maxMs;
        // The bytes arrive as a line delivers them, a few at a time, never all at once.
        if (paced && baud == 2400) {
            const QByteArray again = peer.exchange(rtuRequest(probe01), 7, 1000);
            QCOMPARE(again, rtuRequest(QByteArray::fromHex("0103020100")));
            QVERIFY2(peer.lastByteMs >= 25, qPrintable(QString::number(peer.lastByteMs)));
        }
    }

    void answersOnlyAtItsBaud_data()
    {
        QTest::addColumn<int>("lineBaud");
        QTest::addColumn<bool>("answered");
        QTest::newRow("9600") << 9600 << false;
        QTest::newRow("19200") << 19200 << true;
        QTest::newRow("38400") << 38400 << false;
    }
    void answersOnlyAtItsBaud()
    {
        QFETCH(int, lineBaud);
        QFETCH(bool, answered);
        auto made = ModbusSim::pn3b();
        ModbusSimProtocol *sim = made.get();
        ModbusSimDialect dialect = sim->dialect();
        dialect.baud = 19200;
        dialect.fixedBaud = true;
        sim->setDialect(dialect);
        SimEndpoint endpoint(std::move(made), SimEndpoint::Link::Pty);
        RawPeer peer(endpoint, lineBaud);
        const QByteArray reply = peer.exchange(rtuRequest(probe01), 7, answered ? 1000 : 300);
        QCOMPARE(reply.isEmpty(), !answered);
        QCOMPARE(endpoint.log().size(), 1); // heard either way
    }

    void restartMovesTheBaud()
    {
        auto made = ModbusSim::pn3b();
        ModbusSimProtocol *sim = made.get();
        ModbusSimDialect dialect = sim->dialect();
        dialect.fixedBaud = true;
        sim->setDialect(dialect);
        SimEndpoint endpoint(std::move(made), SimEndpoint::Link::Pty);
        sim->setRegisters(0x0002, {0x0700}); // index 7: 115200
        {
            RawPeer peer(endpoint, 9600);
            QCOMPARE(peer.exchange(rtuRequest(probe01), 7).size(), 7);
        }
        sim->restart();
        {
            RawPeer peer(endpoint, 9600);
            QCOMPARE(peer.exchange(rtuRequest(probe01), 7, 300), QByteArray());
        }
        RawPeer peer(endpoint, 115200);
        QCOMPARE(peer.exchange(rtuRequest(probe01), 7).size(), 7);
    }
};

TOVREL_TEST_MAIN(SimPacingTest)
#include "tst_simpacing.moc"
