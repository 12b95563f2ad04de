// A restore of a database backup, alone, in a child process: for the tests that run it under a
// limit on the size of its files or on a full disk, both set from outside. Restores the file the
// one argument names into "DAQ.db3" of the working directory as the settings page does: the
// checked copy beside it, then the swap (the copy removed when the swap fails). A file reaching
// the size limit is an error rather than the end of the process, as in the program. Prints
//   restored: yes|no
//   cause: <the cause the restore gave>
//   failed at: <the last statement SQLite said it failed, with its message>
//   left: <the files beside the database afterwards>
#include "DatabaseBackup.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTextStream>

#include <sqlite3.h>

#include <csignal>

namespace {

const QString Database = QStringLiteral("DAQ.db3");

// SQLite's log of what failed: a statement that aborts names itself.
void logged(void *failures, int, const char *message)
{
    static_cast<QStringList *>(failures)->append(QString::fromUtf8(message));
}

} // namespace

int main(int argc, char **argv)
{
    static QStringList failures;
    sqlite3_config(SQLITE_CONFIG_LOG, logged, &failures);
    QCoreApplication app(argc, argv);
    std::signal(SIGXFSZ, SIG_IGN);
    QTextStream out(stdout);
    out.setCodec("UTF-8");
    QString cause;
    const QString copy = DatabaseBackup::restoreCopyName(Database);
    bool restored = DatabaseBackup::prepareRestore(app.arguments().value(1), Database, cause);
    if (restored && !DatabaseBackup::replaceDatabase(copy, Database)) {
        restored = false;
        cause = QStringLiteral("the swap failed");
        QFile::remove(copy);
    }
    out << "restored: " << (restored ? "yes" : "no") << "\n";
    if (!restored) {
        const QStringList aborts = failures.filter(QStringLiteral("statement aborts"));
        out << "cause: " << cause << "\n"
            << "failed at: " << aborts.value(aborts.size() - 1, failures.value(failures.size() - 1)) << "\n";
    }
    out << "left: " << QDir().entryList(QDir::Files | QDir::Hidden, QDir::Name).join(QLatin1Char(','))
        << "\n";
    return 0;
}
