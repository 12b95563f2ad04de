/*
 * Keeps the adapter, advertisements, devices and connection in members guarded by Lock: tests set
 * them up with the setters, and the code under test drives them through the BleBackend overrides.
 * connectDevice sets Connected, services and characteristics read that device's layout, subscribe
 * marks the one characteristic whose notifications are on, and write records the bytes and hands
 * them to the responder, whose non-empty reply returns through notify. Each signal is emitted with
 * Lock released, so a slot or responder that calls back in does not block on it.
 */
#include "BleFakeBackend.h"

QUuid BleFakeBackend::uuid16(quint16 value)
{
    // The SIG base UUID with `value` as its first field: 0x2a00 gives
    // 00002a00-0000-1000-8000-00805f9b34fb.
    return QUuid(value, 0x0000, 0x1000, 0x80, 0x00, 0x00, 0x80, 0x5f, 0x9b, 0x34, 0xfb);
}

QList<BleFakeBackend::Service> BleFakeBackend::serialLayout()
{
    return {{uuid16(0x1800), {{uuid16(0x2a00), 2}}},
            {uuid16(0xffe0), {{uuid16(0xffe4), 16}}},
            {uuid16(0xffe5), {{uuid16(0xffe9), 12}}}};
}

void BleFakeBackend::setAdapter(const Adapter &adapter)
{
    QMutexLocker lock(&Lock);
    State = adapter;
}

void BleFakeBackend::setAdvertisements(const QList<BleAdvertisement> &advertisements)
{
    QMutexLocker lock(&Lock);
    Advertisements = advertisements;
}

void BleFakeBackend::addDevice(const QString &id, const QList<Service> &services)
{
    QMutexLocker lock(&Lock);
    Devices.insert(id, services);
}

void BleFakeBackend::setConfirmsSubscription(bool confirms)
{
    QMutexLocker lock(&Lock);
    Confirms = confirms;
}

void BleFakeBackend::setWritesFail(bool fail)
{
    QMutexLocker lock(&Lock);
    WritesFail = fail;
}

void BleFakeBackend::setResponder(std::function<QByteArray(const QByteArray &)> responder)
{
    QMutexLocker lock(&Lock);
    Responder = std::move(responder);
}

void BleFakeBackend::notify(const QByteArray &value)
{
    QUuid characteristic;
    {
        QMutexLocker lock(&Lock);
        characteristic = Subscribed;
    }
    // A null Subscribed means notifications are off, so the value is dropped.
    if (!characteristic.isNull())
        emit notified(characteristic, value);
}

void BleFakeBackend::dropConnection()
{
    {
        QMutexLocker lock(&Lock);
        Connected.clear();
        Subscribed = QUuid();
    }
    emit connectionChanged(false);
}

QList<BleFakeBackend::Written> BleFakeBackend::writes() const
{
    QMutexLocker lock(&Lock);
    return Writes;
}

QString BleFakeBackend::connectedId() const
{
    QMutexLocker lock(&Lock);
    return Connected;
}

int BleFakeBackend::connects() const
{
    QMutexLocker lock(&Lock);
    return Connects;
}

BleBackend::Adapter BleFakeBackend::adapter()
{
    QMutexLocker lock(&Lock);
    return State;
}

QList<BleAdvertisement> BleFakeBackend::scan(int)
{
    QMutexLocker lock(&Lock);
    // The duration is ignored; an absent adapter or a radio that is Off finds nothing.
    return State.present && State.radio != Radio::Off ? Advertisements : QList<BleAdvertisement>();
}

bool BleFakeBackend::connectDevice(const QString &id)
{
    {
        QMutexLocker lock(&Lock);
        // The old connection and subscription are cleared first, so a failed connect to an unknown
        // id leaves the backend disconnected.
        Subscribed = QUuid();
        Connected.clear();
        if (!Devices.contains(id))
            return false;
        Connected = id;
        ++Connects;
    }
    emit connectionChanged(true);
    return true;
}

QList<BleFakeBackend::Service> BleFakeBackend::connectedServices() const
{
    // The caller holds Lock; with nothing connected there are no services.
    return Connected.isEmpty() ? QList<Service>() : Devices.value(Connected);
}

bool BleFakeBackend::services(QList<QUuid> &uuids)
{
    QMutexLocker lock(&Lock);
    if (Connected.isEmpty())
        return false;
    for (const Service &service : connectedServices())
        uuids << service.uuid;
    return true;
}

bool BleFakeBackend::characteristics(const QUuid &uuid, QList<BleCharacteristic> &found)
{
    QMutexLocker lock(&Lock);
    for (const Service &service : connectedServices())
        if (service.uuid == uuid) {
            // The first service with that uuid wins; `found` is left untouched when none matches.
            found = service.characteristics;
            return true;
        }
    return false;
}

bool BleFakeBackend::subscribe(const QUuid &, const QUuid &characteristic, int)
{
    QMutexLocker lock(&Lock);
    // While Confirms is false the call fails and Subscribed keeps its previous value.
    if (Connected.isEmpty() || !Confirms)
        return false;
    Subscribed = characteristic;
    return true;
}

bool BleFakeBackend::write(const QUuid &, const QUuid &characteristic, const QByteArray &bytes)
{
    std::function<QByteArray(const QByteArray &)> responder;
    {
        QMutexLocker lock(&Lock);
        // A failed write is not recorded in Writes.
        if (Connected.isEmpty() || WritesFail)
            return false;
        Writes << Written{characteristic, bytes};
        // The responder is copied and called outside the lock, because notify takes Lock itself.
        responder = Responder;
    }
    if (responder) {
        const QByteArray reply = responder(bytes);
        if (!reply.isEmpty())
            notify(reply);
    }
    return true;
}

bool BleFakeBackend::close()
{
    QMutexLocker lock(&Lock);
    Connected.clear();
    Subscribed = QUuid();
    // Unlike dropConnection, emits no connectionChanged and leaves the Connects count as it is.
    return true;
}
