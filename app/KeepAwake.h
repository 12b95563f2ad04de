#pragma once
// KeepAwake: keeps the machine and the display from sleeping while the program runs (a long
// acquisition or calibration run must not be cut by power saving). Best effort: where the
// platform offers no way, one log line says so and the program runs on.

#include <QObject>

class KeepAwake : public QObject
{
    Q_OBJECT
public:
    explicit KeepAwake(QObject *parent = nullptr);
    ~KeepAwake() override;

    // True when at least one inhibition is held.
    bool isActive() const { return m_active; }

private:
    bool m_active = false;
#ifndef Q_OS_WIN
    bool inhibitScreenSaver();
    bool inhibitSleep();

    uint m_screenSaverCookie = 0;
    bool m_screenSaverHeld = false;
    int m_sleepFd = -1;
#endif
};
