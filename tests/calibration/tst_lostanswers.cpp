// One answer lost, or one answer 3.5 s late, at each request of a calibration's end in turn: the
// fit's coefficients written, the set-up and every channel given back. A try of the same question
// takes the place of the lost answer, so the end finishes as it does without the fault: every
// channel holds what the database records and what it held before, to the bit, nothing is said to
// the user, and the image kept of the logger goes. On every SCPI family, and on the VQ90 as the
// control. The whole sweep runs several calibrations at once, each on a logger and a project of its
// own, as they wait for the answers that do not come.
#include "CalibrationRig.h"
#include "LostAnswer.h"
#include "ModbusSimModels.h"
#include "ModbusSimProtocol.h"
#include "ScpiSeeds.h"
#include "TestMain.h"

#include <QRandomGenerator>

using namespace tovrel::test;

namespace {

const QList<double> Points{0.0, 100.0, 200.0};
// Calibrations that wait at once: each lost answer holds its own for up to three reply limits.
constexpr int Together = 32;

// A simulated logger of one sweep case and everything it holds, as bytes.
struct Logger
{
    std::unique_ptr<SimEndpoint> endpoint;
    std::function<QByteArray()> held;
    QString serial;
};

// A family as the sweep calibrates it: the channels, their sensor type, and a logger of it.
struct Family
{
    QString model;
    QList<quint32> calibrated;
    QString type;
    std::function<Logger(int index)> make;
};

Logger scpiLogger(const QString &model, int index)
{
    auto state = ScpiSim::newState(model);
    seedScpi(*state);
    {
        QMutexLocker lock(&state->mutex);
        // Each case is a logger of its own: its image is kept under its own serial.
        state->identity += QStringLiteral("-%1").arg(index);
    }
    Logger logger;
    logger.serial = state->identity;
    logger.endpoint = std::make_unique<SimEndpoint>(ScpiSim::create(model, state), SimEndpoint::Link::Tcp);
    logger.held = [state] {
        QMutexLocker lock(&state->mutex);
        QByteArray bytes;
        for (const ScpiSimChannel &channel : qAsConst(state->channels))
            bytes += scpiChannelBits(channel) + '|';
        for (auto it = state->settings.cbegin(); it != state->settings.cend(); ++it)
            bytes += it.key().toUtf8() + '=' + it.value().toUtf8() + ';';
        return bytes + state->rate.toUtf8();
    };
    return logger;
}

// A VQ90 (platinum): channels 101 and 102 open and converting by CVD, every block random.
Logger vq90Logger(int index)
{
    std::unique_ptr<ModbusSimProtocol> sim = ModbusSim::vq90(true);
    sim->setBytes(0x0003, QByteArray::fromHex("06000000"));
    sim->setBytes(0x000D, QByteArray::fromHex("1400000000000000"));
    QRandomGenerator random(7);
    for (quint16 reg = 0x00C1; reg < 0x00D9 + 20 * 24; reg += 4)
        sim->setDouble(reg, (random.generateDouble() - 0.5) * 1e3);
    ModbusSimProtocol *logger = sim.get();
    Logger made;
    made.serial = QStringLiteral("VQ90-RTD-%1").arg(index);
    made.endpoint = std::make_unique<SimEndpoint>(std::move(sim), SimEndpoint::Link::Tcp);
    made.held = [logger] { return logger->bytes(0x0001, 0x00D9 + 20 * 24); };
    return made;
}

QList<Family> families()
{
    const auto scpi = [](const char *model) {
        return [name = QString::fromLatin1(model)](int index) { return scpiLogger(name, index); };
    };
    const QString platinum = Vocabulary::Platinum;
    return {{QStringLiteral("VQ20-RTD-V2"), {1, 2}, platinum, scpi("VQ20-RTD-V2")},
            {QStringLiteral("VQ70"), {1, 2}, platinum, scpi("VQ70")},
            {QStringLiteral("VQ80"), {1, 2}, QString::fromUtf8(Vocabulary::ResistanceSensor), scpi("VQ80")},
            {QStringLiteral("VQ40-L"), {201, 202}, platinum, scpi("VQ40-L")},
            {QStringLiteral("VQ90-RTD"), {101, 102}, platinum, vq90Logger}};
}

// One calibration of the sweep: manual, its three points stored already, so that its end follows
// its opening at once; the user's end comes once it is open.
struct Case
{
    Case(const Family &family, int index)
        : logger(family.make(index))
    {
        QList<RigChannel> channels;
        for (int i = 0; i < family.calibrated.size(); ++i)
            channels << RigChannel{SensorTruth::platinum(100.0, 0.02 * (i + 1)), Vocabulary::PlatinumCvd};
        Struct_System settings = rigSettings(
            QString(), QString(), 0, loggerRecord(family.model, logger.serial, *logger.endpoint, 0, 1.0),
            channels, Points);
        const QString project = QStringLiteral("2026-12-13 09:%1:%2")
                                    .arg(index / 60, 2, 10, QLatin1Char('0'))
                                    .arg(index % 60, 2, 10, QLatin1Char('0'));
        settings.CurrentCalibration.TimeName = project;
        QStringList numbers;
        for (int i = 0; i < channels.size(); ++i) {
            Tool::Struct_CalibrationData &record = settings.CalibrationResults[i];
            record.Name = project;
            record.Number = QString::number(family.calibrated.at(i));
            record.Type = family.type;
            numbers << record.Number;
            for (double t : Points) {
                record.CList << QString::number(t, 'f', 6);
                record.DList << QString::number(channels.at(i).sensor.resistance(t), 'f', 8);
            }
        }
        settings.CalibrationDevice.CHSerial = numbers;
        for (int i = 0; i < numbers.size(); ++i)
            settings.CalibrationDevice.CHUnit << Vocabulary::Celsius;
        settings.CurrentCalibration.CHNumber = numbers;
        before = logger.held();
        watch = std::make_unique<RunWatch>(CalibrationPlan::fromSettings(settings));
    }

    // The requests the logger got so far.
    int requests() const { return logger.endpoint->log().size(); }
    bool open() const
    {
        const CalibrationRun::State state = watch->run->state();
        return state == CalibrationRun::State::Ready || !watch->run->isActive();
    }

    Logger logger;
    QByteArray before;
    std::unique_ptr<RunWatch> watch;
};

bool imageKept(const QString &serial)
{
    QList<KeptCalibration> kept;
    CalibrationImageStore::loadAll(kept);
    return std::any_of(kept.cbegin(), kept.cend(),
                       [&](const KeptCalibration &k) { return k.logger.Serial == serial; });
}

// Opens every case, arms `arm` on each (from the first request of its end on), ends them all and
// waits until every run is over.
bool runTogether(std::vector<std::unique_ptr<Case>> &cases, const std::function<void(Case &, int)> &arm)
{
    for (auto &c : cases)
        c->watch->run->start();
    const bool opened = QTest::qWaitFor(
        [&] { return std::all_of(cases.cbegin(), cases.cend(), [](const auto &c) { return c->open(); }); },
        RunStepMs);
    for (size_t i = 0; i < cases.size(); ++i) {
        arm(*cases[i], int(i));
        cases[i]->watch->run->finish();
    }
    QElapsedTimer timer;
    timer.start();
    for (auto &c : cases) {
        if (!runsTo(*c->watch, int(qMax<qint64>(1, RunStepMs - timer.elapsed()))))
            return false;
    }
    return opened;
}

// What a case ended with that it should not have: the run's state, what it said, an image left, or
// a logger that holds other bytes than `expected`.
QString faultsOf(Case &c, const QByteArray &expected)
{
    QStringList faults;
    if (c.watch->run->state() != CalibrationRun::State::Finished)
        faults << QStringLiteral("not finished: ") + c.watch->failureTexts().join(QLatin1Char('\n'));
    if (!c.watch->incompleteTexts().isEmpty())
        faults << QStringLiteral("said: ") + c.watch->incompleteTexts().join(QLatin1Char('\n'));
    if (imageKept(c.logger.serial))
        faults << QStringLiteral("image kept");
    if (c.logger.held() != expected)
        faults << QStringLiteral("the logger holds other bytes than after an end without the fault");
    return faults.join(QStringLiteral("; "));
}

} // namespace

Q_DECLARE_METATYPE(LostAnswer)
Q_DECLARE_METATYPE(Family)

class LostAnswersTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { shortCalibrationPauses(); }
    void init()
    {
        database.emplace();
        const QSqlDatabase db = QSqlDatabase::database();
        QVERIFY(database->isReady() && ToolSchema::createTable(db, QStringLiteral("Calibration")) &&
                ToolSchema::createTable(db, QStringLiteral("CalibrationData")) &&
                ToolSchema::createTable(db, QStringLiteral("CalibrationImage")));
    }
    void cleanup() { database.reset(); }

    void endSweep_data()
    {
        QTest::addColumn<Family>("family");
        QTest::addColumn<LostAnswer>("fault");
        for (const Family &family : families()) {
            QTest::addRow("%s-lost", qPrintable(family.model)) << family << LostAnswer::Lost;
            QTest::addRow("%s-late", qPrintable(family.model)) << family << LostAnswer::Late;
        }
    }
    void endSweep()
    {
        QFETCH(Family, family);
        QFETCH(LostAnswer, fault);
        // Without a fault: what the end writes is what the database records, and every other
        // channel and setting holds what it held.
        std::vector<std::unique_ptr<Case>> plain;
        plain.push_back(std::make_unique<Case>(family, 0));
        int first = 0;
        QVERIFY(runTogether(plain, [&first](Case &c, int) { first = c.requests(); }));
        Case &control = *plain.front();
        const QByteArray expected = control.logger.held();
        const int requests = control.requests() - first;
        QVERIFY2(faultsOf(control, expected).isEmpty(), qPrintable(faultsOf(control, expected)));
        QVERIFY(expected != control.before); // the calibrated channels took their fits
        qInfo("%s: %d requests from the end on", qPrintable(family.model), requests);
        QVERIFY(requests > 10);
        // The fault at each of those requests in turn.
        QStringList failed;
        for (int from = 0; from < requests; from += Together) {
            std::vector<std::unique_ptr<Case>> cases;
            for (int k = from; k < qMin(requests, from + Together); ++k)
                cases.push_back(std::make_unique<Case>(family, k + 1));
            const bool ended = runTogether(
                cases, [&](Case &c, int i) { loseAnswerAt(*c.logger.endpoint, from + i, fault); });
            QVERIFY(ended);
            for (size_t i = 0; i < cases.size(); ++i) {
                const QString faults = faultsOf(*cases[i], expected);
                if (!faults.isEmpty()) {
                    const QList<SimLogEntry> log = cases[i]->logger.endpoint->log();
                    failed << QStringLiteral("request %1 (%2): %3")
                                  .arg(from + int(i))
                                  .arg(
                                      QString::fromLatin1(log.value(first + from + int(i)).request.trimmed()))
                                  .arg(faults);
                }
            }
        }
        for (const QString &line : qAsConst(failed))
            qWarning().noquote() << line;
        QVERIFY2(
            failed.isEmpty(),
            qPrintable(QStringLiteral("%1 of %2 requests (each above)").arg(failed.size()).arg(requests)));
    }

private:
    std::optional<ScratchDatabase> database;
};

TOVREL_TEST_MAIN(LostAnswersTest)
#include "tst_lostanswers.moc"
