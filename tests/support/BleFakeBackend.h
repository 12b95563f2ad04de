#pragma once
// A Bluetooth LE stack in memory, for a machine without an adapter: an adapter whose radio can be
// switched, advertisements to be found, and devices with GATT services that record what is written
// to them and answer through notifications once these are switched on.

#include "BleGatt.h"

#include <QHash>
#include <QMutex>
#include <functional>

class BleFakeBackend : public BleBackend
{
    Q_OBJECT
public:
    using Service = BleGatt::Service;
    struct Written
    {
        QUuid characteristic;
        QByteArray bytes;
    };

    // The full UUID of a 16-bit Bluetooth SIG short form.
    static QUuid uuid16(quint16 value);
    // FFE0 with FFE4 (notify) and FFE5 with FFE9 (write), as the loggers' modules lay it out.
    static QList<Service> serialLayout();

    void setAdapter(const Adapter &adapter);
    void setAdvertisements(const QList<BleAdvertisement> &advertisements);
    void addDevice(const QString &id, const QList<Service> &services);
    // Whether the device confirms the notification switch.
    void setConfirmsSubscription(bool confirms);
    void setWritesFail(bool fail);
    // Called for every write; what it returns (when not empty) comes back as a notification.
    void setResponder(std::function<QByteArray(const QByteArray &)> responder);

    // A notification from the device, from the calling thread; nothing while switched off.
    void notify(const QByteArray &value);
    void dropConnection();

    QList<Written> writes() const;
    QString connectedId() const;
    int connects() const;

    Adapter adapter() override;
    QList<BleAdvertisement> scan(int durationMs) override;
    bool connectDevice(const QString &id) override;
    bool services(QList<QUuid> &uuids) override;
    bool characteristics(const QUuid &service, QList<BleCharacteristic> &found) override;
    bool subscribe(const QUuid &service, const QUuid &characteristic, int waitMs) override;
    bool write(const QUuid &service, const QUuid &characteristic, const QByteArray &bytes) override;
    bool close() override;

private:
    QList<Service> connectedServices() const; // under Lock

    mutable QMutex Lock;
    Adapter State{true, true, Radio::On};
    QList<BleAdvertisement> Advertisements;
    QHash<QString, QList<Service>> Devices;
    bool Confirms = true;
    bool WritesFail = false;
    std::function<QByteArray(const QByteArray &)> Responder;
    QString Connected;
    int Connects = 0;
    QUuid Subscribed; // the characteristic whose notifications are on
    QList<Written> Writes;
};
