// The device test of the device list page against a simulated VQ30 over TCP: the test, the
// channel set-up through the child-dialog seam, the read-out, the confirmation and the stored
// device, with the refusals and failures on the way.
#include "AcquisitionDevice.h"
#include "ChannelConfigAdd.h"
#include "DevicePageRig.h"
#include "PlainModbusSim.h"
#include "SimEndpoint.h"
#include "TestMain.h"
#include "ToolComm.h"
#include "Vq30Rig.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

using namespace tovrel::test;

namespace {

using Rig = DevicePageRig<AcquisitionDevice>;
const QString Connected = QStringLiteral("已连接");
const QString SetDone = QStringLiteral("参数设置成功！");

// The set-up dialog's part of the road: n channels, 通道设置, 下一步.
std::function<int(QDialog *)> setUpChannels(ScriptedPrompt &prompt, int n)
{
    return [&prompt, n](QDialog *dialog) {
        auto *count = dialog->findChild<QComboBox *>(QStringLiteral("comboBox_Number"));
        count->setCurrentText(QString::number(n));
        emit count->activated(QString::number(n));
        const int before = prompt.shown.size();
        dialog->findChild<QPushButton *>(QStringLiteral("pushButton_TypeSet"))->click();
        if (nextShown(prompt, before) != SetDone)
            return int(QDialog::Rejected);
        dialog->findChild<QPushButton *>(QStringLiteral("pushButton_Next"))->click();
        return dialog->result();
    };
}

} // namespace

class DeviceTestTest : public QObject
{
    Q_OBJECT

    struct Road
    {
        std::unique_ptr<SimEndpoint> endpoint;
        Vq30Sim *sim = nullptr;
        Rig rig{QStringList{"VQ30"}};
        QStringList confirmed; // the confirmation table, "number value" per row

        Road()
        {
            std::unique_ptr<Vq30Sim> made = ModbusSim::vq30();
            sim = made.get();
            endpoint = std::make_unique<SimEndpoint>(std::move(made), SimEndpoint::Link::Tcp);
            rig.system.DataAccuracy = 2;
            rig.build();
            rig.widget<QComboBox>("comboBox_Communication")->setCurrentText(Tool::KeyToText(ToolComm::networkKind()));
            rig.widget<QLineEdit>("lineEdit_Com")->setText(endpoint->address());
            rig.widget<QLineEdit>("lineEdit_BaudRate")->setText(QString::number(endpoint->port()));
            rig.widget<QLineEdit>("lineEdit_Interval")->setText(QStringLiteral("1"));
        }
        void confirmInto()
        {
            rig.prompt.dialogs << [this](QDialog *dialog) {
                const QTableWidget *table = dialog->findChild<QTableWidget *>();
                for (int row = 0; row < table->rowCount(); ++row)
                    confirmed << table->item(row, 0)->text() + QLatin1Char(' ') + table->item(row, 1)->text();
                return int(QDialog::Accepted);
            };
        }
        // Clicks 测试 and waits until the page is idle again.
        void test(int timeoutMs = 60000)
        {
            QPushButton *button = rig.widget<QPushButton>("pushButton_Test");
            button->click();
            QTRY_VERIFY_WITH_TIMEOUT(button->isEnabled(), timeoutMs);
            QTest::qWait(20);
        }
        QString lastShown() const { return rig.prompt.shown.isEmpty() ? QString() : rig.prompt.shown.last().text; }
    };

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
        road.rig.prompt.dialogs << setUpChannels(road.rig.prompt, 2);
        road.confirmInto();
        road.test();
        const QString unit = CollectionVQ30().GetUnitList(CollectionVQ30().GetTypeList(1).first()).first();
        QCOMPARE(road.confirmed, (QStringList{QStringLiteral("1 ") + QString::number(Vq30Sim::scanValue(1), 'f', 2) + unit,
                                              QStringLiteral("2 ") + QString::number(Vq30Sim::scanValue(2), 'f', 2) + unit}));
        const QList<Tool::Struct_Collection> rows = stored();
        QCOMPARE(rows.size(), 1);
        QVERIFY(rows.first().Serial.startsWith(QStringLiteral("DAQ")));
        QCOMPARE(rows.first().CHSerial, (QStringList{"1", "2"}));
        QCOMPARE(rows.first().CHUnit, (QStringList{unit, unit}));
        QCOMPARE(road.rig.widget<QLineEdit>("lineEdit_SerialNumber")->text(), rows.first().Serial);
        QCOMPARE(road.rig.system.Collections.size(), 1);
        QCOMPARE(road.rig.system.Collections.first().Serial, rows.first().Serial);
        QCOMPARE(road.rig.widget<QTableWidget>("tableWidget")->item(0, 1)->text(), Connected);
        QCOMPARE(road.rig.widget<QPushButton>("pushButton_Connect")->text(), Connected);
    }

    void refusalsAndFailures_data()
    {
        QTest::addColumn<QString>("interval");
        QTest::addColumn<bool>("emptyPort");
        QTest::addColumn<bool>("closedPort");
        QTest::addColumn<QString>("shown");
        QTest::newRow("empty port") << "1" << true << false << "连接信息错误！";
        QTest::newRow("nothing listens") << "1" << false << true << "Open Error";
        QTest::newRow("interval below the minimum") << "0.01" << false << false << "采集间隔最小需要设置为：0.02";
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
            road.endpoint.reset();
        road.rig.prompt.dialogs << setUpChannels(road.rig.prompt, 2);
        road.test();
        QCOMPARE(road.lastShown(), shown);
        QVERIFY(stored().isEmpty());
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
        QCOMPARE(road.rig.prompt.shown.size(), 1);
        QCOMPARE(road.rig.prompt.shown.first().kind, QStringLiteral("dialog"));
        QVERIFY(stored().isEmpty());
    }

    void pageDestroyedWhileTesting()
    {
        Road road;
        road.endpoint->setReplyDelay(200);
        road.rig.widget<QPushButton>("pushButton_Test")->click();
        QTest::qWait(50);
        road.rig.page.reset();
        QVERIFY(stored().isEmpty());
    }

    void modelWithoutDriver()
    {
        Rig rig({"VQ30", "KV40"});
        rig.build();
        QComboBox *box = rig.widget<QComboBox>("comboBox_Mode");
        box->setCurrentIndex(box->findText(QStringLiteral("KV40")));
        emit box->activated(box->currentIndex());
        if (rig.prompt.shown.isEmpty())
            QSKIP("the KV40 driver has landed: nothing to refuse");
        rig.prompt.shown.clear();
        rig.widget<QPushButton>("pushButton_Test")->click();
        QCOMPARE(rig.prompt.shown.size(), 1);
        QCOMPARE(rig.prompt.shown.first().text, QStringLiteral("当前型号不支持！"));
    }

    void kvRows_data()
    {
        QTest::addColumn<QString>("reason");
        QTest::newRow("KV40-12-4 main road") << "the road against a KV40-12-4 over TCP";
        QTest::newRow("stored channels of the identified device") << "a KV driver takes its units from the channels handed to GetChannel";
        QTest::newRow("count mismatch leaves the indicator") << "a logger that reads more values than set up";
        QTest::newRow("silent simulator") << "the driver's text from a silent KV simulator";
    }
    void kvRows()
    {
        QFETCH(QString, reason);
        QSKIP(qPrintable(QStringLiteral("the KV drivers and their simulator maps have not landed yet: ") + reason));
    }
};

TOVREL_TEST_MAIN(DeviceTestTest)
#include "tst_devicetest.moc"
