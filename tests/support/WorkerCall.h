#pragma once
// Runs a blocking instrument call on a worker thread, as the pages do, while the calling (GUI)
// thread keeps processing events. The wait is bounded so a hung driver fails the test instead of
// the whole suite.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>

namespace tovrel::test {

template<class Result>
std::optional<Result> callOnWorker(std::function<Result()> call, int maxWaitMs = 15000)
{
    struct Shared
    {
        std::atomic<bool> done{false};
        Result result{};
    };
    auto shared = std::make_shared<Shared>();
    QThread *worker = QThread::create([shared, call] {
        shared->result = call();
        shared->done = true;
    });
    QObject::connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    worker->start();
    QElapsedTimer timer;
    timer.start();
    while (!shared->done && timer.elapsed() < maxWaitMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    if (!shared->done)
        return std::nullopt;
    // Let the finished signal run so the thread object is freed.
    QCoreApplication::processEvents();
    return shared->result;
}

} // namespace tovrel::test
