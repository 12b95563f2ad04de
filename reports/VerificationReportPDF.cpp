/*
 * Draws a verification report as a landscape A4 PDF at 300 dots per inch, through one QPainter on
 * a QPdfWriter that writes into the output file. SetData hands the data to ReportContent and
 * counts the pages ahead, so every footer can say page N of M. Then frontPage, trendPicture and
 * writeTables each open pages through newPage, which reports progress and draws the header and
 * footer. Tables are laid out by tableRun in slots of 70 pixels, 25 to a page. A failed step or a
 * refused progress report is latched in m_failed, and finish commits the file only when nothing
 * failed; otherwise, or when the object dies unfinished, the file is cancelled.
 */
#include "VerificationReportPDF.h"

#include "CjkFont.h"
#include "Clock.h"

#include <QDebug>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

namespace {

// Fills the table head bands, the title band and every fifth table line.
const QColor BandColour(205, 205, 193);
const QColor RuleColour(144, 166, 188);
// The number of table lines a page holds below the head row; countPages and tableRun must agree on
// it.
constexpr int Slots = 25;
// In device pixels at 300 dpi, this is about 6 mm.
constexpr int LineHeight = 70;
constexpr double MarginPoints = 20;
// Room kept free on both sides of a cell's text, so that neighbouring texts never touch.
constexpr int CellPadding = 15;
// Texts wider than their place are drawn smaller, but never below this size.
constexpr double SmallestPoints = 5;
// The characters numbers and times are written with.
const QString NumberCharacters = QStringLiteral("0123456789.-: ");

QPen pen(const QColor &colour, int width)
{
    return QPen(colour, width, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
}

// Rounds up for a positive b: ceilDiv(27, 25) is 2 and ceilDiv(25, 25) is 1.
int ceilDiv(int a, int b)
{
    return (a + b - 1) / b;
}

} // namespace

VerificationReportPDF::VerificationReportPDF(const QString &path, QObject *parent)
    : QObject(parent)
    , m_texts(texts())
    , m_file(path)
{
    // When the file cannot be opened, m_opened stays false, and every later step returns false
    // without writing.
    m_opened = m_file.open(QIODevice::WriteOnly);
    if (!m_opened) {
        qDebug() << "PDF report: cannot write" << path << m_file.errorString();
        return;
    }
    m_printTime = Clock::instance().now().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    // The logo is stretched to the 250 by 90 pixel box that header draws it in.
    m_logo = QImage(QStringLiteral(":/Halvex/Image/Logo.png"))
                 .scaled(250, 90, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    m_writer = std::make_unique<QPdfWriter>(&m_file);
    // At 300 dpi every coordinate below is in printer dots, while the margins are given in points.
    m_writer->setResolution(300);
    m_writer->setPageSize(QPageSize(QPageSize::A4));
    m_writer->setPageOrientation(QPageLayout::Landscape);
    m_writer->setPageMargins(QMarginsF(MarginPoints, MarginPoints, MarginPoints, MarginPoints), QPageLayout::Point);
    m_painter = std::make_unique<QPainter>();
    // If painting cannot start, the writer is dropped and the file cancelled, leaving the object
    // as if the file had never opened.
    if (!m_painter->begin(m_writer.get())) {
        qDebug() << "PDF report: the PDF device did not start for" << path;
        m_painter.reset();
        m_writer.reset();
        m_file.cancelWriting();
        m_opened = false;
        return;
    }
    // This is the page area inside the margins; the header, the footer and every table are placed
    // against these two values.
    m_viewWidth = m_painter->viewport().width();
    m_viewHeight = m_painter->viewport().height();
}

VerificationReportPDF::~VerificationReportPDF()
{
    // Still open means finish never ran: the painter is ended and the partial document is
    // discarded.
    if (m_opened) {
        m_painter.reset();
        m_writer.reset();
        m_file.cancelWriting(); // an unfinished document never replaces the target
    }
}

ReportTexts VerificationReportPDF::texts()
{
    // The texts are translated once per object and kept in m_texts; those holding %1 are filled
    // per group, as aboutGroup does for the table titles.
    ReportTexts t;
    t.Title = tr("采集报告");
    t.PrintTime = tr("打印时间：");
    t.ProjectName = tr("项目名称:");
    t.ProjectTime = tr("项目时间:");
    t.DeviceHeading = tr("设备列表:");
    t.DeviceColumns = QStringList{tr("序号"), tr("设备型号"), tr("设备序列号"), tr("采集方式"), tr("通道个数")};
    t.OverviewHeading = tr("报告概述:");
    t.DataTable = tr("数据表");
    t.HorizontalName = tr("%1横向表");
    t.VerticalName = tr("%1竖向表");
    t.WorkDataTitle = tr("工作数据表");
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
    t.PagePrefix = tr("第");
    t.PageMiddle = tr("页,共");
    t.PageSuffix = tr("页");
    return t;
}

void VerificationReportPDF::SetData(int decimals, const QList<bool> &tableFlags, const Tool::Struct_Parameters &project,
                                    const QList<Tool::Struct_ParametersData> &rows, const QList<QDateTime> &starts,
                                    const QList<QDateTime> &ends, const QStringList &remarks, const QString &version)
{
    m_content.SetData(decimals, tableFlags, project, rows, starts, ends, remarks, version);
    // This must run after the content is set, because the page total drawn in every footer comes
    // from it.
    countPages();
}

void VerificationReportPDF::countPages()
{
    // The front page and the picture page, then every run at 25 slots a page: the work-data and
    // horizontal runs hold their lines plus the opening and closing lines, a vertical run's first
    // page gives seven slots to the summary, the header and the opening line.
    m_pageCount = 2;
    // Each work-data run holds ten channels, so 23 channels need 3 runs per segment.
    const int columnGroups = ceilDiv(m_content.channelCount(), 10);
    for (int s = 0; s < m_content.segments().size(); ++s) {
        // Traced through tableRun: 23 rows use slots 0 to 24 and fit on one page, while 24 rows
        // push the closing line onto a second, matching ceilDiv(26, 25) = 2.
        const int r = ceilDiv(m_content.segments().at(s).rowCount() + 2, Slots);
        if (m_content.tableChosen(ReportContent::WorkData))
            m_pageCount += columnGroups * r;
        for (int group = 0; group < 2; ++group) {
            if (m_content.tableChosen(group == 0 ? ReportContent::Horizontal1 : ReportContent::Horizontal2))
                m_pageCount += ceilDiv(m_content.horizontalLineCount(group, s) + 2, Slots);
            // A vertical run's first line sits at slot 7, after six slots of summary and header
            // and the opening line, so it needs 8 slots beyond its lines.
            if (m_content.tableChosen(group == 0 ? ReportContent::Vertical1 : ReportContent::Vertical2))
                m_pageCount += ceilDiv(m_content.verticalLineCount(group, s) + 8, Slots);
        }
    }
}

bool VerificationReportPDF::step(bool ok)
{
    // Once set, m_failed stays set, and finish then discards the file.
    if (!ok)
        m_failed = true;
    return ok;
}

bool VerificationReportPDF::newPage()
{
    if (!m_opened)
        return false;
    // The callback gets the pages done so far and the total; a false answer aborts the page and
    // marks the export failed.
    if (m_progress && !m_progress(m_pageNumber, m_pageCount))
        return step(false);
    // The first page already exists once QPainter::begin has run, so only later pages ask the
    // writer for one; the body geometry set here then serves every page.
    if (m_pageNumber == 0) {
        m_bodyWidth = m_viewWidth;
        m_bodyTop = 200;
        // The body runs from 200, below the header's version line, to 90 pixels above the bottom,
        // clear of the footer rule.
        m_bodyHeight = m_viewHeight - 290;
        m_tableTop = 400;
    } else if (!m_writer->newPage()) {
        return false;
    }
    // Numbering starts at 1, so the first footer reads page 1.
    ++m_pageNumber;
    return header() && footer();
}

bool VerificationReportPDF::header()
{
    if (!m_opened)
        return false;
    QPainter &p = *m_painter;
    if (m_showLogo && !m_logo.isNull())
        p.drawImage(QRect(0, 0, 250, 90), m_logo);
    p.setFont(CjkFont::font(16));
    p.setPen(pen(Qt::black, 3));
    // The title is centred between the logo's 250 pixels and an equal gap on the right.
    p.drawText(QRect(250, 0, m_viewWidth - 500, 90), Qt::AlignCenter, m_texts.Title);
    p.setFont(CjkFont::font(10));
    p.setPen(pen(RuleColour, 6));
    // A rule runs under the logo and title; the version and the print time sit in the 50 pixels
    // below it.
    p.drawLine(0, 100, m_viewWidth, 100);
    p.drawText(QRect(0, 106, m_viewWidth / 2, 50), Qt::AlignLeft | Qt::AlignTop,
               QStringLiteral("Tovrel ") + m_content.version());
    if (m_showPrintTime)
        p.drawText(QRect(m_viewWidth / 2, 106, m_viewWidth / 2, 50), Qt::AlignRight | Qt::AlignTop,
                   m_texts.PrintTime + m_printTime);
    return true;
}

bool VerificationReportPDF::footer()
{
    if (!m_opened)
        return false;
    QPainter &p = *m_painter;
    p.setPen(pen(RuleColour, 6));
    p.drawLine(0, m_viewHeight - 80, m_viewWidth, m_viewHeight - 80);
    p.setFont(CjkFont::font(12));
    p.setPen(pen(Qt::black, 6));
    const QString text = m_texts.PagePrefix + QString::number(m_pageNumber) + m_texts.PageMiddle
        + QString::number(m_pageCount) + m_texts.PageSuffix;
    // The page text sits in the right seventh of the width, under the rule 80 pixels above the
    // bottom.
    p.drawText(QRect(6 * (m_viewWidth / 7), m_viewHeight - 70, m_viewWidth / 7, 70), Qt::AlignRight | Qt::AlignTop,
               text);
    p.setPen(pen(RuleColour, 6));
    p.drawLine(0, m_viewHeight, m_viewWidth, m_viewHeight);
    return true;
}

bool VerificationReportPDF::frontPage()
{
    if (!m_opened || !newPage())
        return step(false);
    QPainter &p = *m_painter;
    const Tool::Struct_Parameters &project = m_content.project();
    p.setFont(CjkFont::font(14));
    p.setPen(pen(Qt::black, 3));
    p.drawText(QRect(30, 190, m_bodyWidth / 2, 90), Qt::AlignLeft | Qt::AlignTop, m_texts.ProjectName + project.Name);
    p.drawText(QRect(30, 280, m_bodyWidth / 2, 90), Qt::AlignLeft | Qt::AlignTop,
               m_texts.ProjectTime + project.SaveTime);
    // The device table's bottom edge decides where the overview goes.
    const int bottom = deviceList();
    p.setFont(CjkFont::font(14));
    p.setPen(pen(Qt::black, 3));
    p.drawText(QRect(30, bottom + 45, m_bodyWidth / 2, 90), Qt::AlignLeft | Qt::AlignTop, m_texts.OverviewHeading);
    p.setFont(CjkFont::font(12));
    const QStringList overview = m_content.overview(m_texts);
    // At most ten entries are shown, five to a line. Entry 7 starts at x 760 on the second line,
    // 255 below the table; any entries after the tenth are dropped.
    for (int k = 1; k <= overview.size() && k <= 10; ++k) {
        // Each entry keeps to its own 700 pixels, the last one to the body.
        const int x = 60 + 700 * ((k - 1) % 5);
        const QRect box(x, bottom + (k <= 5 ? 155 : 255), qMin(700, m_bodyWidth - x) - CellPadding, 90);
        drawFitted(box, Qt::AlignLeft | Qt::AlignTop, overview.at(k - 1));
    }
    return step(true);
}

int VerificationReportPDF::deviceList()
{
    QPainter &p = *m_painter;
    const QList<ReportDevice> devices = m_content.devices();
    const int n = devices.size();
    p.setFont(CjkFont::font(14));
    p.setPen(pen(Qt::black, 3));
    p.drawText(QRect(30, 400, m_bodyWidth / 2, 90), Qt::AlignLeft | Qt::AlignTop, m_texts.DeviceHeading);
    p.setPen(pen(Qt::black, 3));
    // n devices plus the head row need n + 2 rules, 110 pixels apart from y 500: two devices give
    // rules at 500, 610, 720 and 830.
    for (int i = 0; i <= n + 1; ++i)
        p.drawLine(30, 500 + 110 * i, m_bodyWidth - 60, 500 + 110 * i);
    // Six borders make the five columns. The first three are fixed and the last two are kept from
    // the right edge, so only the fourth column stretches with the page.
    const int xs[] = {30, 280, 750, 2400, m_bodyWidth - 310, m_bodyWidth - 60};
    for (int x : xs)
        p.drawLine(x, 500, x, 610 + 110 * n);
    p.setFont(CjkFont::font(12));
    const auto line = [&](int y, const QStringList &cells) {
        for (int k = 0; k < 5; ++k)
            drawFitted(QRect(xs[k], y, xs[k + 1] - xs[k], 110).adjusted(CellPadding, 0, -CellPadding, 0),
                       Qt::AlignCenter, cells.at(k));
    };
    line(500, m_texts.DeviceColumns);
    for (int i = 0; i < n; ++i) {
        const ReportDevice &device = devices.at(i);
        line(610 + 110 * i,
             {QString::number(i + 1), device.Model, device.Serial, device.Kind, QString::number(device.Channels)});
    }
    // This is the bottom of the last device row, under which frontPage places the overview.
    return 610 + 110 * n;
}

bool VerificationReportPDF::trendPicture(const QImage &picture)
{
    if (!m_opened || !newPage())
        return step(false);
    // The chart keeps its proportions, centred in the body less 30 pixels on each side; the
    // document holds all its pixels and the reader scales them.
    const QRect body(30, m_bodyTop + 30, m_bodyWidth - 60, m_bodyHeight - 60);
    // Without a chart, the page keeps only its header and footer, so the counted total still
    // holds.
    if (!picture.isNull()) {
        // For example, a 2000 by 1000 chart in a 3000 by 1800 body becomes 3000 by 1500 and sits
        // 150 pixels below the body's top.
        QRect box(QPoint(), picture.size().scaled(body.size(), Qt::KeepAspectRatio));
        box.moveCenter(body.center());
        m_painter->setRenderHint(QPainter::SmoothPixmapTransform);
        m_painter->drawImage(box, picture);
    }
    return step(true);
}

bool VerificationReportPDF::finish()
{
    if (!m_opened)
        return false;
    // Cleared first, so finish runs once and the destructor does not cancel the file again.
    m_opened = false;
    // Ending the painter finishes the document, and the writer is released before the file is
    // committed or cancelled.
    const bool ended = m_painter->end();
    m_painter.reset();
    m_writer.reset();
    // A failed step, a painter that did not end or a file error cancels the file rather than
    // commit a partial report.
    if (!ended || m_failed || m_file.error() != QFileDevice::NoError) {
        qDebug() << "PDF report: not written" << m_file.fileName() << m_file.errorString();
        m_file.cancelWriting();
        return false;
    }
    return m_file.commit();
}

bool VerificationReportPDF::writeTables()
{
    if (!m_opened)
        return step(false);
    bool any = false;
    // Tables go in index order, and each covers all segments before the next one starts.
    for (int table = 0; table < ReportContent::TableCount; ++table) {
        if (!m_content.tableChosen(table))
            continue;
        any = true;
        switch (table) {
        case ReportContent::WorkData: workDataTable(); break;
        case ReportContent::Horizontal1: horizontalTable(0); break;
        case ReportContent::Vertical1: verticalTable(0); break;
        case ReportContent::Horizontal2: horizontalTable(1); break;
        default: verticalTable(1); break;
        }
    }
    // Succeeds only when some table was chosen; a progress refusal inside a table has already set
    // m_failed through newPage.
    return step(any && m_opened);
}

bool VerificationReportPDF::tablePage(const QString &title, int segment)
{
    if (!newPage())
        return false;
    QPainter &p = *m_painter;
    p.setPen(pen(BandColour, 3));
    p.setBrush(BandColour);
    p.drawRoundedRect(QRect(0, m_bodyTop, m_bodyWidth, 90), 5, 5, Qt::AbsoluteSize);
    p.setBrush(Qt::NoBrush);
    p.setFont(CjkFont::font(14));
    p.setPen(pen(Qt::black, 3));
    drawFitted(QRect(0, m_bodyTop, m_bodyWidth, 90), Qt::AlignCenter, title);
    // A segment out of range leaves the page with only its title band and fails the run.
    if (segment >= m_content.segments().size())
        return false;
    const ReportSegment &s = m_content.segments().at(segment);
    p.setFont(CjkFont::font(12));
    p.drawText(QRect(30, m_bodyTop + 100, m_bodyWidth / 2, LineHeight), Qt::AlignLeft | Qt::AlignTop,
               m_texts.StartLabel + s.StartText);
    p.drawText(QRect(m_bodyWidth / 2 - 30, m_bodyTop + 100, m_bodyWidth / 2, LineHeight),
               Qt::AlignRight | Qt::AlignTop, m_texts.EndLabel + s.EndText);
    return true;
}

bool VerificationReportPDF::tableRun(const QString &title, int segment, int openingSlot, int lines,
                                     const std::function<bool(bool)> &heads, const std::function<void(int, int)> &line)
{
    // A run's first page holds the title band, the segment times and the heads, then the opening
    // line at openingSlot.
    if (!tablePage(title, segment) || !heads(false))
        return false;
    segmentLine(openingSlot, m_content.openingText(segment, m_texts));
    int slot = openingSlot + 1;
    // Called before every line and before the closing line. At slot 25 it opens a continued page,
    // whose heads skip the summary and whose lines start again at slot 0.
    const auto nextPageWhenFull = [&]() {
        if (slot < Slots)
            return true;
        slot = 0;
        return tablePage(title, segment) && heads(true);
    };
    for (int k = 0; k < lines; ++k) {
        if (!nextPageWhenFull())
            return false;
        line(slot, k);
        ++slot;
    }
    if (!nextPageWhenFull())
        return false;
    // The closing line may land alone on a new page, as the +2 in countPages allows.
    segmentLine(slot, m_content.closingText(segment, m_texts));
    return true;
}

int VerificationReportPDF::slotTop(int slot) const
{
    // Slot 0 is the row under the head row at m_tableTop. With the table top at 400, slot 0 starts
    // at 470 and slot 24 at 2150.
    return m_tableTop + LineHeight + LineHeight * slot;
}

void VerificationReportPDF::stripe(int slot)
{
    // Shades slots 4, 9, 14, 19 and 24; it is drawn before the line's text, so the text stays on
    // top.
    if (slot % 5 == 4)
        m_painter->fillRect(QRect(0, slotTop(slot), m_bodyWidth, LineHeight), BandColour);
}

void VerificationReportPDF::segmentLine(int slot, const QString &text)
{
    // Opening and closing texts are drawn at full size and are not fitted.
    m_painter->drawText(QRect(400, slotTop(slot), 1500, LineHeight), Qt::AlignLeft | Qt::AlignVCenter, text);
}

// A line of cells left-middle from x 0: the first cell firstWidth wide, the others width each.
void VerificationReportPDF::drawCells(int y, const QStringList &cells, int firstWidth, int width)
{
    // With firstWidth 400 and width 300, cell 2 spans x 700 to 1000 before padding.
    for (int k = 0; k < cells.size(); ++k) {
        const QRect box = k == 0 ? QRect(0, y, firstWidth, LineHeight)
                                 : QRect(firstWidth + (k - 1) * width, y, width, LineHeight);
        drawFitted(box.adjusted(CellPadding, 0, -CellPadding, 0), Qt::AlignLeft | Qt::AlignVCenter,
                   cells.at(k));
    }
}

// The text on one line in the box, in the current font or, where it is wider than the box, in a
// font as much smaller as it needs.
void VerificationReportPDF::drawFitted(const QRect &box, int flags, const QString &text)
{
    QPainter &p = *m_painter;
    // Tables draw millions of cells in a few fonts: the metrics are taken again only for another.
    if (!m_metrics || !(m_metricsFont == p.font())) {
        m_metricsFont = p.font();
        m_metrics.emplace(p.fontMetrics());
        m_numberAdvances.clear();
        for (QChar c : NumberCharacters)
            m_numberAdvances.append(m_metrics->horizontalAdvance(c));
    }
    // Most cells hold a number or a time, whose characters fonts set side by side unkerned: their
    // widths add up without shaping the text.
    qreal width = 0;
    for (QChar c : text) {
        const int at = NumberCharacters.indexOf(c);
        if (at < 0) {
            // Any other character sends the whole text through the font's shaping, since kerning
            // and script can change its width.
            width = m_metrics->horizontalAdvance(text);
            break;
        }
        width += m_numberAdvances.at(at);
    }
    if (width <= box.width()) {
        p.drawText(box, flags, text);
        return;
    }
    const QFont font = p.font();
    QFont smaller = font;
    // The size shrinks by the overflow ratio: 12 point text 600 wide in a 400 wide box is drawn at
    // 8 point. The size never goes below 5 point, so such text may still overflow.
    smaller.setPointSizeF(qMax(SmallestPoints, font.pointSizeF() * box.width() / width));
    p.setFont(smaller);
    p.drawText(box, flags, text);
    // The caller's font is restored, so the following cells and the metrics cache see it
    // unchanged.
    p.setFont(font);
}

bool VerificationReportPDF::workDataTable()
{
    const int channels = m_content.channelCount();
    // Channel columns each keep a tenth of the space after the time column, even when the last
    // group holds fewer channels.
    const int width = (m_bodyWidth - m_timeWidth) / 10;
    for (int s = 0; s < m_content.segments().size(); ++s) {
        const ReportSegment &segment = m_content.segments().at(s);
        // For example, 23 channels give groups starting at 0, 10 and 20, the last holding 3
        // channels, and each group is its own run over the segment.
        for (int first = 0; first < channels; first += 10) {
            const int count = qMin(10, channels - first);
            const auto heads = [&](bool) {
                m_painter->fillRect(QRect(0, m_tableTop, m_bodyWidth, LineHeight), BandColour);
                m_painter->setFont(CjkFont::font(12));
                QStringList cells{m_texts.Time};
                for (int c = first; c < first + count; ++c)
                    cells.append(m_content.channelHead(c));
                drawCells(m_tableTop, cells, m_timeWidth, width);
                return true;
            };
            const auto line = [&](int slot, int k) {
                // k counts lines within the segment; adding FirstRow turns it into an index into
                // all rows.
                const ReportRow row = m_content.row(segment.FirstRow + k);
                stripe(slot);
                drawCells(slotTop(slot), QStringList{row.Time} + m_content.numbers(row.Values.mid(first, count)),
                          m_timeWidth, width);
            };
            // A failed page ends the whole table; what is returned is m_opened, not the failure.
            if (!tableRun(m_texts.WorkDataTitle, s, 0, segment.rowCount(), heads, line))
                return m_opened;
        }
    }
    return m_opened;
}

bool VerificationReportPDF::horizontalTable(int group)
{
    const QString title = m_content.aboutGroup(m_texts.HorizontalTitle, group);
    // Nine value columns follow the first column.
    const int width = (m_bodyWidth - m_timeWidth) / 9;
    const QStringList headTexts = m_content.horizontalHeads(group, m_texts);
    for (int s = 0; s < m_content.segments().size(); ++s) {
        const ReportSegment &segment = m_content.segments().at(s);
        const auto heads = [&](bool) {
            m_painter->fillRect(QRect(0, m_tableTop, m_bodyWidth, LineHeight), BandColour);
            m_painter->setFont(CjkFont::font(12));
            drawCells(m_tableTop, headTexts, m_timeWidth, width);
            return true;
        };
        const auto line = [&](int slot, int k) {
            stripe(slot);
            drawCells(slotTop(slot), m_content.horizontalLine(group, m_content.row(segment.FirstRow + k)),
                      m_timeWidth, width);
        };
        if (!tableRun(title, s, 0, m_content.horizontalLineCount(group, s), heads, line))
            return m_opened;
    }
    return m_opened;
}

bool VerificationReportPDF::verticalTable(int group)
{
    const QString title = m_content.aboutGroup(m_texts.VerticalTitle, group);
    // The label column is as wide as each value column, giving ten equal columns.
    const int width = m_bodyWidth / 10;
    for (int s = 0; s < m_content.segments().size(); ++s) {
        const ReportVertical analysis = m_content.vertical(group, s);
        const auto heads = [&](bool continued) {
            // Only the first page of a run draws the summary; continued pages draw just the column
            // header at the table top.
            return (continued || verticalSummary(group, analysis.Summary)) && verticalHeader(group, continued);
        };
        const auto line = [&](int slot, int k) {
            stripe(slot);
            drawCells(slotTop(slot), QStringList{analysis.Labels.at(k)} + m_content.numbers(analysis.Lines.at(k)),
                      width, width);
        };
        // The summary and the header take the first page's slots 0 to 5.
        if (!tableRun(title, s, 6, analysis.Lines.size(), heads, line))
            return m_opened;
    }
    return m_opened;
}

bool VerificationReportPDF::verticalSummary(int group, const QStringList &summary)
{
    QPainter &p = *m_painter;
    p.setPen(pen(Qt::black, 3));
    p.setFont(CjkFont::font(12));
    // The grid spans twelfths 1 to 11 of the width: label, value, label and value cells 3, 2, 3
    // and 2 twelfths wide.
    const int m = m_bodyWidth / 12;
    // Five rows of 83 pixels starting 5 above the table top end at m_tableTop + 410, just above
    // the header drawn at + 420.
    const int y0 = m_tableTop - 5;
    for (int k = 0; k <= 5; ++k)
        p.drawLine(m, y0 + 83 * k, 11 * m, y0 + 83 * k);
    for (int x : {m, 4 * m, 6 * m, 9 * m, 11 * m})
        p.drawLine(x, y0, x, y0 + 415);
    const QStringList labels = m_content.summaryLabels(group, m_texts);
    // Labels 0 to 4 go on the left and 5 to 9 on the right, each beside its summary value; a short
    // summary leaves cells empty through value().
    for (int i = 0; i < 5; ++i) {
        const int y = y0 + 83 * i;
        const auto cell = [&](int x, int units, const QString &text) {
            drawFitted(QRect(x, y, units * m, 83).adjusted(CellPadding, 0, -CellPadding, 0), Qt::AlignCenter,
                       text);
        };
        cell(m, 3, labels.at(i));
        cell(4 * m, 2, summary.value(i));
        cell(6 * m, 3, labels.at(i + 5));
        cell(9 * m, 2, summary.value(i + 5));
    }
    return true;
}

bool VerificationReportPDF::verticalHeader(int group, bool continued)
{
    // On a first page the header sits below the summary at + 420, so slot 6, starting at + 490, is
    // the first line under it.
    const int y = continued ? m_tableTop : m_tableTop + 420;
    const int width = m_bodyWidth / 10;
    m_painter->fillRect(QRect(0, y, m_bodyWidth, LineHeight), BandColour);
    m_painter->setFont(CjkFont::font(12));
    drawCells(y, m_content.verticalHeads(group, m_texts), width, width);
    return true;
}
