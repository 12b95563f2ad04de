#include "MailPassword.h"

#include "Tool.h"
#include "ToolSql.h"

#include <QDebug>
#include <QEventLoop>
#include <QHash>
#include <QTimer>
#include <qt5keychain/keychain.h>

namespace MailPassword {

namespace {

// The entries' service name in the credential store: the program's name.
const QString Service = QStringLiteral("Tovrel");
const QString PasswordRow = QStringLiteral("EmailPassword");
// A store that has not answered in this time counts as none.
constexpr int AnswerTimeoutMs = 10000;

enum class Answer { Done, NotFound, NoStore };

// Passwords known in this run, by user: what was read or kept, so the store is asked once.
QHash<QString, QString> &known()
{
    static QHash<QString, QString> passwords;
    return passwords;
}

int &availability() // -1 not asked yet, 0 no store, 1 a store answers
{
    static int state = -1;
    return state;
}

Answer run(QKeychain::Job &job)
{
    job.setAutoDelete(false);
    // Never a plain-text file in place of the store.
    job.setInsecureFallback(false);
    bool finished = false;
    QEventLoop loop;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, [&] {
        finished = true;
        loop.quit();
    });
    QTimer::singleShot(AnswerTimeoutMs, &loop, &QEventLoop::quit);
    job.start();
    if (!finished)
        loop.exec();
    if (!finished) {
        qWarning() << "系统密码库没有应答";
        availability() = 0;
        return Answer::NoStore;
    }
    switch (job.error()) {
    case QKeychain::NoError:
        availability() = 1;
        return Answer::Done;
    case QKeychain::EntryNotFound:
        availability() = 1;
        return Answer::NotFound;
    default:
        qWarning() << "系统密码库不可用：" << job.errorString();
        availability() = 0;
        return Answer::NoStore;
    }
}

Answer write(const QString &user, const QString &password)
{
    if (password.isEmpty()) {
        QKeychain::DeletePasswordJob job(Service);
        job.setKey(user);
        return run(job);
    }
    QKeychain::WritePasswordJob job(Service);
    job.setKey(user);
    job.setTextData(password);
    return run(job);
}

} // namespace

QString load(const QString &user)
{
    if (user.isEmpty())
        return QString();
    const auto found = known().constFind(user);
    if (found != known().constEnd())
        return found.value();
    if (availability() == 0)
        return QString();
    QKeychain::ReadPasswordJob job(Service);
    job.setKey(user);
    if (run(job) != Answer::Done)
        return QString();
    known().insert(user, job.textData());
    return job.textData();
}

Kept save(const QString &user, const QString &password)
{
    known().insert(user, password);
    if (user.isEmpty() || availability() == 0)
        return Kept::ForThisRun;
    return write(user, password) != Answer::NoStore ? Kept::InStore : Kept::ForThisRun;
}

bool storeAvailable()
{
    if (availability() < 0) {
        QKeychain::ReadPasswordJob job(Service);
        job.setKey(QStringLiteral("-"));
        run(job);
    }
    return availability() == 1;
}

bool readStoredRow()
{
    QString password;
    return Tool::getSystemSet(PasswordRow, password);
}

void moveStoredRow()
{
    QString password;
    QString user;
    if (!Tool::getSystemSet(PasswordRow, password) || password.isEmpty()
        || !Tool::getSystemSet(QStringLiteral("EmailUser"), user))
        return;
    user = user.trimmed();
    if (save(user, password) != Kept::InStore) {
        qWarning() << "邮箱密码仍在数据库中：系统密码库不可用";
        return;
    }
    // The cleared row's old page stays in the database file until the log is written back.
    if (Tool::modifySystemSet(PasswordRow, QString()) && ToolSql::writeBackLog(ToolSql::connection()))
        qInfo() << "邮箱密码已移入系统密码库";
    else
        qWarning() << "邮箱密码已移入系统密码库，但数据库中的密码未能清除";
}

} // namespace MailPassword
