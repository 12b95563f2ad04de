/*
 * Runs the setup dialog for a segmented verification report. SetData binds the options record,
 * fills the six segment rows from it and shows the analysis boxes its units allow; until SetData
 * runs, Options is null. While the user edits, the segment combo enables the first rows, and each
 * row's end time pulls the next row's start along. OK runs check, which returns the message of the
 * first rule that fails. Only when that message is empty does it copy the rows in use, the
 * interval, the tables, the format and the path back into the record and accept.
 */
#include "VerificationReportExport.h"

#include "Prompt.h"
#include "ReportFileName.h"
#include "Tool.h"
#include "ui_VerificationReportExport.h"

#include <QRegExpValidator>

namespace {

// The dialog has six segment rows; the combo's index 0 means one segment and index 5 means six.
constexpr int RowCount = 6;
// The format combo's text for PDF; any other text means an Excel file.
const QString Pdf = QStringLiteral("PDF");

} // namespace

VerificationReportExport::VerificationReportExport(QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::VerificationReportExport>())
{
    ui->setupUi(this);
    setModal(true);
    // The data table is always written: its box stays checked and cannot be cleared.
    ui->checkBox_Data->setChecked(true);
    ui->checkBox_Data->setEnabled(false);
    // The three lists are indexed by segment row 0 to 5, and enableRows, check and OK_clicked all
    // walk them by that index, so this order must hold.
    StartEdits = {ui->dateTimeEdit_StartTime1, ui->dateTimeEdit_StartTime2, ui->dateTimeEdit_StartTime3,
                  ui->dateTimeEdit_StartTime4, ui->dateTimeEdit_StartTime5, ui->dateTimeEdit_StartTime6};
    EndEdits = {ui->dateTimeEdit_EndTime1, ui->dateTimeEdit_EndTime2, ui->dateTimeEdit_EndTime3,
                ui->dateTimeEdit_EndTime4, ui->dateTimeEdit_EndTime5, ui->dateTimeEdit_EndTime6};
    RemarkEdits = {ui->lineEdit_TimeRemarks1, ui->lineEdit_TimeRemarks2, ui->lineEdit_TimeRemarks3,
                   ui->lineEdit_TimeRemarks4, ui->lineEdit_TimeRemarks5, ui->lineEdit_TimeRemarks6};
    // Only digits and dots can be typed as the print interval; whether the text is a usable
    // interval is decided in check.
    ui->lineEdit_Interval->setValidator(new QRegExpValidator(QRegExp(QStringLiteral("[0-9.]+$")), this));

    connect(ui->pushButton_OK, &QPushButton::clicked, this, &VerificationReportExport::OK_clicked);
    connect(ui->comboBox_Segment, QOverload<int>::of(&QComboBox::activated), this,
            &VerificationReportExport::Segment_clicked);
    connect(ui->pushButton_Route, &QPushButton::clicked, this, &VerificationReportExport::Route_clicked);
    // Only end times are watched: through followEnd, each end becomes the start of the next row.
    connect(ui->dateTimeEdit_EndTime1, &QDateTimeEdit::dateTimeChanged, this,
            &VerificationReportExport::dateTimeChanged1_clicked);
    connect(ui->dateTimeEdit_EndTime2, &QDateTimeEdit::dateTimeChanged, this,
            &VerificationReportExport::dateTimeChanged2_clicked);
    connect(ui->dateTimeEdit_EndTime3, &QDateTimeEdit::dateTimeChanged, this,
            &VerificationReportExport::dateTimeChanged3_clicked);
    connect(ui->dateTimeEdit_EndTime4, &QDateTimeEdit::dateTimeChanged, this,
            &VerificationReportExport::dateTimeChanged4_clicked);
    connect(ui->dateTimeEdit_EndTime5, &QDateTimeEdit::dateTimeChanged, this,
            &VerificationReportExport::dateTimeChanged5_clicked);
    connect(ui->dateTimeEdit_EndTime6, &QDateTimeEdit::dateTimeChanged, this,
            &VerificationReportExport::dateTimeChanged6_clicked);
}

VerificationReportExport::~VerificationReportExport() = default;

void VerificationReportExport::SetData(Struct_ReportOptions *options)
{
    Options = options;
    ShowSegments();
    ShowTables();
}

void VerificationReportExport::ShowSegments()
{
    ui->lineEdit_Interval->setText(Options->Interval);
    ui->comboBox_Segment->setCurrentText(Options->SegmentCount);
    // A stored count outside 1 to 6, or one that is not a number (toInt gives 0), is clamped: "0"
    // shows one row and "9" shows six.
    const int count = qBound(1, Options->SegmentCount.toInt(), RowCount);
    for (int row = 0; row < RowCount; ++row) {
        // A single segment always shows the whole acquisition; several come back as stored.
        const bool stored = count > 1 && row < count && row < Options->SegmentStarts.size()
            && row < Options->SegmentEnds.size() && row < Options->SegmentRemarks.size();
        // A row whose stored lists are too short falls back to the whole acquisition range and
        // keeps its remark box as it was.
        StartEdits.at(row)->setDateTime(stored ? Options->SegmentStarts.at(row) : Options->StartTime);
        EndEdits.at(row)->setDateTime(stored ? Options->SegmentEnds.at(row) : Options->EndTime);
        if (stored)
            RemarkEdits.at(row)->setText(Options->SegmentRemarks.at(row));
    }
    enableRows(count);
    // Set only after the rows are filled, so the end times set above do not move the next row's
    // start through followEnd.
    Ready = true;
}

void VerificationReportExport::ShowTables()
{
    QString type1;
    QString type2;
    // With no first unit, its two analysis boxes are hidden; their labels below are still set,
    // with an empty type.
    if (Options->Unit1.isEmpty()) {
        ui->checkBox_Vertically1->hide();
        ui->checkBox_Horizontally1->hide();
    } else {
        type1 = Tool::UnitToType(Options->Unit1);
    }
    if (Options->Unit2.isEmpty()) {
        ui->checkBox_Vertically2->hide();
        ui->checkBox_Horizontally2->hide();
    } else {
        type2 = Tool::UnitToType(Options->Unit2);
    }
    // A horizontal analysis compares channels: it needs two of the group.
    if (Options->Unit1Count <= 1)
        ui->checkBox_Vertically1->setEnabled(false);
    if (Options->Unit2Count <= 1)
        ui->checkBox_Vertically2->setEnabled(false);
    ui->checkBox_Vertically1->setText(type1 + tr("横向分析表"));
    ui->checkBox_Horizontally1->setText(type1 + tr("竖向分析表"));
    ui->checkBox_Vertically2->setText(type2 + tr("横向分析表"));
    ui->checkBox_Horizontally2->setText(type2 + tr("竖向分析表"));
}

void VerificationReportExport::enableRows(int count)
{
    for (int row = 0; row < RowCount; ++row) {
        StartEdits.at(row)->setEnabled(row < count);
        EndEdits.at(row)->setEnabled(row < count);
        RemarkEdits.at(row)->setEnabled(row < count);
    }
}

void VerificationReportExport::Segment_clicked(int index)
{
    // The combo index is zero-based, so index 2 enables rows 0 to 2.
    enableRows(index + 1);
}

void VerificationReportExport::followEnd(int row, const QDateTime &time)
{
    // row is 0 to 4 here, so row + 1 stays within the six start edits.
    if (Ready)
        StartEdits.at(row + 1)->setDateTime(time);
}

void VerificationReportExport::dateTimeChanged1_clicked(const QDateTime &time)
{
    followEnd(0, time);
}

void VerificationReportExport::dateTimeChanged2_clicked(const QDateTime &time)
{
    followEnd(1, time);
}

void VerificationReportExport::dateTimeChanged3_clicked(const QDateTime &time)
{
    followEnd(2, time);
}

void VerificationReportExport::dateTimeChanged4_clicked(const QDateTime &time)
{
    followEnd(3, time);
}

void VerificationReportExport::dateTimeChanged5_clicked(const QDateTime &time)
{
    followEnd(4, time);
}

void VerificationReportExport::dateTimeChanged6_clicked(const QDateTime &)
{
    // The last row has no next row to move.
}

void VerificationReportExport::Route_clicked()
{
    // An empty path means the user cancelled, and the current route stays.
    const QString path = ReportFileName::ask(this, tr("打开文件"), fileKind());
    if (!path.isEmpty())
        ui->lineEdit_Route->setText(path);
}

ReportFileName::Kind VerificationReportExport::fileKind() const
{
    return ui->comboBox_Format->currentText() == Pdf ? ReportFileName::Kind::Pdf : ReportFileName::Kind::Excel;
}

QString VerificationReportExport::check() const
{
    // The endings are compared as written: the refusal says which one is wanted.
    if (!ReportFileName::isNamed(ui->lineEdit_Route->text(), fileKind()))
        return tr("路径设置错误!") + QLatin1Char('\n') +
               (fileKind() == ReportFileName::Kind::Pdf ? tr("文件名须以“.pdf”结尾（小写）。")
                                                        : tr("文件名须以“.xlsx”或“.xls”结尾（小写）。"));
    // Only rows in use are checked. Each needs a remark, and times alternates start and end, so
    // row 1 gives entries 2 and 3.
    const int count = ui->comboBox_Segment->currentIndex() + 1;
    QList<QDateTime> times;
    for (int row = 0; row < count; ++row) {
        times << StartEdits.at(row)->dateTime() << EndEdits.at(row)->dateTime();
        if (RemarkEdits.at(row)->text().isEmpty())
            return tr("备注信息不能为空!");
    }
    // Differences in whole seconds, the fraction dropped.
    if (times.first().secsTo(Options->StartTime) > 0)
        return tr("开始时间小于开始采集时间!");
    // The last entry is the last row's end; it may equal the acquisition end but may not pass it
    // by a whole second.
    if (Options->EndTime.secsTo(times.last()) > 0)
        return tr("结束时间大于结束采集时间!");
    // Each time may equal but not precede the one before it. An end of 09:59:59 after a start of
    // 10:00:00 gives secsTo 1 and is refused, so segments must touch or follow in order.
    for (int k = 1; k < times.size(); ++k) {
        if (times.at(k).secsTo(times.at(k - 1)) >= 1)
            return tr("分段时间错误!");
    }
    // The print interval must be a positive whole multiple of the recorded one. With 500 ms
    // recorded, 1500 passes and 1200 fails; an unreadable text on either side also fails.
    const std::optional<qint64> recorded = Struct_ReportOptions::milliseconds(Options->Interval);
    const std::optional<qint64> printed = Struct_ReportOptions::milliseconds(ui->lineEdit_Interval->text());
    if (!recorded || !printed || *recorded <= 0 || *printed < *recorded || *printed % *recorded != 0)
        return tr("采集间隔设置错误!");
    return QString();
}

void VerificationReportExport::OK_clicked()
{
    const QString failure = check();
    if (!failure.isEmpty()) {
        Prompt::instance().information(this, tr("提示"), failure);
        return;
    }
    const int count = ui->comboBox_Segment->currentIndex() + 1;
    // The combo's text is stored, and ShowSegments reads it back with toInt the next time.
    Options->SegmentCount = ui->comboBox_Segment->currentText();
    Options->PrintInterval = ui->lineEdit_Interval->text();
    // The lists are rebuilt from the rows in use only, so rows beyond the chosen count are dropped
    // from the record.
    Options->SegmentStarts.clear();
    Options->SegmentEnds.clear();
    Options->SegmentRemarks.clear();
    for (int row = 0; row < count; ++row) {
        Options->SegmentStarts.append(StartEdits.at(row)->dateTime());
        Options->SegmentEnds.append(EndEdits.at(row)->dateTime());
        Options->SegmentRemarks.append(RemarkEdits.at(row)->text());
    }
    // The check boxes' names cross: "Vertically" holds the horizontal analysis.
    Options->DataTable = ui->checkBox_Data->isChecked();
    Options->Horizontal1 = ui->checkBox_Vertically1->isChecked();
    Options->Vertical1 = ui->checkBox_Horizontally1->isChecked();
    Options->Horizontal2 = ui->checkBox_Vertically2->isChecked();
    Options->Vertical2 = ui->checkBox_Horizontally2->isChecked();
    Options->Format = ui->comboBox_Format->currentText();
    Options->Path = ui->lineEdit_Route->text();
    accept();
}
