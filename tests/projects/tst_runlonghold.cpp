// A run of two loggers at 250 ms in its window while another connection holds a write lock on the
// database, with one logger dropping its connection inside the hold: the run ends by itself
// inside the hold, which lets go while the run waits for it at its end; or it is stopped once it
// samples again after the reconnection, and the hold lets go while it waits at its end; or it is
// stopped while it reconnects, and the hold outlasts the end wait. The test follows the window's
// states, never the clock. Every sample taken is stored or counted as lost, the reconnection's
// audit rows and the row counting the lost samples are stored once the hold ends, and the
// window's thread never waits for the database. What was stored and lost, the audit rows and the
// longest stall of the window's thread are logged.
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
// The run's own end, when it is not stopped: after the reconnection has begun, however long the
// set-up took on a busy machine, since the test waits for the reconnection first.
constexpr qint64 RunSpanMs = 38000;
const QString Reconnecting = QStringLiteral("通讯异常，正在重新连接...");
const QString Storing = QStringLiteral("数据保存中，请稍等...");

enum class Stop { None, AfterReconnection, WhileReconnecting };

} // namespace

Q_DECLARE_METATYPE(Stop)

class RunLongHoldTest : public QObject
{
    Q_OBJECT
private slots:
    void heldWithOutage_data()
    {
        QTest::addColumn<Stop>("stop");
        QTest::addColumn<bool>("lossExpected");
        QTest::newRow("ends by itself inside the hold") << Stop::None << false;
        QTest::newRow("stopped after the reconnection, inside the hold") << Stop::AfterReconnection << false;
        QTest::newRow("stopped while reconnecting, hold outlasts the end wait") << Stop::WhileReconnecting
                                                                               << true;
    }
    void heldWithOutage()
    {
        QFETCH(Stop, stop);
        QFETCH(bool, lossExpected);
        ScriptedPrompt prompt;
        prompt.answers << true;
        RunRig rig;
        auto [scpi, kv] = rig.addScpiAndKv(0.25);
        RunWindow window;
        QElapsedTimer sinceStart;
        sinceStart.start();
        Struct_System system = runSettings(rig, 0, stop == Stop::None ? RunSpanMs : 0);
        window.dialog.SetData(&system);
        QTRY_VERIFY_WITH_TIMEOUT(rig.rows("P2").size() >= 4, LongWaitMs);

        DatabaseHold database;
        QVERIFY(database.isHeld());
        // From the hold's beginning to the run's end.
        StallWatch stalls;
        QElapsedTimer hold;
        hold.start();
        const int storedBefore = rig.rows("P1").size();
        // A few samples into the hold the SCPI logger drops its connection: the scan fails, the
        // read at once fails too, and the loggers are reopened after the reconnection's pause.
        const int scansAtHold = kv.scans();
        QTRY_VERIFY_WITH_TIMEOUT(kv.scans() >= scansAtHold + 4, LongWaitMs);
        scpi.endpoint->dropConnection();
        QTRY_COMPARE_WITH_TIMEOUT(window.line(), Reconnecting, LongWaitMs);
        qint64 stopToEnd = -1;
        QElapsedTimer stopping;
        if (stop == Stop::AfterReconnection)
            QTRY_VERIFY_WITH_TIMEOUT(window.line().endsWith(" 采集中..."), LongWaitMs);
        if (stop != Stop::None) {
            stopping.start();
            window.button()->click();
            QCOMPARE(window.line(), QString("提前终止采集。"));
        }
        if (lossExpected) {
            // The end wait runs out while the hold lasts.
            QTRY_COMPARE_WITH_TIMEOUT(window.button()->text(), QString("结束"), LongWaitMs);
            stopToEnd = stopping.elapsed();
        } else {
            // The run waits for the database at its end; the hold lets go meanwhile.
            QTRY_COMPARE_WITH_TIMEOUT(window.line(), Storing, LongWaitMs);
        }
        QVERIFY(database.release());
        const qint64 heldMs = hold.elapsed();
        QTRY_COMPARE_WITH_TIMEOUT(window.button()->text(), QString("结束"), LongWaitMs);
        if (stopToEnd < 0 && stop != Stop::None)
            stopToEnd = stopping.elapsed();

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
