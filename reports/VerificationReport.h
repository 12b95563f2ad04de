#pragma once
// VerificationReport: page 5 of the main window. It lists the stored acquisition projects as a tree
// of projects and their channels, finds them by a part of their name, and for the one project
// checked views it (summary, chart with the unchecked channels hidden, display range), exports its
// samples as a simple xlsx table, merges it with matching projects and exports a segmented
// verification report through ReportExportRun behind a busy window. A row's menu ticks the row's
// project first, so that each of its entries acts on the project the tree shows ticked; its delete
// removes that project with its samples after a question naming it. A viewed project that was
// merged or deleted leaves the view: the page shows only what is stored.
//
// Everything but the report export runs in the GUI thread. The export works on a copy taken when it
// starts; a page destroyed while it runs cancels it and waits for its thread.

#include "ReportExportRun.h"
#include "Struct_ReportOptions.h"
#include "Tool.h"

#include <QWidget>

#include <memory>

class QAction;
class QCustomPlotL;
class QMenu;
class QTreeWidgetItem;
class QWaiting;
struct Struct_System;
namespace Ui {
class VerificationReport;
}

class VerificationReport : public QWidget
{
    Q_OBJECT
public:
    explicit VerificationReport(QWidget *parent = nullptr);
    ~VerificationReport() override;

    // Keeps the settings record (not owned), hides the segmented export unless it is switched on
    // and builds the chart with the record's decimals.
    void SetData(Struct_System *system);

    // The running or last report export; null before the first. For the tests, which watch its
    // signals; the page itself keeps the member.
    ReportExportRun *exportRun() const { return Export.get(); }

public slots:
    void Query_clicked();
    void TimeOut_clicked();
    void DisplayRange_clicked();
    void CalibrationReport_clicked();
    void onGrpMenuTriggered(QAction *action);
    void treeItemChanged(QTreeWidgetItem *item, int column);
    void treeDoubleChanged(QTreeWidgetItem *item, int column);
    void MessageBox_slots(bool ok);

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    // A project with its channel choice as the tree showed it when it was taken.
    struct Checked
    {
        int index = -1; // of the project among the listed ones; -1 when none is checked
        Tool::Struct_Parameters project;
        QList<bool> flags;
    };

    void LoadProjects(const QString &text);
    Checked checkedProject() const;
    void ViewProject();
    // Describes the viewed project, whatever a menu entry acts on.
    void ShowSummary();
    void ShowChart();
    void SetReportOptions();
    void SimpleExport();
    void DataExport(const Tool::Struct_Parameters &project, const QList<bool> &flags, bool inRange);
    void DeleteProject();
    void clearView();
    // True when the viewed project is stored still; else says why nothing can be exported.
    bool viewStillStored();
    void MergeProjects();
    void ShowProgress(int percent);
    void inform(const QString &text);

    std::unique_ptr<Ui::VerificationReport> ui;
    const QString TipTitle;
    const QString WarningTitle;
    QMenu *Menu;
    QAction *ViewAction;
    QAction *MergeAction;
    QAction *SimpleExportAction;
    QAction *DeleteAction;
    QCustomPlotL *Chart = nullptr;
    Struct_System *System = nullptr;
    // The viewed project with its channel flags and samples (ascending by time): what the chart
    // shows and both exports of the view buttons work on.
    Tool::Struct_Parameters CurrentProject;
    QList<bool> ChannelFlags;
    QList<Tool::Struct_ParametersData> Samples;
    QList<Tool::Struct_Parameters> Projects; // entry i belongs to top-level item i
    Struct_ReportOptions Options;
    QWaiting *BusyWindow = nullptr;
    std::unique_ptr<ReportExportRun> Export;
};
