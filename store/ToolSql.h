#pragma once
// Statement helpers shared by Tool and ToolSqlUp: every value goes in as a bound parameter, the
// statement texts stay fixed.

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantList>

class QSqlError;
class QSqlQuery;

#include <functional>

namespace ToolSql {

using Row = QStringList;

// The default connection for an empty name, otherwise the named one (opened when it is closed).
QSqlDatabase connection(const QString &name = QString());

// A text as stored: never SQL NULL, so an empty value is an empty text as in every stored row.
QVariant text(const QString &value);

// Prepares sql on query, binds values positionally and runs it once; the query then holds its
// results and its error.
bool run(QSqlQuery &query, const QString &sql, const QVariantList &values);
// Prepares sql, binds values positionally and runs it once.
bool exec(const QSqlDatabase &db, const QString &sql, const QVariantList &values = {});
// As exec, and tells how many rows the statement changed.
bool exec(const QSqlDatabase &db, const QString &sql, const QVariantList &values, int &changedRows);
// The row a query stands on, its columns as texts.
Row currentRow(const QSqlQuery &query);
// As exec, and collects every result row with its columns as texts.
bool select(const QSqlDatabase &db, const QString &sql, const QVariantList &values, QList<Row> &rows);
// "insert into <table> (<columns>) values ( ?,...)": the table's columns by name, one placeholder
// each.
QString insertStatement(const QString &table);

// Opens file on a connection of its own, with the driver's connect options, runs body on it and
// removes the connection again once body's queries are gone: for a file beside the program's
// database (a copy being made or checked). False, with the driver's text in openError, when the
// file could not be opened; body does not run then.
bool onFile(const QString &file, const QString &options,
            const std::function<void(const QSqlDatabase &)> &body, QString *openError = nullptr);

// Runs body inside one transaction: committed when body succeeds, rolled back otherwise. On
// failure error (when given) holds the first error met: the beginning's, the statement's that
// made body fail, or the commit's, never the rollback's after it.
bool transaction(const QSqlDatabase &db, const std::function<bool()> &body, QString *error = nullptr);
// As transaction(), begun with "BEGIN IMMEDIATE": body runs under the write lock from its first
// statement on, so that no other connection changes what it reads before it ends.
bool lockedTransaction(const QSqlDatabase &db, const std::function<bool()> &body, QString *error = nullptr);

// For work that makes what a database lacks (tables, settings rows), which several copies of the
// program may do at once: body looks at what is there and writes only what is missing, and runs
// as one transaction that takes the write lock only when body has something to write. First as
// transaction() runs it, so that a body with nothing to write neither waits for another writer
// nor needs a writable file; when that fails (it may have lost the race to another connection
// making the same), once more inside "BEGIN IMMEDIATE", which waits for the other writer and then
// sees what it made. body must decide from what it reads, as it may run twice. error: as for
// transaction(), of the last run.
bool transactionForMissing(const QSqlDatabase &db, const std::function<bool()> &body,
                           QString *error = nullptr);

// Runs body under a savepoint: its statements stay or go together, whether or not a transaction
// is open around them (inside one they go with it). False when body failed or the savepoint could
// not be taken.
bool atomically(const QSqlDatabase &db, const std::function<bool()> &body);

// The text of error, which just happened on db, for a log or a message: the driver's text and,
// where SQLite still holds that failure, its extended result code and the system's cause of a
// failed file operation ("File too large", "No space left on device"). With no error given,
// SQLite's own account of its last failure on db; empty when it holds none. For a db whose open
// failed, the driver let go of SQLite's account: the file is opened once more the same way to
// learn the system's cause ("Permission denied").
QString errorText(const QSqlDatabase &db, const QSqlError &error);

// Whether error says another connection held the database (busy or locked): a later try may
// succeed.
bool isHeld(const QSqlError &error);

// Whether error says SQLite refused the statement itself (a form this SQLite does not know, a
// change its schema does not allow) rather than failed to carry it out (an I/O error, a full
// disk, another connection's lock): a refusal undoes that statement alone, never the transaction
// around it.
bool isRefused(const QSqlError &error);

// Whether db is known to be outside any transaction. SQLite ends one by itself when a statement
// in it meets an I/O error or a full disk, undoing all it held: what answers a failure inside a
// transaction asks this first, as it would otherwise run on its own and be committed at once.
// False where SQLite's state cannot be read (a driver with a SQLite of its own).
bool outsideTransaction(const QSqlDatabase &db);

// Puts the open database of db in write-ahead-log mode, which stays with the file: readers (a
// backup among them) then never hold up the one writer, nor it them. Another connection's write
// is waited for as long as the connection's busy time-out. False when the file could not be
// switched (held longer, or a file that has no such mode), logged with the file and the cause; it
// works on in its old mode.
bool useWriteAheadLog(const QSqlDatabase &db);
// One try of the same, at once: true when the file is in write-ahead-log mode now; otherwise held
// tells whether another connection held it (a later try may succeed), cause what SQLite said.
bool tryWriteAheadLog(const QSqlDatabase &db, bool &held, QString *cause = nullptr);

// Writes the write-ahead log back into the database file and empties it, so that what was just
// overwritten or deleted (zeroed, with secure_delete) leaves the file now rather than at the next
// checkpoint. False when a reader kept part of the log in use.
bool writeBackLog(const QSqlDatabase &db);

// A LIKE pattern matching every text that contains needle literally (escape character "\").
QString containsPattern(const QString &needle);

} // namespace ToolSql
