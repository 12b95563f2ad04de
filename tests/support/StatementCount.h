#pragma once
// Counts the statements SQLite runs on one open connection (the window's default connection, say)
// while it lives: the test of a thread that must never wait for the database reads here that the
// thread never asked it anything. Link PkgConfig::SQLITE3 (the library the QSQLITE driver uses).

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QVariant>
#include <sqlite3.h>

#include <atomic>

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
            sqlite3_trace_v2(m_db, SQLITE_TRACE_STMT, &StatementCount::traced, &m_count);
    }
    ~StatementCount()
    {
        if (m_db)
            sqlite3_trace_v2(m_db, 0, nullptr, nullptr);
    }
    StatementCount(const StatementCount &) = delete;
    StatementCount &operator=(const StatementCount &) = delete;

    bool isSet() const { return m_db != nullptr; }
    int count() const { return m_count; }

private:
    static int traced(unsigned, void *count, void *, void *)
    {
        ++*static_cast<std::atomic<int> *>(count);
        return 0;
    }

    sqlite3 *m_db = nullptr;
    std::atomic<int> m_count{0};
};

} // namespace tovrel::test
