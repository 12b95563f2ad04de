#pragma once
// A simulated VQ30 on TCP 127.0.0.1 with a scratch database and a scripted prompt, for the dialogs
// that borrow a driver: the device record that reaches it, a driver of the model, and channel
// records made from the driver's own lists.

#include "CollectionVQ30.h"
#include "PlainModbusSim.h"
#include "ScratchDatabase.h"
#include "ScriptedPrompt.h"
#include "SimEndpoint.h"
#include "ToolComm.h"

#include <QtTest>

namespace tovrel::test {

struct Vq30Rig
{
    Vq30Rig()
    {
        std::unique_ptr<Vq30Sim> made = ModbusSim::vq30();
        sim = made.get();
        endpoint = std::make_unique<SimEndpoint>(std::move(made), SimEndpoint::Link::Tcp);
    }

    Tool::Struct_Collection device() const
    {
        Tool::Struct_Collection record;
        record.Model = QStringLiteral("VQ30");
        record.Serial = QStringLiteral("VQ30-SIM");
        record.SignalMode = ToolComm::networkKind();
        record.Signal1 = endpoint->address();
        record.Signal2 = QString::number(endpoint->port());
        record.Rate = QStringLiteral("快速");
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
    Vq30Sim *sim = nullptr; // owned by the endpoint
    std::unique_ptr<SimEndpoint> endpoint;
    CollectionVQ30 driver;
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
