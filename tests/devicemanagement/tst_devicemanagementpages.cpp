// Pages 1 and 2 in the main window: registered by the library's one call, built and destroyed at
// every switch with their drivers, and the supported-models choice reaching the device page.
#include "AcquisitionDevice.h"
#include "AcquisitionSet.h"
#include "DeviceManagementPages.h"
#include "DevicePageRig.h"
#include "Halvex.h"
#include "ScopedPacing.h"
#include "ScratchScene.h"
#include "SystemSetDevice.h"
#include "TestMain.h"
#include "ToolComm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTableWidget>
#include <QToolButton>
#include <memory>
#include <optional>

using namespace tovrel::test;

namespace {

// Threads of this process, less GLib's own (the credential store's library starts its "gmain",
// "gdbus" and "pool" threads when it is first used and keeps them a while): what is left are Qt's and ours.
int threadCount()
{
    // Each thread's name is read from /proc/self/task/<id>/comm, so the count works only on Linux;
    // a thread whose comm file cannot be opened gets an empty name and is still counted.
    const QString tasks = QStringLiteral("/proc/self/task");
    int count = 0;
    for (const QString &id : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks + QLatin1Char('/') + id + QStringLiteral("/comm"));
        const QByteArray name = comm.open(QIODevice::ReadOnly) ? comm.readAll().trimmed() : QByteArray();
        // The "pool" test is a prefix match, so every numbered pool thread is left out, not just
        // one named exactly "pool".
        if (name != "gmain" && name != "gdbus" && !name.startsWith("pool"))
            ++count;
    }
    return count;
}

// The page index picks the button from the array (0 system settings, 1 device support, 2 device
// management, 3 device settings), so only 0 to 3 are valid; the QCOMPARE right after the click
// checks that the switch is finished when click() returns.
void show(Halvex &window, int page)
{
    const char *buttons[] = {"toolButton_SystemSet", "toolButton_DeviceSupport", "toolButton_DeviceManage",
                             "toolButton_DeviceSet"};
    window.findChild<QToolButton *>(QString::fromLatin1(buttons[page]))->click();
    QCOMPARE(window.currentPage(), page);
}

} // namespace

class DeviceManagementPagesTest : public QObject
{
    Q_OBJECT

private:
    // Held in an optional so that init builds a fresh scene for every test function and cleanup
    // destroys it before the next one starts.
    std::optional<ScratchScene> m_scene;

private slots:
    void initTestCase()
    {
        tovrel::test::noSplash();
        // Registers the pages once for the whole process, before any Halvex window is built.
        RegisterDeviceManagementPages();
    }

    void init()
    {
        m_scene.emplace();
        // Writes three enabled models; startsOnTheDevicePage then expects the first of them, VQ30,
        // to be the current model.
        writeEnabledModels({"VQ30", "VQ70", "VQ90-NTC"});
    }

    void cleanup() { m_scene.reset(); }

    void startsOnTheDevicePage()
    {
        Halvex window;
        QVERIFY(window.isStarted());
        QCOMPARE(window.currentPage(), 2);
        auto *page = qobject_cast<AcquisitionDevice *>(window.currentPageWidget());
        QVERIFY(page);
        QCOMPARE(page->findChild<QComboBox *>(QStringLiteral("comboBox_Mode"))->currentText(), QStringLiteral("VQ30"));
        QVERIFY(m_scene->prompt.shown.isEmpty());
    }

    void switchingFreesEveryDriver()
    {
        Halvex window;
        // The baseline is taken with the device page already open, so it includes whatever threads
        // that page's driver has started.
        const int threads = threadCount();
        for (int round = 0; round < 15; ++round) {
            // A QPointer turns null when its widget is deleted, so isNull() just after show()
            // shows that the switch itself destroyed the old page.
            QPointer<QWidget> devicePage = window.currentPageWidget();
            show(window, 1);
            QVERIFY(devicePage.isNull());
            QVERIFY(qobject_cast<SystemSetDevice *>(window.currentPageWidget()));
            QPointer<QWidget> modelsPage = window.currentPageWidget();
            show(window, 2);
            QVERIFY(modelsPage.isNull());
            QVERIFY(qobject_cast<AcquisitionDevice *>(window.currentPageWidget()));
        }
        // Page 0 has no driver, so once there the count must fall at least one below the baseline;
        // if any of the 15 rounds left a thread behind, the count would stay up and QTRY_VERIFY
        // would fail after polling for its default timeout.
        show(window, 0);
        // The transport threads end while their drivers are deleted; give the system a moment.
        QTRY_VERIFY(threadCount() <= threads - 1);
        QVERIFY(m_scene->prompt.shown.isEmpty());
    }

    void settingsPageLeavesNoDriverBehind()
    {
        Halvex window;
        const int threads = threadCount();
        for (int round = 0; round < 5; ++round) {
            show(window, 3);
            // Page 3 must be an AcquisitionSet; going back to page 2 after it starts a new device
            // page each round.
            QVERIFY(qobject_cast<AcquisitionSet *>(window.currentPageWidget()));
            show(window, 2);
        }
        show(window, 0);
        QTRY_VERIFY(threadCount() <= threads - 1);
        QVERIFY(m_scene->prompt.shown.isEmpty());
    }

    // The models chosen on page 1 are the choices of page 2 the next time it is built.
    void supportedModelsReachTheDevicePage()
    {
        Halvex window;
        show(window, 1);
        // Every other box is unchecked, including the three models written in init, so exactly two
        // models stay enabled.
        for (QCheckBox *box : window.currentPageWidget()->findChildren<QCheckBox *>())
            box->setChecked(box->text() == QLatin1String("VQ80") || box->text() == QLatin1String("VQ40-L"));
        show(window, 2);
        auto *models = window.currentPageWidget()->findChild<QComboBox *>(QStringLiteral("comboBox_Mode"));
        // Only the two ticked models appear, in the order VQ40-L then VQ80, whatever order init
        // wrote its models in.
        QCOMPARE(models->count(), 2);
        QCOMPARE(models->itemText(0), QStringLiteral("VQ40-L"));
        QCOMPARE(models->itemText(1), QStringLiteral("VQ80"));
    }

    // Under a real display (xvfb-run) with TOVREL_SHOT_DIR set: the device page with 20 devices.
    void screenshot()
    {
        const QString folder = qEnvironmentVariable("TOVREL_SHOT_DIR");
        if (folder.isEmpty())
            QSKIP("TOVREL_SHOT_DIR not set");
        // Copies of the connected records are kept outside the inner scope because the first
        // window is destroyed when that scope closes.
        Struct_System connected;
        {
            // The scope closes before the second window opens, so both windows never exist at the
            // same time.
            Halvex first; // creates the database
            const QString kinds[] = {ToolComm::serialKind(), ToolComm::networkKind()};
            for (int i = 0; i < 20; ++i) {
                const QString kind = kinds[i % 2];
                const bool serial = i % 2 == 0;
                Tool::Struct_Collection record =
                    device(i % 3 == 0 ? "VQ30" : i % 3 == 1 ? "VQ70" : "VQ90-NTC",
                           QStringLiteral("记录仪-%1").arg(i + 1, 3, 10, QLatin1Char('0')), kind,
                           serial ? QStringLiteral("/dev/ttyUSB%1").arg(i) : QStringLiteral("127.0.0.%1").arg(i + 1),
                           serial ? QStringLiteral("9600") : QStringLiteral("5000"), "快速", 0.5 * (i + 1));
                QVERIFY(Tool::addCollection(record));
                // Records 0, 4, 8, 12 and 16 (five of the twenty) are also put into the first
                // window's connected list.
                if (i % 4 == 0)
                    first.system()->Collections << record;
            }
            connected.Collections = first.system()->Collections;
        }
        Halvex window;
        // The second window gets the same five connected records before its device page is built
        // on the switch to page 2.
        window.system()->Collections = connected.Collections;
        show(window, 1);
        show(window, 2);
        window.resize(1600, 900);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto *table = window.currentPageWidget()->findChild<QTableWidget *>(QStringLiteral("tableWidget"));
        QCOMPARE(table->rowCount(), 20);
        // Emitting the signal selects the first row the way a click would, so the picture shows a
        // selected device.
        emit table->cellClicked(0, 3);
        // Gives the window 200 ms to repaint before it is grabbed.
        QTest::qWait(200);
        QVERIFY(window.grab().save(folder + QStringLiteral("/device_page.png")));
    }
};

TOVREL_TEST_MAIN(DeviceManagementPagesTest)
#include "tst_devicemanagementpages.moc"
