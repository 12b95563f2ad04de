#pragma once
// VerificationMerge: the modal dialog in which the user joins the project checked on the report
// page with other projects of the same set-up under one name. The rules and the all-or-nothing
// merge are ProjectMerge's; the dialog lists, collects the ticks and shows the outcome. An accepted
// dialog means the projects were merged. GUI thread only.

#include "Tool.h"

#include <QDialog>

#include <memory>

class QTableWidgetL;
namespace Ui {
class VerificationMergeClass;
}

class VerificationMerge : public QDialog
{
    Q_OBJECT
public:
    explicit VerificationMerge(QWidget *parent = nullptr);
    ~VerificationMerge() override;

    // Takes entry index of projects as the selected project and lists those that match it.
    void fillProjects(int index, const QList<Tool::Struct_Parameters> &projects);
    // The names of the projects an accepted dialog joined, the selected one included; empty
    // before a merge. None of them is stored as it was any more.
    const QStringList &joinedNames() const { return Joined; }

public slots:
    void Set_clicked();

private:
    QList<Tool::Struct_Parameters> chosen() const;
    void inform(const QString &text);

    std::unique_ptr<Ui::VerificationMergeClass> ui;
    QTableWidgetL *Table = nullptr;
    Tool::Struct_Parameters Selected;
    QList<Tool::Struct_Parameters> Matching;
    QStringList Joined;
};
