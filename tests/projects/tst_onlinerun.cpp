// The on-line run without its window, against simulated loggers over TCP 127.0.0.1 and a pty:
// a whole run, the set-up failures, the start wait, stop, the end time, the store's failures and
// loggers that give the wrong number of values.
#include "ManualClock.h"
#include "RunRig.h"
#include "SampleRefusal.h"
#include "TestMain.h"
#include "ToolSql.h"

#include <QElapsedTimer>
#include <QTcpServer>
#include <algorithm>

using namespace tovrel::test;
using State = OnlineRun::State;

Q_DECLARE_METATYPE(std::function<void(RunRig &)>)

namespace {

constexpr int LongWaitMs = 30000;

// The value text an SCPI logger's reply carries back, as the driver reads it.
double scpiRaw(int channel, int scan)
{
    return QString::number(ScanValues::value(channel, scan), 'g', 12).toDouble();
}

QString stored(double m, double raw, double b)
{
    return QString::number(m * raw + b, 'f', 10);
}

// A TCP port on 127.0.0.1 where nobody listens.
quint16 closedPort()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost);
    return server.serverPort();
}

} // namespace

class OnlineRunTest : public QObject
{
    Q_OBJECT
private slots:
    // Two loggers of two families, two projects, 0.5 s for 4500 ms: ten samples per project, on
    // the test clock, which moves by an interval only once the run waits for it, so a loaded
    // machine's late wake-ups cannot cost a sample.
    void endToEnd()
    {
        ManualClock clock(QDateTime(QDate(2026, 5, 4), QTime(12, 0)));
        RunRig rig;
        RigLogger &scpi = rig.add(scpiLogger(SimEndpoint::Link::Tcp, 0.5));
        RigLogger &kv = rig.add(kvLogger(SimEndpoint::Link::Pty, 5.0));
        rig.plan.projectNames = QStringList{"P1", "P2"};
        rig.assign(0, 0, 2.0, 0.5, 0, 4);
        rig.assign(0, 1, 1.0, 0.0, 4, 4);
        rig.assign(1, 1, 0.5, -1.0, 0, 8);
        rig.assign(1, 0, 1.5, 0.25, 8, 8);
        rig.setTimes(4500, 1500);
        rig.start();
        QTRY_VERIFY_WITH_TIMEOUT(rig.states().contains(State::WaitingForStart) && clock.hasWaiter(),
                                 LongWaitMs);
        // Sampling begins once the time is past the start.
        clock.advanceMs(1501);
        for (int k = 1; k <= 10; ++k) {
            QTRY_VERIFY_WITH_TIMEOUT(scpi.scans() == k && kv.scans() == k && clock.hasWaiter(), LongWaitMs);
            clock.advanceMs(500);
        }
        QTRY_VERIFY_WITH_TIMEOUT(rig.isOver(), LongWaitMs);
        QCOMPARE(rig.run->state(), State::Finished);

        const QList<Tool::Struct_ParametersData> p1 = rig.rows("P1");
        const QList<Tool::Struct_ParametersData> p2 = rig.rows("P2");
        QCOMPARE(p1.size(), 10);
        QCOMPARE(p2.size(), 10);
        // Each sample on its own slot of the 500 ms grid.
        QList<qint64> deviations;
        for (int k = 0; k < 10; ++k) {
            QStringList expected1;
            QStringList expected2;
            for (int ch = 1; ch <= 4; ++ch)
                expected1 << stored(2.0, scpiRaw(ch, k), 0.5);
            for (int ch = 9; ch <= 16; ++ch)
                expected1 << stored(1.5, ScanValues::value(ch, k), 0.25);
            for (int ch = 5; ch <= 8; ++ch)
                expected2 << stored(1.0, scpiRaw(ch, k), 0.0);
            for (int ch = 1; ch <= 8; ++ch)
                expected2 << stored(0.5, ScanValues::value(ch, k), -1.0);
            QCOMPARE(p1.at(k).Data, expected1);
            QCOMPARE(p2.at(k).Data, expected2);
            QCOMPARE(p2.at(k).Time, p1.at(k).Time);
            deviations << qAbs(p1.first().Time.msecsTo(p1.at(k).Time) - 500 * k);
        }
        std::sort(deviations.begin(), deviations.end());
        QCOMPARE(deviations.last(), qint64(0));
        QCOMPARE(scpi.scans(), 10);
        QCOMPARE(kv.scans(), 10);

        const QStringList info = rig.information();
        QCOMPARE(info.size(), 4);
        QCOMPARE(info.at(0), QString("采集设备信息设置中..."));
        QCOMPARE(info.at(1), QString("开始等待中..."));
        QVERIFY(info.at(2).endsWith(" 采集中..."));
        QCOMPARE(info.at(3), QString("采集结束。"));
        QCOMPARE(rig.states(), (QList<State>{State::WaitingForStart, State::Running, State::Finished}));
        QCOMPARE(rig.setupSpy->first().at(1).toString(), QString("设备设置成功！"));
        // The channel table came back with the loggers' own settings.
        const auto table = rig.setupSpy->first().at(2).value<QList<Struct_ParametersChannel>>();
        QCOMPARE(table.size(), 24);
        QVERIFY(table.first().Type != "Auto" && table.last().Range != "Auto");
        // Every link closed: the SCPI logger was unlocked and its connection ended.
        QCOMPARE(scpi.endpoint->openConnectionCount(), 0);
        QVERIFY(!scpi.scpi->locked);
        // All samples were queued for the pages.
        QCOMPARE(rig.run->takeSamples().size(), 10);
    }

    // The project records: every logger in every project, the planned start, the first logger's
    // interval, and per channel of the project its label, the loggers' own settings, unit,
    // correction and display unit.
    void projectRecords_data()
    {
        QTest::addColumn<double>("interval");
        QTest::addColumn<QString>("stored");
        QTest::newRow("0.5 s") << 0.5 << "0.5";
        QTest::newRow("1 s") << 1.0 << "1";
    }
    void projectRecords()
    {
        QFETCH(double, interval);
        QFETCH(QString, stored);
        RunRig rig;
        rig.add(scpiLogger(SimEndpoint::Link::Tcp, interval));
        rig.add(kvLogger(SimEndpoint::Link::Tcp, 5.0));
        rig.plan.projectNames = QStringList{"P1", "P2"};
        rig.assign(0, 0, 2.0, 0.5, 0, 4);
        rig.assign(0, 1, 1.0, 0.0, 4, 4);
        rig.assign(1, 1, 0.123456, -1.0, 0, 2);
        rig.assign(1, 0, 1.0, 0.0, 2, 14);
        rig.plan.channels[9].DisplayUnit = "V";
        rig.setTimes(0, -5000);
        const QString planned = rig.plan.start.toString("yyyy-MM-dd hh:mm:ss");
        rig.start();
        QTRY_VERIFY_WITH_TIMEOUT(!rig.rows("P2").isEmpty(), LongWaitMs);
        rig.run->stop();
        QTRY_VERIFY(rig.isOver());
        const auto table = rig.setupSpy->first().at(2).value<QList<Struct_ParametersChannel>>();
        const QList<Tool::Struct_Parameters> records = rig.records();
        QCOMPARE(records.size(), 2);
        for (int project = 0; project < 2; ++project) {
            const Tool::Struct_Parameters &record = records.at(project);
            QCOMPARE(record.Name, rig.plan.projectNames.at(project));
            QCOMPARE(record.StartTime, planned);
            QVERIFY(QDateTime::fromString(record.SaveTime, "yyyy-MM-dd hh:mm:ss").isValid());
            QCOMPARE(record.Model, (QStringList{"VQ20-NTC-V2", "KV40"}));
            QCOMPARE(record.Serial, (QStringList{rig.plan.loggers[0].Serial, rig.plan.loggers[1].Serial}));
            QCOMPARE(record.SignalMode,
                     (QStringList{rig.plan.loggers[0].SignalMode, rig.plan.loggers[1].SignalMode}));
            QCOMPARE(record.Signal1, (QStringList{"127.0.0.1", "127.0.0.1"}));
            QCOMPARE(record.Signal2, (QStringList{rig.plan.loggers[0].Signal2, rig.plan.loggers[1].Signal2}));
            QCOMPARE(record.Rate, (QStringList{rig.plan.loggers[0].Rate, rig.plan.loggers[1].Rate}));
            QCOMPARE(record.Interval, stored);
            QStringList channels, types, ranges, wires, units, displayUnits;
            for (const Struct_ParametersChannel &entry : table) {
                if (entry.Project != project)
                    continue;
                channels << QString("%1-%2").arg(entry.Device + 1).arg(entry.Channel);
                types << entry.Type;
                ranges << entry.Range;
                wires << entry.Wire;
                units << entry.Unit;
                displayUnits << entry.DisplayUnit;
            }
            QCOMPARE(record.Channel, channels);
            QCOMPARE(record.Setting1, types);
            QCOMPARE(record.Setting2, ranges);
            QCOMPARE(record.Setting3, wires);
            QCOMPARE(record.Unit, units);
            QCOMPARE(record.DisplayUnit, displayUnits);
            // The loggers' own settings, not the table's placeholders.
            QVERIFY(!types.contains("Auto") && !ranges.contains("Auto"));
        }
        QCOMPARE(records.at(0).Channel.mid(0, 5), (QStringList{"1-1", "1-2", "1-3", "1-4", "2-3"}));
        QCOMPARE(records.at(0).Channel.size(), 18);
        QCOMPARE(records.at(1).Channel, (QStringList{"1-5", "1-6", "1-7", "1-8", "2-1", "2-2"}));
        QCOMPARE(records.at(0).Offset_M.mid(3, 2), (QStringList{"2.00000", "1.00000"}));
        QCOMPARE(records.at(0).Offset_B.mid(3, 2), (QStringList{"0.50000", "0.00000"}));
        QCOMPARE(records.at(1).Offset_M.mid(4), (QStringList{"0.12346", "0.12346"}));
        QCOMPARE(records.at(1).Offset_B.mid(4), (QStringList{"-1.00000", "-1.00000"}));
        QCOMPARE(records.at(1).DisplayUnit.last(), QString("V"));
    }

    // Records that cannot all be stored: none is, the run fails as a set-up does, the loggers are
    // closed and nothing is sampled.
    void projectRecordsRefused()
    {
        RunRig rig;
        RigLogger &logger = rig.add(scpiLogger(SimEndpoint::Link::Tcp, 0.25));
        rig.plan.projectNames = QStringList{"P1", "P2"};
        rig.assign(0, 0, 1.0, 0.0, 0, 4);
        rig.assign(0, 1, 1.0, 0.0, 4, 4);
        rig.setTimes(0);
        QVERIFY(ToolSql::exec(QSqlDatabase::database(),
                              "create trigger refuse before insert on Parameters when new.Name = 'P2' "
                              "begin select raise(abort, 'refused'); end"));
        rig.start();
        QTRY_VERIFY_WITH_TIMEOUT(rig.isOver(), LongWaitMs);
        QCOMPARE(rig.run->state(), State::Failed);
        QCOMPARE(rig.setupSpy->first().at(0).toBool(), true);
        QVERIFY(!rig.states().contains(State::Running));
        QVERIFY(rig.records().isEmpty());
        QTest::qWait(600);
        QVERIFY(rig.rows(QString()).isEmpty());
        QCOMPARE(logger.scans(), 0);
        QTRY_COMPARE(logger.endpoint->openConnectionCount(), 0);
        QVERIFY(!logger.scpi->locked);
    }

    // Each set-up failure: its message, nothing stored, no later logger touched, the opened ones
    // closed, and the run gone at once.
    void setupFailures_data()
    {
        QTest::addColumn<std::function<void(RunRig &)>>("spoil");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("firstOpened");
        QTest::newRow("wrong serial")
            << std::function<void(RunRig &)>([](RunRig &rig) { rig.plan.loggers[1].Serial = "NT0000000000"; })
            << "序列号不匹配，请检查连接的设备是否为对应序列号的设备！" << true;
        QTest::newRow("16 of 32 channels") << std::function<void(RunRig &)>([](RunRig &rig) {
            for (int n = 9; n <= 32; ++n)
                rig.plan.loggers[1].CHSerial << QString::number(n);
            for (int n = 9; n <= 32; ++n) {
                Struct_ParametersChannel entry = rig.plan.channels.at(8);
                entry.Channel = QString::number(n);
                rig.plan.channels.insert(8 + n - 1, entry);
            }
            rig.loggers[1]->scpi->channels.resize(32);
            for (int i = 8; i < 16; ++i)
                rig.loggers[1]->scpi->channels[i].open = true;
        }) << "通道参数与设备不匹配!" << true;
        QTest::newRow("other numbers") << std::function<void(RunRig &)>([](RunRig &rig) {
            // Registered 1, 2, 3, 4; the logger has 1, 2, 5, 6 on.
            auto &channels = rig.loggers[1]->scpi->channels;
            for (int i = 0; i < channels.size(); ++i)
                channels[i].open = i == 0 || i == 1 || i == 4 || i == 5;
            rig.plan.loggers[1].CHSerial = QStringList{"1", "2", "3", "4"};
            for (int i = 0; i < 4; ++i)
                rig.plan.channels.removeAt(12);
        }) << "通道参数与设备不匹配!" << true;
        QTest::newRow("unknown model")
            << std::function<void(RunRig &)>([](RunRig &rig) { rig.plan.loggers[1].Model = "VQ99-NONE"; })
            << "设备连接失败,请退出重试！" << false;
        QTest::newRow("refused connection") << std::function<void(RunRig &)>([](RunRig &rig) {
            rig.plan.loggers[1].Signal2 = QString::number(closedPort());
        }) << "设备连接失败,请退出重试！" << true;
        QTest::newRow("interval 0.0004 s")
            << std::function<void(RunRig &)>([](RunRig &rig) { rig.plan.loggers[0].Interval = 0.0004; })
            << "采集间隔设置错误!" << false;
        QTest::newRow("project -1") << std::function<void(RunRig &)>(
                                           [](RunRig &rig) { rig.plan.channels[3].Project = -1; })
                                    << "通道参数与设备不匹配!" << false;
    }
    void setupFailures()
    {
        QFETCH(std::function<void(RunRig &)>, spoil);
        QFETCH(QString, message);
        QFETCH(bool, firstOpened);
        RunRig rig;
        for (int i = 0; i < 3; ++i) {
            rig.add(scpiLogger(SimEndpoint::Link::Tcp, 0.5));
            rig.assign(i, i == 2 ? 1 : 0);
        }
        rig.plan.projectNames = QStringList{"P1", "P2"};
        rig.setTimes(0);
        spoil(rig);
        rig.start();
        QTRY_VERIFY_WITH_TIMEOUT(rig.isOver(), LongWaitMs);
        QCOMPARE(rig.run->state(), State::Failed);
        QCOMPARE(rig.setupSpy->size(), 1);
        QCOMPARE(rig.setupSpy->first().at(0).toBool(), false);
        QCOMPARE(rig.setupSpy->first().at(1).toString(), message);
        QVERIFY(!rig.information().contains("开始等待中..."));
        QVERIFY(rig.rows(QString()).isEmpty());
        QCOMPARE(rig.loggers[0]->endpoint->connectionCount(), firstOpened ? 1 : 0);
        QCOMPARE(rig.loggers[2]->endpoint->connectionCount(), 0);
        QTRY_COMPARE(rig.loggers[0]->endpoint->openConnectionCount(), 0);
        QTRY_COMPARE(rig.loggers[1]->endpoint->openConnectionCount(), 0);
        // Nothing is left to wait for: the run's end has been seen. The time is a figure for the log.
        QElapsedTimer closing;
        closing.start();
        rig.run.reset();
        qInfo() << QTest::currentDataTag() << "closed in" << closing.elapsed() << "ms";
    }

    // The run's own connection cannot be opened: said on the message line, nothing sampled (nor
    // the project records, which go first through that connection), the loggers closed.
    void databaseCannotOpen()
    {
        RunRig rig;
        RigLogger &logger = rig.addSole(scpiLogger(SimEndpoint::Link::Tcp, 0.25));
        rig.setTimes(0);
        // The GUI's connection follows the file to its new name; the run's own, made anew, finds a
        // folder in its place.
        QSqlDatabase db = QSqlDatabase::database();
        db.close();
        QVERIFY(QDir().rename("DAQ.db3", "moved.db3"));
        QVERIFY(QDir().mkdir("DAQ.db3"));
        db.setDatabaseName("moved.db3");
        QVERIFY(db.open());
        rig.start();
        QTRY_VERIFY_WITH_TIMEOUT(rig.isOver(), LongWaitMs);
        QCOMPARE(rig.run->state(), State::Failed);
        QCOMPARE(rig.setupSpy->first().at(0).toBool(), true);
        QVERIFY(rig.records().isEmpty());
        QCOMPARE(rig.information().last(), QString("打开数据库失败！"));
        QCOMPARE(logger.scans(), 0);
        QTRY_COMPARE(logger.endpoint->openConnectionCount(), 0);
        db.close();
        QVERIFY(QDir().rmdir("DAQ.db3"));
        QVERIFY(QDir().rename("moved.db3", "DAQ.db3"));
        db.setDatabaseName("DAQ.db3");
        QVERIFY(db.open());
    }

    // The start wait runs on the clock: a test crosses it in milliseconds, and stop ends it.
    void startWait_data()
    {
        QTest::addColumn<bool>("reachStart");
        QTest::newRow("stopped while waiting") << false;
        QTest::newRow("start reached") << true;
    }
    void startWait()
    {
        QFETCH(bool, reachStart);
        ManualClock clock(QDateTime(QDate(2026, 5, 4), QTime(23, 59, 58)));
        RunRig rig;
        rig.addSole(scpiLogger(SimEndpoint::Link::Tcp, 0.5));
        rig.setTimes(4500, 3000);
        rig.start();
        QTRY_VERIFY_WITH_TIMEOUT(rig.states().contains(State::WaitingForStart), LongWaitMs);
        QCOMPARE(rig.information().last(), QString("开始等待中..."));
        clock.advanceMs(2999);
        QTest::qWait(50);
        QCOMPARE(rig.run->state(), State::WaitingForStart);
        if (!reachStart) {
            rig.run->stop();
            QTRY_VERIFY(rig.isOver());
            QCOMPARE(rig.run->state(), State::Failed);
            QCOMPARE(rig.setupSpy->first().at(1).toString(), QString("手动停止采集！"));
            QVERIFY(rig.rows(QString()).isEmpty());
            return;
        }
        clock.advanceMs(2);
        // Past midnight, each sample on the clock's deadline.
        for (int k = 0; k < 4; ++k) {
            QTRY_COMPARE(rig.rows("P1").size(), k + 1);
            clock.advanceMs(500);
        }
        const QList<Tool::Struct_ParametersData> rows = rig.rows("P1");
        QCOMPARE(rows.first().Time, QDateTime(QDate(2026, 5, 5), QTime(0, 0, 1, 1)));
        QCOMPARE(rows.at(3).Time, QDateTime(QDate(2026, 5, 5), QTime(0, 0, 2, 501)));
        rig.run->stop();
        QTRY_VERIFY(rig.isOver());
    }

    // The time of day moved during the start wait, by the user or by a machine that slept (its
    // monotonic count stands still meanwhile): sampling begins when the time of day reaches the
    // planned start, found within one slice of the wait.
    void startWaitFollowsTimeOfDay_data()
    {
        QTest::addColumn<qint64>("startInMs");
        QTest::addColumn<qint64>("shiftMs");
        QTest::addColumn<qint64>("firstMs");
        QTest::addColumn<qint64>("secondMs");
        const qint64 slice = OnlineRun::StartWaitSliceMs;
        const qint64 hour = 3600 * 1000;
        QTest::newRow("clock set past the start") << hour << hour + 1000 << slice << qint64(0);
        QTest::newRow("machine slept through the start") << hour / 2 << 2 * hour << slice << qint64(0);
        QTest::newRow("clock set forward, start still ahead") << hour << hour / 2 << slice << hour / 2;
        QTest::newRow("clock set back") << qint64(3000) << -hour / 6 << qint64(3001) << hour / 6;
    }
    void startWaitFollowsTimeOfDay()
    {
        QFETCH(qint64, startInMs);
        QFETCH(qint64, shiftMs);
        QFETCH(qint64, firstMs);
        QFETCH(qint64, secondMs);
        const QDateTime begin(QDate(2026, 5, 4), QTime(12, 0));
        ManualClock clock(begin);
        RunRig rig;
        rig.addSole(scpiLogger(SimEndpoint::Link::Tcp, 0.5));
        rig.setTimes(0, startInMs);
        rig.start();
        QTRY_VERIFY_WITH_TIMEOUT(rig.states().contains(State::WaitingForStart), LongWaitMs);
        clock.set(clock.now().addMSecs(shiftMs));
        clock.advanceMs(firstMs);
        if (secondMs > 0) {
            QTest::qWait(100);
            QCOMPARE(rig.run->state(), State::WaitingForStart);
            clock.advanceMs(secondMs);
        }
        QTRY_COMPARE_WITH_TIMEOUT(rig.rows("P1").size(), 1, LongWaitMs);
        // The clock stands still meanwhile: the first sample is taken at the moment the wait saw
        // the start passed.
        const QDateTime first = rig.rows("P1").first().Time;
        QCOMPARE(first, begin.addMSecs(shiftMs + firstMs + secondMs));
        QVERIFY(first > rig.plan.start);
        rig.run->stop();
        QTRY_VERIFY(rig.isOver());
    }

    // A failing set-up says so at once, however far away the start is.
    void failureBeforeDistantStart()
    {
        ManualClock clock(QDateTime(QDate(2026, 5, 4), QTime(12, 0)));
        RunRig rig;
        rig.addSole(scpiLogger(SimEndpoint::Link::Tcp, 0.5));
        rig.plan.loggers[0].Serial = "NT0000000000";
        rig.setTimes(4500, 3600 * 1000);
        rig.start();
        QTRY_VERIFY_WITH_TIMEOUT(rig.isOver(), 5000);
        QCOMPARE(rig.setupSpy->first().at(1).toString(),
                 QString("序列号不匹配，请检查连接的设备是否为对应序列号的设备！"));
    }

    // Stop ends the wait for the next sample at once: on the test clock, which stands still, that
    // wait would never end by itself. Nothing is stored after it.
    void stopMidRun()
    {
        ManualClock clock(QDateTime(QDate(2026, 5, 4), QTime(12, 0)));
        RunRig rig;
        rig.addSole(scpiLogger(SimEndpoint::Link::Tcp, 0.5));
        rig.setTimes(0, -1000);
        rig.start();
        for (int k = 1; k <= 3; ++k) {
            if (k > 1)
                clock.advanceMs(500);
            QTRY_VERIFY_WITH_TIMEOUT(rig.rows("P1").size() == k && clock.hasWaiter(), LongWaitMs);
        }
        rig.run->stop();
        QTRY_VERIFY_WITH_TIMEOUT(rig.isOver(), LongWaitMs);
        QCOMPARE(rig.loggers[0]->scans(), 3);
        QCOMPARE(rig.rows("P1").size(), 3);
        QCOMPARE(rig.run->state(), State::Finished);
        QVERIFY(rig.states().contains(State::Stopping));
        QVERIFY(!rig.information().contains("采集结束。"));
    }

    // Scans taking 1.5 intervals: the run ends at its end time, not after its count of samples.
    void slowScansEndAtEndTime()
    {
        RunRig rig;
        RigLogger &logger = rig.addSole(scpiLogger(SimEndpoint::Link::Tcp, 0.5));
        rig.setTimes(4500);
        OnlineRun &run = rig.start();
        QObject::connect(&run, &OnlineRun::stateChanged, [&logger](State state) {
            if (state == State::Running)
                logger.endpoint->setReplyDelay(750);
        });
        QTRY_VERIFY_WITH_TIMEOUT(rig.isOver(), LongWaitMs);
        const QList<Tool::Struct_ParametersData> rows = rig.rows("P1");
        // A loaded machine may wake late and fit fewer scans; never more than the time allows.
        QVERIFY2(rows.size() >= 3 && rows.size() <= 8, qPrintable(QString::number(rows.size())));
        QVERIFY(rows.last().Time <= rig.plan.end.addMSecs(499));
        QVERIFY(rig.information().contains("采集结束。"));
    }

    // A database that refuses samples for a while (as a full disk would) costs none: they wait,
    // in order, and are stored for every project once it takes them again. Nothing is said.
    void storeRefusedForAWhile()
    {
        RunRig rig;
        rig.add(scpiLogger(SimEndpoint::Link::Tcp, 0.25));
        rig.plan.projectNames = QStringList{"P1", "P2"};
        rig.assign(0, 0, 1.0, 0.0, 0, 4);
        rig.assign(0, 1, 1.0, 0.0, 4, 4);
        rig.setTimes(0);
        QVERIFY(refuseSamples(false));
        rig.start();
        QTRY_VERIFY_WITH_TIMEOUT(rig.rows("P1").size() >= 2, LongWaitMs);
        const RigLogger &logger = *rig.loggers.front();
        for (int streak = 0; streak < 2; ++streak) {
            QVERIFY(refuseSamples(true));
            const int refusedFrom = logger.scans();
            QTRY_VERIFY_WITH_TIMEOUT(logger.scans() >= refusedFrom + 3, LongWaitMs);
            QVERIFY(refuseSamples(false));
            const int before = rig.rows("P1").size();
            QTRY_VERIFY_WITH_TIMEOUT(rig.rows("P1").size() >= before + 2, LongWaitMs);
        }
        rig.run->stop();
        QTRY_VERIFY(rig.isOver());
        const QList<Tool::Struct_ParametersData> p1 = rig.rows("P1");
        const QList<Tool::Struct_ParametersData> p2 = rig.rows("P2");
        QCOMPARE(p2.size(), p1.size());
        QCOMPARE(scanIndices(p1), consecutive(p1.size()));
        for (int i = 0; i < p1.size(); ++i)
            QCOMPARE(p1.at(i).Time, p2.at(i).Time);
        QCOMPARE(rig.run->takeSamples().size(), p1.size());
        QVERIFY(!rig.information().contains("数据保存失败！"));
    }

    // A run that ends by itself while the database refuses its samples: what waits gets a while
    // longer, and a database that takes samples again within it gets every scan the logger
    // answered, in order. How many scans a loaded machine fits into the run does not matter.
    void storeRefusedAtEnd()
    {
        RunRig rig;
        RigLogger &logger = rig.addSole(scpiLogger(SimEndpoint::Link::Tcp, 0.25));
        rig.setTimes(750);
        QVERIFY(refuseSamples(true));
        rig.start();
        QTRY_VERIFY_WITH_TIMEOUT(rig.states().contains(State::Storing), LongWaitMs);
        QVERIFY(refuseSamples(false));
        QTRY_VERIFY_WITH_TIMEOUT(rig.isOver(), LongWaitMs);
        QVERIFY(logger.scans() >= 1);
        QCOMPARE(scanIndices(rig.rows("P1")), consecutive(logger.scans()));
        QCOMPARE(rig.run->lostSamples(), 0);
        QVERIFY(!rig.information().contains("数据保存失败！"));
        QCOMPARE(rig.information().last(), QString("采集结束。"));
        QVERIFY(RunRig::auditRows("数据异常").isEmpty());
    }

    // Another program holding a write transaction for 12 scans (3 s at 250 ms): nothing is lost,
    // nothing is said, and no scan is taken for a failed one.
    void databaseHeldElsewhere()
    {
        RunRig rig;
        RigLogger &logger = rig.addSole(scpiLogger(SimEndpoint::Link::Tcp, 0.25));
        rig.setTimes(0);
        rig.start();
        QTRY_VERIFY_WITH_TIMEOUT(rig.rows("P1").size() >= 2, LongWaitMs);
        {
            DatabaseHold hold("begin exclusive");
            QVERIFY(hold.isHeld());
            const int heldFrom = logger.scans();
            QTRY_VERIFY_WITH_TIMEOUT(logger.scans() >= heldFrom + 12, LongWaitMs);
            QVERIFY(hold.release());
        }
        const int before = rig.rows("P1").size();
        QTRY_VERIFY_WITH_TIMEOUT(rig.rows("P1").size() >= before + 3, LongWaitMs);
        rig.run->stop();
        QTRY_VERIFY(rig.isOver());
        const QList<Tool::Struct_ParametersData> rows = rig.rows("P1");
        QCOMPARE(scanIndices(rows), consecutive(rows.size()));
        // The stop drops at most the scan in hand.
        QVERIFY2(rows.size() >= logger.scans() - 1, qPrintable(QString::number(logger.scans())));
        QVERIFY(!rig.information().contains("数据保存失败！"));
        QVERIFY(!rig.states().contains(State::Reconnecting));
    }

    // Samples that wait for the database when sampling ends, by the end time or by a stop, on the
    // test clock at 10 s: the run says it stores them and gives the database its while; what it
    // takes then is stored, what it still refuses is counted, said once and written to the audit
    // log with its times.
    void storeWaitsAtEnd_data()
    {
        QTest::addColumn<bool>("stop");
        QTest::addColumn<bool>("writeLock"); // else the database refuses samples, as a full disk would
        QTest::addColumn<bool>("released");
        QTest::newRow("ends, write lock let go") << false << true << true;
        QTest::newRow("stopped, write lock let go") << true << true << true;
        QTest::newRow("ends, refused to the end") << false << false << false;
        QTest::newRow("stopped, refused to the end") << true << false << false;
    }
    void storeWaitsAtEnd()
    {
        QFETCH(bool, stop);
        QFETCH(bool, writeLock);
        QFETCH(bool, released);
        const QDateTime begin(QDate(2026, 5, 4), QTime(12, 0));
        ManualClock clock(begin);
        RunRig rig;
        RigLogger &logger = rig.addSole(scpiLogger(SimEndpoint::Link::Tcp, 10.0));
        rig.setTimes(stop ? 0 : 10000, -1000);
        rig.start();
        int refused = 0;
        QObject::connect(
            rig.run.get(), &OnlineRun::sampleTimed, this,
            [&refused](const OnlineRun::SampleTiming &timing) { refused += timing.stored ? 0 : 1; },
            Qt::QueuedConnection);
        QTRY_COMPARE_WITH_TIMEOUT(rig.rows("P1").size(), 1, LongWaitMs);
        std::unique_ptr<DatabaseHold> hold;
        if (writeLock) {
            hold = std::make_unique<DatabaseHold>();
            QVERIFY(hold->isHeld());
        } else {
            QVERIFY(refuseSamples(true));
        }
        const auto release = [&] { QVERIFY(writeLock ? hold->release() : refuseSamples(false)); };
        clock.advance(10);
        QTRY_COMPARE_WITH_TIMEOUT(refused, 1, LongWaitMs);
        if (stop)
            rig.run->stop();
        else
            clock.advance(10);
        QTRY_VERIFY_WITH_TIMEOUT(rig.states().contains(State::Storing), LongWaitMs);
        QVERIFY(!rig.isOver());
        if (released)
            release();
        clock.advanceMs(OnlineRun::FinalStoreWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(rig.isOver(), LongWaitMs);
        if (!released)
            release();
        QCOMPARE(rig.run->state(), State::Finished);
        QCOMPARE(logger.scans(), 2);
        QCOMPARE(rig.rows("P1").size(), released ? 2 : 1);
        QCOMPARE(rig.run->lostSamples(), released ? 0 : 1);
        QCOMPARE(rig.information().count("数据保存失败！"), released ? 0 : 1);
        const QString lostAt = begin.addSecs(10).toString("yyyy-MM-dd hh:mm:ss");
        QCOMPARE(RunRig::auditRows("数据异常"),
                 released ? QStringList() : QStringList{QString("1 个采样未保存：%1 至 %1").arg(lostAt)});
    }

    // The run's audit rows while another program holds a write lock longer than any busy wait:
    // they wait in the run's store like its samples and are in the audit log once it lets go.
    void auditRowsWaitForHeldDatabase()
    {
        RunRig rig;
        RigLogger &logger = rig.addSole(scpiLogger(SimEndpoint::Link::Tcp, 0.25));
        rig.setTimes(0);
        rig.start();
        QTRY_VERIFY_WITH_TIMEOUT(rig.rows("P1").size() >= 2, LongWaitMs);
        {
            DatabaseHold hold;
            QVERIFY(hold.isHeld());
            // One scan gets a reply short of values; the read right after it gets the right one.
            logger.endpoint->injectGarbage("1,2,3\r\n");
            QTRY_VERIFY_WITH_TIMEOUT(rig.states().contains(State::Reconnecting), LongWaitMs);
            // Longer than the default connection's own busy wait of 5 s.
            QTest::qWait(6000);
            QVERIFY(hold.release());
        }
        QTRY_COMPARE_WITH_TIMEOUT(RunRig::auditHeads("通讯异常"), QStringList{"数据获取失败。"}, LongWaitMs);
        rig.run->stop();
        QTRY_VERIFY_WITH_TIMEOUT(rig.isOver(), LongWaitMs);
        const QList<int> scans = scanIndices(rig.rows("P1"));
        QVERIFY(scans.size() > 2);
        for (int k = 1; k < scans.size(); ++k)
            QVERIFY(scans.at(k) > scans.at(k - 1));
        QCOMPARE(rig.run->lostSamples(), 0);
    }

    // One logger giving a value too many for a scan, the other one too few: each failed read is
    // made again at once, and no stored row ever holds a value of another channel.
    void wrongValueCounts()
    {
        RunRig rig;
        RigLogger &first = rig.add(scpiLogger(SimEndpoint::Link::Tcp, 0.25));
        RigLogger &second = rig.add(scpiLogger(SimEndpoint::Link::Tcp, 0.25));
        rig.plan.projectNames = QStringList{"P1", "P2"};
        rig.assign(0, 0);
        rig.assign(1, 1);
        rig.setTimes(0);
        rig.start();
        QTRY_VERIFY_WITH_TIMEOUT(rig.rows("P1").size() >= 2, LongWaitMs);
        const QList<std::pair<RigLogger *, QByteArray>> faults{{&first, "1,2,3,4,5,6,7,8,9\r\n"},
                                                               {&second, "1,2,3,4,5,6,7\r\n"}};
        for (const auto &fault : faults) {
            // One scan gets the wrong reply; the read right after it gets the right one.
            fault.first->endpoint->injectGarbage(fault.second);
            const int before = rig.rows("P1").size();
            QTRY_VERIFY_WITH_TIMEOUT(rig.rows("P1").size() >= before + 2, LongWaitMs);
        }
        rig.run->stop();
        QTRY_VERIFY(rig.isOver());
        QVERIFY(rig.states().contains(State::Reconnecting));
        const QList<Tool::Struct_ParametersData> all = rig.rows(QString());
        // Each fault cost the first logger one scan, which was not stored.
        QVERIFY(all.size() / 2 <= first.scans() - 2);
        for (const Tool::Struct_ParametersData &row : all) {
            const QList<double> values = Tool::StringToDouble(row.Data);
            QCOMPARE(values.size(), 8);
            for (int j = 0; j < 8; ++j)
                QVERIFY(qAbs(values.at(j) - values.at(0) - j) < 1e-6);
        }
    }

    // The GUI thread blocked for 2 s during a 4 s run at 250 ms: sampling goes on meanwhile, no scan
    // fails and every scan is stored. A loaded machine may wake the run late and lose a slot to
    // it, so what is judged is what the run promises: the logger is scanned while the GUI thread
    // sleeps, each sample has a time of its own, and there are no more samples than the run's 17
    // slots (a stall made up for would add some). A sample is stamped when the run woke for it,
    // so one woken late may lie as close to the next as a busy machine makes it: the gaps are
    // logged, not judged.
    void guiStall()
    {
        constexpr qint64 IntervalMs = 250;
        constexpr qint64 StallMs = 2000;
        RunRig rig;
        RigLogger &logger = rig.addSole(scpiLogger(SimEndpoint::Link::Tcp, IntervalMs / 1000.0));
        rig.setTimes(4000);
        rig.start();
        QTRY_VERIFY_WITH_TIMEOUT(rig.rows("P1").size() >= 1, LongWaitMs);
        const int beforeStall = logger.scans();
        QThread::msleep(StallMs);
        QVERIFY2(logger.scans() > beforeStall, qPrintable(QString::number(beforeStall)));
        QTRY_VERIFY_WITH_TIMEOUT(rig.isOver(), LongWaitMs);
        const QList<Tool::Struct_ParametersData> rows = rig.rows("P1");
        QCOMPARE(logger.scans(), rows.size());
        QVERIFY2(rows.size() <= 17, qPrintable(QString::number(rows.size())));
        QList<qint64> gaps;
        for (int k = 1; k < rows.size(); ++k) {
            gaps << rows.at(k - 1).Time.msecsTo(rows.at(k).Time);
            QVERIFY2(gaps.last() > 0,
                     qPrintable(QStringLiteral("%1 ms between samples %2 and %3").arg(gaps.last()).arg(k - 1).arg(k)));
        }
        qInfo() << "gaps between samples, ms:" << gaps;
        QVERIFY(!rig.states().contains(State::Reconnecting));
    }
};

TOVREL_TEST_MAIN(OnlineRunTest)
#include "tst_onlinerun.moc"
