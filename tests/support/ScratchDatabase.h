#pragma once
// ScratchDatabase: a page's surroundings without the main window. A fresh working directory with
// "DAQ.db3" open on the default connection and the delivered tables in it; both go with the
// object. Link the store (tovrel_store) to use it.

#include "TestMain.h"
#include "ToolSchema.h"

#include <QDeadlineTimer>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

namespace tovrel::test {

class ScratchDatabase
{
public:
    ScratchDatabase()
        : m_before(QSqlDatabase::connectionNames())
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"));
        db.setDatabaseName(QStringLiteral("DAQ.db3"));
        m_ready = db.open() && ToolSchema::createMissingDelivered(db);
    }
    ~ScratchDatabase()
    {
        QSqlDatabase::database(QLatin1String(QSqlDatabase::defaultConnection), false).close();
        QSqlDatabase::removeDatabase(QLatin1String(QSqlDatabase::defaultConnection));
        waitForWriters();
    }
    bool isReady() const { return m_ready; }

private:
    // The writers of a row (a run's connection, the audit queue's, a backup's) open "DAQ.db3" by its
    // name in the working directory: one still at work when the next row begins would meet that
    // row's database. The row ends once the connections it added are gone.
    void waitForWriters() const
    {
        constexpr int WaitMs = 30000;
        const QDeadlineTimer deadline(WaitMs);
        while (!addedConnections().isEmpty() && !deadline.hasExpired())
            QTest::qWait(10);
        if (!addedConnections().isEmpty())
            qWarning() << "connections still open after the row:" << addedConnections();
    }
    QStringList addedConnections() const
    {
        QStringList added = QSqlDatabase::connectionNames();
        for (const QString &name : m_before)
            added.removeOne(name);
        return added;
    }

    const QStringList m_before;
    ScratchDir m_folder; // the database file lives in it; gone once the writers are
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
