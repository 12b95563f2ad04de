// The connection dialog of the calibration page: the kinds each device type offers, the stored
// settings shown again, and the connection test against the furnace and bath simulators on TCP and
// a pty, with the ready mark it leaves and the close it refuses while the test runs.
#include "BleNullBackend.h"
#include "CalibrationScan.h"
#include "FieldRig.h"
#include "ScriptedPrompt.h"
#include "TestMain.h"
#include "ThermometerPeer.h"
#include "Tool.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTcpServer>

using namespace tovrel::test;
using Link = SimEndpoint::Link;

namespace {
// These three texts must match the communication combo box's item texts exactly, because kinds()
// compares against them and chooseKind() selects by them; a text with no matching item leaves the
// selection unchanged.
const QString Serial = QStringLiteral("串口");
const QString Network = QStringLiteral("网络");
const QString Bluetooth = QStringLiteral("蓝牙");

// Widgets are reached by object name through findChild, so a renamed widget gives a null pointer
// and the first call on it crashes. The prompt is declared before scan, so it exists before the
// dialog is built and is destroyed after it.
struct Dialog
{
    // SetDevice runs in the constructor, so every test finds the editors already filled from the
    // stored setting.
    explicit Dialog(const Struct_DeviceSetting &setting) { scan.SetDevice(setting); }
    template<class W> W *widget(const char *name) const
    {
        return scan.findChild<W *>(QString::fromLatin1(name));
    }
    // Items are read in combo order, so comparing with an expected list checks both which kinds
    // are offered and their order.
    QStringList kinds() const
    {
        QStringList list;
        const QComboBox *combo = widget<QComboBox>("comboBox_Communication");
        for (int i = 0; i < combo->count(); ++i)
            list << combo->itemText(i);
        return list;
    }
    void chooseKind(const QString &text)
    {
        widget<QComboBox>("comboBox_Communication")->setCurrentText(text);
    }
    // Points the editors at a served simulator.
    void pointAt(const SimEndpoint &endpoint)
    {
        // A non-zero port selects the network kind; a port of zero is treated as a serial endpoint
        // whose address goes into the port list.
        if (endpoint.port() != 0) {
            chooseKind(Network);
            widget<QLineEdit>("lineEdit_Com")->setText(endpoint.address());
            // The network kind reuses the serial editors: lineEdit_Com holds the host and
            // lineEdit_BaudRate the port, so port 4001 is written as the text "4001".
            widget<QLineEdit>("lineEdit_BaudRate")->setText(QString::number(endpoint.port()));
            return;
        }
        chooseKind(Serial);
        // setEditText types the address into the editable box, so it need not be one of the listed
        // ports.
        widget<QComboBox>("comboBox_Com")->setEditText(endpoint.address());
        widget<QComboBox>("comboBox_BaudRate")->setCurrentText(QStringLiteral("9600"));
    }
    // Starts the test and waits for its report; the text reported.
    QString test()
    {
        // This count is the baseline; a report is any prompt added after the click.
        const int before = prompt.shown.size();
        widget<QPushButton>("pushButton_Scan")->click();
        // No prompt right after the click means the test is either still running or never started.
        // An enabled scan button or a false isTesting means nothing runs. Otherwise reject()
        // checks that the dialog refuses to close during the test.
        if (prompt.shown.size() == before) {
            if (widget<QPushButton>("pushButton_Scan")->isEnabled() || !scan.isTesting())
                return QStringLiteral("not started");
            // While the test runs neither a button nor the window's close ends the dialog.
            scan.reject();
            if (!scan.isVisible())
                return QStringLiteral("closed while testing");
        }
        // QTRY_VERIFY_WITH_TIMEOUT returns from its enclosing function on failure, which needs a
        // void function. The immediately called lambda supplies one inside this QString method. It
        // polls events for up to 15000 ms.
        [&] { QTRY_VERIFY_WITH_TIMEOUT(prompt.shown.size() > before, 15000); }();
        return prompt.lastText();
    }

    ScriptedPrompt prompt;
    CalibrationScan scan;
};
} // namespace

class CalibrationScanTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { noFieldPauses(); }
    // A build without Bluetooth unless a test puts the fake thermometer in its place.
    void init() { BleBackend::install(std::make_shared<BleNullBackend>()); }
    // Clears the installed backend after the last test, so none outlives the run.
    void cleanupTestCase() { BleBackend::install(nullptr); }

    // An empty report skips the test step. A non-empty one is the text expected when the model has
    // nothing to test.
    void kindsPerModel_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QStringList>("kinds");
        QTest::addColumn<QString>("testReport");
        QTest::newRow("bath") << "Vornak" << QStringList{Serial} << QString();
        QTest::newRow("R bath") << "Vornak-R" << QStringList{Serial} << QString();
        QTest::newRow("furnace") << "Brasel" << QStringList{Serial, Network} << QString();
        QTest::newRow("R furnace") << "Brasel-R" << QStringList{Serial, Network} << QString();
        QTest::newRow("thermometer") << "LK VQ50" << QStringList{Bluetooth} << QString();
        // Both "Other" and an empty model fall back to the single kind "Other" and the same
        // report.
        QTest::newRow("no device") << "Other" << QStringList{"Other"} << "当前模式无需测试！";
        QTest::newRow("unknown") << "" << QStringList{"Other"} << "当前模式无需测试！";
    }
    void kindsPerModel()
    {
        QFETCH(QString, model);
        QFETCH(QStringList, kinds);
        QFETCH(QString, testReport);
        // Going by the later checks, the braces fill the model, SignalMode, Signal1, Signal2 and
        // Connected, in that order.
        Dialog dialog({model, QString(), QString(), QString(), false});
        QCOMPARE(dialog.kinds(), kinds);
        if (!testReport.isEmpty()) {
            QCOMPARE(dialog.test(), testReport);
            // Pressing scan where no test applies must not set the ready mark.
            QCOMPARE(dialog.scan.GetDevice().Connected, false);
        }
    }

    void storedNetworkShown_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("port");
        QTest::newRow("values") << "10.0.0.7"
                                << "4001";
        // Empty stored values must show as empty, not as the defaults that
        // networkDefaultsWithoutStoredKind sees when no kind is stored.
        QTest::newRow("empty values") << ""
                                      << "";
    }
    void storedNetworkShown()
    {
        QFETCH(QString, address);
        QFETCH(QString, port);
        Dialog dialog({QStringLiteral("Brasel"), Network, address, port, true});
        QCOMPARE(dialog.widget<QComboBox>("comboBox_Communication")->currentText(), Network);
        QCOMPARE(dialog.widget<QLineEdit>("lineEdit_Com")->text(), address);
        QCOMPARE(dialog.widget<QLineEdit>("lineEdit_BaudRate")->text(), port);
        // In the network kind the port list is hidden, and the two line edits carry the address
        // and port.
        QVERIFY(dialog.widget<QComboBox>("comboBox_Com")->isHidden());
        dialog.widget<QPushButton>("pushButton_OK")->click();
        const Struct_DeviceSetting handed = dialog.scan.GetDevice();
        QCOMPARE(handed.SignalMode, Network);
        QCOMPARE(handed.Signal1, address);
        // OK hands back the stored mark unchanged, even though no test ran here.
        QCOMPARE(handed.Connected, true);
    }

    void networkDefaultsWithoutStoredKind()
    {
        Dialog dialog({QStringLiteral("Brasel"), QString(), QString(), QString(), false});
        QCOMPARE(dialog.widget<QComboBox>("comboBox_Communication")->currentText(), Serial);
        dialog.chooseKind(Network);
        // Without a stored kind the furnace opens on Serial, and switching to Network fills in
        // these defaults.
        QCOMPARE(dialog.widget<QLineEdit>("lineEdit_Com")->text(), QStringLiteral("192.168.1.1"));
        QCOMPARE(dialog.widget<QLineEdit>("lineEdit_BaudRate")->text(), QStringLiteral("5980"));
    }

    // Opened for the serial port, then switched to the network: the widest address shows whole.
    void addressWhole()
    {
        Dialog dialog({QStringLiteral("Brasel"), QString(), QString(), QString(), false});
        dialog.scan.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog.scan));
        dialog.chooseKind(Network);
        auto *address = dialog.widget<QLineEdit>("lineEdit_Com");
        address->setText(QStringLiteral("255.255.255.255"));
        QTRY_VERIFY(address->isVisible());
        // Once the field is visible, processEvents lets pending layout work finish before the
        // width is measured.
        QCoreApplication::processEvents();
        const int text = address->fontMetrics().horizontalAdvance(address->text());
        // The editor must be at least 8 pixels wider than the text's advance, so that the frame
        // does not clip the last digits.
        QVERIFY2(address->width() >= text + 8,
                 qPrintable(QStringLiteral("%1 < %2").arg(address->width()).arg(text)));
    }

    void storedPortGoneLeavesFirstPort()
    {
        Dialog dialog({QStringLiteral("Vornak"), Serial, QStringLiteral("/dev/tovrel-gone"),
                       QStringLiteral("19200"), false});
        const QComboBox *ports = dialog.widget<QComboBox>("comboBox_Com");
        // The stored path is not one of the system's ports, so selection falls back to the first
        // port, or to -1 when none are listed. The stored baud rate 19200 is still shown.
        QCOMPARE(ports->currentIndex(), Tool::GetSerialPorts().isEmpty() ? -1 : 0);
        QCOMPARE(dialog.widget<QComboBox>("comboBox_BaudRate")->currentText(), QStringLiteral("19200"));
    }

    void testAgainstSimulator_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<Link>("link");
        QTest::newRow("furnace on TCP") << "Brasel" << Link::Tcp;
        QTest::newRow("R furnace on TCP") << "Brasel-R" << Link::Tcp;
        QTest::newRow("bath on a pty") << "Vornak" << Link::Pty;
    }
    void testAgainstSimulator()
    {
        QFETCH(QString, type);
        QFETCH(Link, link);
        // The simulator is served over the row's link, and field.endpoint supplies the address and
        // port that pointAt() fills in.
        Served<FieldSimProtocol> field(FieldSim::create(type), link);
        Dialog dialog({type, QString(), QString(), QString(), false});
        dialog.scan.show();
        dialog.pointAt(*field.endpoint);
        QCOMPARE(dialog.test(), QStringLiteral("测试成功！"));
        QVERIFY(dialog.widget<QPushButton>("pushButton_Scan")->isEnabled());
        // A positive connection count shows the success report came from a real exchange with the
        // simulator.
        QVERIFY(field.endpoint->connectionCount() > 0);
        // The test closes the device again.
        QTRY_COMPARE(field.endpoint->openConnectionCount(), 0);
        // The window's close after a successful test still hands back settings and mark.
        dialog.scan.close();
        QVERIFY(!dialog.scan.isVisible());
        const Struct_DeviceSetting handed = dialog.scan.GetDevice();
        QCOMPARE(handed.Connected, true);
        QCOMPARE(handed.Signal1, field.endpoint->address());
        // SignalMode follows the link: Network for TCP and Serial for the pty.
        QCOMPARE(handed.SignalMode, link == Link::Tcp ? Network : Serial);
    }

    void refusedConnectionClearsMark()
    {
        QTcpServer closed;
        // Listening on a free local port and then closing it yields a port where nothing listens.
        // The setting starts with Connected true, so the check below shows a failed test clears
        // the mark.
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        const quint16 port = closed.serverPort();
        closed.close();
        Dialog dialog(
            {QStringLiteral("Brasel"), Network, QStringLiteral("127.0.0.1"), QString::number(port), true});
        dialog.scan.show();
        QCOMPARE(dialog.test(), QStringLiteral("设备连接失败！"));
        QCOMPARE(dialog.scan.GetDevice().Connected, false);
    }

    void bluetoothNamesFromBackend()
    {
        ThermometerPeer peer;
        Dialog dialog({QStringLiteral("LK VQ50"), Bluetooth, peer.name(), QString(), true});
        const QComboBox *names = dialog.widget<QComboBox>("comboBox_Com");
        QVERIFY(names->findText(peer.name()) >= 0);
        QCOMPARE(names->currentText(), peer.name());
        // For Bluetooth the stored name must be listed and selected, and the baud box is hidden,
        // so Signal2 comes back empty.
        QVERIFY(dialog.widget<QComboBox>("comboBox_BaudRate")->isHidden());
        dialog.widget<QPushButton>("pushButton_OK")->click();
        QCOMPARE(dialog.scan.GetDevice().Signal1, peer.name());
        QCOMPARE(dialog.scan.GetDevice().Signal2, QString());
    }
};

TOVREL_TEST_MAIN(CalibrationScanTest)
#include "tst_calibrationscan.moc"
