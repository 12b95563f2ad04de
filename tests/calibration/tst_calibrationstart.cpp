// "校准" from start to finish: the page with a simulated R furnace and a simulated platinum logger
// coupled to it, the connection test, the channel dialog reading the logger, the run through its
// points with the waits shortened, and the new project listed first with its fitted channels.
#include "Calibration.h"
#include "CalibrationChannel.h"
#include "CalibrationPageRig.h"
#include "CalibrationRig.h"
#include "CalibrationWork.h"
#include "QWaiting.h"
#include "TestMain.h"

#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QTableWidget>

using namespace tovrel::test;

namespace {
// The channel dialog's part: every channel it may calibrate, three points, a delay of one minute.
int chooseEveryChannel(QDialog *dialog)
{
    [dialog] { QTRY_VERIFY_WITH_TIMEOUT(!dialog->findChild<QWaiting *>(), 30000); }();
    dialog->findChild<QPushButton *>(QStringLiteral("pushButton_All"))->click();
    const QStringList points{"0", "100", "200"};
    for (int k = 1; k <= 9; ++k)
        dialog->findChild<QLineEdit *>(QStringLiteral("lineEdit_Temp%1").arg(k))
            ->setText(points.value(k - 1));
    dialog->findChild<QLineEdit *>(QStringLiteral("lineEdit_Delay"))->setText(QStringLiteral("1"));
    dialog->findChild<QPushButton *>(QStringLiteral("pushButton_Next"))->click();
    return dialog->result();
}

// The run's part: it goes through its points by itself, and the dialog is closed once the run has
// ended and the fitted records it handed over last (one save per point, then one) are stored.
int waitForTheRun(QDialog *dialog)
{
    auto *work = qobject_cast<CalibrationWork *>(dialog);
    const auto *log = work->findChild<QPlainTextEdit *>();
    [work, log] {
        QTRY_VERIFY_WITH_TIMEOUT(work->run() && !work->run()->isActive() &&
                                     log->toPlainText().count(QStringLiteral("校准数据保存成功！")) == 4,
                                 30000);
    }();
    return work->close() ? int(QDialog::Accepted) : int(QDialog::Rejected);
}

// The page on the rig's logger, with the rig's R furnace as the field, its connection tested.
void connectField(Calibration &page, Struct_System &system, ScriptedPrompt &prompt, const CalibrationRig &rig)
{
    system.Collections = {rig.settings.CalibrationDevice};
    page.SetData(&system);
    auto *field = page.findChild<QComboBox *>(QStringLiteral("comboBox_Field"));
    field->setCurrentText(QStringLiteral("Other"));
    field->setCurrentText(QStringLiteral("Brasel-R"));
    prompt.dialogs << testConnection(rig.fieldEndpoint->address(), rig.fieldEndpoint->port());
    page.findChild<QPushButton *>(QStringLiteral("pushButton_Field"))->click();
    QCOMPARE(prompt.lastText(), QStringLiteral("测试成功！"));
}

// The R furnace and a logger of two platinum channels set to CVD, run at 0, 100 and 200 °C.
struct CvdRig : CalibrationRig
{
    CvdRig()
        : CalibrationRig(QStringLiteral("Brasel-R"), SimEndpoint::Link::Tcp,
                         {{SensorTruth::platinum(100.0, 0.05), Vocabulary::PlatinumCvd},
                          {SensorTruth::platinum(1000.0, -0.1), Vocabulary::PlatinumCvd}},
                         {0.0, 100.0, 200.0})
    {
        QMutexLocker lock(&loggerState->mutex);
        for (int i = 0; i < channels.size(); ++i)
            loggerState->channels[i].rtdType = 1; // CVD
    }
};
} // namespace

class CalibrationStartTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { shortCalibrationPauses(); }

    void startToFinish()
    {
        ScriptedPrompt prompt;
        CvdRig rig;
        CalibrationPageRig::storeProject(QStringLiteral("2026-12-13 07:00:00"), {"1"}, {"CVD"});
        Struct_System system;
        Calibration page;
        connectField(page, system, prompt, rig);

        prompt.dialogs << chooseEveryChannel << waitForTheRun;
        page.findChild<QPushButton *>(QStringLiteral("pushButton_Calibration"))->click();
        QCOMPARE(prompt.shown.at(prompt.shown.size() - 2).text, QStringLiteral("CalibrationChannel"));
        QVERIFY(prompt.wasShown(QStringLiteral("dialog"), QStringLiteral("CalibrationWork")));
        QVERIFY(!prompt.wasShown(QStringLiteral("information"), QStringLiteral("数据库保存数据失败！")));

        // The new project first, with both channels fitted by the sensors' own characteristic.
        QCOMPARE(page.projects().size(), 2);
        const Tool::Struct_Calibration made = page.projects().first();
        QCOMPARE(made.TimeName, system.CurrentCalibration.TimeName);
        QCOMPARE(made.CHNumber, (QStringList{"1", "2"}));
        const auto *tree = page.findChild<QTreeWidget *>(QStringLiteral("treeWidget_Result"));
        QCOMPARE(tree->topLevelItem(0)->text(0), made.TimeName + QStringLiteral("-") + made.Serial);
        for (const QString &number : made.CHNumber) {
            Tool::Struct_CalibrationData record;
            QVERIFY(Tool::getCalibrationData(record, made.TimeName, number));
            QCOMPARE(record.CList.size(), 3);
            QVERIFY(qAbs(record.A.toDouble() / 3.9083e-3 - 1.0) < 1e-3);
            QVERIFY(record.A != previousCoefficients().at(0));
        }
    }

    // "继续校准" on the project the page shows: afterwards the page shows, and exports, the
    // coefficients the run stored, not those it showed before.
    void continuedProjectShowsStored()
    {
        ScriptedPrompt prompt;
        CvdRig rig;
        QVERIFY(CalibrationStore::save(rig.settings.CurrentCalibration, rig.settings.CalibrationResults));
        Struct_System system;
        Calibration page;
        connectField(page, system, prompt, rig);
        auto *tree = page.findChild<QTreeWidget *>(QStringLiteral("treeWidget_Result"));
        tree->topLevelItem(0)->setCheckState(0, Qt::Checked);
        page.treeItemChanged(tree->topLevelItem(0), 0);
        page.ViewProject();
        QCOMPARE(page.results().size(), 2);
        QCOMPARE(page.results().at(0).A, previousCoefficients().at(0));

        prompt.dialogs << chooseEveryChannel << waitForTheRun;
        page.ContinueProject();
        QVERIFY(prompt.wasShown(QStringLiteral("dialog"), QStringLiteral("CalibrationWork")));
        const auto *table = page.findChild<QTableWidget *>(QStringLiteral("tableWidget_Result"));
        QStringList storedA;
        for (int i = 0; i < 2; ++i) {
            const Tool::Struct_CalibrationData stored = rig.stored(i);
            QVERIFY(stored.A != previousCoefficients().at(0));
            QCOMPARE(page.results().at(i).A, stored.A);
            QCOMPARE(page.results().at(i).CList, stored.CList);
            QCOMPARE(table->item(i, 4)->text(), stored.A);
            storedA << stored.A;
        }

        const QString path = QDir::current().absoluteFilePath(QStringLiteral("continued.ini"));
        prompt.paths << path;
        page.ExportIni();
        QCOMPARE(prompt.lastText(), QStringLiteral("数据导出成功！"));
        QSettings ini(path, QSettings::IniFormat);
        // An entry per calibrated channel, with the channels' numbers.
        QCOMPARE(ini.value(QStringLiteral("Standardizer/A_C0")).toStringList(), storedA);
        QCOMPARE(ini.value(QStringLiteral("Standardizer/Channels")).toStringList().size(), storedA.size());
    }
};

TOVREL_TEST_MAIN(CalibrationStartTest)
#include "tst_calibrationstart.moc"
