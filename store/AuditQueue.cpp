#include "AuditQueue.h"

#include "ToolSql.h"

#include <QDeadlineTimer>
#include <QDebug>
#include <QThread>
#include <QUrl>

#include <atomic>
#include <utility>

namespace {
std::atomic<AuditQueue *> current{nullptr};
} // namespace

AuditQueue *AuditQueue::instance()
{
    return current.load();
}

void AuditQueue::setInstance(AuditQueue *queue)
{
    current.store(queue);
}

void AuditQueue::keep(const QList<Tool::Struct_AuditLog> &rows)
{
    AuditQueue *queue = instance();
    if (rows.isEmpty() || (queue && queue->post(rows)))
        return;
    logGivenUp(rows);
}

AuditQueue::AuditQueue(const QString &databaseFile)
    : DatabaseFile(databaseFile)
    , Thread(QThread::create([this] { run(); }))
{
    Thread->setObjectName(QStringLiteral("AuditQueue"));
    Thread->start();
}

// The thread is joined before the members it uses go.
AuditQueue::~AuditQueue()
{
    shutdown();
    AuditQueue *self = this;
    current.compare_exchange_strong(self, nullptr);
}

bool AuditQueue::post(const QList<Tool::Struct_AuditLog> &rows)
{
    QMutexLocker locker(&Mutex);
    if (Stopping)
        return false;
    Rows += rows;
    Wake.wakeAll();
    return true;
}

void AuditQueue::shutdown()
{
    {
        QMutexLocker locker(&Mutex);
        Stopping = true;
        Wake.wakeAll();
    }
    Thread->wait();
}

int AuditQueue::waiting() const
{
    QMutexLocker locker(&Mutex);
    return Rows.size();
}

// Rows posted while a try runs wait for the next one; a try that fails keeps its rows ahead of
// them, so the table gets them in the order they were posted.
void AuditQueue::run()
{
    QMutexLocker locker(&Mutex);
    for (bool refused = false;;) {
        if (Stopping && (Rows.isEmpty() || refused))
            break;
        if (Rows.isEmpty() || refused) {
            // A post wakes the wait at once; a refused try waits its turn unless the program ends.
            Wake.wait(&Mutex, refused ? QDeadlineTimer(RetryMs) : QDeadlineTimer(QDeadlineTimer::Forever));
            refused = false;
            continue;
        }
        const QList<Tool::Struct_AuditLog> rows = Rows;
        locker.unlock();
        const bool stored = store(rows);
        locker.relock();
        if (stored)
            Rows.erase(Rows.begin(), Rows.begin() + rows.size());
        refused = !stored;
    }
    logGivenUp(std::exchange(Rows, {}));
}

// Opened for reading and writing only: a database that is missing (being restored, or never
// there) is not made anew by a try.
bool AuditQueue::store(const QList<Tool::Struct_AuditLog> &rows)
{
    const QString uri = QStringLiteral("file:%1?mode=rw")
                            .arg(QString::fromLatin1(QUrl::toPercentEncoding(DatabaseFile, "/")));
    bool stored = false;
    ToolSql::onFile(uri, QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=%1").arg(BusyTimeoutMs),
                    [&](const QSqlDatabase &db) { stored = Tool::addAuditLogs(rows, db.connectionName()); });
    return stored;
}

void AuditQueue::logGivenUp(const QList<Tool::Struct_AuditLog> &rows)
{
    for (const Tool::Struct_AuditLog &row : rows)
        qWarning().noquote() << "审计日志写入失败：" << row.Type << row.Time << row.Content;
}
