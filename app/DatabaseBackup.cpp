#include "DatabaseBackup.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryFile>
#include <QThread>
#include <QVariant>

#ifdef Q_OS_WIN
#include <io.h>
#include <windows.h>
#else
#include <cstdio>
#include <unistd.h>
#endif

namespace DatabaseBackup {

namespace {

// Writes what the system still holds of file to the disk, so that a rename done after it never
// names a file whose content is not yet there.
bool flushToDisk(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadWrite))
        return false;
#ifdef Q_OS_WIN
    return _commit(f.handle()) == 0;
#else
    return ::fsync(f.handle()) == 0;
#endif
}

// Renames from to to, replacing to when it exists, in one step of the file system.
bool renameOver(const QString &from, const QString &to)
{
#ifdef Q_OS_WIN
    return MoveFileExW(reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(from).utf16()),
                       reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(to).utf16()),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
#else
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
#endif
}

// A second name for file's content: a hard link where the file system has them, else a copy
// written to disk.
bool keepAside(const QString &file, const QString &aside)
{
#ifndef Q_OS_WIN
    if (::link(QFile::encodeName(file).constData(), QFile::encodeName(aside).constData()) == 0)
        return true;
#endif
    return QFile::copy(file, aside) && flushToDisk(aside);
}

bool vacuumInto(const QString &database, const QString &target, QString &error)
{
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

} // namespace

QString targetName(const QString &folder, const QDateTime &time)
{
    const QString target = folder + QStringLiteral("/") + time.toString(QStringLiteral("yyyy_MM_dd_hh_mm"))
                           + QStringLiteral("_DAQ.db3");
    return QDir::toNativeSeparators(target).replace(QLatin1Char('\\'), QLatin1Char('/'));
}

bool backup(const QString &database, const QString &target, QString &error)
{
    if (QFileInfo::exists(target)) {
        error = QStringLiteral("target exists");
        return false;
    }
    if (!QFileInfo::exists(database)) {
        error = QStringLiteral("no database ") + database;
        return false;
    }
    // The temporary's name ends in ".part", never in "_DAQ.db3", and is new for every run, so
    // what a killed run leaves is neither taken for a backup nor in the next run's way. SQLite
    // fills the empty file the temporary starts as.
    QTemporaryFile part(target + QStringLiteral(".XXXXXX.part"));
    if (!part.open()) {
        error = part.errorString();
        return false;
    }
    part.close();
    if (!vacuumInto(database, part.fileName(), error))
        return false;
    if (!flushToDisk(part.fileName())) {
        error = QStringLiteral("cannot write ") + part.fileName();
        return false;
    }
    // QFile::rename never replaces an existing file: a backup of the same minute made meanwhile
    // stays as it is.
    if (!part.rename(target)) {
        error = part.errorString();
        return false;
    }
    part.setAutoRemove(false);
    return true;
}

QString keptAsideName(const QString &database)
{
    return database + QStringLiteral(".previous");
}

bool replaceDatabase(const QString &restored, const QString &database)
{
    const QString aside = keptAsideName(database);
    QFile::remove(aside);
    if (!flushToDisk(restored))
        return false;
    if (QFileInfo::exists(database) && !keepAside(database, aside))
        return false;
    if (!renameOver(restored, database))
        return false;
    QFile::remove(aside);
    return true;
}

bool recoverKeptAside(const QString &database)
{
    const QString aside = keptAsideName(database);
    if (QFileInfo::exists(database) || !QFileInfo::exists(aside))
        return false;
    if (!QFile::rename(aside, database)) {
        qWarning() << "数据库缺失，无法恢复保留的文件：" << aside;
        return false;
    }
    qWarning() << "数据库缺失，已恢复恢复前保留的文件：" << aside;
    return true;
}

} // namespace DatabaseBackup
