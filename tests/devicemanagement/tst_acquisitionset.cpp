// The logger settings page against a simulated VQ30 and KV40-12-4: connecting over TCP, the
// baud-rate test over a pty, writing settings and reconnecting after the restart, the address list,
// an address outside it, the settings mask, and the guards: no driver, not connected, closing
// while connected, Escape, and destruction with the link open.
#include "AcquisitionSet.h"
#include "AcquisitionSetRig.h"
#include "CollectionVQ30.h"
#include "TestMain.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

using namespace tovrel::test;

// Each slot builds its own Page, so no simulator, prompt record or connection state carries over
// from one test to the next.
class AcquisitionSetTest : public QObject
{
    Q_OBJECT
private slots:
    void connectOverTcpFillsTheEditors()
    {
        Page page;
        page.press("pushButton_TCP");
        QCOMPARE(page.widget<QPushButton>("pushButton_TCP")->text(), QStringLiteral("断开"));
        QVERIFY(page.text("lineEdit_Serial").startsWith(QStringLiteral("DAQ")));
        QCOMPARE(page.text("lineEdit_Version"), QStringLiteral("1"));
        QCOMPARE(page.choice("comboBox_Address"), QStringLiteral("01"));
        QCOMPARE(page.text("lineEdit_SetIP"), QStringLiteral("192.168.1.150"));
        QCOMPARE(page.text("lineEdit_SetMask"), QStringLiteral("255.255.255.0"));
        QCOMPARE(page.text("lineEdit_SetPort"), QStringLiteral("5000"));
        // While the TCP link is open, the serial connect, the baud test and the model choice are
        // all disabled.
        for (const char *name : {"pushButton_Com", "pushButton_Test", "comboBox_Mode"})
            QVERIFY2(!page.widget<QWidget>(name)->isEnabled(), name);
        // A clean connect raises no prompt at all.
        QVERIFY(page.rig.prompt.shown.isEmpty());

        // Closing is refused while connected, and allowed after the disconnect.
        QVERIFY(!page.rig.page->close());
        QCOMPARE(page.lastShown(), QStringLiteral("请先关闭设备！"));
        // The second press disconnects. The label returns to 连接, and the three locked controls
        // come back, so the final close() succeeds.
        page.press("pushButton_TCP");
        QCOMPARE(page.widget<QPushButton>("pushButton_TCP")->text(), QStringLiteral("连接"));
        for (const char *name : {"pushButton_Com", "pushButton_Test", "comboBox_Mode"})
            QVERIFY2(page.widget<QWidget>(name)->isEnabled(), name);
        QVERIFY(page.rig.page->close());
    }

    void failedConnectReenablesEverything()
    {
        Page page;
        // Resetting the endpoint leaves nothing to connect to. After the failure, every control
        // must be usable again, the TCP button included, and its label stays at 连接.
        page.peer.endpoint.reset();
        page.press("pushButton_TCP");
        QCOMPARE(page.lastShown(), QStringLiteral("设备连接失败,请退出重试！"));
        for (const char *name : {"pushButton_Com", "pushButton_TCP", "pushButton_Test", "comboBox_Mode"})
            QVERIFY2(page.widget<QWidget>(name)->isEnabled(), name);
        QCOMPARE(page.widget<QPushButton>("pushButton_TCP")->text(), QStringLiteral("连接"));
    }

    void baudTestStopsAtTheFirstAnsweringRate()
    {
        // Over the pty link the baud test runs against the serial side. The simulator answers at
        // the driver's first listed rate, so the search ends on that rate.
        Page page(SimEndpoint::Link::Pty);
        page.press("pushButton_Test");
        QCOMPARE(page.lastShown(), QStringLiteral("测试成功。"));
        QString defaultRate;
        // GetBaudRateList takes a QString reference as its second output. Only the first entry of
        // the returned list is compared.
        const QString first = CollectionVQ30().GetBaudRateList(defaultRate).first();
        QCOMPARE(page.choice("comboBox_SetBaudRate"), first);
        QVERIFY(page.text("lineEdit_Serial").startsWith(QStringLiteral("DAQ")));
        // The link is closed again: a connect on the same port opens it.
        page.press("pushButton_Com");
        QCOMPARE(page.widget<QPushButton>("pushButton_Com")->text(), QStringLiteral("断开"));
        // Disconnects again so the test ends without an open link.
        page.press("pushButton_Com");
    }

    void writeShowsTheDriversText()
    {
        Page page;
        page.press("pushButton_TCP");
        // Address 05 differs from the reported 01. The test requires only that some prompt other
        // than the not-connected refusal appears, and that the link is still open afterwards.
        page.widget<QComboBox>("comboBox_Address")->setCurrentText(QStringLiteral("05"));
        page.press("pushButton_Set");
        const QString shown = page.lastShown();
        QVERIFY(!shown.isEmpty());
        QVERIFY(shown != QStringLiteral("请先连接设备！"));
        QCOMPARE(page.widget<QPushButton>("pushButton_TCP")->text(), QStringLiteral("断开"));
        page.press("pushButton_TCP");
    }

    void writeNeedsALink()
    {
        Page page;
        // The write button is clicked with no connection made. It must be refused, and the empty
        // endpoint log shows that no request reached the simulator.
        page.widget<QPushButton>("pushButton_Set")->click();
        QCOMPARE(page.lastShown(), QStringLiteral("请先连接设备！"));
        QCOMPARE(page.peer.endpoint->log().size(), 0);
    }

    void addressList()
    {
        Page page;
        QComboBox *addresses = page.widget<QComboBox>("comboBox_Address");
        // There are 254 entries, two-digit lowercase hex from 00 (index 0) to fd (index 253). fe
        // and ff are not offered, which deviceReportingFeLeavesTheChoice relies on.
        QCOMPARE(addresses->count(), 254);
        QCOMPARE(addresses->itemText(0), QStringLiteral("00"));
        QCOMPARE(addresses->itemText(253), QStringLiteral("fd"));
    }

    void settingsMask()
    {
        Page page;
        // The driver's mask holds one flag per editor, in the order of the array below. Each
        // editor is enabled exactly when its flag is true.
        const QList<bool> mask = CollectionVQ30().GetSettingMask();
        const char *editors[] = {"comboBox_Address", "comboBox_SetBaudRate", "lineEdit_SetIP",
                                 "lineEdit_SetMask", "lineEdit_SetPort",     "comboBox_Filtering"};
        for (int i = 0; i < 6; ++i)
            QCOMPARE(page.widget<QWidget>(editors[i])->isEnabled(), mask.at(i));
    }

    void noDriverStartsNothing()
    {
        // The replacement makes the KV40 factory return nullptr. It is declared before the Page,
        // so it is destroyed after it.
        const ReplacedDriver none(QStringLiteral("KV40"), [] { return nullptr; });
        Page page(SimEndpoint::Link::Tcp, {"KV40"});
        QCOMPARE(page.widget<QComboBox>("comboBox_Mode")->currentText(), QStringLiteral("KV40"));
        // With no driver, each of the four buttons shows the not-connected refusal and none turns
        // to 断开. Clearing the shown list first makes each check see only that button's prompt.
        for (const char *button : {"pushButton_TCP", "pushButton_Com", "pushButton_Test", "pushButton_Set"}) {
            page.rig.prompt.shown.clear();
            page.widget<QPushButton>(button)->click();
            QCOMPARE(page.lastShown(), QStringLiteral("请先连接设备！"));
            QCOMPARE(page.widget<QPushButton>(button)->text() == QStringLiteral("断开"), false);
        }
        // No button sent anything to the simulator.
        QCOMPARE(page.peer.endpoint->log().size(), 0);
    }

    void escapeIsIgnored()
    {
        Page page;
        page.rig.page->show();
        // Escape on the shown page must leave it visible.
        QTest::keyClick(page.rig.page.get(), Qt::Key_Escape);
        QVERIFY(page.rig.page->isVisible());
    }

    void destroyedWhileConnected()
    {
        Page page;
        page.press("pushButton_TCP");
        QCOMPARE(page.widget<QPushButton>("pushButton_TCP")->text(), QStringLiteral("断开"));
        // Resetting the unique_ptr destroys the page while its TCP link is still open.
        page.rig.page.reset();
        // The link went with the page: the simulator takes a new connection at once.
        CollectionVQ30 other;
        QString identity;
        // identity is an output of open(). The connection is then closed so the simulator is free
        // again.
        QVERIFY(page.peer.open(other, identity));
        other.Close();
    }

    // A new address written, the logger restarted, and the same dialog connects again: the link
    // finds the logger at its new address.
    void reconnectAfterANewAddress_data()
    {
        // One row per simulator kind: the multi-channel simulator for the KV40-12-4, and the
        // dedicated VQ30 simulator.
        QTest::addColumn<QString>("model");
        QTest::newRow("KV40-12-4") << "KV40-12-4";
        QTest::newRow("VQ30") << "VQ30";
    }
    void reconnectAfterANewAddress()
    {
        QFETCH(QString, model);
        const ScopedPacing pacing(withoutLoggerPauses);
        // The model string chooses the simulator here and is also passed to the Page as its model.
        Page page(model == QLatin1String("VQ30") ? ModbusSim::vq30() : ModbusSim::createMultiChannel(model),
                  model);
        page.press("pushButton_TCP");
        QCOMPARE(page.choice("comboBox_Address"), QStringLiteral("01"));
        page.widget<QComboBox>("comboBox_Address")->setCurrentText(QStringLiteral("05"));
        page.press("pushButton_Set");
        // The write is confirmed with 设置成功，重启后生效。, meaning the setting takes effect after a
        // restart.
        QCOMPARE(page.lastShown(), QStringLiteral("设置成功，重启后生效。"));
        // restart() makes the simulator adopt the written address, which is checked to be 5.
        page.peer.sim->restart();
        QCOMPARE(int(page.peer.sim->dialect().address), 5);

        page.press("pushButton_TCP");
        QCOMPARE(page.widget<QPushButton>("pushButton_TCP")->text(), QStringLiteral("连接"));
        // 00 is chosen before reconnecting. After the connect the box reads 05, so the page shows
        // the address the logger reports, not the one chosen.
        page.widget<QComboBox>("comboBox_Address")->setCurrentText(QStringLiteral("00"));
        page.press("pushButton_TCP");
        QCOMPARE(page.widget<QPushButton>("pushButton_TCP")->text(), QStringLiteral("断开"));
        QCOMPARE(page.choice("comboBox_Address"), QStringLiteral("05"));
        page.press("pushButton_TCP");
    }

    // fe is no address the list offers: the choice stays as it was.
    void deviceReportingFeLeavesTheChoice()
    {
        const ScopedPacing pacing(withoutLoggerPauses);
        std::unique_ptr<ModbusSimProtocol> made = ModbusSim::createMultiChannel(QStringLiteral("KV40-12-4"));
        ModbusSimDialect dialect = made->dialect();
        // The simulator answers at address 0xfe.
        dialect.address = 0xfe;
        made->setDialect(dialect);
        // Register 0x0001 is loaded with 0xfe00 to match the fe address set on the dialect.
        made->setRegisters(0x0001, {quint16(0xfe00)});
        Page page(std::move(made), QStringLiteral("KV40-12-4"));
        // 07 is chosen before connecting. The connect still succeeds, but fe has no entry in the
        // list, so the box keeps 07.
        page.widget<QComboBox>("comboBox_Address")->setCurrentText(QStringLiteral("07"));
        page.press("pushButton_TCP");
        QCOMPARE(page.widget<QPushButton>("pushButton_TCP")->text(), QStringLiteral("断开"));
        QVERIFY(page.text("lineEdit_Serial").startsWith(QStringLiteral("DAQ")));
        QCOMPARE(page.choice("comboBox_Address"), QStringLiteral("07"));
        page.press("pushButton_TCP");
    }

    // A logger without a network: only the address, the baud rate and the filter can be set.
    void kv70Mask()
    {
        Page page(ModbusSim::createMultiChannel(QStringLiteral("KV70-NTC")), QStringLiteral("KV70-NTC"));
        QCOMPARE(page.widget<QComboBox>("comboBox_Mode")->currentText(), QStringLiteral("KV70-NTC"));
        // The flags follow the order of the editors array below.
        const QList<bool> mask{true, true, false, false, false, true};
        const char *editors[] = {"comboBox_Address", "comboBox_SetBaudRate", "lineEdit_SetIP",
                                 "lineEdit_SetMask", "lineEdit_SetPort",     "comboBox_Filtering"};
        // QVERIFY2 names the editor that fails.
        for (int i = 0; i < 6; ++i)
            QVERIFY2(page.widget<QWidget>(editors[i])->isEnabled() == mask.at(i), editors[i]);
    }
};

TOVREL_TEST_MAIN(AcquisitionSetTest)
#include "tst_acquisitionset.moc"
