#pragma once
// The reference thermometer on the fake Bluetooth LE stack: advertised under its name and found by
// a search (so BLE.ini knows it), its measurement frames sent as notifications from the calling
// thread, which hands them to the instrument object before `send` returns. Streaming, it sends a
// reading at every interval between the start and the stop frame, as the thermometer does.

#include "BleFakeBackend.h"
#include "FieldSim.h"
#include "ToolComm.h"

#include <QtTest>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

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
    ~ThermometerPeer()
    {
        {
            std::lock_guard<std::mutex> lock(StreamMutex);
            Quit = true;
        }
        StreamWake.notify_all();
        if (Streamer.joinable())
            Streamer.join();
        BleBackend::install(nullptr);
    }
    ThermometerPeer(const ThermometerPeer &) = delete;
    ThermometerPeer &operator=(const ThermometerPeer &) = delete;

    QString name() const { return Name; }
    BleFakeBackend &backend() { return *Fake; }

    void send(const QByteArray &bytes) { Fake->notify(bytes); }
    void sendReading(double celsius) { send(ThermometerFrames::measurement(celsius)); }

    // From now on a reading of `celsius` every `intervalMs` while started.
    void stream(std::function<double()> celsius, int intervalMs)
    {
        Fake->setResponder([this](const QByteArray &bytes) {
            std::lock_guard<std::mutex> lock(StreamMutex);
            if (bytes == ThermometerFrames::start())
                Streaming = true;
            else if (bytes == ThermometerFrames::stop())
                Streaming = false;
            return QByteArray();
        });
        Streamer = std::thread([this, celsius, intervalMs] {
            std::unique_lock<std::mutex> lock(StreamMutex);
            for (;;) {
                StreamWake.wait_for(lock, std::chrono::milliseconds(intervalMs), [this] { return Quit; });
                if (Quit)
                    return;
                if (!Streaming)
                    continue;
                lock.unlock();
                sendReading(celsius());
                ++Sent;
                lock.lock();
            }
        });
    }

    // How many streamed readings the instrument object has been handed so far.
    int readingsSent() const { return Sent; }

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
    std::mutex StreamMutex;
    std::condition_variable StreamWake;
    bool Streaming = false; // under StreamMutex
    bool Quit = false;      // under StreamMutex
    std::atomic<int> Sent{0};
    std::thread Streamer;
};

} // namespace tovrel::test
