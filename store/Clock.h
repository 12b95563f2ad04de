#pragma once
// Clock: the time of day for everything that depends on it (backup schedule, stored times, the
// log file's day). One process-wide instance, the system's clock unless a test put a clock of its
// own in its place, so a test can move through a day without waiting for it. Any thread.

#include <QDate>
#include <QDateTime>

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
};
