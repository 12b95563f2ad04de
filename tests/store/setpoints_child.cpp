// The start's move of set-points out of CalibrationData's 19th column, alone, in a child process:
// for the tests that run it under a limit on the size of its files or on a full disk, both set
// from outside. On "DAQ.db3" of the working directory, opened as the program opens it (deleted
// contents zeroed, and a file reaching the size limit an error rather than the end of the process),
// in the journal mode the file has. The one argument, when given, is the size of SQLite's page
// cache in pages: below its default of 2 MB a statement writes out pages before the transaction
// ends, as it does on a file of more channels than a test makes in good time. Prints
//   prepared: yes|no
//   cause: <the cause the move gave>
//   failed at: <the last statement begun when it failed, a rollback aside>
#include "CalibrationSetpoints.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QTextStream>

#include <sqlite3.h>

#include <csignal>

namespace {

int traced(unsigned, void *statements, void *, void *sql)
{
    const QString text = QString::fromUtf8(static_cast<const char *>(sql));
    if (!text.startsWith(QLatin1String("ROLLBACK"), Qt::CaseInsensitive))
        static_cast<QStringList *>(statements)->append(text);
    return 0;
}

int move(int cachePages, QTextStream &out)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"));
    db.setDatabaseName(QStringLiteral("DAQ.db3"));
    if (!db.open())
        return 3;
    QSqlQuery(QStringLiteral("PRAGMA secure_delete = ON"), db);
    if (cachePages > 0)
        QSqlQuery(QStringLiteral("PRAGMA cache_size = %1").arg(cachePages), db);
    QStringList statements;
    sqlite3_trace_v2(*static_cast<sqlite3 *const *>(db.driver()->handle().constData()), SQLITE_TRACE_STMT,
                     traced, &statements);
    QString cause;
    const bool prepared = CalibrationSetpoints::prepare(db, &cause);
    out << "prepared: " << (prepared ? "yes" : "no") << "\n";
    if (!prepared)
        out << "cause: " << cause << "\n"
            << "failed at: " << statements.value(statements.size() - 1) << "\n";
    db.close();
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    std::signal(SIGXFSZ, SIG_IGN);
    QTextStream out(stdout);
    out.setCodec("UTF-8");
    const int code = move(app.arguments().value(1).toInt(), out);
    QSqlDatabase::removeDatabase(QLatin1String(QSqlDatabase::defaultConnection));
    return code;
}
