#pragma once
// The reference thermometer on the fake Bluetooth LE stack: advertised under its name and found by
// a search (so BLE.ini knows it), its measurement frames sent as notifications from the calling
// thread, which hands them to the instrument object before `send` returns.

#include "BleFakeBackend.h"
#include "FieldSim.h"
#include "ToolComm.h"

#include <QtTest>
#include <memory>

namespace tovrel::test {

class ThermometerPeer
{
public:
    explicit ThermometerPeer(const QString &name = QStringLiteral("LK-VQ50-0031"))
        : Name(name)
        , Fake(std::make_shared<BleFakeBackend>())
    {
        const QString id = QStringLiteral("C4:7F:51:00:50:31");
        Fake->addDevice(id, BleFakeBackend::serialLayout());
        Fake->setAdvertisements({{name, id, true}});
        BleBackend::install(Fake);
        if (!ToolComm::SearchBle().contains(name))
            qFatal("the fake thermometer was not found");
    }
    ~ThermometerPeer() { BleBackend::install(nullptr); }
    ThermometerPeer(const ThermometerPeer &) = delete;
    ThermometerPeer &operator=(const ThermometerPeer &) = delete;

    QString name() const { return Name; }
    BleFakeBackend &backend() { return *Fake; }

    void send(const QByteArray &bytes) { Fake->notify(bytes); }
    void sendReading(double celsius) { send(ThermometerFrames::measurement(celsius)); }

    // The bytes of every write the thermometer received, in order.
    QByteArrayList written() const
    {
        QByteArrayList all;
        for (const BleFakeBackend::Written &write : Fake->writes())
            all << write.bytes;
        return all;
    }

private:
    QString Name;
    std::shared_ptr<BleFakeBackend> Fake;
};

} // namespace tovrel::test
