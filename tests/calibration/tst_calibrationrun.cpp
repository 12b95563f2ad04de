// The calibration run without its window, against simulated instruments: a temperature field on a
// pty or TCP 127.0.0.1 coupled to a simulated platinum logger whose channels follow known sensor
// truth, and the reference thermometer on the fake Bluetooth stack. An automatic run fits, gives
// the logger its own set-up back and writes the coefficients, and says what the logger did not
// get; noise is no stability; failures end without a write-back; "结束" ends any wait at once;
// a project with stored points goes on where it stopped; a manual run takes its points one at a
// time.
#include "CalibrationMath.h"
#include "CalibrationRig.h"
#include "CategoryWarnings.h"
#include "Collection.h"
#include "DeviceSession.h"
#include "OnWorker.h"
#include "TestMain.h"

#include <QElapsedTimer>
#include <atomic>
#include <cmath>
#include <functional>

using namespace tovrel::test;
using Link = SimEndpoint::Link;
using Injection = std::function<void(CalibrationRig &)>;
Q_DECLARE_METATYPE(Injection)
Q_DECLARE_METATYPE(SimEndpoint::Link)

namespace {
const QList<double> Points{0.0, 100.0, 200.0};
// What a run ended by the user before its channels had enough points says at its end.
const QString EndedEarly =
    QStringLiteral("校准在采集到足够的温度点之前已结束，以下通道的系数未写入：1、2、3");

// A CVD channel, an ITS-90 channel and a second CVD channel, each sensor off the field by its own
// offset.
QList<RigChannel> platinumChannels()
{
    return {{SensorTruth::platinum(100.0, 0.05), Vocabulary::PlatinumCvd},
            {SensorTruth::platinum(100.0, -0.12), Vocabulary::PlatinumIts90},
            {SensorTruth::platinum(1000.0, 0.0), Vocabulary::PlatinumCvd}};
}

// The channel whose request names it: "TEMP:RTD:COEF ...,(@3)" gives 3.
int requestChannel(const QString &line)
{
    const int at = line.lastIndexOf(QLatin1String("(@"));
    return line.mid(at + 2).chopped(1).toInt();
}

// How far, in kelvin, the CVD curve of the logger's coefficients lies from the sensor at t.
double cvdErrorK(const QVector<double> &c, const SensorTruth &truth, double t)
{
    const double r = c.at(0) * (1.0 + c.at(1) * t + c.at(2) * t * t);
    return (r - truth.resistance(t)) / (c.at(0) * c.at(1));
}

// How far, in kelvin, the ITS-90 deviation of the logger's coefficients (above 0 °C) lies from the
// sensor at t: the deviation function's W against the sensor's, over dW/dt. The point near 0 °C
// is the fit's reference (W = 1), so this is asked at the points above it.
double its90ErrorK(const QVector<double> &c, const SensorTruth &truth, double t)
{
    const double r0 = c.at(0), a = c.at(1), b = c.at(2);
    const double w = truth.resistance(t) / r0;
    const double deviation = w - CalibrationMath::ReferenceAbove(t);
    const double predicted = a * (w - 1.0) + b * (w - 1.0) * (w - 1.0);
    const double slope =
        (CalibrationMath::ReferenceAbove(t + 0.01) - CalibrationMath::ReferenceAbove(t)) / 0.01;
    return (deviation - predicted) / slope;
}

// The logger's channel set-up as GetChannel reads it, from a session of its own.
QList<Struct_Channel> loggerSetup(const CalibrationRig &rig)
{
    const Tool::Struct_Collection record = rig.plan().logger;
    return onWorker([record] {
        DeviceSession session(record);
        QList<Struct_Channel> channels;
        if (!session.open() || !session.driver()->GetChannel(channels))
            channels.clear();
        session.close();
        return channels;
    });
}

// A manual run: every point collected where the field stands at it, with its typed reference,
// then the user's end.
void collectByHand(CalibrationRig &rig, RunWatch &watch)
{
    QTRY_COMPARE_WITH_TIMEOUT(watch.run->state(), CalibrationRun::State::Ready, RunStepMs);
    for (int p = 0; p < Points.size(); ++p) {
        rig.standAt(Points.at(p));
        watch.run->collect(p, Points.at(p));
        QTRY_COMPARE_WITH_TIMEOUT(watch.collected.size(), p + 1, RunStepMs);
    }
    watch.run->finish();
}

// The coefficients every channel of the simulated logger holds.
QVector<QVector<double>> heldCoefficients(const CalibrationRig &rig)
{
    QMutexLocker lock(&rig.loggerState->mutex);
    QVector<QVector<double>> held;
    for (const ScpiSimChannel &channel : rig.loggerState->channels)
        held << channel.rtdCoefficients;
    return held;
}

// A set-up as comparable texts: number, type, method, wiring and unit of every channel.
QStringList setupTexts(const QList<Struct_Channel> &channels)
{
    QStringList texts;
    for (const Struct_Channel &c : channels)
        texts << QStringList{QString::number(c.Number), c.Type, c.Range, c.Wire, c.Unit}.join(
            QLatin1Char('|'));
    return texts;
}

// The user's "结束", timed to the moment the run turns to its closing (stamped in the run's
// thread); ms stays -1 while it has not turned.
class EndToClosing
{
public:
    explicit EndToClosing(RunWatch &watch)
        : m_run(*watch.run)
    {
        m_stamp = QObject::connect(
            &m_run, &CalibrationRun::stateChanged, &m_run,
            [this](CalibrationRun::State state) {
                if (state == CalibrationRun::State::Closing)
                    ms = m_sinceEnd.elapsed();
            },
            Qt::DirectConnection);
    }
    ~EndToClosing() { QObject::disconnect(m_stamp); }
    EndToClosing(const EndToClosing &) = delete;
    EndToClosing &operator=(const EndToClosing &) = delete;

    void finish()
    {
        m_sinceEnd.start();
        m_run.finish();
    }

    std::atomic<qint64> ms{-1};

private:
    CalibrationRun &m_run;
    QElapsedTimer m_sinceEnd;
    QMetaObject::Connection m_stamp;
};

// The set-up texts `before` with each calibrated channel (number i + 1) converting by the method of
// its record: what the logger holds after a run that wrote every calibrated channel.
QStringList convertingByRecords(QList<Struct_Channel> before, const CalibrationRig &rig)
{
    for (Struct_Channel &channel : before) {
        const int i = int(channel.Number) - 1;
        if (i < rig.channels.size())
            channel.Range = rig.stored(i).Range;
    }
    return setupTexts(before);
}

// The logger's function code of a platinum method (the simulated logger's TEMP:RTD:TYPE).
int platinumCode(const QString &method)
{
    return QStringList{Vocabulary::PlatinumPt, Vocabulary::PlatinumCvd, Vocabulary::PlatinumIts90,
                       QStringLiteral("PT385"), QStringLiteral("PT392")}
        .indexOf(method);
}

// A row for a furnace on a pty and one for a furnace on TCP.
void furnaceOnEachLink()
{
    QTest::addColumn<Link>("link");
    QTest::newRow("furnace on a pty") << Link::Pty;
    QTest::newRow("furnace on TCP") << Link::Tcp;
}

} // namespace

class CalibrationRunTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { shortCalibrationPauses(); }

    void automaticRunFitsAndWritesBack_data() { furnaceOnEachLink(); }
    void automaticRunFitsAndWritesBack()
    {
        QFETCH(Link, link);
        CalibrationRig rig(QStringLiteral("Brasel-R"), link, platinumChannels(), Points);
        RunWatch watch(rig.plan());
        watch.run->start();
        QVERIFY(runsTo(watch));
        QCOMPARE(watch.run->state(), CalibrationRun::State::Finished);
        QVERIFY2(watch.failures.isEmpty(), qPrintable(watch.failureTexts().join('\n')));

        // The channels are set to resistance and the scan set up before the first reading.
        const QList<SimLogEntry> log = rig.loggerEndpoint->log();
        bool resistance = false, scan = false;
        for (int i = 0; i < log.size() && !log.at(i).request.startsWith("DATA"); ++i) {
            const QByteArray line = log.at(i).request;
            resistance = resistance || line.startsWith("TEMP:RTD:RES ");
            scan = scan || line.startsWith("RATE");
        }
        QVERIFY(resistance && scan);
        QVERIFY(watch.incomplete.isEmpty());

        // Saved after every point, and once more with the fit.
        QCOMPARE(watch.saves.size(), Points.size() + 1);
        for (int i = 0; i < rig.channels.size(); ++i) {
            const Tool::Struct_CalibrationData row = rig.stored(i);
            QCOMPARE(row.CList, (QStringList{"0.000000", "100.000000", "200.000000"}));
            QCOMPARE(row.DList.size(), Points.size());
            for (int p = 0; p < Points.size(); ++p) {
                QVERIFY(
                    QRegularExpression(QStringLiteral("^\\d+\\.\\d{8}$")).match(row.DList.at(p)).hasMatch());
                QVERIFY(std::abs(row.DList.at(p).toDouble() -
                                 rig.channels.at(i).sensor.resistance(Points.at(p))) < 1e-8);
            }
            QVERIFY(row.R0 != previousCoefficients().at(4));
        }

        // The fitted set-up reached the logger, channel by channel in order; every other channel
        // held after the set-up (*RST) what it held before, and a channel that holds what it held
        // is not written.
        const QStringList writes = rig.loggerRequests(QStringLiteral("TEMP:RTD:COEF "));
        QCOMPARE(writes.size(), rig.channels.size());
        for (int i = 0; i < writes.size(); ++i)
            QCOMPARE(requestChannel(writes.at(i)), i + 1);
        for (int i = 0; i < rig.channels.size(); ++i) {
            const QVector<double> c = rig.loggerCoefficients(i);
            const SensorTruth &truth = rig.channels.at(i).sensor;
            QCOMPARE(c.at(0), rig.stored(i).R0.toDouble());
            const bool its90 = rig.channels.at(i).range == QLatin1String(Vocabulary::PlatinumIts90);
            const QList<double> probes =
                its90 ? QList<double>{100.0, 200.0} : QList<double>{0.0, 50.0, 100.0, 150.0, 200.0};
            if (its90) // the reference resistance, in kelvin at about 0.39 %/K
                QVERIFY(std::abs(c.at(0) - truth.resistance(0.0)) / (c.at(0) * 3.9e-3) < 1e-4);
            for (double t : probes) {
                const double error = its90 ? its90ErrorK(c, truth, t) : cvdErrorK(c, truth, t);
                QVERIFY2(
                    std::abs(error) < 1e-4,
                    qPrintable(QStringLiteral("channel %1 at %2 °C: %3 K").arg(i + 1).arg(t).arg(error)));
            }
        }
    }

    // Points no working sensor gives, and points that do not meet their method's rule, are not
    // fitted: the channel's record and the logger keep the coefficients they had, and the log and
    // the end's message name it. Here channel 1 reads the same at every point and
    // channel 3 (ITS-90) lacks a point near 0 °C; channel 2 is fitted and written.
    void unfittedChannelsAreNotWritten()
    {
        const QList<RigChannel> channels{{SensorTruth::stuck(108.0), Vocabulary::PlatinumCvd},
                                         {SensorTruth::platinum(100.0, 0.05), Vocabulary::PlatinumCvd},
                                         {SensorTruth::platinum(100.0, -0.12), Vocabulary::PlatinumIts90}};
        CalibrationRig rig(QStringLiteral("Brasel-R"), Link::Tcp, channels, {20.0, 25.0, 30.0, 35.0});
        {
            QMutexLocker lock(&rig.loggerState->mutex);
            rig.loggerState->channels[0].rtdCoefficients = {99.0, 3.9e-3, -5.8e-7, 0.0, 0.0, 0.0};
            rig.loggerState->channels[2].rtdCoefficients = {25.0, 1e-4, 2e-5, 0.0, 3e-4, 4e-5};
        }
        const QVector<QVector<double>> held = heldCoefficients(rig);
        RunWatch watch(rig.plan());
        watch.run->start();
        QVERIFY(runsTo(watch));
        QCOMPARE(watch.run->state(), CalibrationRun::State::Finished);
        const QString unfitted = QStringLiteral("以下通道的校准数据无法拟合，系数未写入：1、3");
        QCOMPARE(watch.incompleteTexts(), QStringList{unfitted});
        QVERIFY(watch.logged(unfitted));
        QVERIFY(watch.failures.isEmpty());
        for (int i : {0, 2}) {
            QCOMPARE(rig.loggerCoefficients(i), held.at(i));
            QCOMPARE(rig.stored(i).R0, previousCoefficients().at(4));
            QCOMPARE(rig.stored(i).A, previousCoefficients().at(0));
        }
        QCOMPARE(rig.loggerCoefficients(1).at(0), rig.stored(1).R0.toDouble());
        QVERIFY(std::abs(cvdErrorK(rig.loggerCoefficients(1), channels.at(1).sensor, 30.0)) < 1e-4);
    }

    // A logger that stops answering during the write-back: the run still stores the fitted set and
    // ends, but says which channels the logger did not take, and that its set-up is not back.
    void silentLoggerAtWriteBack_data()
    {
        QTest::addColumn<QString>("fieldType");  // empty: a manual run
        QTest::addColumn<bool>("fromWriteBack"); // else from the first coefficient write
        QTest::addColumn<QString>("message");
        // Every channel of the logger is named: the calibrated ones and those it held before, and,
        // the logger read no more, every channel's set-up too (a closed one may have been opened).
        // What they held stays kept, to be offered again.
        const QString refused =
            QStringLiteral("采集器未接收以下通道的系数：1、2、3、4、5、6、7、8\n"
                           "这些通道校准前的设置和系数已保存，下次打开该采集器时将再次提供恢复。");
        QTest::newRow("automatic, silent from the write-back on")
            << "Brasel-R" << true
            << QStringLiteral("采集器的通道设置未能恢复为校准前的设置！\n以下通道的设置未能恢复：1、2、3、4、"
                              "5、6、7、8（采集器无应答）\n") +
                   refused;
        QTest::newRow("automatic, silent from the first coefficient write") << "Brasel-R" << false << refused;
        QTest::newRow("manual, silent from the first coefficient write") << "" << false << refused;
    }
    void silentLoggerAtWriteBack()
    {
        QFETCH(QString, fieldType);
        QFETCH(bool, fromWriteBack);
        QFETCH(QString, message);
        CalibrationRig rig(fieldType, Link::Tcp, platinumChannels(), Points);
        RunWatch watch(rig.plan());
        if (fromWriteBack) {
            QObject::connect(
                watch.run.get(), &CalibrationRun::stateChanged, watch.run.get(),
                [&rig](CalibrationRun::State state) {
                    QMutexLocker lock(&rig.loggerState->mutex);
                    rig.loggerState->silent =
                        rig.loggerState->silent || state == CalibrationRun::State::Closing;
                },
                Qt::DirectConnection);
        } else {
            QMutexLocker lock(&rig.loggerState->mutex);
            rig.loggerState->silentFrom = QStringLiteral("TEMP:RTD:COEF");
        }
        watch.run->start();
        if (fieldType.isEmpty())
            collectByHand(rig, watch);
        QVERIFY(runsTo(watch));
        QCOMPARE(watch.run->state(), CalibrationRun::State::Finished);
        QCOMPARE(watch.incompleteTexts(), QStringList{message});
        for (const QString &line : message.split(QLatin1Char('\n')))
            QVERIFY2(watch.logged(line), qPrintable(line));
        QVERIFY(watch.failures.isEmpty());
        // The fitted set is kept: the database holds it.
        QCOMPARE(watch.saves.size(), Points.size() + 1);
        for (int i = 0; i < rig.channels.size(); ++i)
            QVERIFY(rig.stored(i).R0 != previousCoefficients().at(4));
    }

    // Every second stability answer of the furnace is line noise: the noise is asked again, so
    // every point is collected where the field has settled, never during its ramp.
    void garbledStabilityIsNoStability()
    {
        CalibrationRig rig(QStringLiteral("Brasel-R"), Link::Tcp, platinumChannels(), Points);
        {
            QMutexLocker lock(&rig.fieldState->mutex);
            rig.fieldState->ratePerSecond = 200.0;
            rig.fieldState->faults.insert(QStringLiteral("SOUR1:STAB:TEST?"), FieldSimState::Fault::Garbage);
            rig.fieldState->faultEvery = 2;
        }
        RunWatch watch(rig.plan());
        watch.run->start();
        QVERIFY(runsTo(watch));
        QCOMPARE(watch.run->state(), CalibrationRun::State::Finished);
        QVERIFY2(watch.failures.isEmpty(), qPrintable(watch.failureTexts().join('\n')));
        QCOMPARE(watch.collected.size(), Points.size());
        for (int p = 0; p < Points.size(); ++p)
            QCOMPARE(watch.collected.at(p).at(1).toStringList().first().toDouble(), Points.at(p));
        QVERIFY(std::abs(cvdErrorK(rig.loggerCoefficients(0), rig.channels.at(0).sensor, 150.0)) < 1e-4);
    }

    // The logger's own channel set-up (what its on-line runs expect) comes back after the run:
    // the same channels with the same types, wirings and units, the calibrated ones converting by
    // their calibrated method with its new coefficients. Channels 5 and 7 were not calibrated;
    // channel 1 is wired with two wires.
    void loggerSetupRestored()
    {
        CalibrationRig rig(QStringLiteral("Brasel-R"), Link::Tcp, platinumChannels(), Points);
        {
            QMutexLocker lock(&rig.loggerState->mutex);
            rig.loggerState->channels[0].wire = 2;
            rig.loggerState->channels[4].open = true;
            rig.loggerState->channels[6].open = true;
            rig.loggerState->channels[6].rtdType = 2;
        }
        const QList<Struct_Channel> before = loggerSetup(rig);
        QCOMPARE(before.size(), 5);
        RunWatch watch(rig.plan());
        watch.run->start();
        QVERIFY(runsTo(watch));
        QCOMPARE(watch.run->state(), CalibrationRun::State::Finished);
        QVERIFY(watch.incomplete.isEmpty());
        QCOMPARE(setupTexts(loggerSetup(rig)), convertingByRecords(before, rig));
        for (int i = 0; i < rig.channels.size(); ++i)
            QCOMPARE(rig.loggerCoefficients(i).at(0), rig.stored(i).R0.toDouble());
        QVERIFY(std::abs(cvdErrorK(rig.loggerCoefficients(0), rig.channels.at(0).sensor, 150.0)) < 1e-4);
    }

    // A continued calibration after the channels' functions were changed on the logger: each
    // channel whose coefficients were written converts by its calibrated method, as the database
    // says; a channel not written (its sensor stuck) keeps the function and coefficients it had.
    void continuedAfterFunctionChanged()
    {
        const QList<RigChannel> channels{{SensorTruth::platinum(100.0, 0.05), Vocabulary::PlatinumCvd},
                                         {SensorTruth::platinum(100.0, -0.12), Vocabulary::PlatinumIts90},
                                         {SensorTruth::stuck(108.0), Vocabulary::PlatinumCvd}};
        CalibrationRig rig(QStringLiteral("Brasel-R"), Link::Tcp, channels, Points);
        rig.storePoints(1);
        const QVector<double> kept{99.0, 3.9e-3, -5.8e-7, 0.0, 0.0, 0.0};
        {
            QMutexLocker lock(&rig.loggerState->mutex);
            rig.loggerState->channels[0].rtdType = platinumCode(Vocabulary::PlatinumIts90);
            rig.loggerState->channels[1].rtdType = platinumCode(Vocabulary::PlatinumCvd);
            rig.loggerState->channels[2].rtdType = platinumCode(QStringLiteral("PT385"));
            rig.loggerState->channels[2].rtdCoefficients = kept;
        }
        const QList<Struct_Channel> before = loggerSetup(rig);
        RunWatch watch(rig.plan());
        watch.run->start();
        QVERIFY(runsTo(watch));
        QCOMPARE(watch.run->state(), CalibrationRun::State::Finished);
        QCOMPARE(watch.incompleteTexts(), QStringList{"以下通道的校准数据无法拟合，系数未写入：3"});
        const QList<Struct_Channel> after = loggerSetup(rig);
        QCOMPARE(after.size(), before.size());
        for (int i = 0; i < after.size(); ++i) {
            const Struct_Channel &channel = after.at(i);
            const int calibrated = int(channel.Number) - 1;
            const bool written = calibrated < 2;
            qInfo("channel %u converts by %s (%s before the run)", channel.Number, qPrintable(channel.Range),
                  qPrintable(before.at(i).Range));
            QCOMPARE(channel.Range, written ? rig.stored(calibrated).Range : before.at(i).Range);
            QCOMPARE(channel.Wire, before.at(i).Wire);
            QCOMPARE(channel.Unit, before.at(i).Unit);
        }
        for (int i : {0, 1})
            QCOMPARE(rig.loggerCoefficients(i).at(0), rig.stored(i).R0.toDouble());
        QCOMPARE(rig.loggerCoefficients(2), kept);
        QCOMPARE(rig.stored(2).R0, previousCoefficients().at(4));
        QVERIFY(std::abs(cvdErrorK(rig.loggerCoefficients(0), channels.at(0).sensor, 150.0)) < 1e-4);
        for (double t : {100.0, 200.0})
            QVERIFY(std::abs(its90ErrorK(rig.loggerCoefficients(1), channels.at(1).sensor, t)) < 1e-4);
    }

    // A run that comes back to 0 °C at its end (a closing check) fits all four points and writes
    // every CVD channel: the same curve as the exact fit of the three temperatures, to 0.001 mK.
    void closingCheckAtRepeatedTemperature()
    {
        const QList<RigChannel> channels{{SensorTruth::platinum(100.0, 0.05), Vocabulary::PlatinumCvd},
                                         {SensorTruth::platinum(1000.0, -0.2), Vocabulary::PlatinumCvd}};
        CalibrationRig rig(QStringLiteral("Brasel-R"), Link::Tcp, channels, Points + QList<double>{0.0});
        RunWatch watch(rig.plan());
        watch.run->start();
        QVERIFY(runsTo(watch));
        QCOMPARE(watch.run->state(), CalibrationRun::State::Finished);
        QVERIFY2(watch.incomplete.isEmpty(), qPrintable(watch.incompleteTexts().join('\n')));
        QCOMPARE(rig.loggerRequests(QStringLiteral("TEMP:RTD:COEF ")).size(),
                 rig.channels.size());
        for (int i = 0; i < channels.size(); ++i) {
            QCOMPARE(rig.stored(i).CList, (QStringList{"0.000000", "100.000000", "200.000000", "0.000000"}));
            QStringList readings;
            for (double t : Points)
                readings << QString::number(channels.at(i).sensor.resistance(t), 'f', 8);
            Tool::Struct_CalibrationData exact = rig.stored(i);
            exact.CList = exact.CList.mid(0, Points.size());
            exact.DList = readings;
            QVERIFY(CalibrationMath::FitChannel(exact));
            const QVector<double> logger = rig.loggerCoefficients(i);
            const QVector<double> fitted{exact.R0.toDouble(), exact.A.toDouble(), exact.B.toDouble()};
            double worstK = 0.0;
            for (double t = -50.0; t <= 250.0; t += 10.0) {
                const double apart = (logger.at(0) * (1.0 + logger.at(1) * t + logger.at(2) * t * t) -
                                      fitted.at(0) * (1.0 + fitted.at(1) * t + fitted.at(2) * t * t)) /
                                     (fitted.at(0) * fitted.at(1));
                worstK = std::max(worstK, std::abs(apart));
            }
            qInfo("channel %d: the logger's curve lies within %.3g mK of the exact fit", i + 1, worstK * 1e3);
            QVERIFY2(worstK < 1e-6, qPrintable(QString::number(worstK)));
        }
    }

    // A set-point visited twice is one temperature however the reference reads it there. With the
    // reference scattering by 1 and 4 mK at the closing check (the channel reads the same both
    // times) the CVD channel is fitted on all four points and written; with a field that rests
    // 1 and 4 mK (or 0 and 300 mK) above 0 °C on its two visits of a plan with two set-points, it
    // is refused and named, and the logger keeps its coefficients.
    void revisitReadApart_data()
    {
        QTest::addColumn<QList<double>>("points");
        QTest::addColumn<QList<double>>("restOffsets");
        QTest::addColumn<QList<double>>("referenceScatter");
        QTest::addColumn<QStringList>("references"); // the CList stored
        QTest::addColumn<bool>("written");
        QTest::newRow("reference scatter at the closing check")
            << (Points + QList<double>{0.0}) << QList<double>{} << QList<double>{0.001, 0.0, 0.0, 0.004}
            << QStringList{"0.001000", "100.000000", "200.000000", "0.004000"} << true;
        QTest::newRow("field rests apart, two set-points")
            << QList<double>{0.0, 100.0, 0.0} << QList<double>{0.001, 0.0, 0.004} << QList<double>{}
            << QStringList{"0.001000", "100.000000", "0.004000"} << false;
        // A field that came back 0.3 K off is at the same set-point all the same.
        QTest::newRow("field rests 0.3 K apart, two set-points")
            << QList<double>{0.0, 100.0, 0.0} << QList<double>{0.0, 0.0, 0.3} << QList<double>{}
            << QStringList{"0.000000", "100.000000", "0.300000"} << false;
    }
    void revisitReadApart()
    {
        QFETCH(QList<double>, points);
        QFETCH(QList<double>, restOffsets);
        QFETCH(QList<double>, referenceScatter);
        QFETCH(QStringList, references);
        QFETCH(bool, written);
        const QList<RigChannel> channels{{SensorTruth::platinum(100.0, 0.0), Vocabulary::PlatinumCvd}};
        CalibrationRig rig(QStringLiteral("Brasel-R"), Link::Tcp, channels, points);
        {
            QMutexLocker lock(&rig.fieldState->mutex);
            rig.fieldState->restOffsets = restOffsets;
            rig.fieldState->referenceScatter = referenceScatter;
        }
        const QVector<QVector<double>> held = heldCoefficients(rig);
        RunWatch watch(rig.plan());
        watch.run->start();
        QVERIFY(runsTo(watch));
        QCOMPARE(watch.run->state(), CalibrationRun::State::Finished);
        QCOMPARE(rig.stored(0).CList, references);
        const QString refused = QStringLiteral("以下通道的校准数据无法拟合，系数未写入：1");
        QCOMPARE(watch.incompleteTexts(), written ? QStringList() : QStringList{refused});
        if (!written) {
            QCOMPARE(rig.loggerCoefficients(0), held.at(0));
            QCOMPARE(rig.stored(0).R0, previousCoefficients().at(4));
            return;
        }
        const QVector<double> c = rig.loggerCoefficients(0);
        QCOMPARE(c.at(0), rig.stored(0).R0.toDouble());
        for (double t : {0.0, 100.0, 200.0}) {
            const double error = cvdErrorK(c, channels.at(0).sensor, t);
            QVERIFY2(std::abs(error) < 0.005, qPrintable(QStringLiteral("at %1 °C: %2 K").arg(t).arg(error)));
        }
    }

    // A logger whose set-up cannot be read could not get it back: the run does not change it.
    void unreadableSetupStartsNothing()
    {
        CalibrationRig rig(QStringLiteral("Brasel-R"), Link::Tcp, platinumChannels(), Points);
        {
            QMutexLocker lock(&rig.loggerState->mutex);
            rig.loggerState->fixedReplies.insert(QStringLiteral("WIRE?"), QStringLiteral("ERROR"));
        }
        RunWatch watch(rig.plan());
        watch.run->start();
        QVERIFY(runsTo(watch));
        QCOMPARE(watch.run->state(), CalibrationRun::State::Failed);
        QCOMPARE(watch.failureTexts(), QStringList{"读取采集器通道设置失败！"});
        QVERIFY(rig.loggerRequests(QStringLiteral("*RST")).isEmpty());
        QVERIFY(rig.loggerRequests(QStringLiteral("TEMP:RTD:RES ")).isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(rig.linksClosed(), RunStepMs);
    }

    void failureEndsWithoutWriteBack_data()
    {
        QTest::addColumn<Injection>("inject");
        QTest::addColumn<QString>("message");
        QTest::newRow("set-point refused") << Injection([](CalibrationRig &rig) {
            QMutexLocker lock(&rig.fieldState->mutex);
            rig.fieldState->readBackError = 1.0;
        }) << "设置温场温度失败！";
        QTest::newRow("stability unreadable") << Injection([](CalibrationRig &rig) {
            QMutexLocker lock(&rig.fieldState->mutex);
            rig.fieldState->faults.insert(QStringLiteral("SOUR1:STAB:TEST?"),
                                          FieldSimState::Fault::LineEndOnly);
        }) << "获取温场稳定失败！";
        QTest::newRow("stability answers garbled") << Injection([](CalibrationRig &rig) {
            QMutexLocker lock(&rig.fieldState->mutex);
            rig.fieldState->faults.insert(QStringLiteral("SOUR1:STAB:TEST?"), FieldSimState::Fault::Garbage);
        }) << "获取温场稳定失败！";
        QTest::newRow("reference not a number") << Injection([](CalibrationRig &rig) {
            QMutexLocker lock(&rig.fieldState->mutex);
            rig.fieldState->fixedReplies.insert(QStringLiteral("READ?"), QStringLiteral("nan"));
        }) << "标准获取温度失败!";
        QTest::newRow("logger read fails") << Injection([](CalibrationRig &rig) {
            QMutexLocker lock(&rig.loggerState->mutex);
            rig.loggerState->fixedReplies.insert(QStringLiteral("DATA:OFFS?"), QStringLiteral("ERROR"));
            rig.loggerState->fixedReplies.insert(QStringLiteral("DATA?"), QStringLiteral("ERROR"));
        }) << "采集器数据获取失败!";
    }
    // Each failure comes after the first point: that point stays saved, no coefficient of the run
    // is written back, and the logger gets its own set-up and coefficients back.
    void failureEndsWithoutWriteBack()
    {
        QFETCH(Injection, inject);
        QFETCH(QString, message);
        CalibrationRig rig(QStringLiteral("Brasel-R"), Link::Tcp, platinumChannels(), Points);
        const QList<Struct_Channel> before = loggerSetup(rig);
        const QVector<QVector<double>> held = heldCoefficients(rig);
        RunWatch watch(rig.plan());
        std::atomic<int> openDuring{0};
        QObject::connect(
            watch.run.get(), &CalibrationRun::pointCollected, watch.run.get(),
            [&rig, inject, &openDuring](int index) {
                if (index != 0)
                    return;
                openDuring =
                    rig.loggerEndpoint->openConnectionCount() + rig.fieldEndpoint->openConnectionCount();
                inject(rig);
            },
            Qt::DirectConnection);
        watch.run->start();
        QVERIFY(runsTo(watch));
        QCOMPARE(watch.run->state(), CalibrationRun::State::Failed);
        QCOMPARE(watch.failureTexts(), QStringList{message});
        QCOMPARE(openDuring.load(), 2);
        QTRY_VERIFY_WITH_TIMEOUT(rig.linksClosed(), RunStepMs);
        QCOMPARE(heldCoefficients(rig), held);
        QCOMPARE(watch.saves.size(), 1);
        QCOMPARE(watch.lastSaved().first().CList, QStringList{"0.000000"});
        QCOMPARE(setupTexts(loggerSetup(rig)), setupTexts(before));
    }

    // A failure after the first point leaves one warning line in the run's log for each thing the
    // failing instrument did not do: what the run was doing, the model, the link and how the
    // request failed. A silent logger cannot take its own set-up back either.
    void failureNamesInstrument_data()
    {
        QTest::addColumn<Injection>("inject");
        QTest::addColumn<QString>("instrument"); // which fails: the logger, the field or the standard
        QTest::addColumn<QStringList>("doing");
        QTest::addColumn<QString>("kind");
        QTest::newRow("silent logger")
            << Injection([](CalibrationRig &rig) { rig.loggerEndpoint->setSilent(true); }) << "logger"
            << QStringList{"采集器数据获取失败！", "channel set-up not restored", "coefficients not given back",
                           "coefficients not given back"}
            << "no reply";
        QTest::newRow("field refuses the set-point") << Injection([](CalibrationRig &rig) {
            QMutexLocker lock(&rig.fieldState->mutex);
            rig.fieldState->readBackError = 1.0;
        }) << "field" << QStringList{"温场设置异常！"}
                                                     << "refused";
        QTest::newRow("field's stability unreadable") << Injection([](CalibrationRig &rig) {
            QMutexLocker lock(&rig.fieldState->mutex);
            rig.fieldState->faults.insert(QStringLiteral("SOUR1:STAB:TEST?"), FieldSimState::Fault::Garbage);
        }) << "field" << QStringList{"温场设置异常！"} << "bad frame";
        QTest::newRow("reference unreadable") << Injection([](CalibrationRig &rig) {
            QMutexLocker lock(&rig.fieldState->mutex);
            rig.fieldState->fixedReplies.insert(QStringLiteral("READ?"), QStringLiteral("nan"));
        }) << "field" << QStringList{"标准获取温度失败！"}
                                              << "bad frame";
    }
    void failureNamesInstrument()
    {
        QFETCH(Injection, inject);
        QFETCH(QString, instrument);
        const bool logger = instrument == QLatin1String("logger");
        QFETCH(QStringList, doing);
        QFETCH(QString, kind);
        CalibrationRig rig(QStringLiteral("Brasel-R"), Link::Tcp, platinumChannels(), Points);
        const Struct_System &s = rig.settings;
        const QStringList named =
            logger ? QStringList{s.CalibrationDevice.Model, s.CalibrationDevice.Serial,
                                 s.CalibrationDevice.Signal1 + ':' + s.CalibrationDevice.Signal2}
                   : QStringList{s.FieldModel, s.FieldSignal1 + ':' + s.FieldSignal2};
        CategoryWarnings warnings("tovrel.calibration.run");
        RunWatch watch(rig.plan());
        QObject::connect(
            watch.run.get(), &CalibrationRun::pointCollected, watch.run.get(),
            [&rig, inject](int index) {
                if (index == 0)
                    inject(rig);
            },
            Qt::DirectConnection);
        watch.run->start();
        QVERIFY(runsTo(watch));
        QCOMPARE(watch.run->state(), CalibrationRun::State::Failed);
        const QStringList lines = warnings.lines();
        QCOMPARE(lines.size(), doing.size());
        for (int i = 0; i < lines.size(); ++i) {
            QVERIFY2(lines.at(i).startsWith(doing.at(i)), qPrintable(lines.at(i)));
            for (const QString &name : named + QStringList{kind})
                QVERIFY2(lines.at(i).contains(name), qPrintable(lines.at(i) + " lacks " + name));
        }
    }

    // Every reading of a point leaves a line per channel in the file log, beginning with the
    // channel's index, the reference and the reading.
    void pointLinesNameChannels()
    {
        CalibrationRig rig(QStringLiteral("Brasel-R"), Link::Tcp, platinumChannels(), Points);
        CategoryWarnings debugLines("tovrel.calibration.run", QtDebugMsg);
        RunWatch watch(rig.plan());
        watch.run->start();
        QVERIFY(runsTo(watch));
        QCOMPARE(watch.run->state(), CalibrationRun::State::Finished);
        const QStringList lines = debugLines.lines();
        for (int p = 0; p < Points.size(); ++p) {
            for (int i = 0; i < rig.channels.size(); ++i) {
                const QString start = QStringLiteral("通道 %1 : %2 ; %3")
                                          .arg(i)
                                          .arg(Points.at(p), 0, 'f', 6)
                                          .arg(rig.stored(i).DList.at(p));
                QVERIFY2(!lines.filter(QRegularExpression('^' + QRegularExpression::escape(start))).isEmpty(),
                         qPrintable(start + " not in\n" + lines.join('\n')));
            }
        }
    }

    // The field cannot be opened, after the logger took the calibration's set-up: it gets its
    // own back.
    void openingFailureGivesSetupBack()
    {
        CalibrationRig rig(QStringLiteral("Brasel-R"), Link::Tcp, platinumChannels(), Points);
        {
            QMutexLocker lock(&rig.fieldState->mutex);
            rig.fieldState->identity = QStringLiteral("ACME,OVEN");
        }
        const QList<Struct_Channel> before = loggerSetup(rig);
        RunWatch watch(rig.plan());
        watch.run->start();
        QVERIFY(runsTo(watch));
        QCOMPARE(watch.run->state(), CalibrationRun::State::Failed);
        QCOMPARE(watch.failureTexts(), QStringList{"温场设备连接失败!"});
        QVERIFY(!rig.loggerRequests(QStringLiteral("TEMP:RTD:RES ")).isEmpty());
        QCOMPARE(setupTexts(loggerSetup(rig)), setupTexts(before));
    }

    // "结束" during the stable delay: the wait ends at once and the run takes its normal end, with
    // no message. The delay is a real minute here, so only the end can have cut it short.
    void endDuringStableDelay()
    {
        const ScopedPacing minute([](CalibrationPacing &p) { p.minuteMs = 60000; });
        CalibrationRig rig(QStringLiteral("Brasel-R"), Link::Pty, platinumChannels(), Points);
        const QVector<QVector<double>> held = heldCoefficients(rig);
        RunWatch watch(rig.plan());
        EndToClosing end(watch);
        watch.run->start();
        QTRY_VERIFY_WITH_TIMEOUT(watch.logged(QStringLiteral("温场稳定延迟等待中 1分钟")), RunStepMs);
        end.finish();
        // Half the minute: however busy the machine, a wait the end did not cut lasts longer.
        QVERIFY(runsTo(watch, 30000));
        const qint64 waitLeftMs = end.ms;
        QVERIFY2(waitLeftMs >= 0, qPrintable(QString::number(waitLeftMs)));
        qInfo() << "the wait ended" << waitLeftMs << "ms after the end";
        QCOMPARE(watch.run->state(), CalibrationRun::State::Finished);
        QVERIFY(watch.failures.isEmpty());
        QVERIFY(watch.collected.isEmpty());
        // Nothing was collected: nothing is fitted, so the logger keeps its coefficients, and the
        // end says why.
        QCOMPARE(heldCoefficients(rig), held);
        QCOMPARE(watch.incompleteTexts(), QStringList{EndedEarly});
    }

    // "结束" while the run waits for the field's answer (to the set-point, to the stability
    // question): the wait ends at once, the field hears nothing more and the run takes its normal
    // end. Waiting out the field's reply limit used to end the run as failed, seconds later.
    void endDuringFieldReply_data()
    {
        QTest::addColumn<QString>("silentAfter"); // the field falls silent after this log line
        QTest::newRow("set-point") << QStringLiteral("设备连接成功！");
        QTest::newRow("stability") << QStringLiteral("温场稳定等待中...");
    }
    void endDuringFieldReply()
    {
        QFETCH(QString, silentAfter);
        CalibrationRig rig(QStringLiteral("Brasel-R"), Link::Tcp, platinumChannels(), Points);
        const QVector<QVector<double>> held = heldCoefficients(rig);
        RunWatch watch(rig.plan());
        std::atomic<int> heardBefore{-1};
        QObject::connect(
            watch.run.get(), &CalibrationRun::logLine, watch.run.get(),
            [&rig, &heardBefore, silentAfter](const QString &line) {
                if (heardBefore < 0 && line.contains(silentAfter)) {
                    rig.fieldEndpoint->setSilent(true);
                    heardBefore = rig.fieldEndpoint->log().size();
                }
            },
            Qt::DirectConnection);
        EndToClosing end(watch);
        watch.run->start();
        QTRY_VERIFY_WITH_TIMEOUT(heardBefore >= 0 && rig.fieldEndpoint->log().size() > heardBefore,
                                 RunStepMs);
        QTest::qWait(200); // the run waits for the answer
        const int heard = rig.fieldEndpoint->log().size();
        end.finish();
        QVERIFY(runsTo(watch));
        const qint64 closingAfterMs = end.ms;
        qInfo("end %s: %lld ms to the run's end", QTest::currentDataTag(), closingAfterMs);
        // A run that waited out the field's reply limit would end as failed: the state judges it.
        QVERIFY2(closingAfterMs >= 0, qPrintable(QString::number(closingAfterMs)));
        QCOMPARE(watch.run->state(), CalibrationRun::State::Finished);
        QVERIFY(watch.failures.isEmpty());
        QCOMPARE(rig.fieldEndpoint->log().size(), heard);
        // Ended before its first point: nothing to fit, so the logger keeps its coefficients, and
        // the end says why.
        QCOMPARE(heldCoefficients(rig), held);
        QCOMPARE(watch.incompleteTexts(), QStringList{EndedEarly});
    }

    // "结束" while the devices are opening (the field does not answer yet): the opening ends at
    // once and the run takes its normal end, with no failure and nothing for a box: the logger gets
    // its own set-up back and the run log says that no channel had enough points.
    void endDuringOpening_data() { furnaceOnEachLink(); }
    void endDuringOpening()
    {
        QFETCH(Link, link);
        CalibrationRig rig(QStringLiteral("Brasel-R"), link, platinumChannels(), Points);
        const QList<Struct_Channel> before = loggerSetup(rig);
        const QVector<QVector<double>> held = heldCoefficients(rig);
        rig.fieldEndpoint->setSilent(true);
        RunWatch watch(rig.plan());
        EndToClosing end(watch);
        watch.run->start();
        QTRY_VERIFY_WITH_TIMEOUT(!rig.fieldEndpoint->log().isEmpty(), RunStepMs);
        QTest::qWait(100); // the run waits for the field's answer
        end.finish();
        QVERIFY(runsTo(watch));
        qInfo("end %s: %lld ms to the run's end", QTest::currentDataTag(), qint64(end.ms));
        QCOMPARE(watch.run->state(), CalibrationRun::State::Finished);
        QVERIFY2(watch.failures.isEmpty(), qPrintable(watch.failureTexts().join('\n')));
        QVERIFY(!watch.logged(QStringLiteral("设备连接成功！")));
        QVERIFY(watch.collected.isEmpty());
        QVERIFY(watch.incomplete.isEmpty());
        QVERIFY(watch.logged(EndedEarly));
        QCOMPARE(heldCoefficients(rig), held);
        QCOMPARE(setupTexts(loggerSetup(rig)), setupTexts(before));
        QTRY_VERIFY_WITH_TIMEOUT(rig.linksClosed(), RunStepMs);
    }

    // A project that holds a point already goes on at the next set-point.
    void continuesAfterStoredPoints()
    {
        CalibrationRig rig(QStringLiteral("Brasel-R"), Link::Tcp, platinumChannels(), Points);
        rig.storePoints(1);
        RunWatch watch(rig.plan());
        watch.run->start();
        QVERIFY(runsTo(watch));
        QCOMPARE(watch.run->state(), CalibrationRun::State::Finished);
        QCOMPARE(watch.collected.size(), 2);
        QCOMPARE(watch.collected.first().first().toInt(), 1);
        QCOMPARE(watch.states.first().first().toInt(), 1);
        QCOMPARE(rig.stored(0).CList, (QStringList{"0.000000", "100.000000", "200.000000"}));
    }

    // The thermometer as the standard, beside a plain furnace and with no field at all: opened,
    // started, read, stopped and closed by the run.
    void thermometerStandard_data()
    {
        QTest::addColumn<QString>("fieldType");
        QTest::newRow("beside a furnace") << "Brasel";
        QTest::newRow("without a field") << "";
    }
    void thermometerStandard()
    {
        QFETCH(QString, fieldType);
        CalibrationRig rig(fieldType, Link::Tcp, platinumChannels(), Points);
        rig.useThermometer();
        RunWatch watch(rig.plan());
        watch.run->start();
        if (fieldType.isEmpty()) {
            QTRY_COMPARE_WITH_TIMEOUT(watch.run->state(), CalibrationRun::State::Ready, RunStepMs);
            for (int p = 0; p < Points.size(); ++p) {
                // A reading computed before the move may still be on its way: two readings
                // later the newest one the reference holds is of the new temperature.
                const int sent = rig.thermometer->readingsSent();
                rig.standAt(Points.at(p));
                QTRY_VERIFY_WITH_TIMEOUT(rig.thermometer->readingsSent() >= sent + 2, RunStepMs);
                watch.run->collect(p, 0.0);
                QTRY_COMPARE_WITH_TIMEOUT(watch.collected.size(), p + 1, RunStepMs);
            }
            watch.run->finish();
        }
        QVERIFY(runsTo(watch));
        QCOMPARE(watch.run->state(), CalibrationRun::State::Finished);
        QVERIFY2(watch.failures.isEmpty(), qPrintable(watch.failureTexts().join('\n')));
        for (int p = 0; p < Points.size(); ++p)
            QCOMPARE(watch.collected.at(p).at(1).toStringList().first().toDouble(), Points.at(p));
        const QByteArrayList written = rig.thermometer->written();
        QVERIFY(written.contains(ThermometerFrames::start()));
        QCOMPARE(written.last(), ThermometerFrames::stop());
        QTRY_VERIFY_WITH_TIMEOUT(rig.linksClosed(), RunStepMs);
        QCOMPARE(rig.loggerRequests(QStringLiteral("TEMP:RTD:COEF ")).size(),
                 rig.channels.size());
    }

    // A manual point collected again replaces that point; the run writes back after its fit and
    // closes.
    void manualPointCollectedAgainReplaces()
    {
        CalibrationRig rig(QString(), Link::Tcp, platinumChannels(), Points);
        RunWatch watch(rig.plan());
        LockedSpy opened(watch.run.get(), &CalibrationRun::opened);
        watch.run->start();
        QTRY_COMPARE_WITH_TIMEOUT(opened.size(), 1, RunStepMs);
        QCOMPARE(opened.first().first().toInt(), 0);
        rig.standAt(50.0);
        watch.run->collect(0, 50.0);
        rig.standAt(0.0);
        watch.run->collect(0, 0.0);
        for (int p = 1; p < Points.size(); ++p) {
            QTRY_COMPARE_WITH_TIMEOUT(watch.collected.size(), p + 1, RunStepMs);
            rig.standAt(Points.at(p));
            watch.run->collect(p, Points.at(p));
        }
        watch.run->finish();
        QVERIFY(runsTo(watch));
        QCOMPARE(watch.run->state(), CalibrationRun::State::Finished);
        QCOMPARE(rig.stored(0).CList, (QStringList{"0.000000", "100.000000", "200.000000"}));
        QVERIFY(std::abs(rig.stored(0).DList.first().toDouble() - rig.channels.at(0).sensor.resistance(0.0)) <
                1e-8);
        QCOMPARE(rig.loggerRequests(QStringLiteral("TEMP:RTD:COEF ")).size(),
                 rig.channels.size());
        QVERIFY(std::abs(cvdErrorK(rig.loggerCoefficients(0), rig.channels.at(0).sensor, 150.0)) < 1e-4);
        QVERIFY(watch.logged(QStringLiteral("设备断开成功！")));
    }
};

TOVREL_TEST_MAIN(CalibrationRunTest)
#include "tst_calibrationrun.moc"
