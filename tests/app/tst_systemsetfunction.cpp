// The feature switches dialog: shows the record's switches, stores every row, leaves the record
// for the next start, and reports a refused row as a failure.
#include "ScratchDatabase.h"
#include "ScriptedPrompt.h"
#include "Struct_System.h"
#include "SystemSetFunction.h"
#include "TestMain.h"
#include "Tool.h"

#include <QCheckBox>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <memory>

using tovrel::test::ScratchDatabase;
using tovrel::test::ScriptedPrompt;

namespace {

// Database row names of the eight switches, in the order of checkBox_1 to checkBox_8; the tests
// rely on entry i naming the same switch as SwitchFields[i].
const char *const SwitchRows[] = {"Switch_ChannelTypeSet", "Switch_ChannelParameterSet",
                                  "Switch_ChannelConfig",  "Switch_ChannelCalibration",
                                  "Switch_Notification",   "Switch_ExportADvanced",
                                  "Switch_DeviceSupport",  "Switch_DeviceSet"};
// Pointers to the Struct_System flags, parallel to SwitchRows, so setPattern can fill a record
// from a pattern string by index.
bool Struct_System::*const SwitchFields[] = {
    &Struct_System::Switch_ChannelTypeSet, &Struct_System::Switch_ChannelParameterSet,
    &Struct_System::Switch_ChannelConfig,  &Struct_System::Switch_ChannelCalibration,
    &Struct_System::Switch_Notification,   &Struct_System::Switch_ExportADvanced,
    &Struct_System::Switch_DeviceSupport,  &Struct_System::Switch_DeviceSet};

// "10110000": one character per switch, in the order of the check boxes.
void setPattern(Struct_System &system, const QString &pattern)
{
    // The pattern must hold at least eight characters, because QString::at is not range-checked
    // here; any character other than '1' clears the flag.
    for (int i = 0; i < 8; ++i)
        system.*SwitchFields[i] = pattern.at(i) == QLatin1Char('1');
}

// Reads the check boxes by object name, checkBox_1 first, into the same '1'/'0' form that
// setPattern takes.
QString boxPattern(const SystemSetFunction &dialog)
{
    QString pattern;
    for (int i = 1; i <= 8; ++i)
        pattern +=
            dialog.findChild<QCheckBox *>(QStringLiteral("checkBox_%1").arg(i))->isChecked() ? '1' : '0';
    return pattern;
}

// Reads each switch back from the database through Tool, in SwitchRows order, so its result can be
// compared directly with a box pattern.
QString storedPattern()
{
    QString pattern;
    for (const char *row : SwitchRows) {
        bool on = false;
        // on is reset for every row, so one row's value never carries over to the next.
        Tool::getSystemSetBool(QString::fromLatin1(row), on);
        pattern += on ? '1' : '0';
    }
    return pattern;
}

// Flips every character, giving the state after toggleAll; for example, "10110010" becomes
// "01001101".
QString inverted(const QString &pattern)
{
    QString result = pattern;
    for (QChar &c : result)
        c = c == QLatin1Char('1') ? QLatin1Char('0') : QLatin1Char('1');
    return result;
}

} // namespace

class SystemSetFunctionTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<ScratchDatabase> m_database;
    std::unique_ptr<ScriptedPrompt> m_prompt;

    // click() flips each box the way a user would, so any signal handlers on the boxes run too.
    static void toggleAll(SystemSetFunction &dialog)
    {
        for (int i = 1; i <= 8; ++i)
            dialog.findChild<QCheckBox *>(QStringLiteral("checkBox_%1").arg(i))->click();
    }

private slots:
    // Each test gets a new scratch database and prompt recorder, so rows and prompts from one case
    // never reach the next.
    void init()
    {
        m_database = std::make_unique<ScratchDatabase>();
        QVERIFY(m_database->isReady());
        m_prompt = std::make_unique<ScriptedPrompt>();
        QCOMPARE(storedPattern(), QStringLiteral("00000000")); // creates the rows as a first start does
    }

    void cleanup()
    {
        // Releases the prompt before the database, the reverse of the order in init.
        m_prompt.reset();
        m_database.reset();
    }

    void shownAndStored_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::newRow("all off") << "00000000";
        QTest::newRow("all on") << "11111111";
        QTest::newRow("mixed") << "10110010";
    }

    void shownAndStored()
    {
        QFETCH(QString, pattern);
        Struct_System system;
        setPattern(system, pattern);
        SystemSetFunction dialog;
        dialog.setSwitches(&system);
        QCOMPARE(boxPattern(dialog), pattern);
        QCOMPARE(dialog.objectName(), QStringLiteral("SystemSetFunctionClass"));

        toggleAll(dialog);
        dialog.findChild<QPushButton *>(QStringLiteral("pushButton"))->click();
        // For the "mixed" row, toggling "10110010" and saving must store "01001101".
        QCOMPARE(storedPattern(), inverted(pattern));
        QCOMPARE(m_prompt->shown.size(), 1);
        QCOMPARE(m_prompt->shown.first().title, QStringLiteral("提示"));
        QCOMPARE(m_prompt->shown.first().text, QStringLiteral("设置成功，重启软件后生效！"));
        QCOMPARE(dialog.result(), int(QDialog::Accepted));

        // The running program keeps its switches until the next start; a new dialog shows them.
        SystemSetFunction again;
        again.setSwitches(&system);
        // The dialog is given the unchanged record, so it must show the old pattern even though
        // the database now holds the inverted one.
        QCOMPARE(boxPattern(again), pattern);
    }

    void refusedRowReported_data()
    {
        QTest::addColumn<QString>("refused");
        QTest::newRow("first row") << "Switch_ChannelTypeSet";
        QTest::newRow("last row") << "Switch_DeviceSet";
    }

    void refusedRowReported()
    {
        QFETCH(QString, refused);
        QSqlQuery trigger;
        // The trigger aborts only the UPDATE of the named row, so that one save fails while the
        // other rows can still be written.
        QVERIFY(trigger.exec(
            QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON SystemSet WHEN OLD.Name = '%1' "
                           "BEGIN SELECT RAISE(ABORT, 'refused'); END")
                .arg(refused)));
        Struct_System system;
        SystemSetFunction dialog;
        dialog.setSwitches(&system);
        toggleAll(dialog);
        // Calls the save slot directly instead of clicking pushButton.
        dialog.Set_clicked();

        QCOMPARE(m_prompt->shown.size(), 1);
        QCOMPARE(m_prompt->shown.first().text, QStringLiteral("设置失败！"));
        QVERIFY(dialog.result() != QDialog::Accepted);
        // Every other row was still stored.
        QString expected = QStringLiteral("11111111");
        // Only the refused row keeps its old value; for example, "Switch_DeviceSet" gives
        // "11111110".
        for (int i = 0; i < 8; ++i) {
            if (refused == QLatin1String(SwitchRows[i]))
                expected[i] = '0';
        }
        QCOMPARE(storedPattern(), expected);
    }
};

TOVREL_TEST_MAIN(SystemSetFunctionTest)
#include "tst_systemsetfunction.moc"
