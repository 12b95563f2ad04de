/*
 * A backend that reaches nothing: its adapter is empty, a scan finds no devices, and connect,
 * discovery, subscribe and write all fail at once, while close succeeds since there is nothing to
 * let go.
 */
#pragma once
// The backend of a build without Bluetooth: no adapter, nothing found, nothing opens.

#include "BleBackend.h"

class BleNullBackend : public BleBackend
{
    Q_OBJECT
public:
    Adapter adapter() override { return {}; }
    QList<BleAdvertisement> scan(int) override { return {}; }
    bool connectDevice(const QString &) override { return false; }
    bool services(QList<QUuid> &) override { return false; }
    bool characteristics(const QUuid &, QList<BleCharacteristic> &) override { return false; }
    bool subscribe(const QUuid &, const QUuid &, int) override { return false; }
    bool write(const QUuid &, const QUuid &, const QByteArray &) override { return false; }
    // True because closing with nothing open has nothing to fail.
    bool close() override { return true; }
    bool reachesDevices() const override { return false; }
};
