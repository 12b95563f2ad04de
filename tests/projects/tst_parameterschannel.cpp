// The project channel table: its rows, fill-down editing, the limit columns, the checks and what
// it writes into the settings record.
#include "ParametersChannel.h"
#include "ScriptedPrompt.h"
#include "Struct_System.h"
#include "TestMain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

using namespace tovrel::test;

namespace {

// Builds one logger whose channel serials are 2, 4, 6, … and whose units alternate by position,
// odd ones ℃ and even ones %RH; with 4 channels the serials are 2, 4, 6, 8 and the units ℃, %RH,
// ℃, %RH.
Tool::Struct_Collection logger(const QString &model, int channels)
{
    Tool::Struct_Collection c;
    c.Model = model;
    for (int i = 1; i <= channels; ++i) {
        c.CHSerial << QString::number(i * 2);
        c.CHUnit << (i % 2 ? "℃" : "%RH");
    }
    return c;
}

// Gives six table rows in all, four from the first logger and two from the second; limits goes
// into Switch_Notification, which decides whether the limit columns and their select-all buttons
// are shown.
Struct_System twoLoggers(bool limits, const QStringList &projects = {"A", "B"})
{
    Struct_System system;
    system.Switch_Notification = limits;
    system.ProjectNames = projects;
    system.ProjectDevices = {logger("VQ70", 4), logger("KV40-NTC", 2)};
    return system;
}

// Six copies, one for each row that twoLoggers produces (4 + 2).
QStringList repeated(const QString &text)
{
    return QStringList{text, text, text, text, text, text};
}

// Drives a ParametersChannel dialog over the given record; SetData keeps a pointer to it, so the
// Struct_System must outlive the Table, and the dialog writes ProjectChannels back into it when OK
// is accepted.
struct Table
{
    explicit Table(Struct_System &system) { dialog.SetData(&system); }
    QTableWidget *table() { return dialog.findChild<QTableWidget *>("tableWidget"); }
    // Expects a table item in that cell; while an editor is open the cell shows a cell widget,
    // which is read through table()->cellWidget instead.
    QString text(int row, int column) { return table()->item(row, column)->text(); }
    QStringList column(int column)
    {
        QStringList texts;
        for (int row = 0; row < table()->rowCount(); ++row)
            texts << text(row, column);
        return texts;
    }
    void setText(int row, int column, const QString &text) { table()->item(row, column)->setText(text); }
    QPushButton *button(const char *name) { return dialog.findChild<QPushButton *>(name); }
    // The check box is not the cell widget itself but a child of it, so it is found with
    // findChild.
    bool checked(int row, int column)
    {
        return table()->cellWidget(row, column)->findChild<QCheckBox *>()->isChecked();
    }
    ParametersChannel dialog;
};

} // namespace

// Each slot builds its own record and Table, so no state carries from one test to the next.
class ParametersChannelTest : public QObject
{
    Q_OBJECT
private slots:
    // Devices are numbered from 1 in logger order; channels come from the serials; every row
    // starts in the first project with M 1 and B 0, and the display unit copies the unit.
    void rowsInLoggerOrder()
    {
        Struct_System system = twoLoggers(false);
        Table t(system);
        QCOMPARE(t.column(ParametersChannel::DeviceColumn), (QStringList{"1", "1", "1", "1", "2", "2"}));
        QCOMPARE(t.column(ParametersChannel::ModelColumn).last(), QString("KV40-NTC"));
        QCOMPARE(t.column(ParametersChannel::ChannelColumn), (QStringList{"2", "4", "6", "8", "2", "4"}));
        QCOMPARE(t.column(ParametersChannel::ProjectColumn), repeated("A"));
        QCOMPARE(t.column(ParametersChannel::DisplayUnitColumn), t.column(ParametersChannel::UnitColumn));
        QCOMPARE(t.column(ParametersChannel::MColumn), repeated("1"));
        QCOMPARE(t.column(ParametersChannel::BColumn), repeated("0"));
    }

    // An edit is copied into every later row when it ends; earlier rows keep theirs.
    void fillDown()
    {
        ScriptedPrompt prompt;
        Struct_System system = twoLoggers(false);
        Table t(system);
        // Opening a cell puts an editor widget into it; the click on another cell below ends that
        // edit, and only then is the value copied into every later row.
        t.dialog.tw_cellClicked(2, ParametersChannel::ProjectColumn);
        qobject_cast<QComboBox *>(t.table()->cellWidget(2, ParametersChannel::ProjectColumn))
            ->setCurrentText("B");
        t.dialog.tw_cellClicked(0, ParametersChannel::MColumn);
        QCOMPARE(t.column(ParametersChannel::ProjectColumn), (QStringList{"A", "A", "B", "B", "B", "B"}));
        qobject_cast<QLineEdit *>(t.table()->cellWidget(0, ParametersChannel::MColumn))->setText("1.5");
        // OK also ends the still-open M edit in row 0, so all six rows, including the ones already
        // set to B, get 1.5.
        t.button("pushButton_OK")->click();
        QCOMPARE(t.dialog.result(), int(QDialog::Accepted));
        QCOMPARE(system.ProjectChannels.size(), 6);
        for (const Struct_ParametersChannel &entry : system.ProjectChannels)
            QCOMPARE(entry.Offset_M, 1.5);
        // The project is stored as an index into ProjectNames, so A is 0 and B is 1; the device is
        // stored counting from 0, so the table's device 2 is stored as 1.
        QCOMPARE(system.ProjectChannels.at(1).Project, 0);
        QCOMPARE(system.ProjectChannels.at(2).Project, 1);
        QCOMPARE(system.ProjectChannels.at(5).Device, 1u);
        QCOMPARE(system.ProjectChannels.at(5).Channel, QString("4"));
        QCOMPARE(system.ProjectChannels.at(5).Unit, QString("%RH"));
        QCOMPARE(system.ProjectChannels.at(5).Type, QString("Auto"));
    }

    void limitColumns_data()
    {
        QTest::addColumn<bool>("limits");
        QTest::newRow("without") << false;
        QTest::newRow("with") << true;
    }
    void limitColumns()
    {
        QFETCH(bool, limits);
        ScriptedPrompt prompt;
        Struct_System system = twoLoggers(limits, {"A"});
        Table t(system);
        // Turning on notification adds the four limit columns: low, high and their two notify
        // check boxes.
        QCOMPARE(t.table()->columnCount(), limits ? 12 : 8);
        QCOMPARE(t.button("pushButton_Low")->isVisibleTo(&t.dialog), limits);
        QCOMPARE(t.button("pushButton_Hight")->isVisibleTo(&t.dialog), limits);
        if (limits) {
            // Select-all sets only the low notify boxes; a direct setText opens no editor, so only
            // row 3 gets 80.5, and the other rows keep the default high limit of 100.
            t.button("pushButton_Low")->click();
            t.setText(3, ParametersChannel::HighColumn, "80.5");
        }
        t.button("pushButton_OK")->click();
        QCOMPARE(system.ProjectChannels.size(), 6);
        const Struct_ParametersChannel &entry = system.ProjectChannels.at(3);
        QCOMPARE(entry.LowNotify, limits);
        QCOMPARE(entry.HighNotify, false);
        QCOMPARE(entry.Low, 0.0);
        QCOMPARE(entry.High, limits ? 80.5 : 100.0);
    }

    void messages_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("text");
        // Rows 0 to 3 belong to the first logger and rows 4 and 5 to the second, which fixes which
        // unit each row starts with.
        QTest::addColumn<QString>("message"); // empty: accepted
        QTest::newRow("M 1e") << 2 << int(ParametersChannel::MColumn) << "1e"
                              << "输入的M参数异常！";
        QTest::newRow("M 1e-3") << 2 << int(ParametersChannel::MColumn) << "1e-3"
                                << "";
        QTest::newRow("B x") << 2 << int(ParametersChannel::BColumn) << "x"
                             << "输入的B参数异常！";
        QTest::newRow("empty unit") << 4 << int(ParametersChannel::DisplayUnitColumn) << ""
                                    << "单位不能为空！";
        QTest::newRow("unit with a comma") << 4 << int(ParametersChannel::DisplayUnitColumn) << "m,V"
                                           << "输入的显示单位异常！";
        // Rows 0 to 4 are in project A with ℃ and %RH; a V in row 0 makes three kinds of unit in
        // that project.
        QTest::newRow("three units") << 0 << int(ParametersChannel::DisplayUnitColumn) << "V"
                                     << "项目1:通道单位最多为两类！";
        // Putting row 5 back into A leaves project B with no rows at all.
        QTest::newRow("project without rows") << 5 << int(ParametersChannel::ProjectColumn) << "A"
                                              << "项目2:未选择通道！";
        QTest::newRow("low limit") << 1 << int(ParametersChannel::LowColumn) << "-"
                                   << "输入的下限温度异常！";
        QTest::newRow("high limit") << 1 << int(ParametersChannel::HighColumn) << ""
                                    << "输入的上限温度异常！";
    }
    void messages()
    {
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(QString, text);
        QFETCH(QString, message);
        ScriptedPrompt prompt;
        Struct_System system = twoLoggers(true);
        // A single placeholder entry shows whether OK replaced the list: it stays at size 1 when
        // refused and becomes 6 when accepted.
        system.ProjectChannels = {Struct_ParametersChannel()};
        Table t(system);
        // A plain setText does not fill down, so only row 5 moves into B.
        t.setText(5, ParametersChannel::ProjectColumn, "B"); // both projects have rows
        t.setText(row, column, text);
        t.button("pushButton_OK")->click();
        QCOMPARE(prompt.lastText(), message);
        if (message.isEmpty()) {
            QCOMPARE(t.dialog.result(), int(QDialog::Accepted));
            QCOMPARE(system.ProjectChannels.size(), 6);
            return;
        }
        QCOMPARE(prompt.shown.first().title, QString("警告"));
        QCOMPARE(t.dialog.result(), int(QDialog::Rejected));
        QCOMPARE(system.ProjectChannels.size(), 1);
    }

    // Enter, and Esc, end a typed cell like a click elsewhere does; no button of the dialog takes
    // the key, and Esc does not leave the table.
    void enterCommitsCell_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("shown");
        QTest::newRow("low limit, Return")
            << int(ParametersChannel::LowColumn) << "-5" << int(Qt::Key_Return) << "-5";
        QTest::newRow("high limit, keypad Enter")
            << int(ParametersChannel::HighColumn) << "80.5" << int(Qt::Key_Enter) << "80.5";
        QTest::newRow("M, Return") << int(ParametersChannel::MColumn) << "2" << int(Qt::Key_Return) << "2";
        QTest::newRow("display unit, Return")
            << int(ParametersChannel::DisplayUnitColumn) << "V" << int(Qt::Key_Return) << "V";
        QTest::newRow("project, Return")
            << int(ParametersChannel::ProjectColumn) << "B" << int(Qt::Key_Return) << "B";
        QTest::newRow("low limit, Esc")
            << int(ParametersChannel::LowColumn) << "-5" << int(Qt::Key_Escape) << "-5";
        QTest::newRow("display unit, Esc")
            << int(ParametersChannel::DisplayUnitColumn) << "V" << int(Qt::Key_Escape) << "V";
        QTest::newRow("project, Esc")
            << int(ParametersChannel::ProjectColumn) << "B" << int(Qt::Key_Escape) << "B";
    }
    void enterCommitsCell()
    {
        QFETCH(int, column);
        QFETCH(QString, typed);
        QFETCH(int, key);
        QFETCH(QString, shown);
        ScriptedPrompt prompt;
        Struct_System system = twoLoggers(true);
        Table t(system);
        // The dialog must be shown so that the key events reach the editor and isVisible means
        // something.
        t.dialog.show();
        // A default or auto-default button would catch Return and click itself, which would close
        // or accept the dialog instead of ending the edit.
        for (const QPushButton *button : t.dialog.findChildren<QPushButton *>())
            QVERIFY2(!button->isDefault() && !button->autoDefault(), qPrintable(button->objectName()));
        t.dialog.tw_cellClicked(1, column);
        QWidget *editor = t.table()->cellWidget(1, column);
        QVERIFY(editor);
        QTest::keyClicks(editor, typed);
        // Qt sends the keypad Enter key with KeypadModifier, so it is given here to match a real
        // keypad press.
        const Qt::KeyboardModifiers modifiers = key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier;
        QTest::keyClick(editor, Qt::Key(key), modifiers);
        // Ending the edit must not tick any notify box, nor change the label of the select-all
        // button.
        for (int row = 0; row < 6; ++row)
            QVERIFY(!t.checked(row, ParametersChannel::LowNotifyColumn) &&
                    !t.checked(row, ParametersChannel::HighNotifyColumn));
        QCOMPARE(t.button("pushButton_Low")->text(), QString("下限全选"));
        // No editor is left in the cell, so the key ended the edit rather than being ignored.
        QVERIFY(!t.table()->cellWidget(1, column));
        // Row 0 keeps its own value and rows 1 to 5 show the typed one, the same fill-down that a
        // click elsewhere gives.
        QCOMPARE(t.column(column), (QStringList{t.text(0, column), shown, shown, shown, shown, shown}));
        QVERIFY(t.dialog.isVisible());
        QCOMPARE(t.dialog.result(), int(QDialog::Rejected));
        QVERIFY(prompt.shown.isEmpty());
    }

    // Leaving the table drops the wizard's whole set-up: Esc without an open edit and the close
    // button ask first, and only Yes leaves, with the record as it was.
    void leavingAsksFirst_data()
    {
        QTest::addColumn<bool>("escape"); // else the window's close button
        QTest::addColumn<bool>("yes");
        QTest::newRow("Esc, no") << true << false;
        QTest::newRow("Esc, yes") << true << true;
        QTest::newRow("close, no") << false << false;
        QTest::newRow("close, yes") << false << true;
    }
    void leavingAsksFirst()
    {
        QFETCH(bool, escape);
        QFETCH(bool, yes);
        ScriptedPrompt prompt;
        Struct_System system = twoLoggers(false);
        system.ProjectChannels = {Struct_ParametersChannel()};
        Table t(system);
        t.dialog.show();
        // This first Esc goes to the open editor: it ends the edit, fills rows 1 to 5 with 2 and
        // asks nothing.
        t.dialog.tw_cellClicked(1, ParametersChannel::MColumn);
        QTest::keyClicks(t.table()->cellWidget(1, ParametersChannel::MColumn), "2");
        QTest::keyClick(t.table()->cellWidget(1, ParametersChannel::MColumn), Qt::Key_Escape);
        QVERIFY(prompt.shown.isEmpty());
        // Scripts the reply to the coming question: true stands for Yes.
        prompt.answers << yes;
        if (escape)
            QTest::keyClick(&t.dialog, Qt::Key_Escape);
        else
            t.dialog.close();
        QCOMPARE(prompt.shownTexts("question"), QStringList{"是否放弃本次项目设置？"});
        QCOMPARE(prompt.shown.first().title, QString("警告"));
        QCOMPARE(t.dialog.isVisible(), !yes);
        QCOMPARE(t.dialog.result(), int(QDialog::Rejected));
        // Whichever answer is given, the table keeps the filled-down edit, but the record keeps
        // its one placeholder entry, because nothing is written unless OK is accepted.
        QCOMPARE(t.column(ParametersChannel::MColumn), (QStringList{"1", "2", "2", "2", "2", "2"}));
        QCOMPARE(system.ProjectChannels.size(), 1);
    }

    // The button toggles: the first click ticks every high box and changes its label, and the
    // second click clears them all and restores the label, while the low boxes are not touched.
    void selectAllTwice()
    {
        Struct_System system = twoLoggers(true);
        Table t(system);
        QPushButton *high = t.button("pushButton_Hight");
        high->click();
        QCOMPARE(high->text(), QString("取消全选"));
        for (int row = 0; row < 6; ++row)
            QVERIFY(t.checked(row, ParametersChannel::HighNotifyColumn) &&
                    !t.checked(row, ParametersChannel::LowNotifyColumn));
        high->click();
        QCOMPARE(high->text(), QString("上限全选"));
        for (int row = 0; row < 6; ++row)
            QVERIFY(!t.checked(row, ParametersChannel::HighNotifyColumn));
    }

    // An empty record gives a table with no rows; OK then neither accepts the dialog nor shows any
    // message.
    void noRowsStaysOpen()
    {
        ScriptedPrompt prompt;
        Struct_System system;
        system.ProjectNames = QStringList{};
        Table t(system);
        t.button("pushButton_OK")->click();
        QVERIFY(prompt.shown.isEmpty());
        QCOMPARE(t.dialog.result(), int(QDialog::Rejected));
    }
};

TOVREL_TEST_MAIN(ParametersChannelTest)
#include "tst_parameterschannel.moc"
