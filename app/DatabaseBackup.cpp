#include "DatabaseBackup.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QVariant>

namespace DatabaseBackup {

QString targetName(const QString &folder, const QDateTime &time)
{
    const QString target = folder + QStringLiteral("/") + time.toString(QStringLiteral("yyyy_MM_dd_hh_mm"))
                           + QStringLiteral("_DAQ.db3");
    return QDir::toNativeSeparators(target).replace(QLatin1Char('\\'), QLatin1Char('/'));
}

bool backup(const QString &database, const QString &target, QString &error)
{
    // SQLite accepts an empty existing file as target; a backup must never land on any
    // existing file, so that case is refused here.
    if (QFileInfo::exists(target)) {
        error = QStringLiteral("target exists");
        return false;
    }
    const QString connection =
        QStringLiteral("Backup_%1").arg(reinterpret_cast<quintptr>(QThread::currentThreadId()));
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(database);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (db.open()) {
            QSqlQuery query(db);
            query.prepare(QStringLiteral("VACUUM INTO ?"));
            query.addBindValue(target);
            ok = query.exec();
            if (!ok)
                error = query.lastError().text();
        } else {
            error = db.lastError().text();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    return ok;
}

} // namespace DatabaseBackup
