#pragma once
// A simulated Modbus logger on TCP 127.0.0.1 with a scratch database and a scripted prompt, for the
// dialogs that borrow a driver: the device record that reaches them, a driver of the model, and
// channel records made from the driver's own lists.

#include "ScratchDatabase.h"
#include "ScriptedPrompt.h"
#include "SimEndpoint.h"
#include "ToolComm.h"

#include <QtTest>

namespace tovrel::test {

template<class Sim, class Driver>
struct LoggerRig
{
    LoggerRig(std::unique_ptr<Sim> made, const QString &model, const QString &serial, const QString &rate)
        : model(model)
        , serial(serial)
        , rate(rate)
    {
        sim = made.get();
        endpoint = std::make_unique<SimEndpoint>(std::move(made), SimEndpoint::Link::Tcp);
    }

    Tool::Struct_Collection device() const
    {
        Tool::Struct_Collection record;
        record.Model = model;
        record.Serial = serial;
        record.SignalMode = ToolComm::networkKind();
        record.Signal1 = endpoint->address();
        record.Signal2 = QString::number(endpoint->port());
        record.Rate = rate;
        return record;
    }

    // Channels 1..n of the type with the function given (else the type's first), its first
    // wiring and unit.
    QList<Struct_Channel> channels(int n, const QString &type, const QString &function = QString())
    {
        QList<Struct_Channel> list;
        for (int i = 1; i <= n; ++i) {
            Struct_Channel c;
            c.Number = quint32(i);
            c.Type = type;
            c.Range = function.isEmpty() ? driver.GetFunctionList(type).first() : function;
            c.Wire = driver.GetWireList(type).first();
            c.Unit = driver.GetUnitList(type).first();
            list << c;
        }
        return list;
    }

    int requestCount() const { return endpoint->log().size(); }

    ScratchDatabase database;
    ScriptedPrompt prompt;
    const QString model;
    const QString serial;
    const QString rate;
    Sim *sim = nullptr; // owned by the endpoint
    std::unique_ptr<SimEndpoint> endpoint;
    Driver driver;
};

// Waits until the prompt has shown something more than `before` entries; the last text shown.
inline QString nextShown(const ScriptedPrompt &prompt, int before, int timeoutMs = 30000)
{
    QElapsedTimer timer;
    timer.start();
    while (prompt.shown.size() <= before && timer.elapsed() < timeoutMs)
        QTest::qWait(10);
    return prompt.shown.size() > before ? prompt.shown.last().text : QString();
}

} // namespace tovrel::test
