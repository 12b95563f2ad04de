/*
 * Lets the user pick one type, function, wiring and unit. SetDevice fills the type box from the
 * driver's type list for a channel number. Each type change refills the three boxes below from the
 * driver, and OK stores the four choices as keys for GetSettings. SetDevice must come before the
 * dialog is shown, since the boxes stay empty until it runs.
 */
#include "ChannelConfigBatch.h"

#include "Collection.h"
#include "Tool.h"
#include "ui_ChannelConfigBatch.h"

ChannelConfigBatch::ChannelConfigBatch(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::ChannelConfigBatch)
{
    ui->setupUi(this);
    // The shown text of the new type reaches Type_clicked, which turns it back into a key before
    // asking the driver for the lists that go with it.
    connect(ui->comboBox_Type, qOverload<const QString &>(&QComboBox::currentIndexChanged), this,
            &ChannelConfigBatch::Type_clicked);
    connect(ui->pushButton_OK, &QPushButton::clicked, this, &ChannelConfigBatch::OK_clicked);
    connect(ui->pushButton_Cancel, &QPushButton::clicked, this, &ChannelConfigBatch::Cancel_clicked);
}

ChannelConfigBatch::~ChannelConfigBatch()
{
    delete ui;
}

void ChannelConfigBatch::SetDevice(Collection *driver, unsigned channelNumber)
{
    Driver = driver;
    // Filling the empty box selects the first (default) type, which fills the boxes below.
    ui->comboBox_Type->addItems(Tool::TranslateList(Driver->GetTypeList(int(channelNumber))));
}

// The three dependent boxes are cleared first. A type without a driver, or one the driver offers
// nothing for, then leaves them empty instead of showing the previous type's lists.
void ChannelConfigBatch::Type_clicked(const QString &shownType)
{
    const QString key = Tool::TextToKey(shownType);
    ui->comboBox_Range->clear();
    ui->comboBox_Wire->clear();
    ui->comboBox_Unit->clear();
    if (!Driver)
        return;
    ui->comboBox_Range->addItems(Driver->GetFunctionList(key));
    ui->comboBox_Wire->addItems(Tool::TranslateList(Driver->GetWireList(key)));
    ui->comboBox_Unit->addItems(Driver->GetUnitList(key));
}

void ChannelConfigBatch::OK_clicked()
{
    // The four keys are stored only on OK, so a dialog closed without OK never sets them and
    // GetSettings gives empty strings.
    Type = Tool::TextToKey(ui->comboBox_Type->currentText());
    Function = Tool::TextToKey(ui->comboBox_Range->currentText());
    Wiring = Tool::TextToKey(ui->comboBox_Wire->currentText());
    Unit = Tool::TextToKey(ui->comboBox_Unit->currentText());
    accept();
}

void ChannelConfigBatch::Cancel_clicked()
{
    reject();
}

void ChannelConfigBatch::GetSettings(QString &type, QString &function, QString &wiring, QString &unit) const
{
    type = Type;
    function = Function;
    wiring = Wiring;
    unit = Unit;
}
