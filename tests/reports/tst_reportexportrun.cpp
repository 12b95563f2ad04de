// ReportExportRun without a window: which samples and channels a report keeps, the writer the
// format chooses, the files read back, and exports that fail, are cancelled or are abandoned
// leaving no file behind.
#include "ReportExportRun.h"
#include "LockedSpy.h"
#include "ReportFixture.h"
#include "TestMain.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>

#include <limits>

using namespace tovrel::test;

namespace {

QList<Tool::Struct_ParametersData> numbered(int count, int channels)
{
    QStringList units;
    for (int c = 0; c < channels; ++c)
        units.append(QStringLiteral("℃"));
    const Tool::Struct_Parameters project = reportProject(QStringLiteral("P"), units);
    return reportSamples(project, count, [](int r, int c) { return QString::number(r * 10 + c); });
}

QList<int> firstValues(const QList<Tool::Struct_ParametersData> &samples)
{
    QList<int> values;
    for (const Tool::Struct_ParametersData &sample : samples)
        values.append(sample.Data.value(0).toInt() / 10);
    return values;
}

// An export of rows samples one second apart over five channels, the second and fourth unchecked.
ReportJob job(const QString &format, const QString &path, int rows)
{
    ReportJob j;
    j.Project = reportProject(QStringLiteral("P"), {"℃", "℃", "%RH", "%RH", "℃"});
    j.ChannelFlags = {true, false, true, false, true};
    j.Samples =
        reportSamples(j.Project, rows, [](int r, int c) { return QString::number(r + c * 0.25, 'f', 2); });
    j.Decimals = 2;
    j.Version = QStringLiteral("V2.0.13");
    j.Options.DataTable = true;
    j.Options.Horizontal1 = true;
    j.Options.PrintInterval = QStringLiteral("2");
    j.Options.Format = format;
    j.Options.Path = path;
    j.Options.SegmentCount = QStringLiteral("1");
    j.Options.SegmentStarts = {reportBase(), reportBase()};
    j.Options.SegmentEnds = {reportBase().addSecs(rows - 1), reportBase().addSecs(rows)};
    j.Options.SegmentRemarks = QStringList{QStringLiteral("one"), QStringLiteral("two")};
    j.Chart = QImage(400, 200, QImage::Format_RGB32);
    j.Chart.fill(Qt::white);
    return j;
}

QString cell(const QJsonObject &book, const QString &sheet, const QString &at)
{
    return book.value("data")
        .toObject()
        .value(sheet)
        .toObject()
        .value("cells")
        .toObject()
        .value(at)
        .toObject()
        .value("value")
        .toString();
}

// Time texts of sample rows ("MM-dd hh:mm:ss.zzz") at the start of a line or cell.
const QRegularExpression RowTime(QStringLiteral("^\\s*(\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d\\d\\d)(\\s|$)"));

// Every cell value of every sheet of a workbook.
QStringList allValues(const QJsonObject &book)
{
    QStringList values;
    const QJsonObject sheets = book.value("data").toObject();
    for (const QString &sheet : sheets.keys()) {
        const QJsonObject cells = sheets.value(sheet).toObject().value("cells").toObject();
        for (const QString &at : cells.keys())
            values.append(cells.value(at).toObject().value("value").toString());
    }
    return values;
}

// The work data's row times of each segment of an xlsx report: one sheet per segment, the times
// in column A from row 4 on.
QList<QStringList> xlsxSegmentTimes(const QJsonObject &book, int segments)
{
    QList<QStringList> times;
    for (int s = 0; s < segments; ++s) {
        QStringList segment;
        for (int row = 4;; ++row) {
            const QString value = cell(book, QStringLiteral("工作数据表%1").arg(s + 1), QStringLiteral("A%1").arg(row));
            const QRegularExpressionMatch match = RowTime.match(value);
            if (!match.hasMatch())
                break;
            segment.append(match.captured(1));
        }
        times.append(segment);
    }
    return times;
}

// The row times of each segment of a PDF report's text: from the line of a segment's remark and
// "开始" to the line of its remark and "结束".
QList<QStringList> pdfSegmentTimes(const QString &text, const QStringList &remarks)
{
    QList<QStringList> times;
    for (int s = 0; s < remarks.size(); ++s)
        times.append(QStringList());
    int segment = -1;
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        if (line.contains(QStringLiteral("开始时间")))
            continue;
        for (int s = 0; s < remarks.size(); ++s) {
            if (line.contains(remarks.at(s)))
                segment = line.contains(QStringLiteral("开始")) ? s : -1;
        }
        const QRegularExpressionMatch match = RowTime.match(line);
        if (match.hasMatch() && segment >= 0)
            times[segment].append(match.captured(1));
    }
    return times;
}

} // namespace

class ReportExportRunTest : public QObject
{
    Q_OBJECT

private slots:
    void step_data()
    {
        QTest::addColumn<QString>("recorded");
        QTest::addColumn<QString>("print");
        QTest::addColumn<int>("step");
        QTest::newRow("0.1 s printed every 0.7 s") << "0.1"
                                                   << "0.7" << 7;
        QTest::newRow("equal intervals") << "1"
                                         << "1" << 1;
        QTest::newRow("0.5 s printed every second") << "0.5"
                                                    << "1" << 2;
        // 2.03 × 1000 is 2029.99… in doubles: dropping the fraction would give 6.
        QTest::newRow("milliseconds rounded") << "0.29"
                                              << "2.03" << 7;
        QTest::newRow("1.001 s is 1001 ms") << "1.001"
                                            << "10.01" << 10;
        QTest::newRow("no recorded interval") << "0"
                                              << "5" << 1;
        QTest::newRow("print shorter than recorded") << "2"
                                                     << "1" << 1;
        // A step beyond every sample keeps the first only; it must not wrap round to a negative int.
        QTest::newRow("step beyond an int") << "1"
                                            << "1000000000000" << std::numeric_limits<int>::max();
        // Values whose milliseconds no qint64 holds take every sample, as no recorded interval does.
        QTest::newRow("recorded nan") << "nan"
                                      << "1" << 1;
        QTest::newRow("recorded 1e309") << "1e309"
                                        << "1" << 1;
        QTest::newRow("print nan") << "1"
                                   << "nan" << 1;
        QTest::newRow("print of twenty digits") << "1"
                                                << "12345678901234567890" << 1;
    }
    void step()
    {
        QFETCH(QString, recorded);
        QFETCH(QString, print);
        QTEST(ReportExportRun::step(recorded, print), "step");
    }

    void keepsEveryNthSample_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("step");
        QTest::addColumn<int>("kept");
        QTest::newRow("22 by 7") << 22 << 7 << 4;
        QTest::newRow("1001 by 10") << 1001 << 10 << 101;
        QTest::newRow("every one") << 5 << 1 << 5;
    }
    void keepsEveryNthSample()
    {
        QFETCH(int, count);
        QFETCH(int, step);
        QFETCH(int, kept);
        const QList<int> values =
            firstValues(ReportExportRun::reportSamples(numbered(count, 2), {true, true}, step));
        QCOMPARE(values.size(), kept);
        for (int k = 0; k < values.size(); ++k)
            QCOMPARE(values.at(k), k * step);
        QCOMPARE(values.first(), 0);
        if (count == 1001)
            QCOMPARE(values.last(), 1000);
    }

    // Two of five channels unchecked: three labels, units and values, in the channels' order; the
    // project's other lists stay whole.
    void keepsCheckedChannels()
    {
        const ReportJob j = job(QStringLiteral("Excel"), QString(), 3);
        const Tool::Struct_Parameters project =
            ReportExportRun::reportProject(j.Project, j.ChannelFlags, "0.7");
        QCOMPARE(project.Channel, (QStringList{"1-1", "1-3", "1-5"}));
        QCOMPARE(project.DisplayUnit, (QStringList{"℃", "%RH", "℃"}));
        QCOMPARE(project.Interval, QStringLiteral("0.7"));
        QCOMPARE(project.Unit.size(), 5);
        const QList<Tool::Struct_ParametersData> samples =
            ReportExportRun::reportSamples(j.Samples, j.ChannelFlags, 1);
        QCOMPARE(samples.size(), 3);
        QCOMPARE(samples.at(1).Data, (QStringList{"1.00", "1.50", "2.00"}));
    }

    // A sample of another value count is left out, as the chart leaves it out, and does not count
    // for the step.
    void leavesOutMismatchingSamples()
    {
        QList<Tool::Struct_ParametersData> samples = numbered(6, 2);
        samples[1].Data.removeLast();
        samples[4].Data.append(QStringLiteral("9"));
        const QList<int> values = firstValues(ReportExportRun::reportSamples(samples, {true, true}, 2));
        QCOMPARE(values, (QList<int>{0, 3}));
    }

    // Any format but "PDF" is xlsx; the file read back holds the checked channels of every
    // second sample.
    void writesTheChosenFormat_data()
    {
        QTest::addColumn<QString>("format");
        QTest::newRow("Excel") << QStringLiteral("Excel");
        QTest::newRow("PDF") << QStringLiteral("PDF");
    }
    void writesTheChosenFormat()
    {
        QFETCH(QString, format);
        ScratchDir folder;
        const QString path = folder.path() + (format == "PDF" ? "/r.pdf" : "/r.xls");
        ReportExportRun run(job(format, path, 9));
        LockedSpy finished(&run, &ReportExportRun::finished);
        LockedSpy progressed(&run, &ReportExportRun::progressed);
        run.start();
        QVERIFY(finished.wait(60000));
        QCOMPARE(finished.first().first().toBool(), true);
        QCOMPARE(run.state(), ReportExportRun::State::Finished);
        QCOMPARE(progressed.last().first().toInt(), 100);
        for (int k = 1; k < progressed.size(); ++k)
            QVERIFY(progressed.at(k).first().toInt() > progressed.at(k - 1).first().toInt());
        QCOMPARE(filesIn(folder.path()), QStringList{QFileInfo(path).fileName()});
        if (format == "PDF") {
            QVERIFY(readFile(path).startsWith("%PDF"));
            const QString text = pdfPages(path).join('\n');
            QVERIFY(text.contains(QStringLiteral("1-5(℃)")));
            QVERIFY(!text.contains(QStringLiteral("1-2(")));
            return;
        }
        const QJsonObject book = readXlsx(path);
        const QString work = QStringLiteral("工作数据表1");
        QCOMPARE(cell(book, work, "B2"), QStringLiteral("1-1(℃)"));
        QCOMPARE(cell(book, work, "C2"), QStringLiteral("1-3(%RH)"));
        QCOMPARE(cell(book, work, "D2"), QStringLiteral("1-5(℃)"));
        QCOMPARE(cell(book, work, "E2"), QString());
        // Samples 0, 2, 4, 6, 8 on rows 4 to 8.
        for (int k = 0; k < 5; ++k) {
            QCOMPARE(cell(book, work, QStringLiteral("A%1").arg(4 + k)),
                     reportBase().addSecs(2 * k).toString(QStringLiteral("MM-dd hh:mm:ss.zzz")));
            QCOMPARE(cell(book, work, QStringLiteral("C%1").arg(4 + k)),
                     QString::number(2 * k + 0.5, 'f', 2));
        }
        QCOMPARE(cell(book, work, "A9"), QStringLiteral("one    结束"));
    }

    // A recording with a gap of a minute: samples every second from 0.786 s to 74.786 s and from
    // 134.786 s to 179.786 s after the first sample's minute. Segment "first" ends at 120 s, in the
    // gap, "second" lies in the gap up to 130 s and "third" runs from there to 180 s. Each file
    // lists each segment's own samples, the same in both, none outside the segment ("second" none
    // at all), and the statistics count those alone: the highest value of segment "first" is that
    // of 74.786 s, not that of 134.786 s.
    void segmentsHoldTheirOwnSamples_data() { writesTheChosenFormat_data(); }
    void segmentsHoldTheirOwnSamples()
    {
        QFETCH(QString, format);
        ScratchDir folder;
        ReportJob j = job(format, folder.path() + (format == "PDF" ? "/r.pdf" : "/r.xlsx"), 0);
        j.Project = reportProject(QStringLiteral("P"), {"℃", "℃"});
        j.ChannelFlags = {true, true};
        const QDateTime minute = reportBase();
        QList<QDateTime> recorded;
        for (int k = 0; k <= 74; ++k)
            recorded.append(minute.addMSecs(786 + k * 1000));
        for (int k = 134; k <= 179; ++k)
            recorded.append(minute.addMSecs(786 + k * 1000));
        for (int r = 0; r < recorded.size(); ++r) {
            Tool::Struct_ParametersData sample;
            sample.Name = j.Project.Name;
            sample.Time = recorded.at(r);
            sample.Data = QStringList{QString::number(r), QString::number(100 + r)};
            j.Samples.append(sample);
        }
        j.Options.Horizontal1 = false;
        j.Options.Vertical1 = true;
        j.Options.PrintInterval = QStringLiteral("1");
        j.Options.SegmentCount = QStringLiteral("3");
        j.Options.SegmentStarts = {minute, minute.addSecs(120), minute.addSecs(130)};
        j.Options.SegmentEnds = {minute.addSecs(120), minute.addSecs(130), minute.addSecs(180)};
        const QStringList remarks{QStringLiteral("first"), QStringLiteral("second"), QStringLiteral("third")};
        j.Options.SegmentRemarks = remarks;
        ReportExportRun run(j);
        LockedSpy finished(&run, &ReportExportRun::finished);
        run.start();
        QVERIFY(finished.wait(60000));
        QCOMPARE(finished.first().first().toBool(), true);

        QList<QStringList> expected;
        for (int s = 0; s < remarks.size(); ++s) {
            QStringList segment;
            for (const QDateTime &time : qAsConst(recorded)) {
                if (time >= j.Options.SegmentStarts.at(s) && time <= j.Options.SegmentEnds.at(s))
                    segment.append(time.toString(QStringLiteral("MM-dd hh:mm:ss.zzz")));
            }
            expected.append(segment);
        }
        QCOMPARE(expected.at(0).size(), 75);
        QCOMPARE(expected.at(1).size(), 0);
        QCOMPARE(expected.at(2).size(), 46);
        QString text;
        QList<QStringList> listed;
        if (format == "PDF") {
            text = pdfPages(j.Options.Path).join('\n');
            listed = pdfSegmentTimes(text, remarks);
        } else {
            const QJsonObject book = readXlsx(j.Options.Path);
            listed = xlsxSegmentTimes(book, remarks.size());
            text = allValues(book).join('\n');
        }
        QCOMPARE(listed.size(), remarks.size());
        for (int s = 0; s < remarks.size(); ++s)
            QCOMPARE(listed.at(s), expected.at(s));
        // Highest maximum of each segment: channel 1-2 at its last sample.
        QVERIFY(text.contains(QStringLiteral("1-2/174.00")));
        QVERIFY(!text.contains(QStringLiteral("1-2/175.00")));
        QVERIFY(text.contains(QStringLiteral("1-2/220.00")));
    }

    // A file that cannot be written, an export cancelled before its first page or row, and a run
    // destroyed while it writes: the result is false and nothing is left in the folder.
    void leavesNoFile_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("how");
        for (const char *format : {"Excel", "PDF"}) {
            for (const char *how : {"unwritable", "cancelled", "destroyed"})
                QTest::addRow("%s %s", format, how) << QString(format) << QString(how);
        }
    }
    void leavesNoFile()
    {
        QFETCH(QString, format);
        QFETCH(QString, how);
        ScratchDir folder;
        const QString path =
            how == "unwritable" ? folder.path() + "/missing/r.xls" : folder.path() + "/r.xls";
        auto run = std::make_unique<ReportExportRun>(job(format, path, 2000));
        LockedSpy finished(run.get(), &ReportExportRun::finished);
        if (how == "cancelled")
            run->cancel();
        run->start();
        if (how == "destroyed") {
            run.reset(); // waits for the thread: the spy's queued result is dropped with the run
            QCOMPARE(filesIn(folder.path()), QStringList());
            return;
        }
        QVERIFY(finished.wait(60000));
        QCOMPARE(finished.first().first().toBool(), false);
        QCOMPARE(run->state(),
                 how == "cancelled" ? ReportExportRun::State::Cancelled : ReportExportRun::State::Failed);
        QCOMPARE(filesIn(folder.path()), QStringList());
    }
};

TOVREL_TEST_MAIN(ReportExportRunTest)
#include "tst_reportexportrun.moc"
