/*
 * Writes the segmented acquisition report as an xlsx workbook through XlsxBook, with ReportContent
 * supplying the segments, the statistics and the texts. SetData fills the content; frontPage then
 * checks that every planned sheet fits the row limit, creates the book, registers the formats and
 * writes the front sheet; trendPicture adds the chart below it; writeTables adds one sheet per
 * chosen table; save closes the book. A row cursor m_row and the current sheet's column widths
 * m_widths are shared by all writers, and each new sheet resets both. Every writer returns false
 * at the first failed book call, and its caller stops there.
 */
#include "VerificationReportExcel.h"

#include "CjkFont.h"
#include "Clock.h"

#include <QDebug>
#include <QFontMetricsF>

namespace {

// Fill of the striped data rows, the format writeCells picks for every fifth sheet row.
const QColor BandColour(205, 205, 193);
// The front sheet spans columns 1 to 10: its title, headings and device list are merged across
// them.
constexpr int FrontColumns = 10;
constexpr double FrontColumnWidth = 12;
// A sheet's columns are this wide until the writer sets them.
constexpr double DefaultColumnWidth = 8.43;
// Height of the title rows; it also bounds the logo's height.
constexpr double TitleRowPoints = 28;
// The chart is placed under its heading at most this high, as wide as the front sheet allows.
constexpr int ChartHeight = 900;
// A line of text takes this many times its font size in height, the cell's spacing included.
constexpr double LineSpacing = 1.4;

// Spreadsheet programs draw a column of w characters w times the widest digit of the default font
// (7 pixels) plus 5 pixels of margins wide; a row of p points is 4/3 p pixels high.
int columnPixels(double width)
{
    // Example: width 12 gives 84 + 0.5, truncated to 84, plus 5, so 89 pixels; the default 8.43
    // gives 59 + 5 = 64.
    return int(width * 7 + 0.5) + 5;
}

int rowPixels(double points)
{
    // Truncates: 28 points give 37.33, so 37 pixels.
    return int(points * 4 / 3);
}

// Lines a text takes in a cell of the given pixel width at the given font size, wrapped at blanks.
int linesIn(const QString &text, int pixels, double points)
{
    // The font is set in pixels, so 12 points become 16 pixels. The width leaves 6 pixels of
    // padding, so a 89-pixel cell is measured at 83 / 1.1, about 75 pixels. The line count is the
    // box height over the line spacing, rounded and at least 1; an empty text is measured as one
    // letter, so it counts as one line.
    QFont font = CjkFont::font(12);
    font.setPixelSize(qRound(points * 4 / 3));
    const QFontMetricsF metrics(font);
    // The reader's "宋体" and the font standing in for it here differ in the width of Latin
    // letters: a tenth of room to spare keeps a text fitting in both.
    const QRectF box = metrics.boundingRect(QRectF(0, 0, (pixels - 6) / 1.1, 1e6), Qt::TextWordWrap,
                                            text.isEmpty() ? "x" : text);
    return qMax(1, qRound(box.height() / metrics.lineSpacing()));
}

// A bordered 12-point cell; changed derives every other format from it.
XlsxStyle baseStyle()
{
    XlsxStyle style;
    style.fontName = QStringLiteral("宋体");
    style.fontSize = 12;
    style.border = true;
    return style;
}

// Every other format is the base format with a few changes.
XlsxStyle changed(double fontSize, bool border, bool centred, const QColor &fill = QColor(),
                  bool wrap = false)
{
    // All five fields are overwritten, so only the font name survives from the base; a caller that
    // leaves the defaults gets no fill and no wrapping.
    XlsxStyle style = baseStyle();
    style.fontSize = fontSize;
    style.border = border;
    style.centred = centred;
    style.fill = fill;
    style.wrap = wrap;
    return style;
}

} // namespace

// The texts are translated once, here; the print time is also taken once, so every sheet shows the
// same instant. A logo that fails to load is null, and header then leaves it out.
VerificationReportExcel::VerificationReportExcel(const QString &path, QObject *parent)
    : QObject(parent)
    , m_texts(texts())
    , m_path(path)
    , m_logo(QStringLiteral(":/Halvex/Image/Logo.png"))
    , m_printTime(Clock::instance().now().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")))
{
}

// The entries holding %1 are completed later: WorkDataSheet takes the segment number in
// workDataTable and sheetRows, and the titles take the group through aboutGroup.
ReportTexts VerificationReportExcel::texts()
{
    ReportTexts t;
    t.Title = tr("采集报告");
    t.PrintTime = tr("打印时间：");
    t.FrontSheet = tr("首页");
    t.ProjectName = tr("项目名称:");
    t.ProjectTime = tr("项目时间:");
    t.DeviceHeading = tr("设备列表:");
    t.DeviceColumns = QStringList{tr("序号"), tr("设备型号"), tr("设备序列号"), tr("采集方式"), tr("通道个数")};
    t.OverviewHeading = tr("报告概述:");
    t.ChartHeading = tr("趋势图:");
    t.DataTable = tr("数据表");
    t.HorizontalName = tr("%1横向表");
    t.VerticalName = tr("%1竖向表");
    t.WorkDataTitle = tr("工作数据表");
    t.WorkDataSheet = tr("工作数据表%1");
    t.VerticalTitle = tr("%1竖向分析表");
    t.HorizontalTitle = tr("%1横向分析表");
    t.Opening = tr("    开始");
    t.Closing = tr("    结束");
    t.StartLabel = tr("开始时间：");
    t.EndLabel = tr("结束时间：");
    t.LowestMean = tr("最小平均%1及通道");
    t.HighestMean = tr("最大平均%1及通道");
    t.HighestMax = tr("最大的最大值及通道");
    t.LowestMin = tr("最小的最小值及通道");
    t.OverallMean = tr("全均值");
    t.MaxLessMean = tr("最大的最大值与全均值之差");
    t.HighMeanLessMean = tr("最大平均值与全均值之差");
    t.MeanLessMin = tr("全均值与最小的最小值之差");
    t.MeanLessLowMean = tr("全均值与最小平均值之差");
    t.Channel = tr("通道");
    t.Max = tr("最大%1");
    t.MaxChannel = tr("最大%1通道");
    t.Min = tr("最小%1");
    t.MinChannel = tr("最小%1通道");
    t.Mean = tr("平均%1");
    t.MaxMinusMean = tr("最大-平均");
    t.MeanMinusMin = tr("平均-最小");
    t.MaxMinusMin = tr("最大-最小");
    t.Deviation = tr("标准偏差");
    t.Time = tr("时间");
    return t;
}

void VerificationReportExcel::SetData(int decimals, const QList<bool> &tableFlags,
                                      const Tool::Struct_Parameters &project,
                                      const QList<Tool::Struct_ParametersData> &rows, const QList<QDateTime> &starts,
                                      const QList<QDateTime> &ends, const QStringList &remarks,
                                      const QString &version)
{
    // This must come before frontPage, because sheetRows reads the segments and the chosen tables
    // from the content.
    m_content.SetData(decimals, tableFlags, project, rows, starts, ends, remarks, version);
}

QString VerificationReportExcel::tableSheetName(int table) const
{
    // Table indices up to Vertical1 belong to group 0 and the rest to group 1. The unit suffix is
    // added only when both groups name the same quantity and the table two indices earlier is
    // chosen too.
    const int group = table <= ReportContent::Vertical1 ? 0 : 1;
    const bool vertical = table == ReportContent::Vertical1 || table == ReportContent::Vertical2;
    QString name = m_content.aboutGroup(vertical ? m_texts.VerticalTitle : m_texts.HorizontalTitle, group);
    // Units of one quantity ("℃" and "℉") would give both groups' sheets the same name.
    if (group == 1 && m_content.quantityName(0) == m_content.quantityName(1) && m_content.tableChosen(table - 2))
        name += QLatin1Char('(') + m_content.unit(1) + QLatin1Char(')');
    return name;
}

QList<QPair<QString, int>> VerificationReportExcel::sheetRows() const
{
    // Predicts the last row of each sheet that writeTables will write, in the same order.
    // frontPage can then refuse before any file exists, and writeTables adds the rows up into its
    // progress total.
    QList<QPair<QString, int>> sheets;
    const QList<ReportSegment> &segments = m_content.segments();
    if (m_content.tableChosen(ReportContent::WorkData)) {
        // Title, header, opening line, the rows, closing line.
        for (int s = 0; s < segments.size(); ++s)
            sheets.append({m_texts.WorkDataSheet.arg(s + 1), segments.at(s).rowCount() + 4});
    }
    for (int table = ReportContent::Horizontal1; table < ReportContent::TableCount; ++table) {
        if (!m_content.tableChosen(table))
            continue;
        const int group = table <= ReportContent::Vertical1 ? 0 : 1;
        int last = 0;
        if (table == ReportContent::Vertical1 || table == ReportContent::Vertical2) {
            // Title; per segment the opening line, five summary rows, an empty row, the header,
            // the channels, the closing line and an empty row.
            last = 1;
            // Example with 3 channel lines and two segments. The first segment runs from the
            // opening line at row 2 to the closing line at row 13. The second, after an empty row,
            // runs from 15 to 26. So 1 + 12 + 13 = 26.
            for (int s = 0; s < segments.size(); ++s)
                last += 9 + m_content.verticalLineCount(group, s) + (s == 0 ? 0 : 1);
        } else {
            // Title and header; per segment the opening line, the rows and the closing line, with
            // an empty row between segments.
            last = 2;
            // Example: one segment of 50 lines gives 2 + 52 = 54: the opening line at 3, the lines
            // at 4 to 53, the closing line at 54.
            for (int s = 0; s < segments.size(); ++s)
                last += m_content.horizontalLineCount(group, s) + 2 + (s == 0 ? 0 : 1);
        }
        sheets.append({tableSheetName(table), last});
    }
    return sheets;
}

bool VerificationReportExcel::frontPage()
{
    for (const QPair<QString, int> &sheet : sheetRows()) {
        // Checked before create, so a report too long for a sheet leaves no partial file behind.
        if (sheet.second > XlsxBook::MaxRow) {
            qWarning() << "xlsx report: the sheet" << sheet.first << "would need" << sheet.second
                       << "rows, more than a sheet holds (" << XlsxBook::MaxRow << ")";
            return false;
        }
    }
    if (!m_book.create(m_path))
        return false;
    // The formats are registered once per book, and their handles are kept for all sheets.
    m_base = m_book.addFormat(baseStyle());
    m_stripe = m_book.addFormat(changed(12, true, false, BandColour));
    m_title = m_book.addFormat(changed(16, true, true));
    m_frontTitle = m_book.addFormat(changed(16, false, true));
    // Labels wrap where a language's words are wider than the cell; fitRow makes room for them.
    m_columnHeader = m_book.addFormat(changed(14, true, true, QColor(), true));
    m_heading = m_book.addFormat(changed(14, false, false));
    m_plain = m_book.addFormat(changed(12, false, false, QColor(), true));
    m_device = m_book.addFormat(changed(12, false, true, QColor(), true));
    if (!m_book.addSheet(m_texts.FrontSheet))
        return false;
    // Widths are cleared because cellPixels must see only the current sheet's columns.
    m_row = 1;
    m_widths.clear();
    if (!header())
        return false;
    const Tool::Struct_Parameters &project = m_content.project();
    for (const auto &line :
         {qMakePair(m_texts.ProjectName, project.Name), qMakePair(m_texts.ProjectTime, project.SaveTime)}) {
        // The label goes in column 1 and the value is merged over columns 2 to 4. With a base
        // height of 0, fitRow changes only rows whose text wraps.
        if (!fitRow(m_row, 0, 12, {{line.first, 1, 0}, {line.second, 2, 2}}) ||
            !m_book.writeText(m_row, 1, line.first, m_plain) ||
            !writeMerged(line.second, m_plain, m_row, 2, 2))
            return false;
        ++m_row;
    }
    // The header leaves the cursor at 4, and the two project lines take rows 4 and 5. Row 7 keeps
    // row 6 empty before the device list.
    m_row = 7;
    if (!deviceList() || !writeHeading(m_texts.OverviewHeading))
        return false;
    const QStringList overview = m_content.overview(m_texts);
    QList<Placed> entries;
    // Entry k covers columns 2k+1 and 2k+2, so five entries fill all ten front columns. They share
    // one row, whose height fits the tallest entry.
    for (int k = 0; k < overview.size(); ++k)
        entries.append({overview.at(k), 2 * k + 1, 1});
    if (!fitRow(m_row, 0, 12, entries))
        return false;
    for (const Placed &entry : qAsConst(entries)) {
        if (!writeMerged(entry.text, m_plain, m_row, entry.column, entry.extra))
            return false;
    }
    // Leaves an empty row before the chart heading.
    m_row += 2;
    return true;
}

bool VerificationReportExcel::header()
{
    // The widths are set first, because fitRow below measures cells by them.
    if (!setColumns(1, FrontColumns, FrontColumnWidth) || !m_book.setRowHeight(1, TitleRowPoints) ||
        !writeMerged(m_texts.Title, m_frontTitle, 1, 1, FrontColumns - 1))
        return false;
    // The logo keeps its proportions within the title row, left of the centred title, so that it
    // covers none of the texts below; no taller than a default row, so that readers draw it at
    // the size it is anchored with.
    if (m_showLogo && !m_logo.isNull()) {
        // At most 37 pixels high, or one less than a default row if that is lower. A 200×100 logo
        // at 37 pixels becomes 74×37.
        const int height = qMin(rowPixels(TitleRowPoints), XlsxBook::DefaultRowPixels - 1);
        if (!m_book.insertImage(1, 1, m_logo, QSize(qRound(double(m_logo.width()) * height / m_logo.height()), height)))
            return false;
    }
    // Row 2 holds the product and version over columns 1 and 2, the print-time label in column 8
    // and its value over columns 9 and 10. A hidden label is measured as one line.
    const QString product = QStringLiteral("Tovrel ") + m_content.version();
    if (!fitRow(2, 0, 12, {{product, 1, 1}, {m_showPrintTime ? m_texts.PrintTime : QString(), 8, 0}}) ||
        !writeMerged(product, m_plain, 2, 1, 1))
        return false;
    if (m_showPrintTime
        && (!m_book.writeText(2, 8, m_texts.PrintTime, m_plain) || !writeMerged(m_printTime, m_plain, 2, 9, 1)))
        return false;
    // Row 3 stays empty.
    m_row = 4;
    return true;
}

bool VerificationReportExcel::deviceList()
{
    if (!writeHeading(m_texts.DeviceHeading))
        return false;
    // Columns of the device lines: first column and the number of further ones.
    const int spans[5][2] = {{1, 0}, {2, 1}, {4, 3}, {8, 1}, {10, 0}};
    // The header labels and every device row use the same centred, wrapping format, with each
    // row's height fitted first.
    const auto line = [&](const QStringList &cells) {
        QList<Placed> placed;
        for (int k = 0; k < 5; ++k)
            placed.append({cells.at(k), spans[k][0], spans[k][1]});
        if (!fitRow(m_row, 0, 12, placed))
            return false;
        for (int k = 0; k < 5; ++k) {
            if (!writeMerged(cells.at(k), m_device, m_row, spans[k][0], spans[k][1]))
                return false;
        }
        ++m_row;
        return true;
    };
    if (!line(m_texts.DeviceColumns))
        return false;
    const QList<ReportDevice> devices = m_content.devices();
    for (int d = 0; d < devices.size(); ++d) {
        const ReportDevice &device = devices.at(d);
        if (!line({QString::number(d + 1), device.Model, device.Serial, device.Kind,
                   QString::number(device.Channels)}))
            return false;
    }
    // Leaves an empty row after the list.
    ++m_row;
    return true;
}

bool VerificationReportExcel::trendPicture(const QImage &picture)
{
    if (!writeHeading(m_texts.ChartHeading))
        return false;
    // The chart keeps its proportions within the front sheet's width; the workbook holds all its
    // pixels and the reader's program scales them.
    const QSize shown = picture.size().scaled(
        QSize(FrontColumns * columnPixels(FrontColumnWidth), ChartHeight), Qt::KeepAspectRatio);
    // One empty row between the heading and the picture.
    if (!picture.isNull() && !m_book.insertImage(m_row + 1, 1, picture, shown))
        return false;
    // A fixed 23 rows are reserved, whatever the shown height; the picture is anchored one row
    // below the heading.
    m_row += 23;
    return true;
}

bool VerificationReportExcel::writeTables()
{
    // The total comes from the same row plan frontPage checked.
    m_rowsTotal = 0;
    for (const QPair<QString, int> &sheet : sheetRows())
        m_rowsTotal += sheet.second;
    bool any = false;
    // Tables are written in index order. With no table chosen the result is false, even though
    // nothing failed.
    for (int table = 0; table < ReportContent::TableCount; ++table) {
        if (!m_content.tableChosen(table))
            continue;
        any = true;
        bool written = false;
        switch (table) {
        case ReportContent::WorkData: written = workDataTable(); break;
        case ReportContent::Horizontal1: written = horizontalTable(0); break;
        case ReportContent::Vertical1: written = verticalTable(0); break;
        case ReportContent::Horizontal2: written = horizontalTable(1); break;
        default: written = verticalTable(1); break;
        }
        if (!written)
            return false;
    }
    return any;
}

bool VerificationReportExcel::save()
{
    return m_book.save();
}

bool VerificationReportExcel::writeMerged(const QString &text, XlsxBook::Format format, int row, int column, int extra)
{
    // extra counts the further columns: 0 writes a single cell, and 2 spans three.
    return m_book.writeMerged(row, column, column + extra, text, format);
}

bool VerificationReportExcel::setColumns(int first, int last, double width)
{
    // m_widths is 0-based for 1-based columns and grows to reach last. Unset entries stay 0, and
    // cellPixels reads them as the default width.
    if (m_widths.size() < last)
        m_widths.resize(last);
    for (int c = first; c <= last; ++c)
        m_widths[c - 1] = width;
    return m_book.setColumns(first, last, width);
}

int VerificationReportExcel::cellPixels(int column, int extra) const
{
    int pixels = 0;
    // Example: column 2 with extra 2 on 12-wide columns gives 3 × 89 = 267 pixels.
    for (int c = column; c <= column + extra; ++c)
        pixels += columnPixels(c <= m_widths.size() && m_widths.at(c - 1) > 0 ? m_widths.at(c - 1)
                                                                              : DefaultColumnWidth);
    return pixels;
}

bool VerificationReportExcel::fitRow(int row, double points, double fontPoints, const QList<Placed> &cells)
{
    int lines = 1;
    for (const Placed &cell : cells)
        lines = qMax(lines, linesIn(cell.text, cellPixels(cell.column, cell.extra), fontPoints));
    // Example: 3 lines at 12 points need 50.4 points, unless points asks for more. A single line
    // keeps points, and 0 leaves the row's height untouched.
    const double height = lines > 1 ? qMax(points, lines * fontPoints * LineSpacing) : points;
    return height <= 0 || m_book.setRowHeight(row, height);
}

bool VerificationReportExcel::writeHeading(const QString &text)
{
    // A 20-point row merged across the ten front columns.
    if (!m_book.setRowHeight(m_row, 20) || !writeMerged(text, m_heading, m_row, 1, FrontColumns - 1))
        return false;
    ++m_row;
    return true;
}

bool VerificationReportExcel::writeTitle(const QString &text, int columns)
{
    // The title is merged over at least 8 columns. With 5 columns it covers 1 to 8; with 12 it
    // covers 1 to 12.
    if (!m_book.setRowHeight(m_row, 28) || !writeMerged(text, m_title, m_row, 1, qMax(columns, 8) - 1))
        return false;
    ++m_row;
    return true;
}

bool VerificationReportExcel::startSheet(const QString &name, const QString &title, int titleColumns)
{
    m_row = 1;
    m_widths.clear();
    return m_book.addSheet(name) && writeTitle(title, titleColumns);
}

// A column header on the cursor row.
bool VerificationReportExcel::writeHeads(const QStringList &heads)
{
    QList<Placed> placed;
    for (int c = 0; c < heads.size(); ++c)
        placed.append({heads.at(c), c + 1, 0});
    if (!fitRow(m_row, 20, 14, placed))
        return false;
    for (int c = 0; c < heads.size(); ++c) {
        if (!m_book.writeText(m_row, c + 1, heads.at(c), m_columnHeader))
            return false;
    }
    ++m_row;
    return true;
}

// One line of cells from column 1, striped on every fifth sheet row.
bool VerificationReportExcel::writeCells(int row, const QStringList &cells)
{
    // Rows 4, 9, 14 and so on are striped. A progress callback that returns false stops the
    // writing.
    const XlsxBook::Format format = row % 5 == 4 ? m_stripe : m_base;
    for (int c = 0; c < cells.size(); ++c) {
        if (!m_book.writeText(row, c + 1, cells.at(c), format))
            return false;
    }
    return !m_progress || m_progress(++m_rowsDone, m_rowsTotal);
}

bool VerificationReportExcel::writeValueRow(const QString &first, const QStringList &numbers)
{
    if (!writeCells(m_row, QStringList{first} + numbers))
        return false;
    ++m_row;
    return true;
}

bool VerificationReportExcel::openingLine(int segment)
{
    const ReportSegment &s = m_content.segments().at(segment);
    // The segment's text goes in columns 1 and 2, the start label in 3, the start time in 4 and 5,
    // the end label in 6 and the end time in 7 and 8.
    if (!writeMerged(m_content.openingText(segment, m_texts), m_base, m_row, 1, 1)
        || !m_book.writeText(m_row, 3, m_texts.StartLabel, m_base) || !writeMerged(s.StartText, m_base, m_row, 4, 1)
        || !m_book.writeText(m_row, 6, m_texts.EndLabel, m_base) || !writeMerged(s.EndText, m_base, m_row, 7, 1))
        return false;
    ++m_row;
    return true;
}

bool VerificationReportExcel::closingLine(int segment)
{
    if (!writeMerged(m_content.closingText(segment, m_texts), m_base, m_row, 1, 1))
        return false;
    // Advancing by two leaves an empty row after each segment.
    m_row += 2;
    return true;
}

bool VerificationReportExcel::workDataTable()
{
    const int channels = m_content.channelCount();
    for (int s = 0; s < m_content.segments().size(); ++s) {
        if (!startSheet(m_texts.WorkDataSheet.arg(s + 1), m_texts.WorkDataTitle, channels + 1))
            return false;
        QStringList heads{m_texts.Time};
        for (int c = 0; c < channels; ++c)
            heads.append(m_content.channelHead(c));
        // The time column is 24 wide and the channels 16. At least columns 2 to 8 get that width
        // so the title's eight columns are sized: 3 channels still give columns 2 to 8.
        if (!setColumns(1, 1, 24) || !setColumns(2, qMax(channels, 7) + 1, 16) || !writeHeads(heads) ||
            !openingLine(s))
            return false;
        const ReportSegment &segment = m_content.segments().at(s);
        // Row indices are global within the content; a segment covers FirstRow up to FirstRow +
        // rowCount - 1.
        for (int r = segment.FirstRow; r < segment.FirstRow + segment.rowCount(); ++r) {
            const ReportRow row = m_content.row(r);
            if (!writeValueRow(row.Time, m_content.numbers(row.Values)))
                return false;
        }
        if (!closingLine(s))
            return false;
    }
    return true;
}

bool VerificationReportExcel::verticalTable(int group)
{
    if (!startSheet(tableSheetName(group == 0 ? ReportContent::Vertical1 : ReportContent::Vertical2),
                    m_content.aboutGroup(m_texts.VerticalTitle, group), 8) ||
        !setColumns(1, 8, 17))
        return false;
    const QStringList labels = m_content.summaryLabels(group, m_texts);
    const QStringList heads = m_content.verticalHeads(group, m_texts);
    for (int s = 0; s < m_content.segments().size(); ++s) {
        const ReportVertical analysis = m_content.vertical(group, s);
        if (!openingLine(s))
            return false;
        for (int k = 0; k < 5; ++k) {
            // The ten labels pair as k and k+5 on one row. Labels take columns 1–2 and 5–6, values
            // 3–4 and 7–8.
            if (!fitRow(m_row, 20, 14, {{labels.at(k), 1, 1}, {labels.at(k + 5), 5, 1}}) ||
                !writeMerged(labels.at(k), m_columnHeader, m_row, 1, 1) ||
                !writeMerged(analysis.Summary.at(k), m_columnHeader, m_row, 3, 1) ||
                !writeMerged(labels.at(k + 5), m_columnHeader, m_row, 5, 1) ||
                !writeMerged(analysis.Summary.at(k + 5), m_columnHeader, m_row, 7, 1))
                return false;
            ++m_row;
        }
        // Leaves an empty row between the summary and the column header.
        ++m_row;
        if (!writeHeads(heads))
            return false;
        for (int c = 0; c < analysis.Lines.size(); ++c) {
            if (!writeValueRow(analysis.Labels.at(c), m_content.numbers(analysis.Lines.at(c))))
                return false;
        }
        if (!closingLine(s))
            return false;
    }
    return true;
}

bool VerificationReportExcel::horizontalTable(int group)
{
    if (!startSheet(tableSheetName(group == 0 ? ReportContent::Horizontal1 : ReportContent::Horizontal2),
                    m_content.aboutGroup(m_texts.HorizontalTitle, group), 10) ||
        !setColumns(1, 1, 24) || !setColumns(2, 10, 17) ||
        !writeHeads(m_content.horizontalHeads(group, m_texts)))
        return false;
    for (int s = 0; s < m_content.segments().size(); ++s) {
        if (!openingLine(s))
            return false;
        const ReportSegment &segment = m_content.segments().at(s);
        // Starting at the segment's first global row, the loop reads horizontalLineCount rows, the
        // same count sheetRows planned with.
        for (int r = segment.FirstRow; r < segment.FirstRow + m_content.horizontalLineCount(group, s); ++r) {
            if (!writeCells(m_row, m_content.horizontalLine(group, m_content.row(r))))
                return false;
            ++m_row;
        }
        if (!closingLine(s))
            return false;
    }
    return true;
}
