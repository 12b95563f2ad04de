#pragma once
// Clock: the time of day for everything that depends on it (backup schedule, stored times, the
// log file's day), and beside it a monotonic millisecond count for deadlines, which never jumps
// when the time of day is set. One process-wide instance, the system's clock unless a test put a
// clock of its own in its place, so a test can move through a day or a long pause without waiting
// for it. Any thread.

#include <QDate>
#include <QDateTime>

class QMutex;
class QWaitCondition;

class Clock
{
public:
    virtual ~Clock() = default;

    // The instance in use; the system's clock unless setInstance replaced it.
    static Clock &instance();
    // Replaces the instance in use (not owned); nullptr brings the system's clock back.
    static void setInstance(Clock *clock);

    // The local date and time now.
    virtual QDateTime now() const;
    QDate today() const { return now().date(); }

    // Milliseconds since an arbitrary fixed point; only differences mean anything.
    virtual qint64 monotonicMs() const;
    // Waits on `condition` (with `mutex` locked by the caller, as QWaitCondition::wait) until it is
    // woken or monotonicMs() reaches deadlineMs. Callers check their own condition and the
    // deadline again after it returns, since a wake-up may be early.
    virtual void waitUntil(QWaitCondition &condition, QMutex &mutex, qint64 deadlineMs);
};
