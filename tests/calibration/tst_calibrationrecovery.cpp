// A calibration cut off while the logger carried its set-up (the run ended without its end, as by
// a kill): at the next start the main window says so for that logger and offers to give it back,
// and so does the calibration page when that logger is opened for a calibration. Yes gives every
// channel back what it held and forgets the image; No changes nothing, the logger is not opened for
// a calibration or a test meanwhile, and the user is told what did not happen and why. A give-back
// the logger refuses names the channels left and lets the user try later or let the image go and
// use the logger; a lost answer during it costs a try, not the channel; damaged kept rows cost their
// own channels, and the rest goes back. What the user is told says what is so, in both languages.
#include "Calibration.h"
#include "CalibrationPages.h"
#include "CalibrationRecovery.h"
#include "CalibrationRig.h"
#include "Halvex.h"
#include "ImageCodec.h"
#include "LanguageScope.h"
#include "OpeningCheck.h"
#include "ScriptedPrompt.h"
#include "TestMain.h"

#include <QRandomGenerator>
#include <QSqlQuery>
#include <optional>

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

// The main window started on the rig's database, `answer` scripted for the one question it must
// ask at its start. The window keeps the database while it lives; check QTest::currentTestFailed()
// before reading the question.
struct StartedWindow
{
    explicit StartedWindow(bool answer)
    {
        handOverDatabase();
        prompt.answers << answer;
        window.emplace();
        QVERIFY(window->isStarted());
        const QStringList questions = prompt.shownTexts(QStringLiteral("question"));
        QCOMPARE(questions.size(), 1);
        question = questions.first();
    }

    ScriptedPrompt prompt;
    std::optional<Halvex> window;
    QString question;
};

// The rows the image of the interrupted run keeps, by part and channel.
QList<QPair<QString, quint32>> keptRows()
{
    QList<QPair<QString, quint32>> rows;
    QSqlQuery query(QStringLiteral("select Part, Number from CalibrationImage order by rowid"));
    while (query.next())
        rows << qMakePair(query.value(0).toString(), query.value(1).toUInt());
    return rows;
}

QList<KeptCalibration> keptNow()
{
    QList<KeptCalibration> kept;
    CalibrationRecovery::interrupted(kept);
    return kept;
}

const QString NotTested = QStringLiteral("测试未进行");

// From now on the logger answers every setting of `head` with an error.
void refuseSetting(CalibrationRig &rig, const QString &head)
{
    QMutexLocker lock(&rig.loggerState->mutex);
    rig.loggerState->fixedReplies[head] = QStringLiteral("ERROR");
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
        const StartedWindow started(giveBack);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(started.question.contains(interrupted.rig.loggerState->identity));
        QVERIFY(started.question.contains(QStringLiteral("未正常结束")));
        QCOMPARE(held(interrupted.rig) == interrupted.before, giveBack);
        QCOMPARE(keptNow().size(), giveBack ? 0 : 1);
        QCOMPARE(started.prompt.wasShown(QStringLiteral("information"),
                                         QStringLiteral("采集器的通道设置和系数已恢复。")),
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
        // Declined, the logger is not opened for a calibration: its image would be lost. The user
        // is told so.
        QCOMPARE(prompt.shownTexts(QStringLiteral("dialog")).size(), giveBack ? 1 : 0);
        const QStringList told =
            prompt.shownTexts(QStringLiteral("information")).filter(QStringLiteral("校准未开始"));
        QCOMPARE(told.size(), giveBack ? 0 : 1);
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
        QCOMPARE(OpeningCheck::beforeOpening(nullptr, logger.Model, logger.Serial, NotTested), giveBack);
        QCOMPARE(prompt.shownTexts(QStringLiteral("question")).size(), 1);
        QCOMPARE(held(interrupted.rig) == interrupted.before, giveBack);
        QCOMPARE(keptNow().size(), giveBack ? 0 : 1);
        // Declined, the test does not happen, and the user is told why.
        const QStringList told = prompt.shownTexts(QStringLiteral("information")).filter(NotTested);
        QCOMPARE(told.size(), giveBack ? 0 : 1);
        if (!giveBack)
            QVERIFY2(told.first().contains(interrupted.rig.loggerState->identity), qPrintable(told.first()));
        // Another logger has nothing kept: nothing is asked.
        QVERIFY(OpeningCheck::beforeOpening(nullptr, logger.Model, QStringLiteral("OTHER-1"), NotTested));
        QCOMPARE(prompt.shownTexts(QStringLiteral("question")).size(), 1);
    }

    void titleSaysWhatIsSo_data()
    {
        QTest::addColumn<int>("phase");
        QTest::addColumn<bool>("rowsLeft"); // the channels' rows kept besides the logger's own
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("told"); // part of what the user is told after "否"
        const QString interrupted = QStringLiteral("校准中断");
        const QString ended = QStringLiteral("校准已结束，采集器尚未恢复");
        const QString restoreFirst = QStringLiteral("请先恢复");
        const QString deleteFirst = QStringLiteral("删除这份记录之后才能打开该采集器");
        using Phase = KeptCalibration::Phase;
        QTest::newRow("running") << int(Phase::Running) << true << interrupted << restoreFirst;
        QTest::newRow("ending") << int(Phase::Ending) << true << interrupted << restoreFirst;
        QTest::newRow("ended, not given back") << int(Phase::Unreturned) << true << ended << restoreFirst;
        QTest::newRow("running, nothing reads back")
            << int(Phase::Running) << false << interrupted << deleteFirst;
        QTest::newRow("ended, nothing reads back") << int(Phase::Unreturned) << false << ended << deleteFirst;
    }
    // The question's title says what is so: an interruption, or a run that ended normally and still
    // owes its give-back. "否" says what did not happen and the way on: a record that gives nothing
    // back goes only by deleting it.
    void titleSaysWhatIsSo()
    {
        QFETCH(int, phase);
        QFETCH(bool, rowsLeft);
        QFETCH(QString, title);
        QFETCH(QString, told);
        Interrupted interrupted;
        KeptCalibration kept = keptNow().value(0);
        kept.phase = KeptCalibration::Phase(phase);
        kept.written =
            kept.phase == KeptCalibration::Phase::Ending ? QList<quint32>{1u, 2u} : QList<quint32>();
        QVERIFY(CalibrationImageStore::mark(kept));
        if (!rowsLeft)
            QVERIFY(QSqlQuery().exec(QStringLiteral("delete from CalibrationImage where Part <> 'logger'")));
        ScriptedPrompt prompt;
        const Tool::Struct_Collection &logger = interrupted.rig.settings.CalibrationDevice;
        QVERIFY(!OpeningCheck::beforeOpening(nullptr, logger.Model, logger.Serial, NotTested));
        QCOMPARE(prompt.shown.size(), 2);
        QCOMPARE(prompt.shown.first().kind, QStringLiteral("question"));
        QCOMPARE(prompt.shown.first().title, title);
        const bool ended = kept.phase == KeptCalibration::Phase::Unreturned;
        QCOMPARE(prompt.shown.first().text.contains(QStringLiteral("已结束")), ended);
        QVERIFY(!ended || !prompt.shown.first().text.contains(QStringLiteral("未正常结束")));
        const QString notTested = prompt.shown.last().text;
        QVERIFY2(notTested.startsWith(NotTested) && notTested.contains(told), qPrintable(notTested));
        QVERIFY2(rowsLeft || !notTested.contains(QStringLiteral("恢复失败时")), qPrintable(notTested));
        QCOMPARE(keptNow().size(), 1);
    }

    void movedRowsAtStart_data()
    {
        QTest::addColumn<bool>("cut");
        QTest::addColumn<QString>("said");
        QTest::newRow("channel 5's image under 9") << false << "通道 5 校准前保存的记录已损坏";
        QTest::newRow("channel 5's image cut, under 9") << true << "校准前保存的记录中有 1 条已损坏";
    }
    // Channel 5's kept image moved to channel 9, which the logger lacks: the question names 5 (its
    // bytes name it) or, where they do not read back either, says that a record of no channel it
    // can tell is damaged; 9 is never named. The rest goes back, and the user is told.
    void movedRowsAtStart()
    {
        QFETCH(bool, cut);
        QFETCH(QString, said);
        Interrupted interrupted;
        QSqlQuery move;
        QVERIFY(move.exec(QStringLiteral("update CalibrationImage set Number = 9%1 where Part = 'image' and "
                                         "Number = 5")
                              .arg(cut ? QStringLiteral(", Data = substr(Data, 1, 9)") : QString())));
        const StartedWindow started(true);
        if (QTest::currentTestFailed())
            return;
        QVERIFY2(started.question.contains(said) && !started.question.contains(QStringLiteral("通道 9")) &&
                     !started.question.contains(QStringLiteral("、9")),
                 qPrintable(started.question));
        const QStringList warnings = started.prompt.shownTexts(QStringLiteral("warning"));
        QCOMPARE(warnings.size(), 1);
        QVERIFY2(warnings.first().startsWith(QStringLiteral("采集器的通道设置和系数已恢复，但：")) &&
                     warnings.first().contains(cut ? said : QStringLiteral("请检查其设置和系数：5")),
                 qPrintable(warnings.first()));
        const QList<QByteArray> now = held(interrupted.rig);
        for (int i = 0; i < now.size(); ++i) {
            if (i != 4)
                QCOMPARE(now.at(i), interrupted.before.at(i));
        }
        QVERIFY(keptNow().isEmpty());
    }

    void englishTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("english"); // the whole text, or its first line
        QTest::newRow("title after a normal end") << "title"
                                                  << "Calibration ended, logger not yet restored";
        QTest::newRow("one channel left")
            << "left 3"
            << "Not all of the channel settings and coefficients from before the calibration could be "
               "restored "
               "to logger VQ20-RTD-V2 (serial number S1):\nChannel 3 may still differ from before.";
        QTest::newRow("two channels left")
            << "left 1 2"
            << "Not all of the channel settings and coefficients from before the "
               "calibration could be restored to logger VQ20-RTD-V2 (serial number "
               "S1):\nChannels 1, 2 may still differ from before.";
        QTest::newRow("one damaged channel") << "damaged 5"
                                             << "The record kept of channel 5 from before the calibration is "
                                                "damaged and cannot be restored: check "
                                                "its settings and coefficients by hand.";
        QTest::newRow("two damaged channels") << "damaged 5 6"
                                              << "The records kept of channels 5, 6 from before the "
                                                 "calibration are damaged and cannot be restored: "
                                                 "check their settings and coefficients by hand.";
        QTest::newRow("one damaged row of no channel")
            << "unplaced 1"
            << "One record kept from before the calibration is damaged and cannot be told to belong to any "
               "channel: check the settings and coefficients of all the logger's channels.";
        QTest::newRow("not opened, declined") << "declined"
                                              << "The test was not run: logger VQ20-RTD-V2 (serial number "
                                                 "S1) has not yet been given back its channel "
                                                 "settings and coefficients from before its last "
                                                 "calibration, and opening it before then would make "
                                                 "the saved settings worthless. Restore them first (should "
                                                 "restoring fail, you can choose to give it "
                                                 "up).";
        QTest::newRow("not opened, kept") << "kept"
                                          << "The test was not run: logger VQ20-RTD-V2 (serial number S1) "
                                             "could not be given back its channel "
                                             "settings and coefficients from before its last calibration; "
                                             "they are kept, and you will be asked "
                                             "again the next time the logger is opened.";
        QTest::newRow("let go, one channel")
            << "let go 3"
            << "Restoring was given up and the saved settings from before the calibration were deleted. "
               "Channel 3 "
               "of logger VQ20-RTD-V2 (serial number S1) may still have the calibration's settings.";
    }
    // The English of the give-back's texts reads right: one channel is a channel, the logger's name
    // stands where a name goes.
    void englishTexts()
    {
        QFETCH(QString, text);
        QFETCH(QString, english);
        const LanguageScope language(QStringLiteral(TOVREL_QM_DIR), QStringLiteral("DAQ_en"));
        QVERIFY(language.isReady());
        KeptCalibration kept;
        kept.logger.Model = QStringLiteral("VQ20-RTD-V2");
        kept.logger.Serial = QStringLiteral("S1");
        kept.project = QStringLiteral("2026-12-13 08:00:00");
        kept.setup << Struct_Channel();
        const QStringList words = text.split(QLatin1Char(' '));
        const QStringList numbers = words.mid(words.first() == QLatin1String("let") ? 2 : 1);
        QString said;
        if (text == QLatin1String("title")) {
            kept.phase = KeptCalibration::Phase::Unreturned;
            said = CalibrationRecovery::title(kept);
        } else if (words.first() == QLatin1String("left")) {
            said = CalibrationRecovery::notGivenBack(kept, {}, numbers, false);
        } else if (words.first() == QLatin1String("damaged")) {
            for (const QString &number : numbers)
                kept.damaged << number.toUInt();
            said = CalibrationRecovery::question(kept).section(QLatin1Char('\n'), 1, 1);
        } else if (words.first() == QLatin1String("unplaced")) {
            kept.unplaced = numbers.first().toInt();
            said = CalibrationRecovery::unplaced(kept);
        } else if (words.first() == QLatin1String("let")) {
            said = CalibrationRecovery::letGo(kept, numbers).section(QLatin1Char('\n'), 0, 0);
        } else {
            said = CalibrationRecovery::notOpened(kept, QStringLiteral("The test was not run"),
                                                  text == QLatin1String("declined"));
        }
        QCOMPARE(said.left(english.size()), english);
    }

    // The box of a refused give-back in English: the one channel left is one channel.
    void englishGiveBackBox()
    {
        Interrupted interrupted;
        refuseSetting(interrupted.rig, QStringLiteral("CALC:SCAL:GAIN"));
        const LanguageScope language(QStringLiteral(TOVREL_QM_DIR), QStringLiteral("DAQ_en"));
        QVERIFY(language.isReady());
        ScriptedPrompt prompt;
        prompt.answers << true;
        const Tool::Struct_Collection &logger = interrupted.rig.settings.CalibrationDevice;
        QVERIFY(!OpeningCheck::beforeOpening(nullptr, logger.Model, logger.Serial, NotTested));
        const QStringList choices = prompt.shownTexts(QStringLiteral("choices"));
        QCOMPARE(choices.size(), 1);
        QVERIFY2(choices.first().contains(
                     QStringLiteral("\nThe logger did not take the coefficients of channel 3\n")),
                 qPrintable(choices.first()));
        QVERIFY2(!choices.first().contains(QStringLiteral("these channels")), qPrintable(choices.first()));
    }

    void refusedGiveBack_data()
    {
        QTest::addColumn<bool>("atStart");
        QTest::addColumn<bool>("letGo");
        QTest::addColumn<QString>("refused"); // the setting the logger refuses at every give-back
        QTest::addColumn<QString>("named");   // the box's line that names the channels left
        QTest::addColumn<QString>("left");    // the channels left, as the texts list them
        const QString gain = QStringLiteral("CALC:SCAL:GAIN");
        const QString gainRefused = QStringLiteral("采集器未接收以下通道的系数：3");
        QTest::newRow("at start, tried later") << true << false << gain << gainRefused << "3";
        QTest::newRow("at start, let go") << true << true << gain << gainRefused << "3";
        QTest::newRow("at a calibration, tried later") << false << false << gain << gainRefused << "3";
        QTest::newRow("at a calibration, let go") << false << true << gain << gainRefused << "3";
        // The set-up goes back after the logger cleared every channel: all stay closed.
        QTest::newRow("channels not opened, at a calibration, let go")
            << false << true << "ROUT:CHAN:STAT"
            << "以下通道的设置未能恢复：1、2、3（采集器未接收通道开关）"
            << "1、2、3";
        // No logger to give back to: every channel the image keeps may still differ.
        QTest::newRow("logger gone, at a calibration, tried later")
            << false << false << QString() << "通道 1、2、3、4、5、6、7、8 可能仍与校准前不同。"
            << "1、2、3、4、5、6、7、8";
    }
    // The logger refuses a setting whenever it is given back: the user is told which channels it
    // left, each once per cause, and chooses. Tried later, the image stays and the calibration does
    // not start, saying why; let go, the image goes, the user is told that those channels may still
    // be closed and where to set them, and the logger is calibrated and tested.
    void refusedGiveBack()
    {
        QFETCH(bool, atStart);
        QFETCH(bool, letGo);
        QFETCH(QString, refused);
        QFETCH(QString, named);
        QFETCH(QString, left);
        Interrupted interrupted;
        CalibrationRig &rig = interrupted.rig;
        if (refused.isEmpty())
            rig.loggerEndpoint.reset();
        else
            refuseSetting(rig, refused);
        ScriptedPrompt prompt;
        prompt.answers << true;
        prompt.choices << (letGo ? 1 : 0);
        // The main window opens the database at its start and keeps it while it lives.
        std::optional<Halvex> window;
        if (atStart) {
            handOverDatabase();
            window.emplace();
            QVERIFY(window->isStarted());
        } else {
            Calibration page;
            page.SetData(&rig.settings);
            page.StartCalibration(rig.settings.CurrentCalibration);
            QCOMPARE(prompt.shownTexts(QStringLiteral("dialog")).size(), letGo ? 1 : 0);
            const QStringList told =
                prompt.shownTexts(QStringLiteral("information")).filter(QStringLiteral("校准未开始"));
            QCOMPARE(told.size(), letGo ? 0 : 1);
        }
        const QStringList choices = prompt.shownTexts(QStringLiteral("choices"));
        QCOMPARE(choices.size(), 1);
        // The channels left are named once: by what went wrong with them, or, where the logger could
        // not be reached, as those that may still differ.
        QVERIFY2(choices.first().count(named) == 1 &&
                     (!left.contains(QStringLiteral("、")) || choices.first().count(left) == 1),
                 qPrintable(choices.first()));
        QCOMPARE(choices.first().contains(QStringLiteral("可能仍与校准前不同")), refused.isEmpty());
        QCOMPARE(prompt.choiceDefault, 0);
        QCOMPARE(keptNow().size(), letGo ? 0 : 1);
        if (!letGo)
            return;
        // Let go: before anything opens the logger again, the user learns that the channels left
        // may still be closed, and where to set them.
        const int letGoAt = int(std::find_if(prompt.shown.cbegin(), prompt.shown.cend(),
                                             [](const ScriptedPrompt::Shown &shown) {
                                                 return shown.text.startsWith(QStringLiteral("已放弃恢复"));
                                             }) -
                                prompt.shown.cbegin());
        QVERIFY(letGoAt < prompt.shown.size());
        const QString told = prompt.shown.at(letGoAt).text;
        QVERIFY2(told.contains(QStringLiteral("通道 %1 可能仍是校准时的设置").arg(left)) &&
                     told.contains(QStringLiteral("关闭")) && told.contains(QStringLiteral("“通道设置”")),
                 qPrintable(told));
        if (!atStart)
            QCOMPARE(prompt.shown.at(letGoAt + 1).kind, QStringLiteral("dialog"));
        {
            QMutexLocker lock(&rig.loggerState->mutex);
            rig.loggerState->fixedReplies.clear();
        }
        // Calibrated: the run keeps its own image, and gives it back at its end.
        RunWatch watch(rig.plan());
        watch.run->start();
        QTRY_COMPARE_WITH_TIMEOUT(watch.run->state(), CalibrationRun::State::Ready, RunStepMs);
        watch.run->finish();
        QVERIFY(runsTo(watch));
        QCOMPARE(watch.run->state(), CalibrationRun::State::Finished);
        QVERIFY(keptNow().isEmpty());
        // Tested: nothing is asked.
        const int asked = prompt.shownTexts(QStringLiteral("question")).size();
        const Tool::Struct_Collection &logger = rig.settings.CalibrationDevice;
        QVERIFY(OpeningCheck::beforeOpening(nullptr, logger.Model, logger.Serial, NotTested));
        QCOMPARE(prompt.shownTexts(QStringLiteral("question")).size(), asked);
    }

    // The logger refuses the scan set-up's rate when it is given back, but read again it holds the
    // set-up it reported and every channel takes its coefficients: it was given back, and the image
    // goes.
    void refusedWriteReadsBack()
    {
        Interrupted interrupted;
        CalibrationRig &rig = interrupted.rig;
        refuseSetting(rig, QStringLiteral("RATE"));
        ScriptedPrompt prompt;
        prompt.answers << true;
        const Tool::Struct_Collection &logger = rig.settings.CalibrationDevice;
        QVERIFY(OpeningCheck::beforeOpening(nullptr, logger.Model, logger.Serial, NotTested));
        QVERIFY(prompt.shownTexts(QStringLiteral("choices")).isEmpty());
        QVERIFY(
            prompt.wasShown(QStringLiteral("information"), QStringLiteral("采集器的通道设置和系数已恢复。")));
        QCOMPARE(held(rig), interrupted.before);
        QVERIFY(keptNow().isEmpty());
    }

    // The first re-read of channel 5's kept answers loses its answer on the way: asked again, the
    // channel is given back like every other, and the image goes.
    void lostRereadAtGiveBack()
    {
        Interrupted interrupted;
        CalibrationRig &rig = interrupted.rig;
        rig.loggerEndpoint->faultAt(
            [](const QByteArray &request) {
                return request.startsWith("TEMP:") && request.contains('?') &&
                       request.trimmed().endsWith("(@5)");
            },
            [](SimEndpoint &endpoint) { endpoint.dropNextReply(); });
        ScriptedPrompt prompt;
        prompt.answers << true;
        const Tool::Struct_Collection &logger = rig.settings.CalibrationDevice;
        QVERIFY(OpeningCheck::beforeOpening(nullptr, logger.Model, logger.Serial, NotTested));
        QVERIFY2(prompt.shownTexts(QStringLiteral("warning")).isEmpty(),
                 qPrintable(prompt.shownTexts(QStringLiteral("warning")).join(QLatin1Char('\n'))));
        QCOMPARE(held(rig), interrupted.before);
        QVERIFY(keptNow().isEmpty());
    }

    // Two copies of the program give the same image back at once, each over its own link: the
    // logger ends as it was, and the image goes.
    void twoGiveBacksAtOnce()
    {
        Interrupted interrupted;
        const QList<KeptCalibration> kept = keptNow();
        QCOMPARE(kept.size(), 1);
        std::unique_ptr<CalibrationRun> runs[2] = {CalibrationRecovery::giveBack(kept.first()),
                                                   CalibrationRecovery::giveBack(kept.first())};
        for (auto &run : runs) {
            QObject::connect(run.get(), &CalibrationRun::imageReleased, run.get(),
                             [](const QString &model, const QString &serial) {
                                 CalibrationImageStore::remove(model, serial);
                             });
        }
        for (auto &run : runs)
            run->start();
        QTRY_VERIFY_WITH_TIMEOUT(!runs[0]->isActive() && !runs[1]->isActive(), RunStepMs);
        QCoreApplication::processEvents();
        QCOMPARE(held(interrupted.rig), interrupted.before);
        QVERIFY(keptNow().isEmpty());
    }

    void damagedRowsAtStart_data()
    {
        QTest::addColumn<quint32>("seed");
        for (quint32 seed : {11u, 23u, 37u, 41u, 59u})
            QTest::addRow("seed %u", seed) << seed;
    }
    // One to three kept rows of channels are damaged (a list count beyond what the bytes hold,
    // random bytes, cut short): the start does not end, the question names those channels alone,
    // and every other channel goes back as it was.
    void damagedRowsAtStart()
    {
        QFETCH(quint32, seed);
        QRandomGenerator random(seed);
        Interrupted interrupted;
        const QList<QPair<QString, quint32>> rows = keptRows();
        QList<int> channelRows;
        for (int i = 0; i < rows.size(); ++i) {
            if (rows.at(i).first == QLatin1String("image"))
                channelRows << i;
        }
        QVERIFY(channelRows.size() >= 8);
        QList<quint32> damaged;
        const int count = 1 + random.bounded(3);
        while (damaged.size() < count) {
            const quint32 number = rows.at(channelRows.at(random.bounded(channelRows.size()))).second;
            if (!damaged.contains(number))
                damaged << number;
        }
        std::sort(damaged.begin(), damaged.end());
        for (quint32 number : qAsConst(damaged)) {
            QSqlQuery read;
            read.prepare(
                QStringLiteral("select Data from CalibrationImage where Part = 'image' and Number = ?"));
            read.addBindValue(number);
            QVERIFY(read.exec() && read.next());
            QByteArray data = read.value(0).toByteArray();
            switch (random.bounded(3)) {
            case 0: { // the answers' count, after the channel's fields, beyond anything the bytes hold
                CoefficientImage image;
                QVERIFY(ImageCodec::decode(data, image));
                data = ImageCodec::encode(image.channel) + QByteArray::fromHex("1fffffff") +
                       data.mid(ImageCodec::encode(image.channel).size() + 4);
                break;
            }
            case 1:
                for (char &byte : data)
                    byte = char(random.bounded(256));
                break;
            default:
                data.truncate(random.bounded(data.size()));
            }
            QSqlQuery write;
            write.prepare(
                QStringLiteral("update CalibrationImage set Data = ? where Part = 'image' and Number = ?"));
            write.addBindValue(data);
            write.addBindValue(number);
            QVERIFY(write.exec());
        }
        const StartedWindow started(true);
        if (QTest::currentTestFailed())
            return;
        QStringList numbers;
        for (quint32 number : qAsConst(damaged))
            numbers << QString::number(number);
        const QString named =
            QStringLiteral("通道 %1 校准前保存的记录已损坏").arg(numbers.join(QStringLiteral("、")));
        QVERIFY2(started.question.contains(named),
                 qPrintable(started.question + QStringLiteral(" / ") + named));
        // Every other channel holds what it held.
        const QList<QByteArray> now = held(interrupted.rig);
        for (int i = 0; i < now.size(); ++i) {
            if (!damaged.contains(quint32(i + 1)))
                QVERIFY2(now.at(i) == interrupted.before.at(i),
                         qPrintable(QStringLiteral("channel %1").arg(i + 1)));
        }
        QVERIFY(keptNow().isEmpty());
    }
};

TOVREL_TEST_MAIN(CalibrationRecoveryTest)
#include "tst_calibrationrecovery.moc"
