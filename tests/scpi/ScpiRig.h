/*
 * Serves a simulated SCPI logger of one of the six second-generation VQ20 models over TCP or a
 * pseudo-terminal, and opens that model's driver on it. A Rig makes the shared simulator state,
 * lets a test prepare it, starts the endpoint on that state and only then makes the driver.
 * requests() reports what the simulator logged, and edit() changes the shared state under its
 * mutex.
 */
#pragma once
// A simulated SCPI logger served on TCP 127.0.0.1 or a pseudo-terminal, and a driver opened on it.

#include "ChannelRecord.h"
#include "CollectionVQ20_All_V2.h"
#include "ScopedPacing.h"
#include "ScpiSim.h"
#include "SimEndpoint.h"
#include "ToolComm.h"

#include <QByteArrayList>
#include <QMetaType>
#include <functional>
#include <memory>

// Lets a link kind be a QTest data column and travel in a QVariant.
Q_DECLARE_METATYPE(SimEndpoint::Link)

namespace scpitest {

using DriverFactory = std::function<std::unique_ptr<ScpiCollection>()>;

template<class Driver> DriverFactory make()
{
    return [] { return std::unique_ptr<ScpiCollection>(new Driver); };
}

// The six second-generation VQ20 models: model string and driver class.
struct Variant
{
    QString model;
    DriverFactory create;
};

inline QList<Variant> variants()
{
    return {{QStringLiteral("VQ20-HT-8P"), make<CollectionVQ20_HT_8CH_V2>()},
            {QStringLiteral("VQ20-HT"), make<CollectionVQ20_HT_V2>()},
            {QStringLiteral("VQ20-NTC-V2"), make<CollectionVQ20_NTC_V2>()},
            {QStringLiteral("VQ20-RTD-V2"), make<CollectionVQ20_RTD_V2>()},
            {QStringLiteral("VQ20-VS"), make<CollectionVQ20_VS_V2>()},
            {QStringLiteral("VQ20-TC-V2"), make<CollectionVQ20_TC_V2>()}};
}

// A linear search of variants(); a model outside the six ends the program through qFatal.
inline DriverFactory driverFor(const QString &model)
{
    for (const Variant &variant : variants()) {
        if (variant.model == model)
            return variant.create;
    }
    qFatal("no driver for %s", qPrintable(model));
    return {};
}

struct Rig
{
    // Declared first, so it is built before the other members and torn down after them. Members go
    // in reverse order: driver, then simulator, then state.
    tovrel::test::ScopedPacing pacing = tovrel::test::ScopedPacing::noScpiPauses();
    std::shared_ptr<ScpiSimState> state;
    std::unique_ptr<SimEndpoint> sim;
    std::unique_ptr<ScpiCollection> driver;

    // Serves `model` (its state may be prepared through `prepare` before the driver opens).
    Rig(const QString &model, SimEndpoint::Link link = SimEndpoint::Link::Tcp,
        const std::function<void(ScpiSimState &)> &prepare = {})
        : state(ScpiSim::newState(model))
    {
        // prepare runs before the endpoint exists, so the simulator never serves an unprepared
        // state.
        if (prepare)
            prepare(*state);
        sim = std::make_unique<SimEndpoint>(ScpiSim::create(model, state), link);
        if (!sim->isListening())
            qFatal("simulator endpoint did not start");
        driver = driverFor(model)();
    }
    ~Rig()
    {
        if (driver && driver->IsOpen())
            driver->Close();
    }

    bool open(QString &result)
    {
        // A port of 0 means the pseudo-terminal link, so the address is opened as a serial line at
        // 19200.
        if (sim->port() != 0)
            return driver->Open(ToolComm::networkKind(), sim->address(), QString::number(sim->port()),
                                result);
        return driver->Open(ToolComm::serialKind(), sim->address(), QStringLiteral("19200"), result);
    }
    bool open()
    {
        QString result;
        const bool opened = open(result);
        // Drops the open's own traffic, so requests() shows only what later calls send.
        sim->clearLog();
        return opened;
    }

    QByteArrayList requests() const
    {
        QByteArrayList list;
        for (const SimLogEntry &entry : sim->log())
            list << entry.request;
        return list;
    }

    template<class F> void edit(F change)
    {
        // The state is shared with the simulator, so each change holds its mutex.
        QMutexLocker lock(&state->mutex);
        change(*state);
    }
};

using tovrel::test::channel;

inline QList<quint32> numbersOf(const QList<Struct_Channel> &channels)
{
    QList<quint32> numbers;
    for (const Struct_Channel &c : channels)
        numbers << c.Number;
    return numbers;
}

} // namespace scpitest

Q_DECLARE_METATYPE(QList<Struct_Channel>)
Q_DECLARE_METATYPE(scpitest::DriverFactory)
