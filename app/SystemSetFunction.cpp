#include "SystemSetFunction.h"

#include "Prompt.h"
#include "Struct_System.h"
#include "Tool.h"
#include "ui_SystemSetFunction.h"

#include <QCheckBox>

namespace {

// The switches in the order of the check boxes checkBox_1 ... checkBox_8; the row names are
// the record's field names.
const std::pair<const char *, bool Struct_System::*> Switches[] = {
    {"Switch_ChannelTypeSet", &Struct_System::Switch_ChannelTypeSet},
    {"Switch_ChannelParameterSet", &Struct_System::Switch_ChannelParameterSet},
    {"Switch_ChannelConfig", &Struct_System::Switch_ChannelConfig},
    {"Switch_ChannelCalibration", &Struct_System::Switch_ChannelCalibration},
    {"Switch_Notification", &Struct_System::Switch_Notification},
    {"Switch_ExportADvanced", &Struct_System::Switch_ExportADvanced},
    {"Switch_DeviceSupport", &Struct_System::Switch_DeviceSupport},
    {"Switch_DeviceSet", &Struct_System::Switch_DeviceSet},
};

} // namespace

SystemSetFunction::SystemSetFunction(QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::SystemSetFunctionClass>())
{
    ui->setupUi(this);
    Boxes = {ui->checkBox_1, ui->checkBox_2, ui->checkBox_3, ui->checkBox_4,
             ui->checkBox_5, ui->checkBox_6, ui->checkBox_7, ui->checkBox_8};
    connect(ui->pushButton, &QPushButton::clicked, this, &SystemSetFunction::Set_clicked);
}

SystemSetFunction::~SystemSetFunction() = default;

void SystemSetFunction::setSwitches(Struct_System *system)
{
    System = system;
    for (int i = 0; i < Boxes.size(); ++i)
        Boxes[i]->setChecked(System->*Switches[i].second);
}

void SystemSetFunction::Set_clicked()
{
    // Every row is attempted, so one failing row does not keep the others from being stored.
    bool stored = true;
    for (int i = 0; i < Boxes.size(); ++i)
        stored = Tool::modifySystemSetBool(QString::fromLatin1(Switches[i].first), Boxes[i]->isChecked()) &&
                 stored;
    if (!stored) {
        Prompt::instance().information(this, tr("提示"), tr("设置失败！"));
        return;
    }
    Prompt::instance().information(this, tr("提示"), tr("设置成功，重启软件后生效！"));
    accept();
}
