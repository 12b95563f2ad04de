#include "VerificationReport.h"

#include "ProjectTree.h"
#include "Prompt.h"
#include "QCustomPlotL.h"
#include "QWaiting.h"
#include "ReportFileName.h"
#include "SampleTable.h"
#include "Struct_System.h"
#include "VerificationMerge.h"
#include "VerificationReportExport.h"
#include "ui_VerificationReport.h"

#include <QContextMenuEvent>
#include <QDebug>
#include <QMenu>

VerificationReport::VerificationReport(QWidget *parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::VerificationReport>())
    , TipTitle(tr("提示"))
    , WarningTitle(tr("警告"))
    , Menu(new QMenu(this))
    , ViewAction(new QAction(tr("查看项目"), this))
    , MergeAction(new QAction(tr("项目合并"), this))
    , SimpleExportAction(new QAction(tr("简单导出"), this))
    , DeleteAction(new QAction(tr("删除项目"), this))
{
    ui->setupUi(this);
    // An entry reads "start time  name": where the list is too narrow, as in English at 1280
    // pixels, the start of the time gives way so that the name stays whole.
    ui->treeWidget_Device->setTextElideMode(Qt::ElideLeft);
    connect(ui->pushButton_Query, &QPushButton::clicked, this, &VerificationReport::Query_clicked);
    connect(ui->pushButton_DisplayRange, &QPushButton::clicked, this,
            &VerificationReport::DisplayRange_clicked);
    connect(ui->toolButton_CalibrationReport, &QToolButton::clicked, this,
            &VerificationReport::CalibrationReport_clicked);
    connect(ui->toolButton_TimeOut, &QToolButton::clicked, this, &VerificationReport::TimeOut_clicked);
    connect(ui->treeWidget_Device, &QTreeWidget::itemClicked, this, &VerificationReport::treeItemChanged);
    connect(ui->treeWidget_Device, &QTreeWidget::itemDoubleClicked, this,
            &VerificationReport::treeDoubleChanged);
    connect(Menu, &QMenu::triggered, this, &VerificationReport::onGrpMenuTriggered);
    LoadProjects(QString());
}

VerificationReport::~VerificationReport()
{
    // A running export is cancelled and its thread joined before the page's members go.
    Export.reset();
}

void VerificationReport::SetData(Struct_System *system)
{
    System = system;
    ui->toolButton_TimeOut->setVisible(System->Switch_ExportADvanced);
    Chart = new QCustomPlotL;
    Chart->SetPrecision(System->DataAccuracy);
    ui->verticalLayout_Chart->addWidget(Chart);
}

void VerificationReport::inform(const QString &text)
{
    Prompt::instance().information(this, TipTitle, text);
}

void VerificationReport::Query_clicked()
{
    LoadProjects(ui->lineEdit_Query->text());
}

void VerificationReport::DisplayRange_clicked()
{
    if (Chart)
        Chart->SetRange(ui->dateTimeEdit_DisplayRange1->dateTime(),
                        ui->dateTimeEdit_DisplayRange2->dateTime());
}

void VerificationReport::CalibrationReport_clicked()
{
    if (viewStillStored())
        DataExport(CurrentProject, ChannelFlags, true);
}

// The view's exports work on the viewed project only while it is stored: one that was deleted or
// merged away, here or by another copy of the program, leaves the page and gets no file.
bool VerificationReport::viewStillStored()
{
    if (Samples.isEmpty()) {
        inform(tr("当前项目没有采集的数据!"));
        return false;
    }
    Tool::Struct_Parameters stored;
    Tool::Rows rows = Tool::Rows::None;
    if (!Tool::getParameters(stored, CurrentProject.Name, rows)) {
        inform(tr("数据异常，生成报表失败!"));
        return false;
    }
    if (rows == Tool::Rows::None) {
        clearView();
        inform(tr("当前项目没有采集的数据!"));
        return false;
    }
    return true;
}

void VerificationReport::onGrpMenuTriggered(QAction *action)
{
    if (action == ViewAction)
        ViewProject();
    else if (action == SimpleExportAction)
        SimpleExport();
    else if (action == DeleteAction)
        DeleteProject();
    else if (action == MergeAction)
        MergeProjects();
}

void VerificationReport::treeDoubleChanged(QTreeWidgetItem *, int)
{
    ViewProject();
}

void VerificationReport::treeItemChanged(QTreeWidgetItem *item, int)
{
    ProjectTree::applyTick(ui->treeWidget_Device, item);
}

void VerificationReport::contextMenuEvent(QContextMenuEvent *event)
{
    QTreeWidget *tree = ui->treeWidget_Device;
    const QRect area(tree->mapTo(this, QPoint(0, 0)), tree->size());
    if (tree->topLevelItemCount() == 0 || !area.contains(event->pos()) || !tree->currentItem())
        return;
    if (Menu->isEmpty())
        Menu->addActions({ViewAction, SimpleExportAction, DeleteAction, MergeAction});
    ProjectTree::takeProject(tree, ProjectTree::menuRow(tree, *event));
    Menu->exec(event->globalPos());
    event->accept();
}

void VerificationReport::LoadProjects(const QString &text)
{
    QTreeWidget *tree = ui->treeWidget_Device;
    Projects.clear();
    tree->clear();
    tree->setColumnCount(1);
    tree->setHeaderLabels({tr("项目列表")});
    QList<Tool::Struct_Parameters> found;
    if (!Tool::queryParameters(found, text))
        return;
    std::reverse(found.begin(), found.end());
    Projects = found;
    const Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled;
    for (const Tool::Struct_Parameters &project : qAsConst(Projects)) {
        auto *item = new QTreeWidgetItem(tree, {project.StartTime + QStringLiteral("  ") + project.Name});
        item->setFlags(flags);
        item->setCheckState(0, Qt::Unchecked);
        for (const QString &channel : project.Channel) {
            auto *child = new QTreeWidgetItem(item, {channel});
            child->setFlags(flags);
            child->setCheckState(0, Qt::Unchecked);
        }
    }
}

VerificationReport::Checked VerificationReport::checkedProject() const
{
    Checked checked;
    const QTreeWidget *tree = ui->treeWidget_Device;
    const int p = ProjectTree::tickedProject(tree);
    if (p < 0 || p >= Projects.size())
        return checked;
    const QTreeWidgetItem *item = tree->topLevelItem(p);
    checked.index = p;
    checked.project = Projects.at(p);
    for (int c = 0; c < item->childCount(); ++c)
        checked.flags.append(item->child(c)->checkState(0) == Qt::Checked);
    return checked;
}

void VerificationReport::ViewProject()
{
    const Checked checked = checkedProject();
    if (checked.index < 0)
        return;
    CurrentProject = checked.project;
    ChannelFlags = checked.flags;
    Samples.clear();
    if (!Tool::getParametersData(Samples, CurrentProject.Name))
        return;
    if (Samples.isEmpty()) {
        inform(tr("当前项目没有采集的数据!"));
        return;
    }
    ShowSummary();
    ShowChart();
    SetReportOptions();
    ui->toolButton_TimeOut->setEnabled(true);
    ui->toolButton_CalibrationReport->setEnabled(true);
}

void VerificationReport::ShowSummary()
{
    const Tool::Struct_Parameters &project = CurrentProject;
    const QString comma = QStringLiteral(",");
    QStringList rates;
    for (const QString &rate : project.Rate)
        rates.append(Tool::KeyToText(rate));
    const QStringList lines{
        tr("项目名称:") + project.Name,
        tr("创建时间:") + project.SaveTime,
        QString(),
        tr("使用的采集设备"),
        tr("型号：") + project.Model.join(comma),
        tr("序列号：") + project.Serial.join(QStringLiteral(";")),
        tr("通讯方式：") + Tool::TranslateList(project.SignalMode).join(comma),
        tr("IP/COM：") + project.Signal1.join(comma),
        tr("Port/BaudRate：") + project.Signal2.join(comma),
        tr("扫描间隔：") + project.Interval + QStringLiteral("s"),
        tr("扫描速率：") + rates.join(comma),
        tr("通道数量：") + QString::number(ChannelFlags.size()),
        QString(),
        tr("相关参数"),
        tr("数据采集开始时间：") + project.StartTime,
        tr("通道编号：") + project.Channel.join(comma),
        tr("通道单位：") + project.DisplayUnit.join(comma),
    };
    ui->plainTextEdit_Data->setPlainText(lines.join(QLatin1Char('\n')));
}

void VerificationReport::ShowChart()
{
    if (!Chart)
        return;
    Chart->clearGraphs();
    const QStringList &units = CurrentProject.DisplayUnit;
    QStringList distinct = units;
    distinct.removeDuplicates();
    // The left axis's unit comes first in the order the live chart and the report's unit groups
    // use; a project of three or more units gets no graphs, the chart having two value axes.
    const QStringList labels = Tool::RemoveDuplicates(units).mid(0, qMax(1, distinct.size()));
    QList<bool> axes;
    for (const QString &unit : units)
        axes.append(unit == labels.first());
    Chart->SetGraph(CurrentProject.Channel, labels, axes, true);
    ui->dateTimeEdit_DisplayRange1->setDateTime(Samples.first().Time);
    ui->dateTimeEdit_DisplayRange2->setDateTime(Samples.last().Time);
    const int channels = CurrentProject.Channel.size();
    for (int c = 0; c < channels && c < Chart->graphCount(); ++c) {
        QList<QDateTime> times;
        QList<double> values;
        for (const Tool::Struct_ParametersData &sample : qAsConst(Samples)) {
            if (sample.Data.size() != channels)
                continue;
            times.append(sample.Time);
            values.append(sample.Data.at(c).toDouble());
        }
        // Hidden before its points come: the value axis fits the shown curves only.
        Chart->SetVisible(c, ChannelFlags.value(c));
        Chart->AddGraphData(c, times, values);
    }
}

void VerificationReport::SetReportOptions()
{
    const QStringList &units = CurrentProject.DisplayUnit;
    const QStringList groups = Tool::RemoveDuplicates(units);
    const auto countOf = [&units](const QString &unit) {
        if (unit.isEmpty())
            return 0;
        int count = 0;
        for (const QString &entry : units)
            count += entry.contains(unit) ? 1 : 0;
        return count;
    };
    Options.Interval = CurrentProject.Interval;
    Options.Unit1 = groups.value(0);
    Options.Unit2 = groups.value(1);
    Options.Unit1Count = countOf(Options.Unit1);
    Options.Unit2Count = countOf(Options.Unit2);
    Options.SegmentCount = QStringLiteral("1");
    Options.StartTime = Samples.first().Time;
    Options.EndTime = Samples.last().Time;
}

// The menu's export of the checked project, whichever is viewed: it leaves the viewed project, its
// flags and samples to the summary, the chart and the report export, which describe and work on
// them.
void VerificationReport::SimpleExport()
{
    const Checked checked = checkedProject();
    if (checked.index < 0)
        return;
    DataExport(checked.project, checked.flags, false);
}

// The samples are read before the file is asked for: a project without samples gets no file.
void VerificationReport::DataExport(const Tool::Struct_Parameters &project, const QList<bool> &flags,
                                    bool inRange)
{
    QList<Tool::Struct_ParametersData> samples;
    if (!Tool::getParametersData(samples, project.Name)) {
        inform(tr("数据异常，生成报表失败!"));
        qInfo() << "查询ParametersData失败！";
        return;
    }
    if (samples.isEmpty()) {
        inform(tr("当前项目没有采集的数据!"));
        return;
    }
    const QString path =
        ReportFileName::workbook(ReportFileName::ask(this, tr("打开文件"), ReportFileName::Kind::Excel));
    if (path.isEmpty())
        return;
    SampleTable table(project, flags, System ? System->DataAccuracy : 2);
    if (inRange)
        table.setRange(ui->dateTimeEdit_DisplayRange1->dateTime(),
                       ui->dateTimeEdit_DisplayRange2->dateTime());
    const QStringList labels{tr("项目名称:"),  tr("设备型号："),           tr("设备序列号："),
                             tr("通讯方式："), QStringLiteral("IP/COM："), QStringLiteral("Port/BaudRate："),
                             tr("扫描间隔：")};
    inform(table.write(path, samples, labels, tr("时间")) ? tr("报表生成成功!")
                                                          : tr("数据异常，生成报表失败!"));
}

// The ticked project, which the menu's row made so, and only after the user has agreed to the
// question naming it: a slip in the menu would otherwise wipe a project.
void VerificationReport::DeleteProject()
{
    const Checked checked = checkedProject();
    if (checked.index < 0) {
        inform(tr("请先选择需要删除的项目!"));
        return;
    }
    const QString name = checked.project.Name;
    if (!Prompt::instance().question(this, TipTitle, tr("是否删除项目“%1”及其全部采集数据?").arg(name)))
        return;
    // The project and its samples go together or not at all: never samples without their project.
    if (!Tool::deleteParametersWithData(name))
        Prompt::instance().information(this, WarningTitle, tr("删除数据失败!"));
    else if (name == CurrentProject.Name)
        clearView();
    LoadProjects(QString());
}

// Back to the page's state before the first view: nothing shown, nothing to export.
void VerificationReport::clearView()
{
    CurrentProject = Tool::Struct_Parameters();
    ChannelFlags.clear();
    Samples.clear();
    ui->plainTextEdit_Data->clear();
    if (Chart) {
        Chart->clearGraphs();
        Chart->replot();
    }
    ui->toolButton_TimeOut->setEnabled(false);
    ui->toolButton_CalibrationReport->setEnabled(false);
}

void VerificationReport::MergeProjects()
{
    const Checked checked = checkedProject();
    if (checked.index < 0)
        return;
    VerificationMerge dialog;
    dialog.fillProjects(checked.index, Projects);
    if (Prompt::instance().runDialog(&dialog) != QDialog::Accepted)
        return;
    // A viewed project that was joined is stored no more as the page shows it.
    if (dialog.joinedNames().contains(CurrentProject.Name))
        clearView();
    LoadProjects(QString());
}

void VerificationReport::TimeOut_clicked()
{
    if (Export && Export->state() == ReportExportRun::State::Writing)
        return;
    if (!viewStillStored())
        return;
    // The chart is drawn here, in the GUI thread; the worker only copies the picture into the report.
    const QImage chart = Chart ? Chart->grab().toImage() : QImage();
    VerificationReportExport dialog;
    dialog.SetData(&Options);
    if (Prompt::instance().runDialog(&dialog) != QDialog::Accepted)
        return;
    ReportJob job;
    job.Options = Options;
    job.Decimals = System ? System->DataAccuracy : 2;
    job.Version = System ? System->Version : QString();
    job.Project = CurrentProject;
    job.ChannelFlags = ChannelFlags;
    job.Samples = Samples;
    job.Chart = chart;
    Export = std::make_unique<ReportExportRun>(job);
    connect(Export.get(), &ReportExportRun::progressed, this, &VerificationReport::ShowProgress);
    connect(Export.get(), &ReportExportRun::finished, this, &VerificationReport::MessageBox_slots);
    delete BusyWindow;
    BusyWindow = new QWaiting(this);
    ShowProgress(0);
    BusyWindow->show();
    Export->start();
}

// The busy window's text with how far the export has come beside it.
void VerificationReport::ShowProgress(int percent)
{
    if (BusyWindow)
        BusyWindow->SetText(tr("数据导出中，请稍等...") + QStringLiteral("  %1%").arg(percent));
}

void VerificationReport::MessageBox_slots(bool ok)
{
    delete BusyWindow;
    BusyWindow = nullptr;
    inform(ok ? tr("报表生成成功!") : tr("数据异常，生成报表失败!"));
}
