// The device test of the device list page against a simulated VQ30 and KV40-12-4 over TCP: the
// test, the channel set-up through the child-dialog seam, the read-out, the confirmation and the
// stored device, with the refusals and failures on the way.
#include "AcquisitionDevice.h"
#include "ChannelConfigAdd.h"
#include "CollectionKV40_12NTC_4RH.h"
#include "LoggerRig.h"
#include "TestMain.h"
#include "ToolComm.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include <optional>

using namespace tovrel::test;

namespace {

using Rig = DevicePageRig<AcquisitionDevice>;
const QString Connected = QStringLiteral("已连接");
const QString SetDone = QStringLiteral("参数设置成功！");
const QString Kv = QStringLiteral("KV40-12-4");

// A KV40-12-4 whose read-out brings one value more than channels were set up.
class ExtraValueKv : public CollectionKV40_12NTC_4RH
{
public:
    // A failed read stays a failure; on success a copy of the last value is appended, so two
    // channels give three values.
    bool ReadValues(QList<double> &values) override
    {
        if (!CollectionKV40_12NTC_4RH::ReadValues(values))
            return false;
        values << values.last();
        return true;
    }
};

// The set-up dialog's part of the road: n channels, 通道设置, 下一步.
std::function<int(QDialog *)> setUpChannels(ScriptedPrompt &prompt, int n)
{
    // The prompt is captured by reference, so it must outlive the handler; the handler returns
    // Rejected as soon as the set-up click shows anything other than SetDone.
    return [&prompt, n](QDialog *dialog) {
        auto *count = dialog->findChild<QComboBox *>(QStringLiteral("comboBox_Number"));
        count->setCurrentText(QString::number(n));
        // Setting the text does not emit activated, so the signal is emitted by hand to make the
        // dialog respond as it would to a user's choice.
        emit count->activated(QString::number(n));
        // Records how many entries were shown before the click, so nextShown looks only at what
        // the click itself showed.
        const int before = prompt.shown.size();
        dialog->findChild<QPushButton *>(QStringLiteral("pushButton_TypeSet"))->click();
        if (nextShown(prompt, before) != SetDone)
            return int(QDialog::Rejected);
        dialog->findChild<QPushButton *>(QStringLiteral("pushButton_Next"))->click();
        // Returns the result that the Next button gave the dialog, not a fixed Accepted.
        return dialog->result();
    };
}

} // namespace

class DeviceTestTest : public QObject
{
    Q_OBJECT

    struct Road : LoggerPage<AcquisitionDevice>
    {
        // Set only for models other than VQ30, and kept alive as long as the road.
        std::optional<ScopedPacing> pacing;
        QStringList confirmed;        // the confirmation table, "number value" per row
        QList<Struct_Channel> handed; // the channels the set-up dialog was opened with

        // A VQ30 gets the VQ30 simulator and any other model gets a multi-channel one; the link is
        // always TCP, the page offers only this one model, and devices are stored before the page
        // is built.
        explicit Road(const QString &model = QStringLiteral("VQ30"),
                      const QList<Tool::Struct_Collection> &devices = {})
            : LoggerPage(model == QLatin1String("VQ30") ? ModbusSim::vq30()
                                                        : ModbusSim::createMultiChannel(model),
                         SimEndpoint::Link::Tcp, QStringList{model}, devices)
        {
            if (model != QLatin1String("VQ30"))
                pacing.emplace(withoutLoggerPauses);
            // Two decimals of accuracy; the expected read-outs format their values with 'f', 2 to
            // match.
            rig.system.DataAccuracy = 2;
            rig.build();
            // The network kind is chosen before the address is filled in, so the Com and BaudRate
            // fields hold the host and the port.
            widget<QComboBox>("comboBox_Communication")
                ->setCurrentText(Tool::KeyToText(ToolComm::networkKind()));
            pointAt(*peer.endpoint);
            widget<QLineEdit>("lineEdit_Interval")->setText(QStringLiteral("1"));
        }
        void pointAt(const SimEndpoint &logger)
        {
            widget<QLineEdit>("lineEdit_Com")->setText(logger.address());
            widget<QLineEdit>("lineEdit_BaudRate")->setText(QString::number(logger.port()));
        }
        // The set-up dialog notes the channels it was given and is cancelled.
        void noteHandedChannels()
        {
            // The handler keeps a copy of the channels the dialog was opened with and rejects it,
            // so the test stops before any read-out or storage.
            rig.prompt.dialogs << [this](QDialog *dialog) {
                handed = qobject_cast<ChannelConfigAdd *>(dialog)->GetChannels();
                return int(QDialog::Rejected);
            };
        }
        // Returns the unit of the first handed channel with this number, or an empty string if
        // there is none.
        QString handedUnit(quint32 number) const
        {
            for (const Struct_Channel &channel : handed) {
                if (channel.Number == number)
                    return channel.Unit;
            }
            return QString();
        }
        void confirmInto()
        {
            rig.prompt.dialogs << [this](QDialog *dialog) {
                // Each row becomes "number value", for example "1 7.50℃" from columns 0 and 1; the
                // dialog is then accepted, so the device is stored.
                const QTableWidget *table = dialog->findChild<QTableWidget *>();
                for (int row = 0; row < table->rowCount(); ++row)
                    confirmed << table->item(row, 0)->text() + QLatin1Char(' ') + table->item(row, 1)->text();
                return int(QDialog::Accepted);
            };
        }
        // Clicks 测试 and waits until the page is idle again.
        void test()
        {
            press("pushButton_Test");
            QTest::qWait(20);
        }
    };

    // Reads every stored device from the database, so each test sees only what its own run stored.
    static QList<Tool::Struct_Collection> stored()
    {
        QList<Tool::Struct_Collection> rows;
        Tool::getCollection(rows);
        return rows;
    }

private slots:
    void mainRoad()
    {
        Road road;
        // The set-up handler is queued before the confirmation handler because the set-up dialog
        // opens first.
        road.rig.prompt.dialogs << setUpChannels(road.rig.prompt, 2);
        road.confirmInto();
        road.test();
        // The expected unit is the first unit of the first type that VQ30 lists for channel 1.
        const QString unit = CollectionVQ30().GetUnitList(CollectionVQ30().GetTypeList(1).first()).first();
        QCOMPARE(road.confirmed,
                 (QStringList{QStringLiteral("1 ") + QString::number(Vq30Sim::scanValue(1), 'f', 2) + unit,
                              QStringLiteral("2 ") + QString::number(Vq30Sim::scanValue(2), 'f', 2) + unit}));
        const QList<Tool::Struct_Collection> rows = stored();
        QCOMPARE(rows.size(), 1);
        QVERIFY(rows.first().Serial.startsWith(QStringLiteral("DAQ")));
        QCOMPARE(rows.first().CHSerial, (QStringList{"1", "2"}));
        QCOMPARE(rows.first().CHUnit, (QStringList{unit, unit}));
        // The serial stored for the device is also written back into the page's serial field.
        QCOMPARE(road.rig.widget<QLineEdit>("lineEdit_SerialNumber")->text(), rows.first().Serial);
        QCOMPARE(road.rig.system.Collections.size(), 1);
        QCOMPARE(road.rig.system.Collections.first().Serial, rows.first().Serial);
        QCOMPARE(road.rig.widget<QTableWidget>("tableWidget")->item(0, 1)->text(), Connected);
        // The device is counted as connected in three places: the system's list, the first table
        // row and the Connect button.
        QCOMPARE(road.rig.widget<QPushButton>("pushButton_Connect")->text(), Connected);
    }

    void refusalsAndFailures_data()
    {
        QTest::addColumn<QString>("interval");
        QTest::addColumn<bool>("emptyPort");
        QTest::addColumn<bool>("closedPort");
        QTest::addColumn<QString>("shown");
        // Each row gives an interval, whether the port field is emptied, whether the simulator is
        // removed, and the message expected last.
        QTest::newRow("empty port") << "1" << true << false << "连接信息错误！";
        QTest::newRow("nothing listens") << "1" << false << true << "端口无法打开或连接已断开！";
        QTest::newRow("interval below the minimum")
            << "0.01" << false << false << "采集间隔最小需要设置为：0.02";
    }
    void refusalsAndFailures()
    {
        QFETCH(QString, interval);
        QFETCH(bool, emptyPort);
        QFETCH(bool, closedPort);
        QFETCH(QString, shown);
        Road road;
        road.rig.widget<QLineEdit>("lineEdit_Interval")->setText(interval);
        if (emptyPort)
            road.rig.widget<QLineEdit>("lineEdit_BaudRate")->clear();
        if (closedPort)
            road.peer.endpoint.reset();
        road.rig.prompt.dialogs << setUpChannels(road.rig.prompt, 2);
        road.test();
        QCOMPARE(road.lastShown(), shown);
        QVERIFY(stored().isEmpty());
        // On any refusal nothing is stored and the button still reads 未连接.
        QCOMPARE(road.rig.widget<QPushButton>("pushButton_Connect")->text(), QStringLiteral("未连接"));
    }

    void intervalEqualToTheMinimumPasses()
    {
        Road road;
        road.rig.widget<QLineEdit>("lineEdit_Interval")->setText(QStringLiteral("0.02"));
        road.rig.prompt.dialogs << setUpChannels(road.rig.prompt, 2);
        road.confirmInto();
        road.test();
        QCOMPARE(road.confirmed.size(), 2);
        QCOMPARE(stored().size(), 1);
    }

    void cancelledSetUpEndsSilently()
    {
        Road road;
        road.rig.prompt.dialogs << [](QDialog *) { return int(QDialog::Rejected); };
        road.test();
        // Cancelling the set-up dialog shows no message, so the dialog's own entry is the only one
        // recorded.
        QCOMPARE(road.rig.prompt.shown.size(), 1);
        QCOMPARE(road.rig.prompt.shown.first().kind, QStringLiteral("dialog"));
        QVERIFY(stored().isEmpty());
    }

    void pageDestroyedWhileTesting()
    {
        Road road;
        // A 200 ms reply delay keeps the test running when the page is destroyed 50 ms in; this
        // passes if nothing is stored and nothing crashes.
        road.peer.endpoint->setReplyDelay(200);
        road.rig.widget<QPushButton>("pushButton_Test")->click();
        QTest::qWait(50);
        road.rig.page.reset();
        QVERIFY(stored().isEmpty());
    }

    void modelWithoutDriver()
    {
        Rig rig({"VQ30", "KV40"});
        // The driver factory returns null for KV40 while `none` lives; it is created before
        // build() so the page sees it.
        const ReplacedDriver none(QStringLiteral("KV40"), [] { return nullptr; });
        rig.build();
        QComboBox *box = rig.widget<QComboBox>("comboBox_Mode");
        box->setCurrentIndex(box->findText(QStringLiteral("KV40")));
        emit box->activated(box->currentIndex());
        // Choosing the model without a driver already shows one message; the list is cleared so
        // that the Test click's message is checked on its own.
        QCOMPARE(rig.prompt.shown.size(), 1);
        rig.prompt.shown.clear();
        rig.widget<QPushButton>("pushButton_Test")->click();
        QCOMPARE(rig.prompt.shown.size(), 1);
        QCOMPARE(rig.prompt.shown.first().text, QStringLiteral("当前型号不支持！"));
    }

    // The road against a KV40-12-4 over TCP: its identity becomes the serial, its units are the
    // set-up's, and the value reads with the data accuracy.
    void kvMainRoad()
    {
        Road road(Kv);
        // Setting the temperature block to 7.5 makes channel 1 read 7.50℃ at two decimals; channel
        // 2's expected value comes from channelTemperature(1).
        road.peer.sim->setDouble(ModbusSim::MultiChannel::Temperatures, 7.5);
        road.rig.prompt.dialogs << setUpChannels(road.rig.prompt, 2);
        road.confirmInto();
        road.test();
        QCOMPARE(road.confirmed, (QStringList{QStringLiteral("1 7.50℃"),
                                              QStringLiteral("2 ") +
                                                  QString::number(ModbusSim::channelTemperature(1), 'f', 2) +
                                                  QStringLiteral("℃")}));
        const QList<Tool::Struct_Collection> rows = stored();
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().Model, Kv);
        // The serial is the identity the KV simulator reports, not a generated "DAQ" number.
        QCOMPARE(rows.first().Serial, kvIdentity(Kv));
        QCOMPARE(rows.first().CHSerial, (QStringList{"1", "2"}));
        QCOMPARE(rows.first().CHUnit, (QStringList{"℃", "℃"}));
        QCOMPARE(road.rig.system.Collections.size(), 1);
        QCOMPARE(road.rig.system.Collections.first().Serial, kvIdentity(Kv));
        QCOMPARE(road.rig.widget<QTableWidget>("tableWidget")->item(0, 1)->text(), Connected);
    }

    // Fault: the test handed the logger the channels of the device tested before, which then were
    // stored for the new one. The stored channels of the device identified count, else none.
    void channelsOfTheIdentifiedDevice_data()
    {
        QTest::addColumn<bool>("selectRow");
        QTest::newRow("stored device, its row not selected") << false;
        QTest::newRow("stored device selected, then another logger") << true;
    }
    void channelsOfTheIdentifiedDevice()
    {
        QFETCH(bool, selectRow);
        // The stored device carries the simulator's identity but units Ω and ℃, so the handed
        // channels show whether the stored set-up was used.
        Tool::Struct_Collection known =
            device(Kv, kvIdentity(Kv), ToolComm::networkKind(), QString(), QString(), QStringLiteral("标准"));
        known.CHSerial = QStringList{"1", "2"};
        known.CHUnit = QStringList{"Ω", "℃"};
        Road road(Kv, {known});
        if (selectRow) {
            emit road.rig.widget<QTableWidget>("tableWidget")->cellClicked(0, 0);
            // The row click fills the page from the stored device, so the address is pointed at
            // the simulator again afterwards.
            road.pointAt(*road.peer.endpoint);
        }
        road.noteHandedChannels();
        road.test();
        QCOMPARE(road.handedUnit(1), QStringLiteral("Ω"));
        QCOMPARE(road.handedUnit(2), QStringLiteral("℃"));

        // Another logger of the model, never stored: the logger's own channels, nothing of the first.
        std::unique_ptr<ModbusSimProtocol> other = ModbusSim::createMultiChannel(Kv);
        // Gives the second logger its own identity, "DAQ-KV4099", which is not stored.
        other->setText(0x0011, "DAQ-KV4099", 5);
        // Lives until the end of the test function, so the page can reach it for the second test.
        SimEndpoint otherEndpoint(std::move(other), SimEndpoint::Link::Tcp);
        road.pointAt(otherEndpoint);
        road.noteHandedChannels();
        road.test();
        QCOMPARE(road.rig.widget<QLineEdit>("lineEdit_SerialNumber")->text(), QStringLiteral("DAQ-KV4099"));
        QCOMPARE(road.handedUnit(1), QStringLiteral("℃"));
        // All 16 of the logger's own channels are handed, not the two stored for the first device.
        QCOMPARE(road.handed.size(), 16);
    }

    // Fault: the indicator turned 已连接 before the value count was checked, so a Save after
    // "通道数不匹配！" entered the device in the connected-logger list.
    void countMismatchLeavesTheIndicator()
    {
        // While `extra` lives, the KV model's driver is an ExtraValueKv; it is created before the
        // road so the page builds that driver.
        const ReplacedDriver extra(Kv, [] { return new ExtraValueKv; });
        Road road(Kv);
        road.rig.prompt.dialogs << setUpChannels(road.rig.prompt, 2);
        road.test();
        QCOMPARE(road.lastShown(), QStringLiteral("通道数不匹配！"));
        QCOMPARE(road.rig.widget<QPushButton>("pushButton_Connect")->text(), QStringLiteral("未连接"));
        QVERIFY(stored().isEmpty());
        road.rig.widget<QPushButton>("pushButton_Save")->click();
        QCOMPARE(road.lastShown(), QStringLiteral("数据保存成功！"));
        QCOMPARE(stored().size(), 1);
        QVERIFY(road.rig.system.Collections.isEmpty());
        // Saving stores the device but leaves it out of the connected list, and its row still
        // reads 未连接.
        QCOMPARE(road.rig.widget<QTableWidget>("tableWidget")->item(0, 1)->text(), QStringLiteral("未连接"));
    }

    // A module that pads its identity with blanks is stored under the identity without them, so
    // the serial a user types names the same device.
    void identityStoredWithoutTrailingBlanks()
    {
        Road road(QStringLiteral("PN3A"));
        road.rig.prompt.dialogs << setUpChannels(road.rig.prompt, 4);
        road.confirmInto();
        road.test();
        QCOMPARE(stored().size(), 1);
        QCOMPARE(stored().first().Serial, QStringLiteral("PN3AN-4CH"));
        QCOMPARE(road.rig.widget<QLineEdit>("lineEdit_SerialNumber")->text(), QStringLiteral("PN3AN-4CH"));
        // Typing the same serial and saving again must still leave one stored row, because the
        // identity was stored without its blanks.
        road.rig.widget<QLineEdit>("lineEdit_SerialNumber")->setText(QStringLiteral("PN3AN-4CH"));
        road.rig.widget<QPushButton>("pushButton_Save")->click();
        QCOMPARE(road.lastShown(), QStringLiteral("数据保存成功！"));
        QCOMPARE(stored().size(), 1);
    }

    void silentLoggerSaysItDoesNotAnswer()
    {
        Road road(Kv);
        road.peer.endpoint->setSilent(true);
        road.rig.prompt.dialogs << setUpChannels(road.rig.prompt, 2);
        road.test();
        QCOMPARE(road.lastShown(), QStringLiteral("设备无应答！"));
        // The failure is the only entry shown, so the set-up dialog was never reached.
        QCOMPARE(road.rig.prompt.shown.size(), 1);
        QVERIFY(stored().isEmpty());
        QCOMPARE(road.rig.widget<QPushButton>("pushButton_Connect")->text(), QStringLiteral("未连接"));
    }
};

TOVREL_TEST_MAIN(DeviceTestTest)
#include "tst_devicetest.moc"
