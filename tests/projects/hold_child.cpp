// Another program holding the database, for the tests of a run that meets it: it opens the given
// file, begins a transaction with the given statement ("begin immediate" takes the write lock,
// "begin exclusive" shuts readers out as well), prints "held" once it holds the lock, and commits
// when a line arrives on its standard input or the input closes. Exit code 0 when the hold was
// taken and let go.
#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <cstdio>
#include <iostream>
#include <string>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3)
        return 2;
    bool released = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"));
        db.setDatabaseName(args.at(1));
        QSqlQuery query(db);
        if (!db.open() || !query.exec(args.at(2))) {
            std::fprintf(stderr, "hold failed: %s\n", qPrintable(db.lastError().text() + query.lastError().text()));
            return 3;
        }
        std::printf("held\n");
        std::fflush(stdout);
        std::string line;
        std::getline(std::cin, line);
        released = query.exec(QStringLiteral("commit"));
        query.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(QLatin1String(QSqlDatabase::defaultConnection));
    std::printf(released ? "released\n" : "release failed\n");
    return released ? 0 : 4;
}
