// The settings page inside the main window: every store path (success and each failing row),
// the e-mail address rule, the mail checks, automatic backup switch, manual backup (never twice
// within a minute), restore (refused files keep the data and the box names the cause, a disk limit's
// among them; two restores in one run), the feature switches dialog and the language switch.
#include "CategoryWarnings.h"
#include "DatabaseBackup.h"
#include "FileSizeLimit.h"
#include "Halvex.h"
#include "Leftovers.h"
#include "ScopedPacing.h"
#include "ScriptedPrompt.h"
#include "SetpointColumn.h"
#include "Struct_System.h"
#include "SystemSet.h"
#include "SystemSetFunction.h"
#include "TestMain.h"
#include "Tool.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlError>
#include <QSqlQuery>
#include <QTranslator>
#include <memory>

using tovrel::test::ScriptedPrompt;

namespace {

// Reads the Data column of one SystemSet row through the default connection. A failed query or an
// absent row gives "<missing>" rather than an empty string, so a test that expects an empty value
// tells an existing empty row apart from a row that does not exist.
QString storedSetting(const QString &name)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("SELECT Data FROM SystemSet WHERE Name = ?"));
    query.addBindValue(name);
    return query.exec() && query.next() ? query.value(0).toString() : QStringLiteral("<missing>");
}

// A real SQLite refusal of one settings row, as a full disk or a locked file would give.
void refuseRow(const QString &name)
{
    // The trigger is named "refuse", so one test can install it only once; a second call would
    // fail the CREATE. The name goes between quotes as it stands, so it must be a plain row name.
    // Only UPDATE statements on that one row are aborted; the other rows and any INSERT still
    // pass.
    QSqlQuery query;
    QVERIFY(query.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON SystemSet WHEN OLD.Name = '%1' "
                                      "BEGIN SELECT RAISE(ABORT, 'refused'); END")
                           .arg(name)));
}

// The record's value of a settings row as it would be stored; empty for rows it does not mirror.
QString recordValue(const Struct_System &system, const QString &name)
{
    // Each mirrored field is turned into the text the row would hold. Booleans become "true" or
    // "false", numbers become decimal text and the address list is joined with commas, so {"a@x",
    // "b@y"} becomes "a@x,b@y".
    const QMap<QString, QString> values = {
        {"AutoBackup", system.AutoBackup ? "true" : "false"},
        {"BackupCycle", QString::number(system.BackupCycle)},
        {"BackupPath", system.BackupPath},
        {"BackupTime", system.BackupTime.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))},
        {"DataAccuracy", QString::number(system.DataAccuracy)},
        {"SystemLanguage", system.SystemLanguage},
        {"EmailInterval", QString::number(system.EmailInterval)},
        {"EmailAutoTrigger", system.EmailAutoTrigger ? "true" : "false"},
        {"EmailAddress", system.EmailAddress.join(QLatin1Char(','))},
    };
    // A name not in the map, such as "EmailHost" or "EmailPassword", gives an empty QString;
    // storePaths relies on that to skip the record check for rows the record has no field for.
    return values.value(name);
}

// Joins the nine mirrored values with '|' into one string, so a single string compare taken before
// and after an action shows whether any mirrored field changed.
QString recordSnapshot(const Struct_System &system)
{
    QStringList all;
    // The order is fixed, so two snapshots of the same record are always equal strings.
    for (const char *name : {"AutoBackup", "BackupCycle", "BackupPath", "BackupTime", "DataAccuracy",
                             "SystemLanguage", "EmailInterval", "EmailAutoTrigger", "EmailAddress"})
        all << recordValue(system, QString::fromLatin1(name));
    return all.join(QLatin1Char('|'));
}

// Stands in for the English translation file: answers only once the language is English.
class EnglishTexts : public QTranslator
{
public:
    // Set by languageSwitch just before the click that switches languages; until then every lookup
    // returns a null string.
    bool english = false;
    // A QTranslator with nothing loaded reports itself empty; returning false makes Qt count this
    // one as a loaded translation when it is installed.
    bool isEmpty() const override { return false; }
    QString translate(const char *context, const char *source, const char *, int) const override
    {
        // Keys are "context|source". For example, context "SystemSet" with source "备份设置" gives
        // "Backup settings". Any other pair gives a null string, and Qt then shows the source
        // text.
        static const QMap<QString, QString> texts = {{"SystemSet|备份设置", "Backup settings"},
                                                     {"SystemSet|系统参数", "System parameters"}};
        return english ? texts.value(QString::fromUtf8(context) + '|' + QString::fromUtf8(source))
                       : QString();
    }
};

// The files of the database: the file itself, and what a restore may have left beside it. The
// log and index of the open connection are not counted; they go when it closes.
QStringList databaseFiles()
{
    // Matches "DAQ.db3" and every file whose name starts with it, such as a restore copy or a lock
    // left beside the database. The tests expect exactly {"DAQ.db3"}, so anything left over makes
    // them fail.
    QStringList files = QDir().entryList({QStringLiteral("DAQ.db3*")}, QDir::Files);
    files.removeOne(QStringLiteral("DAQ.db3-wal"));
    files.removeOne(QStringLiteral("DAQ.db3-shm"));
    return files;
}

} // namespace

// Each test function gets a fresh scratch folder, scripted prompt and main window from init().
// m_page is set only by showPage(), and cleanup() destroys everything again, so no test sees
// another test's state.
class SystemSetTest : public QObject
{
    Q_OBJECT

private:
    // The folder every relative path in the tests, such as "DAQ.db3" or "backups", is read
    // against.
    std::unique_ptr<tovrel::test::ScratchDir> m_folder;
    // Every message box, file choice and dialog of the program goes through this object. Tests
    // enqueue the paths it should answer with before the click that asks for them, and read what
    // it showed from 'shown'.
    std::unique_ptr<ScriptedPrompt> m_prompt;
    std::unique_ptr<Halvex> m_window;
    // Not owned: the window owns the page. It is valid only after showPage() and is set back to
    // null in cleanup().
    SystemSet *m_page = nullptr;

    // The window's own record, not a copy. Tests write it before showPage() to decide what the
    // page shows, and read it afterwards to see what an action changed.
    Struct_System &system() { return *m_window->system(); }

    // Looks up a child of the current page by object name. showPage() must therefore have run
    // first, and a name that matches nothing gives null.
    template<class T> T *child(const char *name) { return m_page->findChild<T *>(QString::fromLatin1(name)); }
    QLineEdit *edit(const char *name) { return child<QLineEdit>(name); }
    // Going through QAbstractButton lets one helper press push buttons and toggle check boxes;
    // click() on a check box flips its state and emits clicked, just as a user's click does.
    void click(const char *name) { child<QAbstractButton>(name)->click(); }

    // The main window on page 0, after the test adjusted the record.
    void showPage()
    {
        // The tests change the record before this call and expect the page to show those values,
        // as pageShowsRecord checks.
        m_window->SystemSet_clicked();
        m_page = qobject_cast<SystemSet *>(m_window->currentPageWidget());
        QVERIFY(m_page);
    }

    QString backupFolder()
    {
        // mkpath succeeds when the folder already exists, so this can be called as often as
        // needed, including inside expected values. It always returns the same absolute path.
        QDir().mkpath(QStringLiteral("backups"));
        return QDir::current().absoluteFilePath(QStringLiteral("backups"));
    }

    // A copy of the database as it is now, outside the working directory's database.
    QString snapshot(const QString &name)
    {
        // DatabaseBackup copies the live database into the given file. A failure only writes a
        // warning and the path is still returned, so the restore that follows is the step that
        // reports the problem.
        const QString target = QDir::current().absoluteFilePath(name);
        QString error;
        if (!DatabaseBackup::backup(QStringLiteral("DAQ.db3"), target, error))
            qWarning() << error;
        return target;
    }

    void waitForShown(const QString &text)
    {
        // QTRY_VERIFY2 keeps processing events while it polls, up to its default timeout. This
        // lets a message that appears only after queued work has run still be caught.
        QTRY_VERIFY2(m_prompt->wasShown(QStringLiteral("information"), text), qPrintable(text));
    }

    // Waits until a backup started now cannot end in a different minute than a second one.
    static void avoidMinuteEnd()
    {
        // A backup copy is named after its minute. Starting only while fewer than 55 seconds have
        // passed leaves at least five seconds before the minute turns. For example, at 10:05:57
        // this waits until 10:06:00.
        while (QTime::currentTime().second() >= 55)
            QTest::qWait(500);
    }

    // Carries out one of five page actions named by the storePaths data. Any other name does
    // nothing.
    void runAction(const QString &action)
    {
        if (action == QLatin1String("autoBackup")) {
            // The cycle has to be filled in before the switch is clicked, because the switch is
            // refused for an empty cycle or a cycle of 0 (see autoBackupRefused).
            edit("lineEdit_BackupsCycle")->setText(QStringLiteral("3"));
            click("checkBox_AutoBackup");
        } else if (action == QLatin1String("select")) {
            // The folder dialog's answer must be queued before the click that opens the dialog.
            m_prompt->paths.enqueue(backupFolder());
            click("pushButton_Select1");
        } else if (action == QLatin1String("set")) {
            // Accuracy 4 and the language "中文" are the values the data rows then expect in
            // DataAccuracy and SystemLanguage.
            child<QComboBox>("comboBox_DataNumber")->setCurrentText(QStringLiteral("4"));
            child<QComboBox>("comboBox_Language")->setCurrentText(QStringLiteral("中文"));
            click("pushButton_Set");
        } else if (action == QLatin1String("email")) {
            edit("lineEdit_Email1")->setText(QStringLiteral("a.b@example.com"));
            edit("lineEdit_Email3")->setText(QStringLiteral("c_d@mail.example.org"));
            child<QCheckBox>("checkBox_Trigger")->setChecked(true);
            edit("lineEdit_Trigger")->setText(QStringLiteral("5"));
            edit("lineEdit_EmailHost")->setText(QStringLiteral("smtp.example.com"));
            // The port field is left empty, yet the "mail" row expects EmailPort=465, so an empty
            // port is stored as 465.
            edit("lineEdit_EmailPort")->clear();
            edit("lineEdit_EmailUser")->setText(QStringLiteral("alarm"));
            edit("lineEdit_EmailPassword")->setText(QStringLiteral("secret"));
            edit("lineEdit_EmailSenderName")->setText(QStringLiteral("Tovrel"));
            click("pushButton_EmailSet");
        } else if (action == QLatin1String("backup")) {
            edit("lineEdit_BackupPath")->setText(backupFolder());
            click("pushButton_Backups");
            // Waiting for the success text ensures the copy and the BackupTime row are done before
            // storePaths reads the rows.
            waitForShown(QStringLiteral("备份成功！"));
        }
    }

private slots:
    void initTestCase() { tovrel::test::noSplash(); }

    void init()
    {
        m_folder = std::make_unique<tovrel::test::ScratchDir>();
        m_prompt = std::make_unique<ScriptedPrompt>();
        m_window = std::make_unique<Halvex>();
        QVERIFY(m_window->isStarted());
        // With notifications on, the page offers the mail group that the mail tests fill in;
        // pageShowsRecord shows that the group is hidden when this is off.
        system().Switch_Notification = true;
    }

    // Objects are destroyed in the reverse order of init(): the window, which owns the page, goes
    // before the prompt and the folder it used. m_page is cleared because its page is gone.
    void cleanup()
    {
        m_window.reset();
        m_page = nullptr;
        m_prompt.reset();
        m_folder.reset();
    }

    // Columns: the action to run; the row the database refuses, or empty for none; the last text
    // expected on screen, or empty for none; the expected rows; and whether the record takes the
    // stored values or must stay exactly as it was.
    void storePaths_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("refused");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("rows"); // "Name=Data"; "*" any non-empty text; %folder
        QTest::addColumn<bool>("recordTakesThem");

        const QString empty;
        QTest::newRow("auto backup") << "autoBackup" << empty << empty
                                     << QStringList{"AutoBackup=true", "BackupCycle=3"} << true;
        // When the switch row is refused, the cycle row stays empty as well, so a refusal on the
        // first row means neither row is written.
        QTest::newRow("auto backup, switch refused")
            << "autoBackup"
            << "AutoBackup" << empty << QStringList{"AutoBackup=false", "BackupCycle="} << false;
        // When only the cycle is refused, the switch row still reads "true" although the record is
        // unchanged, so the row written before the refusal is not rolled back.
        QTest::newRow("auto backup, cycle refused")
            << "autoBackup"
            << "BackupCycle" << empty << QStringList{"AutoBackup=true", "BackupCycle="} << false;
        QTest::newRow("folder") << "select" << empty << empty << QStringList{"BackupPath=%folder"} << true;
        QTest::newRow("folder refused") << "select"
                                        << "BackupPath" << empty << QStringList{"BackupPath="} << false;
        QTest::newRow("accuracy and language")
            << "set" << empty << "设置成功！" << QStringList{"DataAccuracy=4", "SystemLanguage=中文"} << true;
        // Together with the next row, this shows the accuracy row is written before the language
        // row. A refused accuracy leaves both rows empty, while a refused language still leaves
        // accuracy 4 stored.
        QTest::newRow("accuracy refused")
            << "set"
            << "DataAccuracy"
            << "设置失败！" << QStringList{"DataAccuracy=", "SystemLanguage="} << false;
        QTest::newRow("language refused")
            << "set"
            << "SystemLanguage"
            << "设置失败！" << QStringList{"DataAccuracy=4", "SystemLanguage="} << false;
        // The password is no row: the start leaves the row of an older version empty.
        const QStringList mail = {"EmailInterval=5",
                                  "EmailAutoTrigger=true",
                                  "EmailAddress=a.b@example.com,c_d@mail.example.org",
                                  "EmailHost=smtp.example.com",
                                  "EmailPort=465",
                                  "EmailUser=alarm",
                                  "EmailSenderName=Tovrel",
                                  "EmailPassword="};
        QTest::newRow("mail") << "email" << empty << "设置成功！" << mail << true;
        // mid(0, 2) keeps EmailInterval=5 and EmailAutoTrigger=true, which are written before the
        // addresses. The refused address and every row after it stay empty.
        QStringList addressRefused = mail.mid(0, 2);
        addressRefused << "EmailAddress="
                       << "EmailHost="
                       << "EmailPort="
                       << "EmailUser="
                       << "EmailSenderName=";
        QTest::newRow("mail, addresses refused") << "email"
                                                 << "EmailAddress"
                                                 << "设置失败！" << addressRefused << false;
        // mid(0, 6) keeps every row up to and including EmailUser, so only the sender name, the
        // last row written, stays empty. The password row is not checked in this case.
        QStringList senderRefused = mail.mid(0, 6);
        senderRefused << "EmailSenderName=";
        QTest::newRow("mail, sender name refused") << "email"
                                                   << "EmailSenderName"
                                                   << "设置失败！" << senderRefused << false;
        // "*" takes any text that is not empty, since the time depends on the moment the test
        // runs.
        QTest::newRow("backup") << "backup" << empty << "备份成功！" << QStringList{"BackupTime=*"} << true;
        // The copy exists, so the user hears of it; only the time of the last backup is not kept.
        QTest::newRow("backup, time refused") << "backup"
                                              << "BackupTime"
                                              << "备份成功！" << QStringList{"BackupTime="} << false;
    }

    void storePaths()
    {
        QFETCH(QString, action);
        QFETCH(QString, refused);
        QFETCH(QString, message);
        QFETCH(QStringList, rows);
        QFETCH(bool, recordTakesThem);
        // The path has to point to an existing folder before the page opens, or the automatic
        // backup actions meet the missing-folder refusal.
        system().BackupPath = backupFolder();
        showPage();
        // The trigger is installed after the page is shown, so only the writes made by the action
        // meet it.
        if (!refused.isEmpty())
            refuseRow(refused);
        const QString before = recordSnapshot(system());

        runAction(action);

        // With no message expected, either nothing was shown or the last thing shown was the
        // folder choice that the "select" action opens.
        if (message.isEmpty())
            QVERIFY(m_prompt->shown.isEmpty() || m_prompt->shown.last().kind == QLatin1String("file"));
        else
            QCOMPARE(m_prompt->shown.last().text, message);
        for (QString row : rows) {
            row.replace(QStringLiteral("%folder"), backupFolder());
            const QString name = row.section(QLatin1Char('='), 0, 0);
            // section(…, 1) with no end takes everything after the first '=', so a value that
            // itself contains '=' would stay whole.
            const QString data = row.section(QLatin1Char('='), 1);
            const QString stored = storedSetting(name);
            if (data == QLatin1String("*"))
                QVERIFY2(!stored.isEmpty(), qPrintable(name));
            else
                QCOMPARE(stored, data);
            // Rows the record does not mirror, such as EmailHost, give an empty recordValue and
            // are checked only in the database.
            if (recordTakesThem && !recordValue(system(), name).isEmpty())
                QCOMPARE(recordValue(system(), name), stored);
        }
        // After a refusal every mirrored field must equal the snapshot taken before the action,
        // even for rows the action never touched.
        if (!recordTakesThem)
            QCOMPARE(recordSnapshot(system()), before);
    }

    // From these cases, the last domain label takes two to six letters and nothing else: one
    // letter or seven letters fail, and so does a hyphen. A dot or an underscore in the local part
    // must stand alone between other characters. A leading blank is not trimmed.
    void emailAddressRule_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("plain") << "user@example.com" << true;
        QTest::newRow("capitals and digits") << "A1@EXAMPLE.COM" << true;
        QTest::newRow("single dots and underscores") << "a.b_c1.d@example.com" << true;
        QTest::newRow("hyphen in a domain label") << "x@my-host.example.org" << true;
        QTest::newRow("last label six letters") << "x@example.museum" << true;
        QTest::newRow("last label one letter") << "x@example.c" << false;
        QTest::newRow("last label seven letters") << "x@example.abcdefg" << false;
        QTest::newRow("hyphen in the last label") << "x@example.c-m" << false;
        QTest::newRow("local part begins with a dot") << ".a@example.com" << false;
        QTest::newRow("local part ends with an underscore") << "a_@example.com" << false;
        QTest::newRow("two dots in a row") << "a..b@example.com" << false;
        QTest::newRow("dot and underscore in a row") << "a._b@example.com" << false;
        QTest::newRow("hyphen in the local part") << "a-b@example.com" << false;
        QTest::newRow("no domain") << "user@" << false;
        QTest::newRow("no at sign") << "example.com" << false;
        QTest::newRow("leading blank") << " user@example.com" << false;
    }

    void emailAddressRule()
    {
        QFETCH(QString, address);
        QFETCH(bool, accepted);
        showPage();
        // In the third field with the first two empty: stored alone, with no separator.
        edit("lineEdit_Email3")->setText(address);
        click("pushButton_EmailSet");
        // The three possible texts are the success text, the refusal of the address and nothing
        // else; any other outcome fails the compare.
        QCOMPARE(m_prompt->shown.last().text,
                 accepted ? QStringLiteral("设置成功！") : QStringLiteral("输入的邮件地址不合法！"));
        QCOMPARE(storedSetting(QStringLiteral("EmailAddress")), accepted ? address : QString());
        // A refused address leaves the record holding a one-element list with an empty string, not
        // an empty list, and the row stays empty.
        QCOMPARE(system().EmailAddress, accepted ? QStringList{address} : QStringList{QString()});
    }

    // The interval is checked only when automatic mail is on. The port is checked in every case,
    // and each row names the text the page must show.
    void mailChecks_data()
    {
        QTest::addColumn<bool>("trigger");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("interval");
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("message");
        QTest::newRow("automatic mail needs an address") << true << ""
                                                         << "5"
                                                         << "465"
                                                         << "需要设置邮件地址才能发送通知！";
        QTest::newRow("automatic mail, interval 0") << true << "a@example.com"
                                                    << "0"
                                                    << "465"
                                                    << "触发间隔不能小于1分钟！";
        QTest::newRow("automatic mail, interval empty") << true << "a@example.com"
                                                        << ""
                                                        << "465"
                                                        << "触发间隔不能小于1分钟！";
        // With automatic mail off, an interval of 0 passes, because only automatic sending needs
        // an interval.
        QTest::newRow("no automatic mail, interval 0") << false << "a@example.com"
                                                       << "0"
                                                       << "465"
                                                       << "设置成功！";
        // One minute is the smallest interval accepted, and 587 shows that a port other than the
        // default is stored as typed.
        QTest::newRow("automatic mail, 1 minute") << true << "a@example.com"
                                                  << "1"
                                                  << "587"
                                                  << "设置成功！";
        // 70000 is above 65535, the largest TCP port.
        QTest::newRow("port out of range") << false << "a@example.com"
                                           << "5"
                                           << "70000"
                                           << "输入的端口不合法！";
        // The field's validator lets a group separator through; the mailer could not read it back.
        QTest::newRow("port with a group separator") << false << "a@example.com"
                                                     << "5"
                                                     << "1,000"
                                                     << "输入的端口不合法！";
    }

    void mailChecks()
    {
        QFETCH(bool, trigger);
        QFETCH(QString, address);
        QFETCH(QString, interval);
        QFETCH(QString, port);
        QFETCH(QString, message);
        showPage();
        // Host, user and password are filled in below, so the server check of
        // automaticMailNeedsServer never decides these cases; only the field under test does.
        child<QCheckBox>("checkBox_Trigger")->setChecked(trigger);
        edit("lineEdit_Email1")->setText(address);
        edit("lineEdit_Trigger")->setText(interval);
        edit("lineEdit_EmailPort")->setText(port);
        edit("lineEdit_EmailHost")->setText(QStringLiteral("smtp.example.com"));
        edit("lineEdit_EmailUser")->setText(QStringLiteral("alarm"));
        edit("lineEdit_EmailPassword")->setText(QStringLiteral("secret"));
        click("pushButton_EmailSet");
        QCOMPARE(m_prompt->shown.last().text, message);
        const bool stored = message == QStringLiteral("设置成功！");
        // The trigger row reads "true" only after a successful save with the trigger on. Every
        // refused case leaves it at "false" and the port row empty, so a refusal stores nothing.
        QCOMPARE(storedSetting(QStringLiteral("EmailAutoTrigger")), stored && trigger ? "true" : "false");
        QCOMPARE(storedSetting(QStringLiteral("EmailPort")), stored ? port : QString());
    }

    // Automatic mail needs a server to send through: what is missing is named, nothing stored.
    void automaticMailNeedsServer_data()
    {
        // One blank host counts as missing, so the host is trimmed before the check. The text
        // lists what is missing in a fixed order: server, then user name, then password.
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("trigger");
        QTest::addColumn<QString>("message");
        QTest::newRow("nothing set") << "" << "" << "" << true << "开启自动发送前请先设置：发件服务器、用户名、密码";
        QTest::newRow("no server") << " " << "alarm" << "secret" << true << "开启自动发送前请先设置：发件服务器";
        QTest::newRow("no user") << "smtp.example.com" << "" << "secret" << true << "开启自动发送前请先设置：用户名";
        QTest::newRow("no password") << "smtp.example.com" << "alarm" << "" << true << "开启自动发送前请先设置：密码";
        QTest::newRow("all set") << "smtp.example.com" << "alarm" << "secret" << true << "设置成功！";
        // With automatic mail off nothing is required, so empty server fields are still saved.
        QTest::newRow("automatic mail off") << "" << "" << "" << false << "设置成功！";
    }

    void automaticMailNeedsServer()
    {
        QFETCH(QString, host);
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(bool, trigger);
        QFETCH(QString, message);
        showPage();
        edit("lineEdit_Email1")->setText(QStringLiteral("a@example.com"));
        edit("lineEdit_Trigger")->setText(QStringLiteral("5"));
        child<QCheckBox>("checkBox_Trigger")->setChecked(trigger);
        edit("lineEdit_EmailHost")->setText(host);
        edit("lineEdit_EmailUser")->setText(user);
        edit("lineEdit_EmailPassword")->setText(password);
        click("pushButton_EmailSet");
        QCOMPARE(m_prompt->shown.last().text, message);
        const bool stored = message == QStringLiteral("设置成功！");
        // The record and the row must agree, and both stay false after a refusal.
        QCOMPARE(system().EmailAutoTrigger, stored && trigger);
        QCOMPARE(storedSetting(QStringLiteral("EmailAutoTrigger")), stored && trigger ? "true" : "false");
    }

    void pageShowsRecord()
    {
        system().AutoBackup = true;
        system().BackupCycle = 7;
        system().BackupPath = QStringLiteral("/nowhere");
        // A stored 9 is shown as 6, the largest choice the combo box offers.
        system().DataAccuracy = 9; // a damaged row: clamped, never past the choices
        // An empty language shows as English in the combo box.
        system().SystemLanguage = QString();
        system().EmailInterval = 15;
        system().EmailAutoTrigger = true;
        // Two stored addresses fill the first two fields and leave the third empty.
        system().EmailAddress = QStringList{QStringLiteral("a@example.com"), QStringLiteral("b@example.com")};
        QString host;
        // The host has no field in the record, so it is put straight into its row. Reading the row
        // first must succeed before it is changed.
        QVERIFY(Tool::getSystemSet(QStringLiteral("EmailHost"), host));
        QVERIFY(Tool::modifySystemSet(QStringLiteral("EmailHost"), QStringLiteral("smtp.example.com")));
        showPage();
        QVERIFY(child<QCheckBox>("checkBox_AutoBackup")->isChecked());
        QCOMPARE(edit("lineEdit_BackupsCycle")->text(), QStringLiteral("7"));
        // With automatic backup on, the path field can be edited.
        QVERIFY(edit("lineEdit_BackupPath")->isEnabled());
        QCOMPARE(child<QComboBox>("comboBox_DataNumber")->currentText(), QStringLiteral("6"));
        QCOMPARE(child<QComboBox>("comboBox_Language")->currentText(), QStringLiteral("English"));
        QCOMPARE(edit("lineEdit_Trigger")->text(), QStringLiteral("15"));
        QCOMPARE(edit("lineEdit_Email2")->text(), QStringLiteral("b@example.com"));
        QCOMPARE(edit("lineEdit_Email3")->text(), QString());
        QCOMPARE(edit("lineEdit_EmailHost")->text(), QStringLiteral("smtp.example.com"));
        // No port row has been written in this test, and the field shows 465.
        QCOMPARE(edit("lineEdit_EmailPort")->text(), QStringLiteral("465"));
        QCOMPARE(edit("lineEdit_EmailPassword")->echoMode(), QLineEdit::Password);
        QVERIFY(!child<QGroupBox>("groupBox")->isHidden());

        // Without the notification switch the mail group is not offered.
        system().Switch_Notification = false;
        // Moving to another page and back makes showPage() rebuild the page, which is when the
        // notification switch is read again.
        m_window->ViewLog_clicked();
        showPage();
        QVERIFY(child<QGroupBox>("groupBox")->isHidden());
    }

    // A cycle of 0 or an empty cycle is refused whether the switch is being turned on or off; a
    // path to a folder that does not exist is refused with its own text.
    void autoBackupRefused_data()
    {
        QTest::addColumn<QString>("cycle");
        QTest::addColumn<bool>("wasOn");
        QTest::addColumn<bool>("folderExists");
        QTest::addColumn<QString>("message");
        QTest::newRow("cycle 0, switching on") << "0" << false << true << "备份周期不能为0！";
        QTest::newRow("cycle 0, switching off") << "0" << true << true << "备份周期不能为0！";
        QTest::newRow("cycle empty") << "" << false << true << "备份周期不能为0！";
        QTest::newRow("folder gone") << "2" << false << false << "备份路径不存在！";
    }

    void autoBackupRefused()
    {
        QFETCH(QString, cycle);
        QFETCH(bool, wasOn);
        QFETCH(bool, folderExists);
        QFETCH(QString, message);
        system().AutoBackup = wasOn;
        system().BackupPath =
            folderExists ? backupFolder() : QDir::current().absoluteFilePath(QStringLiteral("gone"));
        showPage();
        edit("lineEdit_BackupsCycle")->setText(cycle);
        // The click toggles the box first. A refusal has to turn it back, which is why the box is
        // compared with wasOn.
        click("checkBox_AutoBackup");
        QCOMPARE(m_prompt->shown.last().text, message);
        QCOMPARE(child<QCheckBox>("checkBox_AutoBackup")->isChecked(), wasOn);
        QCOMPARE(system().AutoBackup, wasOn);
        // Even when the record starts on, the AutoBackup row still reads "false" and the cycle row
        // stays empty, so a refused toggle writes nothing.
        QCOMPARE(storedSetting(QStringLiteral("AutoBackup")), QStringLiteral("false"));
        QCOMPARE(storedSetting(QStringLiteral("BackupCycle")), QString());
    }

    // Typed values are stored when their editing finishes and shown again after a page switch.
    void typedBackupSettings_data()
    {
        QTest::addColumn<bool>("autoBackup");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("stored");
        QTest::newRow("cycle") << true << "lineEdit_BackupsCycle" << "14" << "" << "14";
        QTest::newRow("cycle of one digit") << true << "lineEdit_BackupsCycle" << "3" << "" << "3";
        QTest::newRow("cycle, automatic backup off") << false << "lineEdit_BackupsCycle" << "14" << "" << "";
        QTest::newRow("folder") << true << "lineEdit_BackupPath" << "%other" << "" << "%other";
        QTest::newRow("missing folder") << true << "lineEdit_BackupPath" << "%gone" << "备份路径不存在！"
                                        << "%folder";
    }

    void typedBackupSettings()
    {
        QFETCH(bool, autoBackup);
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QFETCH(QString, stored);
        // "other" is a second folder that exists, used as a valid new path; "gone" is never
        // created.
        QVERIFY(QDir().mkpath(QStringLiteral("other")));
        const auto expand = [this](QString text) {
            return text.replace(QStringLiteral("%folder"), backupFolder())
                .replace(QStringLiteral("%other"), QDir::current().absoluteFilePath(QStringLiteral("other")))
                .replace(QStringLiteral("%gone"), QDir::current().absoluteFilePath(QStringLiteral("gone")));
        };
        system().AutoBackup = autoBackup;
        system().BackupCycle = 2;
        system().BackupPath = backupFolder();
        // The BackupPath row is written first, so the "missing folder" case can show that the old
        // folder stays stored.
        QVERIFY(Tool::modifySystemSet(QStringLiteral("BackupPath"), backupFolder()));
        showPage();
        QLineEdit *line = edit(qPrintable(field));
        // The field is enabled by force so the key presses reach it even when the page has
        // disabled it, as it may when automatic backup is off.
        line->setEnabled(true);
        line->clear();
        QTest::keyClicks(line, expand(typed));
        // Return ends the editing, which is the moment the page stores a typed value.
        QTest::keyClick(line, Qt::Key_Return);

        const bool cycle = field == QLatin1String("lineEdit_BackupsCycle");
        const QString row = cycle ? QStringLiteral("BackupCycle") : QStringLiteral("BackupPath");
        QCOMPARE(storedSetting(row), expand(stored));
        // A value that is accepted shows no message at all.
        if (message.isEmpty())
            QVERIFY(m_prompt->shown.isEmpty());
        else
            QCOMPARE(m_prompt->shown.last().text, message);
        // An empty expected value means nothing was stored, as for the cycle with automatic backup
        // off, and the record is then not compared.
        if (!stored.isEmpty())
            QCOMPARE(recordValue(system(), row), expand(stored));

        m_window->ViewLog_clicked();
        showPage();
        // After the page is rebuilt it shows the stored value. When nothing was stored it shows
        // the record's cycle of 2, which was set before the page opened.
        QCOMPARE(edit(qPrintable(field))->text(), stored.isEmpty() ? QStringLiteral("2") : expand(stored));
    }

    void backupFolderChecked_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        // An empty path gets its own title and text, different from those shown for a path that
        // does not exist.
        QTest::newRow("none chosen") << ""
                                     << "警告"
                                     << "请选择备份路径！";
        QTest::newRow("missing") << "gone"
                                 << "提示"
                                 << "备份失败：路径不存在！";
    }

    void backupFolderChecked()
    {
        QFETCH(QString, folder);
        QFETCH(QString, title);
        QFETCH(QString, message);
        showPage();
        edit("lineEdit_BackupPath")->setText(folder);
        click("pushButton_Backups");
        // Exactly one box is shown: the check stops the backup before anything else reports.
        QCOMPARE(m_prompt->shown.size(), 1);
        QCOMPARE(m_prompt->shown.last().title, title);
        QCOMPARE(m_prompt->shown.last().text, message);
    }

    void backupTwiceWithinAMinute()
    {
        // This audit entry makes the database hold one notice before the first copy is taken.
        Tool::saveAuditLog(QStringLiteral("温度超限"), QStringLiteral("备份前的通知"));
        showPage();
        edit("lineEdit_BackupPath")->setText(backupFolder());
        avoidMinuteEnd();
        click("pushButton_Backups");
        waitForShown(QStringLiteral("备份成功！"));
        const QStringList copies = QDir(backupFolder()).entryList({QStringLiteral("*_DAQ.db3")}, QDir::Files);
        QCOMPARE(copies.size(), 1);
        // The copy's name is the backup time to the minute plus "_DAQ.db3". For example, a
        // BackupTime of 10:05:30 gives a name ending in "10_05_DAQ.db3", so a second backup in the
        // same minute would produce the same name.
        QCOMPARE(copies.first(),
                 system().BackupTime.toString(QStringLiteral("yyyy_MM_dd_hh_mm")) + "_DAQ.db3");

        // A second notice is written after the first copy. If the second backup had overwritten
        // that copy, the copy would count 2 entries.
        Tool::saveAuditLog(QStringLiteral("温度超限"), QStringLiteral("备份后的通知"));
        click("pushButton_Backups");
        waitForShown(QStringLiteral("这一分钟的备份已存在，请稍后再备份！"));

        // The first copy is untouched: it holds the one notice written before it.
        {
            // A separately named connection reads the copy without touching the program's default
            // connection.
            QSqlDatabase copy = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("copy"));
            copy.setDatabaseName(QDir(backupFolder()).absoluteFilePath(copies.first()));
            QVERIFY(copy.open());
            QSqlQuery count(QStringLiteral("SELECT count(*) FROM AuditLog"), copy);
            QVERIFY(count.next());
            QCOMPARE(count.value(0).toInt(), 1);
        }
        // removeDatabase runs after the block, once the handle and the query are destroyed;
        // otherwise Qt warns that the connection is still in use.
        QSqlDatabase::removeDatabase(QStringLiteral("copy"));
    }

    // An empty cause means only the short failure text is expected. The others must appear in the
    // longer text, after its fixed beginning.
    void restoreRefused_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("cause"); // what the box names after "原因："
        QTest::newRow("text file") << "text"
                                   << "file is not a database";
        QTest::newRow("database without the program's tables") << "foreign"
                                                               << "所选文件不是本程序的数据库，缺少表 ";
        QTest::newRow("missing file") << "missing"
                                      << "所选文件不存在：";
        QTest::newRow("another instance restoring") << "claimed" << QString();
    }

    void restoreRefused()
    {
        QFETCH(QString, kind);
        QFETCH(QString, cause);
        // "kept" marks the live database. After any refused restore the row must still read it,
        // which shows the database was not replaced.
        QVERIFY(Tool::modifySystemSet(QStringLiteral("BackupPath"), QStringLiteral("kept")));
        const QString chosen = QDir::current().absoluteFilePath(QStringLiteral("chosen.db3"));
        if (kind == QLatin1String("text")) {
            QFile file(chosen);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("这不是数据库\nnot a database\n");
        } else if (kind == QLatin1String("foreign")) {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("foreign"));
            db.setDatabaseName(chosen);
            QVERIFY(db.open());
            // A valid SQLite file whose only table is unrelated, so the refusal comes from the
            // table check and not from SQLite.
            QSqlQuery(QStringLiteral("CREATE TABLE Other(a TEXT)"), db);
            db.close();
            // The handle is dropped before removeDatabase, so no open handle remains when the
            // connection is removed.
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(QStringLiteral("foreign"));
        }
        // A whole database, but another instance's restore holds the copy beside "DAQ.db3".
        FileClaim otherInstance;
        const QString otherCopy = DatabaseBackup::restoreCopyName(QStringLiteral("DAQ.db3"));
        if (kind == QLatin1String("claimed")) {
            QString error;
            // The chosen file is a whole backup of the live database, so in this case only the
            // claim can refuse it.
            QVERIFY2(DatabaseBackup::backup(QStringLiteral("DAQ.db3"), chosen, error), qPrintable(error));
            QVERIFY(otherInstance.take(otherCopy));
            QFile copy(otherCopy);
            QVERIFY(copy.open(QIODevice::WriteOnly));
            // 13 bytes stand for another instance's restore copy that is still being written; the
            // refused restore must leave those bytes exactly as they were.
            QCOMPARE(copy.write("being written"), qint64(13));
        }
        showPage();
        // A refused restore must never close the program's database connection, so the close
        // signal is counted.
        QSignalSpy closed(m_page, &SystemSet::SQListClose_signals);
        m_prompt->paths.enqueue(chosen);
        click("pushButton_Recovery");
        if (cause.isEmpty()) {
            waitForShown(QStringLiteral("恢复失败！"));
        } else {
            QTRY_VERIFY(!m_prompt->shownTexts(QStringLiteral("information")).isEmpty());
            const QString told = m_prompt->shownTexts(QStringLiteral("information")).last();
            QVERIFY2(told.startsWith(QStringLiteral("恢复失败！当前数据库未改动。\n原因：")) &&
                         told.contains(cause),
                     qPrintable(told));
        }
        QCOMPARE(closed.count(), 0);
        QString data;
        QVERIFY(Tool::getSystemSet(QStringLiteral("BackupPath"), data));
        QCOMPARE(data, QStringLiteral("kept"));
        // The claim is released and its copy removed, so that databaseFiles() sees only the
        // database.
        if (otherInstance.isHeld()) {
            QFile copy(otherCopy);
            QVERIFY(copy.open(QIODevice::ReadOnly));
            QCOMPARE(copy.readAll(), QByteArray("being written"));
            otherInstance.release();
            QVERIFY(QFile::remove(otherCopy));
        }
        QCOMPARE(databaseFiles(), QStringList{"DAQ.db3"});
    }

    // A restore the disk lets down: a limit on the size of files met by the copy, or by what
    // checking the copy writes to it (the set-points of an earlier build moved out of their
    // column). The box and the log name the system's cause, the database and its folder stay as
    // they were, and the same restore without the limit succeeds.
    void restoreUnderFileSizeLimit_data()
    {
        QTest::addColumn<bool>("copyFits");
        QTest::newRow("the copy outgrows the limit") << false;
        QTest::newRow("checking the copy outgrows it") << true;
    }
    void restoreUnderFileSizeLimit()
    {
        QFETCH(bool, copyFits);
        // The chosen file carries "chosen" in BackupPath and the live database carries "kept", so
        // the row shows which of the two is in use.
        QVERIFY(Tool::modifySystemSet(QStringLiteral("BackupPath"), QStringLiteral("chosen")));
        // The set-points are written the way an earlier build laid them out, so checking the
        // restored copy has data to write; that is the second place where the limit can be met.
        QVERIFY(tovrel::test::SetpointColumn::write(QSqlDatabase::database(), false, 20));
        const QString chosen = snapshot(QStringLiteral("chosen.db3"));
        QVERIFY(Tool::modifySystemSet(QStringLiteral("BackupPath"), QStringLiteral("kept")));
        // The copy is exactly as large as a backup of the chosen file.
        QString error;
        // A backup of the chosen file is taken only to learn its size. With copyFits, a limit
        // equal to that size lets the copy itself through and leaves only the writes of the check
        // to exceed it; otherwise 4096 bytes is too small for the copy.
        QVERIFY2(DatabaseBackup::backup(chosen, QStringLiteral("probe.db3"), error), qPrintable(error));
        const qint64 limit = copyFits ? QFileInfo(QStringLiteral("probe.db3")).size() : 4096;
        QVERIFY(QFile::remove(QStringLiteral("probe.db3")));
        showPage();
        // Collects the warnings whose text names the restore failure. Exactly one must be logged,
        // and it must carry the system's cause.
        tovrel::test::CategoryWarnings warnings([](QtMsgType, const QString &, const QString &text) {
            return text.contains(QStringLiteral("恢复失败"));
        });
        {
            // The limit lasts only for this block, and the wait for the box sits inside it, so the
            // restore runs under the limit and the second restore below runs without it.
            const tovrel::test::FileSizeLimit limited(limit);
            QVERIFY(limited.isSet());
            m_prompt->paths.enqueue(chosen);
            click("pushButton_Recovery");
            QTRY_VERIFY(!m_prompt->shownTexts(QStringLiteral("information")).isEmpty());
        }
        const QString told = m_prompt->shownTexts(QStringLiteral("information")).last();
        // "File too large" is the system's text for a write past the file size limit, passed on
        // unchanged into the box.
        QVERIFY2(told.startsWith(QStringLiteral("恢复失败！")) &&
                     told.contains(QStringLiteral("File too large")),
                 qPrintable(told));
        const QStringList logged = warnings.lines();
        QCOMPARE(logged.size(), 1);
        QVERIFY2(logged.first().contains(QStringLiteral("File too large")), qPrintable(logged.first()));
        QString data;
        QVERIFY(Tool::getSystemSet(QStringLiteral("BackupPath"), data));
        QCOMPARE(data, QStringLiteral("kept"));
        // Neither a partial copy nor any other file may remain beside the database after the
        // failure.
        QCOMPARE(databaseFiles(), QStringList{"DAQ.db3"});

        // The same file restores once the limit is gone, which shows that the limit alone caused
        // the refusal.
        m_prompt->paths.enqueue(chosen);
        click("pushButton_Recovery");
        waitForShown(QStringLiteral("恢复成功！"));
        QVERIFY(Tool::getSystemSet(QStringLiteral("BackupPath"), data));
        QCOMPARE(data, QStringLiteral("chosen"));
    }

    // A claim on the restore copy that no live writer of this computer holds: one that names no
    // writer is taken over, one of another computer refuses the restore and is named.
    void restoreWithClaimLeft_data()
    {
        QTest::addColumn<QByteArray>("claim");
        QTest::addColumn<bool>("restored");
        QTest::newRow("names no writer") << QByteArray("\0\0\0") << true;
        QTest::newRow("cut short") << QByteArray() << true;
        // Only this claim names a computer, and the refusal text quotes that name.
        QTest::newRow("another computer") << QByteArray("4242\nHalvex\nrig-7\n") << false;
    }

    void restoreWithClaimLeft()
    {
        QFETCH(QByteArray, claim);
        QFETCH(bool, restored);
        QVERIFY(Tool::modifySystemSet(QStringLiteral("BackupPath"), QStringLiteral("chosen")));
        const QString chosen = snapshot(QStringLiteral("chosen.db3"));
        QVERIFY(Tool::modifySystemSet(QStringLiteral("BackupPath"), QStringLiteral("kept")));
        // The lock belongs to the restore copy of the database's absolute path, the same file a
        // restore from this folder would claim.
        const QString lockFile =
            FileClaim::lockName(DatabaseBackup::restoreCopyName(QDir::current().absoluteFilePath("DAQ.db3")));
        QDateTime since = QDateTime::currentDateTime().addSecs(-3600);
        // Dropping the milliseconds makes the file time equal to the whole-second time written
        // into the expected text.
        since.setTime(QTime(since.time().hour(), since.time().minute(), since.time().second()));
        {
            QFile file(lockFile);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(claim), qint64(claim.size()));
            // The data is flushed before the time is set, so a later write when the file closes
            // cannot move the modification time.
            QVERIFY(file.flush());
            QVERIFY(file.setFileTime(since, QFileDevice::FileModificationTime));
        }
        showPage();
        m_prompt->paths.enqueue(chosen);
        click("pushButton_Recovery");
        const QString refused = QStringLiteral("恢复失败！\n计算机“rig-7”自 %1 起占用恢复锁文件 %2。")
                                    .arg(since.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")),
                                         QDir::toNativeSeparators(lockFile));
        waitForShown(restored ? QStringLiteral("恢复成功！") : refused);
        QString data;
        QVERIFY(Tool::getSystemSet(QStringLiteral("BackupPath"), data));
        QCOMPARE(data, restored ? QStringLiteral("chosen") : QStringLiteral("kept"));
        // A claim that was taken over is gone after the restore; a refused one stays. It is
        // removed in both cases so databaseFiles() sees only the database.
        QCOMPARE(QFile::exists(lockFile), !restored);
        QFile::remove(lockFile);
        QCOMPARE(databaseFiles(), QStringList{"DAQ.db3"});
    }

    void restoreTwiceInOneRun()
    {
        QVERIFY(Tool::modifySystemSet(QStringLiteral("BackupPath"), QStringLiteral("first")));
        // Each snapshot is marked by its own BackupPath value, so after each restore the row shows
        // which file is now live.
        const QString first = snapshot(QStringLiteral("first.db3"));
        QVERIFY(Tool::modifySystemSet(QStringLiteral("BackupPath"), QStringLiteral("second")));
        // An older backup without the tables the program adds by itself gains them.
        {
            QSqlQuery drop;
            // Dropping the table before the second snapshot makes that backup lack a table, which
            // the restore must add back.
            QVERIFY(drop.exec(QStringLiteral("DROP TABLE CalibrationData")));
        }
        const QString second = snapshot(QStringLiteral("second.db3"));
        QVERIFY(Tool::modifySystemSet(QStringLiteral("BackupPath"), QStringLiteral("current")));
        showPage();
        // Each successful restore reopens the database and emits this signal once, so two restores
        // give a count of 2.
        QSignalSpy opened(m_page, &SystemSet::SQListOpen_signals);

        for (const auto &[file, expected] : {std::pair{first, "first"}, std::pair{second, "second"}}) {
            m_prompt->shown.clear();
            // Native separators show that a path written with the platform's separators is
            // accepted.
            m_prompt->paths.enqueue(QDir::toNativeSeparators(file));
            click("pushButton_Recovery");
            waitForShown(QStringLiteral("恢复成功！"));
            QString data;
            QVERIFY(Tool::getSystemSet(QStringLiteral("BackupPath"), data));
            QCOMPARE(data, QString::fromLatin1(expected));
        }
        QCOMPARE(opened.count(), 2);
        // The table dropped before the second snapshot exists again after that file is restored.
        QSqlQuery tables(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'CalibrationData'"));
        QVERIFY(tables.next());
        QCOMPARE(tables.value(0).toInt(), 1);
        QCOMPARE(databaseFiles(), QStringList{"DAQ.db3"});

        // The database itself: nothing to do, and nothing is closed.
        m_prompt->shown.clear();
        // Choosing the live database itself shows success right away, without reopening anything.
        // The open count stays at 2 and the row still reads "second".
        m_prompt->paths.enqueue(QDir::current().absoluteFilePath(QStringLiteral("DAQ.db3")));
        click("pushButton_Recovery");
        QCOMPARE(m_prompt->shown.last().text, QStringLiteral("恢复成功！"));
        QCOMPARE(opened.count(), 2);
        QString data;
        QVERIFY(Tool::getSystemSet(QStringLiteral("BackupPath"), data));
        QCOMPARE(data, QStringLiteral("second"));
    }

    // A backup whose calibration tables are older than the program's (as their first statements
    // made them, or with set-points in a 19th column), restored: a whole calibration's saves go
    // in with no restart, the set-points it held are kept, and an earlier version's insert of 18
    // values by position still works.
    void restoredOldFormTakesCalibrations_data()
    {
        QTest::addColumn<QStringList>("made");
        QTest::addColumn<QStringList>("heldSetpoints");
        const QString firstTable =
            QStringLiteral("CREATE TABLE CalibrationData(Name TEXT NOT NULL,Number TEXT, Type TEXT,Range TEXT,"
                           "Wire TEXT,A TEXT, B TEXT,C TEXT,D TEXT,R0 TEXT,A4 TEXT,B4 TEXT,Offset_M TEXT,"
                           "Offset_B TEXT,Parameter1 TEXT,Parameter2 TEXT,CList TEXT,DList TEXT);");
        QTest::newRow("first statements") << QStringList{firstTable} << QStringList();
        QTest::newRow("set-points in a 19th column")
            << QStringList{firstTable, "ALTER TABLE CalibrationData ADD COLUMN SList TEXT",
                           "insert into CalibrationData (Name, Number, CList, DList, SList) values "
                           "('held', '1', '0.001000,100.002000', '100.00039000,138.50600000', '0,100')"}
            << QStringList{"0", "100"};
    }
    void restoredOldFormTakesCalibrations()
    {
        QFETCH(QStringList, made);
        QFETCH(QStringList, heldSetpoints);
        {
            QSqlQuery query;
            // The calibration tables are dropped and rebuilt in the old form, so the snapshot
            // taken next is such an older backup.
            for (const QString &statement :
                 QStringList{"DROP TABLE CalibrationData", "DROP TABLE IF EXISTS CalibrationSetpoints"} + made)
                QVERIFY2(query.exec(statement), qPrintable(statement));
        }
        const QString chosen = snapshot(QStringLiteral("old.db3"));
        showPage();
        m_prompt->paths.enqueue(chosen);
        click("pushButton_Recovery");
        waitForShown(QStringLiteral("恢复成功！"));

        const QString key = QStringLiteral("2026-12-14 10:00:00");
        const QStringList numbers{"1", "2", "3", "4"};
        // The calibration is removed before it is added, so the add cannot meet an existing entry
        // with the same key.
        QVERIFY(Tool::deleteCalibration(key));
        QVERIFY(Tool::addCalibration({key, QStringLiteral("VQ20-RTD-V2"), QStringLiteral("S1"), numbers}));
        for (const QString &number : numbers) {
            Tool::Struct_CalibrationData record;
            record.Name = key;
            record.Number = number;
            record.Range = QStringLiteral("CVD");
            record.CList = QStringList{"0.001000", "100.002000"};
            record.DList = QStringList{"100.00039000", "138.50600000"};
            record.SList = QStringList{"0", "100"};
            QVERIFY(Tool::deleteCalibrationData(key, number));
            QVERIFY(Tool::addCalibrationData(record));
            Tool::Struct_CalibrationData back;
            QVERIFY(Tool::getCalibrationData(back, key, number));
            // Every one of the four channels must read back the set-points it was saved with.
            QCOMPARE(back.SList, record.SList);
        }
        Tool::Struct_CalibrationData held;
        // The "held" row exists only in the 19th-column case. Reading it back succeeds only there,
        // and its set-points must be the "0,100" the old column held.
        QCOMPARE(Tool::getCalibrationData(held, QStringLiteral("held"), QStringLiteral("1")), !heldSetpoints.isEmpty());
        QCOMPARE(held.SList, heldSetpoints);
        QSqlQuery earlier;
        // An INSERT with no column list must supply one value per column. Since 18 values are
        // accepted, the restored table has exactly 18 columns, and the set-points are kept outside
        // it.
        QVERIFY2(earlier.exec(QStringLiteral("insert into CalibrationData values ( 'earlier','1','','','','','','','',"
                                             "'','','','','','','','','')")),
                 qPrintable(earlier.lastError().text()));
    }

    // A backup from another set-up: after the restore the record, the page, the backup schedule
    // and the language are the restored ones, with no restart.
    void restoreBringsItsSettings()
    {
        // Both translation files are copied into the current folder, where the language switch
        // during the restore can find them.
        for (const char *file : {"DAQ_zh.qm", "DAQ_en.qm"})
            QVERIFY(QFile::copy(QStringLiteral(TOVREL_QM_DIR "/") + file, QString::fromLatin1(file)));
        const QString folder = backupFolder();
        const QList<QPair<QString, QString>> restored = {{"SystemLanguage", "English"},
                                                         {"AutoBackup", "true"},
                                                         {"BackupCycle", "9"},
                                                         {"BackupPath", folder},
                                                         {"EmailInterval", "12"},
                                                         {"EmailAutoTrigger", "true"},
                                                         {"EmailAddress", "x@example.com,y@example.org"}};
        // These values are written into the live database only to be caught in the snapshot. They
        // are then cleared, and the record is set to older values, so everything restored differs
        // from what is live.
        for (const auto &[name, data] : restored)
            QVERIFY(Tool::modifySystemSet(name, data));
        const QString chosen = snapshot(QStringLiteral("other.db3"));
        for (const auto &[name, data] : restored)
            QVERIFY(Tool::modifySystemSet(name, name == QLatin1String("SystemLanguage") ? QStringLiteral("中文")
                                                                                          : QString()));
        system().SystemLanguage = QStringLiteral("中文");
        system().AutoBackup = false;
        system().BackupCycle = 1;
        system().EmailAddress = QStringList{QStringLiteral("old@example.com")};
        showPage();
        // The group title starts in the source language.
        QCOMPARE(child<QGroupBox>("groupBox_Backups")->title(), QStringLiteral("备份设置"));

        m_prompt->paths.enqueue(chosen);
        // Requires an info message that names the restored file; the test fails if none appears.
        QTest::ignoreMessage(QtInfoMsg, QRegularExpression(QStringLiteral("other\\.db3")));
        click("pushButton_Recovery");
        // The success text is already in English, because the restore switched the language before
        // showing it.
        waitForShown(QStringLiteral("Database restored."));

        QCOMPARE(system().SystemLanguage, QStringLiteral("English"));
        QVERIFY(system().AutoBackup);
        QCOMPARE(system().BackupCycle, 9);
        QCOMPARE(system().BackupPath, folder);
        QCOMPARE(system().EmailInterval, 12);
        QVERIFY(system().EmailAutoTrigger);
        QCOMPARE(system().EmailAddress, (QStringList{"x@example.com", "y@example.org"}));
        // The window stays on the same page object, and that page has been retranslated and
        // refilled in place.
        QCOMPARE(m_window->currentPageWidget(), m_page);
        QCOMPARE(child<QGroupBox>("groupBox_Backups")->title(), QStringLiteral("Backup settings"));
        QCOMPARE(child<QComboBox>("comboBox_Language")->currentText(), QStringLiteral("English"));
        QVERIFY(child<QCheckBox>("checkBox_AutoBackup")->isChecked());
        QCOMPARE(edit("lineEdit_BackupsCycle")->text(), QStringLiteral("9"));
        QCOMPARE(edit("lineEdit_BackupPath")->text(), folder);
        QCOMPARE(edit("lineEdit_Email1")->text(), QStringLiteral("x@example.com"));
        QCOMPARE(edit("lineEdit_Email2")->text(), QStringLiteral("y@example.org"));
        QCOMPARE(edit("lineEdit_Trigger")->text(), QStringLiteral("12"));
        // Back to the source texts for the tests that follow.
        m_window->Language_slots(QStringLiteral("中文"));
    }

    void featureSwitchesFromPage()
    {
        // The stored ChannelConfig switch is expected to show as checkBox_3 checked, with
        // checkBox_4 unchecked.
        system().Switch_ChannelConfig = true;
        showPage();
        // The dialog opens through the prompt seam like every other dialog of the program.
        bool shownAsStored = false;
        // The handler runs when the dialog opens. It records whether the dialog showed the stored
        // switches, checks checkBox_4, presses the dialog's button and returns the dialog's
        // result.
        m_prompt->dialogs << [&](QDialog *dialog) {
            const auto box = [dialog](const char *name) {
                return dialog->findChild<QCheckBox *>(QLatin1String(name));
            };
            shownAsStored = box("checkBox_3")->isChecked() && !box("checkBox_4")->isChecked();
            box("checkBox_4")->setChecked(true);
            dialog->findChild<QPushButton *>(QStringLiteral("pushButton"))->click();
            return dialog->result();
        };
        click("pushButton");
        // Exactly one dialog was shown, and it was the feature switches dialog.
        QCOMPARE(m_prompt->shownTexts(QStringLiteral("dialog")), QStringList{"SystemSetFunction"});
        QVERIFY(shownAsStored);
        QCOMPARE(m_prompt->shown.last().text, QStringLiteral("设置成功，重启软件后生效！"));
        QCOMPARE(storedSetting(QStringLiteral("Switch_ChannelCalibration")), QStringLiteral("true"));
        // The row is "true" but the record stays false, because a feature switch takes effect only
        // after the program restarts.
        QVERIFY(!system().Switch_ChannelCalibration);
    }

    void languageSwitch()
    {
        EnglishTexts english;
        // This translator answers only once its english flag is set, so installing it changes
        // nothing on screen at first.
        QCoreApplication::installTranslator(&english);
        showPage();
        QSignalSpy switched(m_page, &SystemSet::Language_signals);
        auto *backups = child<QGroupBox>("groupBox_Backups");
        QCOMPARE(backups->title(), QStringLiteral("备份设置"));

        // Nothing stored yet: the page offers English, the current language; only the accuracy
        // changes, so the language stays as it is.
        system().SystemLanguage = QStringLiteral("English");
        child<QComboBox>("comboBox_DataNumber")->setCurrentText(QStringLiteral("2"));
        click("pushButton_Set");
        QCOMPARE(switched.count(), 0);
        QCOMPARE(storedSetting(QStringLiteral("DataAccuracy")), QStringLiteral("2"));

        // The record now says 中文 while the combo box still shows English, so this click is a real
        // change of language.
        system().SystemLanguage = QStringLiteral("中文");
        // The flag is set before the click, so the retranslation the switch causes finds the
        // English texts.
        english.english = true;
        click("pushButton_Set");
        QCOMPARE(switched.count(), 1);
        // The signal carries the new language's name.
        QCOMPARE(switched.first().first().toString(), QStringLiteral("English"));
        QCOMPARE(backups->title(), QStringLiteral("Backup settings"));
        QCOMPARE(child<QGroupBox>("groupBox_System")->title(), QStringLiteral("System parameters"));
        QCOMPARE(system().SystemLanguage, QStringLiteral("English"));
        QCOMPARE(storedSetting(QStringLiteral("SystemLanguage")), QStringLiteral("English"));
        QCOMPARE(m_window->currentPageWidget(), m_page);
        QCoreApplication::removeTranslator(&english);
    }

    // With TOVREL_SHOT_DIR set: a picture of the page with every group shown.
    void screenshot()
    {
        const QString folder = qEnvironmentVariable("TOVREL_SHOT_DIR");
        // The picture is taken only on demand, so ordinary runs skip it.
        if (folder.isEmpty())
            QSKIP("TOVREL_SHOT_DIR not set");
        showPage();
        // A fixed size keeps every picture the same size and shows every group of the page.
        m_window->resize(1170, 777);
        m_window->show();
        // The window is grabbed only after it has been exposed, so the picture contains a painted
        // window.
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        QVERIFY(m_window->grab().save(folder + QStringLiteral("/systemset.png")));
    }
};

TOVREL_TEST_MAIN(SystemSetTest)
#include "tst_systemset.moc"
