// Full scans per second of a 69-channel thermocouple logger over loopback TCP: StartScan and
// ReadOneScan through the driver and its transport thread against the simulated logger, every
// channel open. Runs for a fixed time budget; the last line is `scans/s: X`.
#include "CollectionVQ20_All_V2.h"
#include "ScpiSim.h"
#include "SimEndpoint.h"
#include "ToolComm.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>

namespace {
// Time budget for the scan loop in milliseconds; it is checked before each scan, so the last scan
// may end past it.
constexpr qint64 BudgetMs = 3000;

// Builds one entry per channel number the driver reports, choosing for each the first type offered
// for that number and, for that type, the first range, wire and unit, so every channel gets
// opened.
QList<Struct_Channel> allChannels(CollectionVQ20_VS_V2 &driver)
{
    QList<Struct_Channel> channels;
    for (const QString &number : driver.GetChannelNumbers()) {
        Struct_Channel channel;
        channel.Number = number.toUInt();
        channel.Type = driver.GetTypeList(int(channel.Number)).first();
        channel.Range = driver.GetFunctionList(channel.Type).first();
        channel.Wire = driver.GetWireList(channel.Type).first();
        channel.Unit = driver.GetUnitList(channel.Type).first();
        channels << channel;
    }
    return channels;
}
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    SimEndpoint sim(ScpiSim::create(QStringLiteral("VQ20-VS")), SimEndpoint::Link::Tcp);
    CollectionVQ20_VS_V2 driver;
    QString result;
    // A simulator that is not listening ends the run with the same message as a failed opening.
    if (!sim.isListening() ||
        !driver.Open(ToolComm::networkKind(), sim.address(), QString::number(sim.port()), result)) {
        std::fprintf(stderr, "cannot open the simulated logger: %s\n", qPrintable(result));
        return 1;
    }
    const QList<Struct_Channel> channels = allChannels(driver);
    QString error;
    // The scan uses the first offered rate and the same channel list; only SetChannel fills the
    // printed error text.
    if (!driver.SetChannel(channels, error) ||
        !driver.SetScanInfo(driver.GetRateList().first(), 1.0, channels)) {
        std::fprintf(stderr, "set-up failed: %s\n", qPrintable(error));
        return 1;
    }
    qint64 scans = 0;
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < BudgetMs) {
        QList<double> values;
        // Each pass triggers one scan and reads it back; any failure or wrong value count exits
        // with code 1, so only complete scans are counted.
        if (!driver.StartScan() || !driver.ReadOneScan(values) || values.size() != channels.size()) {
            std::fprintf(stderr, "scan %lld failed\n", scans);
            return 1;
        }
        ++scans;
    }
    // Taken before Close, so closing time is not counted.
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    driver.Close();
    std::printf("channels: %d\n", int(channels.size()));
    std::printf("scans: %lld in %.2f s\n", scans, seconds);
    std::printf("scans/s: %.0f\n", double(scans) / seconds);
    return 0;
}
