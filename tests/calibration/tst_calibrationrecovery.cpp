// A calibration cut off while the logger carried its set-up (the run ended without its end, as by
// a kill): at the next start the main window says so for that logger and offers to give it back,
// and so does the calibration page when that logger is opened for a calibration. Yes gives every
// channel back what it held and forgets the image; No changes nothing, and the logger is not
// opened for a calibration meanwhile.
#include "Calibration.h"
#include "CalibrationPages.h"
#include "CalibrationRecovery.h"
#include "CalibrationRig.h"
#include "Halvex.h"
#include "OpeningCheck.h"
#include "ScriptedPrompt.h"
#include "TestMain.h"

using namespace tovrel::test;
using Link = SimEndpoint::Link;

namespace {

QList<QByteArray> held(const CalibrationRig &rig)
{
    QMutexLocker lock(&rig.loggerState->mutex);
    QList<QByteArray> channels;
    for (const ScpiSimChannel &channel : rig.loggerState->channels)
        channels << scpiChannelBits(channel);
    return channels;
}

// A manual calibration of channels 1 and 2 whose run went before its end: the logger keeps the
// calibration's set-up (channels 3-8 cleared and closed), and its image is on disk.
struct Interrupted
{
    Interrupted()
        : rig(QString(), Link::Tcp,
              {{SensorTruth::platinum(100.0, 0.05), Vocabulary::PlatinumCvd},
               {SensorTruth::platinum(100.0, 0.0), Vocabulary::PlatinumCvd}},
              {0.0, 100.0, 200.0})
    {
        {
            QMutexLocker lock(&rig.loggerState->mutex);
            QVector<ScpiSimChannel> &c = rig.loggerState->channels;
            c[2].open = true;
            c[2].wire = 3;
            c[2].gain = 12345.678901;
            c[2].rtdCoefficients = {100.567, 3.9083e-3, -5.775e-7, -4.183e-12, 1.5e-300, -0.0};
            c[5].offset = -0.034;
            c[5].rtdCoefficients = {1000.0, 1e39, -0.0, 0.0, 0.0, 42.0};
        }
        before = held(rig);
        rig.settings.Collections << rig.settings.CalibrationDevice;
        auto run = std::make_unique<CalibrationRun>(rig.plan());
        run->start();
        QElapsedTimer timer;
        timer.start();
        while (run->state() != CalibrationRun::State::Ready && run->isActive() && timer.elapsed() < RunStepMs)
            QTest::qWait(10);
    }

    CalibrationRig rig;
    QList<QByteArray> before;
};

// The main window opens the database itself: the rig's connection goes first.
void handOverDatabase()
{
    QSqlDatabase::database(QLatin1String(QSqlDatabase::defaultConnection), false).close();
    QSqlDatabase::removeDatabase(QLatin1String(QSqlDatabase::defaultConnection));
}

QList<KeptCalibration> keptNow()
{
    QList<KeptCalibration> kept;
    CalibrationRecovery::interrupted(kept);
    return kept;
}

void addAnswerRows()
{
    QTest::addColumn<bool>("giveBack");
    QTest::newRow("given back") << true;
    QTest::newRow("declined") << false;
}

} // namespace

class CalibrationRecoveryTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        noSplash();
        shortCalibrationPauses();
        RegisterCalibrationPages();
    }

    void saidAtStart_data() { addAnswerRows(); }
    void saidAtStart()
    {
        QFETCH(bool, giveBack);
        Interrupted interrupted;
        QVERIFY(held(interrupted.rig) != interrupted.before);
        QCOMPARE(keptNow().size(), 1);
        handOverDatabase();
        ScriptedPrompt prompt;
        prompt.answers << giveBack;
        Halvex window;
        QVERIFY(window.isStarted());
        const QStringList questions = prompt.shownTexts(QStringLiteral("question"));
        QCOMPARE(questions.size(), 1);
        QVERIFY(questions.first().contains(interrupted.rig.loggerState->identity));
        QVERIFY(questions.first().contains(QStringLiteral("未正常结束")));
        QCOMPARE(held(interrupted.rig) == interrupted.before, giveBack);
        QCOMPARE(keptNow().size(), giveBack ? 0 : 1);
        QCOMPARE(
            prompt.wasShown(QStringLiteral("information"), QStringLiteral("采集器的通道设置和系数已恢复。")),
            giveBack);
    }

    void saidAtOpen_data() { addAnswerRows(); }
    void saidAtOpen()
    {
        QFETCH(bool, giveBack);
        Interrupted interrupted;
        ScriptedPrompt prompt;
        prompt.answers << giveBack;
        Calibration page;
        page.SetData(&interrupted.rig.settings);
        page.StartCalibration(interrupted.rig.settings.CurrentCalibration);
        QCOMPARE(prompt.shownTexts(QStringLiteral("question")).size(), 1);
        QCOMPARE(held(interrupted.rig) == interrupted.before, giveBack);
        QCOMPARE(keptNow().size(), giveBack ? 0 : 1);
        // Declined, the logger is not opened for a calibration: its image would be lost.
        QCOMPARE(prompt.shownTexts(QStringLiteral("dialog")).size(), giveBack ? 1 : 0);
    }

    void saidAtSetUp_data() { addAnswerRows(); }
    // The device page asks the check the calibration pages put in place before it reads a
    // registered logger's channels for a set-up.
    void saidAtSetUp()
    {
        QFETCH(bool, giveBack);
        Interrupted interrupted;
        ScriptedPrompt prompt;
        prompt.answers << giveBack;
        const Tool::Struct_Collection &logger = interrupted.rig.settings.CalibrationDevice;
        QCOMPARE(OpeningCheck::beforeOpening(nullptr, logger.Model, logger.Serial), giveBack);
        QCOMPARE(prompt.shownTexts(QStringLiteral("question")).size(), 1);
        QCOMPARE(held(interrupted.rig) == interrupted.before, giveBack);
        QCOMPARE(keptNow().size(), giveBack ? 0 : 1);
        // Another logger has nothing kept: nothing is asked.
        QVERIFY(OpeningCheck::beforeOpening(nullptr, logger.Model, QStringLiteral("OTHER-1")));
        QCOMPARE(prompt.shownTexts(QStringLiteral("question")).size(), 1);
    }
};

TOVREL_TEST_MAIN(CalibrationRecoveryTest)
#include "tst_calibrationrecovery.moc"
