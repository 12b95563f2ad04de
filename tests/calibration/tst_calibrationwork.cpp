// The calibration dialog over a run against simulated instruments: a manual run with the reference
// typed through the prompt seam, buttons locked while a point is collected, no closing while the
// run is active; a project holding stored points goes on where it stopped; a save that fails says
// so and leaves the stored rows as they were; a write-back the logger refused is shown.
#include "CalibrationRig.h"
#include "CalibrationWork.h"
#include "ScriptedPrompt.h"
#include "TestMain.h"

#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableWidget>
#include <QThread>

using namespace tovrel::test;
using Link = SimEndpoint::Link;

namespace {
const QList<double> Points{0.0, 100.0, 200.0};

QList<RigChannel> platinumChannels()
{
    return {{SensorTruth::platinum(100.0, 0.05), Vocabulary::PlatinumCvd},
            {SensorTruth::platinum(1000.0, -0.1), Vocabulary::PlatinumCvd}};
}

QPushButton *pointButton(CalibrationWork &dialog, int number)
{
    return dialog.findChild<QPushButton *>(QStringLiteral("pushButton_Temp%1").arg(number));
}
QPushButton *closeButton(CalibrationWork &dialog)
{
    return dialog.findChild<QPushButton *>(QStringLiteral("pushButton_Close"));
}
// The point buttons a user can press, by number.
QList<int> usable(CalibrationWork &dialog)
{
    QList<int> numbers;
    for (int n = 1; n <= 9; ++n) {
        if (pointButton(dialog, n)->isEnabled())
            numbers << n;
    }
    return numbers;
}
QString log(CalibrationWork &dialog)
{
    return dialog.findChild<QPlainTextEdit *>()->toPlainText();
}
} // namespace

class CalibrationWorkTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { shortCalibrationPauses(); }

    void manualRunWithTypedReference()
    {
        ScriptedPrompt prompt;
        CalibrationRig rig(QString(), Link::Tcp, platinumChannels(), Points);
        CalibrationWork dialog;
        dialog.SetCalibration(&rig.settings);
        dialog.show();
        QTRY_COMPARE_WITH_TIMEOUT(usable(dialog), QList<int>{1}, RunStepMs);

        // Cancelled: nothing is collected.
        pointButton(dialog, 1)->click();
        QCOMPARE(prompt.shown.last().kind, QStringLiteral("number"));
        QCOMPARE(prompt.shown.last().text, QStringLiteral("请输入标准温度："));
        QCOMPARE(prompt.numbersAsked.last().value, 0.1);
        QCOMPARE(prompt.numbersAsked.last().minimum, -120.0);
        QCOMPARE(prompt.numbersAsked.last().maximum, 3000.0);
        QCOMPARE(prompt.numbersAsked.last().decimals, 4);
        QCOMPARE(dialog.run()->state(), CalibrationRun::State::Ready);
        QCOMPARE(usable(dialog), QList<int>{1});

        for (int p = 0; p < Points.size(); ++p) {
            rig.standAt(Points.at(p));
            prompt.numbers.enqueue(Points.at(p));
            pointButton(dialog, p + 1)->click();
            // Locked until the collection has ended.
            QVERIFY(usable(dialog).isEmpty());
            QVERIFY(!closeButton(dialog)->isEnabled());
            QTRY_COMPARE_WITH_TIMEOUT(pointButton(dialog, p + 1)->text(), QStringLiteral("重采"), RunStepMs);
            QTRY_VERIFY_WITH_TIMEOUT(usable(dialog).contains(p + 2), RunStepMs);
            QVERIFY(closeButton(dialog)->isEnabled());
            QCOMPARE(rig.stored(0).CList.size(), p + 1);
        }
        // Collected again: the point is replaced.
        rig.standAt(0.0);
        prompt.numbers.enqueue(0.0);
        pointButton(dialog, 1)->click();
        QTRY_COMPARE_WITH_TIMEOUT(
            dialog.findChild<QTableWidget *>(QStringLiteral("tableWidget_Data"))->rowCount(), 4, RunStepMs);
        QTRY_VERIFY_WITH_TIMEOUT(closeButton(dialog)->isEnabled(), RunStepMs);
        QCOMPARE(rig.stored(0).CList, (QStringList{"0.000000", "100.000000", "200.000000"}));

        // Not while the run is active.
        QVERIFY(!dialog.close());
        QCOMPARE(prompt.lastText(), QStringLiteral("正在校准中，不能退出!"));
        QVERIFY(dialog.isVisible());

        closeButton(dialog)->click();
        // The run's state turns final on its thread before its last save has reached the dialog:
        // a close then must wait, or the page would destroy the dialog with the fitted rows unsaved.
        QElapsedTimer ending;
        ending.start();
        while (dialog.run()->isActive() && ending.elapsed() < RunStepMs)
            QThread::msleep(5);
        QVERIFY(!dialog.close());
        QTRY_VERIFY_WITH_TIMEOUT(log(dialog).contains(QStringLiteral("设备断开成功！")), RunStepMs);
        // The calibrated channels; the others hold what they held and are not written.
        QCOMPARE(rig.loggerRequests(QStringLiteral("TEMP:RTD:COEF ")).size(), rig.channels.size());
        QVERIFY(rig.stored(0).R0 != previousCoefficients().at(4));
        QCOMPARE(pointButton(dialog, 1)->text(), QStringLiteral("温度点1"));
        QVERIFY(usable(dialog).isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(dialog.close(), RunStepMs);
    }

    void continuesWithStoredPoints_data()
    {
        QTest::addColumn<QString>("fieldType");
        QTest::addColumn<int>("stored");
        QTest::addColumn<QList<int>>("usable");
        QTest::addColumn<QString>("message");
        QTest::newRow("manual, two points") << "" << 2 << QList<int>{1, 2, 3} << "";
        QTest::newRow("automatic, every point")
            << "Brasel-R" << 3 << QList<int>{} << "校准温度点数大于设置温度点数，请退出重新设置!";
    }
    void continuesWithStoredPoints()
    {
        QFETCH(QString, fieldType);
        QFETCH(int, stored);
        QFETCH(QList<int>, usable);
        QFETCH(QString, message);
        ScriptedPrompt prompt;
        CalibrationRig rig(fieldType, Link::Tcp, platinumChannels(), Points);
        rig.storePoints(stored);
        CalibrationWork dialog;
        dialog.SetCalibration(&rig.settings);
        dialog.show();
        if (message.isEmpty()) {
            QTRY_COMPARE_WITH_TIMEOUT(::usable(dialog), usable, RunStepMs);
            for (int n = 1; n <= stored; ++n)
                QCOMPARE(pointButton(dialog, n)->text(), QStringLiteral("重采"));
            QCOMPARE(pointButton(dialog, stored + 1)->text(), QStringLiteral("温度点%1").arg(stored + 1));
            closeButton(dialog)->click();
            // The dialog learns of the run's end through its queue, which a loaded machine may
            // deliver well after the run's own state turned final.
            QTRY_VERIFY_WITH_TIMEOUT(dialog.close(), RunStepMs);
            QVERIFY(!dialog.run()->isActive());
        } else {
            QCOMPARE(prompt.lastText(), message);
            QVERIFY(!dialog.run());
            QVERIFY(!closeButton(dialog)->isEnabled());
            QVERIFY(rig.loggerEndpoint->log().isEmpty());
        }
        QVERIFY(dialog.close());
    }

    // The logger stops answering at its first coefficient write: the fitted set is stored, and a
    // warning box names the channels the logger did not take; the run log says so too.
    void refusedWriteBackIsShown()
    {
        ScriptedPrompt prompt;
        CalibrationRig rig(QStringLiteral("Brasel-R"), Link::Tcp, platinumChannels(), Points);
        {
            QMutexLocker lock(&rig.loggerState->mutex);
            rig.loggerState->silentFrom = QStringLiteral("TEMP:RTD:COEF");
        }
        CalibrationWork dialog;
        dialog.SetCalibration(&rig.settings);
        dialog.show();
        // The logger is named for each of its channels: silent, it takes none of them back. What
        // they held stays kept, to be offered again.
        const QString refused =
            QStringLiteral("采集器未接收以下通道的系数：1、2、3、4、5、6、7、8\n"
                           "这些通道校准前的设置和系数已保存，下次打开该采集器时将再次提供恢复。");
        QTRY_VERIFY_WITH_TIMEOUT(prompt.wasShown(QStringLiteral("warning"), refused), RunStepMs);
        QCOMPARE(prompt.shown.size(), 1);
        QCOMPARE(prompt.shown.first().title, QStringLiteral("提示"));
        for (const QString &line : refused.split(QLatin1Char('\n')))
            QVERIFY2(log(dialog).contains(line), qPrintable(line));
        QVERIFY(log(dialog).contains(QStringLiteral("校准数据保存成功！")));
        QVERIFY(rig.stored(0).R0 != previousCoefficients().at(4));
        QTRY_VERIFY_WITH_TIMEOUT(dialog.close(), RunStepMs);
    }

    // "结束" before the run had its points: while the devices open (the field not answering yet)
    // the run just ends, with no box; later, in the stable delay, a box says that it ended before
    // enough points were collected. The run log says so in both.
    void endBeforeEnoughPoints_data()
    {
        QTest::addColumn<bool>("opening"); // else during the first stable delay
        QTest::addColumn<QStringList>("boxes");
        const QString early =
            QStringLiteral("校准在采集到足够的温度点之前已结束，以下通道的系数未写入：1、2");
        QTest::newRow("while the devices open") << true << QStringList{};
        QTest::newRow("in the stable delay") << false << QStringList{early};
    }
    void endBeforeEnoughPoints()
    {
        QFETCH(bool, opening);
        QFETCH(QStringList, boxes);
        const ScopedPacing minute([](CalibrationPacing &p) { p.minuteMs = 60000; });
        ScriptedPrompt prompt;
        CalibrationRig rig(QStringLiteral("Brasel-R"), Link::Tcp, platinumChannels(), Points);
        if (opening)
            rig.fieldEndpoint->setSilent(true);
        CalibrationWork dialog;
        dialog.SetCalibration(&rig.settings);
        dialog.show();
        if (opening)
            QTRY_VERIFY_WITH_TIMEOUT(!rig.fieldEndpoint->log().isEmpty(), RunStepMs);
        else
            QTRY_VERIFY_WITH_TIMEOUT(log(dialog).contains(QStringLiteral("温场稳定延迟等待中")), RunStepMs);
        closeButton(dialog)->click();
        QTRY_VERIFY_WITH_TIMEOUT(!dialog.run()->isActive(), RunStepMs);
        QTRY_VERIFY_WITH_TIMEOUT(log(dialog).contains(QStringLiteral("校准在采集到足够的温度点之前已结束")),
                                 RunStepMs);
        // Nothing was collected: the log says what the save stored, not that data were saved.
        QTRY_VERIFY_WITH_TIMEOUT(log(dialog).contains(QStringLiteral("校准项目已保存，尚未采集温度点。")),
                                 RunStepMs);
        QVERIFY(!log(dialog).contains(QStringLiteral("校准数据保存成功！")));
        QStringList shown;
        for (const auto &box : qAsConst(prompt.shown))
            shown << box.text;
        QCOMPARE(shown, boxes);
        QTRY_VERIFY_WITH_TIMEOUT(dialog.close(), RunStepMs);
    }

    // The store refuses the channel rows: the user is told, and the rows stay as they were.
    void saveFailureShowsAndRollsBack()
    {
        ScriptedPrompt prompt;
        CalibrationRig rig(QStringLiteral("Brasel-R"), Link::Pty, platinumChannels(), Points);
        QVERIFY(
            QSqlQuery().exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON CalibrationData "
                                            "WHEN new.Number = '2' BEGIN SELECT RAISE(ABORT, 'no'); END")));
        CalibrationWork dialog;
        dialog.SetCalibration(&rig.settings);
        QTRY_VERIFY_WITH_TIMEOUT(!dialog.run()->isActive(), RunStepMs);
        QTRY_VERIFY_WITH_TIMEOUT(
            prompt.wasShown(QStringLiteral("information"), QStringLiteral("数据库保存数据失败！")),
            RunStepMs);
        QList<Tool::Struct_Calibration> projects;
        QVERIFY(Tool::getCalibration(projects, rig.settings.CurrentCalibration.TimeName));
        QVERIFY(projects.isEmpty());
        QCOMPARE(rig.stored(0).Name, QString());
        QVERIFY(!log(dialog).contains(QStringLiteral("校准数据保存成功！")));
        // The run itself ended well: every point was set and turned green.
        auto *points = dialog.findChild<QTableWidget *>(QStringLiteral("tableWidget_Dot"));
        for (int row = 0; row < Points.size(); ++row)
            QCOMPARE(points->item(row, 0)->foreground().color(), QColor(0, 255, 0));
        // The run's end reaches the dialog queued, after the run's own state has turned final.
        QTRY_VERIFY_WITH_TIMEOUT(dialog.close(), RunStepMs);
    }
};

TOVREL_TEST_MAIN(CalibrationWorkTest)
#include "tst_calibrationwork.moc"
