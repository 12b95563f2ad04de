// ReportContent: rows, unit groups, segment row ranges, statistics and number texts of a report,
// over projects stored and read back through Tool.
#include "ReportContent.h"
#include "ReportFixture.h"
#include "ReportTextsFixture.h"
#include "ScratchDatabase.h"

using namespace tovrel::test;

namespace {

// Flag 0 is the data table, 1 and 2 are the first unit group's horizontal and vertical tables, and
// 3 and 4 the second group's. overviewIsNumberedWithoutGaps shows this order.
const QList<bool> WorkOnly{true, false, false, false, false};
const QList<bool> AllTables{true, true, true, true, true};

// Segment times are given in milliseconds from reportBase, the first sample's time. The samples
// follow one second apart.
QDateTime at(int ms)
{
    return reportBase().addMSecs(ms);
}

// A stored project of the given units and value columns (column c is channel c's values).
ReportContent content(const QStringList &units, const QList<QStringList> &columns, const QList<bool> &flags,
                      const QList<QPair<int, int>> &segments, int decimals = 2)
{
    // All tests share the one database opened in initTestCase, so each call stores its project
    // under a new name: P1, P2 and so on.
    static int projects = 0;
    Tool::Struct_Parameters project = reportProject(QStringLiteral("P%1").arg(++projects), units);
    // An empty column list gives a project with no samples.
    const int rows = columns.isEmpty() ? 0 : columns.first().size();
    QList<Tool::Struct_ParametersData> samples =
        reportSamples(project, rows, [&](int r, int c) { return columns.at(c).at(r); });
    // qFatal ends the whole run: a helper that returns a value cannot use QVERIFY.
    if (!storeProject(project, samples))
        qFatal("the project was not stored");
    QList<QDateTime> starts;
    QList<QDateTime> ends;
    QStringList remarks;
    for (const auto &segment : segments) {
        starts << at(segment.first);
        ends << at(segment.second);
        // Remarks are numbered from 1 in segment order.
        remarks << QStringLiteral("段%1").arg(remarks.size() + 1);
    }
    ReportContent result;
    result.SetData(decimals, flags, project, samples, starts, ends, remarks, QStringLiteral("V2.0.13"));
    return result;
}

// Converts the UTF-8 literals to QString, so unit signs and Chinese texts can be written inline.
QStringList series(std::initializer_list<const char *> values)
{
    QStringList list;
    for (const char *value : values)
        list << QString::fromUtf8(value);
    return list;
}

} // namespace

class TestReportContent : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void segmentRows_data();
    void segmentRows();
    void rowsOfAProjectWithoutSamples();
    void deviationIsThePopulations();
    void tiesNameTheFirstChannel();
    void decimals_data();
    void decimals();
    void zeroHasNoSign();
    void overviewIsNumberedWithoutGaps();
    void unitGroups_data();
    void unitGroups();
    void emptyGroup();
    void shortSampleCountsZero();
    void deviceChannelCounts();

private:
    std::unique_ptr<ScratchDatabase> m_db;
};

void TestReportContent::initTestCase()
{
    m_db = std::make_unique<ScratchDatabase>();
    QVERIFY(m_db->isReady());
}

void TestReportContent::segmentRows_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    // Samples at 0, 1, ..., 9 s. A segment holds the samples from its start to its end and none
    // after it; one without a sample inside holds no row (-1).
    QTest::newRow("whole span") << 0 << 9000 << 0 << 9;
    QTest::newRow("end between samples: none after it") << 2000 << 4500 << 2 << 4;
    QTest::newRow("start between samples takes the next") << 2500 << 4000 << 3 << 4;
    // A segment whose start and end both fall on one sample holds just that sample.
    QTest::newRow("times on samples to the millisecond") << 3000 << 3000 << 3 << 3;
    QTest::newRow("one millisecond after a sample") << 3001 << 6001 << 4 << 6;
    QTest::newRow("end one millisecond before a sample") << 2000 << 3999 << 2 << 3;
    QTest::newRow("between two samples: no row") << 4100 << 4900 << -1 << -1;
    QTest::newRow("start after the last sample: no row") << 9500 << 9800 << -1 << -1;
    // Negative offsets put the whole segment before the first sample.
    QTest::newRow("end before the first sample: no row") << -900 << -100 << -1 << -1;
}

void TestReportContent::segmentRows()
{
    QFETCH(int, start);
    QFETCH(int, end);
    QFETCH(int, first);
    QFETCH(int, last);
    QStringList values;
    for (int r = 0; r < 10; ++r)
        values << QString::number(r);
    // The one channel's value equals its row index, so max is the last row and mean the middle.
    // For example, 2500 to 4000 holds rows 3 and 4, with max 4 and mean 3.5.
    const ReportContent report = content({QStringLiteral("℃")}, {values}, AllTables, {{start, end}});
    QCOMPARE(report.segments().size(), 1);
    QCOMPARE(report.segments().at(0).FirstRow, first);
    QCOMPARE(report.segments().at(0).LastRow, last);
    // The start text is the segment's own start, to the second, even where no sample falls on it.
    QCOMPARE(report.segments().at(0).StartText, at(start).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
    // The statistics count the segment's rows and no other.
    const ReportVertical vertical = report.vertical(0, 0);
    // A segment without rows has no lines in either table.
    if (first < 0) {
        QCOMPARE(report.horizontalLineCount(0, 0), 0);
        QCOMPARE(vertical.Lines.size(), 0);
        return;
    }
    QCOMPARE(report.horizontalLineCount(0, 0), last - first + 1);
    QCOMPARE(vertical.Lines.size(), 1);
    QCOMPARE(vertical.Lines.at(0).at(0), double(last)); // max
    QCOMPARE(vertical.Lines.at(0).at(2), (first + last) / 2.0); // mean
}

void TestReportContent::rowsOfAProjectWithoutSamples()
{
    // Two segments over no samples: neither holds a row, and their FirstRow is -1.
    const ReportContent report = content({QStringLiteral("℃")}, {}, AllTables, {{0, 1000}, {1000, 2000}});
    QCOMPARE(report.rowCount(), 0);
    for (const ReportSegment &segment : report.segments()) {
        QCOMPARE(segment.rowCount(), 0);
        QCOMPARE(segment.FirstRow, -1);
    }
    QCOMPARE(report.horizontalLineCount(0, 0), 0);
    // A vertical table without rows still has its ten summary texts, all empty.
    QCOMPARE(report.vertical(0, 1).Summary, QStringList(QVector<QString>(10).toList()));
}

void TestReportContent::deviationIsThePopulations()
{
    // Two rows of two channels: channel 1 holds 1 and 3 over time, row 1 holds 1 and 3 across.
    const ReportContent report = content({QStringLiteral("℃"), QStringLiteral("℃")},
                                         {series({"1", "3"}), series({"3", "5"})}, AllTables, {{0, 1000}});
    const ReportVertical vertical = report.vertical(0, 0);
    // Channel 1-1 holds 1 and 3: max 3, min 1, mean 2, then three differences, and 1.00 last as
    // the population deviation. The sample deviation would read 1.41.
    QCOMPARE(report.numbers(vertical.Lines.at(0)),
             series({"3.00", "1.00", "2.00", "1.00", "1.00", "2.00", "1.00"}));
    const QStringList line = report.horizontalLine(0, report.row(0));
    // Row 0 holds 1 at 1-1 and 3 at 1-2, so max 3 is at 1-2 and min 1 at 1-1. Each channel value
    // is labelled channel-first.
    QCOMPARE(line, series({"01-02 03:04:00.000", "3.00", "1-2", "1.00", "1-1", "2.00", "1.00", "1.00", "2.00", "1.00"}));
    // Channel means 2 and 4: overall mean 3.
    QCOMPARE(vertical.Summary, series({"1-1/2.00", "1-2/4.00", "1-2/5.00", "1-1/1.00", "3.00", "2.00", "1.00",
                                       "2.00", "1.00", ""}));
}

void TestReportContent::tiesNameTheFirstChannel()
{
    const ReportContent report = content({QStringLiteral("℃"), QStringLiteral("℃"), QStringLiteral("℃")},
                                         {series({"2", "2"}), series({"2", "2"}), series({"2", "2"})}, AllTables,
                                         {{0, 1000}});
    const QStringList line = report.horizontalLine(0, report.row(1));
    // All values are equal, so max and min both name 1-1, the first channel, and the deviation is
    // 0.00.
    QCOMPARE(line.at(2), QStringLiteral("1-1"));
    QCOMPARE(line.at(4), QStringLiteral("1-1"));
    QCOMPARE(line.at(9), QStringLiteral("0.00"));
    const QStringList summary = report.vertical(0, 0).Summary;
    // The lowest and highest mean, the highest max and the lowest min all name channel 1-1 on a
    // tie.
    QCOMPARE(summary.mid(0, 4), series({"1-1/2.00", "1-1/2.00", "1-1/2.00", "1-1/2.00"}));
}

void TestReportContent::decimals_data()
{
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("0 decimals: no point") << 0 << "2.46" << "2";
    QTest::newRow("1 decimal rounds") << 1 << "2.46" << "2.5";
    QTest::newRow("1 decimal pads") << 1 << "2" << "2.0";
    QTest::newRow("2 decimals") << 2 << "2.456" << "2.46";
    // A value that does not parse as a number is counted as 0, in the row values and in the
    // statistics.
    QTest::newRow("no number counts 0") << 2 << "abc" << "0.00";
}

void TestReportContent::decimals()
{
    QFETCH(int, decimals);
    QFETCH(QString, value);
    QFETCH(QString, text);
    const ReportContent report =
        content({QStringLiteral("℃"), QStringLiteral("℃")}, {QStringList{value}, QStringList{value}}, AllTables,
                {{0, 0}}, decimals);
    QCOMPARE(report.numbers(report.row(0).Values), (QStringList{text, text}));
    QCOMPARE(report.horizontalLine(0, report.row(0)).at(1), text);
    QCOMPARE(report.numbers(report.vertical(0, 0).Lines.at(0)).at(2), text);
}

void TestReportContent::zeroHasNoSign()
{
    const ReportContent report = content({QStringLiteral("℃")}, {series({"0.1", "0.1", "0.1"})}, AllTables,
                                         {{0, 2000}});
    QCOMPARE(report.number(-0.001), QStringLiteral("0.00"));
    QCOMPARE(report.number(-0.0), QStringLiteral("0.00"));
    // -0.005 still rounds to -0.01, so only values that round to zero lose their sign.
    QCOMPARE(report.number(-0.005), QStringLiteral("-0.01"));
    // max − mean of equal values can come out a hair below zero.
    const QStringList line = report.numbers(report.vertical(0, 0).Lines.at(0));
    // Three equal values 0.1 give max, min and mean 0.1, and every difference and the deviation
    // print 0.00.
    QCOMPARE(line.mid(3), series({"0.00", "0.00", "0.00", "0.00"}));
}

void TestReportContent::overviewIsNumberedWithoutGaps()
{
    const ReportContent report = content({QStringLiteral("℃"), QStringLiteral("%RH")},
                                         {series({"1"}), series({"50"})}, {true, false, true, false, false},
                                         {{0, 0}});
    QCOMPARE(report.overview(chineseReportTexts()), series({"1.数据表", "2.温度竖向表"}));
    const ReportContent all = content({QStringLiteral("℃"), QStringLiteral("%RH")},
                                      {series({"1"}), series({"50"})}, AllTables, {{0, 0}});
    QCOMPARE(all.overview(chineseReportTexts()),
             series({"1.数据表", "2.温度横向表", "3.温度竖向表", "4.湿度横向表", "5.湿度竖向表"}));
}

void TestReportContent::unitGroups_data()
{
    QTest::addColumn<QStringList>("units");
    QTest::addColumn<QStringList>("group1");
    QTest::addColumn<QStringList>("group2");
    // In both rows, ℃ forms group 0 and %RH group 1, whichever comes first. Within a group, labels
    // keep channel order.
    QTest::newRow("℃ first") << series({"℃", "%RH", "℃"}) << series({"1-1", "1-3"}) << series({"1-2"});
    QTest::newRow("%RH first") << series({"%RH", "℃", "℃"}) << series({"1-2", "1-3"}) << series({"1-1"});
}

void TestReportContent::unitGroups()
{
    QFETCH(QStringList, units);
    QFETCH(QStringList, group1);
    QFETCH(QStringList, group2);
    // Each run of the same units gives the same groups: the order does not follow a hash.
    for (int run = 0; run < 3; ++run) {
        const ReportContent report =
            content(units, {series({"1"}), series({"2"}), series({"3"})}, AllTables, {{0, 0}});
        QCOMPARE(report.unit(0), QStringLiteral("℃"));
        QCOMPARE(report.quantityName(0), QStringLiteral("温度"));
        QCOMPARE(report.quantityName(1), QStringLiteral("湿度"));
        QCOMPARE(report.groupLabels(0), group1);
        QCOMPARE(report.groupLabels(1), group2);
        const ReportRow row = report.row(0);
        QCOMPARE(row.Group1.size(), group1.size());
        QCOMPARE(row.Group2.size(), group2.size());
    }
}

void TestReportContent::emptyGroup()
{
    const ReportContent report = content({QStringLiteral("℃"), QStringLiteral("℃")},
                                         {series({"1", "2"}), series({"3", "4"})}, AllTables, {{0, 1000}});
    // With every channel in ℃, the second group has no unit and is named 其他. It still gives empty
    // tables instead of failing.
    QCOMPARE(report.quantityName(1), QStringLiteral("其他"));
    QVERIFY(report.groupLabels(1).isEmpty());
    const ReportVertical vertical = report.vertical(1, 0);
    QVERIFY(vertical.Lines.isEmpty());
    // The summary keeps its ten texts, all empty, so the vertical table keeps its shape.
    QCOMPARE(vertical.Summary.size(), 10);
    for (const QString &text : vertical.Summary)
        QVERIFY(text.isEmpty());
    QCOMPARE(report.horizontalLineCount(1, 0), 0);
    QCOMPARE(report.verticalLineCount(1, 0), 0);
    // A horizontal line of an empty group holds only the time text.
    QCOMPARE(report.horizontalLine(1, report.row(0)), QStringList{QStringLiteral("01-02 03:04:00.000")});
}

void TestReportContent::shortSampleCountsZero()
{
    Tool::Struct_Parameters project = reportProject(QStringLiteral("short"), {QStringLiteral("℃"), QStringLiteral("℃")});
    QList<Tool::Struct_ParametersData> samples = reportSamples(project, 2, [](int, int) { return QStringLiteral("5"); });
    // Row 1 holds one value for two channels, and the missing second value counts as 0.
    samples[1].Data = QStringList{QStringLiteral("7")};
    ReportContent report;
    // The segment from 0 to 1000 ms holds both rows, and the empty version text is not checked
    // here.
    report.SetData(2, WorkOnly, project, samples, {at(0)}, {at(1000)}, {QStringLiteral("a")}, QString());
    QCOMPARE(report.numbers(report.row(1).Values), series({"7.00", "0.00"}));
}

void TestReportContent::deviceChannelCounts()
{
    Tool::Struct_Parameters project = reportProject(QStringLiteral("devices"),
                                                    {QStringLiteral("℃"), QStringLiteral("℃"), QStringLiteral("℃")}, 3);
    // The user left out every channel of device 2.
    project.Channel = series({"1-1", "3-1", "1-2"});
    ReportContent report;
    // No samples or segments are needed for the device list, which comes from the project alone.
    report.SetData(2, WorkOnly, project, {}, {}, {}, {}, QString());
    const QList<ReportDevice> devices = report.devices();
    QCOMPARE(devices.size(), 3);
    QCOMPARE(devices.at(0).Channels, 2);
    QCOMPARE(devices.at(1).Channels, 0);
    QCOMPARE(devices.at(2).Channels, 1);
    // Serial and link kind come from the project's third device as reportProject sets it up.
    QCOMPARE(devices.at(2).Serial, QStringLiteral("SN1003"));
    QCOMPARE(devices.at(2).Kind, QStringLiteral("串口"));
}

TOVREL_TEST_MAIN(TestReportContent)
#include "tst_reportcontent.moc"
