#pragma once
// The one description of the database's tables: their columns in stored order and the statements
// that create them. The build makes the delivered "DAQ.db3" from it and the start-up creates
// whatever a database lacks from it.

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVector>

struct ToolTable
{
    QString name;
    QStringList definitions; // "Column TYPE [constraints]", in column order
    bool delivered;          // part of the "DAQ.db3" shipped with the program

    QStringList columns() const;
    QString createStatement() const;
};

namespace ToolSchema {

const QVector<ToolTable> &tables();
const ToolTable &table(const QString &name);

// Whether the database holds table name. A check that could not be made is no missing table:
// false then too, with its cause in failure when given (which stays empty for a missing table).
bool hasTable(const QSqlDatabase &db, const QString &name, QString *failure = nullptr);
// Makes the table unless it exists: a table another copy of the program made meanwhile is no
// failure. False when it could not be made, with the cause in error when given.
bool createTable(const QSqlDatabase &db, const QString &name, QString *error = nullptr);
// Creates the delivered tables the database lacks; false at the first one that could not be
// looked up or created, with its cause in error when given.
bool createMissingDelivered(const QSqlDatabase &db, QString *error = nullptr);
// Reads and deletes of one project's samples go through this index instead of a full scan.
bool createSampleIndex(const QSqlDatabase &db, QString *error = nullptr);

} // namespace ToolSchema
