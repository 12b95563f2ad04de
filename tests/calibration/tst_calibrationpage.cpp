// The calibration page: the field and standard choice with their ready marks, the project tree and
// its marks, view, recalculate, delete and continue on stored projects in a scratch database, with
// failures injected into the database.
#include "BleNullBackend.h"
#include "CalibrationChannel.h"
#include "CalibrationMath.h"
#include "CalibrationPageRig.h"
#include "EnterOnBox.h"
#include "FieldRig.h"
#include "ManualClock.h"
#include "Struct_System.h"
#include "TestMain.h"
#include "ThermometerPeer.h"

#include <QMenu>
#include <optional>

using namespace tovrel::test;

namespace {
// Keys (TimeName) of the stored projects; the tree labels each project as its key plus "-SIM-1"
// and lists the last stored first, so with A, B and C stored in that order C is top-level item 0
// and A item 2.
const QString A = QStringLiteral("2026-12-13 08:00:00");
const QString B = QStringLiteral("2026-12-13 09:00:00");
const QString C = QStringLiteral("2026-12-13 10:00:00");

// Gives the item texts of a combo box in index order, so that a whole list can be compared at
// once; an empty combo gives an empty list.
QStringList comboTexts(const QComboBox *combo)
{
    QStringList texts;
    for (int i = 0; i < combo->count(); ++i)
        texts << combo->itemText(i);
    return texts;
}

// Points of a platinum sensor of known coefficients, stored as the run stores them.
Tool::Struct_CalibrationData withPlatinumPoints(Tool::Struct_CalibrationData record)
{
    // First- and second-order coefficients of the sensor's characteristic, which a later fit of
    // these points must give back (recalculate allows relative errors of 1e-6 for A and 1e-4 for
    // B).
    const double a = 3.9083e-3;
    const double b = -5.775e-7;
    // Four points: temperatures to three decimals in CList, resistances R = 100 × (1 + a·t + b·t²)
    // to six in DList; at t = 100 that is 100 × (1 + 0.39083 − 0.005775) = 138.505500.
    for (double t : {0.0, 50.0, 100.0, 150.0}) {
        record.CList << QString::number(t, 'f', 3);
        record.DList << QString::number(100.0 * (1.0 + a * t + b * t * t), 'f', 6);
    }
    // A and B are set to 1 and 2 so that a fit visibly replaces them; when the store fails, the
    // result column still shows A as "1".
    record.A = QStringLiteral("1");
    record.B = QStringLiteral("2");
    return record;
}
} // namespace

// Each slot builds its own CalibrationPageRig, stores any projects before build(), then drives the
// page through its widgets, menu entries and prompt answers queued in advance, and checks the
// prompt texts, the tree marks and the stored rows.
class CalibrationPageTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { noFieldPauses(); }
    // A build without Bluetooth unless a test puts the fake thermometer in its place.
    void init() { BleBackend::install(std::make_shared<BleNullBackend>()); }
    // Drops the backend after the last slot, so the null backend that init installs for each slot
    // does not outlive the test.
    void cleanupTestCase() { BleBackend::install(nullptr); }

    // Columns: the field type to choose (empty: leave the page as built), whether to test it
    // against a simulator, the standard to choose, whether to fail the standard's connection test,
    // and the message CheckDevices should leave (empty: it passes).
    void checkDevices_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<bool>("testField");
        QTest::addColumn<QString>("standard");
        QTest::addColumn<bool>("failStandardTest");
        QTest::addColumn<QString>("message");
        QTest::newRow("start state") << "" << false << "" << false << "温场未连接!";
        QTest::newRow("no field, no standard") << "Other" << false << "Other" << false << "";
        QTest::newRow("field without standard")
            << "Brasel" << true << "Other" << false << "当前温场不支持标准手动采集!";
        // A field type other than Other fails until its connection is tested, even with the Other
        // standard.
        QTest::newRow("untested bath") << "Vornak" << false << "Other" << false << "温场未连接!";
        // An -R field offers itself as a standard; it passes only once its connection has been
        // tested.
        QTest::newRow("R furnace untested") << "Brasel-R" << false << "Brasel-R" << false << "温场未连接!";
        QTest::newRow("R furnace tested") << "Brasel-R" << true << "Brasel-R" << false << "";
        QTest::newRow("R bath tested") << "Vornak-R" << true << "Vornak-R" << false << "";
        QTest::newRow("thermometer chosen") << "Brasel" << true << "LK VQ50" << false << "";
        // The thermometer is a valid choice, but a failed connection test makes CheckDevices fail
        // on the standard instead of the field.
        QTest::newRow("thermometer test failed") << "Other" << false << "LK VQ50" << true << "标准未连接!";
    }
    void checkDevices()
    {
        QFETCH(QString, field);
        QFETCH(bool, testField);
        QFETCH(QString, standard);
        QFETCH(bool, failStandardTest);
        QFETCH(QString, message);
        // The fake thermometer exists only for the LK VQ50 rows, since the standard combo offers
        // that entry only while one is present.
        std::optional<ThermometerPeer> thermometer;
        if (standard == QLatin1String("LK VQ50"))
            thermometer.emplace();
        // Brasel types are simulated over TCP, all others over a pseudo-terminal.
        const bool tcp = field.startsWith(QLatin1String("Brasel"));
        // Declared before the rig, so the simulator is destroyed after the page that connected to
        // it.
        std::optional<Served<FieldSimProtocol>> sim;
        CalibrationPageRig rig;
        Calibration &page = rig.build();
        if (!field.isEmpty()) {
            // Through another type, so that the choice is made even for the first entry.
            rig.widget<QComboBox>("comboBox_Field")->setCurrentText(QStringLiteral("Other"));
            rig.widget<QComboBox>("comboBox_Field")->setCurrentText(field);
        }
        // The field test button is enabled for every type but Other, including the start state
        // with nothing chosen.
        QCOMPARE(rig.widget<QPushButton>("pushButton_Field")->isEnabled(), field != QLatin1String("Other"));
        // An -R field becomes the first standard entry, which is why the -R rows can choose the
        // same name as their standard.
        if (isReferenceType(field))
            QCOMPARE(rig.widget<QComboBox>("comboBox_Criteria")->itemText(0), field);
        if (testField) {
            sim.emplace(FieldSim::create(field), tcp ? SimEndpoint::Link::Tcp : SimEndpoint::Link::Pty);
            // The test dialog's answers (the simulator's address and port) are queued before the
            // click opens it.
            rig.prompt.dialogs << testConnection(sim->endpoint->address(), sim->endpoint->port());
            rig.widget<QPushButton>("pushButton_Field")->click();
            QCOMPARE(rig.prompt.lastText(), QStringLiteral("测试成功！"));
            QVERIFY(page.fieldSetting().Connected);
        }
        if (!standard.isEmpty())
            rig.widget<QComboBox>("comboBox_Criteria")->setCurrentText(standard);
        if (failStandardTest) {
            // The standard counts as connected before its test; the test is then answered with
            // host "nobody" and port -1, which fails.
            QVERIFY(page.criteriaSetting().Connected);
            rig.prompt.dialogs << testConnection(QStringLiteral("nobody"), -1);
            rig.widget<QPushButton>("pushButton_Criteria")->click();
            QCOMPARE(rig.prompt.lastText(), QStringLiteral("设备连接失败！"));
        }
        // On a pass the system record takes the field's model and the chosen standard, and
        // FieldSignal1 takes the simulator's address only when the field was tested; on a failure
        // FieldModel stays empty.
        const bool passed = page.CheckDevices();
        QCOMPARE(passed, message.isEmpty());
        // CheckDevices shows nothing when it passes, so the last prompt is still the field test's
        // success when there was one.
        QCOMPARE(rig.prompt.lastText(),
                 message.isEmpty() && testField ? QStringLiteral("测试成功！") : message);
        QCOMPARE(rig.system.FieldModel, passed ? page.fieldSetting().Model : QString());
        if (passed) {
            QCOMPARE(rig.system.CriteriaModel, standard);
            QCOMPARE(rig.system.FieldSignal1, testField ? sim->endpoint->address() : QString());
        }
    }

    void criteriaWithoutThermometerNeedsNoSettings()
    {
        CalibrationPageRig rig;
        rig.build();
        // Choosing an -R field makes it the standard; scanning for that standard reports that it
        // needs no communication settings, and its test button stays disabled.
        rig.widget<QComboBox>("comboBox_Field")->setCurrentText(QStringLiteral("Brasel-R"));
        rig.page->CriteriaScan_clicked();
        QCOMPARE(rig.prompt.lastText(), QStringLiteral("当前标准无需设置通信信息!"));
        QVERIFY(!rig.widget<QPushButton>("pushButton_Criteria")->isEnabled());
    }

    void thermometerOfferedWithBluetoothOnly()
    {
        {
            // Without the fake thermometer only Other is offered.
            CalibrationPageRig rig;
            rig.build();
            QCOMPARE(comboTexts(rig.widget<QComboBox>("comboBox_Criteria")), QStringList{"Other"});
        }
        ThermometerPeer thermometer;
        CalibrationPageRig rig;
        rig.build();
        // With the thermometer present, LK VQ50 follows Other; an -R field then puts itself in
        // front of both.
        QCOMPARE(comboTexts(rig.widget<QComboBox>("comboBox_Criteria")), (QStringList{"Other", "LK VQ50"}));
        rig.widget<QComboBox>("comboBox_Field")->setCurrentText(QStringLiteral("Vornak-R"));
        QCOMPARE(comboTexts(rig.widget<QComboBox>("comboBox_Criteria")),
                 (QStringList{"Vornak-R", "Other", "LK VQ50"}));
    }

    void treeMarks()
    {
        CalibrationPageRig rig;
        // A has three CVD channels, B has two R(T) channels, and C has only channel 5 (ITS90).
        rig.storeProject(A, {"1", "2", "3"}, {"CVD", "CVD", "CVD"});
        rig.storeProject(B, {"1", "2"}, {"R(T)", "R(T)"});
        rig.storeProject(C, {"5"}, {"ITS90"});
        rig.build();
        // The last stored first.
        QCOMPARE(rig.tree()->topLevelItemCount(), 3);
        QCOMPARE(rig.tree()->topLevelItem(0)->text(0), C + QStringLiteral("-SIM-1"));
        QCOMPARE(rig.tree()->topLevelItem(2)->text(0), A + QStringLiteral("-SIM-1"));
        // projects() follows the tree's order, so index 1 is B.
        QCOMPARE(rig.page->projects().at(1).TimeName, B);

        // Channels 1 and 3 of A: partly checked, two rows in channel order.
        rig.click(rig.channel(2, 0), Qt::Checked);
        QCOMPARE(rig.mark(2), Qt::PartiallyChecked);
        rig.click(rig.channel(2, 2), Qt::Checked);
        // The double-click views only the checked channels, 1 and 3, each as its own row in
        // channel order.
        rig.page->treeDoubleChanged(rig.channel(2, 2), 0);
        QCOMPARE(rig.resultColumn(0), (QStringList{"1", "3"}));
        QCOMPARE(rig.page->results().size(), 2);
        rig.click(rig.channel(2, 1), Qt::Checked);
        QCOMPARE(rig.mark(2), Qt::Checked);

        // A channel of B clears every mark of A.
        rig.click(rig.channel(1, 1), Qt::Checked);
        QCOMPARE(rig.mark(2), Qt::Unchecked);
        for (int j = 0; j < 3; ++j)
            QCOMPARE(rig.channel(2, j)->checkState(0), Qt::Unchecked);
        QCOMPARE(rig.mark(1), Qt::PartiallyChecked);
        // A project's own mark goes to all its channels.
        rig.click(rig.tree()->topLevelItem(1), Qt::Checked);
        QCOMPARE(rig.channel(1, 0)->checkState(0), Qt::Checked);
        rig.click(rig.tree()->topLevelItem(1), Qt::Unchecked);
        QCOMPARE(rig.channel(1, 1)->checkState(0), Qt::Unchecked);

        // Nothing checked: the result list is emptied, the table keeps what it showed.
        rig.menu(QStringLiteral("查看项目"));
        QVERIFY(rig.page->results().isEmpty());
        QCOMPARE(rig.results()->rowCount(), 2);
        // Export finds no checked channel and refuses with its prompt.
        rig.menu(QStringLiteral("Ini导出"));
        QCOMPARE(rig.prompt.lastText(), QStringLiteral("请先选择需要导出的通道!"));
    }

    void menuOrder()
    {
        CalibrationPageRig rig;
        rig.build();
        QStringList texts;
        for (QAction *action : rig.page->projectMenu()->actions())
            texts << action->text();
        // The project menu holds five entries, in this order: view, delete, recalculate, continue,
        // INI export.
        QCOMPARE(texts, (QStringList{"查看项目", "删除项目", "重新计算", "继续校准", "Ini导出"}));
    }

    void recalculate()
    {
        CalibrationPageRig rig;
        // Channel 1 (PT385) stays as stored; channel 2's row is replaced by one that carries the
        // platinum points.
        rig.storeProject(A, {"1", "2"}, {"PT385", "CVD"});
        QVERIFY(Tool::deleteCalibrationData(A, QStringLiteral("2")));
        QVERIFY(Tool::addCalibrationData(
            withPlatinumPoints(storedChannel(A, QStringLiteral("2"), QStringLiteral("CVD")))));
        const QList<QStringList> before = CalibrationPageRig::storedRows();
        rig.build();
        rig.click(rig.tree()->topLevelItem(0), Qt::Checked);
        rig.menu(QStringLiteral("重新计算"));
        // A successful recalculation shows no prompt.
        QVERIFY(rig.prompt.shown.isEmpty());
        const QList<QStringList> after = CalibrationPageRig::storedRows();
        QCOMPARE(after.size(), 2);
        // The PT385 row is stored back unchanged; only the CVD channel is refitted.
        QCOMPARE(after.at(0), before.at(0));
        // The fitted coefficients of the sensor's own characteristic.
        Tool::Struct_CalibrationData fitted;
        QVERIFY(Tool::getCalibrationData(fitted, A, QStringLiteral("2")));
        QVERIFY(qAbs(fitted.A.toDouble() / 3.9083e-3 - 1.0) < 1e-6);
        QVERIFY(qAbs(fitted.B.toDouble() / -5.775e-7 - 1.0) < 1e-4);
        // The fitted value is written in exponent notation.
        QVERIFY(fitted.A.contains(QLatin1Char('E')));
        // Result column 4 shows channel 1's stored value and channel 2's fitted A.
        QCOMPARE(rig.resultColumn(4), (QStringList{before.at(0).at(5), fitted.A}));
        // The refit keeps the measured points and changes only the coefficients.
        QCOMPARE(fitted.CList, withPlatinumPoints(storedChannel(A, "2", "CVD")).CList);
    }

    void recalculateFailureKeepsEveryRow()
    {
        CalibrationPageRig rig;
        rig.storeProject(A, {"1", "2"}, {"CVD", "CVD"});
        for (const QString &number : {QStringLiteral("1"), QStringLiteral("2")}) {
            QVERIFY(Tool::deleteCalibrationData(A, number));
            QVERIFY(Tool::addCalibrationData(
                withPlatinumPoints(storedChannel(A, number, QStringLiteral("CVD")))));
        }
        const QList<QStringList> before = CalibrationPageRig::storedRows();
        rig.build();
        rig.click(rig.tree()->topLevelItem(0), Qt::Checked);
        rig.menu(QStringLiteral("查看项目"));
        // A failure is injected into the inserting of calibration rows, after the project has been
        // viewed.
        QVERIFY(CalibrationPageRig::breakCalibrationData(QStringLiteral("insert")));
        rig.menu(QStringLiteral("重新计算"));
        QCOMPARE(rig.prompt.lastText(), QStringLiteral("数据库保存数据失败！"));
        // The failed store leaves every row as before, and the table still shows the A of 1 that
        // withPlatinumPoints set.
        QCOMPARE(CalibrationPageRig::storedRows(), before);
        QCOMPARE(rig.resultColumn(4), (QStringList{"1", "1"}));
    }

    // A channel whose row is missing is never stored back empty, and the project is not continued.
    void unreadableChannelRow()
    {
        Tool::Struct_Collection logger =
            device(QStringLiteral("VQ20-RTD-V2"), QStringLiteral("SIM-1"), QStringLiteral("网络"),
                   QStringLiteral("127.0.0.1"), QStringLiteral("1"), QStringLiteral("慢速"));
        CalibrationPageRig rig({logger});
        // The project lists channels 1 to 3, but rows are stored only for 1 and 2.
        rig.storeProject(A, {"1", "2", "3"}, {"CVD", "CVD", "CVD"}, {"1", "2"});
        rig.build();
        // The Other field lets "continue" get past the field check, so that it stops at the
        // project check instead.
        rig.widget<QComboBox>("comboBox_Field")->setCurrentText(QStringLiteral("Other"));
        rig.click(rig.tree()->topLevelItem(0), Qt::Checked);
        // Recalculating skips the missing channel: no prompt, still two rows, and only channels 1
        // and 2 in the table.
        rig.menu(QStringLiteral("重新计算"));
        QVERIFY(rig.prompt.shown.isEmpty());
        QCOMPARE(CalibrationPageRig::storedRows().size(), 2);
        QCOMPARE(rig.resultColumn(0), (QStringList{"1", "2"}));
        // Continuing is refused, and the channel dialog is never opened.
        rig.menu(QStringLiteral("继续校准"));
        QCOMPARE(rig.prompt.lastText(), QStringLiteral("项目信息异常!"));
        QVERIFY(!rig.prompt.wasShown(QStringLiteral("dialog"), QStringLiteral("CalibrationChannel")));
        // Viewing shows the missing channel as an empty row.
        rig.menu(QStringLiteral("查看项目"));
        QCOMPARE(rig.resultColumn(0), (QStringList{"1", "2", ""}));
    }

    // Project A ticked and viewed, the menu opened on a row of B: the question names B, and only B
    // goes, on a yes; nothing goes on a no or when the database fails.
    void deleteProject_data()
    {
        // Columns: whether the menu is opened on a channel row instead of the project row, the
        // answer to the question, and whether deleting fails in the database.
        QTest::addColumn<bool>("channelRow");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<bool>("broken");
        QTest::newRow("yes") << false << true << false;
        QTest::newRow("yes on a channel row") << true << true << false;
        QTest::newRow("no") << false << false << false;
        QTest::newRow("failure removes nothing") << false << true << true;
    }
    void deleteProject()
    {
        QFETCH(bool, channelRow);
        QFETCH(bool, answer);
        QFETCH(bool, broken);
        CalibrationPageRig rig;
        rig.storeProject(A, {"1", "2"}, {"CVD", "CVD"});
        rig.storeProject(B, {"1"}, {"CVD"});
        rig.build();
        // Without a row the menu was opened on there is nothing to delete.
        rig.menu(QStringLiteral("删除项目"));
        QCOMPARE(rig.prompt.lastText(), QStringLiteral("请先选择需要删除的项目!"));
        rig.prompt.shown.clear();
        // Top-level item 1 is A (stored first); it is ticked and viewed, while the menu below is
        // opened on item 0, which is B.
        rig.click(rig.tree()->topLevelItem(1), Qt::Checked);
        rig.menu(QStringLiteral("查看项目"));
        const QList<QStringList> before = CalibrationPageRig::storedRows();
        if (broken)
            QVERIFY(CalibrationPageRig::breakCalibrationData(QStringLiteral("delete")));
        rig.prompt.answers << answer;
        rig.rightClick(channelRow ? rig.channel(0, 0) : rig.tree()->topLevelItem(0),
                       QStringLiteral("删除项目"));
        // Exactly one question was asked, and it names B, not the ticked A.
        QCOMPARE(rig.prompt.shownTexts(QStringLiteral("question")),
                 QStringList{QStringLiteral("删除项目“%1-SIM-1”？").arg(B)});
        QList<Tool::Struct_Calibration> projects;
        QVERIFY(Tool::getCalibration(projects, QString()));
        // On a no or a failure both projects and every row remain; the last prompt is the failure
        // message, or the question itself when the answer was no, and the table keeps A's two
        // rows.
        if (!answer || broken) {
            QCOMPARE(projects.size(), 2);
            QCOMPARE(CalibrationPageRig::storedRows(), before);
            QCOMPARE(rig.prompt.lastText(),
                     broken ? QStringLiteral("删除数据失败!") : rig.prompt.shown.first().text);
            QCOMPARE(rig.results()->rowCount(), 2);
            return;
        }
        // Only A remains with its two rows, the question was the only prompt, and the table is
        // emptied, so export then finds nothing checked.
        QCOMPARE(projects.size(), 1);
        QCOMPARE(projects.first().TimeName, A);
        QCOMPARE(CalibrationPageRig::storedRows().size(), 2);
        QCOMPARE(rig.prompt.shown.size(), 1);
        QCOMPARE(rig.tree()->topLevelItemCount(), 1);
        QCOMPARE(rig.results()->rowCount(), 0);
        rig.menu(QStringLiteral("Ini导出"));
        QCOMPARE(rig.prompt.lastText(), QStringLiteral("请先选择需要导出的通道!"));
    }

    // Every entry of a row's menu acts on the row's project, which the tree then shows ticked:
    // with A ticked and viewed, the menu on a row of B views B and exports B's coefficients.
    void menuActsOnItsRow_data()
    {
        QTest::addColumn<bool>("channelRow");
        QTest::addColumn<QString>("entry");
        QTest::newRow("view") << false << "查看项目";
        QTest::newRow("view on a channel row") << true << "查看项目";
        QTest::newRow("INI export") << false << "Ini导出";
    }
    void menuActsOnItsRow()
    {
        QFETCH(bool, channelRow);
        QFETCH(QString, entry);
        CalibrationPageRig rig;
        rig.storeProject(A, {"1", "2"}, {"CVD", "CVD"});
        // B's channel holds points and their fit, so that the export has coefficients to write.
        Tool::addCalibration({B, QStringLiteral("VQ20-RTD-V2"), QStringLiteral("SIM-1"), {"3"}});
        Tool::Struct_CalibrationData fitted =
            withPlatinumPoints(storedChannel(B, QStringLiteral("3"), QStringLiteral("CVD")));
        QVERIFY(CalibrationMath::FitChannel(fitted));
        Tool::addCalibrationData(fitted);
        rig.build();
        // A (top-level 1) is ticked and viewed first, showing channels 1 and 2.
        rig.click(rig.tree()->topLevelItem(1), Qt::Checked);
        rig.menu(QStringLiteral("查看项目"));
        QCOMPARE(rig.resultColumn(0), (QStringList{"1", "2"}));
        // The save path that the export will ask for is queued in advance.
        rig.prompt.paths << QDir::current().absoluteFilePath(QStringLiteral("b.ini"));
        rig.rightClick(channelRow ? rig.channel(0, 0) : rig.tree()->topLevelItem(0), entry);
        // The entry moves the tick to B (item 0), clears A, and the table shows B's channel 3.
        QCOMPARE(rig.mark(0), Qt::Checked);
        QCOMPARE(rig.mark(1), Qt::Unchecked);
        QCOMPARE(rig.resultColumn(0), QStringList{"3"});
        if (entry == QStringLiteral("Ini导出"))
            QCOMPARE(rig.prompt.lastText(), QStringLiteral("数据导出成功！"));
    }

    // Enter on the delete question keeps the project: No is the default button.
    void enterKeepsTheProject()
    {
        CalibrationPageRig rig;
        rig.storeProject(A, {"1"}, {"CVD"});
        rig.build();
        // EnterOnBox presses Enter on the next message box and records its text and the role of
        // its default button.
        EnterOnBox enter;
        rig.rightClick(rig.tree()->topLevelItem(0), QStringLiteral("删除项目"));
        QVERIFY(enter.answered);
        QCOMPARE(enter.text, QStringLiteral("删除项目“%1-SIM-1”？").arg(A));
        // The default button has the No role, so pressing Enter keeps the project and the tree.
        QCOMPARE(enter.defaultRole, QMessageBox::NoRole);
        QList<Tool::Struct_Calibration> projects;
        QVERIFY(Tool::getCalibration(projects, QString()));
        QCOMPARE(projects.size(), 1);
        QCOMPARE(rig.tree()->topLevelItemCount(), 1);
    }

    // "校准": the project handed to the channel dialog, keyed by the second it was started in.
    void startHandsProjectToChannelDialog()
    {
        // The clock starts 100 ms past a whole second and moves only when advanced.
        ManualClock clock(QDateTime(QDate(2026, 12, 13), QTime(8, 30, 15, 100)));
        const Tool::Struct_Collection logger =
            device(QStringLiteral("VQ20-RTD-V2"), QStringLiteral("SIM-1"), QStringLiteral("网络"),
                   QStringLiteral("127.0.0.1"), QStringLiteral("1"), QStringLiteral("慢速"));
        {
            // With no logger configured, starting is refused before any field check.
            CalibrationPageRig rig;
            rig.build();
            rig.widget<QPushButton>("pushButton_Calibration")->click();
            QCOMPARE(rig.prompt.lastText(), QStringLiteral("未选择采集器!"));
        }
        CalibrationPageRig rig({logger});
        rig.build();
        rig.widget<QPushButton>("pushButton_Calibration")->click();
        // With a logger but no field chosen, starting is refused on the field.
        QCOMPARE(rig.prompt.lastText(), QStringLiteral("温场未连接!"));
        rig.widget<QComboBox>("comboBox_Field")->setCurrentText(QStringLiteral("Other"));
        QStringList keys;
        // Two starts 800 ms apart fall at 100 ms and 900 ms of the same second, so both get the
        // same key, with the milliseconds dropped.
        for (int start = 0; start < 2; ++start) {
            rig.widget<QPushButton>("pushButton_Calibration")->click();
            keys << rig.system.CurrentCalibration.TimeName;
            clock.advanceMs(800);
        }
        QCOMPARE(keys, (QStringList{"2026-12-13 08:30:15", "2026-12-13 08:30:15"}));
        // The system record keeps the chosen logger's serial and the field model, and the last
        // prompt is the channel dialog.
        QCOMPARE(rig.system.CalibrationDevice.Serial, QStringLiteral("SIM-1"));
        QCOMPARE(rig.system.FieldModel, QStringLiteral("Other"));
        QCOMPARE(rig.prompt.shown.last().kind, QStringLiteral("dialog"));
    }

private:
    // Only the two -R types count as reference types; checkDevices uses this to expect the field
    // as the first standard entry.
    static bool isReferenceType(const QString &type)
    {
        return type == QLatin1String("Brasel-R") || type == QLatin1String("Vornak-R");
    }
};

TOVREL_TEST_MAIN(CalibrationPageTest)
#include "tst_calibrationpage.moc"
