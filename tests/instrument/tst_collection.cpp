// The base bodies of Collection and the life of an instrument object's transport thread.
#include "LineDriver.h"
#include "TestMain.h"
#include "ToolComm.h"
#include "Vocabulary.h"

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
        QVERIFY(timer.elapsed() < 1000);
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
};

TOVREL_TEST_MAIN(CollectionTest)
#include "tst_collection.moc"
