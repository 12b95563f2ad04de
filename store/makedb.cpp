// Build step: writes the "DAQ.db3" delivered with the program, holding the delivered tables
// (empty) and the sample index, from the same table descriptions the program uses at start.
#include "ToolSchema.h"

#include <QCoreApplication>
#include <QFile>
#include <QSqlDatabase>
#include <QTextStream>

namespace {

bool writeDatabase(const QString &path)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"));
    db.setDatabaseName(path);
    const bool ok = db.open() && ToolSchema::createMissingDelivered(db) && ToolSchema::createSampleIndex(db);
    db.close();
    return ok;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        QTextStream(stderr) << "usage: tovrel_makedb <output file>\n";
        return 2;
    }
    const QString target = QString::fromLocal8Bit(argv[1]);
    const QString partial = target + QStringLiteral(".part");
    QFile::remove(partial);
    bool ok = writeDatabase(partial);
    QSqlDatabase::removeDatabase(QLatin1String(QSqlDatabase::defaultConnection));
    ok = ok && (!QFile::exists(target) || QFile::remove(target)) && QFile::rename(partial, target);
    if (!ok) {
        QFile::remove(partial);
        QTextStream(stderr) << "cannot write " << target << "\n";
    }
    return ok ? 0 : 1;
}
