#include "ChannelConfigBatch.h"

#include "Collection.h"
#include "Tool.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

ChannelConfigBatch::ChannelConfigBatch(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("ChannelConfigBatch"));
    setWindowTitle(tr("批量设置"));
    setWindowIcon(QIcon(QStringLiteral(":/Halvex/Image/AcquisitionDevices.png")));
    setStyleSheet(QStringLiteral("font: 16pt \"宋体\";"));
    resize(309, 263);

    auto *grid = new QGridLayout;
    auto addRow = [this, grid](int row, const char *labelName, const QString &text, const char *boxName) {
        auto *label = new QLabel(text, this);
        label->setObjectName(QString::fromLatin1(labelName));
        auto *box = new QComboBox(this);
        box->setObjectName(QString::fromLatin1(boxName));
        grid->addWidget(label, row, 0);
        grid->addWidget(box, row, 1);
        return box;
    };
    comboBox_Type = addRow(0, "label_Type", tr("通道类型："), "comboBox_Type");
    comboBox_Range = addRow(1, "label_Range", tr("通道功能："), "comboBox_Range");
    comboBox_Wire = addRow(2, "label_Wire", tr("接线线制："), "comboBox_Wire");
    comboBox_Unit = addRow(3, "label_Unit", tr("单位："), "comboBox_Unit");
    auto *cancel = new QPushButton(tr("取消"), this);
    cancel->setObjectName(QStringLiteral("pushButton_Cancel"));
    auto *ok = new QPushButton(tr("确定"), this);
    ok->setObjectName(QStringLiteral("pushButton_OK"));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(cancel);
    buttons->addWidget(ok);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    connect(comboBox_Type, qOverload<const QString &>(&QComboBox::currentIndexChanged), this,
            &ChannelConfigBatch::Type_clicked);
    connect(ok, &QPushButton::clicked, this, &ChannelConfigBatch::OK_clicked);
    connect(cancel, &QPushButton::clicked, this, &ChannelConfigBatch::Cancel_clicked);
}

void ChannelConfigBatch::SetDevice(Collection *driver, unsigned channelNumber)
{
    Driver = driver;
    // Filling the empty box selects the first (default) type, which fills the boxes below.
    comboBox_Type->addItems(Tool::TranslateList(Driver->GetTypeList(int(channelNumber))));
}

void ChannelConfigBatch::Type_clicked(const QString &shownType)
{
    const QString key = Tool::TextToKey(shownType);
    comboBox_Range->clear();
    comboBox_Wire->clear();
    comboBox_Unit->clear();
    if (!Driver)
        return;
    comboBox_Range->addItems(Driver->GetFunctionList(key));
    comboBox_Wire->addItems(Tool::TranslateList(Driver->GetWireList(key)));
    comboBox_Unit->addItems(Driver->GetUnitList(key));
}

void ChannelConfigBatch::OK_clicked()
{
    Type = Tool::TextToKey(comboBox_Type->currentText());
    Function = Tool::TextToKey(comboBox_Range->currentText());
    Wiring = Tool::TextToKey(comboBox_Wire->currentText());
    Unit = Tool::TextToKey(comboBox_Unit->currentText());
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
