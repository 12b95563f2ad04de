#pragma once
// Calibration: page 4, the channel calibration. The user chooses the logger, the temperature field
// and the standard (with their connection tests), starts or continues a calibration (the channel
// dialog, then the run) and works on the stored projects: view a project's channel results,
// recalculate their coefficients, delete the project, export its coefficients as an INI file.
// GUI thread only; the page owns no instrument object, the dialogs it opens create their own.

#include "Struct_DeviceSetting.h"
#include "Tool.h"

#include <QList>
#include <QWidget>

class QAction;
class QComboBox;
class QContextMenuEvent;
class QMenu;
class QPushButton;
class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;
struct Struct_System;

class Calibration : public QWidget
{
    Q_OBJECT
public:
    explicit Calibration(QWidget *parent = nullptr);
    ~Calibration() override;

    void SetData(Struct_System *system);

    void LoadProjects();
    void ViewProject();
    void ShowResults();
    void Recalculate();
    void DeleteProject();
    void ContinueProject();
    void ExportIni();
    bool CheckDevices();
    void StartCalibration(const Tool::Struct_Calibration &project);
    // The stored record of one channel; false (record empty) when the store holds not exactly one.
    static bool LoadChannelResult(const QString &key, const QString &number,
                                  Tool::Struct_CalibrationData &record);

    // For the tests: the field and the standard as connected, the projects and results listed and
    // the project menu; the page's own code uses the members.
    const Struct_DeviceSetting &fieldSetting() const { return FieldSetting; }
    const Struct_DeviceSetting &criteriaSetting() const { return CriteriaSetting; }
    const QList<Tool::Struct_Calibration> &projects() const { return Projects; }
    const QList<Tool::Struct_CalibrationData> &results() const { return Results; }
    QMenu *projectMenu() const { return Menu; }

public slots:
    void Calibration_clicked();
    void Field_clicked(const QString &type);
    void Criteria_clicked(const QString &type);
    void FieldScan_clicked();
    void CriteriaScan_clicked();
    void treeItemChanged(QTreeWidgetItem *item, int column);
    void treeDoubleChanged(QTreeWidgetItem *item, int column);
    void onGrpMenuTriggered(QAction *action);

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void BuildForm();
    void FillCriteria(const QString &fieldType);
    // Runs the connection dialog on one setting and takes back whatever it ends with.
    void EditConnection(Struct_DeviceSetting &setting);
    // The index of the first project carrying a mark; -1 when none does.
    int CheckedProject() const;
    // The checked project's marked channels, in channel order, as stored; `unreadable` collects the
    // numbers of those whose row cannot be read. False when no project is checked.
    bool MarkedResults(QList<Tool::Struct_CalibrationData> &records, QStringList &unreadable);
    // After a run of project `key`: its channels in the result list as the run stored them.
    void RereadResults(const QString &key);
    // Whether every channel row of the project can be read.
    static bool IsReadable(const Tool::Struct_Calibration &project);
    void Inform(const QString &text);

    QComboBox *LoggerCombo;
    QComboBox *FieldCombo;
    QPushButton *FieldButton;
    QComboBox *CriteriaCombo;
    QPushButton *CriteriaButton;
    QPushButton *StartButton;
    QTreeWidget *Tree;
    QTableWidget *ResultTable;
    QMenu *Menu;
    QAction *ViewAction;
    QAction *RecalculateAction;
    QAction *DeleteAction;
    QAction *ContinueAction;
    QAction *ExportAction;

    const QString MessageTitle;
    Struct_System *System = nullptr;
    QList<Tool::Struct_Collection> Loggers;
    Struct_DeviceSetting FieldSetting;
    Struct_DeviceSetting CriteriaSetting;
    QList<Tool::Struct_Calibration> Projects;
    Tool::Struct_Calibration Current;
    QList<Tool::Struct_CalibrationData> Results;
};
