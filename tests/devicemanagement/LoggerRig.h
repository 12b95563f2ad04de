#pragma once
// A simulated Modbus logger served on TCP 127.0.0.1 with a scratch database and a scripted prompt,
// for the dialogs that borrow a driver: the device record that reaches them, a driver of the model,
// and channel records made from the driver's own lists. The VQ30 and the KV loggers are its rows.

#include "CollectionVQ30.h"
#include "DevicePageRig.h"
#include "DriverRig.h"
#include "MultiChannelSim.h"
#include "PlainModbusSim.h"
#include "ScopedPacing.h"
#include "ScratchDatabase.h"
#include "ScriptedPrompt.h"

#include <QPushButton>
#include <QtTest>

namespace tovrel::test {

template<class Driver, class Sim = ModbusSimProtocol> struct LoggerRig
{
    LoggerRig(std::unique_ptr<Sim> made, const QString &model, const QString &serial, const QString &rate)
        : peer(std::move(made), SimEndpoint::Link::Tcp)
        , model(model)
        , serial(serial)
        , rate(rate)
    {
    }

    Tool::Struct_Collection device() const
    {
        return tovrel::test::device(model, serial, ToolComm::networkKind(), peer.endpoint->address(),
                                    QString::number(peer.endpoint->port()), rate);
    }

    // Channels 1..n of the type with the function given (else the type's first), its first
    // wiring and unit.
    QList<Struct_Channel> channels(int n, const QString &type, const QString &function = QString())
    {
        QList<Struct_Channel> list;
        for (int i = 1; i <= n; ++i)
            list << channel(quint32(i), type,
                            function.isEmpty() ? driver.GetFunctionList(type).first() : function,
                            driver.GetWireList(type).first(), driver.GetUnitList(type).first());
        return list;
    }

    int requestCount() const { return peer.endpoint->log().size(); }

    ScratchDatabase database;
    ScriptedPrompt prompt;
    Served<Sim> peer;
    const QString model;
    const QString serial;
    const QString rate;
    Driver driver;
};

struct Vq30Rig : LoggerRig<CollectionVQ30, Vq30Sim>
{
    Vq30Rig()
        : LoggerRig(ModbusSim::vq30(), QStringLiteral("VQ30"), QStringLiteral("VQ30-SIM"),
                    QStringLiteral("快速"))
    {
    }
};

// The settle pause after a settings write and the pause between tries are for real instruments.
inline void withoutLoggerPauses(Pacing &pacing)
{
    pacing.settlePauseMs = 0;
    pacing.retryPauseMs = 0;
}

// The model's identity text as the simulator reports it.
inline QString kvIdentity(const QString &model)
{
    return model == QLatin1String("KV40-12-4") ? QStringLiteral("DAQ-KV4012") : QStringLiteral("DAQ-RTD36C");
}

template<class Driver> struct KvRig : LoggerRig<Driver>
{
    explicit KvRig(const QString &model)
        : LoggerRig<Driver>(ModbusSim::createMultiChannel(model), model, kvIdentity(model),
                            Driver().GetRateList().first())
    {
    }
    ScopedPacing pacing{withoutLoggerPauses};
};

// A device page with a simulated logger served for it on a link.
template<class PageClass> struct LoggerPage
{
    LoggerPage(std::unique_ptr<ModbusSimProtocol> made, SimEndpoint::Link link, const QStringList &models,
               const QList<Tool::Struct_Collection> &devices = {})
        : peer(std::move(made), link)
        , rig(models, devices)
    {
    }

    template<class W> W *widget(const char *name) const { return rig.template widget<W>(name); }
    // Clicks and waits until the button is usable again.
    void press(const char *button, int timeoutMs = 60000) const
    {
        QPushButton *pressed = widget<QPushButton>(button);
        pressed->click();
        QTRY_VERIFY_WITH_TIMEOUT(pressed->isEnabled(), timeoutMs);
    }
    QString lastShown() const { return rig.prompt.lastText(); }

    ModbusPeer peer;
    DevicePageRig<PageClass> rig;
};

// Waits until the prompt has shown something more than `before` entries; the last text shown.
inline QString nextShown(const ScriptedPrompt &prompt, int before, int timeoutMs = 30000)
{
    QElapsedTimer timer;
    timer.start();
    while (prompt.shown.size() <= before && timer.elapsed() < timeoutMs)
        QTest::qWait(10);
    return prompt.shown.size() > before ? prompt.lastText() : QString();
}

} // namespace tovrel::test
