#pragma once
// PageWorker: the one worker of a page or dialog. It runs one blocking
// instrument operation at a time on a thread it owns, behind the page's modal busy dialog, and
// hands the operation's result, a value, to a continuation that runs in the GUI thread once the
// thread has ended and the busy dialog is gone. The operation sees nothing of the page but what
// it captured by value; the page sees nothing of the operation but the result.
//
// The page owns its worker (a member) and calls join() first in its destructor, before it deletes
// what the operation uses; a result that arrives after that is dropped, and the continuation of a
// page being destroyed never runs.

#include <QMetaObject>
#include <QObject>
#include <QString>
#include <QThread>

#include <memory>
#include <type_traits>
#include <utility>

class QWaiting;
class QWidget;

// What an operation gives back: whether it went well, the text to show, and what it read.
template<class Payload = std::nullptr_t> struct PageResult
{
    bool ok = false;
    QString message;
    Payload payload{};
};

class PageWorker : public QObject
{
public:
    // The busy dialog is a child of `page`. The thread carries `threadName`, so that a debugger or
    // top -H tells whose operation runs.
    explicit PageWorker(QWidget *page, const QString &threadName = QStringLiteral("PageWorker"));
    ~PageWorker() override;

    // Shows the busy dialog with `busyText` (its own text when empty), runs `work` on the worker
    // thread and then `done(result)` in the GUI thread. `work` returns a PageResult<…>.
    template<class Work, class Done> void run(const QString &busyText, Work work, Done done)
    {
        showBusy(busyText);
        start(std::move(work), std::move(done));
    }
    // The same without a busy dialog, for an operation the page marks otherwise.
    template<class Work, class Done> void runQuietly(Work work, Done done)
    {
        start(std::move(work), std::move(done));
    }

    // An operation has started and its result has not been delivered yet.
    bool isRunning() const { return bool(Thread); }
    // Waits for a running operation to end. Its continuation is still to come, unless the worker
    // is destroyed first, as a page's worker is right after the page's destructor joined it.
    void join();

private:
    template<class Work, class Done> void start(Work work, Done done)
    {
        join();
        Thread.reset(QThread::create([this, work = std::move(work), done = std::move(done)]() mutable {
            auto result = work();
            QMetaObject::invokeMethod(
                this,
                [this, result = std::move(result), done = std::move(done)]() mutable {
                    finish();
                    done(result);
                },
                Qt::QueuedConnection);
        }));
        Thread->setObjectName(ThreadName);
        Thread->start();
    }
    void showBusy(const QString &text);
    // In the GUI thread, after the operation: the thread is joined and the busy dialog goes.
    void finish();

    QWidget *Page;
    const QString ThreadName;
    QWaiting *BusyDialog = nullptr;
    std::unique_ptr<QThread> Thread;
};
