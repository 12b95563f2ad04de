#pragma once
// The SCPI loggers on the driver rig: a logger's simulator state prepared before it is served, the
// driver classes of the second-generation VQ20 models, and the checks the logger tests share.

#include "CollectionVQ20_All_V2.h"
#include "DriverRig.h"
#include "ScopedPacing.h"
#include "ScpiSim.h"

#include <QByteArrayList>
#include <QtTest>
#include <cmath>
#include <functional>
#include <memory>
#include <type_traits>

namespace tovrel::test {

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

inline DriverFactory driverFor(const QString &model)
{
    for (const Variant &variant : variants()) {
        if (variant.model == model)
            return variant.create;
    }
    qFatal("no driver for %s", qPrintable(model));
    return {};
}

// A logger's simulator on a link and its driver (by default the driver class of the model), with
// the pauses the simulator does not need at 0. `prepare` readies the logger's state before it is
// served.
template<class Driver = ScpiCollection> struct ScpiRig : DriverRig<Driver, ScpiSimProtocol>
{
    using Prepare = std::function<void(ScpiSimState &)>;

    ScpiRig(const QString &model, SimEndpoint::Link link = SimEndpoint::Link::Tcp, const Prepare &prepare = {})
        : ScpiRig(model, link, prepared(model, prepare))
    {
    }

    template<class F> void edit(F change)
    {
        QMutexLocker lock(&state->mutex);
        change(*state);
    }

    ScopedPacing pacing = ScopedPacing::noScpiPauses();
    std::shared_ptr<ScpiSimState> state;

private:
    ScpiRig(const QString &model, SimEndpoint::Link link, std::shared_ptr<ScpiSimState> ready)
        : DriverRig<Driver, ScpiSimProtocol>(ScpiSim::create(model, ready), link, created(model), baudFor())
        , state(std::move(ready))
    {
    }
    static std::shared_ptr<ScpiSimState> prepared(const QString &model, const Prepare &prepare)
    {
        auto state = ScpiSim::newState(model);
        if (prepare)
            prepare(*state);
        return state;
    }
    static std::unique_ptr<Driver> created(const QString &model)
    {
        if constexpr (std::is_same_v<Driver, ScpiCollection>)
            return driverFor(model)();
        else
            return std::make_unique<Driver>();
    }
    // The second-generation VQ20 models are opened at their own serial rate, the other loggers at 9600.
    static QString baudFor()
    {
        return std::is_same_v<Driver, ScpiCollection> ? QStringLiteral("19200") : QStringLiteral("9600");
    }
};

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

inline bool closeTo(const QString &text, double expected, double relative = 1e-10)
{
    return std::fabs(text.toDouble() - expected) <= relative * std::fabs(expected);
}

// Checks the three drivers' tests share. Each records its failures in the running test.

// A set-up refused before anything is sent.
template<class Driver>
void checkSetupRefused(const QString &model, const QStringList &rows, const QString &error)
{
    ScpiRig<Driver> rig(model);
    QVERIFY(rig.open());
    QString text;
    QVERIFY(!rig.template call<bool>([&] { return rig.driver->SetChannel(setup(rows), text); }));
    QCOMPARE(text, error);
    QVERIFY(rig.lines().isEmpty());
}

// A set-up whose command `refused` the logger refuses stops there with `error`.
template<class Driver>
void checkSetupWriteFails(const QString &model, const QString &refused, const QString &reply,
                          const QStringList &rows, const QString &error)
{
    ScpiRig<Driver> rig(model, SimEndpoint::Link::Tcp,
                          [&](ScpiSimState &s) { s.fixedReplies[refused] = reply; });
    QVERIFY(rig.open());
    QString text;
    QVERIFY(!rig.template call<bool>([&] { return rig.driver->SetChannel(setup(rows), text); }));
    QCOMPARE(text, error);
    QVERIFY(rig.lines().last().startsWith(refused.toLatin1()));
}

// The set-up written comes back from the logger as it was; returns the requests of the read.
template<class Driver>
QByteArrayList checkSetupRoundTrip(const QString &model, SimEndpoint::Link link, const QStringList &rows)
{
    ScpiRig<Driver> rig(model, link);
    if (!rig.open()) {
        QTest::qFail("the logger did not open", __FILE__, __LINE__);
        return {};
    }
    QString error = QStringLiteral("untouched");
    QList<Struct_Channel> read{Struct_Channel()};
    const bool written = rig.template call<bool>([&] { return rig.driver->SetChannel(setup(rows), error); });
    rig.peer.endpoint->clearLog();
    const bool readBack = rig.template call<bool>([&] { return rig.driver->GetChannel(read); });
    [&] {
        QVERIFY(written && readBack);
        QCOMPARE(error, QStringLiteral("untouched"));
        QCOMPARE(describe(read), rows);
    }();
    return rig.lines();
}

// An open that fails with `result` and leaves the link closed; returns the requests it sent.
template<class Driver>
QByteArrayList checkOpenFails(const QString &model, const QString &fixedHead, const QString &fixedReply,
                              bool silentIdentity, const QString &result,
                              const std::function<void(Driver &)> &inspect = {})
{
    ScpiRig<Driver> rig(model, SimEndpoint::Link::Tcp, [&](ScpiSimState &s) {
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
        QVERIFY(!rig.driver->IsOpen());
    }();
    if (inspect)
        inspect(*rig.driver);
    return rig.lines();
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
    ScpiRig<Driver> rig(model);
    QVERIFY(rig.open());
    QString serial, version, address, baud, ip, mask, port, filtering = QStringLiteral("untouched");
    QVERIFY(rig.template call<bool>(
        [&] { return rig.driver->GetSystemInfo(serial, version, address, baud, ip, mask, port, filtering); }));
    QCOMPARE((QStringList{serial, version, address, baud, ip, mask, port, filtering}), expected);
}

// Link settings written in `sent` order; `refused` (if any) is answered "ERROR" and ends the write.
template<class Driver>
void checkSystemInfoWrites(const QString &model, SimEndpoint::Link link, const QString &refused,
                           const QStringList &values, const QByteArrayList &sent)
{
    ScpiRig<Driver> rig(model, link, [&](ScpiSimState &s) {
        if (!refused.isEmpty())
            s.fixedReplies[refused] = QStringLiteral("ERROR");
    });
    QVERIFY(rig.open());
    QString message;
    const bool ok = rig.template call<bool>([&] {
        return rig.driver->SetSystemInfo(QString(), values.at(0), values.at(1), values.at(2), values.at(3),
                                        values.at(4), message);
    });
    QCOMPARE(ok, refused.isEmpty());
    QCOMPARE(message, ok ? QStringLiteral("设置成功,请断开连接重连。") : QStringLiteral("设置失败。"));
    // A setting that moves the link is not awaited: its request may still be on its way.
    QTRY_COMPARE(rig.lines(), sent);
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

} // namespace tovrel::test

Q_DECLARE_METATYPE(QList<Struct_Channel>)
