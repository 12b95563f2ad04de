#include "ToolSql.h"

#include "ToolSchema.h"

#include <QDeadlineTimer>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QThread>

#include <sqlite3.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace ToolSql {

QSqlDatabase connection(const QString &name)
{
    return name.isEmpty() ? QSqlDatabase::database() : QSqlDatabase::database(name);
}

QVariant text(const QString &value)
{
    return value.isNull() ? QVariant(QStringLiteral("")) : QVariant(value);
}

bool run(QSqlQuery &query, const QString &sql, const QVariantList &values)
{
    if (!query.prepare(sql))
        return false;
    for (int i = 0; i < values.size(); ++i)
        query.bindValue(i, values.at(i));
    return query.exec();
}

bool exec(const QSqlDatabase &db, const QString &sql, const QVariantList &values)
{
    QSqlQuery query(db);
    return run(query, sql, values);
}

bool exec(const QSqlDatabase &db, const QString &sql, const QVariantList &values, int &changedRows)
{
    QSqlQuery query(db);
    if (!run(query, sql, values))
        return false;
    changedRows = query.numRowsAffected();
    return true;
}

Row currentRow(const QSqlQuery &query)
{
    const int count = query.record().count();
    Row row;
    row.reserve(count);
    for (int i = 0; i < count; ++i)
        row << query.value(i).toString();
    return row;
}

bool select(const QSqlDatabase &db, const QString &sql, const QVariantList &values, QList<Row> &rows)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!run(query, sql, values))
        return false;
    rows.clear();
    while (query.next())
        rows << currentRow(query);
    return true;
}

QString insertStatement(const QString &table)
{
    // Named, so that a column the table holds beyond the program's (a file another version
    // changed) takes its default instead of failing the insert.
    const QStringList columns = ToolSchema::table(table).columns();
    QStringList marks;
    for (int i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    return QStringLiteral("insert into %1 (%2) values ( %3)")
        .arg(table, columns.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
}

namespace {

// Qt's driver may carry a SQLite of its own (its Windows builds do), whose connections this
// program's SQLite cannot read: they are read only when both are the very same build.
bool driverSharesSqlite()
{
    static const bool shared = [] {
        const QString name = QStringLiteral("SqliteBuild");
        bool same = false;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(QStringLiteral(":memory:"));
            if (db.open()) {
                QSqlQuery query(db);
                same = query.exec(QStringLiteral("select sqlite_source_id()")) && query.next() &&
                       query.value(0).toString() == QLatin1String(sqlite3_sourceid());
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
        return same;
    }();
    return shared;
}

// The SQLite connection under db; null for another driver, a closed connection or a SQLite of
// another build.
sqlite3 *sqliteHandle(const QSqlDatabase &db)
{
    if (!driverSharesSqlite())
        return nullptr;
    const QSqlDriver *driver = db.driver();
    const QVariant handle = driver ? driver->handle() : QVariant();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(handle.constData());
}

bool isFailure(int code)
{
    const int primary = code & 0xff;
    return primary != SQLITE_OK && primary != SQLITE_ROW && primary != SQLITE_DONE;
}

void keep(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

// SQLite's account of the failure code on handle: the extended code and, for a failed file
// operation, the system's cause. The system's error number is kept for failed file operations
// only; for anything else it would be an older failure's. A full disk has a code of its own,
// without the number: SQLite gives it for a write the disk has no room for (the program sets no
// page limit).
QString accountOf(sqlite3 *handle, int code)
{
    QString account = QStringLiteral("SQLite %1").arg(code);
    const int system = sqlite3_system_errno(handle);
    if (system != 0 && ((code & 0xff) == SQLITE_IOERR || (code & 0xff) == SQLITE_CANTOPEN))
        account += QStringLiteral(": ") + qt_error_string(system);
    else if ((code & 0xff) == SQLITE_FULL)
        account += QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(ENOSPC));
    return account;
}

// Why db's file cannot be opened, from a second open made as the driver makes it (which creates
// the file only where the driver's open would have); empty when it opens now.
QString reopenAccount(const QSqlDatabase &db)
{
    const QString file = db.databaseName();
    const bool readOnly = db.connectOptions().contains(QLatin1String("QSQLITE_OPEN_READONLY"));
    const int flags = readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    sqlite3 *handle = nullptr;
    const int code = sqlite3_open_v2(file.toUtf8().constData(), &handle, flags, nullptr);
    QString account =
        code != SQLITE_OK && handle ? accountOf(handle, sqlite3_extended_errcode(handle)) : QString();
    sqlite3_close(handle);
    // A file that could not be made: SQLite's last try was to read it, which tells only that it is
    // missing. The cause is the making's (a folder that may not be written to).
    if (!account.isEmpty() && !readOnly && !QFileInfo::exists(file)) {
        QFile made(file);
        if (made.open(QIODevice::ReadWrite | QIODevice::NewOnly))
            made.remove();
        else
            account = account.section(QLatin1Char(':'), 0, 0) + QStringLiteral(": ") + made.errorString();
    }
    return account;
}

bool inTransaction(const QSqlDatabase &db, const QString &begin, const std::function<bool()> &body,
                   QString *error)
{
    {
        QSqlQuery opening(db);
        if (!opening.exec(begin)) {
            keep(error, errorText(db, opening.lastError()));
            return false;
        }
    }
    QSqlDatabase handle = db;
    if (!body())
        keep(error, errorText(db, QSqlError()));
    else if (handle.commit())
        return true;
    else
        keep(error, errorText(db, handle.lastError()));
    // SQLite ends a transaction itself when its COMMIT meets an I/O error or a full disk: a
    // rollback then fails with an error of its own, which would hide the cause.
    if (!outsideTransaction(db))
        handle.rollback();
    return false;
}

} // namespace

QString errorText(const QSqlDatabase &db, const QSqlError &error)
{
    QString text = error.text().trimmed();
    if (db.isOpenError()) {
        const QString account = reopenAccount(db);
        return account.isEmpty() ? text : text + QStringLiteral(" [") + account + QLatin1Char(']');
    }
    sqlite3 *handle = sqliteHandle(db);
    if (!handle)
        return text;
    const int code = sqlite3_extended_errcode(handle);
    // SQLite holds only its last failure: one of another kind than error is no account of it.
    bool isNumber = false;
    const int reported = error.nativeErrorCode().toInt(&isNumber);
    if (!isFailure(code) || (isNumber && (reported & 0xff) != (code & 0xff)))
        return text;
    if (text.isEmpty())
        text = QString::fromUtf8(sqlite3_errmsg(handle));
    return text + QStringLiteral(" [") + accountOf(handle, code) + QLatin1Char(']');
}

bool transaction(const QSqlDatabase &db, const std::function<bool()> &body, QString *error)
{
    return inTransaction(db, QStringLiteral("BEGIN"), body, error);
}

bool lockedTransaction(const QSqlDatabase &db, const std::function<bool()> &body, QString *error)
{
    return inTransaction(db, QStringLiteral("BEGIN IMMEDIATE"), body, error);
}

bool transactionForMissing(const QSqlDatabase &db, const std::function<bool()> &body, QString *error)
{
    return inTransaction(db, QStringLiteral("BEGIN"), body, nullptr) || lockedTransaction(db, body, error);
}

bool atomically(const QSqlDatabase &db, const std::function<bool()> &body)
{
    const QString name = QStringLiteral("atomically");
    if (!exec(db, QStringLiteral("SAVEPOINT ") + name))
        return false;
    if (body() && exec(db, QStringLiteral("RELEASE ") + name))
        return true;
    exec(db, QStringLiteral("ROLLBACK TO ") + name);
    exec(db, QStringLiteral("RELEASE ") + name);
    return false;
}

bool onFile(const QString &file, const QString &options,
            const std::function<void(const QSqlDatabase &)> &body, QString *openError)
{
    static std::atomic<int> serial{0};
    const QString connection = QStringLiteral("File_%1").arg(serial++);
    bool opened = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(file);
        db.setConnectOptions(options);
        opened = db.open();
        if (opened)
            body(db);
        else if (openError)
            *openError = db.lastError().text();
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    return opened;
}

namespace {

// How long a statement of db waits for another connection to let go: the driver's busy time-out,
// as its connect options set it or by default.
int busyTimeoutMs(const QSqlDatabase &db)
{
    constexpr int DriverDefaultMs = 5000;
    const QString option = QStringLiteral("QSQLITE_BUSY_TIMEOUT=");
    for (const QString &part : db.connectOptions().split(QLatin1Char(';'))) {
        bool ok = false;
        const int ms = part.trimmed().startsWith(option) ? part.trimmed().mid(option.size()).toInt(&ok) : 0;
        if (ok)
            return ms;
    }
    return DriverDefaultMs;
}

} // namespace

bool isHeld(const QSqlError &error)
{
    // Extended codes keep their primary code in the low byte.
    const int code = error.nativeErrorCode().toInt() & 0xff;
    return code == SQLITE_BUSY || code == SQLITE_LOCKED;
}

bool isRefused(const QSqlError &error)
{
    return (error.nativeErrorCode().toInt() & 0xff) == SQLITE_ERROR;
}

bool outsideTransaction(const QSqlDatabase &db)
{
    sqlite3 *handle = sqliteHandle(db);
    return handle && sqlite3_get_autocommit(handle);
}

bool tryWriteAheadLog(const QSqlDatabase &db, bool &held, QString *cause)
{
    QSqlQuery query(db);
    if (query.exec(QStringLiteral("PRAGMA journal_mode = WAL")) && query.next() &&
        query.value(0).toString().compare(QLatin1String("wal"), Qt::CaseInsensitive) == 0)
        return true;
    held = isHeld(query.lastError());
    keep(cause, errorText(db, query.lastError()));
    return false;
}

bool useWriteAheadLog(const QSqlDatabase &db)
{
    // The switch needs the file to itself for a moment. SQLite waits out readers, but meets another
    // connection's write with "database is locked" at once, busy time-out or not: the switch is
    // tried again, for as long as a write of this connection would wait.
    constexpr int RetryPauseMs = 50;
    const QDeadlineTimer deadline(busyTimeoutMs(db));
    for (;;) {
        bool held = false;
        QString cause;
        if (tryWriteAheadLog(db, held, &cause))
            return true;
        if (!held || deadline.hasExpired()) {
            qWarning() << "数据库未能切换到WAL模式：" << db.databaseName() << cause;
            return false;
        }
        QThread::msleep(RetryPauseMs);
    }
}

bool writeBackLog(const QSqlDatabase &db)
{
    QSqlQuery query(db);
    return query.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")) && query.next() &&
           query.value(0).toInt() == 0;
}

QString containsPattern(const QString &needle)
{
    QString escaped = needle;
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    escaped.replace(QLatin1Char('%'), QStringLiteral("\\%"));
    escaped.replace(QLatin1Char('_'), QStringLiteral("\\_"));
    return QLatin1Char('%') + escaped + QLatin1Char('%');
}

} // namespace ToolSql
