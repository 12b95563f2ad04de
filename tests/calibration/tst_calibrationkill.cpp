// Calibrations killed (SIGKILL, no chance to clean up) at random points spread over the run and
// its end, on a logger whose set-up (*RST) clears every channel, each in a child process: at the
// next start the interruption is found and said for that logger, and after the offered give-back
// every channel holds what it held before, bit for bit, or, for a calibrated channel, what the
// database records of it. A kill that left nothing to give back left the logger and the database
// agreeing already.
#include "CalibrationRecovery.h"
#include "KillPlan.h"
#include "TestMain.h"

#include <QProcess>
#include <QRandomGenerator>
#include <cmath>

using namespace tovrel::test;
using Link = SimEndpoint::Link;

namespace {

QList<ScpiSimChannel> channelsOf(const CalibrationRig &rig)
{
    QMutexLocker lock(&rig.loggerState->mutex);
    return rig.loggerState->channels.toList();
}

// The calibrated channels hold the coefficients of their stored records before the run (the
// records say what the logger holds); channel 4 is open with numbers float does not keep, 5-8
// closed with gains, offsets and coefficients of every kind.
void seedLogger(CalibrationRig &rig)
{
    const QStringList previous = previousCoefficients(); // A, B, C, D, R0, A4, B4
    QMutexLocker lock(&rig.loggerState->mutex);
    QVector<ScpiSimChannel> &c = rig.loggerState->channels;
    for (int i = 0; i < 3; ++i)
        c[i].rtdCoefficients = {previous.at(4).toDouble(), previous.at(0).toDouble(),
                                previous.at(1).toDouble(), previous.at(2).toDouble(),
                                previous.at(5).toDouble(), previous.at(6).toDouble()};
    plantUnroundedChannels(c);
    c[5].gain = -0.0;
    c[5].offset = -0.0;
    c[5].rtdCoefficients = {-0.0, -0.0, -0.0, -0.0, -0.0, -0.0};
    c[6].gain = 1.000123;
    c[6].offset = 0.000017;
    c[7].rtdCoefficients = {1000.0, 3.85e-3, -5.775e-7, 0.0, 1e-5, -2e-6};
}

bool near(double held, double stored)
{
    return held == stored || std::abs(held - stored) <= 1e-9 * std::max(std::abs(held), std::abs(stored));
}

// What the database records of calibrated channel `index`, or, with no record, the coefficients
// the channel held before: R0, A, B, C, A4, B4 as the logger keeps them.
QVector<double> recordedCoefficients(const CalibrationRig &rig, int index)
{
    Tool::Struct_CalibrationData record;
    const QStringList previous = previousCoefficients();
    const bool stored = Tool::getCalibrationData(record, QString::fromLatin1(CalibrationRig::TimeName),
                                                 QString::number(index + 1));
    const auto value = [&](const QString &text, int k) {
        return (stored ? text : previous.at(k)).toDouble();
    };
    return {value(record.R0, 4), value(record.A, 0),  value(record.B, 1),
            value(record.C, 2),  value(record.A4, 5), value(record.B4, 6)};
}

// Every channel holds what it held before; a calibrated one its set-up as before and the
// coefficients the database records of it. Empty when so, else what differs.
QString disagreement(const CalibrationRig &rig, const QList<ScpiSimChannel> &before)
{
    const QList<ScpiSimChannel> after = channelsOf(rig);
    for (int i = 0; i < after.size(); ++i) {
        const ScpiSimChannel &now = after.at(i);
        if (i >= 3) {
            if (scpiChannelBits(now) != scpiChannelBits(before.at(i)))
                return QStringLiteral("channel %1: %2 / %3")
                    .arg(i + 1)
                    .arg(QString::fromLatin1(scpiChannelBits(before.at(i)).toHex()),
                         QString::fromLatin1(scpiChannelBits(now).toHex()));
            continue;
        }
        if (now.open != before.at(i).open || now.wire != before.at(i).wire || now.gain != before.at(i).gain ||
            now.offset != before.at(i).offset)
            return QStringLiteral("calibrated channel %1: set-up, gain or offset changed").arg(i + 1);
        const QVector<double> recorded = recordedCoefficients(rig, i);
        for (int k = 0; k < recorded.size(); ++k) {
            if (!near(now.rtdCoefficients.at(k), recorded.at(k)))
                return QStringLiteral("calibrated channel %1, coefficient %2: logger %3, database %4")
                    .arg(i + 1)
                    .arg(k)
                    .arg(now.rtdCoefficients.at(k), 0, 'g', 17)
                    .arg(recorded.at(k), 0, 'g', 17);
        }
    }
    return QString();
}

// The kept image's give-back, run to its end as the start-up runs it.
bool giveBack(const KeptCalibration &kept)
{
    std::unique_ptr<CalibrationRun> run = CalibrationRecovery::giveBack(kept);
    QObject::connect(
        run.get(), &CalibrationRun::imageReleased, run.get(),
        [](const QString &model, const QString &serial) { CalibrationImageStore::remove(model, serial); });
    run->start();
    QElapsedTimer timer;
    timer.start();
    while (run->isActive() && timer.elapsed() < RunStepMs)
        QTest::qWait(10);
    QCoreApplication::processEvents();
    return run->state() == CalibrationRun::State::Finished;
}

struct Cut
{
    int requests = 0;    // the logger requests the child made
    bool killed = false; // false: the child ended by itself first
};

// Runs the kill plan in a child process on the rig's simulators and kills it once the logger has
// had `at` requests (0: never).
Cut runChild(CalibrationRig &rig, int at)
{
    QProcess child;
    child.setWorkingDirectory(QDir::currentPath());
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QStringLiteral(TOVREL_CALIBRATION_CHILD),
                {QString::number(rig.loggerEndpoint->port()), QString::number(rig.fieldEndpoint->port()),
                 rig.loggerState->identity});
    if (!child.waitForStarted())
        return {};
    QElapsedTimer timer;
    timer.start();
    while (child.state() != QProcess::NotRunning && (at == 0 || rig.loggerEndpoint->log().size() < at) &&
           timer.elapsed() < RunStepMs)
        child.waitForFinished(1);
    Cut cut;
    cut.killed = child.state() != QProcess::NotRunning;
    if (cut.killed) {
        child.kill();
        child.waitForFinished();
    }
    cut.requests = rig.loggerEndpoint->log().size();
    return cut;
}

} // namespace

class CalibrationKillTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { shortCalibrationPauses(); }

    void killedAnywhere()
    {
        // A whole run first: where its stretches begin (reading the logger; from the set-up's
        // reset, the run; from the reset of the give-back, its end), and that it ends with
        // nothing kept.
        QList<int> stretches;
        {
            CalibrationRig rig(killField(), Link::Tcp, killChannels(), killPoints());
            seedLogger(rig);
            const QList<ScpiSimChannel> before = channelsOf(rig);
            const Cut whole = runChild(rig, 0);
            QVERIFY(!whole.killed);
            const QList<SimLogEntry> log = rig.loggerEndpoint->log();
            stretches << 1;
            for (int i = 0; i < log.size(); ++i) {
                if (log.at(i).request.startsWith("*RST"))
                    stretches << i + 1;
            }
            stretches << whole.requests;
            QList<KeptCalibration> kept;
            QVERIFY(CalibrationRecovery::interrupted(kept));
            QVERIFY(kept.isEmpty());
            const QString differs = disagreement(rig, before);
            QVERIFY2(differs.isEmpty(), qPrintable(differs));
        }
        QCOMPARE(stretches.size(), 4);
        const int total = stretches.last();
        const quint32 seed = QRandomGenerator::global()->generate();
        QRandomGenerator random(seed);
        constexpr int PerStretch = 8;
        constexpr int Kills = 3 * PerStretch;
        int said = 0;
        for (int k = 0; k < Kills; ++k) {
            // Eight points in each stretch, one in each eighth of its requests.
            const int begin = stretches.at(k / PerStretch);
            const int length = stretches.at(k / PerStretch + 1) - begin;
            const int first = begin + (k % PerStretch) * length / PerStretch;
            const int last = begin + (k % PerStretch + 1) * length / PerStretch;
            const int at = first + int(random.bounded(quint32(qMax(1, last - first))));
            CalibrationRig rig(killField(), Link::Tcp, killChannels(), killPoints());
            seedLogger(rig);
            const QList<ScpiSimChannel> before = channelsOf(rig);
            const Cut cut = runChild(rig, at);
            const QString where = QStringLiteral("seed %1, kill at request %2 of %3 (%4 made)")
                                      .arg(seed)
                                      .arg(at)
                                      .arg(total)
                                      .arg(cut.requests);
            QVERIFY2(cut.killed, qPrintable(where));
            QSqlQuery check(QStringLiteral("PRAGMA integrity_check"));
            QVERIFY(check.next());
            QCOMPARE(check.value(0).toString(), QString("ok"));

            // The next start.
            QList<KeptCalibration> kept;
            QVERIFY(CalibrationRecovery::interrupted(kept));
            QVERIFY2(kept.size() <= 1, qPrintable(where));
            qInfo().noquote() << where
                              << (kept.isEmpty() ? QStringLiteral("nothing kept")
                                  : kept.first().phase == KeptCalibration::Phase::Ending
                                      ? QStringLiteral("said: cut in its end")
                                      : QStringLiteral("said: cut in the run"));
            if (!kept.isEmpty()) {
                ++said;
                const KeptCalibration &image = kept.first();
                QVERIFY2(image.ownRow && image.damaged.isEmpty(), qPrintable(where));
                QCOMPARE(image.logger.Serial, rig.loggerState->identity);
                QVERIFY(CalibrationRecovery::question(image).contains(image.logger.Serial));
                QVERIFY2(giveBack(image), qPrintable(where));
                QVERIFY(CalibrationRecovery::interrupted(kept));
                QVERIFY2(kept.isEmpty(), qPrintable(where));
            }
            const QString differs = disagreement(rig, before);
            QVERIFY2(differs.isEmpty(), qPrintable(where + QStringLiteral(": ") + differs));
        }
        // Most kills come after the first change to the logger and before its end is through.
        QVERIFY2(said >= Kills / 2, qPrintable(QString::number(said)));
    }
};

TOVREL_TEST_MAIN(CalibrationKillTest)
#include "tst_calibrationkill.moc"
