#pragma once
// A simulated VQ70, VQ80 or VQ40-L served on TCP 127.0.0.1 or a pseudo-terminal, and its driver.
// Blocking driver calls run on a worker thread while the test thread keeps serving events.

#include "ScpiSim.h"
#include "SimEndpoint.h"
#include "ToolComm.h"
#include "WorkerCall.h"

#include <QByteArrayList>
#include <QtTest>
#include <functional>
#include <memory>

Q_DECLARE_METATYPE(SimEndpoint::Link)

namespace loggertest {

template<class Driver>
struct LoggerRig
{
    std::shared_ptr<ScpiSimState> state;
    std::unique_ptr<SimEndpoint> sim;
    Driver driver;

    LoggerRig(const QString &model, SimEndpoint::Link link = SimEndpoint::Link::Tcp,
              const std::function<void(ScpiSimState &)> &prepare = {})
        : state(ScpiSim::newState(model))
    {
        if (prepare)
            prepare(*state);
        sim = std::make_unique<SimEndpoint>(ScpiSim::create(model, state), link);
        if (!sim->isListening())
            qFatal("simulator endpoint did not start");
        driver.SetPauses(0, 0);
    }
    ~LoggerRig()
    {
        if (driver.IsOpen())
            call<bool>([this] { return driver.Close(); });
    }

    // Runs a blocking driver call as the pages do; a call that hangs fails the test run.
    template<class T>
    T call(std::function<T()> fn, int maxWaitMs = 30000)
    {
        const auto done = tovrel::test::callOnWorker<T>(std::move(fn), maxWaitMs);
        if (!done.has_value())
            qFatal("driver call did not return in time");
        return *done;
    }

    bool open(QString &result)
    {
        return call<bool>([&] {
            if (sim->port() != 0)
                return driver.Open(ToolComm::networkKind(), sim->address(), QString::number(sim->port()), result);
            return driver.Open(ToolComm::serialKind(), sim->address(), QStringLiteral("9600"), result);
        });
    }
    bool open()
    {
        QString result;
        const bool opened = open(result);
        sim->clearLog();
        return opened;
    }

    QByteArrayList requests() const
    {
        QByteArrayList list;
        for (const SimLogEntry &entry : sim->log())
            list << entry.request.trimmed();
        return list;
    }

    template<class F>
    void edit(F change)
    {
        QMutexLocker lock(&state->mutex);
        change(*state);
    }
};

inline Struct_Channel channel(quint32 number, const QString &type, const QString &range, const QString &wire,
                              const QString &unit)
{
    Struct_Channel c;
    c.Number = number;
    c.Type = type;
    c.Range = range;
    c.Wire = wire;
    c.Unit = unit;
    return c;
}

// "3 热敏电阻 T(R) 二线制 Ω"
inline QString describe(const Struct_Channel &c)
{
    return QStringLiteral("%1 %2 %3 %4 %5").arg(c.Number).arg(c.Type, c.Range, c.Wire, c.Unit);
}

inline QStringList describe(const QList<Struct_Channel> &channels)
{
    QStringList list;
    for (const Struct_Channel &c : channels)
        list << describe(c);
    return list;
}

inline QList<Struct_Channel> setup(const QStringList &rows)
{
    QList<Struct_Channel> channels;
    for (const QString &row : rows) {
        const QStringList f = row.split(QLatin1Char(' '));
        channels << channel(f.at(0).toUInt(), f.at(1), f.at(2), f.at(3), f.at(4));
    }
    return channels;
}

// Flags A, B, C, D, R0, A4, B4, Offset_M, Offset_B, Parameter1, Parameter2 from a 0/1 text.
inline QList<bool> flags(const char *bits)
{
    QList<bool> list;
    for (const char *c = bits; *c; ++c)
        list << (*c == '1');
    return list;
}

inline bool closeTo(const QString &text, double expected, double relative = 1e-10)
{
    return std::fabs(text.toDouble() - expected) <= relative * std::fabs(expected);
}

} // namespace loggertest

Q_DECLARE_METATYPE(QList<Struct_Channel>)
