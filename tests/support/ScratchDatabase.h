#pragma once
// ScratchDatabase: a page's surroundings without the main window. A fresh working directory with
// "DAQ.db3" open on the default connection and the delivered tables in it; both go with the
// object. Link the store (tovrel_store) to use it.

#include "TestMain.h"
#include "ToolSchema.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

namespace tovrel::test {

class ScratchDatabase
{
public:
    ScratchDatabase()
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"));
        db.setDatabaseName(QStringLiteral("DAQ.db3"));
        m_ready = db.open() && ToolSchema::createMissingDelivered(db);
    }
    ~ScratchDatabase()
    {
        QSqlDatabase::database(QLatin1String(QSqlDatabase::defaultConnection), false).close();
        QSqlDatabase::removeDatabase(QLatin1String(QSqlDatabase::defaultConnection));
    }
    bool isReady() const { return m_ready; }

private:
    ScratchDir m_folder; // first in, last out: the database file lives in it
    bool m_ready = false;
};

// Every row a query that has run gives, each column as text.
inline QList<QStringList> rowsOf(QSqlQuery &query)
{
    QList<QStringList> rows;
    while (query.next()) {
        QStringList row;
        for (int i = 0; i < query.record().count(); ++i)
            row << query.value(i).toString();
        rows << row;
    }
    return rows;
}

// Every row a select gives on the default connection.
inline QList<QStringList> queryRows(const QString &select)
{
    QSqlQuery query(select);
    return rowsOf(query);
}

} // namespace tovrel::test
