// The base bodies of Collection, the life of an instrument object's transport thread and the
// abort of its waits.
#include "LineDriver.h"
#include "SimEndpoint.h"
#include "TestMain.h"
#include "ToolComm.h"
#include "Vocabulary.h"
#include "WorkerCall.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QThread>

namespace {
// Reaches the transport thread and its object, which the driver keeps to itself.
struct Inside : LineDriver
{
    QThread *thread() const { return CommThread; }
    ToolComm *comm() const { return Comm; }
};
} // namespace

class CollectionTest : public QObject
{
    Q_OBJECT
private slots:
    void baseBodies()
    {
        LineDriver driver;
        QStringList items{QStringLiteral("kept")};
        QVERIFY(!driver.GetParameter1List(Vocabulary::Thermistor, items));
        QVERIFY(!driver.GetParameter2List(Vocabulary::Thermistor, items));
        QString message;
        QVERIFY(driver.CheckParameter2({Struct_Channel()}, message));
        QVERIFY(message.isEmpty());
        QVERIFY(driver.SetTime(QDateTime::currentDateTime()));
        QVERIFY(driver.StartScan());
        QList<Struct_Channel> channels;
        QVERIFY(!driver.OpenCSV(QStringLiteral("missing.csv"), channels));
        QDateTime time;
        QStringList values;
        QVERIFY(!driver.GetCSVData(time, values));
        QVERIFY(!driver.CloseCSV());
    }

    void channelDefaultsLeaveValuesUnchanged()
    {
        const Struct_Channel channel;
        QCOMPARE(channel.Offset_M, 1.0f);
        QCOMPARE(channel.Offset_B, 0.0f);
        QCOMPARE(channel.Offset_M * 21.75f + channel.Offset_B, 21.75f);
    }

    void neverOpenedObjectFreesItsThread()
    {
        auto *driver = new Inside;
        QPointer<ToolComm> comm = driver->comm();
        QThread *thread = driver->thread();
        QVERIFY(thread->isRunning());
        QPointer<QThread> threadAlive(thread);
        delete driver;
        QVERIFY(threadAlive.isNull());
        QVERIFY(comm.isNull());
    }

    void closeOnDownLinkReturnsAtOnce()
    {
        LineDriver driver;
        QElapsedTimer timer;
        timer.start();
        QVERIFY(driver.Close());
        qInfo() << "closed in" << timer.elapsed() << "ms";
    }

    void writeOnClosedLinkSendsNothing()
    {
        LineDriver driver;
        driver.ReadData_slots("left over");
        QVERIFY(!driver.WriteData(QStringLiteral("*IDN?\n")));
        QVERIFY(driver.GetData().isEmpty());
    }

    void getDataDoesNotConsume()
    {
        LineDriver driver;
        driver.ReadData_slots("abc");
        QCOMPARE(driver.GetData(), QByteArray("abc"));
        QCOMPARE(driver.GetData(), QByteArray("abc"));
        driver.ClearData();
        QVERIFY(driver.GetData().isEmpty());
    }

    // abort() from another thread ends a wait for a reply that is not coming at once. Afterwards
    // nothing more is sent and every wait ends at once; a close still takes the link down.
    void abortCutsTheWait()
    {
        SimEndpoint peer(std::make_unique<LineEchoProtocol>(), SimEndpoint::Link::Tcp);
        peer.setSilent(true);
        LineDriver driver;
        QString result;
        QVERIFY(tovrel::test::callOnWorker<bool>([&] {
                    return driver.Open(ToolComm::networkKind(), peer.address(), QString::number(peer.port()),
                                       result);
                }).value_or(false));
        QElapsedTimer sinceAbort;
        QThread *abort = QThread::create([&] {
            while (peer.log().isEmpty())
                QThread::msleep(5);
            QThread::msleep(200); // the driver waits for the reply
            sinceAbort.start();
            driver.abort();
        });
        abort->start();
        QString reply;
        const auto asked = tovrel::test::callOnWorker<bool>([&] { return driver.Ask("A\n", reply); });
        abort->wait(); // it ends right after the abort; it started the timer
        const qint64 tookMs = sinceAbort.elapsed();
        delete abort;
        QCOMPARE(asked, std::optional<bool>(false));
        QCOMPARE(driver.lastFailure().kind, FailureKind::Aborted);
        qInfo("the wait ended %lld ms after the abort", tookMs);
        QVERIFY2(tookMs < 2000, qPrintable(QString::number(tookMs))); // the reply limit is 3 s

        peer.setSilent(false);
        QCOMPARE(tovrel::test::callOnWorker<bool>([&] { return driver.Ask("B\n", reply); }),
                 std::optional<bool>(false));
        QCOMPARE(driver.lastFailure().kind, FailureKind::Aborted);
        QCOMPARE(tovrel::test::callOnWorker<bool>([&] { return driver.Close(); }), std::optional<bool>(true));
        QVERIFY(!driver.IsOpen());
        QTest::qWait(100);
        QCOMPARE(peer.log().size(), 1);
    }
};

TOVREL_TEST_MAIN(CollectionTest)
#include "tst_collection.moc"
