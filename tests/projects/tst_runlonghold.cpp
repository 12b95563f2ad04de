// A run of two loggers at 250 ms in its window while another connection holds a write lock on the
// database, with a 3 s outage of one logger inside the hold: the run ends by itself inside the hold,
// which lets go while the run waits for it at its end; or it is stopped 35 s into a hold of 40 s;
// or it is stopped 20 s into it, so that the hold outlasts the end wait. Every sample taken is
// stored or counted as lost, the reconnection's audit rows and the row counting the lost samples
// are stored once the hold ends, and the window's thread never waits for the database. What was
// stored and lost, the audit rows and the longest stall of the window's thread are logged.
#include "RunWindow.h"
#include "ScriptedPrompt.h"
#include "StallWatch.h"
#include "TestMain.h"
#include "ToolSql.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTimer>

using namespace tovrel::test;

namespace {

constexpr int LongWaitMs = 120000;
constexpr qint64 HoldMs = 40000;
constexpr qint64 OutageAtMs = 5000; // after the hold began
constexpr qint64 OutageMs = 3000;

} // namespace

class RunLongHoldTest : public QObject
{
    Q_OBJECT
private slots:
    void heldWithOutage_data()
    {
        // After the hold began: the run's stop; without a stop, the run's own end lies about there
        // (after a set-up that takes under 3 s), and the hold lets go once the run waits for it.
        QTest::addColumn<qint64>("endAtMs");
        QTest::addColumn<bool>("stop");
        QTest::addColumn<bool>("lossExpected");
        QTest::newRow("ends by itself inside the hold") << qint64(35000) << false << false;
        QTest::newRow("stopped 35 s into the hold") << qint64(35000) << true << false;
        QTest::newRow("stopped 20 s into the hold") << qint64(20000) << true << true;
    }
    void heldWithOutage()
    {
        QFETCH(qint64, endAtMs);
        QFETCH(bool, stop);
        QFETCH(bool, lossExpected);
        ScriptedPrompt prompt;
        prompt.answers << true;
        RunRig rig;
        auto [scpi, kv] = rig.addScpiAndKv(0.25);
        RunWindow window;
        QElapsedTimer sinceStart;
        sinceStart.start();
        // The run's end lies where the hold will be endAtMs old; the hold begins after 4 samples.
        Struct_System system = runSettings(rig, 0, stop ? 0 : endAtMs + 3000);
        window.dialog.SetData(&system);
        QTRY_VERIFY_WITH_TIMEOUT(rig.rows("P2").size() >= 4, LongWaitMs);

        DatabaseHold database;
        QVERIFY(database.isHeld());
        // From the hold's beginning to the run's end.
        StallWatch stalls;
        QElapsedTimer hold;
        hold.start();
        const int storedBefore = rig.rows("P1").size();
        const auto waitUntilHold = [&hold](qint64 ms) {
            while (hold.elapsed() < ms)
                QTest::qWait(10);
        };
        waitUntilHold(OutageAtMs);
        scpi.endpoint->setSilent(true);
        scpi.endpoint->dropConnection();
        waitUntilHold(OutageAtMs + OutageMs);
        scpi.endpoint->setSilent(false);
        qint64 stopToEnd = -1;
        if (stop) {
            waitUntilHold(endAtMs);
            QElapsedTimer stopping;
            stopping.start();
            window.button()->click();
            QCOMPARE(window.line(), QString("提前终止采集。"));
            QTRY_VERIFY_WITH_TIMEOUT(window.button()->text() == "结束" || hold.elapsed() >= HoldMs, LongWaitMs);
            stopToEnd = window.button()->text() == "结束" ? stopping.elapsed() : -1;
            waitUntilHold(HoldMs);
        } else {
            // However long the set-up took, the run's own end comes inside the hold, which lets go
            // while the run waits for it there.
            QTRY_COMPARE_WITH_TIMEOUT(window.line(), QString("数据保存中，请稍等..."), LongWaitMs);
        }
        QVERIFY(database.release());
        const qint64 heldMs = hold.elapsed();
        QTRY_COMPARE_WITH_TIMEOUT(window.button()->text(), QString("结束"), LongWaitMs);
        if (stopToEnd < 0 && stop)
            stopToEnd = hold.elapsed() - endAtMs;

        const QList<Tool::Struct_ParametersData> p1 = rig.rows("P1");
        const QList<Tool::Struct_ParametersData> p2 = rig.rows("P2");
        QCOMPARE(p2.size(), p1.size());
        const QList<int> scans = scanIndices(p2);
        for (int k = 1; k < scans.size(); ++k)
            QVERIFY(scans.at(k) > scans.at(k - 1));
        const QRegularExpressionMatch lost =
            QRegularExpression("数据保存失败！(\\d+) 个采样未保存。$").match(window.line());
        // The row counting the lost samples waited for the hold to end, with the run's other rows.
        QTRY_COMPARE(RunRig::auditRows("数据异常").size(), lost.hasMatch() ? 1 : 0);
        const QStringList reconnection = RunRig::auditHeads("通讯异常");
        const QStringList loss = RunRig::auditRows("数据异常");
        qInfo().noquote() << QTest::currentDataTag() << "| held" << heldMs << "ms | stored" << p1.size()
                          << "rows per project," << storedBefore << "before the hold | scans answered"
                          << scpi.scans() << kv.scans() << "| end:" << window.line() << "| stop to end"
                          << stopToEnd << "ms | audit 通讯异常" << reconnection << "数据异常" << loss
                          << "| longest GUI stall" << stalls.longestMs() << "ms | whole run"
                          << sinceStart.elapsed() << "ms";
        QCOMPARE(lost.hasMatch(), lossExpected);
        if (!lossExpected) {
            QCOMPARE(reconnection, (QStringList{"数据获取失败。", "设备重新连接。", "设备连接成功。"}));
            // Every scan the logger answered, but the one that failed, is stored.
            QVERIFY2(p2.size() >= kv.scans() - 2, qPrintable(QString::number(kv.scans())));
        }
    }
};

TOVREL_TEST_MAIN(RunLongHoldTest)
#include "tst_runlonghold.moc"
