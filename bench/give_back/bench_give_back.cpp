// The end of a calibration on an eight-channel SCPI logger: every channel's coefficients are read
// as a calibration keeps them, the set-up (*RST) clears them, and they are given back, with the
// product's pauses. Channels 1-3 are left as the set-up leaves them (they hold what they held),
// 4-8 held gains, offsets and coefficients of their own. The give-back should take the pauses the
// settings it writes owe (a gain pause after each gain) and little more; the last lines are
// `owed: X ms` and `took: Y ms`.
//
// With the argument `lost` (or `late`), the give-back is made again once for each of its requests,
// that request's answer lost (or 3.5 s late), and each line says what the fault cost beside the
// give-back without it; the last line is the most any fault cost, beside the three reply limits a
// lost answer may cost (three tries of 3 s).
#include "CollectionVQ20_All_V2.h"
#include "Pacing.h"
#include "ScpiSim.h"
#include "SimEndpoint.h"
#include "ToolComm.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <atomic>
#include <cstdio>
#include <memory>

namespace {

const QString Model = QStringLiteral("VQ20-RTD-V2");
constexpr qint64 LostAnswerBudgetMs = 3 * 3000;

struct GiveBack
{
    bool done = false;
    qint64 took = 0;
    QList<SimLogEntry> requests;
};

// Reads, clears and gives back the logger's channels; the answer to request `at` of the give-back
// goes astray as `fault` ("lost" or "late"; none where empty).
GiveBack giveBackOnce(const QString &fault, int at)
{
    GiveBack outcome;
    auto state = ScpiSim::newState(Model);
    {
        QMutexLocker lock(&state->mutex);
        for (int i = 3; i < state->channels.size(); ++i) {
            state->channels[i].gain = 1.0 + i / 1000.0;
            state->channels[i].offset = -0.01 * i;
            state->channels[i].rtdCoefficients = {100.0 + i, 3.9083e-3, -5.775e-7, 0.0, 0.0, 0.0};
        }
    }
    SimEndpoint sim(ScpiSim::create(Model, state), SimEndpoint::Link::Tcp);
    CollectionVQ20_RTD_V2 driver;
    QString result;
    if (!sim.isListening() ||
        !driver.Open(ToolComm::networkKind(), sim.address(), QString::number(sim.port()), result)) {
        std::fprintf(stderr, "cannot open the simulated logger: %s\n", qPrintable(result));
        return outcome;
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
            return outcome;
        }
        images << image;
    }
    {
        QMutexLocker lock(&state->mutex);
        state->resetChannels();
    }
    sim.clearLog();
    if (!fault.isEmpty()) {
        sim.setInOrder(fault == QLatin1String("late"));
        auto seen = std::make_shared<std::atomic<int>>(0);
        sim.faultAt([seen, at](const QByteArray &) { return (*seen)++ == at; },
                    [fault](SimEndpoint &endpoint) {
                        if (fault == QLatin1String("lost"))
                            endpoint.dropNextReply();
                        else
                            endpoint.delayNextReply(3500);
                    });
    }
    QElapsedTimer timer;
    timer.start();
    outcome.done = true;
    for (const CoefficientImage &image : qAsConst(images)) {
        if (!driver.SetCoefficientImage(image)) {
            std::fprintf(stderr, "channel %u not given back\n", image.channel.Number);
            outcome.done = false;
        }
    }
    outcome.took = timer.elapsed();
    outcome.requests = sim.log();
    driver.Close();
    return outcome;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QString fault = argc > 1 ? QString::fromLatin1(argv[1]) : QString();
    const GiveBack plain = giveBackOnce(QString(), 0);
    if (!plain.done)
        return 1;
    int settings = 0;
    int gains = 0;
    for (const SimLogEntry &entry : plain.requests) {
        settings += entry.request.contains('?') ? 0 : 1;
        gains += entry.request.startsWith("CALC:SCAL:GAIN ") ? 1 : 0;
    }
    std::printf("channels: 8\n");
    std::printf("requests: %d, settings: %d, gains: %d\n", int(plain.requests.size()), settings, gains);
    std::printf("owed: %d ms\n", gains * Pacing::instance().gainPauseMs);
    std::printf("took: %lld ms\n", plain.took);
    if (fault != QLatin1String("lost") && fault != QLatin1String("late"))
        return 0;
    qint64 most = 0;
    for (int at = 0; at < plain.requests.size(); ++at) {
        const GiveBack faulted = giveBackOnce(fault, at);
        const qint64 cost = faulted.took - plain.took;
        most = qMax(most, cost);
        std::printf("%s answer to request %d (%s): %lld ms more%s\n", qPrintable(fault), at,
                    plain.requests.at(at).request.trimmed().constData(), cost,
                    faulted.done ? "" : ", NOT GIVEN BACK");
    }
    std::printf("most a %s answer cost: %lld ms (three reply limits: %lld ms)\n", qPrintable(fault), most,
                LostAnswerBudgetMs);
    return 0;
}
