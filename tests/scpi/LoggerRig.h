#pragma once
// A simulated VQ70, VQ80 or VQ40-L served on TCP 127.0.0.1 or a pseudo-terminal, and its driver.
// Blocking driver calls run on a worker thread while the test thread keeps serving events.

#include "ScopedPacing.h"
#include "ScpiRig.h"
#include "WorkerCall.h"

#include <QByteArrayList>
#include <QtTest>
#include <functional>
#include <memory>

namespace loggertest {

template<class Driver> struct LoggerRig
{
    tovrel::test::ScopedPacing pacing = tovrel::test::ScopedPacing::noScpiPauses();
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
    }
    ~LoggerRig()
    {
        if (driver.IsOpen())
            call<bool>([this] { return driver.Close(); });
    }

    // Runs a blocking driver call as the pages do; a call that hangs fails the test run.
    template<class T> T call(std::function<T()> fn, int maxWaitMs = 30000)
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
                return driver.Open(ToolComm::networkKind(), sim->address(), QString::number(sim->port()),
                                   result);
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

    template<class F> void edit(F change)
    {
        QMutexLocker lock(&state->mutex);
        change(*state);
    }
};

using scpitest::channel;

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

// Checks the three drivers' tests share. Each records its failures in the running test.

// A set-up refused before anything is sent.
template<class Driver>
void checkSetupRefused(const QString &model, const QStringList &rows, const QString &error)
{
    LoggerRig<Driver> rig(model);
    QVERIFY(rig.open());
    QString text;
    QVERIFY(!rig.template call<bool>([&] { return rig.driver.SetChannel(setup(rows), text); }));
    QCOMPARE(text, error);
    QVERIFY(rig.requests().isEmpty());
}

// A set-up whose command `refused` the logger refuses stops there with `error`.
template<class Driver>
void checkSetupWriteFails(const QString &model, const QString &refused, const QString &reply,
                          const QStringList &rows, const QString &error)
{
    LoggerRig<Driver> rig(model, SimEndpoint::Link::Tcp,
                          [&](ScpiSimState &s) { s.fixedReplies[refused] = reply; });
    QVERIFY(rig.open());
    QString text;
    QVERIFY(!rig.template call<bool>([&] { return rig.driver.SetChannel(setup(rows), text); }));
    QCOMPARE(text, error);
    QVERIFY(rig.requests().last().startsWith(refused.toLatin1()));
}

// The set-up written comes back from the logger as it was; returns the requests of the read.
template<class Driver>
QByteArrayList checkSetupRoundTrip(const QString &model, SimEndpoint::Link link, const QStringList &rows)
{
    LoggerRig<Driver> rig(model, link);
    if (!rig.open()) {
        QTest::qFail("the logger did not open", __FILE__, __LINE__);
        return {};
    }
    QString error = QStringLiteral("untouched");
    QList<Struct_Channel> read{Struct_Channel()};
    const bool written = rig.template call<bool>([&] { return rig.driver.SetChannel(setup(rows), error); });
    rig.sim->clearLog();
    const bool readBack = rig.template call<bool>([&] { return rig.driver.GetChannel(read); });
    [&] {
        QVERIFY(written && readBack);
        QCOMPARE(error, QStringLiteral("untouched"));
        QCOMPARE(describe(read), rows);
    }();
    return rig.requests();
}

// An open that fails with `result` and leaves the link closed; returns the requests it sent.
template<class Driver>
QByteArrayList checkOpenFails(const QString &model, const QString &fixedHead, const QString &fixedReply,
                              bool silentIdentity, const QString &result,
                              const std::function<void(Driver &)> &inspect = {})
{
    LoggerRig<Driver> rig(model, SimEndpoint::Link::Tcp, [&](ScpiSimState &s) {
        if (!fixedHead.isEmpty())
            s.fixedReplies[fixedHead] = fixedReply;
        if (silentIdentity)
            s.unanswered << QStringLiteral("*IDN?");
    });
    QString text;
    const bool opened = rig.open(text);
    [&] {
        QVERIFY(!opened);
        QCOMPARE(text, result);
        QVERIFY(!rig.driver.IsOpen());
    }();
    if (inspect)
        inspect(rig.driver);
    return rig.requests();
}

// No peer listens: "Open Error", nothing else.
template<class Driver> void checkOpenWithoutPeer()
{
    Driver driver;
    QString result;
    const auto opened = tovrel::test::callOnWorker<bool>(
        [&] { return driver.Open(ToolComm::networkKind(), QStringLiteral("127.0.0.1"), "1", result); });
    QVERIFY(opened.has_value() && !*opened);
    QCOMPARE(result, QStringLiteral("Open Error"));
    QVERIFY(!driver.IsOpen());
}

// Serial, version, address, baud rate, IP, mask, port and filtering ("untouched" where the
// model has no filter setting) as the logger reports them.
template<class Driver> void checkSystemInfoRead(const QString &model, const QStringList &expected)
{
    LoggerRig<Driver> rig(model);
    QVERIFY(rig.open());
    QString serial, version, address, baud, ip, mask, port, filtering = QStringLiteral("untouched");
    QVERIFY(rig.template call<bool>(
        [&] { return rig.driver.GetSystemInfo(serial, version, address, baud, ip, mask, port, filtering); }));
    QCOMPARE((QStringList{serial, version, address, baud, ip, mask, port, filtering}), expected);
}

// Link settings written in `sent` order; `refused` (if any) is answered "ERROR" and ends the write.
template<class Driver>
void checkSystemInfoWrites(const QString &model, SimEndpoint::Link link, const QString &refused,
                           const QStringList &values, const QByteArrayList &sent)
{
    LoggerRig<Driver> rig(model, link, [&](ScpiSimState &s) {
        if (!refused.isEmpty())
            s.fixedReplies[refused] = QStringLiteral("ERROR");
    });
    QVERIFY(rig.open());
    QString message;
    const bool ok = rig.template call<bool>([&] {
        return rig.driver.SetSystemInfo(QString(), values.at(0), values.at(1), values.at(2), values.at(3),
                                        values.at(4), message);
    });
    QCOMPARE(ok, refused.isEmpty());
    QCOMPARE(message, ok ? QStringLiteral("设置成功,请断开连接重连。") : QStringLiteral("设置失败。"));
    // A setting that moves the link is not awaited: its request may still be on its way.
    QTRY_COMPARE(rig.requests(), sent);
}

// One record file read to its end: the channels as "<number> <unit>", then each row's time and
// values; `damaged` says the row after them fails.
template<class Driver>
void checkRecordFile(Driver &driver, const QString &path, QList<Struct_Channel> &list,
                     const QStringList &channels, const QStringList &times, const QList<QStringList> &rows,
                     bool damaged)
{
    QVERIFY(driver.OpenCSV(path, list));
    QStringList described;
    for (const Struct_Channel &c : list)
        described << QStringLiteral("%1 %2").arg(c.Number).arg(c.Unit);
    QCOMPARE(described, channels);
    for (int i = 0; i < rows.size(); ++i) {
        QDateTime time;
        QStringList values;
        QVERIFY(driver.GetCSVData(time, values));
        QCOMPARE(time, QDateTime::fromString(times.at(i), "yyyy-MM-dd hh:mm:ss.zzz"));
        QCOMPARE(values, rows.at(i));
    }
    QDateTime time;
    QStringList values{"x"};
    QCOMPARE(driver.GetCSVData(time, values), !damaged);
    QVERIFY(values.isEmpty());
    QVERIFY(driver.CloseCSV());
}

// A damaged file: it does not open (the list stays empty), or its second row fails.
template<class Driver> void checkDamagedRecordFile(const QString &path, bool opens)
{
    Driver driver;
    QList<Struct_Channel> list;
    QCOMPARE(driver.OpenCSV(path, list), opens);
    if (opens) {
        QDateTime time;
        QStringList values;
        QVERIFY(driver.GetCSVData(time, values));
        QCOMPARE(values.size(), list.size());
        QVERIFY(!driver.GetCSVData(time, values));
    } else {
        QVERIFY(list.isEmpty());
    }
    QVERIFY(driver.CloseCSV());
}

} // namespace loggertest
