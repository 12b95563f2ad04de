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

bool hasTable(const QSqlDatabase &db, const QString &name);
// False when the table could not be made, with the cause in error when given.
bool createTable(const QSqlDatabase &db, const QString &name, QString *error = nullptr);
// Creates the delivered tables the database lacks; false when one could not be created, with the
// first cause in error when given.
bool createMissingDelivered(const QSqlDatabase &db, QString *error = nullptr);
// Reads and deletes of one project's samples go through this index instead of a full scan.
bool createSampleIndex(const QSqlDatabase &db);

} // namespace ToolSchema
