// The Bluetooth LE link end to end: a line driver of kind "蓝牙" over the transport, against a fake
// Bluetooth stack (this machine has no adapter), and the build without Bluetooth.
#include "BleFakeBackend.h"
#include "BleNullBackend.h"
#include "LineDriver.h"
#include "TestMain.h"
#include "ToolComm.h"
#include "Vocabulary.h"

#include <QElapsedTimer>
#include <QFile>
#include <QScopeGuard>
#include <QSettings>
#include <atomic>
#include <thread>

Q_DECLARE_METATYPE(BleBackend::Radio)
Q_DECLARE_METATYPE(QList<BleGatt::Service>)

namespace {
const QString Logger = QStringLiteral("VQ60-0007");
const QString LoggerId = QStringLiteral("C4:7F:51:00:00:07");

QVariant ini(const QString &key)
{
    QSettings settings(QStringLiteral("BLE.ini"), QSettings::IniFormat);
    settings.setIniCodec("UTF-8");
    return settings.value(key);
}

// openBle opens the driver as the Bluetooth kind with an empty third argument and passes the
// driver's result text back through the optional pointer. On success requestAndReply reads "LINE"
// there; on a refusal openIsRefusedAtOnce reads "Open Error".
bool openBle(LineDriver &driver, const QString &name, QString *result = nullptr)
{
    QString text;
    const bool opened = driver.Open(ToolComm::bluetoothKind(), name, QString(), text);
    if (result)
        *result = text;
    return opened;
}

// init installs an echoing responder, so a round trip counts only when Ask succeeds and the reply
// equals the request exactly.
bool answers(LineDriver &driver, const QString &request)
{
    QString reply;
    return driver.Ask(request, reply) && reply == request;
}
} // namespace

// init gives each test a fresh fake installed as the backend and deletes BLE.ini. Identifiers and
// names stored by one test therefore never reach the next.
class ToolCommBleTest : public QObject
{
    Q_OBJECT
    std::shared_ptr<BleFakeBackend> Fake;

    // A search that sees the logger, as a user's would before the first open.
    void seeLogger()
    {
        // The search stores the logger's identifier, and later opens by name rely on it. The
        // "never seen" row of openFailures skips this call to show that an open without a stored
        // identifier is refused.
        Fake->setAdvertisements({{Logger, LoggerId, true}});
        QVERIFY(ToolComm::SearchBle().contains(Logger));
    }

    // The open is refused with "Open Error" at once, not after the instrument's 4 s wait.
    void openIsRefusedAtOnce(LineDriver &driver)
    {
        QString result;
        QElapsedTimer timer;
        timer.start();
        // The elapsed time is only logged. The checks are that the open returns false and what the
        // result text says.
        QVERIFY(!openBle(driver, Logger, &result));
        qInfo() << "refused in" << timer.elapsed() << "ms";
        QCOMPARE(result, QStringLiteral("Open Error"));
    }

    // Nobody holds the link: a new instrument object opens it and talks.
    void linkIsFree()
    {
        seeLogger();
        LineDriver next;
        QVERIFY(openBle(next, Logger));
        QVERIFY(answers(next, QStringLiteral("next\n")));
        QVERIFY(next.Close());
    }

private slots:
    void init()
    {
        // Deleting BLE.ini first means the test starts with no stored identifiers and no
        // last-opened name.
        QFile::remove(QStringLiteral("BLE.ini"));
        Fake = std::make_shared<BleFakeBackend>();
        Fake->addDevice(LoggerId, BleFakeBackend::serialLayout());
        // The fake answers every request with the same bytes, which is what answers() compares
        // against.
        Fake->setResponder([](const QByteArray &request) { return request; });
        // After install, ToolComm talks to the fake. buildWithoutBluetooth later installs a null
        // backend over it.
        BleBackend::install(Fake);
    }

    void search_data()
    {
        QTest::addColumn<bool>("present");
        QTest::addColumn<bool>("lowEnergy");
        QTest::addColumn<BleBackend::Radio>("radio");
        QTest::addColumn<QStringList>("offered");
        // Only two of the five advertisements below are offered. The one flagged false ("Beacon")
        // and the nameless one are dropped, and the second Logger advertisement adds no new name.
        const QStringList seen{Logger, QStringLiteral("温度计-1")};
        QTest::newRow("radio on") << true << true << BleBackend::Radio::On << seen;
        // An unreadable radio state still scans. Off, no Low Energy, or no adapter all give an
        // empty list.
        QTest::newRow("radio state unreadable: scans anyway") << true << true << BleBackend::Radio::Unknown << seen;
        QTest::newRow("radio off") << true << true << BleBackend::Radio::Off << QStringList();
        QTest::newRow("no Low Energy") << true << false << BleBackend::Radio::On << QStringList();
        QTest::newRow("no adapter") << false << false << BleBackend::Radio::Unknown << QStringList();
    }
    void search()
    {
        QFETCH(bool, present);
        QFETCH(bool, lowEnergy);
        QFETCH(BleBackend::Radio, radio);
        QFETCH(QStringList, offered);
        // The adapter is set before the advertisements, so the search sees this row's radio state.
        Fake->setAdapter({present, lowEnergy, radio});
        Fake->setAdvertisements({{Logger, LoggerId, true},
                                 {QStringLiteral("Beacon"), QStringLiteral("00:00:00:00:00:01"), false},
                                 {QString(), QStringLiteral("00:00:00:00:00:02"), true},
                                 {Logger, QStringLiteral("C4:7F:51:00:00:99"), true},
                                 {QStringLiteral("温度计-1"), QStringLiteral("C4:7F:51:00:00:08"), true}});
        QCOMPARE(ToolComm::SearchBle(), offered);
        // When nothing is offered, the search writes no BLE.ini at all.
        if (offered.isEmpty()) {
            QVERIFY(!QFile::exists(QStringLiteral("BLE.ini")));
            return;
        }
        // A name seen twice keeps the identifier of its first advertisement.
        QCOMPARE(ini("/" + Logger + "/ID").toString(), LoggerId);
        QCOMPARE(ini(QStringLiteral("/温度计-1/ID")).toString(), QStringLiteral("C4:7F:51:00:00:08"));
        // An advertisement flagged false is kept out of the file as well as out of the list.
        QVERIFY(!ini(QStringLiteral("/Beacon/ID")).isValid());
        QFile file(QStringLiteral("BLE.ini"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The raw text is checked so the layout itself is pinned down: a section named after the
        // device, with the ID key on the line directly under it.
        QVERIFY(file.readAll().contains("[" + Logger.toUtf8() + "]\nID=" + LoggerId.toUtf8()));
    }

    void lastOpenedNameIsOffered()
    {
        const QString thermometer = QStringLiteral("温度计-1");
        const QString thermometerId = QStringLiteral("C4:7F:51:00:00:08");
        // The thermometer needs a device in the fake with the serial layout; otherwise the open
        // below would fail.
        Fake->addDevice(thermometerId, BleFakeBackend::serialLayout());
        Fake->setAdvertisements({{thermometer, thermometerId, true}});
        QCOMPARE(ToolComm::SearchBle(), QStringList{thermometer});
        LineDriver driver;
        QVERIFY(openBle(driver, thermometer));
        QVERIFY(driver.Close());
        // A successful open stores the opened name under Config/Name.
        QCOMPARE(ini(QStringLiteral("/Config/Name")).toString(), thermometer);
        QFile file(QStringLiteral("BLE.ini"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The raw check shows the non-ASCII name is written as its UTF-8 bytes.
        QVERIFY(file.readAll().contains("[Config]\nName=" + thermometer.toUtf8()));

        Fake->setAdvertisements({{Logger, LoggerId, true}});
        // The last-opened name is offered after the names seen now, even when it is not
        // advertising.
        QCOMPARE(ToolComm::SearchBle(), (QStringList{Logger, thermometer}));
        Fake->setAdvertisements({{thermometer, thermometerId, true}});
        // When that name is also advertising, it is offered once, not twice.
        QCOMPARE(ToolComm::SearchBle(), QStringList{thermometer});
    }

    void requestAndReply()
    {
        seeLogger();
        LineDriver driver;
        QString identity;
        QVERIFY(openBle(driver, Logger, &identity));
        // On a successful open the result text is "LINE", and the fake is connected to the stored
        // identifier.
        QCOMPARE(identity, QStringLiteral("LINE"));
        QCOMPARE(Fake->connectedId(), LoggerId);
        // The very first request's reply arrives: notifications were on before the open answered.
        QVERIFY(answers(driver, QStringLiteral("01 03\n")));
        QVERIFY(answers(driver, QStringLiteral("second\n")));
        const QList<BleFakeBackend::Written> writes = Fake->writes();
        // Only two writes are recorded, one per request, each passed on unchanged. So the open
        // itself leaves nothing in writes().
        QCOMPARE(writes.size(), 2);
        QCOMPARE(writes.first().characteristic, BleFakeBackend::uuid16(0xffe9));
        QCOMPARE(writes.first().bytes, QByteArray("01 03\n"));
        QVERIFY(driver.Close());
        QVERIFY(Fake->connectedId().isEmpty());
        // After Close, a write returns false instead of reaching the fake.
        QVERIFY(!driver.WriteData(QStringLiteral("late\n")));
    }

    void openFailures_data()
    {
        QTest::addColumn<bool>("searched");
        QTest::addColumn<QList<BleGatt::Service>>("layout");
        QTest::addColumn<bool>("confirms");
        const QList<BleGatt::Service> good = BleFakeBackend::serialLayout();
        QList<BleGatt::Service> twoNotify = good;
        // A second characteristic is added to the third service of the good layout; the row
        // expects the open to be refused.
        twoNotify[2].characteristics << BleCharacteristic{BleFakeBackend::uuid16(0xffe8), 16};
        // Only the first service is kept, so per the row name the FFE0 and FFE5 services are
        // absent.
        const QList<BleGatt::Service> noLink{good.first()};
        QTest::newRow("never seen: no identifier") << false << good << true;
        QTest::newRow("no FFE0 or FFE5 service") << true << noLink << true;
        QTest::newRow("two notify characteristics") << true << twoNotify << true;
        QTest::newRow("notifications not confirmed") << true << good << false;
    }
    void openFailures()
    {
        QFETCH(bool, searched);
        QFETCH(QList<BleGatt::Service>, layout);
        QFETCH(bool, confirms);
        // This row's layout replaces the device before the search. A false confirms makes the fake
        // withhold the subscription confirmation.
        Fake->addDevice(LoggerId, layout);
        Fake->setConfirmsSubscription(confirms);
        if (searched)
            seeLogger();
        LineDriver driver;
        openIsRefusedAtOnce(driver);
        QVERIFY(!driver.IsOpen());
        QVERIFY(Fake->connectedId().isEmpty());
        QVERIFY(!openBle(driver, Logger)); // a second try is not taken for a link still open

        // The failed open left the link free.
        Fake->addDevice(LoggerId, BleFakeBackend::serialLayout());
        // Confirmation is restored together with the good layout so linkIsFree can open.
        Fake->setConfirmsSubscription(true);
        linkIsFree();
    }

    void oneLinkAtATime()
    {
        seeLogger();
        LineDriver holder;
        QVERIFY(openBle(holder, Logger));
        {
            LineDriver other; // creating an instrument object leaves the held link alone
            QVERIFY(answers(holder, QStringLiteral("after create\n")));
            QString result;
            QVERIFY(!openBle(other, Logger, &result));
            QCOMPARE(result, QStringLiteral("Open Error"));
            QVERIFY(answers(holder, QStringLiteral("after refused open\n")));
            // The count stays at one: the refused second open never reached the fake's connect.
            QCOMPARE(Fake->connects(), 1);
        }
        QVERIFY(answers(holder, QStringLiteral("after other is gone\n")));
        QVERIFY(holder.Close());
        linkIsFree();
    }

    void lossShowsAtNextWrite_data()
    {
        QTest::addColumn<bool>("dropped");
        QTest::newRow("write refused") << false;
        QTest::newRow("connection dropped") << true;
    }
    void lossShowsAtNextWrite()
    {
        QFETCH(bool, dropped);
        seeLogger();
        LineDriver driver;
        QVERIFY(openBle(driver, Logger));
        if (dropped) {
            Fake->dropConnection();
            // dropConnection alone does not close the driver.
            QVERIFY(driver.IsOpen()); // nobody is told until the next request
        } else {
            Fake->setWritesFail(true);
        }
        // The write still returns true because the loss is reported afterwards. The driver must
        // then turn closed within one second.
        QVERIFY(driver.WriteData(QStringLiteral("lost\n")));
        QTRY_VERIFY_WITH_TIMEOUT(!driver.IsOpen(), 1000);

        // The next open connects afresh instead of being told the dead link is still up.
        Fake->setWritesFail(false);
        QVERIFY(openBle(driver, Logger));
        // Two connects prove the reopen built a new connection rather than reusing the dead one.
        QCOMPARE(Fake->connects(), 2);
        QVERIFY(answers(driver, QStringLiteral("again\n")));
        QVERIFY(driver.Close());
    }

    void destroyedTransportIsLeftAlone()
    {
        seeLogger();
        auto driver = std::make_unique<LineDriver>();
        QVERIFY(openBle(*driver, Logger));
        {
            std::atomic<bool> stop{false};
            std::atomic<int> sent{0};
            // A separate thread notifies without pause, like a device streaming readings while the
            // driver is destroyed.
            std::thread device([&] {
                while (!stop) {
                    Fake->notify(QByteArray("21.50\n"));
                    ++sent;
                }
            });
            // The guard stops and joins the thread even if a QTRY check fails and returns early.
            // This way the thread never outlives stop, sent, or the fake.
            const auto stopDevice = qScopeGuard([&] {
                stop = true;
                device.join();
            });
            QTRY_VERIFY(sent > 100);
            // The driver is destroyed without Close. The second QTRY shows notifications keep
            // being delivered afterwards, with the test still running.
            driver.reset(); // without Close, while notifications keep coming
            const int atDeath = sent;
            QTRY_VERIFY(sent > atDeath + 100);
        }
        // A new driver must still be able to open, so destroying the old one released the link.
        linkIsFree();
    }

    void buildWithoutBluetooth()
    {
        seeLogger(); // an identifier stored by an earlier run
        // The null backend replaces the fake after an identifier was stored. The stored entry
        // alone must not let search or open succeed.
        BleBackend::install(std::make_shared<BleNullBackend>());
        QVERIFY(ToolComm::SearchBle().isEmpty());
        LineDriver driver;
        openIsRefusedAtOnce(driver);
        QVERIFY(!driver.WriteData(QStringLiteral("x\n")));
        // Close returns true even on a driver that never opened.
        QVERIFY(driver.Close());
    }
};

TOVREL_TEST_MAIN(ToolCommBleTest)
#include "tst_toolcommble.moc"
