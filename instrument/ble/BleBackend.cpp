/*
 * Holds the process-wide Bluetooth LE backend behind a mutex: current() builds the build's own one
 * on first use, install() swaps in another, and installing null makes the next current() build the
 * own one again.
 */
#include "BleBackend.h"

#include "BleNullBackend.h"
#ifdef TOVREL_HAS_BLUETOOTH
#include "BleQtBackend.h"
#endif

#include <QCoreApplication>
#include <QMutex>

namespace {
QMutex installed;
std::shared_ptr<BleBackend> backend;

void forget()
{
    QMutexLocker lock(&installed);
    backend.reset();
}

// Registers forget only when an application object exists.
std::shared_ptr<BleBackend> buildOwn()
{
    // The stack's objects must go before the application object does.
    if (QCoreApplication::instance())
        qAddPostRoutine(forget);
#ifdef TOVREL_HAS_BLUETOOTH
    return std::make_shared<BleQtBackend>();
#else
    return std::make_shared<BleNullBackend>();
#endif
}
} // namespace

std::shared_ptr<BleBackend> BleBackend::current()
{
    QMutexLocker lock(&installed);
    if (!backend)
        backend = buildOwn();
    return backend;
}

bool BleBackend::available()
{
    return current()->reachesDevices();
}

void BleBackend::install(std::shared_ptr<BleBackend> replacement)
{
    QMutexLocker lock(&installed);
    backend = std::move(replacement);
}
