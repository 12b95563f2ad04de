/*
 * Shows the record's feature switches in eight check boxes, each paired by index with an entry of
 * Struct_System::Switches, and on Set writes each box back as its SystemSet bool row while leaving
 * the record as it is.
 */
#include "SystemSetFunction.h"

#include "Prompt.h"
#include "Struct_System.h"
#include "Tool.h"
#include "ui_SystemSetFunction.h"

#include <QCheckBox>

SystemSetFunction::SystemSetFunction(QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::SystemSetFunctionClass>())
{
    ui->setupUi(this);
    // Both loops pair a box with a switch by its index, so this order must follow the order of
    // Struct_System::Switches.
    Boxes = {ui->checkBox_1, ui->checkBox_2, ui->checkBox_3, ui->checkBox_4,
             ui->checkBox_5, ui->checkBox_6, ui->checkBox_7, ui->checkBox_8};
    connect(ui->pushButton, &QPushButton::clicked, this, &SystemSetFunction::Set_clicked);
}

SystemSetFunction::~SystemSetFunction() = default;

void SystemSetFunction::setSwitches(Struct_System *system)
{
    System = system;
    for (int i = 0; i < Boxes.size(); ++i)
        Boxes[i]->setChecked(System->*Struct_System::Switches[i].field);
}

void SystemSetFunction::Set_clicked()
{
    // Every row is attempted, so one failing row does not keep the others from being stored.
    bool stored = true;
    for (int i = 0; i < Boxes.size(); ++i) {
        const QString name = QString::fromLatin1(Struct_System::Switches[i].name);
        // The store call comes before "&& stored", so an earlier failure cannot short-circuit and
        // skip the later rows.
        stored = Tool::modifySystemSetBool(name, Boxes[i]->isChecked()) && stored;
    }
    if (!stored) {
        Prompt::instance().information(this, tr("提示"), tr("设置失败！"));
        return;
    }
    Prompt::instance().information(this, tr("提示"), tr("设置成功，重启软件后生效！"));
    accept();
}
