// Both report writers in both languages on a project of three devices (8, 16 and 20 channels, two
// unit groups, two segments, every table): every header, label and overview entry whole and inside
// its cell, the logo clear of the texts, the chart in its own proportions, the connection kinds in
// the report's language. The xlsx is read back with openpyxl, the PDF with pdftotext and rendered
// with pdftoppm.
#include "LanguageScope.h"
#include "ReportFixture.h"
#include "ScratchDatabase.h"
#include "VerificationReportExcel.h"
#include "VerificationReportPDF.h"

#include <QFontMetricsF>
#include <QJsonArray>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace tovrel::test;

namespace {

const QList<bool> AllTables{true, true, true, true, true};
constexpr int Rows = 60;
const QColor ChartColour(20, 120, 200);

// The chart as the report page grabs it: 1600 × 700.
QImage chart()
{
    QImage image(1600, 700, QImage::Format_RGB32);
    image.fill(ChartColour);
    return image;
}

struct Report
{
    Tool::Struct_Parameters project;
    QList<Tool::Struct_ParametersData> samples;
    QList<QDateTime> starts{reportBase(), reportBase().addSecs(30)};
    QList<QDateTime> ends{reportBase().addSecs(29), reportBase().addSecs(Rows - 1)};
    QStringList remarks{QStringLiteral("升温"), QStringLiteral("恒温")};
};

// Devices of 8, 16 and 20 channels on the three kinds of connection; the second device's last
// eight channels measure humidity.
Report storedReport()
{
    static int projects = 0;
    Report report;
    Tool::Struct_Parameters &project = report.project;
    project = reportProject(QStringLiteral("Oven survey %1").arg(++projects), {});
    project.Model.clear();
    project.Serial.clear();
    project.SignalMode.clear();
    project.Signal1.clear();
    project.Signal2.clear();
    project.Rate.clear();
    const int channels[] = {8, 16, 20};
    const char *kinds[] = {"串口", "网络", "蓝牙"};
    for (int d = 0; d < 3; ++d) {
        project.Model << QStringLiteral("VQ20-NTC-V2");
        project.Serial << QStringLiteral("SN%1").arg(2001 + d);
        project.SignalMode << QString::fromUtf8(kinds[d]);
        project.Signal1 << QStringLiteral("COM%1").arg(d + 1);
        project.Signal2 << QStringLiteral("115200");
        project.Rate << QStringLiteral("标准");
        for (int c = 0; c < channels[d]; ++c) {
            const QString unit = d == 1 && c >= 8 ? QStringLiteral("%RH") : QStringLiteral("℃");
            project.Channel << QStringLiteral("%1-%2").arg(d + 1).arg(c + 1);
            project.DisplayUnit << unit;
            project.Unit << unit;
            project.Setting1 << QString();
            project.Setting2 << QString();
            project.Setting3 << QString();
            project.Offset_M << QStringLiteral("1");
            project.Offset_B << QStringLiteral("0");
        }
    }
    report.samples =
        reportSamples(project, Rows, [](int r, int c) { return QString::number(13.87 + r * 0.25 + c); });
    if (!storeProject(project, report.samples))
        qFatal("the project was not stored");
    return report;
}

// The texts each language must show whole, as a reader expects them.
struct Expected
{
    QStringList kinds;
    QStringList overview;
    QStringList heads;
    QStringList labels;
    QString projectName; // followed by the project's name
    QString workSheet;
};

Expected expected(const QString &language)
{
    if (language.isEmpty())
        return {{"串口", "网络", "蓝牙"},
                {"1.数据表", "2.温度横向表", "3.温度竖向表", "4.湿度横向表", "5.湿度竖向表"},
                {"最大温度", "最大温度通道", "最小温度通道", "平均温度", "最大湿度通道", "标准偏差"},
                {"最小平均温度及通道", "最大平均湿度及通道", "最大的最大值与全均值之差"},
                "项目名称:",
                "工作数据表%1"};
    return {{"Serial port", "Network", "Bluetooth"},
            {"1.Data table", "2.Temperature horizontal table", "3.Temperature vertical table",
             "4.Humidity horizontal table", "5.Humidity vertical table"},
            {"Max Temperature", "Max Temperature channel", "Min Temperature channel", "Mean Temperature",
             "Max Humidity channel", "Std. deviation"},
            {"Lowest mean Temperature and channel", "Highest mean Humidity and channel",
             "Highest maximum − overall mean"},
            "Project name: ",
            "Work Data %1"};
}

// --- xlsx geometry as a spreadsheet program lays it out ---

QJsonObject cells(const QJsonObject &sheet)
{
    return sheet.value("cells").toObject();
}

// Column letters to a number from 1, and back.
int columnNumber(const QString &letters)
{
    int n = 0;
    for (QChar c : letters)
        n = n * 26 + (c.unicode() - 'A' + 1);
    return n;
}

QString columnLetters(int n)
{
    QString letters;
    for (; n > 0; n = (n - 1) / 26)
        letters.prepend(QChar('A' + (n - 1) % 26));
    return letters;
}

// A column's pixels as spreadsheet programs count them from the stored width (the characters plus
// the padding) and the default font's digit width of 7 pixels.
int columnPixels(const QJsonObject &sheet, int column)
{
    const double stored =
        sheet.value("widths").toObject().value(columnLetters(column)).toDouble(8.43 + 5.0 / 7);
    return int((256 * stored + 128 / 7) / 256 * 7);
}

double rowPoints(const QJsonObject &sheet, int row)
{
    return sheet.value("heights").toObject().value(QString::number(row)).toDouble(15);
}

// The pixel width of the cell at "B4", over its merged range when it starts one.
int cellPixels(const QJsonObject &sheet, const QString &at)
{
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("^([A-Z]+)(\\d+)$")).match(at);
    const int first = columnNumber(m.captured(1));
    int last = first;
    for (const QJsonValue &range : sheet.value("merged").toArray()) {
        const QStringList ends = range.toString().split(QLatin1Char(':'));
        if (ends.first() == at)
            last = columnNumber(QString(ends.last()).remove(QRegularExpression(QStringLiteral("\\d"))));
    }
    int pixels = 0;
    for (int c = first; c <= last; ++c)
        pixels += columnPixels(sheet, c);
    return pixels;
}

// A picture's box as readers draw it: from the top left of its first cell to the point its
// anchor names, over the sheet's real column widths and row heights.
QRect drawnBox(const QJsonObject &sheet, const QJsonObject &picture)
{
    const auto left = [&](int column) {
        int x = 0;
        for (int c = 1; c < column; ++c)
            x += columnPixels(sheet, c);
        return x;
    };
    const auto top = [&](int row) {
        int y = 0;
        for (int r = 1; r < row; ++r)
            y += int(rowPoints(sheet, r) * 4 / 3);
        return y;
    };
    return QRect(QPoint(left(picture.value("column").toInt()), top(picture.value("row").toInt())),
                 QPoint(left(picture.value("toColumn").toInt()) + picture.value("toColumnPixels").toInt() - 1,
                        top(picture.value("toRow").toInt()) + picture.value("toRowPixels").toInt() - 1));
}

QFontMetricsF metricsAt(double points)
{
    QFont font(QStringLiteral("WenQuanYi Zen Hei"));
    font.setPixelSize(qRound(points * 4 / 3));
    return QFontMetricsF(font);
}

// Cells whose text a spreadsheet program would cut or run into the next cell: "sheet!B4 text".
QStringList cutCells(const QJsonObject &book)
{
    QStringList cut;
    const QJsonObject data = book.value("data").toObject();
    for (const QString &name : data.keys()) {
        const QJsonObject sheet = data.value(name).toObject();
        const QJsonObject all = cells(sheet);
        for (const QString &at : all.keys()) {
            const QJsonObject cell = all.value(at).toObject();
            const QString text = cell.value("value").toString();
            if (text.isEmpty())
                continue;
            const double points = cell.value("size").toDouble();
            const QFontMetricsF metrics = metricsAt(points);
            const int width = cellPixels(sheet, at) - 6; // the cell's own margins
            const bool wraps = cell.value("wrap").toBool();
            const QRectF needed = wraps
                                      ? metrics.boundingRect(QRectF(0, 0, width, 1e6), Qt::TextWordWrap, text)
                                      : QRectF(0, 0, metrics.horizontalAdvance(text), metrics.height());
            // A line grows its row to its font; more lines need a row high enough for them.
            const int lines = qRound(needed.height() / metrics.lineSpacing());
            const int row = at.mid(at.indexOf(QRegularExpression(QStringLiteral("\\d")))).toInt();
            const bool high = lines <= 1 || rowPoints(sheet, row) >= lines * points * 1.2;
            if (needed.width() > width || !high)
                cut << name + QLatin1Char('!') + at + QLatin1Char(' ') + text;
        }
    }
    return cut;
}

// --- PDF words with their boxes, as pdftotext -bbox gives them ---

struct Word
{
    QString text;
    QRectF box; // points
};

QList<QList<Word>> pdfWords(const QString &path)
{
    const QString html =
        runTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")});
    QList<QList<Word>> pages;
    const QRegularExpression word(QStringLiteral("<page |<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" "
                                                 "xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (m.captured(0).startsWith(QLatin1String("<page"))) {
            pages.append(QList<Word>());
            continue;
        }
        pages.last().append(
            {m.captured(5), QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                                   QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()))});
    }
    return pages;
}

// The box of a text's words on a page; invalid when its words are not there in order.
QRectF entryBox(const QList<Word> &words, const QString &text)
{
    const QStringList tokens = text.split(QLatin1Char(' '));
    for (int k = 0; k + tokens.size() <= words.size(); ++k) {
        QRectF box;
        int t = 0;
        while (t < tokens.size() && words.at(k + t).text == tokens.at(t))
            box |= words.at(k + t++).box;
        if (t == tokens.size())
            return box;
    }
    return QRectF();
}

// The whole texts a page's layout text lacks.
QStringList missingTexts(const QString &page, const QStringList &texts)
{
    QStringList lacking;
    for (const QString &text : texts) {
        if (!page.contains(text))
            lacking << text;
    }
    return lacking;
}

// The box of the chart's colour on a rendered page.
QRect colourBox(const QImage &page, const QColor &colour)
{
    QRect box;
    for (int y = 0; y < page.height(); ++y) {
        for (int x = 0; x < page.width(); ++x) {
            const QColor c = page.pixelColor(x, y);
            if (qAbs(c.red() - colour.red()) + qAbs(c.green() - colour.green()) +
                    qAbs(c.blue() - colour.blue()) <
                40)
                box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

template<typename Writer> void fill(Writer &writer, const Report &r)
{
    writer.SetData(2, AllTables, r.project, r.samples, r.starts, r.ends, r.remarks,
                   QStringLiteral("V2.0.13"));
}

bool aspectKept(double width, double height)
{
    return qAbs(width / height / (1600.0 / 700.0) - 1) <= 0.01;
}

} // namespace

class TestReportLanguages : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void xlsx_data();
    void xlsx();
    void pdf_data();
    void pdf();

private:
    void languages();
    // Switches to the row's language (before a writer takes its words) and stores a project.
    Report begin();

    std::unique_ptr<ScratchDatabase> m_db;
    std::unique_ptr<LanguageScope> m_language;
    QTemporaryDir m_dir;
};

void TestReportLanguages::initTestCase()
{
    m_db = std::make_unique<ScratchDatabase>();
    QVERIFY(m_db->isReady());
}

void TestReportLanguages::languages()
{
    QTest::addColumn<QString>("language");
    QTest::newRow("Chinese") << QString();
    QTest::newRow("English") << QStringLiteral("DAQ_en");
}

Report TestReportLanguages::begin()
{
    QFETCH(QString, language);
    m_language = std::make_unique<LanguageScope>(QStringLiteral(TOVREL_QM_DIR), language);
    return storedReport();
}

void TestReportLanguages::cleanup()
{
    m_language.reset();
}

void TestReportLanguages::xlsx_data()
{
    languages();
}

void TestReportLanguages::xlsx()
{
    QFETCH(QString, language);
    const QString path = m_dir.filePath(QStringLiteral("report%1.xlsx").arg(language));
    const Report r = begin();
    QVERIFY(m_language->isReady());
    VerificationReportExcel writer(path);
    fill(writer, r);
    const Expected e = expected(language);
    QVERIFY(writer.frontPage() && writer.trendPicture(chart()) && writer.writeTables() && writer.save());

    const QJsonObject book = readXlsx(path);
    QVERIFY(!book.isEmpty());
    const QStringList sheets = book.value("sheets").toVariant().toStringList();
    QCOMPARE(sheets.mid(1, 2), (QStringList{e.workSheet.arg(1), e.workSheet.arg(2)}));
    QCOMPARE(cutCells(book), QStringList());

    const QJsonObject front = book.value("data").toObject().value(sheets.first()).toObject();
    const QJsonObject all = cells(front);
    QStringList kinds;
    for (const char *at : {"H9", "H10", "H11"})
        kinds << all.value(QLatin1String(at)).toObject().value("value").toString();
    QCOMPARE(kinds, e.kinds);
    QStringList overview;
    for (const char *at : {"A14", "C14", "E14", "G14", "I14"})
        overview << all.value(QLatin1String(at)).toObject().value("value").toString();
    QCOMPARE(overview, e.overview);

    // The logo as readers draw it lies within the title row, ends left of the centred title's first
    // letter and keeps the proportions of its 500 × 180 pixels to a pixel.
    const QJsonArray pictures = front.value("pictures").toArray();
    QCOMPARE(pictures.size(), 2);
    const QRect logo = drawnBox(front, pictures.at(0).toObject());
    QCOMPARE(logo.topLeft(), QPoint(0, 0));
    QVERIFY2(logo.bottom() < rowPoints(front, 1) * 4 / 3, qPrintable(QString::number(logo.height())));
    const QString title = all.value("A1").toObject().value("value").toString();
    const double titleLeft = (cellPixels(front, "A1") - metricsAt(16).horizontalAdvance(title)) / 2;
    QVERIFY2(logo.right() < titleLeft, qPrintable(QString::number(titleLeft)));
    QVERIFY(qAbs(logo.width() - logo.height() * 500.0 / 180) <= 1);

    // The chart as drawn keeps its proportions, no wider than the front sheet's ten columns.
    const QRect picture = drawnBox(front, pictures.at(1).toObject());
    QVERIFY2(aspectKept(picture.width(), picture.height()),
             qPrintable(QStringLiteral("%1 × %2").arg(picture.width()).arg(picture.height())));
    QVERIFY(picture.right() < cellPixels(front, "A1"));
}

void TestReportLanguages::pdf_data()
{
    languages();
}

void TestReportLanguages::pdf()
{
    QFETCH(QString, language);
    const QString path = m_dir.filePath(QStringLiteral("report%1.pdf").arg(language));
    const Report r = begin();
    QVERIFY(m_language->isReady());
    VerificationReportPDF writer(path);
    fill(writer, r);
    const Expected e = expected(language);
    const bool steps = writer.frontPage() && writer.writeTables() && writer.trendPicture(chart());
    QVERIFY(writer.finish() && steps);

    const QStringList pages = pdfPages(path);
    QCOMPARE(pages.size(), writer.pageCount());
    QCOMPARE(missingTexts(pages.first(), e.kinds + e.overview + QStringList{e.projectName + r.project.Name}),
             QStringList());
    const QString tables = pages.mid(1).join(QLatin1Char('\f'));
    QCOMPARE(missingTexts(tables, e.heads + e.labels), QStringList());

    const QList<QList<Word>> words = pdfWords(path);
    QCOMPARE(words.size(), pages.size());
    // A4 landscape (842 points wide) less the 20-point margins: nothing of the front page runs
    // past the body; each overview entry starts at its place (60 + 700 (k - 1) pixels) and ends
    // at least a blank's room before the next one.
    for (const Word &word : words.first())
        QVERIFY2(word.box.right() <= 842 - 20 + 0.5, qPrintable(word.text));
    QRectF before;
    for (int k = 0; k < e.overview.size(); ++k) {
        const QRectF box = entryBox(words.first(), e.overview.at(k));
        QVERIFY2(box.isValid(), qPrintable(e.overview.at(k)));
        QVERIFY2(box.left() >= 20 + (60 + 700 * k) * 72.0 / 300 - 1, qPrintable(e.overview.at(k)));
        QVERIFY2(k == 0 || box.left() - before.right() >= 3, qPrintable(e.overview.at(k)));
        before = box;
    }

    // On a work-data page the time and the first value stand apart.
    const QList<Word> &work = words.at(1);
    for (int k = 0; k + 1 < work.size(); ++k) {
        if (!QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d\\.\\d{3}$"))
                 .match(work.at(k).text)
                 .hasMatch())
            continue;
        QVERIFY2(work.at(k + 1).box.left() - work.at(k).box.right() >= 5, qPrintable(work.at(k + 1).text));
    }

    // The chart page rendered: the chart in its proportions.
    const QString prefix = m_dir.filePath(QStringLiteral("chart%1").arg(language));
    const QString last = QString::number(pages.size());
    runTool(QStringLiteral("pdftoppm"),
            {QStringLiteral("-r"), QStringLiteral("100"), QStringLiteral("-f"), last, QStringLiteral("-l"),
             last, QStringLiteral("-png"), path, prefix});
    const QStringList rendered =
        QDir(m_dir.path()).entryList({QFileInfo(prefix).fileName() + QStringLiteral("*.png")});
    QCOMPARE(rendered.size(), 1);
    const QRect box = colourBox(QImage(m_dir.filePath(rendered.first())), ChartColour);
    QVERIFY2(aspectKept(box.width(), box.height()),
             qPrintable(QStringLiteral("%1 × %2").arg(box.width()).arg(box.height())));
}

TOVREL_TEST_MAIN(TestReportLanguages)
#include "tst_reportlanguages.moc"
