#pragma once
// The worker thread of a device management page or dialog: one blocking instrument operation at a
// time, off the GUI thread. The owner keeps the thread in a QPointer and waits for it when it is
// destroyed, so a worker never outlives the members it uses; the thread object deletes itself once
// it has finished.

#include <QPointer>
#include <QThread>

#include <functional>

inline void startDeviceWorker(QPointer<QThread> &worker, std::function<void()> work)
{
    worker = QThread::create(std::move(work));
    QObject::connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    worker->start();
}

inline void waitForDeviceWorker(const QPointer<QThread> &worker)
{
    if (worker)
        worker->wait();
}
