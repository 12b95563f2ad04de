#pragma once
// Counts the statements SQLite runs on one open connection (the window's default connection, say)
// while it lives, and keeps their texts: the test of a thread that must never wait for the
// database reads here that the thread never asked it anything, the test of a step that must not
// be repeated which statements it ran. Link PkgConfig::SQLITE3 (the library the QSQLITE driver
// uses).

#include <QMutex>
#include <QMutexLocker>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QStringList>
#include <QVariant>
#include <sqlite3.h>

namespace tovrel::test {

class StatementCount
{
public:
    explicit StatementCount(const QSqlDatabase &db)
    {
        const QVariant handle = db.driver()->handle();
        if (qstrcmp(handle.typeName(), "sqlite3*") == 0)
            m_db = *static_cast<sqlite3 *const *>(handle.data());
        if (m_db)
            sqlite3_trace_v2(m_db, SQLITE_TRACE_STMT, &StatementCount::traced, &m_traced);
    }
    ~StatementCount()
    {
        if (m_db)
            sqlite3_trace_v2(m_db, 0, nullptr, nullptr);
    }
    StatementCount(const StatementCount &) = delete;
    StatementCount &operator=(const StatementCount &) = delete;

    bool isSet() const { return m_db != nullptr; }
    int count() const { return statements().size(); }
    // The statements' texts as written, in the order they ran; a trigger's as "-- TRIGGER name".
    QStringList statements() const
    {
        QMutexLocker lock(&m_traced.mutex);
        return m_traced.texts;
    }

private:
    struct Traced
    {
        mutable QMutex mutex;
        QStringList texts;
    };

    static int traced(unsigned, void *context, void *, void *sql)
    {
        auto *traced = static_cast<Traced *>(context);
        QMutexLocker lock(&traced->mutex);
        traced->texts << QString::fromUtf8(static_cast<const char *>(sql));
        return 0;
    }

    sqlite3 *m_db = nullptr;
    Traced m_traced;
};

} // namespace tovrel::test
