#pragma once
// Store tests work on a real "DAQ.db3" in the scratch working directory, opened on the default
// connection as the main window opens it, and check stored texts through a second connection.

#include "ScratchDatabase.h"
#include "ToolSqlUp.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>
#include <QtTest>

namespace tovrel::test {

inline void closeDefaultDatabase()
{
    for (const QString &name : QSqlDatabase::connectionNames()) {
        QSqlDatabase::database(name, false).close();
        QSqlDatabase::removeDatabase(name);
    }
}

inline bool openDefaultDatabase(const QString &file = QStringLiteral("DAQ.db3"))
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"));
    db.setDatabaseName(file);
    return db.open();
}

// A fresh database with every table, as a first start leaves it.
inline bool openFreshDatabase()
{
    closeDefaultDatabase();
    QFile::remove(QStringLiteral("DAQ.db3"));
    return openDefaultDatabase() && ToolSqlUp().IsUpDataV2_0_4();
}

// Rows of a statement run on a connection of its own: what is really in the file.
inline QList<QStringList> storedRows(const QString &sql, const QString &file = QStringLiteral("DAQ.db3"))
{
    QList<QStringList> rows;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("check"));
        db.setDatabaseName(file);
        if (db.open()) {
            QSqlQuery query(sql, db);
            rows = rowsOf(query);
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("check"));
    return rows;
}

inline bool runStatement(const QString &sql)
{
    QSqlQuery query(QSqlDatabase::database());
    return query.exec(sql);
}

} // namespace tovrel::test
