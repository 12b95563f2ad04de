/*
 * Lists audit-log notices in a three-column table and lets the user filter, delete and export
 * them. fillTable empties the table and Listed together, asks Tool::getAuditLog for the entries,
 * and inserts each one at row 0 while prepending it to Listed, so Listed's index always equals the
 * table row. Search_clicked keeps the edits' texts as the filter and queries again, while
 * deleteSelected removes exactly Listed and then lists without a filter. exportPdf settles a .pdf
 * file name and calls writePdf, which paints a page head and then the rows, starting a new page
 * whenever the next row would reach the bottom.
 */
#include "ViewLog.h"

#include "CjkFont.h"
#include "Prompt.h"
#include "ui_ViewLog.h"

#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextOption>
#include <QtMath>

namespace {

// Without an AP field, hh is the 24-hour hour, so this writes the same text EditFormat reads.
const QString TimeFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");
const QString EditFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// Page geometry of the export, in device pixels at 300 dots per inch.
constexpr int Resolution = 300;
// The margins are in points; every other number here is in device pixels.
constexpr int MarginPoints = 30;
// Just below the page head's rule, which drawPageHead draws at y 260.
constexpr int FirstRowY = 300;
constexpr int RowHeight = 120; // of a one-line row
constexpr int TextTop = 50; // from the top of a row to its text
constexpr int TextHeight = 50; // of one line of text

QPen pdfPen(const QColor &color, int width)
{
    return QPen(color, width, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
}

// The three column boxes (time, type, text) in 24ths of the width.
QList<QRect> columnBoxes(int unit, int y, int height)
{
    // For example, a width of 2230 gives unit 92 and boxes spanning 0–644, 644–1104 and 1104–2208;
    // the remaining 22 pixels of the integer division stay empty.
    return {QRect(0, y, 7 * unit, height), QRect(7 * unit, y, 5 * unit, height),
            QRect(12 * unit, y, 12 * unit, height)};
}

} // namespace

ViewLog::ViewLog(QWidget *parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::ViewLog>())
    , TipTitle(tr("提示"))
    , WarningTitle(tr("警告"))
{
    ui->setupUi(this);
    QTableWidget *table = ui->tableWidget_List;
    table->setColumnCount(3);
    table->setHorizontalHeaderLabels({tr("操作时间"), tr("操作类型"), tr("详细信息")});
    table->setColumnWidth(0, 250);
    table->setColumnWidth(1, 150);
    table->setColumnWidth(2, 280);
    table->horizontalHeader()->setStretchLastSection(true);
    table->verticalHeader()->setVisible(false);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);

    // At this point StartText and EndText still hold their initial values.
    ui->dateTimeEdit_Start->setDateTime(QDateTime::fromString(StartText, EditFormat));
    ui->dateTimeEdit_End->setDateTime(QDateTime::fromString(EndText, EditFormat));
    connect(ui->pushButton_Search, &QPushButton::clicked, this, &ViewLog::Search_clicked);
    // The first listing ignores the date edits and shows every notice.
    fillTable(QString(), QString(), QString());
}

ViewLog::~ViewLog() = default;

void ViewLog::SetData(Struct_System *system)
{
    System = system;
}

void ViewLog::fillTable(const QString &from, const QString &to, const QString &type)
{
    QTableWidget *table = ui->tableWidget_List;
    // Emptying both first means that a failed query leaves both the table and Listed empty, not
    // stale.
    table->setRowCount(0);
    Listed.clear();
    QList<Tool::Struct_AuditLog> entries;
    if (!Tool::getAuditLog(entries, from, to, type))
        return;
    // Each entry goes on top: the one returned last is listed first.
    for (const Tool::Struct_AuditLog &entry : qAsConst(entries)) {
        table->insertRow(0);
        const QString texts[] = {entry.Time, entry.Type, entry.Content};
        for (int column = 0; column < 3; ++column) {
            auto *item = new QTableWidgetItem(texts[column]);
            // A long notice is cut at the cell's edge; the tooltip shows all of it.
            item->setToolTip(texts[column]);
            table->setItem(0, column, item);
        }
        Listed.prepend(entry);
    }
}

void ViewLog::Search_clicked()
{
    // These texts are kept, and they are what the dates, written with TimeFormat, are filtered by.
    StartText = ui->dateTimeEdit_Start->dateTime().toString(TimeFormat);
    EndText = ui->dateTimeEdit_End->dateTime().toString(TimeFormat);
    TypeText = ui->lineEdit_Type->text();
    fillTable(StartText, EndText, TypeText);
}

void ViewLog::deleteSelected()
{
    if (!Prompt::instance().question(this, tr("删除"), tr("确认删除通知？")))
        return;
    if (!Tool::DeleteAuditLog(Listed))
        Prompt::instance().information(this, WarningTitle, tr("删除失败！"));
    // The list is reloaded even after a failure, so the table shows what remains; the edits keep
    // their old range, so they may not match this unfiltered list.
    fillTable(QString(), QString(), QString());
}

void ViewLog::exportPdf()
{
    QString fileName = Prompt::instance().saveFileName(this, tr("打开文件"), QString(),
                                                       QStringLiteral("Image Files (*.pdf)"));
    if (fileName.isEmpty())
        return;
    // For example, "report" becomes "report.pdf", while "a.PDF" is kept as it is.
    if (QFileInfo(fileName).suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) != 0)
        fileName += QStringLiteral(".pdf");
    if (writePdf(fileName))
        Prompt::instance().information(this, TipTitle, tr("保存成功！"));
    else
        Prompt::instance().information(this, TipTitle, tr("保存失败！"));
}

bool ViewLog::writePdf(const QString &fileName)
{
    QFile file(fileName);
    // Opening the file first lets an unwritable path fail before anything is painted.
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QPdfWriter writer(&file);
    writer.setResolution(Resolution);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(MarginPoints, MarginPoints, MarginPoints, MarginPoints),
                          QPageLayout::Point);

    QPainter painter;
    if (!painter.begin(&writer))
        return false;
    // The viewport is the area inside the margins, in device pixels.
    const int width = painter.viewport().width();
    const int height = painter.viewport().height();
    const int unit = width / 24;
    drawPageHead(painter, width, unit);

    const QTableWidget *table = ui->tableWidget_List;
    // Long texts wrap in their column, between words or, where a word is wider than the column,
    // inside it; a row grows with its longest text.
    QTextOption wrapping(Qt::AlignHCenter | Qt::AlignTop);
    wrapping.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    int y = FirstRowY;
    for (int row = 0; row < table->rowCount(); ++row) {
        // drawPageHead leaves a larger font set, so the row font is chosen before measuring.
        painter.setFont(CjkFont::font(12, 20));
        const QList<QRect> measure = columnBoxes(unit, 0, TextHeight);
        // This is one line's height. For example, with 60 here and a text column needing 180, the
        // row below becomes 120 + 180 − 60 = 240.
        const int lineHeight = qCeil(painter.boundingRect(QRectF(measure.first()), QStringLiteral("0"), wrapping).height());
        int textHeight = lineHeight;
        for (int column = 0; column < measure.size(); ++column) {
            const QRectF needed =
                painter.boundingRect(QRectF(measure.at(column)), table->item(row, column)->text(), wrapping);
            textHeight = qMax(textHeight, qCeil(needed.height()));
        }
        // Each line past the first adds its height to the row.
        const int rowHeight = RowHeight + textHeight - lineHeight;
        // A new page repeats the head and restarts the rows at FirstRowY.
        if (y + rowHeight >= height) {
            writer.newPage();
            drawPageHead(painter, width, unit);
            y = FirstRowY;
        }
        // This is set again because a page break has just drawn the head with its own font.
        painter.setFont(CjkFont::font(12, 20));
        painter.setPen(pdfPen(Qt::black, 1));
        const QList<QRect> boxes = columnBoxes(unit, y + TextTop, qMax(TextHeight, textHeight));
        for (int column = 0; column < boxes.size(); ++column)
            painter.drawText(QRectF(boxes.at(column)), table->item(row, column)->text(), wrapping);
        y += rowHeight;
        painter.setPen(pdfPen(QColor(166, 188, 222), 3));
        painter.drawLine(0, y, width, y);
    }
    // end() finishes the PDF; closing before the check lets a failed write show up as a file
    // error.
    const bool drawn = painter.end();
    file.close();
    return drawn && file.error() == QFileDevice::NoError;
}

void ViewLog::drawPageHead(QPainter &painter, int width, int unit)
{
    painter.setFont(CjkFont::font(18, 36));
    painter.setPen(pdfPen(Qt::black, 8));
    // The head keeps its layout top to bottom: title 10–110, column heads 160–240, rule at 260.
    painter.drawText(QRect(0, 10, width, 100), Qt::AlignCenter, tr("警告信息"));
    painter.setFont(CjkFont::font(14, 28));
    const QList<QRect> boxes = columnBoxes(unit, 160, 80);
    const QString heads[] = {tr("操作时间"), tr("操作类型"), tr("操作说明")};
    for (int column = 0; column < boxes.size(); ++column)
        painter.drawText(boxes.at(column), Qt::AlignCenter, heads[column]);
    painter.setPen(pdfPen(QColor(144, 166, 188), 8));
    painter.drawLine(0, 260, width, 260);
}
