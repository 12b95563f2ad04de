// Reconnection of an on-line run after failed scans, against simulated loggers over TCP 127.0.0.1
// and a pty, on a clock the test moves: the audit rows and their details, the pause before the
// reopen, the manual mode and the user's "继续", the time a recovered reading is filed under, the
// checks and the scan set-up after every reopen, and stop in the middle of it or of any wait.
#include "ManualClock.h"
#include "RunRig.h"
#include "TestMain.h"

#include <QElapsedTimer>

using namespace tovrel::test;
using State = OnlineRun::State;

namespace {

constexpr int LongWaitMs = 30000;
constexpr qint64 IntervalMs = 500;
// The user takes an hour to switch the logger off and on.
constexpr qint64 UserMs = 3600 * 1000;

using MakeLogger = std::function<std::unique_ptr<RigLogger>()>;
using Change = std::function<void(RigLogger &)>;

// When a fault ends, counted from the failed scan.
enum class When { Never, AfterRequest, InPause, FirstContinue, SecondContinue };

// What a run waits for when it is stopped.
enum class Moment { Running, InPause, WaitingForUser, FailingRead, SilentOpen };

// A stop ends the run well within this, however loaded the machine: it waits for no logger.
// Waiting out the logger's reply limit and then its unlocking took 5 s and more.
constexpr qint64 StopBoundMs = 2000;

void setScpi(RigLogger &logger, const std::function<void(ScpiSimState &)> &change)
{
    QMutexLocker locker(&logger.scpi->mutex);
    change(*logger.scpi);
}

Change scpiChange(const std::function<void(ScpiSimState &)> &change)
{
    return [change](RigLogger &logger) { setScpi(logger, change); };
}

// Switched off: a TCP logger's link drops and its converter takes connections that nothing
// answers; a serial logger goes quiet.
void switchOff(RigLogger &logger)
{
    logger.endpoint->setSilent(true);
    if (logger.endpoint->port() != 0)
        logger.endpoint->dropConnection();
}

QStringList auditRows()
{
    return RunRig::auditRows("通讯异常");
}

QStringList auditHeads()
{
    return RunRig::auditHeads("通讯异常");
}

bool waitForHead(const QString &head, int count = 1)
{
    return QTest::qWaitFor([&] { return auditHeads().count(head) >= count; }, LongWaitMs);
}

// A run of one logger into one project, every 500 ms until stopped, on a clock the test moves.
struct Fixture
{
    explicit Fixture(std::unique_ptr<RigLogger> made)
        : logger(rig.addSole(std::move(made)))
    {
        rig.setTimes(0);
    }

    int rows() const { return rig.rows("P1").size(); }
    bool waitForRows(int count) const
    {
        return QTest::qWaitFor([&] { return rows() >= count; }, LongWaitMs);
    }
    // Starts the run and lets it store `samples` samples.
    bool startWith(int samples)
    {
        rig.start();
        boxes = std::make_unique<LockedSpy>(rig.run.get(), &OnlineRun::messageBox);
        if (!QTest::qWaitFor([&] { return rig.run->state() == State::WaitingForStart; }, LongWaitMs))
            return false;
        clock.advanceMs(1);
        for (int k = 1; k < samples; ++k) {
            if (!waitForRows(k))
                return false;
            clock.advanceMs(IntervalMs);
        }
        return waitForRows(samples);
    }
    // Recorded in the run's thread: it outlives the rig's run.
    std::unique_ptr<LockedSpy> boxes;
    ManualClock clock{QDateTime(QDate(2026, 5, 4), QTime(12, 0))};
    RunRig rig;
    RigLogger &logger;
};

// Waits until the run, having closed the loggers after "设备重新连接。", waits out its pause on the
// test clock: moved before that, the clock would carry the pause's start along.
bool waitForPause(const Fixture &f)
{
    return QTest::qWaitFor([&] { return f.clock.hasWaiter(); }, LongWaitMs);
}

std::unique_ptr<RigLogger> scpiOverTcp()
{
    return scpiLogger(SimEndpoint::Link::Tcp, IntervalMs / 1000.0);
}

std::unique_ptr<RigLogger> scpiOverPty()
{
    return scpiLogger(SimEndpoint::Link::Pty, IntervalMs / 1000.0);
}

std::unique_ptr<RigLogger> kvOverPty()
{
    return kvLogger(SimEndpoint::Link::Pty, IntervalMs / 1000.0);
}

// Every channel of a stored row holds the same scan's value: nothing of another scan or channel.
bool oneScan(const Tool::Struct_ParametersData &row)
{
    const QList<double> values = Tool::StringToDouble(row.Data);
    for (int j = 0; j < values.size(); ++j) {
        if (qAbs(values.at(j) - values.at(0) - j) > 1e-6)
            return false;
    }
    return !values.isEmpty();
}

} // namespace

Q_DECLARE_METATYPE(MakeLogger)
Q_DECLARE_METATYPE(Change)
Q_DECLARE_METATYPE(When)
Q_DECLARE_METATYPE(Moment)

class ReconnectTest : public QObject
{
    Q_OBJECT
private slots:
    // One failed scan and what brings the reading back: the audit rows in order, the detail of
    // the first, the time the reading is stored under, and the run going on.
    void recovers_data()
    {
        QTest::addColumn<MakeLogger>("make");
        QTest::addColumn<Change>("down");  // at the failed scan: it stops answering
        QTest::addColumn<When>("upWhen");  // when it answers again
        QTest::addColumn<Change>("spoil"); // what else goes wrong at the failed scan
        QTest::addColumn<When>("fixWhen"); // when that is mended from outside
        QTest::addColumn<Change>("fix");
        QTest::addColumn<QStringList>("heads");    // the audit rows' texts
        QTest::addColumn<QString>("detail");       // in the first row's detail
        QTest::addColumn<QString>("manualDetail"); // in the first manual row's detail
        const Change nothing = [](RigLogger &) {};
        const Change dropReply = scpiChange([](ScpiSimState &s) { s.unanswered.insert("DATA:OFFS?"); });
        const Change answerAgain = scpiChange([](ScpiSimState &s) { s.unanswered.clear(); });
        const Change garble = [](RigLogger &l) { l.endpoint->injectGarbage("\x15\x15\r\n"); };
        const Change off = switchOff;
        const QString failed = "数据获取失败。";
        const QString reconnecting = "设备重新连接。";
        const QString connected = "设备连接成功。";
        const QString manual = "进入手动重连模式！";
        const QString manualDone = "手动重连成功！";
        const QStringList automatic{failed, reconnecting, connected};

        QTest::newRow("dropped reply")
            << MakeLogger(scpiOverTcp) << nothing << When::Never << dropReply << When::AfterRequest
            << answerAgain << QStringList{failed} << "设备无应答！" << QString();
        QTest::newRow("garbled reply")
            << MakeLogger(scpiOverTcp) << nothing << When::Never << garble << When::Never << nothing
            << QStringList{failed} << "设备应答有误！" << QString();
        QTest::newRow("link dropped after the request")
            << MakeLogger(scpiOverTcp) << nothing << When::Never
            << Change([](RigLogger &l) { l.endpoint->disconnectAfterNextRequest(); }) << When::Never
            << nothing << automatic << "设备无应答！" << QString();
        QTest::newRow("down 10 s") << MakeLogger(scpiOverTcp) << off << When::InPause << nothing
                                   << When::Never << nothing << automatic << "端口无法打开或连接已断开！"
                                   << QString();
        QTest::newRow("down 10 s, pty") << MakeLogger(kvOverPty) << off << When::InPause << nothing
                                        << When::Never << nothing << automatic << "设备无应答！" << QString();
        QTest::newRow("down until the second 继续")
            << MakeLogger(scpiOverTcp) << off << When::SecondContinue << nothing << When::Never << nothing
            << QStringList{failed, reconnecting, manual, manual, manualDone} << "端口无法打开或连接已断开！"
            << QString();
        // A restarted logger that forgot its rate is set up again before it is read.
        QTest::newRow("forgot its scan set-up")
            << MakeLogger(scpiOverTcp) << off << When::InPause
            << scpiChange([](ScpiSimState &s) { s.rate = "SLOW"; }) << When::Never << nothing << automatic
            << "端口无法打开或连接已断开！" << QString();
        QTest::newRow("another serial at the address")
            << MakeLogger(scpiOverTcp) << off << When::InPause
            << scpiChange([](ScpiSimState &s) { s.identity = "NT2411300099"; }) << When::FirstContinue
            << scpiChange([](ScpiSimState &s) { s.identity = "NT2411300008"; })
            << QStringList{failed, reconnecting, manual, manualDone} << "端口无法打开或连接已断开！"
            << "序列号不匹配，请检查连接的设备是否为对应序列号的设备！";
        QTest::newRow("scan set-up refused")
            << MakeLogger(scpiOverTcp) << off << When::InPause
            << scpiChange([](ScpiSimState &s) { s.fixedReplies.insert("RATE", "ERROR"); })
            << When::FirstContinue << scpiChange([](ScpiSimState &s) { s.fixedReplies.clear(); })
            << QStringList{failed, reconnecting, manual, manualDone} << "端口无法打开或连接已断开！"
            << "设备拒绝了请求！";
    }
    void recovers()
    {
        QFETCH(MakeLogger, make);
        QFETCH(Change, down);
        QFETCH(When, upWhen);
        QFETCH(Change, spoil);
        QFETCH(When, fixWhen);
        QFETCH(Change, fix);
        QFETCH(QStringList, heads);
        QFETCH(QString, detail);
        QFETCH(QString, manualDetail);
        Fixture f(make());
        QVERIFY(f.startWith(2));
        const auto at = [&](When when) {
            if (upWhen == when)
                f.logger.endpoint->setSilent(false);
            if (fixWhen == when)
                fix(f.logger);
        };

        const int scansBefore = f.logger.scans();
        spoil(f.logger);
        down(f.logger);
        const QDateTime failedAt = f.clock.now().addMSecs(IntervalMs);
        f.clock.advanceMs(IntervalMs);
        QDateTime storedAt = failedAt;
        if (fixWhen == When::AfterRequest) {
            QVERIFY(QTest::qWaitFor([&] { return f.logger.scans() > scansBefore; }, LongWaitMs));
            at(When::AfterRequest);
        }
        if (heads.contains("设备重新连接。")) {
            // Silent through the pause, then reopened.
            QVERIFY(waitForHead("设备重新连接。") && waitForPause(f));
            const int connections = f.logger.endpoint->connectionCount();
            f.clock.advanceMs(10000);
            at(When::InPause);
            f.clock.advanceMs(OnlineRun::ReconnectPauseMs - 10001);
            QTest::qWait(100);
            QCOMPARE(f.logger.endpoint->connectionCount(), connections);
            QCOMPARE(f.rig.run->state(), State::Reconnecting);
            f.clock.advanceMs(1);
            storedAt = storedAt.addMSecs(OnlineRun::ReconnectPauseMs);
        }
        const int attempts = heads.count("进入手动重连模式！");
        for (int attempt = 1; attempt <= attempts; ++attempt) {
            QVERIFY(QTest::qWaitFor([&] { return f.boxes->size() >= attempt; }, LongWaitMs));
            QCOMPARE(f.rig.run->state(), State::WaitingForUser);
            if (attempt == 1) {
                f.clock.advanceMs(UserMs);
                storedAt = storedAt.addMSecs(UserMs);
            }
            at(attempt == 1 ? When::FirstContinue : When::SecondContinue);
            f.rig.run->continueReconnect();
        }
        QVERIFY(f.waitForRows(3));
        QTRY_COMPARE_WITH_TIMEOUT(auditHeads(), heads, LongWaitMs);

        const QList<Tool::Struct_ParametersData> rows = f.rig.rows("P1");
        QCOMPARE(rows.at(2).Time, storedAt);
        QVERIFY(oneScan(rows.at(2)));
        const QStringList audit = auditRows();
        // A logger that drops its TCP link is seen as down when the link noticed the drop before
        // the request went out; on a loaded machine the request may go out first and stay
        // unanswered.
        const bool droppedTcp = upWhen != When::Never && f.logger.endpoint->port() != 0;
        QVERIFY2(audit.first().contains(detail) || (droppedTcp && audit.first().contains("设备无应答！")),
                 qPrintable(audit.first()));
        QVERIFY2(audit.first().contains(f.logger.record.Signal1), qPrintable(audit.first()));
        if (attempts > 0) {
            const QString &row = audit.at(heads.indexOf("进入手动重连模式！"));
            QVERIFY2(row.contains(f.logger.record.Signal1) && row.contains(manualDetail), qPrintable(row));
        }
        QCOMPARE(f.boxes->size(), attempts);
        for (const QList<QVariant> &box : f.boxes->records())
            QCOMPARE(box, (QList<QVariant>{"提示", "通讯异常，请设备关机重试！"}));
        QCOMPARE(f.rig.states().contains(State::WaitingForUser), attempts > 0);
        if (f.logger.scpi) {
            QMutexLocker locker(&f.logger.scpi->mutex);
            QCOMPARE(f.logger.scpi->rate, QString("FAST"));
        }

        // The run goes on.
        QCOMPARE(f.rig.run->state(), State::Running);
        f.clock.advanceMs(IntervalMs);
        QVERIFY(f.waitForRows(4));
        QVERIFY(oneScan(f.rig.rows("P1").last()));
        f.rig.run->stop();
        QTRY_VERIFY_WITH_TIMEOUT(f.rig.isOver(), LongWaitMs);
        QCOMPARE(f.rig.run->state(), State::Finished);
        QCOMPARE(auditHeads(), heads);
    }

    // Stop ends the run at once whatever it waits for: the next scan, the pause before the reopen,
    // the user, a logger's reply to a scan or to its opening. Nothing is read after it (the
    // logger hears at most the close's unlocking of its front panel), nothing more is opened or
    // stored, and the audit log ends where the run was.
    void stopEnds_data()
    {
        QTest::addColumn<Moment>("moment");
        QTest::addColumn<MakeLogger>("make");
        QTest::addColumn<QString>("lastAudit"); // empty: no row
        QTest::newRow("running") << Moment::Running << MakeLogger(scpiOverTcp) << QString();
        QTest::newRow("running, pty") << Moment::Running << MakeLogger(kvOverPty) << QString();
        QTest::newRow("running, SCPI on a pty") << Moment::Running << MakeLogger(scpiOverPty) << QString();
        QTest::newRow("during the pause") << Moment::InPause << MakeLogger(scpiOverTcp) << "设备重新连接。";
        QTest::newRow("waiting for the user")
            << Moment::WaitingForUser << MakeLogger(scpiOverTcp) << "进入手动重连模式！";
        QTest::newRow("failing read") << Moment::FailingRead << MakeLogger(scpiOverTcp) << QString();
        QTest::newRow("failing read, pty") << Moment::FailingRead << MakeLogger(kvOverPty) << QString();
        QTest::newRow("opening a silent logger")
            << Moment::SilentOpen << MakeLogger(scpiOverTcp) << QString();
        QTest::newRow("opening a silent logger, pty")
            << Moment::SilentOpen << MakeLogger(kvOverPty) << QString();
    }
    void stopEnds()
    {
        QFETCH(Moment, moment);
        QFETCH(MakeLogger, make);
        QFETCH(QString, lastAudit);
        Fixture f(make());
        QVERIFY(reach(f, moment));
        const int requests = f.logger.endpoint->log().size();
        const int connections = f.logger.endpoint->connectionCount();
        const int rows = f.rows();
        QElapsedTimer stopping;
        std::atomic<qint64> endedAfterMs{-1};
        QObject::connect(
            f.rig.run.get(), &OnlineRun::stateChanged, f.rig.run.get(),
            [&](State state) {
                if (state == State::Finished || state == State::Failed)
                    endedAfterMs = stopping.elapsed();
            },
            Qt::DirectConnection);
        stopping.start();
        f.rig.run->stop();
        QTRY_VERIFY_WITH_TIMEOUT(f.rig.isOver(), LongWaitMs);
        const qint64 tookMs = endedAfterMs;
        qInfo("stop %s: %lld ms", QTest::currentDataTag(), tookMs);
        QVERIFY2(tookMs >= 0 && tookMs < StopBoundMs, qPrintable(QString::number(tookMs)));
        QCOMPARE(f.rig.run->state(), moment == Moment::SilentOpen ? State::Failed : State::Finished);
        for (const SimLogEntry &entry : f.logger.endpoint->log().mid(requests))
            QCOMPARE(entry.request, QByteArray("SYST:KLOC 0\r\n"));
        // A logger that answers has its front panel unlocked by the close, on any link.
        if (moment == Moment::Running && f.logger.scpi) {
            QMutexLocker locker(&f.logger.scpi->mutex);
            QVERIFY(!f.logger.scpi->locked);
        }
        QCOMPARE(f.logger.endpoint->connectionCount(), connections);
        QCOMPARE(f.rows(), rows);
        QTest::qWait(100);
        QCOMPARE(auditHeads().isEmpty() ? QString() : auditHeads().last(), lastAudit);
    }

private:
    // Brings the run to the moment a stop is tested at.
    static bool reach(Fixture &f, Moment moment)
    {
        if (moment == Moment::SilentOpen) {
            f.logger.endpoint->setSilent(true);
            f.rig.start();
            return waitForRequest(f, 0);
        }
        if (!f.startWith(2))
            return false;
        switch (moment) {
        case Moment::Running:
            return f.rig.run->state() == State::Running;
        case Moment::FailingRead: {
            const int before = f.logger.endpoint->log().size();
            f.logger.endpoint->setSilent(true);
            f.clock.advanceMs(IntervalMs);
            return waitForRequest(f, before);
        }
        case Moment::InPause:
        case Moment::WaitingForUser:
            switchOff(f.logger);
            f.clock.advanceMs(IntervalMs);
            if (!waitForHead("设备重新连接。") || !waitForPause(f))
                return false;
            if (moment == Moment::InPause)
                return true;
            f.clock.advanceMs(OnlineRun::ReconnectPauseMs);
            return QTest::qWaitFor([&] { return f.boxes->size() == 1; }, LongWaitMs) &&
                   f.rig.run->state() == State::WaitingForUser;
        case Moment::SilentOpen:
            break;
        }
        return false;
    }
    // Waits until the logger has heard a request beyond the first `heard`, and a little more, so
    // that the run waits for its reply.
    static bool waitForRequest(Fixture &f, int heard)
    {
        if (!QTest::qWaitFor([&] { return f.logger.endpoint->log().size() > heard; }, LongWaitMs))
            return false;
        QTest::qWait(200);
        return true;
    }
};

TOVREL_TEST_MAIN(ReconnectTest)
#include "tst_reconnect.moc"
