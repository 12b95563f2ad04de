#pragma once
// What the transport needs of a Bluetooth LE stack: the adapter and its radio, a scan for
// advertisements, one connection with its GATT services and characteristics, confirmed
// notifications and writes. Calls block their caller for a bounded time and may come from any
// thread; notifications and connection changes arrive as signals from whatever thread the stack
// uses.
//
// One backend serves the whole process. The program uses Qt Bluetooth when it was built with it
// and the null backend otherwise; tests install a fake, since this machine has no adapter.

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>
#include <memory>

struct BleAdvertisement
{
    QString name;
    QString id; // what connectDevice takes
    bool connectable = false;
};

struct BleCharacteristic
{
    QUuid uuid;
    int properties = 0; // the GATT property bits: 4 write without response, 8 write, 16 notify ...
};

class BleBackend : public QObject
{
    Q_OBJECT
public:
    enum class Radio { On, Off, Unknown }; // Unknown: the radio could not be queried
    struct Adapter
    {
        bool present = false;
        bool lowEnergy = false;
        Radio radio = Radio::Unknown;
    };

    virtual Adapter adapter() = 0;
    // Listens for about durationMs; the advertisements in the order they arrived.
    virtual QList<BleAdvertisement> scan(int durationMs) = 0;
    // Connects to one device, dropping any earlier connection.
    virtual bool connectDevice(const QString &id) = 0;
    // Discovers the connected device's primary services afresh, not from a cache.
    virtual bool services(QList<QUuid> &uuids) = 0;
    virtual bool characteristics(const QUuid &service, QList<BleCharacteristic> &found) = 0;
    // True only once the device has confirmed the notification switch within waitMs.
    virtual bool subscribe(const QUuid &service, const QUuid &characteristic, int waitMs) = 0;
    virtual bool write(const QUuid &service, const QUuid &characteristic, const QByteArray &bytes) = 0;
    virtual bool close() = 0;
    // False only for the backend of a build without Bluetooth, which can never reach a device.
    virtual bool reachesDevices() const { return true; }

    // Whether the backend in use can reach Bluetooth LE devices at all, so that the pages offer
    // Bluetooth instruments only where they could ever be opened.
    static bool available();
    // The backend in use; the one this build carries unless another was installed.
    static std::shared_ptr<BleBackend> current();
    // Replaces the backend in use; null returns to the build's own.
    static void install(std::shared_ptr<BleBackend> backend);

signals:
    void notified(QUuid characteristic, QByteArray value);
    void connectionChanged(bool connected);
};
