// The mail password and the system's credential store, against a real Secret Service: the test
// runs itself again inside a private session bus (dbus-run-session) with a gnome-keyring daemon
// holding an unlocked keyring in a scratch home, so no user's keyring is touched. Store and read
// back, the move of a password an older version left in "DAQ.db3", the page, and the case of no
// session bus at all (a child run without one). Neither "DAQ.db3" nor a backup holds the password.
#include "DatabaseBackup.h"
#include "Halvex.h"
#include "MailPassword.h"
#include "ScopedPacing.h"
#include "ScriptedPrompt.h"
#include "SystemSet.h"
#include "TestMain.h"
#include "Tool.h"
#include "ToolEmail.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <qt5keychain/keychain.h>

#include <memory>

using tovrel::test::ScriptedPrompt;

namespace {

const QString Service = QStringLiteral("Tovrel");

QString readFromStore(const QString &user, QKeychain::Error &error)
{
    QKeychain::ReadPasswordJob job(Service);
    job.setAutoDelete(false);
    job.setKey(user);
    QEventLoop loop;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    job.start();
    loop.exec();
    error = job.error();
    return job.textData();
}

bool fileHolds(const QString &file, const QString &text)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = f.readAll();
    return bytes.contains(text.toUtf8()) || bytes.contains(QByteArray::fromRawData(
                                                 reinterpret_cast<const char *>(text.utf16()), text.size() * 2));
}

// A program start on the working directory's database, then the settings page.
struct Shell
{
    ScriptedPrompt prompt;
    Halvex window;
    SystemSet *page = nullptr;
    Shell()
    {
        window.SystemSet_clicked();
        page = qobject_cast<SystemSet *>(window.currentPageWidget());
    }
    QLineEdit *edit(const char *name) { return page->findChild<QLineEdit *>(QString::fromLatin1(name)); }
    QLabel *note() { return page->findChild<QLabel *>(QStringLiteral("label_PasswordStore")); }
    void setMail(const QString &user, const QString &password)
    {
        page->findChild<QCheckBox *>(QStringLiteral("checkBox_Trigger"))->setChecked(false);
        edit("lineEdit_EmailHost")->setText(QStringLiteral("smtp.example.com"));
        edit("lineEdit_EmailUser")->setText(user);
        edit("lineEdit_EmailPassword")->setText(password);
        page->findChild<QPushButton *>(QStringLiteral("pushButton_EmailSet"))->click();
    }
};

// A database as an older version left it: the password in its row.
void writeOldRows(const QString &user, const QString &password)
{
    { Halvex first; } // creates the tables
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"));
    db.setDatabaseName(QStringLiteral("DAQ.db3"));
    QVERIFY(db.open());
    QVERIFY(Tool::modifySystemSet(QStringLiteral("EmailUser"), user));
    QVERIFY(Tool::modifySystemSet(QStringLiteral("EmailPassword"), password));
    db.close();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QLatin1String(QSqlDatabase::defaultConnection));
}

QString storedRow(const QString &name)
{
    QString data;
    return Tool::getSystemSet(name, data) ? data : QStringLiteral("<unreadable>");
}

void checkNoPasswordInFiles(const QString &password)
{
    QVERIFY2(!fileHolds(QStringLiteral("DAQ.db3"), password), "DAQ.db3 holds the password");
    QVERIFY(QDir().mkpath(QStringLiteral("backups")));
    const QString backup = QDir::current().absoluteFilePath(QStringLiteral("backups/copy_DAQ.db3"));
    QFile::remove(backup);
    QString error;
    QVERIFY2(DatabaseBackup::backup(QStringLiteral("DAQ.db3"), backup, error), qPrintable(error));
    QVERIFY2(!fileHolds(backup, password), "the backup holds the password");
}

} // namespace

// Inside the private session bus with a Secret Service.
class MailPasswordTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { tovrel::test::noSplash(); }
    void init()
    {
        QFile::remove(QStringLiteral("DAQ.db3"));
    }

    void storeAndReadBack()
    {
        const QString user = QStringLiteral("alarm@example.com");
        const QString password = QStringLiteral("s3cr3t 密码 Ω");
        QCOMPARE(MailPassword::save(user, password), MailPassword::Kept::InStore);
        QVERIFY(MailPassword::storeAvailable());
        QKeychain::Error error = QKeychain::OtherError;
        QCOMPARE(readFromStore(user, error), password);
        QCOMPARE(error, QKeychain::NoError);
        QCOMPARE(MailPassword::load(user), password);

        // An empty password takes the entry out of the store.
        QCOMPARE(MailPassword::save(user, QString()), MailPassword::Kept::InStore);
        readFromStore(user, error);
        QCOMPARE(error, QKeychain::EntryNotFound);
    }

    void oldRowMovesToStore()
    {
        const QString password = QStringLiteral("clear-row-pass-4711");
        writeOldRows(QStringLiteral("old@example.com"), password);
        {
            Shell shell;
            QCOMPARE(storedRow(QStringLiteral("EmailPassword")), QString());
            QCOMPARE(shell.edit("lineEdit_EmailPassword")->text(), password);
            QVERIFY(shell.note()->isHidden());
            QCOMPARE(ToolEmail::loadAccount().Password, password);
            checkNoPasswordInFiles(password);
        }
        QKeychain::Error error = QKeychain::OtherError;
        QCOMPARE(readFromStore(QStringLiteral("old@example.com"), error), password);
    }

    void pageKeepsPasswordInStore()
    {
        const QString password = QStringLiteral("typed-on-page-0815");
        {
            Shell shell;
            shell.setMail(QStringLiteral("page@example.com"), password);
            QCOMPARE(shell.prompt.shown.last().text, QStringLiteral("设置成功！"));
            QVERIFY(shell.note()->isHidden());
            checkNoPasswordInFiles(password);
        }
        QKeychain::Error error = QKeychain::OtherError;
        QCOMPARE(readFromStore(QStringLiteral("page@example.com"), error), password);
        Shell again;
        QCOMPARE(again.edit("lineEdit_EmailPassword")->text(), password);
    }

    // The same program with no session bus at all.
    void noCredentialStore()
    {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        env.remove(QStringLiteral("DISPLAY"));
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--no-store")});
        QVERIFY(child.waitForFinished(120000));
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
    }
};

// Run by the child with no session bus.
class NoStoreTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        tovrel::test::noSplash();
        QVERIFY(qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"));
    }

    // The password an older version stored is not lost: it stays in its row and serves this run.
    void oldRowStaysAndServes()
    {
        const QString password = QStringLiteral("old-row-without-store");
        writeOldRows(QStringLiteral("old@example.com"), password);
        Shell shell;
        QVERIFY(!MailPassword::storeAvailable());
        QCOMPARE(storedRow(QStringLiteral("EmailPassword")), password);
        QCOMPARE(ToolEmail::loadAccount().Password, password);
        QFile::remove(QStringLiteral("DAQ.db3"));
    }

    // A password typed now is used in this run and written nowhere; the page says so.
    void typedPasswordForThisRunOnly()
    {
        const QString password = QStringLiteral("typed-without-store-42");
        Shell shell;
        QVERIFY(!shell.note()->isHidden());
        QCOMPARE(shell.note()->text(), QStringLiteral("系统密码库不可用：密码只在本次运行中使用，不会保存。"));
        shell.setMail(QStringLiteral("run@example.com"), password);
        QCOMPARE(shell.prompt.shown.last().text, QStringLiteral("设置成功！"));
        QCOMPARE(ToolEmail::loadAccount().Password, password);
        checkNoPasswordInFiles(password);
        for (const QString &file : QDir().entryList(QDir::Files))
            QVERIFY2(!fileHolds(file, password), qPrintable(file));
    }
};

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const bool noStore = argc > 1 && qstrcmp(argv[1], "--no-store") == 0;
    if (!noStore && !qEnvironmentVariableIsSet("TOVREL_KEYRING_SESSION")) {
        // Again, inside a session bus of its own with an unlocked keyring in a scratch home.
        QTemporaryDir home;
        QDir(home.path()).mkpath(QStringLiteral("run"));
        QFile::setPermissions(home.path() + QStringLiteral("/run"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TOVREL_KEYRING_SESSION"), QStringLiteral("1"));
        env.insert(QStringLiteral("HOME"), home.path());
        env.insert(QStringLiteral("XDG_DATA_HOME"), home.path() + QStringLiteral("/data"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/config"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path() + QStringLiteral("/run"));
        env.remove(QStringLiteral("DISPLAY"));
        QProcess session;
        session.setProcessEnvironment(env);
        session.setProcessChannelMode(QProcess::ForwardedChannels);
        QStringList arguments = {QStringLiteral("--"), QStringLiteral("sh"), QStringLiteral("-c"),
                                 QStringLiteral("printf tovrel-test | gnome-keyring-daemon --unlock --components=secrets "
                                                "--daemonize >/dev/null && exec \"$0\" \"$@\""),
                                 QCoreApplication::applicationFilePath()};
        arguments += QCoreApplication::arguments().mid(1);
        session.start(QStringLiteral("dbus-run-session"), arguments);
        if (!session.waitForStarted()) {
            qCritical("dbus-run-session is missing: run scripts/setup");
            return 1;
        }
        session.waitForFinished(-1);
        return session.exitStatus() == QProcess::NormalExit ? session.exitCode() : 1;
    }
    tovrel::test::ScratchDir scratch;
    if (noStore) {
        NoStoreTest tc;
        return QTest::qExec(&tc, QStringList{QCoreApplication::applicationFilePath()});
    }
    MailPasswordTest tc;
    return QTest::qExec(&tc, argc, argv);
}
#include "tst_mailpassword.moc"
