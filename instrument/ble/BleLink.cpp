/*
 * Keeps the single process-wide Bluetooth LE link in one mutex-guarded LinkState. Search scans and
 * stores each named, connectable device's id in BLE.ini under its name; Open claims the link for
 * one ToolComm, looks that id up, connects, picks the characteristics and waits for the
 * notification switch. Write passes only while the caller holds a ready link; Close and Release
 * drop the claim, and backend signals reach the holder through Delivered and ConnectionChanged.
 */
#include "BleLink.h"

#include "BleBackend.h"
#include "BleGatt.h"
#include "ToolComm.h"

#include <QDebug>
#include <QMutex>
#include <QSettings>

namespace {
constexpr int ScanMs = 1500;
// A device that does not confirm the notification switch within this time never opens: the
// replies to our first requests would be lost.
constexpr int SubscribeWaitMs = 2000;

const QString LastNameKey = QStringLiteral("/Config/Name");

QString idKey(const QString &name)
{
    // Each device gets its own ini group: a name N becomes the key /N/ID.
    return QStringLiteral("/") + name + QStringLiteral("/ID");
}

// "BLE.ini" in the working directory, opened afresh for each access as the search and the
// transports run in different threads.
struct BleIni : QSettings
{
    BleIni()
        : QSettings(QStringLiteral("BLE.ini"), QSettings::IniFormat)
    {
        setIniCodec("UTF-8");
    }
};

struct LinkState
{
    QMutex Lock;
    ToolComm *BleComm = nullptr;
    // Ready means the value of BleGatt::Selection::state() for a usable layout; Write refuses any
    // other value.
    int BleState = 0; // 3: open and ready
    std::shared_ptr<BleBackend> Backend;
    QList<QMetaObject::Connection> Wires;
    BleGatt::Pick NotifyCharacteristic;
    BleGatt::Pick WriteCharacteristic;
    QStringList FoundNames; // their identifiers go to "BLE.ini", where an open looks them up
};

LinkState &link()
{
    static LinkState state;
    return state;
}

// Platform failures while connecting end the open quietly; only the layout check speaks.
bool discover(BleBackend &backend, const QString &id, BleGatt::Selection &chosen)
{
    QList<QUuid> uuids;
    // Characteristics are fetched only for link services; the others are listed with none, which
    // select() skips anyway.
    if (!backend.connectDevice(id) || !backend.services(uuids))
        return false;
    QList<BleGatt::Service> services;
    for (const QUuid &uuid : uuids) {
        BleGatt::Service service{uuid, {}};
        if (BleGatt::isLinkService(uuid) && !backend.characteristics(uuid, service.characteristics))
            return false;
        services << service;
    }
    chosen = BleGatt::select(services);
    for (const QString &note : chosen.notes)
        qDebug().noquote() << note;
    return true;
}
} // namespace

bool BleLink::Search()
{
    const std::shared_ptr<BleBackend> backend = BleBackend::current();
    const BleBackend::Adapter adapter = backend->adapter();
    // A missing adapter or one without LE ends the search; an unknown radio state is only logged
    // and the scan still runs.
    if (!adapter.present || !adapter.lowEnergy) {
        qDebug() << "windows电脑不支持ble";
        return false;
    }
    if (adapter.radio == BleBackend::Radio::Off) {
        qDebug() << "电脑蓝牙状态" << false;
        return false;
    }
    if (adapter.radio == BleBackend::Radio::Unknown)
        qDebug() << "蓝牙异常" << false;

    LinkState &state = link();
    {
        QMutexLocker lock(&state.Lock);
        state.FoundNames.clear();
    }
    BleIni ini;
    for (const BleAdvertisement &seen : backend->scan(ScanMs)) {
        // A nameless device could not be chosen from the list.
        if (!seen.connectable || seen.name.isEmpty())
            continue;
        QMutexLocker lock(&state.Lock);
        // The first advertisement of a name wins; repeats of it do not overwrite its stored id.
        if (state.FoundNames.contains(seen.name))
            continue;
        state.FoundNames << seen.name;
        ini.setValue(idKey(seen.name), seen.id);
    }
    return true;
}

QStringList BleLink::Offered()
{
    QStringList names;
    {
        LinkState &state = link();
        QMutexLocker lock(&state.Lock);
        names = state.FoundNames;
    }
    const QString last = BleIni().value(LastNameKey).toString();
    if (!last.isEmpty() && !names.contains(last))
        names << last;
    return names;
}

bool BleLink::Open(ToolComm *comm, const QString &name)
{
    // Drops a claim this same transport still holds; another transport's claim is left alone,
    // since LetGo ignores any caller but the holder.
    Release(comm); // a link of this transport's that went down is not reused
    LinkState &state = link();
    std::shared_ptr<BleBackend> backend;
    {
        QMutexLocker lock(&state.Lock);
        // A second transport is turned away without touching the backend, so the holder's
        // connection stays up.
        if (state.BleComm) {
            qDebug() << "Bluetooth LE link already held by another instrument";
            return false;
        }
        state.BleComm = comm;
        state.BleState = 0;
        state.Backend = backend = BleBackend::current();
        // Direct connections run the handlers in whatever thread the backend signals from; each
        // handler takes the lock itself.
        state.Wires << QObject::connect(backend.get(), &BleBackend::notified, backend.get(),
                                        [](const QUuid &, const QByteArray &value) { Delivered(value); },
                                        Qt::DirectConnection)
                    << QObject::connect(backend.get(), &BleBackend::connectionChanged, backend.get(),
                                        &BleLink::ConnectionChanged, Qt::DirectConnection);
    }

    QString id;
    {
        BleIni ini;
        ini.setValue(LastNameKey, name);
        id = ini.value(idKey(name)).toString();
    }
    BleGatt::Selection chosen;
    // A name no search stored, or a failed connection, ends quietly; a layout without exactly one
    // notify and one write characteristic is closed with a log line.
    if (id.isEmpty() || !discover(*backend, id, chosen)) {
        Release(comm);
        return false;
    }
    if (!chosen.ready()) {
        Close(comm);
        return false;
    }
    // Until the device confirms notifications the state stays 0, so Write refuses meanwhile.
    if (!backend->subscribe(chosen.notify.service, chosen.notify.characteristic, SubscribeWaitMs)) {
        qDebug() << "statuss.Status；";
        Close(comm);
        return false;
    }
    QMutexLocker lock(&state.Lock);
    state.NotifyCharacteristic = chosen.notify;
    state.WriteCharacteristic = chosen.write;
    state.BleState = chosen.state();
    return true;
}

bool BleLink::Write(ToolComm *comm, const QByteArray &bytes)
{
    LinkState &state = link();
    std::shared_ptr<BleBackend> backend;
    BleGatt::Pick target;
    {
        QMutexLocker lock(&state.Lock);
        if (state.BleComm != comm || state.BleState != 3)
            return false;
        backend = state.Backend;
        target = state.WriteCharacteristic;
    }
    // The lock is released before writing, so a slow write does not hold up Delivered.
    if (backend->write(target.service, target.characteristic, bytes))
        return true;
    qDebug() << "写入异常";
    return false;
}

void BleLink::Close(ToolComm *comm)
{
    LetGo(comm, true);
}

void BleLink::Release(ToolComm *comm)
{
    LetGo(comm, false);
}

void BleLink::LetGo(ToolComm *comm, bool logged)
{
    LinkState &state = link();
    std::shared_ptr<BleBackend> backend;
    {
        QMutexLocker lock(&state.Lock);
        // Only the holder may let go; any other transport's call does nothing.
        if (state.BleComm != comm)
            return;
        backend = state.Backend;
        for (const QMetaObject::Connection &wire : qAsConst(state.Wires))
            QObject::disconnect(wire);
        state.Wires.clear();
    }
    // The link stays claimed until the device is closed, so no other transport can connect in
    // between and lose its fresh connection to this close.
    const bool closed = backend->close();
    if (logged)
        qDebug() << (closed ? "关闭设备；" : "关闭异常；");
    QMutexLocker lock(&state.Lock);
    state.BleComm = nullptr;
    state.BleState = 0;
    state.Backend.reset();
    state.NotifyCharacteristic = {};
    state.WriteCharacteristic = {};
}

void BleLink::Delivered(const QByteArray &value)
{
    LinkState &state = link();
    QMutexLocker lock(&state.Lock);
    // Emitting under the lock means the claim cannot be cleared while a delivery is under way.
    if (state.BleComm)
        emit state.BleComm->Read_signals(value);
}

void BleLink::ConnectionChanged(bool connected)
{
    LinkState &state = link();
    QMutexLocker lock(&state.Lock);
    if (!state.BleComm)
        return;
    // OpenFlag is atomic because this runs in the stack's thread; a drop shows at the holder's
    // next open, which then connects afresh instead of answering still open.
    state.BleComm->OpenFlag = connected;
    qDebug() << "ConnectionStatus:" << connected;
}
