#include "Clock.h"

#include <atomic>

namespace {
Clock systemClock;
// Read from every thread that logs; replaced only by tests, between their steps.
std::atomic<Clock *> current{&systemClock};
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
