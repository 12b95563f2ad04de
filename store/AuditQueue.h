#pragma once
// AuditQueue: audit-log rows that must outlive a database held by another connection (a backup,
// another program): those a run still has when it ends, and the day file a run window could not
// write. One thread of its own, owned and joined by the queue, stores them on a connection of its
// own, all or none, and tries again every RetryMs until the database takes them; posting never
// waits for the database, so no window and no run waits for it either. The program's entry owns
// the one queue for the whole program (the rows of a run outlive its window) and shuts it down
// before the application object goes: the rows still waiting then go to the log file, whole.

#include "Tool.h"

#include <QList>
#include <QMutex>
#include <QWaitCondition>

#include <memory>

class QThread;

class AuditQueue
{
public:
    // Between two tries while the database is held.
    static constexpr int RetryMs = 1000;
    // How long one try waits for another connection to let go.
    static constexpr int BusyTimeoutMs = 250;

    // The queue in use; nullptr when the program has none.
    static AuditQueue *instance();
    // Puts queue in use (not owned); nullptr takes it away.
    static void setInstance(AuditQueue *queue);
    // Hands rows to the queue in use; with none, or one shut down, they go to the log file.
    static void keep(const QList<Tool::Struct_AuditLog> &rows);

    // Rows go to table AuditLog of databaseFile, opened anew for every try.
    explicit AuditQueue(const QString &databaseFile = QStringLiteral("DAQ.db3"));
    ~AuditQueue();
    AuditQueue(const AuditQueue &) = delete;
    AuditQueue &operator=(const AuditQueue &) = delete;

    // Queues rows and returns at once; false after shutdown (the caller keeps them). Any thread.
    bool post(const QList<Tool::Struct_AuditLog> &rows);
    // Gives what waits one last try, logs what is still refused and joins the thread. Later posts
    // are refused.
    void shutdown();
    // The rows waiting for the database.
    int waiting() const;

private:
    void run();
    bool store(const QList<Tool::Struct_AuditLog> &rows);
    static void logGivenUp(const QList<Tool::Struct_AuditLog> &rows);

    const QString DatabaseFile;
    mutable QMutex Mutex;
    QWaitCondition Wake;
    QList<Tool::Struct_AuditLog> Rows; // oldest first
    bool Stopping = false;
    std::unique_ptr<QThread> Thread;
};
