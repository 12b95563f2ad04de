// Scans per second of the bulk reads through ReadValues, against the simulated loggers over
// loopback TCP and over a pty paced at 115200 baud, beside the raw time of one scan at that baud
// (the bytes of its requests and replies × 10 bits ÷ 115200, plus the pause the driver must make
// between its reads). Cases: the KV40-RTD-36CH's 36 channels in "℃" (8 + 293 bytes), the
// KV40-TC's 68 channels in "℃" (8 + 277 bytes) and the KV40-NTC-32CH's 32 channels, half in
// "℃" (8 + 389 bytes of 12-byte records), half in "Ω" (the float read, 8 + 133 bytes), 30 ms
// apart. Each case ends with the line `ratio: X`, the time per scan over the paced pty divided by
// that raw time.
#include "CollectionKV40_NTC_32CH.h"
#include "CollectionKV40_RTD_36CH.h"
#include "CollectionKV40_TC_68CH.h"
#include "Kv40TcNtcSim.h"
#include "ModbusPacing.h"
#include "MultiChannelSim.h"
#include "Pacing.h"
#include "SimEndpoint.h"
#include "ToolComm.h"
#include "Vocabulary.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <functional>

namespace {
constexpr qint64 BudgetMs = 3000;
constexpr int Baud = 115200;
constexpr int RequestBytes = 8;

struct Figure
{
    qint64 scans = 0;
    qint64 nanos = 0;
    double perSecond() const { return nanos ? scans * 1e9 / double(nanos) : 0.0; }
    double secondsPerScan() const { return scans ? double(nanos) / 1e9 / double(scans) : 0.0; }
};

struct Case
{
    const char *title;
    std::function<std::unique_ptr<ModbusSimProtocol>()> sim;
    std::function<std::unique_ptr<Collection>()> driver;
    QList<Struct_Channel> channels;
    QList<int> replyBytes; // one a request of the scan
    double gapSeconds;     // the pause the driver makes between its reads

    double rawSeconds() const
    {
        int bytes = 0;
        for (int reply : replyBytes)
            bytes += RequestBytes + reply;
        return bytes * 10.0 / Baud + gapSeconds;
    }
};

QList<Struct_Channel> channels(int count, const std::function<QString(int)> &unit)
{
    QList<Struct_Channel> list;
    for (int number = 1; number <= count; ++number) {
        Struct_Channel channel;
        channel.Number = quint32(number);
        channel.Unit = unit(number);
        list << channel;
    }
    return list;
}

Figure scan(const Case &c, SimEndpoint::Link link)
{
    SimEndpoint sim(c.sim(), link);
    sim.setPaced(link == SimEndpoint::Link::Pty);
    const std::unique_ptr<Collection> driver = c.driver();
    QString result;
    const bool opened =
        link == SimEndpoint::Link::Tcp
            ? driver->Open(ToolComm::networkKind(), sim.address(), QString::number(sim.port()), result)
            : driver->Open(ToolComm::serialKind(), sim.address(), QString::number(Baud), result);
    if (!opened)
        return {};
    Figure figure;
    if (driver->SetScanInfo(driver->GetRateList().last(), 1.0, c.channels)) {
        QElapsedTimer timer;
        timer.start();
        QList<double> values;
        while (timer.elapsed() < BudgetMs && driver->ReadValues(values) && values.size() == c.channels.size())
            ++figure.scans;
        figure.nanos = timer.nsecsElapsed();
    }
    driver->Close();
    return figure;
}
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QString celsius = Vocabulary::Celsius;
    const QList<Case> cases{
        {"KV40-RTD-36CH, 36 channels in ℃",
         ModbusSim::kv40Rtd36,
         [] { return std::make_unique<CollectionKV40_RTD_36CH>(); },
         channels(36, [&](int) { return celsius; }),
         {8 * 36 + 5},
         0.0},
        {"KV40-TC, 68 channels in ℃",
         ModbusSim::kv40Tc68,
         [] { return std::make_unique<CollectionKV40_TC_68CH>(); },
         channels(68, [&](int) { return celsius; }),
         {4 * 68 + 5},
         0.0},
        {"KV40-NTC-32CH, 32 channels in ℃ and Ω",
         ModbusSim::kv40Ntc32,
         [] { return std::make_unique<CollectionKV40_NTC_32CH>(); },
         channels(32, [&](int n) { return n % 2 ? celsius : QString(Vocabulary::Ohm); }),
         {12 * 32 + 5, 4 * 32 + 5},
         ModbusPacing::instance().scanGapMs / 1000.0},
    };
    for (const Case &c : cases) {
        const Figure tcp = scan(c, SimEndpoint::Link::Tcp);
        const Figure pty = scan(c, SimEndpoint::Link::Pty);
        if (!tcp.scans || !pty.scans) {
            std::fprintf(stderr, "%s: no scan completed\n", c.title);
            return 1;
        }
        std::printf("%s\n", c.title);
        std::printf("loopback tcp:       %.1f scans/s\n", tcp.perSecond());
        std::printf("pty at %d baud: %.1f scans/s\n", Baud, pty.perSecond());
        std::printf("raw frame time:     %.2f ms a scan\n", c.rawSeconds() * 1e3);
        std::printf("ratio: %.2f\n", pty.secondsPerScan() / c.rawSeconds());
    }
    return 0;
}
