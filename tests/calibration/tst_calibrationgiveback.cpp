// The end of whole calibrations against loggers that answer as their families do. The logger gets
// back what it held and its image goes, also where the set-up it reported is one a user could not
// type (a first-generation VQ20 wired for three or four wires reports sixteen channels, where its
// scan has eight positions), whether the run finished, failed or was ended by the user; the logger
// is then calibrated again at once. A run that ended normally but could not give everything back
// says so, and that the give-back will be offered again; the offer then speaks of no interruption.
#include "CalibrationRecovery.h"
#include "CalibrationRig.h"
#include "CollectionRegistry.h"
#include "ModbusSimModels.h"
#include "ModbusSimProtocol.h"
#include "TestMain.h"

#include <QRandomGenerator>

using namespace tovrel::test;
using Link = SimEndpoint::Link;

namespace {

const QList<double> Points{0.0, 100.0, 200.0};
const QString SetupNotRestored = QStringLiteral("采集器的通道设置未能恢复为校准前的设置！");
const QString OfferedAgain = QStringLiteral("下次打开该采集器时将再次提供恢复");

QList<KeptCalibration> keptNow()
{
    QList<KeptCalibration> kept;
    CalibrationImageStore::loadAll(kept);
    return kept;
}

// A first-generation VQ20 platinum logger on TCP, wired by `wiring` (0 two, 1 three, 2 four wires),
// its channels 1 to `count` following their sensors at the temperature of a furnace with a
// reference of its own, every channel holding an ITS-90 block of its own.
struct FirstGenerationRig
{
    FirstGenerationRig(int wiring, int count, quint32 seed)
        : fieldState(FieldSim::newState(QStringLiteral("Brasel-R")))
    {
        const QSqlDatabase db = QSqlDatabase::database();
        if (!database.isReady() || !ToolSchema::createTable(db, QStringLiteral("Calibration")) ||
            !ToolSchema::createTable(db, QStringLiteral("CalibrationData")) ||
            !ToolSchema::createTable(db, QStringLiteral("CalibrationImage")))
            qFatal("scratch database not ready");
        auto made = ModbusSim::create(QStringLiteral("vq20-v1"));
        logger = dynamic_cast<ModbusSimProtocol *>(made.get());
        logger->setRegisters(0x000C, {quint16(wiring)});
        QRandomGenerator random(seed);
        for (quint16 reg = 0x0010; reg < 0x0010 + 2 * 16 + 10; reg += 2)
            logger->setFloat(reg, float(random.bounded(1000)) / 7.0f);
        loggerEndpoint = std::make_unique<SimEndpoint>(std::move(made), Link::Tcp);
        QList<RigChannel> channels;
        for (int i = 0; i < count; ++i) {
            sensors << SensorTruth::platinum(100.0, 0.01 * double(random.bounded(-20, 20)));
            channels << RigChannel{sensors.last(), QString::fromLatin1(Vocabulary::PlatinumIts90)};
        }
        {
            QMutexLocker lock(&fieldState->mutex);
            fieldState->setTemperature(20.0);
            fieldState->ratePerSecond = 4000.0;
            fieldState->settleMs = 20;
            ModbusSimProtocol *sim = logger;
            const QList<SensorTruth> truths = sensors;
            // The sensors in ohms, where the scan reads the channels' own unit.
            fieldState->observer = [sim, truths](double celsius) {
                for (int p = 0; p < truths.size(); ++p)
                    sim->setFloat(quint16(0x0200 + 2 * p), float(truths.at(p).resistance(celsius)));
            };
        }
        fieldEndpoint = std::make_unique<SimEndpoint>(
            FieldSim::create(QStringLiteral("Brasel-R"), fieldState), Link::Tcp);
        settings = rigSettings(QStringLiteral("Brasel-R"), fieldEndpoint->address(), fieldEndpoint->port(),
                               loggerRecord(QStringLiteral("VQ20-RTD-V1"), QStringLiteral("DAQ2024001"),
                                            *loggerEndpoint, count, 1.0),
                               channels, Points);
        const QStringList wirings{Vocabulary::TwoWire, Vocabulary::ThreeWire, Vocabulary::FourWire};
        for (Tool::Struct_CalibrationData &record : settings.CalibrationResults)
            record.Wire = wirings.at(wiring);
    }
    ~FirstGenerationRig()
    {
        QMutexLocker lock(&fieldState->mutex);
        fieldState->observer = nullptr;
    }
    FirstGenerationRig(const FirstGenerationRig &) = delete;
    FirstGenerationRig &operator=(const FirstGenerationRig &) = delete;

    CalibrationPlan plan() const { return CalibrationPlan::fromSettings(settings); }
    // The registers a calibration's give-back must leave as they were: the wiring and every
    // channel's block.
    QByteArray held() const { return logger->bytes(0x000C, 1) + logger->bytes(0x0010, 2 * 16 + 10); }

    ScratchDatabase database;
    std::shared_ptr<FieldSimState> fieldState;
    ModbusSimProtocol *logger = nullptr; // owned by its endpoint
    std::unique_ptr<SimEndpoint> loggerEndpoint;
    std::unique_ptr<SimEndpoint> fieldEndpoint;
    QList<SensorTruth> sensors;
    Struct_System settings;
};

enum class Ending { Finished, Failed, EndedByUser };

// The run's texts for the user that say the logger was not given something back.
QStringList falseWarnings(const RunWatch &watch)
{
    QStringList said;
    for (const QString &text : watch.incompleteTexts() + watch.failureTexts()) {
        if (text.contains(SetupNotRestored) || text.contains(QStringLiteral("未接收")) ||
            text.contains(OfferedAgain))
            said << text;
    }
    return said;
}

} // namespace

Q_DECLARE_METATYPE(Ending)

class CalibrationGiveBackTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { shortCalibrationPauses(); }

    void firstGenerationWirings_data()
    {
        QTest::addColumn<int>("wiring");
        QTest::addColumn<Ending>("ending");
        const QList<QPair<const char *, int>> wirings{
            {"two wires", 0}, {"three wires", 1}, {"four wires", 2}};
        const QList<QPair<const char *, Ending>> endings{{"finished", Ending::Finished},
                                                         {"failed", Ending::Failed},
                                                         {"ended by the user", Ending::EndedByUser}};
        for (const auto &wiring : wirings) {
            for (const auto &ending : endings)
                QTest::addRow("%s, %s", wiring.first, ending.first) << wiring.second << ending.second;
        }
    }
    // Given back, the logger holds its wiring and every block as before and its image goes: nothing
    // false is said, and the next calibration of it starts, keeps its image and ends as well.
    void firstGenerationWirings()
    {
        QFETCH(int, wiring);
        QFETCH(Ending, ending);
        const quint32 seed = QRandomGenerator::global()->generate();
        FirstGenerationRig rig(wiring, wiring == 0 ? 12 : 6, seed);
        const QByteArray before = rig.held();
        {
            RunWatch watch(rig.plan());
            watch.run->start();
            if (ending != Ending::Finished) {
                QTRY_VERIFY_WITH_TIMEOUT(watch.collected.size() >= 1, RunStepMs);
                if (ending == Ending::Failed)
                    rig.fieldEndpoint->setSilent(true);
                else
                    watch.run->finish();
            }
            QVERIFY(runsTo(watch));
            QCOMPARE(watch.run->state(), ending == Ending::Failed ? CalibrationRun::State::Failed
                                                                  : CalibrationRun::State::Finished);
            const QStringList warned = falseWarnings(watch);
            QVERIFY2(warned.isEmpty(),
                     qPrintable(warned.join(QLatin1Char('\n')) + QStringLiteral(", seed %1").arg(seed)));
        }
        QVERIFY(keptNow().isEmpty());
        QCOMPARE(rig.logger->bytes(0x000C, 1).toHex(), before.left(2).toHex());
        if (ending != Ending::Finished) // nothing was fitted: every block is as it was
            QCOMPARE(rig.held().toHex(), before.toHex());
        // Calibrated again at once.
        rig.fieldEndpoint->setSilent(false);
        RunWatch again(rig.plan());
        again.run->start();
        QVERIFY(runsTo(again));
        QCOMPARE(again.run->state(), CalibrationRun::State::Finished);
        QVERIFY2(again.failures.isEmpty(), qPrintable(again.failureTexts().join(QLatin1Char('\n'))));
        QVERIFY(falseWarnings(again).isEmpty());
        QVERIFY(keptNow().isEmpty());
    }

    void sharedNameRefusedGiveBack_data()
    {
        QTest::addColumn<bool>("holdsImage");
        QTest::newRow("the logger keeps the calibration's code") << false;
        QTest::newRow("the logger holds its image again") << true;
    }
    // A PW4B's channel 4 converts by code 07, which reads as "ITS90" as 02 does; calibrated by
    // ITS-90, the calibration's set-up writes 02. The give-back's write of the conversion block is
    // refused, the logger holding every other setting as before: read again, it holds 02 where the
    // image kept 07, so the channel is named and the image kept, though its names are the same.
    // Holding 07 again, the logger has its set-up back, refusal or not, and the image goes.
    void sharedNameRefusedGiveBack()
    {
        QFETCH(bool, holdsImage);
        ScratchDatabase database;
        const QSqlDatabase db = QSqlDatabase::database();
        QVERIFY(database.isReady() && ToolSchema::createTable(db, QStringLiteral("Calibration")) &&
                ToolSchema::createTable(db, QStringLiteral("CalibrationData")) &&
                ToolSchema::createTable(db, QStringLiteral("CalibrationImage")));
        auto made = ModbusSim::create(QStringLiteral("PW4B"));
        auto *sim = dynamic_cast<ModbusSimProtocol *>(made.get());
        QVERIFY(sim);
        const QByteArray held = QByteArray::fromHex("0202020700000000");
        sim->setBytes(0x001D, held);
        // The settings below the coefficient blocks: wiring, conversion and channel states.
        const QByteArray settingsBefore = sim->bytes(0x0001, 0x0074);
        SimEndpoint endpoint(std::move(made), Link::Tcp);
        const SensorTruth sensor = SensorTruth::platinum(100.0, 0.03);
        Struct_System settings =
            rigSettings(QString(), QString(), 0,
                        loggerRecord(QStringLiteral("PW4B"), QStringLiteral("PW4B-01"), endpoint, 0, 1.0),
                        {{sensor, QString::fromLatin1(Vocabulary::PlatinumIts90)}}, Points);
        std::unique_ptr<Collection> described(CollectionRegistry::instance().create(QStringLiteral("PW4B")));
        Tool::Struct_CalibrationData &record = settings.CalibrationResults[0];
        record.Number = QStringLiteral("4");
        record.Wire = described->GetWireList(record.Type).value(0);
        for (double t : Points) {
            record.CList << QString::number(t, 'f', 6);
            record.DList << QString::number(sensor.resistance(t), 'f', 8);
        }
        settings.CalibrationDevice.CHSerial = settings.CurrentCalibration.CHNumber =
            QStringList{record.Number};
        settings.CalibrationDevice.CHUnit = QStringList{Vocabulary::Celsius};
        RunWatch watch(CalibrationPlan::fromSettings(settings));
        watch.run->start();
        QTRY_VERIFY_WITH_TIMEOUT(watch.run->state() == CalibrationRun::State::Ready || watch.over(),
                                 RunStepMs);
        QCOMPARE(sim->bytes(0x001D, 4).toHex(), QByteArray("0202020200000000"));
        sim->setWriteException(0x001D, 4);
        sim->setBytes(0x0001, settingsBefore);
        if (!holdsImage)
            sim->setBytes(0x001D, QByteArray::fromHex("0202020200000000"));
        watch.run->finish();
        QVERIFY(runsTo(watch));
        QCOMPARE(watch.run->state(), CalibrationRun::State::Finished);
        const QString said = watch.incompleteTexts().join(QLatin1Char('\n'));
        if (holdsImage) {
            QVERIFY2(said.isEmpty(), qPrintable(said));
            QVERIFY(keptNow().isEmpty());
            return;
        }
        QVERIFY2(said.contains(QStringLiteral("以下通道的设置未能恢复：4（采集器未接收转换函数）")),
                 qPrintable(said));
        QCOMPARE(keptNow().size(), 1);
        QCOMPARE(sim->bytes(0x001D, 4).toHex(), QByteArray("0202020200000000"));
    }

    // A logger that refuses what it is given back at a normal end: the end says so and that the
    // give-back will be offered again; the image stays, marked as left after an end, and the offer
    // speaks of no interruption.
    void normalEndLeavesImage()
    {
        CalibrationRig rig(QStringLiteral("Brasel-R"), Link::Tcp,
                           {{SensorTruth::platinum(100.0, 0.05), Vocabulary::PlatinumCvd}}, Points);
        {
            QMutexLocker lock(&rig.loggerState->mutex);
            rig.loggerState->channels[3].gain = 1.25; // held by a channel the run does not calibrate
            rig.loggerState->fixedReplies[QStringLiteral("CALC:SCAL:GAIN")] = QStringLiteral("ERROR");
        }
        RunWatch watch(rig.plan());
        watch.run->start();
        QVERIFY(runsTo(watch));
        QCOMPARE(watch.run->state(), CalibrationRun::State::Finished);
        const QString said = watch.incompleteTexts().join(QLatin1Char('\n'));
        QVERIFY2(said.contains(OfferedAgain), qPrintable(said));
        const QRegularExpression refused(QStringLiteral("采集器未接收以下通道的系数：([0-9、]+)"));
        QVERIFY2(refused.match(said).captured(1).split(QStringLiteral("、")).contains(QStringLiteral("4")),
                 qPrintable(said));
        const QList<KeptCalibration> kept = keptNow();
        QCOMPARE(kept.size(), 1);
        QCOMPARE(kept.first().phase, KeptCalibration::Phase::Unreturned);
        const QString question = CalibrationRecovery::question(kept.first());
        QVERIFY2(!question.contains(QStringLiteral("未正常结束")) &&
                     !question.contains(QStringLiteral("中断")),
                 qPrintable(question));
        QVERIFY2(question.contains(QStringLiteral("已结束")), qPrintable(question));
    }
};

TOVREL_TEST_MAIN(CalibrationGiveBackTest)
#include "tst_calibrationgiveback.moc"
