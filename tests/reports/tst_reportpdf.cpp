// VerificationReportPDF: page counts (pdfinfo), footers and table texts (pdftotext), the embedded
// CJK font (pdffonts), the time column's width on the PDF device, and failures that leave no file.
#include "CjkFont.h"
#include "ManualClock.h"
#include "ReportFixture.h"
#include "ScratchDatabase.h"
#include "VerificationReportPDF.h"
#include "WorkerCall.h"

#include <QBuffer>
#include <QFontMetrics>
#include <QPdfWriter>
#include <QTemporaryDir>

using namespace tovrel::test;

namespace {

// A plain white 1200×500 image passed as the trend picture. Only its presence matters to page
// counts and texts, not its content.
QImage chart()
{
    QImage image(1200, 500, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

// The worker's calling order: each step after the one before succeeded, finish in every case.
bool runPdf(VerificationReportPDF &writer)
{
    // The && chain stops at the first failing step, so a failed front page skips the tables and
    // the picture. finish() is evaluated first on the next line, so it runs even when a step
    // failed; writing `steps && writer.finish()` would skip it.
    const bool steps = writer.frontPage() && writer.writeTables() && writer.trendPicture(chart());
    return writer.finish() && steps;
}

// A project together with the samples stored for it, as handed to SetData.
struct Inputs
{
    Tool::Struct_Parameters project;
    QList<Tool::Struct_ParametersData> samples;
};

// A stored project of `channels` channels of the given units (cycled), `rows` samples 1 s apart.
Inputs stored(int channels, int rows, const QStringList &unitCycle = {QStringLiteral("℃")})
{
    // The counter makes each call's project name unique (P1, P2, …) within the one scratch
    // database that every test shares.
    static int projects = 0;
    QStringList units;
    // Units repeat cyclically: three channels with {"℃", "%RH"} become ℃, %RH, ℃.
    for (int c = 0; c < channels; ++c)
        units << unitCycle.at(c % unitCycle.size());
    Inputs in;
    in.project = reportProject(QStringLiteral("P%1").arg(++projects), units);
    // The value is 20 + 0.25·row + channel index. Row 2, channel 0 gives 20.5; row 0, channel 10
    // gives 30.
    in.samples = reportSamples(in.project, rows, [](int r, int c) { return QString::number(20 + r * 0.25 + c); });
    // qFatal ends the whole run, since no later check means anything without the stored data.
    if (!storeProject(in.project, in.samples))
        qFatal("the project was not stored");
    return in;
}

// The pieces a page's text lacks: empty when it holds them all.
QStringList missing(const QString &page, const QStringList &pieces)
{
    // Returning the absent pieces rather than a bool lets QCOMPARE against an empty list print
    // exactly which texts were not found.
    QStringList lacking;
    for (const QString &piece : pieces) {
        if (!page.contains(piece))
            lacking << piece;
    }
    return lacking;
}

} // namespace

class TestReportPdf : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void pageCounts_data();
    void pageCounts();
    void workDataPages();
    void analysisPages();
    void cjkFontIsEmbedded();
    void writesOnAWorker();
    void timeTextFitsItsColumn();
    void failuresLeaveNoFile_data();
    void failuresLeaveNoFile();

private:
    // Created in initTestCase and kept for every test, so every project stored by stored() lands
    // in the same database.
    std::unique_ptr<ScratchDatabase> m_db;
    // All PDFs written by the tests go here; QTemporaryDir removes the folder when the test object
    // is destroyed.
    QTemporaryDir m_dir;
};

void TestReportPdf::initTestCase()
{
    // Must exist before any test stores a project; isReady() stops the run early if it could not
    // be set up.
    m_db = std::make_unique<ScratchDatabase>();
    QVERIFY(m_db->isReady());
}

void TestReportPdf::pageCounts_data()
{
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("rows");
    // Five booleans choosing the report's tables; the rows below set the first alone, or with the
    // second or third, or all five.
    QTest::addColumn<QList<bool>>("flags");
    QTest::addColumn<int>("pages");
    const QList<bool> work{true, false, false, false, false};
    const QList<bool> vertical{true, false, true, false, false};
    const QList<bool> horizontal{true, true, false, false, false};
    // Pages = front + work-data pages + picture: 23 rows fill one work page, giving 1 + 1 + 1 = 3.
    QTest::newRow("23 rows: front, one work page, picture") << 3 << 23 << work << 3;
    QTest::newRow("24 rows: the closing line goes over") << 3 << 24 << work << 4;
    // Ten channels fit one work-data run (see workDataPages), so 11 channels make two runs and two
    // work pages: 1 + 2 + 1 = 4.
    QTest::newRow("11 channels double the work pages") << 11 << 23 << work << 4;
    // Two runs of two pages each: 1 + 4 + 1 = 6.
    QTest::newRow("11 channels, 24 rows") << 11 << 24 << work << 6;
    // Runs of 10, 10 and 3 channels, one page each: 1 + 3 + 1 = 5.
    QTest::newRow("23 channels: three runs") << 23 << 10 << work << 5;
    // 17 and 18 channels take two work-data runs; the vertical run one page or two.
    QTest::newRow("vertical run of 17 channels") << 17 << 3 << vertical << 5;
    QTest::newRow("vertical run of 18 channels") << 18 << 3 << vertical << 6;
    QTest::newRow("horizontal run of 24 rows") << 3 << 24 << horizontal << 6;
    QTest::newRow("group without channels") << 3 << 5 << QList<bool>{true, true, true, true, true} << 7;
}

void TestReportPdf::pageCounts()
{
    QFETCH(int, channels);
    QFETCH(int, rows);
    QFETCH(QList<bool>, flags);
    QFETCH(int, pages);
    const Inputs in = stored(channels, rows);
    const QString path = m_dir.filePath(QStringLiteral("count.pdf"));
    // Fixes the print time, so each page's footer can be compared with the exact text checked
    // below.
    const ManualClock clock(QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7)));
    VerificationReportPDF writer(path);
    // A single segment from the first to the last sample: samples are 1 s apart, so it ends rows −
    // 1 seconds after reportBase().
    writer.SetData(2, flags, in.project, in.samples, {reportBase()}, {reportBase().addSecs(rows - 1)},
                   {QStringLiteral("全程")}, QStringLiteral("V2.0.13"));
    // The count predicted before writing must match both the count pdfinfo reports and the number
    // of pages pdftotext returns.
    QCOMPARE(writer.pageCount(), pages);
    QVERIFY(runPdf(writer));
    QCOMPARE(pdfPageCount(path), pages);
    const QStringList texts = pdfPages(path);
    QCOMPARE(texts.size(), pages);
    for (int k = 1; k <= pages; ++k) {
        // For k = 2 of 4 pages this is "第2页,共4页".
        const QString footer = QStringLiteral("第%1页,共%2页").arg(k).arg(pages);
        QVERIFY2(texts.at(k - 1).contains(footer), qPrintable(footer));
        QVERIFY(texts.at(k - 1).contains(QStringLiteral("采集报告")));
        QVERIFY(texts.at(k - 1).contains(QStringLiteral("Tovrel V2.0.13")));
        QVERIFY(texts.at(k - 1).contains(QStringLiteral("打印时间：2026-03-04 05:06:07")));
    }
}

void TestReportPdf::workDataPages()
{
    // 24 rows of 11 channels over two segments.
    const Inputs in = stored(11, 30);
    const QString path = m_dir.filePath(QStringLiteral("work.pdf"));
    VerificationReportPDF writer(path);
    // Segment one covers seconds 0–5, segment two seconds 10–29; the samples between them belong
    // to neither.
    writer.SetData(1, {true, false, false, false, false}, in.project, in.samples,
                   {reportBase(), reportBase().addSecs(10)}, {reportBase().addSecs(5), reportBase().addSecs(29)},
                   {QStringLiteral("升温"), QStringLiteral("恒温")}, QStringLiteral("V2.0.13"));
    QVERIFY(runPdf(writer));
    const QStringList texts = pdfPages(path);
    // Front, segment 1: channels 1-10 and 11; segment 2 (20 rows): the same; picture.
    QCOMPARE(texts.size(), 6);
    QCOMPARE(missing(texts.at(0),
                     {QStringLiteral("项目名称:P"), QStringLiteral("项目时间:2026-01-02 03:00:00"),
                      QStringLiteral("设备列表:"), QStringLiteral("设备序列号"), QStringLiteral("SN1001"),
                      QStringLiteral("报告概述:"), QStringLiteral("1.数据表")}),
             QStringList());
    const QString first = texts.at(1);
    // reportBase() is 03:04:00, so segment one's end at +5 s reads 03:04:05.
    QCOMPARE(missing(first, {QStringLiteral("工作数据表"), QStringLiteral("开始时间：2026-01-02 03:04:00"),
                             QStringLiteral("结束时间：2026-01-02 03:04:05"), QStringLiteral("时间"),
                             QStringLiteral("1-1(℃)"), QStringLiteral("1-10(℃)")}),
             QStringList());
    // Channel 11 falls into the second run and so onto the next page.
    QVERIFY(!first.contains(QStringLiteral("1-11(℃)")));
    // pdftotext gives a run of blanks as one.
    QCOMPARE(missing(first, {QStringLiteral("升温 开始"), QStringLiteral("01-02 03:04:05.000"),
                             QStringLiteral("20.5"), // row 2, channel 1 at one decimal
                             QStringLiteral("升温 结束")}),
             QStringList());
    // 03:04:06 lies after segment one's end and must not show on its page.
    QVERIFY(!first.contains(QStringLiteral("01-02 03:04:06.000")));
    QVERIFY(texts.at(2).contains(QStringLiteral("1-11(℃)")));
    // 20 + 0·0.25 + 10 = 30, printed with one decimal.
    QVERIFY(texts.at(2).contains(QStringLiteral("30.0"))); // row 0, channel 11
    QVERIFY(texts.at(3).contains(QStringLiteral("恒温 开始")));
    QVERIFY(texts.at(3).contains(QStringLiteral("01-02 03:04:29.000")));
    // The last page holds only the picture.
    QVERIFY(!texts.at(5).contains(QStringLiteral("工作数据表")));
}

void TestReportPdf::analysisPages()
{
    // Units cycle ℃, %RH, ℃: channels 1-1 and 1-3 are temperatures, 1-2 is humidity.
    const Inputs in = stored(3, 5, {QStringLiteral("℃"), QStringLiteral("%RH")});
    const QString path = m_dir.filePath(QStringLiteral("analysis.pdf"));
    VerificationReportPDF writer(path);
    writer.SetData(2, {true, true, true, true, true}, in.project, in.samples, {reportBase()},
                   {reportBase().addSecs(4)}, {QStringLiteral("段")}, QStringLiteral("V2.0.13"));
    QVERIFY(runPdf(writer));
    const QStringList texts = pdfPages(path);
    QCOMPARE(texts.size(), 7);
    QVERIFY(texts.at(0).contains(QStringLiteral("5.湿度竖向表")));
    QCOMPARE(missing(texts.at(2), {QStringLiteral("温度横向分析表"), QStringLiteral("最大温度通道"),
                                   QStringLiteral("标准偏差")}),
             QStringList());
    // Row 0: channels 1-1 and 1-3 hold 20 and 22.
    QVERIFY(texts.at(2).contains(QStringLiteral("22.00")));
    QVERIFY(texts.at(2).contains(QStringLiteral("1-3")));
    // Channel 1-1 over five rows averages 20 + (0 + 0.25 + 0.5 + 0.75 + 1)/5 = 20.50, the lowest
    // temperature average.
    QCOMPARE(missing(texts.at(3),
                     {QStringLiteral("温度竖向分析表"), QStringLiteral("最小平均温度及通道"),
                      QStringLiteral("1-1/20.50"), QStringLiteral("全均值"), QStringLiteral("平均温度")}),
             QStringList());
    QVERIFY(texts.at(5).contains(QStringLiteral("湿度竖向分析表")));
    // Humidity channel 1-2 averages 21 + 0.5 = 21.50 by the same sum.
    QVERIFY(texts.at(5).contains(QStringLiteral("1-2/21.50")));
}

void TestReportPdf::cjkFontIsEmbedded()
{
    const Inputs in = stored(2, 3);
    const QString path = m_dir.filePath(QStringLiteral("fonts.pdf"));
    VerificationReportPDF writer(path);
    writer.SetData(2, {true, false, false, false, false}, in.project, in.samples, {reportBase()},
                   {reportBase().addSecs(2)}, {QStringLiteral("a")}, QString());
    QVERIFY(runPdf(writer));
    bool embedded = false;
    // pdffonts prints one row per font with an embedded column. A " yes " on a row naming either
    // CJK font counts, so either font passes.
    for (const QString &line : runTool(QStringLiteral("pdffonts"), {path}).split(QLatin1Char('\n'))) {
        if (line.contains(QLatin1String("WenQuanYiZenHei")) || line.contains(QLatin1String("SimSun")))
            embedded = embedded || line.contains(QLatin1String(" yes "));
    }
    QVERIFY(embedded);
}

void TestReportPdf::writesOnAWorker()
{
    // The export worker hands everything over by value; the page's thread keeps running.
    const Inputs in = stored(3, 30);
    const QString path = m_dir.filePath(QStringLiteral("worker.pdf"));
    // Capturing by value gives the worker its own copies of the inputs. has_value() below checks
    // that the call came back with a result at all.
    const std::optional<bool> written = callOnWorker<bool>([in, path] {
        VerificationReportPDF writer(path);
        writer.SetData(2, {true, true, false, false, false}, in.project, in.samples, {reportBase()},
                       {reportBase().addSecs(29)}, {QStringLiteral("a")}, QStringLiteral("V2.0.13"));
        return runPdf(writer);
    });
    QVERIFY(written.has_value());
    QVERIFY(*written);
    // Only the page count is checked here; the texts of such pages are covered by pageCounts.
    QCOMPARE(pdfPageCount(path), 6);
}

void TestReportPdf::timeTextFitsItsColumn()
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter device(&buffer);
    // Metrics taken on the PDF device measure in its 300 dpi units rather than screen pixels, the
    // same scale the report's columns use.
    device.setResolution(300);
    const QFontMetrics metrics(CjkFont::font(12), &device);
    const int width = metrics.horizontalAdvance(QStringLiteral("01-02 03:04:00.000"));
    QVERIFY2(width <= 480, qPrintable(QString::number(width)));
}

void TestReportPdf::failuresLeaveNoFile_data()
{
    QTest::addColumn<QString>("failure");
    QTest::newRow("folder missing") << "missing";
    QTest::newRow("folder is a regular file") << "folder";
    QTest::newRow("no table chosen") << "no table";
}

void TestReportPdf::failuresLeaveNoFile()
{
    QFETCH(QString, failure);
    QTemporaryDir dir;
    // A file already at the target path must survive each failure unchanged and must not be
    // replaced or removed.
    const QString existing = dir.filePath(QStringLiteral("report.pdf"));
    QVERIFY(writeFile(existing, "earlier report"));
    QString path = existing;
    QList<bool> flags{true, false, false, false, false};
    // Each case makes writing fail differently: a missing parent folder, a parent that is a
    // regular file, or no table flagged.
    if (failure == QLatin1String("missing"))
        path = dir.filePath(QStringLiteral("missing/report.pdf"));
    else if (failure == QLatin1String("folder"))
        path = existing + QStringLiteral("/report.pdf");
    else
        flags = {false, false, false, false, false};
    // Stored after the path is chosen; the project goes into m_db, not into dir, so the file list
    // checked below stays unaffected.
    const Inputs in = stored(2, 3);
    {
        // Scoped so the writer is destroyed before the folder is listed; anything it left behind
        // on destruction would appear in filesIn.
        VerificationReportPDF writer(path);
        writer.SetData(2, flags, in.project, in.samples, {reportBase()}, {reportBase().addSecs(2)},
                       {QStringLiteral("a")}, QString());
        QVERIFY(!runPdf(writer));
    }
    // Only the earlier report may remain: no new file and no leftover partial file.
    QCOMPARE(filesIn(dir.path()), QStringList{QStringLiteral("report.pdf")});
    QCOMPARE(readFile(existing), QByteArray("earlier report"));
}

TOVREL_TEST_MAIN(TestReportPdf)
#include "tst_reportpdf.moc"
