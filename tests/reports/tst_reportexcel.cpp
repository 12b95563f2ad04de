// VerificationReportExcel: the workbook's sheets, cells, merges, sizes, stripes and pictures as
// openpyxl reads them; the row limit; and failures that leave no file behind.
#include "ManualClock.h"
#include "ReportFixture.h"
#include "ScratchDatabase.h"
#include "VerificationReportExcel.h"
#include "WorkerCall.h"

#include <QJsonArray>
#include <QTemporaryDir>

using namespace tovrel::test;

namespace {

QStringList units(int count, const QString &unit = QStringLiteral("℃"))
{
    // count copies of one unit, one per channel.
    return QStringList(QVector<QString>(count, unit).toList());
}

QImage chart()
{
    // A plain 800 × 400 picture. Its size decides the scaled width and height the front sheet test
    // expects.
    QImage image(800, 400, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    return image;
}

// The defaults are one device, three ℃ channels, the work data table only, and one segment of 0 to
// 9 s over ten rows.
struct Export
{
    QList<bool> flags{true, false, false, false, false};
    QStringList units{QStringLiteral("℃"), QStringLiteral("℃"), QStringLiteral("℃")};
    int devices = 1;
    QList<QPair<int, int>> segments{{0, 9}}; // seconds from the first sample
    int rows = 10;
};

// Runs the worker's steps over a stored project; false at the first failing step.
bool runExport(const QString &path, const Export &e, VerificationReportExcel **kept = nullptr)
{
    // Every export stores its own project, X1, X2 and so on, in the database shared by all tests.
    static int projects = 0;
    Tool::Struct_Parameters project = reportProject(QStringLiteral("X%1").arg(++projects), e.units, e.devices);
    QList<Tool::Struct_ParametersData> samples =
        reportSamples(project, e.rows, [](int r, int c) { return QString::number(r + c * 0.5); });
    if (!storeProject(project, samples))
        return false;
    QList<QDateTime> starts;
    QList<QDateTime> ends;
    QStringList remarks;
    for (const auto &segment : e.segments) {
        starts << reportBase().addSecs(segment.first);
        ends << reportBase().addSecs(segment.second);
        remarks << QStringLiteral("段%1").arg(remarks.size() + 1);
    }
    auto *writer = new VerificationReportExcel(path);
    writer->SetData(2, e.flags, project, samples, starts, ends, remarks, QStringLiteral("V2.0.13"));
    // The steps run in this order, and && stops at the first that fails, so later steps never run
    // after a failure.
    const bool ok = writer->frontPage() && writer->trendPicture(chart()) && writer->writeTables() && writer->save();
    // With kept, the caller owns the writer and must delete it.
    if (kept)
        *kept = writer;
    else
        delete writer;
    return ok;
}

QJsonObject sheet(const QJsonObject &book, const QString &name)
{
    // The workbook JSON keeps each sheet under "data" by name, with its cells, merged ranges,
    // widths, heights, pictures and maxRow.
    return book.value("data").toObject().value(name).toObject();
}

QString cell(const QJsonObject &sheet, const char *at)
{
    // A cell that is absent reads as an empty string. A12 in frontSheet relies on this.
    return sheet.value("cells").toObject().value(QLatin1String(at)).toObject().value("value").toString();
}

// Cells by name with the text each should hold; compared as "name text" lists, a failure names
// the cell that differs.
using Cells = QList<QPair<const char *, QString>>;

QStringList heldTexts(const QJsonObject &sheet, const Cells &cells)
{
    QStringList texts;
    for (const auto &entry : cells)
        texts << QLatin1String(entry.first) + QLatin1Char(' ') + cell(sheet, entry.first);
    return texts;
}

QStringList expectedTexts(const Cells &cells)
{
    QStringList texts;
    for (const auto &entry : cells)
        texts << QLatin1String(entry.first) + QLatin1Char(' ') + entry.second;
    return texts;
}

QJsonObject cellFormat(const QJsonObject &sheet, const QString &at)
{
    return sheet.value("cells").toObject().value(at).toObject();
}

QStringList merged(const QJsonObject &sheet)
{
    QStringList list;
    for (const QJsonValue &range : sheet.value("merged").toArray())
        list << range.toString();
    return list;
}

double width(const QJsonObject &sheet, const QString &column)
{
    // -1 stands for a column with no stored width, so widthIs fails for it.
    return sheet.value("widths").toObject().value(column).toDouble(-1);
}

// libxlsxwriter stores a width of w characters as a little more than w.
bool widthIs(const QJsonObject &sheet, const QString &column, double expected)
{
    const double w = width(sheet, column);
    // Width w counts if it lies in [expected, expected + 1).
    return w >= expected && w < expected + 1;
}

} // namespace

class TestReportExcel : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void frontSheet();
    void workDataSheets_data();
    void workDataSheets();
    void analysisSheets();
    void writesOnAWorker();
    void sameQuantityNamesGetUniqueSheets();
    void sheetRowsMatchTheWorkbook_data();
    void sheetRowsMatchTheWorkbook();
    void failuresLeaveNoFile_data();
    void failuresLeaveNoFile();

private:
    std::unique_ptr<ScratchDatabase> m_db;
    QTemporaryDir m_dir;
};

void TestReportExcel::initTestCase()
{
    m_db = std::make_unique<ScratchDatabase>();
    QVERIFY(m_db->isReady());
}

void TestReportExcel::frontSheet()
{
    const QString path = m_dir.filePath(QStringLiteral("front.xls"));
    // The manual clock fixes the current time, so the print time cell I2 can be compared exactly.
    const ManualClock clock(QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7)));
    Export e;
    e.devices = 3;
    e.flags = {true, false, true, false, false};
    // Three devices fill rows 9 to 11 of the device list, and row 12 stays empty before the
    // overview heading.
    QVERIFY(runExport(path, e));
    const QJsonObject book = readXlsx(path);
    QCOMPARE(book.value("sheets").toArray().toVariantList(),
             (QVariantList{QStringLiteral("首页"), QStringLiteral("工作数据表1"), QStringLiteral("温度竖向分析表")}));
    QCOMPARE(book.value("active").toString(), QStringLiteral("首页"));
    const QJsonObject front = sheet(book, QStringLiteral("首页"));
    for (const char *range : {"A1:J1", "A2:B2", "B4:D4", "B5:D5", "I2:J2", "A7:J7", "B8:C8", "D8:G8", "H8:I8",
                              "D9:G9", "A13:J13", "A14:B14", "C14:D14", "A16:J16"})
        QVERIFY2(merged(front).contains(QLatin1String(range)), range);
    const Cells frontCells{
        {"A1", QStringLiteral("采集报告")},
        {"A2", QStringLiteral("Tovrel V2.0.13")},
        {"H2", QStringLiteral("打印时间：")},
        {"A4", QStringLiteral("项目名称:")},
        {"B5", QStringLiteral("2026-01-02 03:00:00")},
        {"A7", QStringLiteral("设备列表:")},
        {"A8", QStringLiteral("序号")},
        {"J8", QStringLiteral("通道个数")},
        {"A9", QStringLiteral("1")},
        {"A11", QStringLiteral("3")},
        {"B10", QStringLiteral("VQ20-NTC-V2")},
        {"D11", QStringLiteral("SN1003")},
        {"H9", QStringLiteral("串口")},
        {"J9", QStringLiteral("1")},
        {"A12", QString()},
        {"A13", QStringLiteral("报告概述:")},
        {"A14", QStringLiteral("1.数据表")},
        {"C14", QStringLiteral("2.温度竖向表")},
        {"A16", QStringLiteral("趋势图:")},
    };
    QCOMPARE(heldTexts(front, frontCells), expectedTexts(frontCells));
    QCOMPARE(cellFormat(front, "A1").value("size").toDouble(), 16.0);
    QCOMPARE(cellFormat(front, "A1").value("border").toString(), QString());
    QCOMPARE(cell(front, "I2"), QStringLiteral("2026-03-04 05:06:07"));
    QVERIFY(cell(front, "B4").startsWith(QLatin1Char('X')));
    QCOMPARE(cellFormat(front, "A7").value("size").toDouble(), 14.0);
    // The title row is 28 high and the overview heading row 20.
    QCOMPARE(front.value("heights").toObject().value("1").toDouble(), 28.0);
    QCOMPARE(front.value("heights").toObject().value("13").toDouble(), 20.0);
    for (const char *column : {"A", "E", "J"})
        QVERIFY2(widthIs(front, QLatin1String(column), 12), column);
    const QJsonArray pictures = front.value("pictures").toArray();
    QCOMPARE(pictures.size(), 2);
    const QJsonObject logo = pictures.at(0).toObject();
    QCOMPARE(logo.value("row").toInt(), 1);
    QCOMPARE(logo.value("column").toInt(), 1);
    // The logo ends in the title row, in its own proportions (500 × 180).
    QCOMPARE(logo.value("height").toInt(), 19);
    QCOMPARE(logo.value("width").toInt(), 53);
    QCOMPARE(logo.value("toRow").toInt(), 1);
    // The 800 × 400 chart as wide as the ten columns of 12 characters (89 pixels each).
    const QJsonObject picture = pictures.at(1).toObject();
    QCOMPARE(picture.value("row").toInt(), 18);
    QCOMPARE(picture.value("column").toInt(), 1);
    QCOMPARE(picture.value("width").toInt(), 890);
    // 445 is 890 × 400 / 800: the chart keeps its proportions at the full width.
    QCOMPARE(picture.value("height").toInt(), 445);
    QCOMPARE(cellFormat(front, "A4").value("font").toString(), QStringLiteral("宋体"));
}

void TestReportExcel::workDataSheets_data()
{
    QTest::addColumn<int>("channels");
    QTest::addColumn<QString>("titleRange");
    QTest::addColumn<QString>("lastWide");
    // With 3 channels the title still spans A to H. With 12 it reaches M, one column past A for
    // each channel.
    QTest::newRow("3 channels") << 3 << "A1:H1" << "H";
    QTest::newRow("12 channels") << 12 << "A1:M1" << "M";
}

void TestReportExcel::workDataSheets()
{
    QFETCH(int, channels);
    QFETCH(QString, titleRange);
    QFETCH(QString, lastWide);
    const QString path = m_dir.filePath(QStringLiteral("work%1.xls").arg(channels));
    Export e;
    e.units = units(channels);
    e.rows = 20;
    // Two segments give two work data sheets, and sample 9 lies in both.
    e.segments = {{0, 9}, {9, 19}};
    QVERIFY(runExport(path, e));
    const QJsonObject book = readXlsx(path);
    QCOMPARE(book.value("sheets").toArray().size(), 3);
    for (int s = 1; s <= 2; ++s) {
        const QJsonObject work = sheet(book, QStringLiteral("工作数据表%1").arg(s));
        QVERIFY(merged(work).contains(titleRange));
        QCOMPARE(cell(work, "A1"), QStringLiteral("工作数据表"));
        QCOMPARE(work.value("heights").toObject().value("1").toDouble(), 28.0);
        QCOMPARE(work.value("heights").toObject().value("2").toDouble(), 20.0);
        QCOMPARE(cell(work, "A2"), QStringLiteral("时间"));
        QCOMPARE(cell(work, "B2"), QStringLiteral("1-1(℃)"));
        QCOMPARE(cellFormat(work, "B2").value("size").toDouble(), 14.0);
        QVERIFY(widthIs(work, QStringLiteral("A"), 24));
        QVERIFY(widthIs(work, QStringLiteral("B"), 16));
        QVERIFY(widthIs(work, lastWide, 16));
        QCOMPARE(cell(work, "A3"), QStringLiteral("段%1    开始").arg(s));
        QCOMPARE(cell(work, "C3"), QStringLiteral("开始时间："));
        QVERIFY(merged(work).contains(QStringLiteral("D3:E3")));
        QCOMPARE(cell(work, "F3"), QStringLiteral("结束时间："));
        QCOMPARE(cell(work, "G3"), reportBase().addSecs(s == 1 ? 9 : 19).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
        // Segment 1 covers rows 0 to 9, segment 2 rows 9 to 19.
        const int first = s == 1 ? 0 : 9;
        QCOMPARE(cell(work, "A4"), reportBase().addSecs(first).toString(QStringLiteral("MM-dd hh:mm:ss.zzz")));
        // B and C hold channel 1 and 2 of the segment's first row: r and r + 0.5 with two
        // decimals.
        QCOMPARE(cell(work, "B4"), QString::number(first) + QStringLiteral(".00"));
        QCOMPARE(cell(work, "C4"), QString::number(first) + QStringLiteral(".50"));
        // Values are written as text cells, type s, not as numbers.
        QCOMPARE(cellFormat(work, "B4").value("type").toString(), QStringLiteral("s"));
        // Segment 1 holds rows 0 to 9 and segment 2 rows 9 to 19, eleven rows. Data starts at
        // sheet row 4 and the end line follows the last data row.
        const int rows = s == 1 ? 10 : 11;
        QCOMPARE(work.value("cells").toObject().value(QStringLiteral("A%1").arg(4 + rows)).toObject().value("value").toString(),
                 QStringLiteral("段%1    结束").arg(s));
        QCOMPARE(work.value("maxRow").toInt(), 4 + rows);
        for (int row = 4; row < 4 + rows; ++row) {
            const QString fill = cellFormat(work, QStringLiteral("B%1").arg(row)).value("fill").toString();
            // Every fifth data row, starting with the first at sheet row 4, is filled with the
            // stripe colour. The others have no fill.
            QCOMPARE(fill, row % 5 == 4 ? QStringLiteral("FFCDCDC1") : QString());
        }
        QCOMPARE(cellFormat(work, QStringLiteral("B4")).value("border").toString(), QStringLiteral("thin"));
    }
}

void TestReportExcel::analysisSheets()
{
    const QString path = m_dir.filePath(QStringLiteral("analysis.xls"));
    Export e;
    // With %RH first, the temperature sheets still come before the humidity ones.
    e.units = QStringList{QStringLiteral("%RH"), QStringLiteral("℃"), QStringLiteral("℃")};
    e.flags = {true, true, true, true, true};
    QVERIFY(runExport(path, e));
    const QJsonObject book = readXlsx(path);
    QCOMPARE(book.value("sheets").toArray().toVariantList(),
             (QVariantList{QStringLiteral("首页"), QStringLiteral("工作数据表1"), QStringLiteral("温度横向分析表"),
                           QStringLiteral("温度竖向分析表"), QStringLiteral("湿度横向分析表"),
                           QStringLiteral("湿度竖向分析表")}));
    const QJsonObject horizontal = sheet(book, QStringLiteral("温度横向分析表"));
    QVERIFY(merged(horizontal).contains(QStringLiteral("A1:J1")));
    const Cells horizontalCells{
        {"C2", QStringLiteral("最大温度通道")},
        {"J2", QStringLiteral("标准偏差")},
        // Row 0: channel 1-2 holds 0.5, 1-3 holds 1.0.
        {"A4", QStringLiteral("01-02 03:04:00.000")},
        {"B4", QStringLiteral("1.00")},
        {"C4", QStringLiteral("1-3")},
        {"E4", QStringLiteral("1-2")},
        {"J4", QStringLiteral("0.25")},
        {"A14", QStringLiteral("段1    结束")},
    };
    QCOMPARE(heldTexts(horizontal, horizontalCells), expectedTexts(horizontalCells));
    QVERIFY(widthIs(horizontal, QStringLiteral("J"), 17));
    QCOMPARE(cellFormat(horizontal, QStringLiteral("A4")).value("fill").toString(),
             QStringLiteral("FFCDCDC1"));
    const QJsonObject vertical = sheet(book, QStringLiteral("温度竖向分析表"));
    QVERIFY(merged(vertical).contains(QStringLiteral("A1:H1")));
    const Cells verticalCells{
        {"A2", QStringLiteral("段1    开始")},  {"A3", QStringLiteral("最小平均温度及通道")},
        {"C3", QStringLiteral("1-2/5.00")},     {"E3", QStringLiteral("最大的最大值与全均值之差")},
        {"A7", QStringLiteral("全均值")},       {"C7", QStringLiteral("5.25")},
        {"A9", QStringLiteral("通道")},         {"D9", QStringLiteral("平均温度")},
        {"A10", QStringLiteral("1-2")},         {"H10", QString::number(qSqrt(8.25), 'f', 2)},
        {"A12", QStringLiteral("段1    结束")},
    };
    QCOMPARE(heldTexts(vertical, verticalCells), expectedTexts(verticalCells));
    QCOMPARE(vertical.value("maxRow").toInt(), 12);
    QVERIFY(widthIs(vertical, QStringLiteral("H"), 17));
    const QJsonObject humidity = sheet(book, QStringLiteral("湿度竖向分析表"));
    // The humidity sheet lists its one channel, 1-1, in the same first channel row.
    QCOMPARE(cell(humidity, "A10"), QStringLiteral("1-1"));
}

void TestReportExcel::writesOnAWorker()
{
    const QString path = m_dir.filePath(QStringLiteral("worker.xls"));
    Tool::Struct_Parameters project = reportProject(QStringLiteral("worker"), units(2));
    QList<Tool::Struct_ParametersData> samples = reportSamples(project, 5, [](int r, int) { return QString::number(r); });
    QVERIFY(storeProject(project, samples));
    // The export worker hands everything over by value; the page's thread keeps running.
    const std::optional<bool> written = callOnWorker<bool>([project, samples, path] {
        VerificationReportExcel writer(path);
        writer.SetData(2, {true, false, true, false, false}, project, samples, {reportBase()},
                       {reportBase().addSecs(4)}, {QStringLiteral("a")}, QStringLiteral("V2.0.13"));
        return writer.frontPage() && writer.trendPicture(chart()) && writer.writeTables() && writer.save();
    });
    QVERIFY(written.has_value());
    QVERIFY(*written);
    // Front page, work data and the temperature vertical sheet give three sheets.
    QCOMPARE(readXlsx(path).value("sheets").toArray().size(), 3);
}

void TestReportExcel::sameQuantityNamesGetUniqueSheets()
{
    const QString path = m_dir.filePath(QStringLiteral("fahrenheit.xls"));
    Export e;
    // ℃ and ℉ both give the quantity name of temperature, so the second group's sheet needs
    // another name.
    e.units = QStringList{QStringLiteral("℃"), QStringLiteral("℉"), QStringLiteral("℃"), QStringLiteral("℉")};
    // Flag 4 is off, so the ℉ group's vertical sheet is not written.
    e.flags = {true, true, true, true, false};
    QVERIFY(runExport(path, e));
    const QJsonObject book = readXlsx(path);
    QCOMPARE(book.value("sheets").toArray().toVariantList(),
             (QVariantList{QStringLiteral("首页"), QStringLiteral("工作数据表1"), QStringLiteral("温度横向分析表"),
                           QStringLiteral("温度竖向分析表"), QStringLiteral("温度横向分析表(℉)")}));
    // Only the sheet name carries the unit. The title in A1 stays the plain table name.
    QCOMPARE(cell(sheet(book, QStringLiteral("温度横向分析表(℉)")), "A1"), QStringLiteral("温度横向分析表"));
}

void TestReportExcel::sheetRowsMatchTheWorkbook_data()
{
    QTest::addColumn<QList<bool>>("flags");
    QTest::addColumn<QStringList>("channelUnits");
    QTest::addColumn<int>("segments");
    QTest::newRow("work data, one segment") << QList<bool>{true, false, false, false, false} << units(3) << 1;
    QTest::newRow("all tables, three segments")
        << QList<bool>{true, true, true, true, true} << QStringList{"℃", "%RH", "℃", "%RH", "℃"} << 3;
    QTest::newRow("a group without channels")
        << QList<bool>{true, true, true, true, true} << units(2) << 2;
}

void TestReportExcel::sheetRowsMatchTheWorkbook()
{
    QFETCH(QList<bool>, flags);
    QFETCH(QStringList, channelUnits);
    QFETCH(int, segments);
    const QString path = m_dir.filePath(QStringLiteral("rows.xls"));
    Export e;
    e.flags = flags;
    e.units = channelUnits;
    e.rows = 30;
    e.segments.clear();
    for (int s = 0; s < segments; ++s)
        e.segments << qMakePair(10 * s, 10 * s + 7);
    VerificationReportExcel *writer = nullptr;
    QVERIFY(runExport(path, e, &writer));
    // sheetRows predicts each sheet's name and last row before the workbook is read back.
    const QList<QPair<QString, int>> predicted = writer->sheetRows();
    delete writer;
    const QJsonObject book = readXlsx(path);
    // The front page is not among the predictions, hence one sheet fewer.
    QCOMPARE(predicted.size(), book.value("sheets").toArray().size() - 1);
    for (const auto &entry : predicted)
        QCOMPARE(sheet(book, entry.first).value("maxRow").toInt(), entry.second);
}

void TestReportExcel::failuresLeaveNoFile_data()
{
    QTest::addColumn<QString>("failure");
    QTest::newRow("folder is a regular file") << "folder";
    QTest::newRow("no table chosen") << "no table";
}

void TestReportExcel::failuresLeaveNoFile()
{
    QFETCH(QString, failure);
    QTemporaryDir dir;
    const QString existing = dir.filePath(QStringLiteral("report.xls"));
    QVERIFY(writeFile(existing, "earlier report"));
    Export e;
    QString path = existing;
    if (failure == QLatin1String("folder"))
        path = existing + QStringLiteral("/report.xls");
    else
        e.flags = {false, false, false, false, false};
    QVERIFY(!runExport(path, e));
    // Neither failure leaves any file beside the earlier report, and the earlier report keeps its
    // content.
    QCOMPARE(filesIn(dir.path()), QStringList{QStringLiteral("report.xls")});
    QCOMPARE(readFile(existing), QByteArray("earlier report"));
}

TOVREL_TEST_MAIN(TestReportExcel)
#include "tst_reportexcel.moc"
