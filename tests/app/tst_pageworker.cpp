// The page worker: an operation on its own thread behind the busy dialog, its result delivered to
// the continuation in the GUI thread after the dialog has gone, and a worker destroyed while its
// operation runs waiting for it without running the continuation.
#include "PageWorker.h"
#include "QWaiting.h"
#include "TestMain.h"

#include <QSemaphore>
#include <QWidget>
#include <atomic>
#include <optional>

class PageWorkerTest : public QObject
{
    Q_OBJECT
private slots:
    void resultReachesTheGuiThread()
    {
        QWidget page;
        PageWorker worker(&page);
        QSemaphore release;
        QThread *workThread = nullptr;
        QString workThreadName;
        std::optional<PageResult<int>> delivered;
        bool busyGoneFirst = false;
        worker.run(
            QStringLiteral("busy"),
            [&release, &workThread, &workThreadName] {
                release.acquire();
                workThread = QThread::currentThread();
                workThreadName = workThread->objectName();
                return PageResult<int>{true, QStringLiteral("done"), 42};
            },
            [&](const PageResult<int> &result) {
                QCOMPARE(QThread::currentThread(), page.thread());
                busyGoneFirst = page.findChildren<QWaiting *>().isEmpty();
                delivered = result;
            });
        const QList<QWaiting *> busy = page.findChildren<QWaiting *>();
        QCOMPARE(busy.size(), 1);
        QCOMPARE(busy.first()->text(), QStringLiteral("busy"));
        QVERIFY(worker.isRunning());
        release.release();
        QTRY_VERIFY(delivered.has_value());
        QVERIFY(workThread != page.thread());
        QCOMPARE(workThreadName, QStringLiteral("PageWorker"));
        QVERIFY(busyGoneFirst);
        QVERIFY(!worker.isRunning());
        QVERIFY(delivered->ok);
        QCOMPARE(delivered->message, QStringLiteral("done"));
        QCOMPARE(delivered->payload, 42);
    }

    void quietOperationShowsNoBusyDialog()
    {
        QWidget page;
        PageWorker worker(&page);
        bool done = false;
        worker.runQuietly(
            [] {
                return PageResult<>{true, QString(), nullptr};
            },
            [&done](const PageResult<> &) { done = true; });
        QVERIFY(page.findChildren<QWaiting *>().isEmpty());
        QTRY_VERIFY(done);
    }

    // A page destroyed while its operation runs waits for it; the result is dropped.
    void destroyedWorkerJoinsAndDrops()
    {
        std::atomic<bool> finished{false};
        bool continued = false;
        {
            QWidget page;
            PageWorker worker(&page);
            worker.run(
                QString(),
                [&finished] {
                    QThread::msleep(100);
                    finished = true;
                    return PageResult<>{};
                },
                [&continued](const PageResult<> &) { continued = true; });
        }
        QVERIFY(finished);
        QCoreApplication::processEvents();
        QVERIFY(!continued);
    }
};

TOVREL_TEST_MAIN(PageWorkerTest)
#include "tst_pageworker.moc"
