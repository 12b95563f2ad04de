// The start-up's old-version import in a child process that is killed (SIGKILL, nothing flushed,
// nothing rolled back) at one step of it, on "DAQ.db3" and "DAQ-VQX0.db3" of the working
// directory. The database is opened as the program opens it (write-ahead log). The step, the
// one argument:
//   question   while the import is offered
//   row        as the first imported row goes in
//   commit     as the import's transaction commits, before the commit is made
//   committed  right after the commit, before the old file is moved aside
//   moved      after the old file was moved aside
//   none       the whole start, exit code 0
// The kill is armed when the offer is answered Yes, so the start's own table work before it
// counts for nothing.
#include "ToolSql.h"
#include "ToolSqlUp.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlDriver>

#include <sqlite3.h>

#include <csignal>

namespace {

void die()
{
    std::raise(SIGKILL);
}

sqlite3 *handleOf(const QSqlDatabase &db)
{
    return *static_cast<sqlite3 *const *>(db.driver()->handle().constData());
}

void arm(const QString &step, sqlite3 *db)
{
    if (step == QLatin1String("question"))
        die();
    else if (step == QLatin1String("row"))
        sqlite3_update_hook(db, [](void *, int, const char *, const char *, sqlite3_int64) { die(); }, nullptr);
    else if (step == QLatin1String("commit"))
        sqlite3_commit_hook(db, [](void *) -> int {
            die();
            return 0;
        }, nullptr);
    else if (step == QLatin1String("committed"))
        sqlite3_wal_hook(db, [](void *, sqlite3 *, const char *, int) -> int {
            die();
            return SQLITE_OK;
        }, nullptr);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString step = app.arguments().value(1);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"));
        db.setDatabaseName(QStringLiteral("DAQ.db3"));
        if (!db.open() || !ToolSql::useWriteAheadLog(db))
            return 3;
        ToolSqlUp().Start([&] {
            arm(step, handleOf(db));
            return true;
        });
        if (step == QLatin1String("moved"))
            die();
        db.close();
    }
    QSqlDatabase::removeDatabase(QLatin1String(QSqlDatabase::defaultConnection));
    return 0;
}
