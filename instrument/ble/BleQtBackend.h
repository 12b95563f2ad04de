#pragma once
// Bluetooth LE through Qt Bluetooth (BlueZ on Linux). Qt Bluetooth objects need an event loop, and
// our callers are the GUI thread (the search) and transport threads that block in their calls, so
// every Qt Bluetooth object lives in a thread of the backend's own; a call posts its work there and
// waits a bounded time for the outcome.

#include "BleBackend.h"

#include <QThread>
#include <functional>

class QLowEnergyController;
class QLowEnergyService;
class QBluetoothDeviceDiscoveryAgent;

class BleQtBackend : public BleBackend
{
    Q_OBJECT
public:
    BleQtBackend();
    ~BleQtBackend() override;

    Adapter adapter() override;
    QList<BleAdvertisement> scan(int durationMs) override;
    bool connectDevice(const QString &id) override;
    bool services(QList<QUuid> &uuids) override;
    bool characteristics(const QUuid &service, QList<BleCharacteristic> &found) override;
    bool subscribe(const QUuid &service, const QUuid &characteristic, int waitMs) override;
    bool write(const QUuid &service, const QUuid &characteristic, const QByteArray &bytes) override;
    bool close() override;

private:
    using Finish = std::function<void(bool)>;
    // Runs `work` in the backend's thread and waits for it.
    void run(const std::function<void()> &work);
    // Runs `start` in the backend's thread with a context object for its completion handlers and
    // waits at most waitMs for it to call finish; the handlers are dropped afterwards.
    bool await(const std::function<void(QObject *context, const Finish &finish)> &start, int waitMs);

    // Backend thread only.
    QLowEnergyService *service(const QUuid &uuid) const;
    void drop();

    QThread Worker;
    QObject *Home = nullptr; // lives in Worker; parent of every Qt Bluetooth object
    QLowEnergyController *Controller = nullptr;
    QList<QLowEnergyService *> Services;
    QBluetoothDeviceDiscoveryAgent *Discovery = nullptr;
    QList<BleAdvertisement> Seen;
};
