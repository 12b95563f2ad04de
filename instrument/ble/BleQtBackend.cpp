/*
 * Drives Qt Bluetooth LE from a worker thread of its own: every Qt Bluetooth object is created
 * under Home, which lives in that thread, and each public call posts its work there through run
 * and blocks until it has run. Calls that wait on the device (connect, discovery, subscribe,
 * write) go through await, which gives the work a fresh context object and a finish callback, then
 * waits a bounded time on a promise. The usual order is connectDevice, services, characteristics
 * for each service, subscribe, then writes. close, or the next connectDevice, drops the controller
 * and the service objects. Notifications and connection changes are emitted from the worker
 * thread.
 */
#include "BleQtBackend.h"

#include <QBluetoothDeviceDiscoveryAgent>
#include <QBluetoothLocalDevice>
#include <QDebug>
#include <QLowEnergyController>
#include <QLowEnergyService>
#include <atomic>
#include <future>

namespace {
// Waits in milliseconds for a connection, for service or detail discovery, and for one
// acknowledged write; subscribe takes its wait from the caller instead.
constexpr int ConnectWaitMs = 3000;
constexpr int DiscoverWaitMs = 3000;
constexpr int WriteWaitMs = 2000;

// The first answer wins; later ones (an error after a time-out) are ignored.
struct Outcome
{
    std::promise<bool> promise;
    // Set by the first give, so set_value runs once: a second set_value on a std::promise would
    // throw.
    std::atomic_flag given = ATOMIC_FLAG_INIT;
    void give(bool ok)
    {
        if (!given.test_and_set())
            promise.set_value(ok);
    }
};

// QOverload picks the error signal, because error is also the name of a getter with no arguments.
const auto controllerError = QOverload<QLowEnergyController::Error>::of(&QLowEnergyController::error);
const auto serviceError = QOverload<QLowEnergyService::ServiceError>::of(&QLowEnergyService::error);
const auto discoveryError =
    QOverload<QBluetoothDeviceDiscoveryAgent::Error>::of(&QBluetoothDeviceDiscoveryAgent::error);
} // namespace

BleQtBackend::BleQtBackend()
{
    Worker.setObjectName(QStringLiteral("Bluetooth LE"));
    Worker.start();
    // Home has no parent, which moveToThread needs; every later Qt Bluetooth object gets Home as
    // its parent so that it lives in Worker too.
    Home = new QObject;
    Home->moveToThread(&Worker);
}

BleQtBackend::~BleQtBackend()
{
    // The objects belong to Worker, so they are dropped and deleted there before the thread is
    // stopped and joined.
    run([this] {
        drop();
        delete Discovery;
        delete Home;
    });
    Worker.quit();
    Worker.wait();
}

void BleQtBackend::run(const std::function<void()> &work)
{
    // The caller blocks until work has run in Worker; called from Worker itself, this blocking
    // queued call would deadlock.
    QMetaObject::invokeMethod(Home, work, Qt::BlockingQueuedConnection);
}

bool BleQtBackend::await(const std::function<void(QObject *, const Finish &)> &start, int waitMs)
{
    // Shared with the finish callback, so a handler firing after a time-out still finds a live
    // promise, and Outcome ignores it.
    auto outcome = std::make_shared<Outcome>();
    std::future<bool> answer = outcome->promise.get_future();
    QObject *context = nullptr;
    run([&] {
        // Parented to Home, so it lives in Worker, and the handlers that start connects to it run
        // there.
        context = new QObject(Home);
        start(context, [outcome](bool ok) { outcome->give(ok); });
    });
    // A time-out gives false even if the answer would have been true: a connect with neither
    // connected nor an error within 3000 ms fails.
    const bool ok = answer.wait_for(std::chrono::milliseconds(waitMs)) == std::future_status::ready && answer.get();
    // Deleting the context removes every connection that start made to it, so handlers don't pile
    // up on the controller or services, and a later signal reaches only the handlers of its own
    // call.
    run([context] { delete context; });
    return ok;
}

BleBackend::Adapter BleQtBackend::adapter()
{
    Adapter found;
    run([&found] {
        // Present when the system lists any local adapter.
        found.present = !QBluetoothLocalDevice::allDevices().isEmpty();
        // BlueZ adapters of the versions Qt supports all speak Low Energy.
        found.lowEnergy = found.present;
        QBluetoothLocalDevice local;
        // The radio is read only when the default local device is valid; otherwise it keeps the
        // value Adapter starts with.
        if (local.isValid())
            found.radio = local.hostMode() == QBluetoothLocalDevice::HostPoweredOff ? Radio::Off : Radio::On;
    });
    return found;
}

QList<BleAdvertisement> BleQtBackend::scan(int durationMs)
{
    run([this, durationMs] {
        // Each scan starts with a new agent and an empty Seen, so a result holds only what this
        // scan saw.
        delete Discovery;
        Seen.clear();
        Discovery = new QBluetoothDeviceDiscoveryAgent(Home);
        Discovery->setLowEnergyDiscoveryTimeout(durationMs);
        // Connected first: without an adapter start() fails at once.
        connect(Discovery, &QBluetoothDeviceDiscoveryAgent::deviceDiscovered, Home,
                [this](const QBluetoothDeviceInfo &info) {
                    // The address identifies a device when there is one; without one, the device
                    // UUID is used.
                    const QString id = info.address().isNull() ? info.deviceUuid().toString()
                                                               : info.address().toString();
                    const bool lowEnergy = info.coreConfigurations()
                                           & QBluetoothDeviceInfo::LowEnergyCoreConfiguration;
                    Seen << BleAdvertisement{info.name(), id, lowEnergy};
                });
        connect(Discovery, discoveryError, Home,
                [this] { qDebug() << "Bluetooth LE scan:" << Discovery->errorString(); });
        Discovery->start(QBluetoothDeviceDiscoveryAgent::LowEnergyMethod);
    });
    // The caller's thread sleeps, not the worker, so the worker's event loop keeps delivering
    // discoveries into Seen; scan(5000) blocks its caller for about five seconds.
    QThread::msleep(static_cast<unsigned long>(durationMs));
    QList<BleAdvertisement> seen;
    run([this, &seen] {
        // Stopped before Seen is copied, so no discovery can be added while the copy is taken.
        Discovery->stop();
        seen = Seen;
    });
    return seen;
}

bool BleQtBackend::connectDevice(const QString &id)
{
    run([this, id] {
        // At most one controller at a time: the previous one and its services go first.
        drop();
        QBluetoothDeviceInfo info(QBluetoothAddress(id), QString(), 0);
        info.setCoreConfigurations(QBluetoothDeviceInfo::LowEnergyCoreConfiguration);
        Controller = QLowEnergyController::createCentral(info, Home);
        // Reported from this thread: the transports must not depend on the GUI thread.
        connect(Controller, &QLowEnergyController::connected, Home, [this] { emit connectionChanged(true); });
        connect(Controller, &QLowEnergyController::disconnected, Home, [this] { emit connectionChanged(false); });
    });
    return await(
        [this](QObject *context, const Finish &finish) {
            // A disconnect or an error before connected gives false at once instead of waiting out
            // ConnectWaitMs.
            connect(Controller, &QLowEnergyController::connected, context, [finish] { finish(true); });
            connect(Controller, &QLowEnergyController::disconnected, context, [finish] { finish(false); });
            connect(Controller, controllerError, context, [finish] { finish(false); });
            Controller->connectToDevice();
        },
        ConnectWaitMs);
}

bool BleQtBackend::services(QList<QUuid> &uuids)
{
    const bool found = await(
        [this](QObject *context, const Finish &finish) {
            // With no controller the outcome is ready at once, so await returns false without
            // waiting.
            if (!Controller)
                return finish(false);
            connect(Controller, &QLowEnergyController::discoveryFinished, context, [finish] { finish(true); });
            connect(Controller, controllerError, context, [finish] { finish(false); });
            Controller->discoverServices();
        },
        DiscoverWaitMs);
    if (found)
        run([this, &uuids] {
            // The found UUIDs are appended; whatever uuids held already stays in it.
            for (const QBluetoothUuid &uuid : Controller->services())
                uuids << uuid;
        });
    return found;
}

bool BleQtBackend::characteristics(const QUuid &uuid, QList<BleCharacteristic> &found)
{
    const bool discovered = await(
        [this, uuid](QObject *context, const Finish &finish) {
            QLowEnergyService *link = Controller ? Controller->createServiceObject(QBluetoothUuid(uuid), Home) : nullptr;
            if (!link)
                return finish(false);
            // Kept in Services, so service() finds it and drop deletes it.
            Services << link;
            // Connected to Home rather than to context, so notifications keep coming after await
            // deletes the context.
            connect(link, &QLowEnergyService::characteristicChanged, Home,
                    [this](const QLowEnergyCharacteristic &characteristic, const QByteArray &value) {
                        emit notified(characteristic.uuid(), value);
                    });
            connect(link, &QLowEnergyService::stateChanged, context, [finish](QLowEnergyService::ServiceState state) {
                // Intermediate discovery states are ignored; only ServiceDiscovered finishes.
                if (state == QLowEnergyService::ServiceDiscovered)
                    finish(true);
            });
            connect(link, serviceError, context, [finish] { finish(false); });
            link->discoverDetails();
        },
        DiscoverWaitMs);
    if (discovered)
        run([this, uuid, &found] {
            for (const QLowEnergyCharacteristic &characteristic : service(uuid)->characteristics())
                found << BleCharacteristic{characteristic.uuid(), int(characteristic.properties())};
        });
    return discovered;
}

bool BleQtBackend::subscribe(const QUuid &uuid, const QUuid &characteristic, int waitMs)
{
    return await(
        [this, uuid, characteristic](QObject *context, const Finish &finish) {
            QLowEnergyService *link = service(uuid);
            const QLowEnergyDescriptor switchOn =
                link ? link->characteristic(QBluetoothUuid(characteristic))
                           .descriptor(QBluetoothUuid::ClientCharacteristicConfiguration)
                     : QLowEnergyDescriptor();
            // Invalid when the service is unknown, the characteristic is missing, or it has no
            // configuration descriptor; any of these fails at once.
            if (!switchOn.isValid())
                return finish(false);
            connect(link, &QLowEnergyService::descriptorWritten, context,
                    [finish, switchOn](const QLowEnergyDescriptor &written) {
                        // Compared with the descriptor written here, so other descriptor writes on
                        // the service don't finish this call.
                        if (written == switchOn)
                            finish(true);
                    });
            connect(link, serviceError, context, [finish] { finish(false); });
            link->writeDescriptor(switchOn, QByteArray::fromHex("0100")); // notifications on
        },
        waitMs);
}

bool BleQtBackend::write(const QUuid &uuid, const QUuid &characteristic, const QByteArray &bytes)
{
    return await(
        [this, uuid, characteristic, bytes](QObject *context, const Finish &finish) {
            QLowEnergyService *link = service(uuid);
            const QLowEnergyCharacteristic target =
                link ? link->characteristic(QBluetoothUuid(characteristic)) : QLowEnergyCharacteristic();
            if (!target.isValid())
                return finish(false);
            connect(link, &QLowEnergyService::characteristicWritten, context, [finish] { finish(true); });
            connect(link, serviceError, context, [finish] { finish(false); });
            // With a response the device confirms the write through characteristicWritten; without
            // one in WriteWaitMs the write gives false.
            link->writeCharacteristic(target, bytes, QLowEnergyService::WriteWithResponse);
        },
        WriteWaitMs);
}

bool BleQtBackend::close()
{
    run([this] { drop(); });
    return true;
}

QLowEnergyService *BleQtBackend::service(const QUuid &uuid) const
{
    // A linear search that gives the first service object with this UUID, or nullptr when there is
    // none.
    for (QLowEnergyService *link : Services)
        if (link->serviceUuid() == uuid)
            return link;
    return nullptr;
}

void BleQtBackend::drop()
{
    qDeleteAll(Services);
    Services.clear();
    if (!Controller)
        return;
    // The link is being let go on purpose: no connection change to report.
    Controller->disconnect(Home);
    Controller->disconnectFromDevice();
    // Deleted later from Worker's event loop; Controller is cleared now, so later calls see no
    // controller.
    Controller->deleteLater();
    Controller = nullptr;
}
