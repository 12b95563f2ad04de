// Qt Bluetooth on a machine without an adapter: the search finds nothing and an open fails within
// its bounded waits, nothing hangs. (With an adapter present there is nothing to assert here.)
#include "BleQtBackend.h"
#include "LineDriver.h"
#include "TestMain.h"
#include "ToolComm.h"

#include <QSettings>

class BleQtBackendTest : public QObject
{
    Q_OBJECT
private slots:
    void withoutAdapter()
    {
        auto backend = std::make_shared<BleQtBackend>();
        if (backend->adapter().present)
            QSKIP("this machine has a Bluetooth adapter");
        BleBackend::install(backend);
        QVERIFY(ToolComm::SearchBle().isEmpty());
        QVERIFY(backend->scan(100).isEmpty());

        QSettings ini(QStringLiteral("BLE.ini"), QSettings::IniFormat);
        ini.setValue(QStringLiteral("/VQ60-0007/ID"), QStringLiteral("C4:7F:51:00:00:07"));
        ini.sync();
        LineDriver driver;
        QString result;
        QVERIFY(!driver.Open(ToolComm::bluetoothKind(), QStringLiteral("VQ60-0007"), QString(), result));
        QCOMPARE(result, QStringLiteral("Open Error"));
        QVERIFY(!driver.WriteData(QStringLiteral("x\n")));
        BleBackend::install(nullptr);
    }
};

TOVREL_TEST_MAIN(BleQtBackendTest)
#include "tst_bleqtbackend.moc"
