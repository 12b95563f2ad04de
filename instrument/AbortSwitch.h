#pragma once
// The stop of a run's instruments, thrown from any thread. The run's thread hangs each instrument
// on the switch while it holds it and takes it off before deleting it; throwing the switch aborts
// (Device::abort) every instrument on it and every one hung on it afterwards, so that a stop never
// waits for an instrument's reply, open or pause.

#include <QList>
#include <QMutex>

class Device;

class AbortSwitch
{
public:
    // A null device is ignored.
    void hang(Device *device);
    void takeOff(Device *device);
    void takeOffAll();
    void throwIt();

private:
    QMutex Mutex;
    QList<Device *> Hung; // under Mutex
    bool Thrown = false;  // under Mutex
};
