#include "ViewLog.h"

#include "CjkFont.h"
#include "Prompt.h"
#include "ui_ViewLog.h"

#include <QFile>
#include <QHeaderView>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

namespace {

const QString TimeFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");
const QString EditFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// Page geometry of the export, in device pixels at 300 dots per inch.
constexpr int Resolution = 300;
constexpr int MarginPoints = 30;
constexpr int FirstRowY = 300;
constexpr int RowHeight = 120;

QPen pdfPen(const QColor &color, int width)
{
    return QPen(color, width, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
}

// The three column boxes (time, type, text) in 24ths of the width.
QList<QRect> columnBoxes(int unit, int y, int height)
{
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

    ui->dateTimeEdit_Start->setDateTime(QDateTime::fromString(StartText, EditFormat));
    ui->dateTimeEdit_End->setDateTime(QDateTime::fromString(EndText, EditFormat));
    connect(ui->pushButton_Search, &QPushButton::clicked, this, &ViewLog::Search_clicked);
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
    table->setRowCount(0);
    Listed.clear();
    QList<Tool::Struct_AuditLog> entries;
    if (!Tool::getAuditLog(entries, from, to, type))
        return;
    // Each entry goes on top: the one returned last is listed first.
    for (const Tool::Struct_AuditLog &entry : qAsConst(entries)) {
        table->insertRow(0);
        table->setItem(0, 0, new QTableWidgetItem(entry.Time));
        table->setItem(0, 1, new QTableWidgetItem(entry.Type));
        table->setItem(0, 2, new QTableWidgetItem(entry.Content));
        Listed.prepend(entry);
    }
}

void ViewLog::Search_clicked()
{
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
    fillTable(QString(), QString(), QString());
}

void ViewLog::exportPdf()
{
    const QString fileName = Prompt::instance().saveFileName(this, tr("打开文件"), QString(),
                                                             QStringLiteral("Image Files (*.pdf)"));
    if (fileName.isEmpty())
        return;
    if (writePdf(fileName))
        Prompt::instance().information(this, TipTitle, tr("保存成功！"));
    else
        Prompt::instance().information(this, TipTitle, tr("保存失败！"));
}

bool ViewLog::writePdf(const QString &fileName)
{
    QFile file(fileName);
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
    const int width = painter.viewport().width();
    const int height = painter.viewport().height();
    const int unit = width / 24;
    drawPageHead(painter, width, unit);

    const QTableWidget *table = ui->tableWidget_List;
    int y = FirstRowY;
    for (int row = 0; row < table->rowCount(); ++row) {
        if (y + RowHeight >= height) {
            writer.newPage();
            drawPageHead(painter, width, unit);
            y = FirstRowY;
        }
        painter.setFont(CjkFont::font(12, 20));
        painter.setPen(pdfPen(Qt::black, 1));
        const QList<QRect> boxes = columnBoxes(unit, y + 50, 50);
        for (int column = 0; column < boxes.size(); ++column)
            painter.drawText(boxes.at(column), Qt::AlignCenter, table->item(row, column)->text());
        y += RowHeight;
        painter.setPen(pdfPen(QColor(166, 188, 222), 3));
        painter.drawLine(0, y, width, y);
    }
    const bool drawn = painter.end();
    file.close();
    return drawn && file.error() == QFileDevice::NoError;
}

void ViewLog::drawPageHead(QPainter &painter, int width, int unit)
{
    painter.setFont(CjkFont::font(18, 36));
    painter.setPen(pdfPen(Qt::black, 8));
    painter.drawText(QRect(0, 10, width, 100), Qt::AlignCenter, tr("警告信息"));
    painter.setFont(CjkFont::font(14, 28));
    const QList<QRect> boxes = columnBoxes(unit, 160, 80);
    const QString heads[] = {tr("操作时间"), tr("操作类型"), tr("操作说明")};
    for (int column = 0; column < boxes.size(); ++column)
        painter.drawText(boxes.at(column), Qt::AlignCenter, heads[column]);
    painter.setPen(pdfPen(QColor(144, 166, 188), 8));
    painter.drawLine(0, 260, width, 260);
}
