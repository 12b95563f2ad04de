// The baud-rate test of the logger settings page over a pty against a simulated VQ30 that hears
// only at 19200 baud: every slower rate is tried and waited out first, so this test is slow.
#include "AcquisitionSetRig.h"
#include "TestMain.h"

using namespace tovrel::test;

class AcquisitionSetBaudTest : public QObject
{
    Q_OBJECT
private slots:
    void stopsAtTheRateTheDeviceHears()
    {
        Page page(SimEndpoint::Link::Pty, {"VQ30"}, [](Vq30Sim &sim) {
            ModbusSimDialect dialect = sim.dialect();
            dialect.baud = 19200;
            dialect.fixedBaud = true;
            sim.setDialect(dialect);
        });
        page.press("pushButton_Test", 300000);
        QCOMPARE(page.lastShown(), QStringLiteral("测试成功。"));
        QCOMPARE(page.choice("comboBox_SetBaudRate"), QStringLiteral("19200"));
        QVERIFY(page.text("lineEdit_Serial").startsWith(QStringLiteral("DAQ")));
        // The link was closed: a connect at the found rate opens it again.
        page.widget<QComboBox>("comboBox_BaudRate")->setCurrentText(QStringLiteral("19200"));
        page.press("pushButton_Com");
        QCOMPARE(page.widget<QPushButton>("pushButton_Com")->text(), QStringLiteral("断开"));
        page.press("pushButton_Com");
    }
};

TOVREL_TEST_MAIN(AcquisitionSetBaudTest)
#include "tst_acquisitionsetbaud.moc"
