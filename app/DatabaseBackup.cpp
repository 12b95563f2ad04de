#include "DatabaseBackup.h"

#include "CalibrationSetpoints.h"
#include "Leftovers.h"
#include "ToolSchema.h"
#include "ToolSql.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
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
// names a file whose content is not yet there. A file that is gone stays gone: opening it to write
// would make an empty one under its name.
bool flushToDisk(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadWrite | QIODevice::ExistingOnly))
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

const QString PartSuffix = QStringLiteral(".part");

std::function<void(const QString &)> copyWrittenHook;

// The number of tables, indexes and other entries of db's schema, -1 when it cannot be read.
int schemaEntries(const QSqlDatabase &db)
{
    QSqlQuery query(db);
    return query.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")) && query.next()
               ? query.value(0).toInt()
               : -1;
}

// Copies database into target (an empty file) and tells how many schema entries the copy must hold.
bool vacuumInto(const QString &database, const QString &target, int &entries, QString &error)
{
    bool ok = false;
    const auto copy = [&](const QSqlDatabase &db) {
        entries = schemaEntries(db);
        if (entries < 0) {
            error = ToolSql::errorText(db, QSqlError());
            return;
        }
        QSqlQuery query(db);
        query.prepare(QStringLiteral("VACUUM INTO ?"));
        query.addBindValue(target);
        ok = query.exec();
        if (!ok)
            error = ToolSql::errorText(db, query.lastError());
    };
    return ToolSql::onFile(database, QStringLiteral("QSQLITE_OPEN_READONLY"), copy, &error) && ok;
}

// Whether copy is a whole database with the schema entries its source had: a file that was lost
// or cut on the way (an empty file is a valid, empty database) is no backup.
bool wholeCopy(const QString &copy, int entries, QString &error)
{
    if (!QFileInfo::exists(copy)) {
        error = QStringLiteral("the copy is gone: ") + copy;
        return false;
    }
    bool whole = false;
    const auto check = [&](const QSqlDatabase &db) {
        QSqlQuery query(db);
        whole = query.exec(QStringLiteral("PRAGMA quick_check")) && query.next()
                && query.value(0).toString() == QLatin1String("ok") && schemaEntries(db) == entries;
    };
    if (!ToolSql::onFile(copy, QStringLiteral("QSQLITE_OPEN_READONLY"), check, &error) || !whole) {
        if (error.isEmpty())
            error = QStringLiteral("the copy is damaged or incomplete: ") + copy;
        return false;
    }
    return true;
}

// Whether copy can stand in for the program's database: intact, with every table the program
// ships with; a table it adds by itself is added where an older file lacks it, and the set-points
// are brought to this version's form. False with the first cause met.
bool usableAsDatabase(const QString &copy, QString &error)
{
    bool usable = false;
    const auto check = [&](const QSqlDatabase &db) {
        QSqlQuery query(db);
        if (!query.exec(QStringLiteral("PRAGMA quick_check")) || !query.next()) {
            error = ToolSql::errorText(db, query.lastError());
            return;
        }
        if (query.value(0).toString() != QLatin1String("ok")) {
            error = QCoreApplication::translate("DatabaseBackup", "所选文件已损坏：%1")
                        .arg(query.value(0).toString());
            return;
        }
        for (const ToolTable &table : ToolSchema::tables()) {
            QString failure;
            if (ToolSchema::hasTable(db, table.name, &failure))
                continue;
            if (failure.isEmpty() && table.delivered)
                failure =
                    QCoreApplication::translate("DatabaseBackup", "所选文件不是本程序的数据库，缺少表 %1")
                        .arg(table.name);
            if (!failure.isEmpty() || !ToolSchema::createTable(db, table.name, &failure)) {
                error = failure;
                return;
            }
        }
        usable = CalibrationSetpoints::prepare(db, &error);
    };
    return ToolSql::onFile(copy, QString(), check, &error) && usable;
}

// The files SQLite keeps beside a database while it is in use, or after a crash.
const QStringList JournalSuffixes{QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")};
// SQLite's codes (without their extended part) for a database another connection holds.
bool heldElsewhere(const QSqlError &error)
{
    const int code = error.nativeErrorCode().toInt() & 0xff;
    return code == 5 || code == 6;
}

// Makes database a file that holds all of itself, its write-ahead log written back into it, and
// leaves nothing beside it: a log or index left there would be read together with whatever file
// is put in its place. False while another connection holds it (another program, a backup still
// running); then nothing is changed. A damaged file gives no busy answer and its leftovers are
// removed, so that a restore can still replace it.
bool standAlone(const QString &database)
{
    if (!QFileInfo::exists(database))
        return true;
    bool held = false;
    ToolSql::onFile(database, QString(), [&](const QSqlDatabase &db) {
        QSqlQuery query(db);
        if (!query.exec(QStringLiteral("PRAGMA journal_mode = DELETE"))) {
            held = heldElsewhere(query.lastError());
            qWarning() << "数据库日志未能写回：" << database << query.lastError().text();
        }
    });
    if (held)
        return false;
    bool alone = true;
    for (const QString &suffix : JournalSuffixes) {
        const QString file = database + suffix;
        if (QFileInfo::exists(file) && !QFile::remove(file))
            alone = false;
    }
    return alone;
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
    // what a killed run leaves is neither taken for a backup nor in the next run's way; it is
    // removed here once no live copy claims it. SQLite fills the empty file the temporary starts
    // as; the claim keeps every other copy's sweep, in any process, off it meanwhile.
    removeLeftovers(QFileInfo(target).absolutePath());
    ClaimedTemporary part;
    if (!part.create(target + QStringLiteral(".XXXXXX") + PartSuffix)) {
        error = part.errorString();
        return false;
    }
    int entries = -1;
    if (!vacuumInto(database, part.fileName(), entries, error))
        return false;
    if (copyWrittenHook)
        copyWrittenHook(part.fileName());
    if (!flushToDisk(part.fileName())) {
        error = QStringLiteral("cannot write ") + part.fileName();
        return false;
    }
    if (!wholeCopy(part.fileName(), entries, error))
        return false;
    // A rename never replaces an existing file: a backup of the same minute made meanwhile stays
    // as it is.
    if (!part.renameTo(target)) {
        error = part.errorString();
        return false;
    }
    return true;
}

void setCopyWrittenHook(const std::function<void(const QString &)> &hook)
{
    copyWrittenHook = hook;
}

void removeLeftovers(const QString &folder)
{
    if (folder.isEmpty())
        return;
    // "<backup>_DAQ.db3.XXXXXX.part", "<restore copy>.restore.XXXXXX.part" and the restore copy
    // "DAQ.db3.restore" itself, nothing else.
    static const QRegularExpression leftover(
        QStringLiteral("^(.*(_DAQ\\.db3|\\.restore)\\.[A-Za-z0-9]{6}\\.part|DAQ\\.db3\\.restore)$"));
    for (const QString &path : removeUnclaimed(QDir(folder), leftover))
        qInfo() << "删除中断的备份留下的文件：" << path;
}

bool prepareRestore(const QString &chosen, const QString &database, QString &error)
{
    const QString copy = restoreCopyName(database);
    QFile::remove(copy);
    if (!QFileInfo::exists(chosen))
        error = QCoreApplication::translate("DatabaseBackup", "所选文件不存在：%1").arg(chosen);
    else if (backup(chosen, copy, error) && usableAsDatabase(copy, error))
        return true;
    QFile::remove(copy);
    return false;
}

QString restoreCopyName(const QString &database)
{
    // Called by other files' constants: no constant of this file may be used here.
    return database + QStringLiteral(".restore");
}

QString keptAsideName(const QString &database)
{
    return database + QStringLiteral(".previous");
}

bool replaceDatabase(const QString &restored, const QString &database)
{
    const QString aside = keptAsideName(database);
    QFile::remove(aside);
    if (!standAlone(database))
        return false;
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
