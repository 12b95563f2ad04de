#pragma once
// ManualClock: a clock that stands still until the test moves it. While it lives it is the
// process-wide clock.

#include "Clock.h"

#include <QMutex>
#include <QMutexLocker>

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
    void set(const QDateTime &time)
    {
        QMutexLocker locker(&m_mutex);
        m_now = time;
    }
    void advance(qint64 seconds) { set(now().addSecs(seconds)); }

private:
    mutable QMutex m_mutex;
    QDateTime m_now;
};

} // namespace tovrel::test
