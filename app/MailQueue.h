#pragma once
// MailQueue: the program's one way out for alarm mail. A single mail thread, owned and joined by
// the queue, sends one mail at a time; besides the one being sent at most one waits, and a newer
// mail replaces the waiting one. Posting never blocks, so a mail server that hangs holds neither
// the display tick nor the run, only this thread. The program's entry owns the queue for the
// whole run (a run window may close while a mail is out) and shuts it down before the
// application object goes: the mail being sent gets a bounded wait, then its connection is cut.

#include "ToolEmail.h"

#include <QMutex>
#include <QObject>
#include <QSslConfiguration>
#include <QStringList>
#include <QWaitCondition>

#include <memory>
#include <optional>

class QThread;

class MailQueue : public QObject
{
    Q_OBJECT
public:
    // How long shutdown waits for the mail being sent before it cuts the connection.
    static constexpr int ShutdownWaitMs = 2000;

    enum class State { Idle, Sending, Stopped };
    Q_ENUM(State)

    struct Mail
    {
        ToolEmail::Account Account;
        QStringList Recipients;
        QString Subject;
        QString Body;
    };

    // The queue in use; nullptr when the program has none (no alarm mail is sent then).
    static MailQueue *instance();
    // Puts queue in use (not owned); nullptr takes it away.
    static void setInstance(MailQueue *queue);

    // tls: the trust for the mail server (the system's by default).
    explicit MailQueue(const QSslConfiguration &tls = QSslConfiguration::defaultConfiguration(),
                       QObject *parent = nullptr);
    ~MailQueue() override;

    // Queues mail and returns at once. Empty recipients are left out; with none left nothing is
    // queued and false returned. Any thread.
    bool post(Mail mail);
    // Drops the waiting mail, gives the one being sent ShutdownWaitMs, then cuts its connection
    // and joins the thread. Later posts are refused. GUI thread.
    void shutdown();
    State state() const;

signals:
    // A mail was sent (true) or given up (false). From the mail thread.
    void mailDone(bool sent);
    void stateChanged(MailQueue::State state);

private:
    void run();
    std::optional<Mail> next();
    void setState(State state);

    const QSslConfiguration Tls;
    mutable QMutex Mutex;
    QWaitCondition Wake;
    std::optional<Mail> Waiting;
    State Current = State::Idle;
    bool Stopping = false;
    ToolEmail::Cancel Cancel;
    std::unique_ptr<QThread> Thread;
};
