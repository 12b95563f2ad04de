// How long an operation takes to fail against an instrument that never answers, or that sends
// bytes without end, beside what its tries and reply limits allow (each try waits one reply
// limit, plus the pauses between tries), and how a peer whose every reply comes 1.2 s late is
// handled. One row a family and operation: the peer is a simulator on loopback TCP (one garbage
// row on a pty), silent (or sending garbage) from the start for an opening, after a good opening
// for a read. Faulty peers after a good opening: one reply damaged (its CRC fails), one with a
// stray byte in front of it, one cut short; the operation is timed from then on, and again once
// more (the cost the fault leaves to the next call). A VQ80 that refuses every trigger with an error
// line, from the start or after a call it left unanswered, fails each call at once. Each row prints the measured time, the
// allowance and their ratio; a ratio above 1 is a fault. These bounds are the garbage-peer tests'
// time limits: the tests judge that every call fails and nothing crashes, this benchmark how long
// it took.
#include "CollectionKV40_RTD_16CH.h"
#include "CollectionKV40_TC_68CH.h"
#include "CollectionKV70.h"
#include "CollectionPN5A.h"
#include "CollectionVQ30.h"
#include "CollectionVQ20_All_V2.h"
#include "CollectionVQ40_N.h"
#include "CollectionVQ60.h"
#include "CollectionVQ80.h"
#include "CollectionVQ90_NTC.h"
#include "Kv40TcNtcSim.h"
#include "Kv70Sim.h"
#include "ModbusSimModels.h"
#include "MultiChannelSim.h"
#include "PlainModbusSim.h"
#include "ScpiSim.h"
#include "Vq60Sim.h"
#include "SimEndpoint.h"
#include "ToolComm.h"
#include "Vocabulary.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <functional>

namespace {

// The faulty peers come last: after them the next call is timed too.
enum class Peer {
    SilentFromStart,
    SilentAfterOpening,
    LateBy1200ms,
    GarbageFromStart,
    GarbageAfterOpening,
    RefusingAfterOpening, // every reply an error line
    RefusingAfterSilence, // silent for the first call, then every reply an error line
    DamagedOnce,
    StrayByteOnce,
    StrayAddressOnce, // the instrument's own address in front of a whole reply
    StrayHeadOnce,    // 01 03, a read answer's head, in front of a whole reply
    JunkOnce,         // bytes that begin no answer in place of one reply
    CutOnce
};

void refuseEveryRequest(SimEndpoint &sim)
{
    sim.repeatFault(1, [](SimEndpoint &p) { p.injectGarbage(QByteArrayLiteral("ERROR\r\n")); });
}

// The fault a faulty peer does to the next reply once the opening and set-up are done.
void spoilNextReply(SimEndpoint &sim, Peer peer)
{
    if (peer == Peer::DamagedOnce)
        sim.damageNextReply();
    else if (peer == Peer::StrayByteOnce)
        sim.prefixNextReply(QByteArrayLiteral("\xa5"));
    else if (peer == Peer::StrayAddressOnce)
        sim.prefixNextReply(QByteArrayLiteral("\x01"));
    else if (peer == Peer::StrayHeadOnce)
        sim.prefixNextReply(QByteArrayLiteral("\x01\x03"));
    else if (peer == Peer::CutOnce)
        sim.cutNextReply();
    else if (peer == Peer::JunkOnce)
        sim.injectGarbage(QByteArrayLiteral("\x01\x01\x01\x01\x01"));
    else if (peer == Peer::GarbageAfterOpening)
        sim.setStream(SimEndpoint::Stream::RandomBytes);
    else if (peer == Peer::RefusingAfterOpening)
        refuseEveryRequest(sim);
    else
        sim.setSilent(true);
}

bool readChannels(Collection &d)
{
    QList<Struct_Channel> channels;
    return d.GetChannel(channels);
}

struct Row
{
    const char *title;
    std::function<std::unique_ptr<SimProtocol>()> sim;
    std::function<std::unique_ptr<Collection>()> driver;
    Peer peer;
    std::function<bool(Collection &)> setUp;     // after the opening, while the peer still answers
    std::function<bool(Collection &)> operation; // null: the opening is measured
    qint64 allowedMs;                            // tries × reply limits plus the pauses between tries
    SimEndpoint::Link link = SimEndpoint::Link::Tcp;
};

Struct_Channel channel(quint32 number, const QString &type, const QString &function, const QString &wire)
{
    Struct_Channel c;
    c.Number = number;
    c.Type = type;
    c.Range = function;
    c.Wire = wire;
    c.Unit = Vocabulary::Celsius;
    return c;
}

bool readValues(Collection &d)
{
    QList<double> values;
    return d.ReadValues(values);
}

// The record of VQ60 channel 1.
bool readRecord(Collection &d)
{
    Struct_Channel c = channel(1, QString(), QString(), QString());
    return d.GetCoefficient(c);
}

bool getSystemInfo(Collection &d)
{
    QString serial, version, address, baud, ip, mask, port, filtering;
    return d.GetSystemInfo(serial, version, address, baud, ip, mask, port, filtering);
}

bool open(Collection &driver, const SimEndpoint &sim, QString &result)
{
    if (sim.port() == 0)
        return driver.Open(ToolComm::serialKind(), sim.address(), QStringLiteral("9600"), result);
    return driver.Open(ToolComm::networkKind(), sim.address(), QString::number(sim.port()), result);
}

// A VQ80 with two channels open, scanning when triggered.
std::unique_ptr<SimProtocol> vq80Sim()
{
    auto state = ScpiSim::newState(QStringLiteral("VQ80"));
    for (int i = 0; i < 2; ++i)
        state->channels[i].open = true;
    return ScpiSim::create(QStringLiteral("VQ80"), state);
}

bool vq80ScanSetUp(Collection &d)
{
    return d.SetScanInfo(Vocabulary::Fast, 1,
                         {channel(1, Vocabulary::ResistanceSensor, Vocabulary::PlatinumIts90, Vocabulary::FourWire),
                          channel(2, Vocabulary::ResistanceSensor, Vocabulary::PlatinumIts90, Vocabulary::FourWire)});
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QList<Row> rows{
        {"VQ20-NTC-V2 open (lock setting, 1 x 3 s)",
         [] { return ScpiSim::create(QStringLiteral("VQ20-NTC-V2")); },
         [] { return std::make_unique<CollectionVQ20_NTC_V2>(); }, Peer::SilentFromStart, nullptr, nullptr,
         3000},
        {"VQ20-NTC-V2 value read (1 x 3 s)", [] { return ScpiSim::create(QStringLiteral("VQ20-NTC-V2")); },
         [] { return std::make_unique<CollectionVQ20_NTC_V2>(); }, Peer::SilentAfterOpening,
         [](Collection &d) {
             return d.SetScanInfo(Vocabulary::Medium, 1,
                                  {channel(1, Vocabulary::Thermistor, "R(T)", Vocabulary::TwoWire)});
         },
         readValues, 3000},
        {"VQ90-RTD open (probe at 00, 1 x 3 s)", [] { return ModbusSim::vq90(true); },
         [] { return std::make_unique<CollectionVQ90_RTD>(); }, Peer::SilentFromStart, nullptr, nullptr,
         3000},
        {"VQ90-RTD value read (3 x 3 s + 3 x 0.3 s)", [] { return ModbusSim::vq90(true); },
         [] { return std::make_unique<CollectionVQ90_RTD>(); }, Peer::SilentAfterOpening,
         [](Collection &d) {
             return d.SetScanInfo(QString(), 1,
                                  {channel(105, Vocabulary::Platinum, "PT", Vocabulary::FourWire)});
         },
         readValues, 9900},
        {"VQ40_N open (RTU and TCP probes at 00 and 01, 4 x 1 s)", [] { return ModbusSim::vq40n(); },
         [] { return std::make_unique<CollectionVQ40_N>(); }, Peer::SilentFromStart, nullptr, nullptr, 4000},
        {"VQ40_N open, replies 1.2 s late", [] { return ModbusSim::vq40n(); },
         [] { return std::make_unique<CollectionVQ40_N>(); }, Peer::LateBy1200ms, nullptr, nullptr, 4000},
        {"KV40-RTD-16CH open (4 probes x 3 s)", [] { return ModbusSim::kv40Rtd16(); },
         [] { return std::make_unique<CollectionKV40_RTD_16CH>(); }, Peer::SilentFromStart, nullptr, nullptr,
         12000},
        {"KV40-RTD-16CH bulk read (3 x 1 s + 2 x 0.1 s)", [] { return ModbusSim::kv40Rtd16(); },
         [] { return std::make_unique<CollectionKV40_RTD_16CH>(); }, Peer::SilentAfterOpening,
         [](Collection &d) {
             return d.SetScanInfo(QString(), 1, {channel(1, Vocabulary::Platinum, "PT", Vocabulary::Auto)});
         },
         readValues, 3200},
        {"PN5A open (RTU only: probes at 00 and 01, 2 x 3 s)",
         [] { return ModbusSim::pn5(ModbusSim::Pn5Kind::Thermistor); },
         [] { return std::make_unique<CollectionPN5A>(); }, Peer::SilentFromStart, nullptr, nullptr, 6000},
        {"PN5A value read (3 x 3 s + 3 x 0.3 s)",
         [] { return ModbusSim::pn5(ModbusSim::Pn5Kind::Thermistor); },
         [] { return std::make_unique<CollectionPN5A>(); }, Peer::SilentAfterOpening,
         [](Collection &d) {
             return d.SetScanInfo(QString(), 1,
                                  {channel(1, Vocabulary::Thermistor, "R(T)", Vocabulary::Auto)});
         },
         readValues, 9900},
        {"KV70-RTD open, garbage from the start (RTU probes, 10 s)", [] { return ModbusSim::kv70(true); },
         [] { return std::make_unique<CollectionKV70_RTD>(); }, Peer::GarbageFromStart, nullptr, nullptr,
         10000},
        {"KV70-RTD GetSystemInfo, garbage (4 s)", [] { return ModbusSim::kv70(true); },
         [] { return std::make_unique<CollectionKV70_RTD>(); }, Peer::GarbageAfterOpening, nullptr,
         getSystemInfo, 4000},
        {"KV70-RTD value read, garbage (10 s)", [] { return ModbusSim::kv70(true); },
         [] { return std::make_unique<CollectionKV70_RTD>(); }, Peer::GarbageAfterOpening,
         [](Collection &d) {
             return d.SetScanInfo(QString(), 1, {channel(1, Vocabulary::Platinum, "PT", Vocabulary::FourWire)});
         },
         readValues, 10000},
        // On a serial line garbage comes slower than the receive buffer fills on TCP: each try
        // waits out its reply limit, however often the noise reads like a damaged answer.
        {"KV70-RTD value read, garbage on a serial line (3 x 3 s, 10 s)", [] { return ModbusSim::kv70(true); },
         [] { return std::make_unique<CollectionKV70_RTD>(); }, Peer::GarbageAfterOpening,
         [](Collection &d) {
             return d.SetScanInfo(QString(), 1, {channel(1, Vocabulary::Platinum, "PT", Vocabulary::FourWire)});
         },
         readValues, 10000, SimEndpoint::Link::Pty},
        {"VQ80 value read, every reply an error line (2 tries, at once)", vq80Sim,
         [] { return std::make_unique<CollectionVQ80>(); }, Peer::RefusingAfterOpening, vq80ScanSetUp, readValues,
         2000},
        {"VQ80 value read, garbage (2 tries, at once)", vq80Sim,
         [] { return std::make_unique<CollectionVQ80>(); }, Peer::GarbageAfterOpening, vq80ScanSetUp, readValues,
         2000},
        {"VQ80 value read unanswered (2 x 4 s), the next refused at once", vq80Sim,
         [] { return std::make_unique<CollectionVQ80>(); }, Peer::RefusingAfterSilence, vq80ScanSetUp, readValues,
         8000},
        {"PN5A value read, one reply damaged (3 x 3 s + 3 x 0.3 s)",
         [] { return ModbusSim::pn5(ModbusSim::Pn5Kind::Thermistor); },
         [] { return std::make_unique<CollectionPN5A>(); }, Peer::DamagedOnce,
         [](Collection &d) {
             return d.SetScanInfo(QString(), 1,
                                  {channel(1, Vocabulary::Thermistor, "R(T)", Vocabulary::Auto)});
         },
         readValues, 9900},
        {"KV40-RTD-16CH bulk read, one reply damaged (3 x 1 s + 2 x 0.1 s)", [] { return ModbusSim::kv40Rtd16(); },
         [] { return std::make_unique<CollectionKV40_RTD_16CH>(); }, Peer::DamagedOnce,
         [](Collection &d) {
             return d.SetScanInfo(QString(), 1, {channel(1, Vocabulary::Platinum, "PT", Vocabulary::Auto)});
         },
         readValues, 3200},
        {"KV40-TC GetChannel, a reply behind a stray byte (4 x 1 s + 10 %)", [] { return ModbusSim::kv40Tc68(); },
         [] { return std::make_unique<CollectionKV40_TC_68CH>(); }, Peer::StrayByteOnce, nullptr, readChannels,
         4400},
        {"PN5A code-block read, the address in front of a reply (3 x 3 s + 3 x 0.3 s)",
         [] { return ModbusSim::pn5(ModbusSim::Pn5Kind::Thermistor); },
         [] { return std::make_unique<CollectionPN5A>(); }, Peer::StrayAddressOnce, nullptr, readChannels, 9900},
        {"PN5A code-block read, 01 03 in front of a reply (3 x 3 s + 3 x 0.3 s)",
         [] { return ModbusSim::pn5(ModbusSim::Pn5Kind::Thermistor); },
         [] { return std::make_unique<CollectionPN5A>(); }, Peer::StrayHeadOnce, nullptr, readChannels, 9900},
        {"KV40-TC GetChannel, the address in front of a reply (4 x 1 s + 10 %)",
         [] { return ModbusSim::kv40Tc68(); }, [] { return std::make_unique<CollectionKV40_TC_68CH>(); },
         Peer::StrayAddressOnce, nullptr, readChannels, 4400},
        {"KV40-TC GetChannel, one reply cut (4 x 1 s + 10 %)", [] { return ModbusSim::kv40Tc68(); },
         [] { return std::make_unique<CollectionKV40_TC_68CH>(); }, Peer::CutOnce, nullptr, readChannels, 4400},
        {"VQ30 GetChannel, one reply damaged (3 x 3 s)", [] { return ModbusSim::vq30(); },
         [] { return std::make_unique<CollectionVQ30>(); }, Peer::DamagedOnce, nullptr, readChannels, 9000},
        {"VQ60 GetCoefficient, junk in place of a record (1 x 3 s)", [] { return ModbusSim::vq60(); },
         [] { return std::make_unique<CollectionVQ60>(); }, Peer::JunkOnce, nullptr, readRecord, 3000},
        {"PN5A value read, one reply cut (3 x 3 s + 3 x 0.3 s)",
         [] { return ModbusSim::pn5(ModbusSim::Pn5Kind::Thermistor); },
         [] { return std::make_unique<CollectionPN5A>(); }, Peer::CutOnce,
         [](Collection &d) {
             return d.SetScanInfo(QString(), 1,
                                  {channel(1, Vocabulary::Thermistor, "R(T)", Vocabulary::Auto)});
         },
         readValues, 9900},
    };
    std::printf("%-68s %10s %10s %7s %s\n", "case", "measured", "allowed", "ratio", "result");
    for (const Row &row : rows) {
        SimEndpoint sim(row.sim(), row.link);
        std::unique_ptr<Collection> driver = row.driver();
        QString result;
        if (row.peer == Peer::SilentFromStart)
            sim.setSilent(true);
        if (row.peer == Peer::LateBy1200ms)
            sim.setReplyDelay(1200);
        if (row.peer == Peer::GarbageFromStart)
            sim.setStream(SimEndpoint::Stream::RandomBytes);
        QElapsedTimer timer;
        timer.start();
        bool ok = false;
        if (row.operation) {
            if (!open(*driver, sim, result) || (row.setUp && !row.setUp(*driver))) {
                std::printf("%-68s could not be set up: %s\n", row.title, qPrintable(result));
                continue;
            }
            spoilNextReply(sim, row.peer);
            timer.restart();
            ok = row.operation(*driver);
        } else {
            ok = open(*driver, sim, result);
        }
        const qint64 took = timer.elapsed();
        QString after;
        if (row.peer >= Peer::RefusingAfterOpening || row.link == SimEndpoint::Link::Pty) {
            // What the fault leaves to the call after it: after one fault the peer answers it at
            // once; in garbage it finds the debts of the call before, and has the same allowance.
            if (row.peer == Peer::RefusingAfterSilence) {
                sim.setSilent(false);
                refuseEveryRequest(sim);
            }
            timer.restart();
            const bool next = row.operation(*driver);
            const qint64 nextMs = timer.elapsed();
            after = QStringLiteral("; the next call %1 in %2 ms (ratio %3)")
                        .arg(next ? QStringLiteral("succeeded") : QStringLiteral("failed"))
                        .arg(nextMs)
                        .arg(double(nextMs) / double(row.allowedMs), 0, 'f', 3);
        }
        std::printf(
            "%-68s %8lld ms %7lld ms %7.3f %s %s%s\n", row.title, took, row.allowedMs,
            double(took) / double(row.allowedMs), ok ? "succeeded" : "failed",
            qPrintable(failureKindName(driver->lastFailure().kind) +
                       (result.isEmpty() || row.operation ? QString() : QStringLiteral(", ") + result)),
            qPrintable(after));
        sim.setSilent(false);
        sim.setReplyDelay(0);
        sim.setStream(SimEndpoint::Stream::Off);
        sim.repeatFault(0, {});
        if (driver->IsOpen())
            driver->Close();
    }
    return 0;
}
