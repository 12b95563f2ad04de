/*
 * The queue has a single mail slot. post stores the mail in Waiting under Mutex and wakes the
 * thread. next blocks on Wake until a mail arrives or Stopping is set. run sends each mail through
 * a new ToolEmail that shares the Cancel token, and publishes the state around each send. The
 * in-use pointer is atomic, so any thread can read it.
 */
#include "MailQueue.h"

#include <QDebug>
#include <QThread>

#include <algorithm>
#include <atomic>

namespace {
std::atomic<MailQueue *> current{nullptr};
} // namespace

MailQueue *MailQueue::instance()
{
    return current.load();
}

void MailQueue::setInstance(MailQueue *queue)
{
    current.store(queue);
}

MailQueue::MailQueue(const QSslConfiguration &tls, QObject *parent)
    : QObject(parent)
    , Tls(tls)
    , Thread(QThread::create([this] { run(); }))
{
    // Registering the type lets stateChanged carry State across threads through queued
    // connections.
    qRegisterMetaType<MailQueue::State>();
    Thread->setObjectName(QStringLiteral("MailQueue"));
    Thread->start();
}

// The thread is joined before the members it uses go.
MailQueue::~MailQueue()
{
    shutdown();
    MailQueue *self = this;
    // The global pointer is cleared only while it still names this queue, so another queue
    // installed meanwhile stays.
    current.compare_exchange_strong(self, nullptr);
}

bool MailQueue::post(Mail mail)
{
    mail.Recipients.erase(std::remove_if(mail.Recipients.begin(), mail.Recipients.end(),
                                         [](const QString &address) { return address.trimmed().isEmpty(); }),
                          mail.Recipients.end());
    if (mail.Recipients.isEmpty()) {
        qWarning() << "报警邮件没有收件人，不发送";
        return false;
    }
    QMutexLocker lock(&Mutex);
    if (Stopping)
        return false;
    // A post that comes before the thread takes the previous mail overwrites it; that mail is
    // lost.
    if (Waiting)
        qWarning() << "上一封报警邮件尚未发出，由新的报警邮件替换";
    Waiting = std::move(mail);
    Wake.wakeOne();
    return true;
}

void MailQueue::shutdown()
{
    {
        QMutexLocker lock(&Mutex);
        Stopping = true;
        Waiting.reset();
        Wake.wakeOne();
    }
    // If the thread ends within 2000 ms, no cancellation is needed.
    if (Thread->wait(ShutdownWaitMs))
        return;
    qWarning() << "报警邮件发送超时，断开邮件服务器连接";
    Cancel.cancel();
    // After cancelling, the thread is joined with no time limit.
    Thread->wait();
}

MailQueue::State MailQueue::state() const
{
    QMutexLocker lock(&Mutex);
    return Current;
}

void MailQueue::setState(State state)
{
    {
        QMutexLocker lock(&Mutex);
        Current = state;
    }
    emit stateChanged(state);
}

std::optional<MailQueue::Mail> MailQueue::next()
{
    QMutexLocker lock(&Mutex);
    while (!Stopping && !Waiting)
        Wake.wait(&Mutex);
    if (Stopping)
        return std::nullopt;
    std::optional<Mail> mail = std::move(Waiting);
    Waiting.reset();
    return mail;
}

void MailQueue::run()
{
    // The loop ends when next returns nullopt, which happens only once Stopping is set; the state
    // then becomes Stopped.
    while (const std::optional<Mail> mail = next()) {
        setState(State::Sending);
        bool sent = false;
        {
            // The mailer is scoped so that it is destroyed before the state returns to Idle.
            ToolEmail mailer(mail->Account, Tls, &Cancel);
            sent = mailer.SendEmail(mail->Recipients, mail->Subject, mail->Body);
        }
        setState(State::Idle);
        emit mailDone(sent);
    }
    setState(State::Stopped);
}
