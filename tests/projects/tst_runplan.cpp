/*
 * Tests the run planning code: how SampleLimits counts a run's samples and cuts a late run off at
 * the end time, how RunPlan turns an interval in seconds into milliseconds, how it checks channel
 * entries against its loggers and projects, and how it views the channel list by project and by
 * logger. Each data slot's rows reach the slot of the same name through QFETCH. Every fixture is
 * built from entry(), logger() and the fixed Start.
 */
#include "RunPlan.h"
#include "TestMain.h"

namespace {

// A channel entry with only its logger index, project index, channel text and display unit set;
// every other field keeps its default.
Struct_ParametersChannel entry(quint32 device, qint32 project, const QString &channel,
                               const QString &unit = {})
{
    Struct_ParametersChannel e;
    e.Device = device;
    e.Project = project;
    e.Channel = channel;
    e.DisplayUnit = unit;
    return e;
}

// A logger with only its model and its interval in seconds set.
Tool::Struct_Collection logger(const QString &model, double interval = 1.0)
{
    Tool::Struct_Collection c;
    c.Model = model;
    c.Interval = interval;
    return c;
}

// A fixed planned start, so each span is an exact millisecond offset from it.
const QDateTime Start(QDate(2026, 3, 1), QTime(8, 0));

} // namespace

class RunPlanTest : public QObject
{
    Q_OBJECT
private slots:
    void sampleCount_data()
    {
        QTest::addColumn<qint64>("spanMs");
        QTest::addColumn<qint64>("intervalMs");
        QTest::addColumn<qint64>("count");
        // The expected count is the whole intervals in the span plus the first sample, with one
        // more for a partial interval: 10000 / 1000 gives 10 + 1 = 11, and 10500 gives 12.
        QTest::newRow("10000 at 1000") << qint64(10000) << qint64(1000) << qint64(11);
        QTest::newRow("10500 at 1000") << qint64(10500) << qint64(1000) << qint64(12);
        QTest::newRow("4500 at 500") << qint64(4500) << qint64(500) << qint64(10);
        QTest::newRow("1 ms at 1000") << qint64(1) << qint64(1000) << qint64(2);
        // A span of zero or less is expected to give no limit.
        QTest::newRow("end equals start") << qint64(0) << qint64(1000) << SampleLimits::Unlimited;
        QTest::newRow("end before start") << qint64(-5000) << qint64(1000) << SampleLimits::Unlimited;
        // An end in 2099 at 1 s: more samples than an int holds, clamped instead of turning negative.
        const qint64 to2099 = Start.msecsTo(QDateTime(QDate(2099, 12, 31), QTime(23, 59, 59)));
        QTest::newRow("2099 at 1 s") << to2099 << qint64(1000) << SampleLimits::Unlimited;
        // 2147483647 ms at 1 ms would give 2147483648 samples, one past the largest int, so no
        // limit is expected.
        QTest::newRow("just above the clamp") << qint64(2147483647) << qint64(1) << SampleLimits::Unlimited;
        // 2147483645 ms at 1 ms gives 2147483646 samples, which still fits in an int.
        QTest::newRow("just below the clamp") << qint64(2147483645) << qint64(1) << qint64(2147483646);
    }
    void sampleCount()
    {
        QFETCH(qint64, spanMs);
        QFETCH(qint64, intervalMs);
        QFETCH(qint64, count);
        QCOMPARE(SampleLimits::sampleCount(spanMs, intervalMs), count);
    }

    // The end-time rule: a punctual run takes exactly the count; a late one stops at the end time.
    void endTime_data()
    {
        QTest::addColumn<qint64>("spanMs");
        QTest::addColumn<qint64>("intervalMs");
        QTest::addColumn<qint64>("lateStartMs"); // sampling began this long after the planned start
        QTest::addColumn<qint64>("periodMs");    // how far apart the samples begin
        QTest::addColumn<qint64>("taken");
        QTest::newRow("punctual 10000")
            << qint64(10000) << qint64(1000) << qint64(0) << qint64(1000) << qint64(11);
        QTest::newRow("punctual 10500")
            << qint64(10500) << qint64(1000) << qint64(0) << qint64(1000) << qint64(12);
        QTest::newRow("punctual 4500 at 500")
            << qint64(4500) << qint64(500) << qint64(0) << qint64(500) << qint64(10);
        // Scans taking 1.5 intervals: samples at 0, 750, ... 4500 ms; 4500 <= 4999, 5250 is not.
        QTest::newRow("slow scans") << qint64(4500) << qint64(500) << qint64(0) << qint64(750) << qint64(7);
        // Sampling began 2 s late: the end stays where it was.
        QTest::newRow("late start") << qint64(10000) << qint64(1000) << qint64(2000) << qint64(1000)
                                    << qint64(9);
        // Sampling began 4 s after a 1 s span had already ended, so no sample is allowed.
        QTest::newRow("begun after the end")
            << qint64(1000) << qint64(1000) << qint64(5000) << qint64(1000) << qint64(0);
    }
    void endTime()
    {
        QFETCH(qint64, spanMs);
        QFETCH(qint64, intervalMs);
        QFETCH(qint64, lateStartMs);
        QFETCH(qint64, periodMs);
        QFETCH(qint64, taken);
        const SampleLimits limits =
            SampleLimits::of(Start, Start.addMSecs(spanMs), intervalMs, Start.addMSecs(lateStartMs));
        // Counts samples until allows() refuses one; the cap of 1000 ends the loop if it never
        // refuses. Each sample begins periodMs after the one before, measured from the actual
        // start.
        qint64 index = 0;
        // With the late start, the end is still 10000 ms after the planned start, so 8000 ms
        // remain: samples at 0, 1000, ... 8000 give 9.
        while (index < 1000 && limits.allows(index, index * periodMs))
            ++index;
        QCOMPARE(index, taken);
    }

    void noEnd()
    {
        // An end equal to the start means no end: lastBeginMs holds nothing, and even a
        // three-millionth sample is allowed.
        const SampleLimits limits = SampleLimits::of(Start, Start, 1000, Start);
        QVERIFY(!limits.lastBeginMs);
        QVERIFY(limits.allows(3000000, qint64(3000000) * 1000));
    }

    void interval_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<qint64>("ms");
        // The expected values round to the nearest millisecond rather than truncating, as 1.001 s
        // giving 1001 and 0.001 s giving 1 show; zero, negative and NaN inputs all give 0.
        QTest::newRow("0.25") << 0.25 << qint64(250);
        QTest::newRow("2.01") << 2.01 << qint64(2010);
        QTest::newRow("1.001") << 1.001 << qint64(1001);
        QTest::newRow("0.2505") << 0.2505 << qint64(250);
        QTest::newRow("0.5") << 0.5 << qint64(500);
        QTest::newRow("1") << 1.0 << qint64(1000);
        QTest::newRow("0.0004") << 0.0004 << qint64(0);
        QTest::newRow("0.001") << 0.001 << qint64(1);
        QTest::newRow("0") << 0.0 << qint64(0);
        QTest::newRow("negative") << -1.0 << qint64(0);
        QTest::newRow("not a number") << std::nan("") << qint64(0);
    }
    void interval()
    {
        QFETCH(double, seconds);
        QFETCH(qint64, ms);
        QCOMPARE(RunPlan::intervalMs(seconds), ms);
    }

    void check_data()
    {
        QTest::addColumn<int>("project");
        QTest::addColumn<quint32>("device");
        QTest::addColumn<double>("interval");
        QTest::addColumn<int>("fault");
        // Loggers 0 and 1 and projects 0 and 1 exist; the third entry's project and logger vary
        // per row. A logger index of 0 after an entry on logger 1 counts as outside the run.
        QTest::newRow("sound") << 1 << 1u << 0.5 << int(PlanFault::None);
        QTest::newRow("project -1") << -1 << 1u << 0.5 << int(PlanFault::EntryOutsideRun);
        QTest::newRow("project 2 of 2") << 2 << 1u << 0.5 << int(PlanFault::EntryOutsideRun);
        QTest::newRow("logger 3 of 2") << 1 << 2u << 0.5 << int(PlanFault::EntryOutsideRun);
        QTest::newRow("loggers out of order") << 1 << 0u << 0.5 << int(PlanFault::EntryOutsideRun);
        // 0.4 ms rounds to 0 ms, so logger A's interval is too short.
        QTest::newRow("0.4 ms") << 1 << 1u << 0.0004 << int(PlanFault::IntervalTooShort);
    }
    void check()
    {
        QFETCH(int, project);
        QFETCH(quint32, device);
        QFETCH(double, interval);
        QFETCH(int, fault);
        RunPlan plan;
        // Only logger A takes the row's interval; B stays at 5 s.
        plan.loggers = {logger("A", interval), logger("B", 5.0)};
        plan.projectNames = QStringList{"P1", "P2"};
        plan.channels = {entry(0, 0, "1"), entry(1, 0, "5"), entry(device, project, "2")};
        QCOMPARE(int(plan.check()), fault);
    }

    // Projects P1 and P2; each channel list entry is "project:unit".
    void projectFault_data()
    {
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("project");
        // A sound plan reports project -1. Two distinct units in a project pass, and a repeated
        // unit does not count twice.
        QTest::newRow("sound") << QStringList{"0:℃", "1:V", "0:%RH", "0:℃"} << int(ProjectFault::None) << -1;
        QTest::newRow("no channels") << QStringList{} << int(ProjectFault::NoChannels) << 0;
        QTest::newRow("second without channels")
            << QStringList{"0:℃", "0:V"} << int(ProjectFault::NoChannels) << 1;
        QTest::newRow("entry outside the projects")
            << QStringList{"0:℃", "2:V", "-1:V"} << int(ProjectFault::NoChannels) << 1;
        QTest::newRow("three units") << QStringList{"0:℃", "1:V", "0:%RH", "0:V"}
                                     << int(ProjectFault::TooManyUnits) << 0;
        QTest::newRow("three units in the second")
            << QStringList{"1:a", "1:b", "0:℃", "1:c"} << int(ProjectFault::TooManyUnits) << 1;
        QTest::newRow("first fault first")
            << QStringList{"1:a", "1:b", "1:c"} << int(ProjectFault::NoChannels) << 0;
        QTest::newRow("empty unit is a unit")
            << QStringList{"0:", "0:V", "0:℃", "1:V"} << int(ProjectFault::TooManyUnits) << 0;
    }
    void projectFault()
    {
        QFETCH(QStringList, entries);
        QFETCH(int, kind);
        QFETCH(int, project);
        RunPlan plan;
        plan.projectNames = QStringList{"P1", "P2"};
        for (const QString &text : entries)
            plan.channels << entry(0, text.section(':', 0, 0).toInt(), "1", text.section(':', 1));
        const ProjectFault fault = plan.projectFault();
        QCOMPARE(int(fault.kind), kind);
        QCOMPARE(fault.project, project);
    }

    void projects()
    {
        RunPlan plan;
        plan.loggers = {logger("A"), logger("B")};
        plan.projectNames = QStringList{"P1", "P2", "P3"};
        plan.channels = {entry(0, 1, "1", "℃"), entry(0, 0, "3", "V"), entry(1, 1, "12", "%RH"),
                         entry(1, 2, "2", "℉")};
        // A label is the 1-based logger number, a dash and the channel text, listed in
        // channel-list order.
        QCOMPARE(plan.projectLabels(1), (QStringList{"1-1", "2-12"}));
        QCOMPARE(plan.projectUnits(1), (QStringList{"℃", "%RH"}));
        QCOMPARE(plan.projectLabels(0), (QStringList{"1-3"}));
        // Value i goes to the project of entry i: 1.5 and 3.5 go to P2, 2.5 to P1 and 4.5 to P3.
        const QList<QList<double>> split = plan.splitByProject({1.5, 2.5, 3.5, 4.5});
        QCOMPARE(split, (QList<QList<double>>{{2.5}, {1.5, 3.5}, {4.5}}));
        QCOMPARE(plan.loggerChannelCount(1), 2);
        const QList<Struct_Channel> second = plan.loggerChannels(1);
        QCOMPARE(second.size(), 2);
        // Number comes from the channel text, in the order of logger 1's entries.
        QCOMPARE(second.at(0).Number, 12u);
        QCOMPARE(second.at(1).Number, 2u);
        // Entries built without an offset are expected to have a multiplier of 1.
        QCOMPARE(second.at(0).Offset_M, 1.0f);
    }
};

TOVREL_TEST_MAIN(RunPlanTest)
#include "tst_runplan.moc"
