#pragma once
// The scenarios the multi-channel logger and module tests run on every model: the instrument's
// words as the tests spell them, coefficient texts and the blocks written, GetSystemInfo's fields
// at hand, the identification and the openings refused, the settings refused or taken and the
// address found again at the next opening, refused set-ups, a row of driver calls against a peer
// sending garbage, and a full read on a slow line. Every driver call of a scenario runs on a worker
// thread, as the pages make it.

#include "Coefficients.h"
#include "Collection.h"
#include "DriverCalls.h"
#include "ModbusRig.h"
#include "MultiChannelRig.h"
#include "MultiChannelSim.h"
#include "OnWorker.h"
#include "Vocabulary.h"

#include <QElapsedTimer>
#include <QStringList>
#include <QtTest>

#include <functional>
#include <utility>

namespace tovrel::test {

inline const QString Celsius = Vocabulary::Celsius;
inline const QString Ohm = Vocabulary::Ohm;
inline const QString Rh = Vocabulary::RelativeHumidity;
inline const QString MilliVolt = QStringLiteral("mV");
inline const QString Thermistor = Vocabulary::Thermistor;
inline const QString Platinum = Vocabulary::Platinum;
inline const QString Thermocouple = Vocabulary::Thermocouple;
inline const QString Humidity = Vocabulary::Humidity;
inline const QString Auto = Vocabulary::Auto;
inline const QString TwoWire = Vocabulary::TwoWire;
inline const QString ThreeWire = Vocabulary::ThreeWire;
inline const QString FourWire = Vocabulary::FourWire;
inline const QString Rt = Vocabulary::ThermistorRt;
inline const QString Tr = Vocabulary::ThermistorTr;
inline const QString Other = Vocabulary::LinearOther;
inline const QString Pt = Vocabulary::PlatinumPt;
inline const QString Cvd = Vocabulary::PlatinumCvd;
inline const QString Its90 = Vocabulary::PlatinumIts90;

inline const QString SettingsTaken = QStringLiteral("设置成功，重启后生效。");
inline const QString SettingsRefused = QStringLiteral("设置失败，请检查设备连接。");

inline QString described(const Struct_Channel &c)
{
    return described(QList<Struct_Channel>{c}).first();
}

// Channels 1 to `last`, each as `make` builds it.
inline QList<Struct_Channel> channelsUpTo(int last, const std::function<Struct_Channel(quint32)> &make)
{
    QList<Struct_Channel> channels;
    for (int number = 1; number <= last; ++number)
        channels << make(quint32(number));
    return channels;
}

// The simulator's seeded value of each channel, numbered from 1; `single` as a logger keeping
// floats hands it back.
inline QList<double> seededValues(const QList<int> &numbers, double (*value)(int), bool single = false)
{
    QList<double> values;
    for (int number : numbers)
        values << (single ? double(float(value(number - 1))) : value(number - 1));
    return values;
}

// `frame` as it goes out in RTU framing or in Modbus TCP framing.
inline QString framedRequest(bool rtu, const QString &frame)
{
    return rtu ? rtuRequest(frame) : tcpRequest(frame);
}

// Register values as a reply carries them, high byte first.
inline QByteArray registerBytes(const QVector<quint16> &values)
{
    QByteArray bytes;
    for (quint16 value : values)
        bytes.append(char(value >> 8)).append(char(value & 0xff));
    return bytes;
}

// A record's coefficient texts in the order of Coefficients::Field: A, B, C, D, R0, A4, B4.
inline QStringList coefficientTexts(const Struct_Channel &c)
{
    return {c.A, c.B, c.C, c.D, c.R0, c.A4, c.B4};
}

// `c` with its coefficient texts, as a page hands them in, in the order of coefficientTexts().
inline Struct_Channel withTexts(Struct_Channel c, const QStringList &texts)
{
    QString *const fields[] = {&c.A, &c.B, &c.C, &c.D, &c.R0, &c.A4, &c.B4};
    for (int i = 0; i < texts.size(); ++i)
        *fields[i] = texts.at(i);
    return c;
}

// The simulator's seeded coefficients 0 to count - 1 of the channel at `index`, as texts.
inline QStringList seededCoefficientTexts(int index, int count)
{
    QStringList texts;
    for (int k = 0; k < count; ++k)
        texts << Coefficients::text(ModbusSim::channelCoefficient(index, k));
    return texts;
}

// The one block the simulator was written since its write record was cleared: the first register
// and the register count; a count below zero says how many writes there were instead.
template<class O> std::pair<quint16, int> onlyWrite(const O &o)
{
    const auto writes = o.peer.sim->writes();
    if (writes.size() != 1)
        return {0, -writes.size()};
    return {writes.first().first, int(writes.first().second.size())};
}

// The last block written: its first register and register count.
template<class O> std::pair<quint16, int> lastWrite(const O &o)
{
    const auto writes = o.peer.sim->writes();
    return writes.isEmpty() ? std::make_pair(quint16(0), 0)
                            : std::make_pair(writes.last().first, int(writes.last().second.size()));
}

// The first register of each block written, in order.
template<class O> QList<quint16> writtenRegisters(const O &o)
{
    QList<quint16> registers;
    for (const auto &write : o.peer.sim->writes())
        registers << write.first;
    return registers;
}

// The same three on a rig's driver, called on the worker thread.
template<class Driver, class Sim>
SystemInfo readSystemInfo(ModbusRig<Driver, Sim> &rig, const SystemInfo &info = {})
{
    return rig.run([&](Collection &d) { return readSystemInfo(d, info); });
}
template<class Driver, class Sim> QStringList systemInfoFields(ModbusRig<Driver, Sim> &rig)
{
    return rig.run([](Collection &d) { return systemInfoFields(d); });
}
template<class Driver, class Sim>
std::pair<bool, QString> applySettings(ModbusRig<Driver, Sim> &rig, const QStringList &settings)
{
    return rig.run([&](Collection &d) { return applySettings(d, settings); });
}

// Settings the instrument cannot take: refused with the failure message, nothing sent, nothing
// written.
template<class O> void checkSettingsRefused(O &o, const QStringList &settings)
{
    QCOMPARE(applySettings(o, settings), std::make_pair(false, SettingsRefused));
    QVERIFY(o.peer.requests().isEmpty());
    QVERIFY(o.peer.sim->writes().isEmpty());
}

// An opening as a page sees it: the result text, then, if the driver opened, its serial-line
// fields and IP address as serialLineInfo() reads them. A refused opening's text comes once the
// driver closed as the refusal requested.
template<class Sim> QStringList identified(const Served<Sim> &peer, Collection &driver)
{
    QString result;
    if (onWorker([&] { return peer.open(driver, result); }))
        return QStringList{result} + onWorker([&] { return serialLineInfo(driver); });
    if (!QTest::qWaitFor([&driver] { return !driver.IsOpen(); }))
        return {QStringLiteral("left open"), result};
    return {result};
}

// An opening that meets a module staying silent ("Address Error") or refusing the read of its model
// text at `modelText` ("ID Error"): what identified() makes of it.
template<class Sim>
QStringList faultedOpening(const Served<Sim> &peer, Collection &driver, const QString &failure,
                           quint16 modelText)
{
    if (failure == QLatin1String("Address Error"))
        peer.endpoint->setSilent(true);
    else
        peer.sim->setException(modelText, 2);
    return identified(peer, driver);
}

// A channel set-up refused before anything is sent: the refusal's text.
template<class O> QString refusedSetup(O &o, const QList<Struct_Channel> &channels)
{
    QString error;
    if (o.run([&](Collection &d) { return d.SetChannel(channels, error); }))
        return QStringLiteral("taken");
    return o.peer.requests().isEmpty() ? error : QStringLiteral("sent, then: ") + error;
}

// The address the driver keeps until the instrument restarts with the settings written, and the
// one the same driver object learns when it opens the instrument again.
template<class O> std::pair<QString, QString> addressesAcrossRestart(O &o)
{
    const QString before = o.driver->deviceAddress();
    if (!o.close() || !QTest::qWaitFor([&o] { return !o.driver->IsOpen(); }))
        return {before, QStringLiteral("not closed")};
    o.peer.sim->restart();
    o.peer.endpoint->clearLog();
    QString result;
    if (!o.open(result))
        return {before, QStringLiteral("not opened again: ") + result};
    return {before, o.driver->deviceAddress()};
}

// What became of each call of a row: whether it succeeded and how long it took.
struct CallOutcome
{
    QString name;
    bool succeeded = false;
    qint64 ms = 0;
};

// A peer sending bytes without end: each call in turn, then the driver closed. Every call is to
// fail, within its limit, and nothing may crash.
template<class O> QList<CallOutcome> againstGarbage(O &o, const QList<DriverCall> &calls)
{
    o.peer.endpoint->setStream(SimEndpoint::Stream::RandomBytes);
    QList<CallOutcome> outcomes;
    QElapsedTimer clock;
    for (const DriverCall &call : calls) {
        clock.start();
        const bool succeeded = o.run([&](Collection &d) { return call.run(d); });
        outcomes << CallOutcome{call.name, succeeded, clock.elapsed()};
    }
    o.close();
    return outcomes;
}

inline QStringList succeeded(const QList<CallOutcome> &outcomes)
{
    QStringList names;
    for (const CallOutcome &outcome : outcomes) {
        if (outcome.succeeded)
            names << outcome.name;
    }
    return names;
}

// The time each call took, for the test's log: a figure, never a verdict.
inline void logTimes(const QList<CallOutcome> &outcomes)
{
    QStringList times;
    for (const CallOutcome &outcome : outcomes)
        times << QStringLiteral("%1 %2 ms").arg(outcome.name).arg(outcome.ms);
    qInfo().noquote() << QTest::currentDataTag() << times.join(QStringLiteral(", "));
}

// Every channel read in one request on a paced pty at 2400 baud: the wait counts the reply's
// bytes on the line. The values read, or none.
template<class Driver>
QList<double> slowLineFullRead(std::unique_ptr<ModbusSimProtocol> sim, const QString &rate,
                               const QList<Struct_Channel> &channels)
{
    ModbusRig<Driver> rig(std::move(sim), SimEndpoint::Link::Pty);
    rig.serialBaud = QStringLiteral("2400");
    rig.endpoint()->setPaced(true);
    QString result;
    QList<double> values;
    if (!rig.open(result) || rig.endpoint()->ptyBaud() != 2400 ||
        !rig.run([&](Driver &d) { return d.SetScanInfo(rate, 1.0, channels); }))
        return values;
    rig.endpoint()->clearLog();
    if (!rig.run([&](Driver &d) { return d.ReadValues(values); }) || rig.requests().size() != 1 ||
        !rig.close())
        values.clear();
    return values;
}

} // namespace tovrel::test
