/*
 * Runs the calibration dialog. SetCalibration builds the plan, fills the setpoint and data tables,
 * and starts a CalibrationRun whose signals connectRun routes to the slots here. The point buttons
 * unlock one past the last collected point, lock during a collection, and all lock once the run
 * reports Finished or Failed. Saves go through CalibrationStore, and SaveFailed decides whether
 * the image is removed. closeEvent and reject both ask mayClose.
 */
#include "CalibrationWork.h"

#include "CalibrationImageStore.h"
#include "CalibrationStore.h"
#include "Clock.h"
#include "Prompt.h"
#include "Struct_System.h"
#include "ui_CalibrationWork.h"

#include <QCloseEvent>

namespace {
// These are the default and bounds for the standard temperature the user types when the plan does
// not read a standard. Typed values take four decimals; data cells show six.
constexpr double TypedPreset = 0.1;
constexpr double TypedMinimum = -120.0;
constexpr double TypedMaximum = 3000.0;
constexpr int TypedDecimals = 4;
constexpr int ShownDecimals = 6;
} // namespace

CalibrationWork::CalibrationWork(QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::CalibrationWorkClass>())
    , Title(tr("提示"))
    , RecollectText(tr("重采"))
{
    ui->setupUi(this);
    PointButtons = {ui->pushButton_Temp1, ui->pushButton_Temp2, ui->pushButton_Temp3,
                    ui->pushButton_Temp4, ui->pushButton_Temp5, ui->pushButton_Temp6,
                    ui->pushButton_Temp7, ui->pushButton_Temp8, ui->pushButton_Temp9};
    // Each button passes its own index, so button 1 collects point 0.
    for (int i = 0; i < PointButtons.size(); ++i)
        connect(PointButtons.at(i), &QPushButton::clicked, this, [this, i] { PointClicked(i); });
    connect(ui->pushButton_Close, &QPushButton::clicked, this, &CalibrationWork::Close_Clicked);
}

// The run joins its thread, which has closed its devices by then.
CalibrationWork::~CalibrationWork() = default;

void CalibrationWork::SetCalibration(Struct_System *settings)
{
    Plan = CalibrationPlan::fromSettings(*settings);
    InitTables();
    // With four setpoints and four points already collected, an automatic run has nothing left.
    // Close is then disabled and Run stays null, so mayClose still lets the dialog close.
    if (Plan.automatic() && Plan.collected() >= Plan.setpoints.size()) {
        MessageBox_slots(Title, tr("校准温度点数大于设置温度点数，请退出重新设置!"));
        ui->pushButton_Close->setEnabled(false);
        return;
    }
    // The signals are connected before start, so reports sent as soon as the run begins reach the
    // dialog.
    Run = std::make_unique<CalibrationRun>(Plan);
    connectRun();
    Run->start();
}

void CalibrationWork::connectRun()
{
    CalibrationRun *run = Run.get();
    connect(run, &CalibrationRun::logLine, this, &CalibrationWork::PlainTextEdit_slots);
    connect(run, &CalibrationRun::pointState, this, &CalibrationWork::TableItem_slots);
    // The point index is dropped: each collected row goes on top of the data table.
    connect(run, &CalibrationRun::pointCollected, this,
            [this](int, const QStringList &values) { TableWidgetDisplay_slots(values); });
    connect(run, &CalibrationRun::saveRequested, this, &CalibrationWork::Save_slots);
    // After the last save: a record that did not reach the database keeps the image, and the next
    // start gives the logger what the database holds.
    connect(run, &CalibrationRun::imageReleased, this, [this](const QString &model, const QString &serial) {
        if (!SaveFailed)
            CalibrationImageStore::remove(model, serial);
    });
    connect(run, &CalibrationRun::failure, this,
            [this](const QString &text) { MessageBox_slots(Title, text); });
    // A calibration the logger did not fully take must not pass for a good one.
    connect(run, &CalibrationRun::writeBackIncomplete, this,
            [this](const QString &text) { Prompt::instance().warning(this, Title, text); });
    connect(run, &CalibrationRun::opened, this, &CalibrationWork::opened);
    connect(run, &CalibrationRun::collectionEnded, this, &CalibrationWork::collectionEnded);
    connect(run, &CalibrationRun::stateChanged, this, &CalibrationWork::stateChanged);
}

void CalibrationWork::InitTables()
{
    ui->tableWidget_Dot->setRowCount(Plan.setpoints.size());
    for (int i = 0; i < Plan.setpoints.size(); ++i) {
        // Each setpoint is shown with up to six significant digits in column 0; TableItem_slots
        // later colours that cell.
        auto *item = new QTableWidgetItem(QString::number(Plan.setpoints.at(i), 'g', 6));
        item->setTextAlignment(Qt::AlignCenter);
        ui->tableWidget_Dot->setItem(i, 0, item);
    }
    // The columns are collection time, standard, then one per channel number of the project.
    const QStringList headers = QStringList{tr("采集时间"), tr("标准器")} + Plan.project.CHNumber;
    ui->tableWidget_Data->setColumnCount(headers.size());
    ui->tableWidget_Data->setHorizontalHeaderLabels(headers);
    ui->tableWidget_Data->resizeColumnsToContents();
}

void CalibrationWork::enableButtons(int count)
{
    for (int i = 0; i < PointButtons.size(); ++i)
        PointButtons.at(i)->setEnabled(i < count);
    ui->pushButton_Close->setEnabled(true);
}

void CalibrationWork::opened(int collected)
{
    // More collected points than manual buttons means the stored data do not fit. No button is
    // relabelled or re-enabled, and Usable stays as it was.
    if (collected > CalibrationPlan::ManualPoints) {
        MessageBox_slots(Title, tr("数据异常!"));
        return;
    }
    for (int i = 0; i < collected; ++i)
        PointButtons.at(i)->setText(RecollectText);
    // Two collected points relabel buttons 1 and 2 and unlock three buttons. A full set is capped
    // at ManualPoints.
    Usable = qMin(collected + 1, CalibrationPlan::ManualPoints);
    enableButtons(Usable);
}

void CalibrationWork::PointClicked(int index)
{
    if (Plan.automatic()) {
        MessageBox_slots(Title, tr("当前为自动模式，此按钮不可用!"));
        return;
    }
    double typed = 0.0;
    if (!Plan.readsStandard()) {
        bool ok = false;
        typed = Prompt::instance().numberInput(this, tr("标准"), tr("请输入标准温度："), TypedPreset,
                                               TypedMinimum, TypedMaximum, TypedDecimals, ok);
        // Cancelling the input leaves the buttons and the run as they were.
        if (!ok)
            return;
    }
    // Nothing else may change the records until this collection has ended.
    enableButtons(0);
    ui->pushButton_Close->setEnabled(false);
    // typed stays 0 when the plan reads the standard itself.
    Run->collect(index, typed);
}

void CalibrationWork::collectionEnded(int index, bool collected)
{
    if (collected) {
        PointButtons.at(index)->setText(RecollectText);
        // Recollecting an earlier point never lowers Usable. Collecting index 2 unlocks buttons 1
        // to 4, while a failed collection only restores the buttons usable before.
        Usable = qMax(Usable, qMin(index + 2, CalibrationPlan::ManualPoints));
    }
    enableButtons(Usable);
}

void CalibrationWork::Close_Clicked()
{
    enableButtons(0);
    ui->pushButton_Close->setEnabled(false);
    // Run is null when SetCalibration started nothing. Otherwise the run finishes, and its later
    // state change sets RunEnded.
    if (Run)
        Run->finish();
}

void CalibrationWork::stateChanged(CalibrationRun::State state)
{
    if (state != CalibrationRun::State::Finished && state != CalibrationRun::State::Failed)
        return;
    RunEnded = true;
    // The labels go back to the point captions and everything stays locked; from here on, mayClose
    // lets the dialog close.
    for (int i = 0; i < PointButtons.size(); ++i)
        PointButtons.at(i)->setText(tr("温度点%1").arg(i + 1));
    enableButtons(0);
    ui->pushButton_Close->setEnabled(false);
}

void CalibrationWork::Save_slots(const Tool::Struct_Calibration &project,
                                 const QList<Tool::Struct_CalibrationData> &records)
{
    // SaveFailed reflects only the latest save, which is what the imageReleased handler reads
    // after the last one.
    SaveFailed = !CalibrationStore::save(project, records);
    if (SaveFailed) {
        MessageBox_slots(Title, tr("数据库保存数据失败！"));
        return;
    }
    // Without a point collected only the project and its channels were stored, no data.
    const bool points = !records.isEmpty() && !records.first().CList.isEmpty();
    PlainTextEdit_slots(Clock::instance().now().toString(QStringLiteral("hh:mm:ss")) +
                        (points ? tr("： 校准数据保存成功！") : tr("： 校准项目已保存，尚未采集温度点。")));
    // The empty line separates this report from the log lines that follow.
    PlainTextEdit_slots(QString());
}

void CalibrationWork::TableItem_slots(int row, bool ok)
{
    // A row beyond the setpoint rows is ignored.
    if (row >= ui->tableWidget_Dot->rowCount())
        return;
    ui->tableWidget_Dot->item(row, 0)->setForeground(ok ? QColor(0, 255, 0) : QColor(255, 0, 0));
}

void CalibrationWork::MessageBox_slots(const QString &title, const QString &text)
{
    Prompt::instance().information(this, title, text);
}

void CalibrationWork::PlainTextEdit_slots(const QString &line)
{
    ui->plainTextEdit->appendPlainText(line);
}

void CalibrationWork::TableWidgetDisplay_slots(const QStringList &values)
{
    QTableWidget *table = ui->tableWidget_Data;
    table->insertRow(0);
    // The table widens when a row carries more values than there are headers. Column 0 takes the
    // time the row is shown, not a time sent by the run.
    table->setColumnCount(qMax(table->columnCount(), values.size() + 1));
    table->setItem(
        0, 0, new QTableWidgetItem(Clock::instance().now().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))));
    for (int i = 0; i < values.size(); ++i)
        table->setItem(0, i + 1,
                       new QTableWidgetItem(QString::number(values.at(i).toDouble(), 'f', ShownDecimals)));
    table->resizeColumnsToContents();
}

bool CalibrationWork::mayClose()
{
    // The dialog closes freely when it has no run or when the run's end has already arrived here.
    if (!Run || RunEnded)
        return true;
    MessageBox_slots(Title, tr("正在校准中，不能退出!"));
    return false;
}

void CalibrationWork::closeEvent(QCloseEvent *event)
{
    if (mayClose())
        event->accept();
    else
        event->ignore();
}

void CalibrationWork::reject()
{
    if (mayClose())
        QDialog::reject();
}
