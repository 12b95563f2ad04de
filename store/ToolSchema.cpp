#include "ToolSchema.h"

#include "ToolSql.h"

#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>

namespace {

QStringList textColumns(const QStringList &names)
{
    QStringList definitions;
    for (const QString &name : names)
        definitions << name + QStringLiteral(" TEXT");
    return definitions;
}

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
    };
}

} // namespace

QStringList ToolTable::columns() const
{
    QStringList names;
    for (const QString &definition : definitions)
        names << definition.section(QLatin1Char(' '), 0, 0);
    return names;
}

QString ToolTable::createStatement() const
{
    return QStringLiteral("CREATE TABLE %1(%2)").arg(name, definitions.join(QLatin1Char(',')));
}

namespace ToolSchema {

const QVector<ToolTable> &tables()
{
    static const QVector<ToolTable> all = makeTables();
    return all;
}

const ToolTable &table(const QString &name)
{
    for (const ToolTable &t : tables()) {
        if (t.name == name)
            return t;
    }
    qFatal("unknown table %s", qPrintable(name));
}

bool hasTable(const QSqlDatabase &db, const QString &name)
{
    QSqlQuery query(db);
    query.prepare(QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' AND name = :tableName"));
    query.bindValue(QStringLiteral(":tableName"), name);
    return query.exec() && query.next();
}

bool createTable(const QSqlDatabase &db, const QString &name, QString *error)
{
    QSqlQuery query(db);
    if (query.exec(table(name).createStatement()))
        return true;
    if (error)
        *error = ToolSql::errorText(db, query.lastError());
    return false;
}

bool createMissingDelivered(const QSqlDatabase &db, QString *error)
{
    bool ok = true;
    for (const ToolTable &t : tables()) {
        QString cause;
        if (t.delivered && !hasTable(db, t.name) && !createTable(db, t.name, &cause)) {
            qWarning() << "数据库新建失败!" << t.name << cause;
            if (ok && error)
                *error = cause;
            ok = false;
        }
    }
    return ok;
}

bool createSampleIndex(const QSqlDatabase &db)
{
    QSqlQuery query(db);
    return query.exec(
        QStringLiteral("CREATE INDEX IF NOT EXISTS ParametersData_Name ON ParametersData(Name)"));
}

} // namespace ToolSchema
