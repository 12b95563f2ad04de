// Scans per second of the 36-channel "℃" bulk read through ReadValues, against the simulated
// KV40-RTD-36CH over loopback TCP and over a pty paced at 115200 baud, beside the raw frame time of
// one scan at that baud ((8 + 293) bytes × 10 bits ÷ 115200). The last line is `ratio: X`, the
// time per scan over the paced pty divided by that raw frame time.
#include "CollectionKV40_RTD_36CH.h"
#include "MultiChannelSim.h"
#include "SimEndpoint.h"
#include "ToolComm.h"
#include "Vocabulary.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>

namespace {
constexpr qint64 BudgetMs = 3000;
constexpr int Baud = 115200;
constexpr int RequestBytes = 8;
constexpr int ReplyBytes = 8 * 36 + 5;

struct Figure
{
    qint64 scans = 0;
    qint64 nanos = 0;
    double perSecond() const { return nanos ? scans * 1e9 / double(nanos) : 0.0; }
    double secondsPerScan() const { return scans ? double(nanos) / 1e9 / double(scans) : 0.0; }
};

Figure scan(SimEndpoint::Link link)
{
    SimEndpoint sim(ModbusSim::kv40Rtd36(), link);
    sim.setPaced(link == SimEndpoint::Link::Pty);
    CollectionKV40_RTD_36CH driver;
    QString result;
    const bool opened =
        link == SimEndpoint::Link::Tcp
            ? driver.Open(ToolComm::networkKind(), sim.address(), QString::number(sim.port()), result)
            : driver.Open(ToolComm::serialKind(), sim.address(), QString::number(Baud), result);
    if (!opened)
        return {};
    QList<Struct_Channel> channels;
    for (quint32 number = 1; number <= 36; ++number) {
        Struct_Channel channel;
        channel.Number = number;
        channel.Unit = Vocabulary::Celsius;
        channels << channel;
    }
    Figure figure;
    if (driver.SetScanInfo(Vocabulary::Fast, 0.34, channels)) {
        QElapsedTimer timer;
        timer.start();
        QList<double> values;
        while (timer.elapsed() < BudgetMs && driver.ReadValues(values) && values.size() == 36)
            ++figure.scans;
        figure.nanos = timer.nsecsElapsed();
    }
    driver.Close();
    return figure;
}
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const Figure tcp = scan(SimEndpoint::Link::Tcp);
    const Figure pty = scan(SimEndpoint::Link::Pty);
    if (!tcp.scans || !pty.scans) {
        std::fprintf(stderr, "no scan completed\n");
        return 1;
    }
    const double frameSeconds = (RequestBytes + ReplyBytes) * 10.0 / Baud;
    std::printf("loopback tcp:       %.1f scans/s\n", tcp.perSecond());
    std::printf("pty at %d baud: %.1f scans/s\n", Baud, pty.perSecond());
    std::printf("raw frame time:     %.2f ms a scan\n", frameSeconds * 1e3);
    std::printf("ratio: %.2f\n", pty.secondsPerScan() / frameSeconds);
    return 0;
}
