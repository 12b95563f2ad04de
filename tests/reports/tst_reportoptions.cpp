// VerificationReportExport: the checks of OK in their order, the rows that follow each other,
// the crossed check-box names and the tables offered by the unit counts.
#include "ReportFixture.h"
#include "ScriptedPrompt.h"
#include "TestMain.h"
#include "VerificationReportExport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>

using namespace tovrel::test;

namespace {

// A viewed project of 100 s at the given recorded interval, one unit of two channels.
Struct_ReportOptions viewed(const QString &interval = QStringLiteral("1"))
{
    // The span runs 100 s from reportBase(), so offsets in ms from 0 to 100000 stay inside it; the
    // recorded interval is the only value a checks row changes here.
    Struct_ReportOptions options;
    options.Interval = interval;
    options.Unit1 = QStringLiteral("℃");
    options.Unit1Count = 2;
    // The segment count is kept as text, so the accepted checks compare it against QString::number
    // of the rows.
    options.SegmentCount = QStringLiteral("1");
    options.StartTime = reportBase();
    options.EndTime = reportBase().addSecs(100);
    return options;
}

// Looks a widget up by its object name and stops the whole run with qFatal when it is absent, so
// every caller can use the pointer without a null check.
template<typename T>
T *child(QDialog &dialog, const QString &name)
{
    T *widget = dialog.findChild<T *>(name);
    if (!widget)
        qFatal("no widget %s", qPrintable(name));
    return widget;
}

// Builds names such as "dateTimeEdit_StartTime2" or "dateTimeEdit_EndTime1" from the kind and the
// one-based row.
QDateTimeEdit *edit(QDialog &dialog, const char *kind, int row)
{
    return child<QDateTimeEdit>(dialog, QStringLiteral("dateTimeEdit_%1%2").arg(QLatin1String(kind)).arg(row));
}

} // namespace

class TestReportOptions : public QObject
{
    Q_OBJECT
private slots:
    void checks_data();
    void checks();
    void endMovesTheNextStart();
    void storesTheChoices();
    void storedSegmentsComeBack();
    void fileNameGetsTheFormatsEnding_data();
    void fileNameGetsTheFormatsEnding();
    void tablesOffered_data();
    void tablesOffered();
};

// Each row drives one press of OK through the dialog; an empty message means the dialog must
// accept, any other text is the information box it must show instead.
void TestReportOptions::checks_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QList<int>>("times"); // ms from the first sample: start 1, end 1, start 2, ...
    QTest::addColumn<QString>("remark");
    QTest::addColumn<QString>("recorded");
    QTest::addColumn<QString>("print");
    QTest::addColumn<QString>("message"); // empty: accepted

    // One segment covering exactly the viewed span, start 0 and end 100000 ms.
    const QList<int> whole{0, 100000};
    const QString pdfWanted = QStringLiteral("路径设置错误!\n文件名须以“.pdf”结尾（小写）。");
    const QString excelWanted = QStringLiteral("路径设置错误!\n文件名须以“.xlsx”或“.xls”结尾（小写）。");
    // The ending is matched in lower case only, so "a.PDF" and "a.XLSX" are refused like a wrong
    // ending.
    QTest::newRow("PDF with capitals") << "PDF" << "/r/a.PDF" << whole << "x" << "1" << "1" << pdfWanted;
    QTest::newRow("Excel with xlsx") << "Excel" << "/r/a.xlsx" << whole << "x" << "1" << "1" << "";
    QTest::newRow("Excel with capitals") << "Excel" << "/r/a.XLSX" << whole << "x" << "1" << "1" << excelWanted;
    QTest::newRow("Excel with pdf") << "Excel" << "/r/a.pdf" << whole << "x" << "1" << "1" << excelWanted;
    QTest::newRow("PDF with xlsx") << "PDF" << "/r/a.xlsx" << whole << "x" << "1" << "1" << pdfWanted;
    // An empty path is refused with the same message as a wrong ending for the chosen format.
    QTest::newRow("empty path") << "PDF" << "" << whole << "x" << "1" << "1" << pdfWanted;
    QTest::newRow("Excel with xls") << "Excel" << "/r/a.xls" << whole << "x" << "1" << "1" << "";
    QTest::newRow("empty remark") << "PDF" << "/r/a.pdf" << whole << "" << "1" << "1" << "备注信息不能为空!";
    // 1000 ms before the first sample is enough to be refused; the next row does the same one
    // second past the end.
    QTest::newRow("first start before the first sample")
        << "PDF" << "/r/a.pdf" << QList<int>{-1000, 100000} << "x" << "1" << "1" << "开始时间小于开始采集时间!";
    QTest::newRow("last end after the last sample")
        << "PDF" << "/r/a.pdf" << QList<int>{0, 101000} << "x" << "1" << "1" << "结束时间大于结束采集时间!";
    // The third time, 49000, lies before the second, 50000, so the segments overlap and are
    // refused.
    QTest::newRow("a time a second before the previous")
        << "PDF" << "/r/a.pdf" << QList<int>{0, 50000, 49000, 100000} << "x" << "1" << "1" << "分段时间错误!";
    QTest::newRow("end a second before start")
        << "PDF" << "/r/a.pdf" << QList<int>{30000, 29000} << "x" << "1" << "1" << "分段时间错误!";
    // A segment of zero length and a segment starting exactly at the previous end are both
    // accepted, so only a strictly earlier time is an error.
    QTest::newRow("equal start and end") << "PDF" << "/r/a.pdf" << QList<int>{30000, 30000} << "x" << "1" << "1" << "";
    QTest::newRow("segment starts where the previous ended")
        << "PDF" << "/r/a.pdf" << QList<int>{0, 50000, 50000, 100000} << "x" << "1" << "1" << "";
    // The print interval must be a whole multiple of the recorded one: 0.7 over 0.1 is 7 and
    // passes, 0.15 over 0.1 is 1.5 and fails, and 0.05 is below the recorded interval and fails.
    QTest::newRow("print equal to recorded") << "PDF" << "/r/a.pdf" << whole << "x" << "0.1" << "0.1" << "";
    QTest::newRow("print 0.7 over 0.1") << "PDF" << "/r/a.pdf" << whole << "x" << "0.1" << "0.7" << "";
    QTest::newRow("print 0.15 over 0.1") << "PDF" << "/r/a.pdf" << whole << "x" << "0.1" << "0.15" << "采集间隔设置错误!";
    QTest::newRow("print 0.05 over 0.1") << "PDF" << "/r/a.pdf" << whole << "x" << "0.1" << "0.05" << "采集间隔设置错误!";
    // Zero, text, nan, inf and 1e309, which overflows a double to infinity, are all refused as a
    // recorded interval.
    QTest::newRow("recorded 0") << "PDF" << "/r/a.pdf" << whole << "x" << "0" << "1" << "采集间隔设置错误!";
    QTest::newRow("recorded not a number") << "PDF" << "/r/a.pdf" << whole << "x" << "abc" << "1" << "采集间隔设置错误!";
    QTest::newRow("print with two points") << "PDF" << "/r/a.pdf" << whole << "x" << "1" << "1..2" << "采集间隔设置错误!";
    QTest::newRow("recorded nan") << "PDF" << "/r/a.pdf" << whole << "x" << "nan" << "1" << "采集间隔设置错误!";
    QTest::newRow("recorded inf") << "PDF" << "/r/a.pdf" << whole << "x" << "inf" << "1" << "采集间隔设置错误!";
    QTest::newRow("recorded 1e309") << "PDF" << "/r/a.pdf" << whole << "x" << "1e309" << "1" << "采集间隔设置错误!";
    // Twenty digits are beyond a qint64 of milliseconds, so both intervals of that size must be
    // refused.
    QTest::newRow("recorded of twenty digits")
        << "PDF" << "/r/a.pdf" << whole << "x" << "12345678901234567890" << "1" << "采集间隔设置错误!";
    QTest::newRow("print of twenty digits")
        << "PDF" << "/r/a.pdf" << whole << "x" << "1" << "12345678901234567890" << "采集间隔设置错误!";
    // 9e18 ms still fits a qint64, but no double holds every millisecond up there.
    QTest::newRow("print beyond whole milliseconds")
        << "PDF" << "/r/a.pdf" << whole << "x" << "1" << "9000000000000000" << "采集间隔设置错误!";
    // 31536000000 s is 365 × 86400 × 1000 s, 3.1536e13 ms, still whole milliseconds in a double,
    // so it is accepted.
    QTest::newRow("print of a thousand years") << "PDF" << "/r/a.pdf" << whole << "x" << "1" << "31536000000" << "";
    // 2.002 s over 1.001 s is 2002 ms over 1001 ms; dropping the fractions gave 2001 over 1000.
    QTest::newRow("print 2.002 over 1.001") << "PDF" << "/r/a.pdf" << whole << "x" << "1.001" << "2.002" << "";
}

// The steps run in the order a user takes: the format first, since the file dialog's filter
// depends on it, then the path, the segment count, the rows' times and remarks, the print interval
// and OK.
void TestReportOptions::checks()
{
    QFETCH(QString, format);
    QFETCH(QString, path);
    QFETCH(QList<int>, times);
    QFETCH(QString, remark);
    QFETCH(QString, recorded);
    QFETCH(QString, print);
    QFETCH(QString, message);

    ScriptedPrompt prompt;
    Struct_ReportOptions options = viewed(recorded);
    const Struct_ReportOptions before = options;
    VerificationReportExport dialog;
    dialog.SetData(&options);
    child<QComboBox>(dialog, "comboBox_Format")->setCurrentText(format);
    prompt.paths.enqueue(path);
    dialog.Route_clicked();
    QCOMPARE(child<QLineEdit>(dialog, "lineEdit_Route")->text(), path);
    // Two times per segment; index 0 of the segment box stands for one segment, hence rows − 1,
    // and Segment_clicked is called directly because setting the index from code is not relied on
    // to run it.
    const int rows = times.size() / 2;
    QComboBox *segments = child<QComboBox>(dialog, "comboBox_Segment");
    segments->setCurrentIndex(rows - 1);
    dialog.Segment_clicked(rows - 1);
    // Each row's start is set after the previous row's end, which moves it (see
    // endMovesTheNextStart), so the start given in times is the one that stays.
    for (int row = 1; row <= rows; ++row) {
        edit(dialog, "EndTime", row)->setDateTime(reportBase().addMSecs(times.at(2 * row - 1)));
        edit(dialog, "StartTime", row)->setDateTime(reportBase().addMSecs(times.at(2 * row - 2)));
        child<QLineEdit>(dialog, QStringLiteral("lineEdit_TimeRemarks%1").arg(row))->setText(remark);
    }
    child<QLineEdit>(dialog, "lineEdit_Interval")->setText(print);
    dialog.OK_clicked();

    // On acceptance the only prompt shown is the file dialog, and the path, count, starts and
    // print interval are written back into options.
    if (message.isEmpty()) {
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(prompt.shown.size(), 1); // the file dialog only
        QCOMPARE(options.Path, path);
        QCOMPARE(options.SegmentCount, QString::number(rows));
        QCOMPARE(options.SegmentStarts.size(), rows);
        QCOMPARE(options.PrintInterval, print);
    } else {
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QCOMPARE(prompt.shown.last().kind, QStringLiteral("information"));
        QCOMPARE(prompt.shown.last().title, QStringLiteral("提示"));
        QCOMPARE(prompt.shown.last().text, message);
        QCOMPARE(options.Path, before.Path);
        QCOMPARE(options.SegmentStarts, before.SegmentStarts);
        QCOMPARE(options.PrintInterval, before.PrintInterval);
    }
}

// Rows past the chosen segment count exist and show the whole span but stay disabled; with two
// segments row 3 is disabled.
void TestReportOptions::endMovesTheNextStart()
{
    Struct_ReportOptions options = viewed();
    VerificationReportExport dialog;
    dialog.SetData(&options);
    // Filling the rows moved nothing: every row shows the whole span.
    QCOMPARE(edit(dialog, "StartTime", 3)->dateTime(), reportBase());
    child<QComboBox>(dialog, "comboBox_Segment")->setCurrentIndex(1);
    dialog.Segment_clicked(1);
    QVERIFY(edit(dialog, "StartTime", 2)->isEnabled());
    QVERIFY(!edit(dialog, "StartTime", 3)->isEnabled());
    // Setting row 2's end to 70 s moves row 3's start to 70 s and leaves row 2's own start alone;
    // row 1's end then moves row 2's start to 40 s.
    edit(dialog, "EndTime", 2)->setDateTime(reportBase().addSecs(70));
    QCOMPARE(edit(dialog, "StartTime", 3)->dateTime(), reportBase().addSecs(70));
    QCOMPARE(edit(dialog, "StartTime", 2)->dateTime(), reportBase());
    edit(dialog, "EndTime", 1)->setDateTime(reportBase().addSecs(40));
    QCOMPARE(edit(dialog, "StartTime", 2)->dateTime(), reportBase().addSecs(40));
}

// With two units the data table is always checked and cannot be unchecked; the test then checks
// one box per unit and expects the flags in the order data, temperature horizontal, temperature
// vertical, humidity horizontal, humidity vertical.
void TestReportOptions::storesTheChoices()
{
    ScriptedPrompt prompt;
    Struct_ReportOptions options = viewed();
    options.Unit2 = QStringLiteral("%RH");
    options.Unit2Count = 2;
    VerificationReportExport dialog;
    dialog.SetData(&options);
    QVERIFY(child<QCheckBox>(dialog, "checkBox_Data")->isChecked());
    QVERIFY(!child<QCheckBox>(dialog, "checkBox_Data")->isEnabled());
    // The names cross: "Vertically" boxes hold the horizontal analyses.
    child<QCheckBox>(dialog, "checkBox_Vertically1")->setChecked(true);
    // Horizontally2 lands in the fifth flag, the humidity vertical table, and Vertically1 in the
    // second.
    child<QCheckBox>(dialog, "checkBox_Horizontally2")->setChecked(true);
    child<QComboBox>(dialog, "comboBox_Format")->setCurrentText(QStringLiteral("Excel"));
    // A path ending in ".xls" is accepted and stored exactly as chosen.
    prompt.paths.enqueue(QStringLiteral("/r/report.xls"));
    dialog.Route_clicked();
    child<QLineEdit>(dialog, "lineEdit_TimeRemarks1")->setText(QStringLiteral("全程"));
    dialog.OK_clicked();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(options.tableFlags(), (QList<bool>{true, true, false, false, true}));
    QCOMPARE(options.Format, QStringLiteral("Excel"));
    QCOMPARE(options.Path, QStringLiteral("/r/report.xls"));
    QCOMPARE(options.SegmentRemarks, QStringList{QStringLiteral("全程")});
    QCOMPARE(options.SegmentStarts, QList<QDateTime>{reportBase()});
    QCOMPARE(options.SegmentEnds, QList<QDateTime>{reportBase().addSecs(100)});
    QCOMPARE(options.PrintInterval, QStringLiteral("1"));
    // The first prompt shown is the file dialog opened by Route_clicked, under the title "打开文件".
    QCOMPARE(prompt.shown.first().title, QStringLiteral("打开文件"));
}

// "/r.d/a" has a point only in its directory, so its file name still counts as having no ending;
// "/r/a." ends in a bare point and gets "pdf" or "xlsx" after it, not a second point.
void TestReportOptions::fileNameGetsTheFormatsEnding_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("stored");
    QTest::newRow("xlsx") << "Excel" << "Image Files (*.xlsx *.xls)" << "/r/a.xlsx" << "/r/a.xlsx";
    QTest::newRow("typed xls") << "Excel" << "Image Files (*.xlsx *.xls)" << "/r/a.xls" << "/r/a.xls";
    QTest::newRow("no ending") << "Excel" << "Image Files (*.xlsx *.xls)" << "/r.d/a" << "/r.d/a.xlsx";
    QTest::newRow("pdf") << "PDF" << "Image Files (*.pdf)" << "/r/a.pdf" << "/r/a.pdf";
    QTest::newRow("pdf without ending") << "PDF" << "Image Files (*.pdf)" << "/r.d/a" << "/r.d/a.pdf";
    QTest::newRow("pdf ending in a point") << "PDF" << "Image Files (*.pdf)" << "/r/a." << "/r/a.pdf";
    QTest::newRow("xlsx ending in a point") << "Excel" << "Image Files (*.xlsx *.xls)" << "/r/a." << "/r/a.xlsx";
}

// The file dialog offers ".xlsx" first for the Excel report; a name chosen without an ending gets
// the format's own (".xlsx", ".pdf") and is taken, any other is stored as chosen.
void TestReportOptions::fileNameGetsTheFormatsEnding()
{
    QFETCH(QString, format);
    QFETCH(QString, filter);
    QFETCH(QString, path);
    ScriptedPrompt prompt;
    Struct_ReportOptions options = viewed();
    VerificationReportExport dialog;
    dialog.SetData(&options);
    child<QComboBox>(dialog, "comboBox_Format")->setCurrentText(format);
    prompt.paths.enqueue(path);
    dialog.Route_clicked();
    // The text recorded for the file dialog is the filter it was offered, which differs between
    // the two formats.
    QCOMPARE(prompt.shown.first().text, filter);
    child<QLineEdit>(dialog, "lineEdit_TimeRemarks1")->setText(QStringLiteral("全程"));
    dialog.OK_clicked();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // Compares the stored path with the row's "stored" column.
    QTEST(options.Path, "stored");
}

// SetData fills the rows from the stored segments and selects their count; row 3, beyond that
// count, keeps the viewed start and stays disabled.
void TestReportOptions::storedSegmentsComeBack()
{
    Struct_ReportOptions options = viewed();
    options.SegmentCount = QStringLiteral("2");
    options.SegmentStarts = {reportBase().addSecs(10), reportBase().addSecs(50)};
    options.SegmentEnds = {reportBase().addSecs(50), reportBase().addSecs(90)};
    options.SegmentRemarks = QStringList{QStringLiteral("升温"), QStringLiteral("恒温")};
    VerificationReportExport dialog;
    dialog.SetData(&options);
    QCOMPARE(child<QComboBox>(dialog, "comboBox_Segment")->currentText(), QStringLiteral("2"));
    QCOMPARE(edit(dialog, "StartTime", 1)->dateTime(), reportBase().addSecs(10));
    QCOMPARE(edit(dialog, "EndTime", 2)->dateTime(), reportBase().addSecs(90));
    QCOMPARE(child<QLineEdit>(dialog, "lineEdit_TimeRemarks2")->text(), QStringLiteral("恒温"));
    QCOMPARE(edit(dialog, "StartTime", 3)->dateTime(), reportBase());
    QVERIFY(edit(dialog, "EndTime", 2)->isEnabled());
    QVERIFY(!edit(dialog, "EndTime", 3)->isEnabled());
}

// Each letter of "shown" gives one box's state in the order V1 H1 V2 H2: a unit of a single
// channel leaves its boxes shown but disabled, a missing second unit hides its two boxes, and with
// no unit at all every box is hidden.
void TestReportOptions::tablesOffered_data()
{
    QTest::addColumn<QString>("unit1");
    QTest::addColumn<int>("count1");
    QTest::addColumn<QString>("unit2");
    QTest::addColumn<int>("count2");
    QTest::addColumn<QString>("shown"); // per box V1 H1 V2 H2: h hidden, d disabled, e enabled
    QTest::addColumn<QString>("text1");
    QTest::newRow("one unit") << "℃" << 3 << "" << 0 << "eehh" << "温度横向分析表";
    QTest::newRow("one channel of a unit") << "℃" << 1 << "%RH" << 2 << "deee" << "温度横向分析表";
    QTest::newRow("two units one channel each") << "℃" << 1 << "%RH" << 1 << "dede" << "温度横向分析表";
    // Without a first unit the first box's label loses the unit part that the other rows show.
    QTest::newRow("no unit") << "" << 0 << "" << 0 << "hhhh" << "横向分析表";
}

void TestReportOptions::tablesOffered()
{
    QFETCH(QString, unit1);
    QFETCH(int, count1);
    QFETCH(QString, unit2);
    QFETCH(int, count2);
    QFETCH(QString, shown);
    QFETCH(QString, text1);
    Struct_ReportOptions options = viewed();
    options.Unit1 = unit1;
    options.Unit1Count = count1;
    options.Unit2 = unit2;
    options.Unit2Count = count2;
    VerificationReportExport dialog;
    dialog.SetData(&options);
    const char *names[] = {"checkBox_Vertically1", "checkBox_Horizontally1", "checkBox_Vertically2",
                           "checkBox_Horizontally2"};
    for (int k = 0; k < 4; ++k) {
        QCheckBox *box = child<QCheckBox>(dialog, names[k]);
        // A hidden box counts as 'h' whether or not it is also enabled.
        const QChar state = box->isHidden() ? 'h' : (box->isEnabled() ? 'e' : 'd');
        QCOMPARE(QString(state), QString(shown.at(k)));
        // SetData leaves every analysis box unchecked, whatever its state.
        QVERIFY(!box->isChecked());
    }
    QCOMPARE(child<QCheckBox>(dialog, "checkBox_Vertically1")->text(), text1);
    // Horizontally2 carries the humidity vertical label, the crossed names again, and is looked at
    // only when a second unit is given.
    if (!unit2.isEmpty())
        QCOMPARE(child<QCheckBox>(dialog, "checkBox_Horizontally2")->text(), QStringLiteral("湿度竖向分析表"));
}

TOVREL_TEST_MAIN(TestReportOptions)
#include "tst_reportoptions.moc"
