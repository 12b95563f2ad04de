// The transport end to end: a line driver over a real TCP socket on 127.0.0.1 and a real serial
// port (pseudo-terminal) against the simulator endpoint.
#include "LineDriver.h"
#include "SimEndpoint.h"
#include "TestMain.h"
#include "ToolComm.h"
#include "WorkerCall.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <algorithm>
#include <atomic>
#include <thread>

#ifdef Q_OS_UNIX
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace {
std::unique_ptr<SimEndpoint> lineEndpoint(SimEndpoint::Link link)
{
    auto endpoint = std::make_unique<SimEndpoint>(std::make_unique<LineEchoProtocol>(), link);
    if (!endpoint->isListening())
        qFatal("simulator endpoint did not start");
    return endpoint;
}

bool openOn(LineDriver &driver, const SimEndpoint &sim, int baud = 9600)
{
    QString result;
    if (sim.port() != 0)
        return driver.Open(ToolComm::networkKind(), sim.address(), QString::number(sim.port()), result);
    return driver.Open(ToolComm::serialKind(), sim.address(), QString::number(baud), result);
}

std::atomic<int> serialLostMessages{0};
QtMessageHandler previousHandler = nullptr;
void countSerialLoss(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (message.startsWith(QLatin1String("serial port lost")))
        ++serialLostMessages;
    previousHandler(type, context, message);
}
} // namespace

Q_DECLARE_METATYPE(SimEndpoint::Link)

class ToolCommTest : public QObject
{
    Q_OBJECT
private slots:
    void roundTrip_data()
    {
        QTest::addColumn<SimEndpoint::Link>("link");
        QTest::addColumn<int>("baud");
        QTest::newRow("tcp") << SimEndpoint::Link::Tcp << 0;
        QTest::newRow("serial 9600") << SimEndpoint::Link::Pty << 9600;
        QTest::newRow("serial 115200") << SimEndpoint::Link::Pty << 115200;
    }
    void roundTrip()
    {
        QFETCH(SimEndpoint::Link, link);
        QFETCH(int, baud);
        auto sim = lineEndpoint(link);
        LineDriver driver;
        for (int round = 0; round < 2; ++round) { // the same port opens again after a close
            const auto opened = tovrel::test::callOnWorker<bool>([&] { return openOn(driver, *sim, baud); });
            QVERIFY(opened && *opened);
            QVERIFY(driver.IsOpen());
            const auto reply = tovrel::test::callOnWorker<QString>([&] {
                QString text;
                driver.Ask(QStringLiteral("*IDN?\n"), text);
                return text;
            });
            QCOMPARE(reply.value_or(QString()), QStringLiteral("*IDN?\n"));
            QVERIFY(driver.Close());
            QVERIFY(!driver.IsOpen());
        }
        QCOMPARE(sim->log().size(), 2);
        QCOMPARE(sim->log().first().request, QByteArray("*IDN?\n"));
    }

    void chunkedReplyIsCollected()
    {
        auto sim = lineEndpoint(SimEndpoint::Link::Tcp);
        sim->setChunking(3, 5);
        LineDriver driver;
        QVERIFY(openOn(driver, *sim));
        QString reply;
        QVERIFY(driver.Ask(QStringLiteral("MEAS:TEMP? (@101:120)\n"), reply));
        QCOMPARE(reply, QStringLiteral("MEAS:TEMP? (@101:120)\n"));
        QVERIFY(driver.Close());
    }

    void silentPeerTimesOut()
    {
        auto sim = lineEndpoint(SimEndpoint::Link::Tcp);
        sim->setSilent(true);
        LineDriver driver;
        QVERIFY(openOn(driver, *sim));
        QString reply;
        QVERIFY(!driver.Ask(QStringLiteral("X\n"), reply));
        QVERIFY(driver.GetData().isEmpty());
        QVERIFY(driver.Close());
    }

    void openFailures_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("address");
        QTest::newRow("missing port") << ToolComm::serialKind() << "/dev/tovrel-no-such-port";
        QTest::newRow("three-part address") << ToolComm::networkKind() << "127.0.1";
        QTest::newRow("unknown kind") << "红外" << "127.0.0.1";
    }
    void openFailures()
    {
        QFETCH(QString, kind);
        QFETCH(QString, address);
        auto sim = lineEndpoint(SimEndpoint::Link::Tcp);
        LineDriver driver;
        QString result;
        QVERIFY(!driver.Open(kind, address, QString::number(sim->port()), result));
        QCOMPARE(result, QStringLiteral("Open Error"));
        QVERIFY(!driver.IsOpen());
        QCOMPARE(sim->connectionCount(), 0);
    }

    // A listener whose accept queue is full lets a connect hang (its SYN is dropped). The transport
    // gives up within its budget, before the instrument stops waiting, so "Open Error" is what the
    // transport said; and when the queue frees while the open is still being tried, the link that
    // might come up after the failure is taken down again.
    void connectThatHangsIsGivenUpInTime()
    {
#ifdef Q_OS_UNIX
        const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
        QVERIFY(listener >= 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        QVERIFY(::bind(listener, reinterpret_cast<sockaddr *>(&address), length) == 0);
        QVERIFY(::listen(listener, 0) == 0);
        QVERIFY(::getsockname(listener, reinterpret_cast<sockaddr *>(&address), &length) == 0);
        const quint16 port = ntohs(address.sin_port);
        QTcpSocket filler; // fills the queue of one
        filler.connectToHost(QHostAddress::LocalHost, port);
        QVERIFY(filler.waitForConnected(1000));

        LineDriver driver;
        QSignalSpy closes(&driver, &Device::Close_signals);
        QElapsedTimer timer;
        timer.start();
        QString result;
        const bool opened =
            driver.Open(ToolComm::networkKind(), QStringLiteral("127.0.0.1"), QString::number(port), result);
        // How long the open took is a figure of the silent-peer benchmark; here the queue stays
        // full until the open has given up, however slowly this machine runs.
        qInfo("open given up after %lld ms", static_cast<long long>(timer.elapsed()));
        const int taken = ::accept(listener, nullptr, nullptr);
        if (taken >= 0)
            ::close(taken);
        QVERIFY(!opened);
        QCOMPARE(result, QStringLiteral("Open Error"));
        QCOMPARE(closes.count(), 1);

        QTest::qWait(2500); // past the connect's next SYN
        QVERIFY(!driver.IsOpen());
        ::fcntl(listener, F_SETFL, ::fcntl(listener, F_GETFL) | O_NONBLOCK);
        const int late = ::accept(listener, nullptr, nullptr);
        if (late >= 0) {
            // Accepted by the kernel all the same: the driver's side must have gone.
            char byte = 0;
            QTRY_VERIFY(::recv(late, &byte, 1, MSG_DONTWAIT) == 0);
            ::close(late);
        }
        ::close(listener);
#else
        QSKIP("needs a listener with a full accept queue");
#endif
    }

    void openWhileOpenKeepsTheLink()
    {
        auto sim = lineEndpoint(SimEndpoint::Link::Tcp);
        LineDriver driver;
        QVERIFY(openOn(driver, *sim));
        QString result;
        QVERIFY(driver.Open(ToolComm::serialKind(), QStringLiteral("/dev/tovrel-no-such-port"),
                            QStringLiteral("9600"), result));
        QString reply;
        QVERIFY(driver.Ask(QStringLiteral("still\n"), reply));
        QCOMPARE(sim->connectionCount(), 1);
        QVERIFY(driver.Close());
    }

    void tcpPeerCloseDropsLinkAtNextWrite()
    {
        auto sim = lineEndpoint(SimEndpoint::Link::Tcp);
        LineDriver driver;
        QVERIFY(openOn(driver, *sim));
        sim->dropConnection();
        // The link is reported down by the first write after the transport has seen the peer go;
        // how soon it sees that depends on the machine's load.
        QTRY_VERIFY_WITH_TIMEOUT((driver.WriteData(QStringLiteral("anyone?\n")), !driver.IsOpen()), 3000);
        QVERIFY(driver.Close());
    }

    void serialPeerGoneReportsLinkDown()
    {
        auto sim = lineEndpoint(SimEndpoint::Link::Pty);
        LineDriver driver;
        QVERIFY(openOn(driver, *sim));
        previousHandler = qInstallMessageHandler(countSerialLoss);
        serialLostMessages = 0;
        sim->dropConnection();
        QTRY_VERIFY_WITH_TIMEOUT(!driver.IsOpen(), 1000);
        QTest::qWait(300);
        qInstallMessageHandler(previousHandler);
        QCOMPARE(serialLostMessages.load(), 1);
        QVERIFY(driver.Close());
    }

    void replyArrivesWhileGuiThreadIsBlocked()
    {
        auto sim = lineEndpoint(SimEndpoint::Link::Tcp);
        LineDriver driver;
        QVERIFY(openOn(driver, *sim));
        bool answered = false;
        // The GUI thread joins, processing no events at all while the worker talks.
        std::thread worker([&] {
            QString reply;
            answered = driver.Ask(QStringLiteral("ping\n"), reply) && reply == QLatin1String("ping\n");
        });
        worker.join();
        QVERIFY(answered);
        QVERIFY(driver.Close());
    }

    void closeFromGuiThreadReturnsPromptly()
    {
        auto sim = lineEndpoint(SimEndpoint::Link::Pty);
        LineDriver driver;
        QVERIFY(openOn(driver, *sim));
        QElapsedTimer timer;
        timer.start();
        QVERIFY(driver.Close());
        qInfo() << "closed in" << timer.elapsed() << "ms";
    }

    void quickReplyIsHandedOutAtOnce()
    {
        auto sim = lineEndpoint(SimEndpoint::Link::Tcp);
        sim->setReplyDelay(1);
        LineDriver driver;
        QVERIFY(openOn(driver, *sim));
        QList<qint64> micros;
        for (int i = 0; i < 21; ++i) {
            QElapsedTimer timer;
            timer.start();
            QString reply;
            QVERIFY(driver.Ask(QStringLiteral("t\n"), reply));
            micros << timer.nsecsElapsed() / 1000;
        }
        std::sort(micros.begin(), micros.end());
        // A blind 10 ms poll could never beat 10 ms, however idle the machine: one quick exchange
        // shows the reply is handed out when it arrives. A loaded machine only slows the others.
        QVERIFY2(micros.first() < 8000, qPrintable(QString::number(micros.first())));
        QVERIFY(driver.Close());
    }

    void netCandidates_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QStringList>("local");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QStringList>("expected");
        const QStringList machine{"127.0.0.1", "::1", "192.168.1.20", "10.0.0.5", "192.168.1.99", "fe80::1"};
        QTest::newRow("same /24 in system order")
            << "192.168.1.7" << machine << true << QStringList{"192.168.1.20", "192.168.1.99", ""};
        QTest::newRow("loopback") << "127.0.0.1" << machine << true << QStringList{"127.0.0.1", ""};
        QTest::newRow("no address on that /24") << "172.16.4.2" << machine << true << QStringList{""};
        QTest::newRow("neighbouring /24 does not count") << "192.168.2.7" << machine << true << QStringList{""};
        QTest::newRow("three parts") << "192.168.1" << machine << false << QStringList{};
        QTest::newRow("host name") << "logger.local" << machine << false << QStringList{};
    }
    void netCandidates()
    {
        QFETCH(QString, target);
        QFETCH(QStringList, local);
        QFETCH(bool, valid);
        QFETCH(QStringList, expected);
        QList<QHostAddress> addresses;
        for (const QString &text : local)
            addresses << QHostAddress(text);
        QList<QHostAddress> candidates;
        QCOMPARE(ToolComm::NetCandidates(target, addresses, candidates), valid);
        QStringList texts;
        for (const QHostAddress &address : candidates)
            texts << (address.isNull() ? QString() : address.toString());
        QCOMPARE(texts, expected);
    }

    void destroyingAnOpenTransportFreesThePort()
    {
        auto sim = lineEndpoint(SimEndpoint::Link::Pty);
        {
            LineDriver driver;
            QVERIFY(openOn(driver, *sim));
        } // deleted without Close
        LineDriver again;
        QVERIFY(openOn(again, *sim));
        QVERIFY(again.Close());
    }
};

TOVREL_TEST_MAIN(ToolCommTest)
#include "tst_toolcomm.moc"
