#pragma once
// ManualClock: a clock that stands still until the test moves it, the time of day and the
// monotonic count alike. While it lives it is the process-wide clock. A wait on it ends only when
// the test moves the monotonic count past the wait's deadline, or when the waiter is woken.

#include "Clock.h"

#include <QMutex>
#include <QMutexLocker>
#include <QSet>
#include <QWaitCondition>
#include <utility>

namespace tovrel::test {

class ManualClock : public Clock
{
public:
    explicit ManualClock(const QDateTime &start)
        : m_now(start)
    {
        Clock::setInstance(this);
    }
    ~ManualClock() override { Clock::setInstance(nullptr); }

    QDateTime now() const override
    {
        QMutexLocker locker(&m_mutex);
        return m_now;
    }
    qint64 monotonicMs() const override
    {
        QMutexLocker locker(&m_mutex);
        return m_monotonicMs;
    }
    // Sets the time of day only, as a user setting the system clock would; deadlines stay.
    void set(const QDateTime &time)
    {
        QMutexLocker locker(&m_mutex);
        m_now = time;
    }
    // Time passes: the time of day and the monotonic count move together, and waits whose
    // deadline has come end.
    void advanceMs(qint64 ms)
    {
        QSet<Waiter> waiters;
        {
            QMutexLocker locker(&m_mutex);
            m_now = m_now.addMSecs(ms);
            m_monotonicMs += ms;
            waiters = m_waiters;
        }
        // Each waiter's mutex is taken before its condition is woken: a waiter that read the old
        // count still holds its mutex until it waits, so the wake-up cannot be lost.
        for (const Waiter &waiter : std::as_const(waiters)) {
            QMutexLocker locker(waiter.second);
            waiter.first->wakeAll();
        }
    }
    void advance(qint64 seconds) { advanceMs(seconds * 1000); }
    // Whether a thread waits on this clock now: a test moves the clock only once the waiter it
    // means has got to its wait, since a deadline taken after the move would lie beyond it.
    bool hasWaiter() const
    {
        QMutexLocker locker(&m_mutex);
        return !m_waiters.isEmpty();
    }

    void waitUntil(QWaitCondition &condition, QMutex &mutex, qint64 deadlineMs) override
    {
        const Waiter waiter{&condition, &mutex};
        {
            QMutexLocker locker(&m_mutex);
            if (m_monotonicMs >= deadlineMs)
                return;
            m_waiters.insert(waiter);
        }
        condition.wait(&mutex);
        QMutexLocker locker(&m_mutex);
        m_waiters.remove(waiter);
    }

private:
    using Waiter = std::pair<QWaitCondition *, QMutex *>;
    mutable QMutex m_mutex;
    QDateTime m_now;
    qint64 m_monotonicMs = 0;
    QSet<Waiter> m_waiters;
};

} // namespace tovrel::test
