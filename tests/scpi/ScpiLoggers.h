#pragma once
// The SCPI loggers on the driver rig: a logger's simulator state prepared before it is served, the
// driver class of each model, and the tables and checks the logger tests share.

#include "CollectionVQ20_All_V2.h"
#include "CollectionVQ40_L.h"
#include "CollectionVQ70.h"
#include "CollectionVQ80.h"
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

// The model strings of the SCPI loggers.
inline const QString HT8 = QStringLiteral("VQ20-HT-8P");
inline const QString HT = QStringLiteral("VQ20-HT");
inline const QString NTC = QStringLiteral("VQ20-NTC-V2");
inline const QString RTD = QStringLiteral("VQ20-RTD-V2");
inline const QString VS = QStringLiteral("VQ20-VS");
inline const QString TC = QStringLiteral("VQ20-TC-V2");
inline const QString VQ70 = QStringLiteral("VQ70");
inline const QString VQ80 = QStringLiteral("VQ80");
inline const QString VQ40L = QStringLiteral("VQ40-L");

// A SCPI logger model: its model string, driver class and the serial rate it is opened at.
struct LoggerModel
{
    QString model;
    DriverFactory create;
    QString serialBaud;
};

// The second-generation VQ20 models are opened at their own serial rate, the other loggers at 9600.
inline QList<LoggerModel> loggerModels()
{
    const QString vq20 = QStringLiteral("19200");
    const QString other = QStringLiteral("9600");
    return {{HT8, make<CollectionVQ20_HT_8CH_V2>(), vq20}, {HT, make<CollectionVQ20_HT_V2>(), vq20},
            {NTC, make<CollectionVQ20_NTC_V2>(), vq20},    {RTD, make<CollectionVQ20_RTD_V2>(), vq20},
            {VS, make<CollectionVQ20_VS_V2>(), vq20},      {TC, make<CollectionVQ20_TC_V2>(), vq20},
            {VQ70, make<CollectionVQ70>(), other},         {VQ80, make<CollectionVQ80>(), other},
            {VQ40L, make<CollectionVQ40_L>(), other}};
}

// The six second-generation VQ20 models.
inline QList<LoggerModel> variants()
{
    return loggerModels().mid(0, 6);
}

inline LoggerModel loggerModel(const QString &model)
{
    for (const LoggerModel &logger : loggerModels()) {
        if (logger.model == model)
            return logger;
    }
    qFatal("no driver for %s", qPrintable(model));
    return {};
}

inline DriverFactory driverFor(const QString &model)
{
    return loggerModel(model).create;
}

// A logger's simulator on a link and its driver (by default the driver class of the model), with
// the pauses the simulator does not need at 0. `prepare` readies the logger's state before it is
// served.
template<class Driver = ScpiCollection> struct ScpiRig : DriverRig<Driver, ScpiSimProtocol>
{
    using Prepare = std::function<void(ScpiSimState &)>;

    ScpiRig(const QString &model, SimEndpoint::Link link = SimEndpoint::Link::Tcp,
            const Prepare &prepare = {})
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
        : DriverRig<Driver, ScpiSimProtocol>(ScpiSim::create(model, ready), link, created(model),
                                             loggerModel(model).serialBaud)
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
};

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

// A record file of the fixtures folder.
inline QString recordPath(const QString &name)
{
    return QStringLiteral(TOVREL_SCPI_RECORDS "/") + name;
}

// A channel's coefficients in the order A B C D R0 A4 B4.
inline QStringList coefficientsOf(const Struct_Channel &c)
{
    return {c.A, c.B, c.C, c.D, c.R0, c.A4, c.B4};
}

inline void setCoefficients(Struct_Channel &c, const QStringList &values)
{
    QString *fields[] = {&c.A, &c.B, &c.C, &c.D, &c.R0, &c.A4, &c.B4};
    for (int i = 0; i < 7; ++i)
        *fields[i] = values.at(i);
}

// The coefficients the VQ40-L and VQ80 tests write, in the order of coefficientsOf().
inline QStringList writtenCoefficients()
{
    return {"3.9083e-3", "-5.775e-7", "-4.183e-12", "1.5e-9", "100.0123456789", "2.5e-5", "-1.25e-6"};
}

// The place of a coefficient named "A", "B", "C", "D", "R0", "A4" or "B4" in coefficientsOf().
inline int coefficientPlace(const QString &name)
{
    const int place = QStringList{"A", "B", "C", "D", "R0", "A4", "B4"}.indexOf(name);
    if (place < 0)
        qFatal("no coefficient %s", qPrintable(name));
    return place;
}

// The coefficient request `head` for `channel` carrying the written coefficients `fields`, by name
// and in request order ("0" for a coefficient sent as 0). Each goes in the family's form, rounded
// to its ten decimals as a logger that takes only its form needs them (R0 typed with twelve).
inline QString coefficientRequest(const QString &head, const QString &fields, int channel)
{
    const QStringList sent{"3.9083000000e-03", "-5.7750000000e-07", "-4.1830000000e-12", "1.5000000000e-09",
                           "1.0001234568e+02", "2.5000000000e-05",  "-1.2500000000e-06"};
    QStringList values;
    for (const QString &field : fields.split(QLatin1Char(' ')))
        values << (field == QLatin1String("0") ? QStringLiteral("0.0000000000e+00")
                                               : sent.at(coefficientPlace(field)));
    return QStringLiteral("%1 %2,(@%3)").arg(head, values.join(QLatin1Char(','))).arg(channel);
}

// The written coefficients as they come back: `fields` (by name) as written, every other one `other`.
inline QStringList readBack(const QString &fields, const QString &other)
{
    const QStringList written = writtenCoefficients();
    QStringList read = QVector<QString>(written.size(), other).toList();
    for (const QString &field : fields.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        read[coefficientPlace(field)] = written.at(coefficientPlace(field));
    return read;
}

// Tables and checks the logger tests share. A check reads the columns its table function adds
// from the running row and records its failures in the running test.

// A set-up written and read back.
struct RoundTrip
{
    QByteArrayList written; // the requests of the write, as they came
    QByteArrayList read;    // the requests of the read
    QList<Struct_Channel> channels;
};

// The set-up written comes back from the logger as it was.
template<class Driver>
RoundTrip checkSetupRoundTrip(const QString &model, SimEndpoint::Link link, const QStringList &rows)
{
    ScpiRig<Driver> rig(model, link);
    if (!rig.open()) {
        QTest::qFail("the logger did not open", __FILE__, __LINE__);
        return {};
    }
    QString error = QStringLiteral("untouched");
    RoundTrip trip{{}, {}, {Struct_Channel()}};
    const bool written = rig.template call<bool>([&] { return rig.driver->SetChannel(setup(rows), error); });
    trip.written = rig.requests();
    rig.peer.endpoint->clearLog();
    const bool readOk = rig.template call<bool>([&] { return rig.driver->GetChannel(trip.channels); });
    trip.read = rig.requests();
    [&] {
        QVERIFY(written && readOk);
        QCOMPARE(error, QStringLiteral("untouched"));
        QCOMPARE(described(trip.channels), rows);
    }();
    return trip;
}

// An open that fails with `result` and leaves the link closed: `fixedHead` answered `fixedReply`
// (none when empty), the identification unanswered when `silentIdentity`.
inline void openFailureColumns()
{
    QTest::addColumn<QString>("fixedHead");
    QTest::addColumn<QString>("fixedReply");
    QTest::addColumn<bool>("silentIdentity");
    QTest::addColumn<QString>("result");
}

// Returns the requests the open sent.
template<class Driver>
QByteArrayList checkOpenFails(const QString &model, const std::function<void(Driver &)> &inspect = {})
{
    QFETCH(QString, fixedHead);
    QFETCH(QString, fixedReply);
    QFETCH(bool, silentIdentity);
    QFETCH(QString, result);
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

// One record file read to its end: the channels as "<number> <unit>", then each row's time and
// values; `damaged` says the row after them fails.
template<class Driver>
void checkRecordFile(Driver &driver, const QString &path, QList<Struct_Channel> &list,
                     const QStringList &channels, const QStringList &times, const QList<QStringList> &rows,
                     bool damaged)
{
    QVERIFY(driver.OpenCSV(path, list));
    QStringList numbered;
    for (const Struct_Channel &c : list)
        numbered << QStringLiteral("%1 %2").arg(c.Number).arg(c.Unit);
    QCOMPARE(numbered, channels);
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

} // namespace tovrel::test
