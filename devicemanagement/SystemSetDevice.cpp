/*
 * Gives each supported model a check box, found in the form by its object name. A box is checked
 * when its model is in the stored model list. The checked names are written back when the page is
 * destroyed, and stored names that have no box are carried through unchanged.
 */
#include "SystemSetDevice.h"

#include "CollectionRegistry.h"
#include "ModelConfig.h"
#include "ui_SystemSetDevice.h"

SystemSetDevice::SystemSetDevice(QWidget *parent) : QDialog(parent), ui(new Ui::SystemSetDeviceClass)
{
    ui->setupUi(this);
    ModelNames = GetCollectionModels();
    for (int i = 0; i < ModelNames.size(); ++i) {
        // The form names its boxes checkBox, checkBox_2, checkBox_3 and so on, so index 0 has no
        // suffix and index i uses i + 1.
        const QString name = i == 0 ? QStringLiteral("checkBox") : QStringLiteral("checkBox_%1").arg(i + 1);
        QCheckBox *box = findChild<QCheckBox *>(name);
        box->setText(ModelNames.at(i));
        CheckBoxes << box;
    }
    connect(ui->pushButton, &QPushButton::clicked, this, &SystemSetDevice::All_clicked);

    for (const QString &name : ModelConfig::open()->value(ModelConfig::ModelsKey).toStringList()) {
        const int index = ModelNames.indexOf(name);
        if (index >= 0)
            CheckBoxes.at(index)->setChecked(true);
        else
            UnlistedNames << name;
    }
}

SystemSetDevice::~SystemSetDevice()
{
    QStringList checked;
    for (int i = 0; i < CheckBoxes.size(); ++i) {
        if (CheckBoxes.at(i)->isChecked())
            checked << ModelNames.at(i);
    }
    // A visit must not make the devices stored under an older name unselectable.
    checked += UnlistedNames;
    // The stored list is the checked models in display order, followed by the unlisted names in
    // their old order.
    ModelConfig::open()->setValue(ModelConfig::ModelsKey, checked);
    delete ui;
}

void SystemSetDevice::All_clicked()
{
    // The button's own text holds the toggle. When it reads 全选, every box is checked and the text
    // becomes 取消全选; otherwise every box is cleared and the text goes back.
    const bool checkAll = ui->pushButton->text() == tr("全选");
    ui->pushButton->setText(checkAll ? tr("取消全选") : tr("全选"));
    for (QCheckBox *box : qAsConst(CheckBoxes))
        box->setChecked(checkAll);
}
