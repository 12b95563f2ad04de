/*
 * Dialog for merging projects. fillProjects() lists the projects that ProjectMerge::matching()
 * pairs with the chosen one, each row holding a check box and a name. Set hands the ticked
 * projects, the chosen one and the typed name to ProjectMerge::merge(). On success the merged
 * names go to Joined and the dialog accepts; any other outcome shows a message and leaves the
 * dialog open. fillProjects() must run before Set, because chosen() reads the rows by Matching's
 * indices.
 */
#include "VerificationMerge.h"

#include "ProjectMerge.h"
#include "Prompt.h"
#include "QTableWidgetL.h"
#include "ui_VerificationMerge.h"

#include <QCheckBox>
#include <QHeaderView>

VerificationMerge::VerificationMerge(QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::VerificationMergeClass>())
{
    ui->setupUi(this);
    Table = new QTableWidgetL(this);
    Table->setColumnCount(2);
    Table->setHorizontalHeaderLabels({tr("选择"), tr("项目名称")});
    Table->verticalHeader()->setVisible(false);
    Table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    Table->horizontalHeader()->setStretchLastSection(true);
    Table->setSelectionMode(QAbstractItemView::SingleSelection);
    ui->verticalLayout->addWidget(Table);
    connect(ui->pushButton_Set, &QPushButton::clicked, this, &VerificationMerge::Set_clicked);
}

VerificationMerge::~VerificationMerge() = default;

void VerificationMerge::fillProjects(int index, const QList<Tool::Struct_Parameters> &projects)
{
    // An index outside the list gives a default-constructed project.
    Selected = projects.value(index);
    ui->lineEdit_Name->setText(Selected.Name);
    Matching = ProjectMerge::matching(Selected, projects);
    Table->setRowCount(Matching.size());
    for (int row = 0; row < Matching.size(); ++row) {
        Table->SetCheckBox(row, 0, false, true);
        Table->SetItem(row, 1, Matching.at(row).Name, false);
    }
    // The table is still resized to zero rows, so any earlier rows are cleared before the message
    // shows.
    if (Matching.isEmpty())
        inform(tr("没有匹配的项目可以合并!"));
}

void VerificationMerge::Set_clicked()
{
    const QList<Tool::Struct_Parameters> ticked = chosen();
    switch (ProjectMerge::merge(Selected, ticked, ui->lineEdit_Name->text())) {
    case ProjectMerge::Outcome::Merged:
        // Joined lists the ticked projects first and the chosen project last.
        for (const Tool::Struct_Parameters &project : ticked)
            Joined.append(project.Name);
        Joined.append(Selected.Name);
        accept();
        return;
    case ProjectMerge::Outcome::EmptyName:
        inform(tr("项目信息未设置！"));
        return;
    case ProjectMerge::Outcome::NameTooLong:
        inform(tr("项目名称过长，无法用作文件名！"));
        return;
    case ProjectMerge::Outcome::LookupFailed:
        inform(tr("数据库连接失败！"));
        return;
    case ProjectMerge::Outcome::NoneChosen:
        inform(tr("请先选择需要合并的项目！"));
        return;
    case ProjectMerge::Outcome::NameTaken:
        inform(tr("项目名称已存在！"));
        return;
    case ProjectMerge::Outcome::Failed:
        inform(tr("项目合并失败！"));
        return;
    }
}

QList<Tool::Struct_Parameters> VerificationMerge::chosen() const
{
    QList<Tool::Struct_Parameters> ticked;
    for (int row = 0; row < Matching.size(); ++row) {
        // Table rows follow Matching's order, so a ticked row maps back to the project at the same
        // index.
        const auto *box = Table->cellWidget(row, 0)->findChild<QCheckBox *>();
        if (box->isChecked())
            ticked.append(Matching.at(row));
    }
    return ticked;
}

void VerificationMerge::inform(const QString &text)
{
    Prompt::instance().information(this, tr("提示"), text);
}
