/*
 * Serves one process-wide clock through an atomic pointer, and derives monotonic time from a
 * single timer that starts on first use.
 */
#include "Clock.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QMutex>
#include <QWaitCondition>
#include <atomic>

namespace {
Clock systemClock;
// Read from every thread that logs; replaced only by tests, between their steps.
std::atomic<Clock *> current{&systemClock};

const QElapsedTimer &processTimer()
{
    // Counting starts at the first call, and static initialization makes only one timer across
    // threads.
    static const QElapsedTimer timer = [] {
        QElapsedTimer started;
        started.start();
        return started;
    }();
    return timer;
}
} // namespace

Clock &Clock::instance()
{
    return *current.load();
}

void Clock::setInstance(Clock *clock)
{
    current.store(clock ? clock : &systemClock);
}

QDateTime Clock::now() const
{
    return QDateTime::currentDateTime();
}

qint64 Clock::monotonicMs() const
{
    return processTimer().elapsed();
}

void Clock::waitUntil(QWaitCondition &condition, QMutex &mutex, qint64 deadlineMs)
{
    const qint64 remaining = deadlineMs - monotonicMs();
    // When the deadline has already passed, it returns at once without waiting or releasing the
    // mutex.
    if (remaining > 0)
        condition.wait(&mutex, QDeadlineTimer(remaining, Qt::PreciseTimer));
}
