// The run window against a database another program holds (a child process with a lock on the
// file, as a backup program holds it): across the run's planned start, and over the samples'
// backlog with a reconnection inside the hold. The run starts on time and samples while the
// project records wait; once the hold lets go the records, every sample the backlog kept and every
// audit row are stored, the samples the backlog gave up are counted, and the window's thread has
// not run a single statement on its connection while the hold lasted. The longest stall of the
// window's thread is logged; the benchmark bench_heldstart bounds it.
#include "HoldingProcess.h"
#include "RunWindow.h"
#include "ScriptedPrompt.h"
#include "StallWatch.h"
#include "StatementCount.h"
#include "TestMain.h"

#include <QRegularExpression>

using namespace tovrel::test;

namespace {

constexpr int LongWaitMs = 240000;

// The samples the backlog gave up, read from the run's last line; 0 when it names none.
int lostOf(const QString &line)
{
    const QRegularExpressionMatch lost = QRegularExpression("数据保存失败！(\\d+) 个采样未保存。").match(line);
    return lost.hasMatch() ? lost.captured(1).toInt() : 0;
}

bool sampling(RunWindow &window)
{
    return window.line().endsWith(" 采集中...");
}

} // namespace

class RunHeldStartTest : public QObject
{
    Q_OBJECT
private slots:
    // The hold lasts while the logger answers `heldScans` scans at 250 ms: 15 s and 60 s.
    void heldAcrossStart_data()
    {
        QTest::addColumn<QString>("begin");
        QTest::addColumn<int>("heldScans");
        QTest::newRow("write lock, 15 s") << "begin immediate" << 60;
        QTest::newRow("write lock, 60 s") << "begin immediate" << 240;
        QTest::newRow("readers shut out, 15 s") << "begin exclusive" << 60;
    }
    void heldAcrossStart()
    {
        QFETCH(QString, begin);
        QFETCH(int, heldScans);
        ScriptedPrompt prompt;
        prompt.answers << true;
        RunRig rig;
        RigLogger &logger = rig.addSole(scpiLogger(SimEndpoint::Link::Tcp, 0.25));
        Struct_System system = runSettings(rig, 2000, 0);
        RunWindow window;
        StatementCount statements(QSqlDatabase::database());
        QVERIFY(statements.isSet());
        HoldingProcess hold(TOVREL_HOLD_CHILD, begin);
        QVERIFY(hold.isHeld());
        StallWatch stalls;
        window.dialog.SetData(&system);
        // The run samples on time while the records wait for the database.
        QTRY_VERIFY_WITH_TIMEOUT(sampling(window) || window.button()->text() == "结束", LongWaitMs);
        QVERIFY2(sampling(window), qPrintable(window.line()));
        QTRY_VERIFY_WITH_TIMEOUT(logger.scans() >= heldScans, LongWaitMs);
        const int duringHold = statements.count();
        const qint64 stalledMs = stalls.longestMs();
        QVERIFY(hold.release());
        const int atRelease = logger.scans();
        QTRY_VERIFY_WITH_TIMEOUT(rig.rows("P1").size() > atRelease, LongWaitMs);
        window.button()->click();
        QTRY_COMPARE_WITH_TIMEOUT(window.button()->text(), QString("结束"), LongWaitMs);

        const QList<Tool::Struct_ParametersData> rows = rig.rows("P1");
        qInfo().noquote() << QTest::currentDataTag() << "| scans" << logger.scans() << atRelease
                          << "at release | stored" << rows.size() << "| longest GUI stall in the hold"
                          << stalledMs << "ms | end:" << window.line();
        QCOMPARE(duringHold, 0);
        QCOMPARE(prompt.shown.size(), 1); // the stop's question, no failure
        QCOMPARE(window.line(), QString("提前终止采集。"));
        QCOMPARE(rig.records().size(), 1);
        QCOMPARE(scanIndices(rows), consecutive(rows.size()));
        // The sample in hand at the stop is dropped.
        QVERIFY2(rows.size() >= logger.scans() - 1, qPrintable(QString::number(logger.scans())));
    }

    // A hold that outlasts the whole run and its end wait: the project record never got in, so
    // the run fails and says so, with every sample it took counted as not stored; the row that
    // counts them is stored once the hold lets go.
    void heldThroughTheRun()
    {
        ScriptedPrompt prompt;
        RunRig rig;
        RigLogger &logger = rig.addSole(scpiLogger(SimEndpoint::Link::Tcp, 0.25));
        Struct_System system = runSettings(rig, 0, 2000);
        RunWindow window;
        HoldingProcess hold(TOVREL_HOLD_CHILD);
        QVERIFY(hold.isHeld());
        window.dialog.SetData(&system);
        QTRY_COMPARE_WITH_TIMEOUT(window.button()->text(), QString("结束"), LongWaitMs);
        QVERIFY(hold.release());
        qInfo().noquote() << "scans" << logger.scans() << "| end:" << window.line();
        QCOMPARE(prompt.lastText(), QString("项目保存失败！"));
        QVERIFY(logger.scans() >= 2);
        QCOMPARE(window.line(), QString("项目保存失败！数据保存失败！%1 个采样未保存。").arg(logger.scans()));
        QTRY_COMPARE(RunRig::auditRows("数据异常").size(), 1);
        QVERIFY(rig.records().isEmpty());
        QVERIFY(rig.rows("P1").isEmpty());
    }

    // A hold that outlasts the backlog of samples, a logger dropping its connection inside it:
    // the oldest samples are given up and counted, the reconnection's rows wait however many
    // samples come after them, and the project record is never given up.
    void heldOverBacklog()
    {
        ScriptedPrompt prompt;
        prompt.answers << true;
        RunRig rig;
        // At 1 ms the backlog fills within seconds, not within a quarter of an hour.
        RigLogger &logger = rig.addSole(scpiLogger(SimEndpoint::Link::Tcp, 0.001));
        Struct_System system = runSettings(rig, 0, 0);
        RunWindow window;
        StatementCount statements(QSqlDatabase::database());
        QVERIFY(statements.isSet());
        HoldingProcess hold(TOVREL_HOLD_CHILD);
        QVERIFY(hold.isHeld());
        StallWatch stalls;
        window.dialog.SetData(&system);
        QTRY_VERIFY_WITH_TIMEOUT(sampling(window) || window.button()->text() == "结束", LongWaitMs);
        QVERIFY2(sampling(window), qPrintable(window.line()));
        QTRY_VERIFY_WITH_TIMEOUT(logger.scans() >= 10, LongWaitMs);
        logger.endpoint->dropConnection();
        QTRY_COMPARE_WITH_TIMEOUT(window.line(), QString("通讯异常，正在重新连接..."), LongWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(sampling(window), LongWaitMs);
        const int reconnected = logger.scans();
        QTRY_VERIFY_WITH_TIMEOUT(logger.scans() >= reconnected + OnlineRun::StoreBacklogLimit + 100, LongWaitMs);
        const int duringHold = statements.count();
        const qint64 stalledMs = stalls.longestMs();
        QVERIFY(hold.release());
        const int atRelease = logger.scans();
        QTRY_VERIFY_WITH_TIMEOUT(rig.rows("P1").size() > 0 && logger.scans() > atRelease + 10, LongWaitMs);
        window.button()->click();
        QTRY_COMPARE_WITH_TIMEOUT(window.button()->text(), QString("结束"), LongWaitMs);

        const QList<Tool::Struct_ParametersData> rows = rig.rows("P1");
        const int lost = lostOf(window.line());
        qInfo().noquote() << "scans" << logger.scans() << atRelease << "at release | stored" << rows.size()
                          << "lost" << lost << "| longest GUI stall in the hold" << stalledMs
                          << "ms | end:" << window.line();
        QCOMPARE(duringHold, 0);
        QTRY_COMPARE(RunRig::auditHeads("通讯异常"),
                     (QStringList{"数据获取失败。", "设备重新连接。", "设备连接成功。"}));
        QCOMPARE(rig.records().size(), 1);
        QTRY_COMPARE(RunRig::auditRows("数据异常").size(), 1);
        QVERIFY2(lost > 0, qPrintable(window.line()));
        const QList<int> scans = scanIndices(rows);
        for (int k = 1; k < scans.size(); ++k)
            QVERIFY(scans.at(k) > scans.at(k - 1));
        // Every scan answered is stored or counted lost, but the failed one and the one dropped at
        // the stop.
        QVERIFY2(rows.size() + lost >= logger.scans() - 2, qPrintable(QString::number(logger.scans())));
    }
};

TOVREL_TEST_MAIN(RunHeldStartTest)
#include "tst_runheldstart.moc"
