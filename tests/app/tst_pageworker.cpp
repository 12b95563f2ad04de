// The page worker: an operation on its own thread behind the busy dialog, its result delivered to
// the continuation in the GUI thread after the dialog has gone, the thread's name, and a worker
// destroyed while its operation runs waiting for it without running the continuation.
#include "PageWorker.h"
#include "QWaiting.h"
#include "TestMain.h"

#include <QSemaphore>
#include <QWidget>
#include <atomic>
#include <memory>
#include <optional>

class PageWorkerTest : public QObject
{
    Q_OBJECT
private slots:
    void resultReachesTheGuiThread()
    {
        // The page parents the busy dialog, and its thread is the GUI thread the continuation must
        // run on.
        QWidget page;
        PageWorker worker(&page);
        // The semaphore holds the operation until the test has looked at the busy dialog; without
        // it the operation could finish first and the dialog could already be gone when counted.
        QSemaphore release;
        QThread *workThread = nullptr;
        std::optional<PageResult<int>> delivered;
        bool busyGoneFirst = false;
        worker.run(
            QStringLiteral("busy"),
            [&release, &workThread] {
                release.acquire();
                workThread = QThread::currentThread();
                return PageResult<int>{true, QStringLiteral("done"), 42};
            },
            [&](const PageResult<int> &result) {
                QCOMPARE(QThread::currentThread(), page.thread());
                // Recorded inside the continuation, so it shows the busy dialog was removed before
                // the result was delivered.
                busyGoneFirst = page.findChildren<QWaiting *>().isEmpty();
                delivered = result;
            });
        const QList<QWaiting *> busy = page.findChildren<QWaiting *>();
        QCOMPARE(busy.size(), 1);
        QCOMPARE(busy.first()->text(), QStringLiteral("busy"));
        QVERIFY(worker.isRunning());
        release.release();
        QTRY_VERIFY(delivered.has_value());
        // workThread is written on the work thread before the result returns and read only after
        // the result has arrived.
        QVERIFY(workThread != page.thread());
        QVERIFY(busyGoneFirst);
        QVERIFY(!worker.isRunning());
        QVERIFY(delivered->ok);
        QCOMPARE(delivered->message, QStringLiteral("done"));
        QCOMPARE(delivered->payload, 42);
    }

    void threadCarriesItsName_data()
    {
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("expected");
        QTest::newRow("default") << QString() << QStringLiteral("PageWorker");
        QTest::newRow("given") << QStringLiteral("DatabaseBackup") << QStringLiteral("DatabaseBackup");
    }

    // Read from inside the operation, as a debugger sees it.
    void threadCarriesItsName()
    {
        QFETCH(QString, given);
        QFETCH(QString, expected);
        QWidget page;
        // A null given takes the one-argument constructor, so the default row checks the name the
        // worker picks itself.
        const auto worker =
            given.isNull() ? std::make_unique<PageWorker>(&page) : std::make_unique<PageWorker>(&page, given);
        std::optional<QString> name;
        worker->runQuietly(
            [] {
                return PageResult<QString>{true, QString(), QThread::currentThread()->objectName()};
            },
            [&name](const PageResult<QString> &result) { name = result.payload; });
        QTRY_VERIFY(name.has_value());
        QCOMPARE(*name, expected);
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
        // Checked straight after runQuietly returns, before the event loop has run.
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
                    // The sleep keeps the operation running when the scope ends, so the worker's
                    // destructor meets an unfinished operation.
                    QThread::msleep(100);
                    finished = true;
                    return PageResult<>{};
                },
                [&continued](const PageResult<> &) { continued = true; });
        }
        // finished being true right after the scope shows the destructor waited for the thread.
        QVERIFY(finished);
        // Delivers any queued continuation; continued staying false shows the result was dropped.
        QCoreApplication::processEvents();
        QVERIFY(!continued);
    }
};

TOVREL_TEST_MAIN(PageWorkerTest)
#include "tst_pageworker.moc"
