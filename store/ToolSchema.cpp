/*
 * Builds the table descriptions once and answers questions about them. makeTables lists every
 * table with its column definitions and whether it is delivered. ToolTable turns those definitions
 * into column names and a CREATE statement. The ToolSchema helpers run against a given connection:
 * they look tables up in sqlite_master, create them, and add the sample index. Each failure's text
 * comes from ToolSql::errorText and goes into an optional output string; a null pointer means the
 * caller only wants the bool.
 */
#include "ToolSchema.h"

#include "ToolSql.h"

#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>

namespace {

// Gives each name the TEXT type in the same order: "Name" becomes "Name TEXT".
QStringList textColumns(const QStringList &names)
{
    QStringList definitions;
    for (const QString &name : names)
        definitions << name + QStringLiteral(" TEXT");
    return definitions;
}

// Column order here is the stored order that columns() reports. The first six tables are the
// delivered ones and hold only TEXT columns. The four tables the program creates itself add NOT
// NULL or key constraints. channelFields gives ChannelData the same order of per-channel fields as
// CalibrationData.
QVector<ToolTable> makeTables()
{
    const QStringList channelFields{"Number",   "Type",     "Range",      "Wire",      "Unit", "A",
                                    "B",        "C",        "D",          "R0",        "A4",   "B4",
                                    "Offset_M", "Offset_B", "Parameter1", "Parameter2"};
    return {
        {"SystemSet", textColumns({"Name", "Data"}), true},
        {"Collection",
         textColumns({"Model", "Serial", "SignalMode", "Signal1", "Signal2", "Rate", "Interval", "CHSerial",
                      "CHUnit"}),
         true},
        {"ChannelData", textColumns(QStringList{"Name", "Mode"} + channelFields), true},
        {"Parameters",
         textColumns({"Name", "SaveTime", "StartTime", "Model", "Serial", "SignalMode", "Signal1", "Signal2",
                      "Rate", "Interval", "Channel", "Setting1", "Setting2", "Setting3", "Unit", "Offset_M",
                      "Offset_B", "DisplayUnit"}),
         true},
        {"ParametersData", textColumns({"Name", "Time", "Data"}), true},
        {"AuditLog", textColumns({"Time", "Type", "Content"}), true},
        {"Calibration",
         QStringList{"TimeName TEXT PRIMARY KEY UNIQUE NOT NULL"} +
             textColumns({"Model", "Serial", "CHNumber"}),
         false},
        {"CalibrationData",
         QStringList{"Name TEXT NOT NULL"} +
             textColumns({"Number", "Type", "Range", "Wire", "A", "B", "C", "D", "R0", "A4", "B4", "Offset_M",
                          "Offset_B", "Parameter1", "Parameter2", "CList", "DList"}),
         false},
        // The program's own beside CalibrationData, whose form earlier versions write by position:
        // the set-point of each point of a channel, with the points they were taken with.
        {"CalibrationSetpoints",
         QStringList{"Name TEXT NOT NULL", "Number TEXT NOT NULL"} + textColumns({"CList", "DList", "SList"}),
         false},
        // What a calibration found on a logger before changing it, until it is given back: one
        // row for the logger (Number 0) and one per channel and part, each part's value in the
        // program's own binary form, so that texts, bytes and numbers come back as they went in.
        {"CalibrationImage",
         {"Model TEXT NOT NULL", "Serial TEXT NOT NULL", "Part TEXT NOT NULL", "Number INTEGER NOT NULL",
          "Data BLOB NOT NULL"},
         false},
    };
}

} // namespace

// Takes each definition's first word: "TimeName TEXT PRIMARY KEY UNIQUE NOT NULL" gives
// "TimeName".
QStringList ToolTable::columns() const
{
    QStringList names;
    for (const QString &definition : definitions)
        names << definition.section(QLatin1Char(' '), 0, 0);
    return names;
}

// The table name and definitions come from the fixed list, so nothing outside goes into the text.
// For example, it yields "CREATE TABLE IF NOT EXISTS SystemSet(Name TEXT,Data TEXT)"; IF NOT
// EXISTS lets an existing table pass.
QString ToolTable::createStatement() const
{
    return QStringLiteral("CREATE TABLE IF NOT EXISTS %1(%2)").arg(name, definitions.join(QLatin1Char(',')));
}

namespace ToolSchema {

// The static is built on first use, once and thread-safely, and lives for the whole program, so
// the returned reference stays valid.
const QVector<ToolTable> &tables()
{
    static const QVector<ToolTable> all = makeTables();
    return all;
}

// A name not in the list ends the program through qFatal instead of returning, so callers may pass
// only listed names.
const ToolTable &table(const QString &name)
{
    for (const ToolTable &t : tables()) {
        if (t.name == name)
            return t;
    }
    qFatal("unknown table %s", qPrintable(name));
}

namespace {

// Runs the statement unprepared; the error text is written only on failure and only when a target
// is given.
bool run(const QSqlDatabase &db, const QString &sql, QString *error)
{
    QSqlQuery query(db);
    if (query.exec(sql))
        return true;
    if (error)
        *error = ToolSql::errorText(db, query.lastError());
    return false;
}

} // namespace

// On success failure is left untouched, so it can tell a missing table from a failed check only if
// the caller passes it empty.
bool hasTable(const QSqlDatabase &db, const QString &name, QString *failure)
{
    QSqlQuery query(db);
    query.prepare(QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' AND name = :tableName"));
    query.bindValue(QStringLiteral(":tableName"), name);
    if (query.exec())
        return query.next();
    if (failure)
        *failure = ToolSql::errorText(db, query.lastError());
    return false;
}

bool createTable(const QSqlDatabase &db, const QString &name, QString *error)
{
    return run(db, table(name).createStatement(), error);
}

// Tables that are not delivered are skipped. A fresh failure per table keeps an earlier table's
// text out of the test below, and tables created before a failure stay.
bool createMissingDelivered(const QSqlDatabase &db, QString *error)
{
    for (const ToolTable &t : tables()) {
        QString failure;
        if (!t.delivered || hasTable(db, t.name, &failure))
            continue;
        // A non-empty failure means the lookup itself failed, so no create is tried.
        if (!failure.isEmpty() || !createTable(db, t.name, &failure)) {
            if (error)
                *error = failure;
            return false;
        }
    }
    return true;
}

// IF NOT EXISTS makes a repeated call succeed without change.
bool createSampleIndex(const QSqlDatabase &db, QString *error)
{
    return run(db, QStringLiteral("CREATE INDEX IF NOT EXISTS ParametersData_Name ON ParametersData(Name)"),
               error);
}

} // namespace ToolSchema
