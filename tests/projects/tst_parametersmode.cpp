// The project wizard: its checks as one table of codes, the notice for several loggers, what it
// writes, and import mode.
#include "ParametersMode.h"
#include "ScratchDatabase.h"
#include "ScriptedPrompt.h"
#include "Struct_System.h"
#include "ToolSql.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPushButton>

using namespace tovrel::test;

namespace {

// Builds a logger record with two channels, serials "1" and "2", both in ℃. The check tests later
// strip the channels from one copy to trigger the no-channel error.
Tool::Struct_Collection logger(const QString &model, const QString &serial)
{
    Tool::Struct_Collection c;
    c.Model = model;
    c.Serial = serial;
    c.CHSerial = QStringList{"1", "2"};
    c.CHUnit = QStringList{"℃", "℃"};
    return c;
}

// Drives a ParametersMode dialog through its named child widgets. The dialog gets a pointer to the
// caller's Struct_System and writes its results there, so that system must outlive the wizard.
struct Wizard
{
    explicit Wizard(Struct_System &system) { dialog.SetData(&system); }
    template<class T> T *child(const QString &name) { return dialog.findChild<T *>(name); }
    // Sets the project count, then the name fields, then the logger count, then the device combos.
    // Names are typed by position into lineEdit_Name1, 2, …, even past the count. Each pick is a
    // combo index, not a logger serial.
    void choose(int projects, const QStringList &names, int loggers, const QList<int> &picks)
    {
        child<QComboBox>("comboBox_Project")->setCurrentText(QString::number(projects));
        for (int i = 0; i < names.size(); ++i)
            child<QLineEdit>(QString("lineEdit_Name%1").arg(i + 1))->setText(names.at(i));
        child<QComboBox>("comboBox_Device")->setCurrentText(QString::number(loggers));
        for (int i = 0; i < picks.size(); ++i)
            child<QComboBox>(QString("comboBox_Device%1").arg(i + 1))->setCurrentIndex(picks.at(i));
    }
    // One click runs every check, and on success writes the choices into the system.
    void ok() { child<QPushButton>("pushButton_OK")->click(); }
    ParametersMode dialog;
};

} // namespace

class ParametersModeTest : public QObject
{
    Q_OBJECT
private slots:
    // Here connected is how many of the four test loggers the system holds, and stored lists the
    // project names saved to the database beforehand. An empty message means no prompt was shown.
    void checks_data()
    {
        QTest::addColumn<int>("connected");
        QTest::addColumn<int>("projects");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<int>("loggers");
        QTest::addColumn<QList<int>>("picks");
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QString>("message"); // empty: accepted without a message
        const QStringList ab{"a", "b"};
        QTest::newRow("no logger, one counted")
            << 0 << 1 << QStringList{"a"} << 1 << QList<int>{} << QStringList{} << "未选择采集设备！";
        // With no logger connected but two counted, the duplicate-device message appears instead
        // of the no-device one. This row pins that order of checks.
        QTest::newRow("no logger, two counted")
            << 0 << 1 << QStringList{"a"} << 2 << QList<int>{} << QStringList{} << "采集设备不能相同！";
        QTest::newRow("same logger twice")
            << 3 << 1 << QStringList{"a"} << 2 << QList<int>{1, 1} << QStringList{} << "采集设备不能相同！";
        // Duplicate names are caught for any pair, not only neighbours, as this row and the next
        // show.
        QTest::newRow("third name equals first") << 3 << 3 << QStringList{"a", "b", "a"} << 1 << QList<int>{0}
                                                 << QStringList{} << "项目名称相同！";
        QTest::newRow("third name equals second") << 3 << 3 << QStringList{"a", "b", "b"} << 1
                                                  << QList<int>{0} << QStringList{} << "项目名称相同！";
        QTest::newRow("empty third name") << 3 << 3 << QStringList{"a", "b", ""} << 1 << QList<int>{0}
                                          << QStringList{} << "项目信息未设置！";
        QTest::newRow("empty first name")
            << 3 << 1 << QStringList{""} << 1 << QList<int>{0} << QStringList{} << "项目信息未设置！";
        // Stored names come from the database, so "b" clashes even though the system only lists
        // "earlier".
        QTest::newRow("stored name") << 3 << 2 << ab << 1 << QList<int>{0} << QStringList{"b"}
                                     << "项目名称已存在！";
        // "NULL" is compared as plain text: it clashes only when stored, as the next row shows.
        QTest::newRow("stored NULL") << 3 << 1 << QStringList{"NULL"} << 1 << QList<int>{0}
                                     << QStringList{"NULL"} << "项目名称已存在！";
        QTest::newRow("NULL not stored")
            << 3 << 1 << QStringList{"NULL"} << 1 << QList<int>{0} << QStringList{"a"} << "";
        QTest::newRow("name stored twice") << 3 << 1 << QStringList{"a"} << 1 << QList<int>{0}
                                           << QStringList{"a", "a"} << "项目名称已存在！";
        // Matching against stored names is case-sensitive: "A" passes when only "a" is stored.
        QTest::newRow("stored name differs in case")
            << 3 << 1 << QStringList{"A"} << 1 << QList<int>{0} << QStringList{"a"} << "";
        // Quotes must not break the lookup, and a stored "Tank" is no prefix match for "Tank 'A'".
        QTest::newRow("quotes in a name") << 3 << 2 << QStringList{"Tank 'A'", "Tank 'B'"} << 1
                                          << QList<int>{0} << QStringList{"Tank"} << "";
        // SQL-like text is matched literally. It passes when absent and clashes when the same text
        // is stored.
        QTest::newRow("injection text, not stored")
            << 3 << 1 << QStringList{"x' OR '1'='1"} << 1 << QList<int>{0} << QStringList{"other"} << "";
        QTest::newRow("injection text, stored") << 3 << 1 << QStringList{"x' OR '1'='1"} << 1 << QList<int>{0}
                                                << QStringList{"x' OR '1'='1"} << "项目名称已存在！";
        // Each project's CSV day file is named after it: "<name>-yyyy-MM-dd.csv", 15 bytes besides
        // the name, and at most 255 bytes in all.
        QTest::newRow("80 Chinese characters")
            << 3 << 1 << QStringList{QString(80, QChar(0x6E29))} << 1 << QList<int>{0} << QStringList{} << "";
        // Each of these characters takes 3 bytes in UTF-8. So 80 × 3 + 15 = 255 bytes fits, while
        // 90 × 3 + 15 = 285 bytes is too long.
        QTest::newRow("90 Chinese characters")
            << 3 << 1 << QStringList{QString(90, QChar(0x6E29))} << 1 << QList<int>{0} << QStringList{}
            << "项目名称过长，无法用作文件名！";
        // Length is checked per name: 241 + 15 = 256 bytes exceeds 255 for the second project.
        QTest::newRow("second name 241 letters")
            << 3 << 2 << QStringList{"a", QString(241, QLatin1Char('b'))} << 1 << QList<int>{0}
            << QStringList{} << "项目名称过长，无法用作文件名！";
        // Only the first name is counted, so the duplicate "a" and the empty third field are
        // ignored. Pick 2 selects the VQ30 logger.
        QTest::newRow("names beyond the count")
            << 3 << 1 << QStringList{"a", "a", ""} << 1 << QList<int>{2} << QStringList{} << "";
        // The first-device notice is the one message that still accepts the dialog; see the
        // accepted flag in checks().
        QTest::newRow("two loggers") << 3 << 2 << ab << 2 << QList<int>{2, 0} << QStringList{}
                                     << "采集设备参数将以第一台设备为准！";
        // The fourth logger was registered without channels.
        QTest::newRow("logger without channels") << 4 << 1 << QStringList{"a"} << 1 << QList<int>{3}
                                                 << QStringList{} << "采集器 VQ60_S4 未选择通道！";
        // Every picked logger is checked for channels, not just the first.
        QTest::newRow("second logger without channels") << 4 << 1 << QStringList{"a"} << 2 << QList<int>{0, 3}
                                                        << QStringList{} << "采集器 VQ60_S4 未选择通道！";
    }
    void checks()
    {
        QFETCH(int, connected);
        QFETCH(int, projects);
        QFETCH(QStringList, names);
        QFETCH(int, loggers);
        QFETCH(QList<int>, picks);
        QFETCH(QStringList, stored);
        QFETCH(QString, message);
        ScratchDatabase database;
        QVERIFY(database.isReady());
        ScriptedPrompt prompt;
        // Names go into the Parameters table one by one. The same name may be added twice, as the
        // "name stored twice" row needs.
        for (const QString &name : stored) {
            Tool::Struct_Parameters project;
            project.Name = name;
            QVERIFY(Tool::addParameters(project));
        }
        Struct_System system;
        QList<Tool::Struct_Collection> all{logger("VQ70", "S1"), logger("VQ80", "S2"), logger("VQ30", "S3"),
                                           logger("VQ60", "S4")};
        // Only the fourth logger, VQ60/S4, loses its channels.
        all.last().CHSerial.clear();
        all.last().CHUnit.clear();
        // Takes the first connected loggers, so a connected count of 0 leaves the list empty.
        system.Collections = all.mid(0, connected);
        // A sentinel value, so a rejected dialog can be shown to leave the system untouched.
        system.ProjectNames = QStringList{"earlier"};
        Wizard wizard(system);
        wizard.choose(projects, names, loggers, picks);
        wizard.ok();
        const bool accepted = message.isEmpty() || message == "采集设备参数将以第一台设备为准！";
        QCOMPARE(prompt.lastText(), message);
        QCOMPARE(wizard.dialog.result(), accepted ? int(QDialog::Accepted) : int(QDialog::Rejected));
        if (!accepted) {
            QCOMPARE(system.ProjectNames, QStringList{"earlier"});
            return;
        }
        // Only the first projects names are written, and names typed beyond the count are dropped.
        QCOMPARE(system.ProjectNames, names.mid(0, projects));
        QCOMPARE(system.ProjectDevices.size(), loggers);
        // Devices are written in pick order, each matching the logger at that index of all.
        for (int i = 0; i < loggers; ++i)
            QCOMPARE(system.ProjectDevices.at(i).Serial, all.at(picks.at(i)).Serial);
        // Without a mode change the dialog writes the default mode.
        QCOMPARE(system.Mode, QString("在线"));
    }

    void failedLookup()
    {
        ScratchDatabase database;
        ScriptedPrompt prompt;
        // Dropping the table makes the stored-name lookup fail. The dialog must report a database
        // failure and reject, not accept.
        QVERIFY(ToolSql::exec(QSqlDatabase::database(), "drop table Parameters"));
        Struct_System system;
        system.Collections = {logger("VQ70", "S1")};
        Wizard wizard(system);
        wizard.choose(1, {"a"}, 1, {0});
        wizard.ok();
        QCOMPARE(prompt.lastText(), QString("数据库连接失败！"));
        QCOMPARE(wizard.dialog.result(), int(QDialog::Rejected));
    }

    void writesTimesAndSave()
    {
        ScratchDatabase database;
        ScriptedPrompt prompt;
        Struct_System system;
        system.Collections = {logger("VQ70", "S1")};
        Wizard wizard(system);
        wizard.choose(1, {"a"}, 1, {0});
        // Start and end are written as "yyyy-MM-dd HH:mm:ss" strings, checked below.
        wizard.child<QDateTimeEdit>("dateTimeEdit_Start")
            ->setDateTime(QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)));
        wizard.child<QDateTimeEdit>("dateTimeEdit_End")
            ->setDateTime(QDateTime(QDate(2026, 1, 2), QTime(4, 4, 5)));
        // The save checkbox maps directly to SaveData.
        wizard.child<QCheckBox>("checkBox_Save")->setChecked(true);
        wizard.ok();
        QCOMPARE(system.StartTime, QString("2026-01-02 03:04:05"));
        QCOMPARE(system.EndTime, QString("2026-01-02 04:04:05"));
        QVERIFY(system.SaveData);
    }

    // Import lists only the stored loggers of the import models and writes one name and one logger.
    void importMode()
    {
        ScratchDatabase database;
        ScriptedPrompt prompt;
        // The import combos list stored database loggers of these 20 models. They do not list
        // system.Collections, which is why VQ70 and VQ80 never appear.
        const QStringList importModels = ParametersMode::GetImportModels();
        QCOMPARE(importModels.size(), 20);
        QStringList expected;
        for (const QString &model : QStringList{"KV70", "VQ60 Plus", "PN3A", "VQ20-HT-8P", "VQ20-NTC-V3"}) {
            // Only the added loggers whose model is in the import list are expected, in insertion
            // order, as model_serial.
            QVERIFY(Tool::addCollection(logger(model, "S-" + model)));
            if (importModels.contains(model))
                expected << model + "_S-" + model;
        }
        Struct_System system;
        system.Collections = {logger("VQ70", "S1"), logger("VQ80", "S2")};
        Wizard wizard(system);
        // Counts of 3 projects and 2 loggers are set before switching. Import mode must then
        // disable the count combo, the start time and the extra name fields.
        wizard.choose(3, {"a", "b", "c"}, 2, {0, 1});
        wizard.child<QComboBox>("comboBox_Mode")->setCurrentText("导入");
        auto *first = wizard.child<QComboBox>("comboBox_Device1");
        QStringList listed;
        for (int i = 0; i < first->count(); ++i)
            listed << first->itemText(i);
        QCOMPARE(listed, expected);
        QVERIFY(!wizard.child<QComboBox>("comboBox_Project")->isEnabled());
        QVERIFY(!wizard.child<QDateTimeEdit>("dateTimeEdit_Start")->isEnabled());
        QVERIFY(!wizard.child<QLineEdit>("lineEdit_Name2")->isEnabled());
        // Index 1 must be the VQ20-HT-8P entry, which the device check below relies on.
        first->setCurrentIndex(1);
        // The file-name length limit still applies in import mode. A rejected click leaves the
        // dialog usable for another try.
        wizard.child<QLineEdit>("lineEdit_Name1")->setText(QString(90, QChar(0x6E29)));
        wizard.ok();
        QCOMPARE(prompt.lastText(), QString("项目名称过长，无法用作文件名！"));
        QCOMPARE(wizard.dialog.result(), int(QDialog::Rejected));
        wizard.child<QLineEdit>("lineEdit_Name1")->setText("a");
        wizard.ok();
        QCOMPARE(wizard.dialog.result(), int(QDialog::Accepted));
        QCOMPARE(system.Mode, QString("导入"));
        // Import writes one name and one logger, whatever counts were chosen before the switch.
        QCOMPARE(system.ProjectNames, QStringList{"a"});
        QCOMPARE(system.ProjectDevices.size(), 1);
        QCOMPARE(system.ProjectDevices.first().Model, QString("VQ20-HT-8P"));
        // A start time is still written even though its editor was disabled.
        QVERIFY(!system.StartTime.isEmpty());
    }
};

TOVREL_TEST_MAIN(ParametersModeTest)
#include "tst_parametersmode.moc"
