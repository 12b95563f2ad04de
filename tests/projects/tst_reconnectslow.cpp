// Reconnection on the system's clock: a logger switched off for 10 s is reopened only after the
// whole pause, and the reading that follows is filed under its own time.
#include "RunRig.h"
#include "TestMain.h"

#include <QElapsedTimer>

using namespace tovrel::test;
using State = OnlineRun::State;

namespace {

// Bounds each wait here, all on the system's clock, which must take in the whole reconnect pause.
constexpr int LongWaitMs = 60000;

QStringList auditHeads()
{
    return RunRig::auditHeads("通讯异常");
}

} // namespace

class ReconnectSlowTest : public QObject
{
    Q_OBJECT
private slots:
    void downTenSeconds()
    {
        RunRig rig;
        RigLogger &logger = rig.addSole(scpiLogger(SimEndpoint::Link::Tcp, 0.5));
        rig.setTimes(0);
        rig.start();
        QTRY_VERIFY_WITH_TIMEOUT(rig.rows("P1").size() >= 2, LongWaitMs);
        // Switched off: quiet and its link dropped, so the next scan fails and the run starts to
        // reconnect.
        logger.endpoint->setSilent(true);
        logger.endpoint->dropConnection();
        QTRY_VERIFY_WITH_TIMEOUT(auditHeads().contains("设备重新连接。"), LongWaitMs);
        // Started only once the reconnect row is seen, so it measures slightly less than the real
        // pause.
        QElapsedTimer paused;
        paused.start();
        const int stored = rig.rows("P1").size();
        const int connections = logger.endpoint->connectionCount();
        QTest::qWait(10000);
        logger.endpoint->setSilent(false);
        QTRY_VERIFY_WITH_TIMEOUT(logger.endpoint->connectionCount() > connections, LongWaitMs);
        // The 100 ms slack covers the delay between the pause starting and its audit row being
        // polled.
        QVERIFY2(paused.elapsed() >= OnlineRun::ReconnectPauseMs - 100,
                 qPrintable(QString::number(paused.elapsed())));
        QTRY_VERIFY_WITH_TIMEOUT(rig.rows("P1").size() > stored, LongWaitMs);
        QTRY_COMPARE(auditHeads(), (QStringList{"数据获取失败。", "设备重新连接。", "设备连接成功。"}));
        const QList<Tool::Struct_ParametersData> rows = rig.rows("P1");
        // The recovered reading comes at least a pause after the last one before the failure, so
        // it carries its own time.
        const qint64 gap = rows.at(stored - 1).Time.msecsTo(rows.at(stored).Time);
        QVERIFY2(gap >= OnlineRun::ReconnectPauseMs, qPrintable(QString::number(gap)));
        rig.run->stop();
        QTRY_VERIFY_WITH_TIMEOUT(rig.isOver(), LongWaitMs);
        QCOMPARE(rig.run->state(), State::Finished);
    }
};

TOVREL_TEST_MAIN(ReconnectSlowTest)
#include "tst_reconnectslow.moc"
