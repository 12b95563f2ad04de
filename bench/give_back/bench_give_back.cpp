// The end of a calibration on an eight-channel SCPI logger: every channel's coefficients are read
// as a calibration keeps them, the set-up (*RST) clears them, and they are given back, with the
// product's pauses. Channels 1-3 are left as the set-up leaves them (they hold what they held),
// 4-8 held gains, offsets and coefficients of their own. The give-back should take the pauses the
// settings it writes owe (a gain pause after each gain) and little more; the last lines are
// `owed: X ms` and `took: Y ms`.
#include "CollectionVQ20_All_V2.h"
#include "Pacing.h"
#include "ScpiSim.h"
#include "SimEndpoint.h"
#include "ToolComm.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QString model = QStringLiteral("VQ20-RTD-V2");
    auto state = ScpiSim::newState(model);
    {
        QMutexLocker lock(&state->mutex);
        for (int i = 3; i < state->channels.size(); ++i) {
            state->channels[i].gain = 1.0 + i / 1000.0;
            state->channels[i].offset = -0.01 * i;
            state->channels[i].rtdCoefficients = {100.0 + i, 3.9083e-3, -5.775e-7, 0.0, 0.0, 0.0};
        }
    }
    SimEndpoint sim(ScpiSim::create(model, state), SimEndpoint::Link::Tcp);
    CollectionVQ20_RTD_V2 driver;
    QString result;
    if (!sim.isListening() ||
        !driver.Open(ToolComm::networkKind(), sim.address(), QString::number(sim.port()), result)) {
        std::fprintf(stderr, "cannot open the simulated logger: %s\n", qPrintable(result));
        return 1;
    }
    QList<CoefficientImage> images;
    for (const QString &number : driver.GetChannelNumbers()) {
        Struct_Channel channel;
        channel.Number = number.toUInt();
        channel.Type = driver.GetTypeList(int(channel.Number)).first();
        channel.Range = driver.GetFunctionList(channel.Type).first();
        CoefficientImage image;
        if (!driver.GetCoefficientImage(channel, image)) {
            std::fprintf(stderr, "channel %s not read\n", qPrintable(number));
            return 1;
        }
        images << image;
    }
    {
        QMutexLocker lock(&state->mutex);
        state->resetChannels();
    }
    sim.clearLog();
    QElapsedTimer timer;
    timer.start();
    for (const CoefficientImage &image : qAsConst(images)) {
        if (!driver.SetCoefficientImage(image)) {
            std::fprintf(stderr, "channel %u not given back\n", image.channel.Number);
            return 1;
        }
    }
    const qint64 took = timer.elapsed();
    int settings = 0;
    int gains = 0;
    for (const SimLogEntry &entry : sim.log()) {
        settings += entry.request.contains('?') ? 0 : 1;
        gains += entry.request.startsWith("CALC:SCAL:GAIN ") ? 1 : 0;
    }
    driver.Close();
    std::printf("channels: %d\n", int(images.size()));
    std::printf("requests: %d, settings: %d, gains: %d\n", int(sim.log().size()), settings, gains);
    std::printf("owed: %d ms\n", gains * Pacing::instance().gainPauseMs);
    std::printf("took: %lld ms\n", took);
    return 0;
}
