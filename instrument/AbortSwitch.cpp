/*
 * Keeps the hung instruments under one mutex, so hanging, taking off and throwing may come from
 * different threads. Once thrown, the switch stays thrown, so a later hang aborts at once.
 */
#include "AbortSwitch.h"

#include "Device.h"

void AbortSwitch::hang(Device *device)
{
    if (!device)
        return;
    QMutexLocker lock(&Mutex);
    Hung << device;
    if (Thrown)
        device->abort();
}

void AbortSwitch::takeOff(Device *device)
{
    QMutexLocker lock(&Mutex);
    Hung.removeAll(device);
}

void AbortSwitch::takeOffAll()
{
    QMutexLocker lock(&Mutex);
    Hung.clear();
}

void AbortSwitch::throwIt()
{
    QMutexLocker lock(&Mutex);
    Thrown = true;
    for (Device *device : std::as_const(Hung))
        device->abort();
}
