#include "CalibrationScan.h"

#include "CalibrationDevices.h"
#include "Criteria.h"
#include "Field.h"
#include "FormWidgets.h"
#include "Prompt.h"
#include "Tool.h"
#include "ToolComm.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QStringList BaudRates{QStringLiteral("4800"),  QStringLiteral("9600"),  QStringLiteral("19200"),
                            QStringLiteral("38400"), QStringLiteral("57600"), QStringLiteral("115200")};
const QString NoKind = QStringLiteral("Other");

// The instrument a test opens, and the kinds of link it offers as stored keys.
std::unique_ptr<Device> createInstrument(const QString &model, QStringList &kinds)
{
    if (std::unique_ptr<Field> field = CalibrationDevices::createField(model)) {
        kinds = field->GetCommunicationList();
        return field;
    }
    if (model == CalibrationDevices::Thermometer) {
        kinds = QStringList{ToolComm::bluetoothKind()};
        return CalibrationDevices::createStandard(model, QString(), nullptr);
    }
    kinds.clear();
    return nullptr;
}

// Room for the widest text the edit takes, in the font the dialog's style sheet gives it: frame,
// margins and cursor besides the text.
void fitWidest(QLineEdit *edit, const QString &widest)
{
    constexpr int FrameAndMargins = 12;
    edit->ensurePolished();
    edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(widest) + FrameAndMargins);
}
} // namespace

CalibrationScan::CalibrationScan(QWidget *parent)
    : QDialog(parent)
    , Worker(this)
{
    BuildForm();
    connect(ScanButton, &QPushButton::clicked, this, &CalibrationScan::Scan_clicked);
    connect(OkButton, &QPushButton::clicked, this, &CalibrationScan::OK_clicked);
    connect(Communication, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &CalibrationScan::Communication_clicked);
}

CalibrationScan::~CalibrationScan()
{
    Worker.join();
}

void CalibrationScan::BuildForm()
{
    setWindowTitle(tr("通信设置"));
    setWindowIcon(QIcon(QStringLiteral(":/Halvex/Image/Calibration.png")));
    setStyleSheet(QStringLiteral("font-size:13pt;"));
    auto *group = new QGroupBox(tr("操作区"), this);
    group->setObjectName(QStringLiteral("groupBox_DeviceName"));
    auto *grid = new QGridLayout(group);
    auto *kindLabel = named(new QLabel(tr("通讯方式："), group), "label_Communication");
    Communication = named(new QComboBox(group), "comboBox_Communication");
    ComLabel = named(new QLabel(group), "label_Com");
    ComEdit = named(new QLineEdit(QStringLiteral("192.168.1.1"), group), "lineEdit_Com");
    ComCombo = named(new QComboBox(group), "comboBox_Com");
    // Ptys and adapters that the system does not list are typed in as paths.
    ComCombo->setEditable(true);
    BaudLabel = named(new QLabel(group), "label_BaudRate");
    BaudEdit = named(new QLineEdit(QStringLiteral("5980"), group), "lineEdit_BaudRate");
    BaudCombo = named(new QComboBox(group), "comboBox_BaudRate");
    // The dialog opens sized for the serial choices: an address would be cut once the user
    // switches to the network.
    fitWidest(ComEdit, QStringLiteral("255.255.255.255"));
    fitWidest(BaudEdit, QStringLiteral("65535"));
    ScanButton = named(new QPushButton(tr("测试"), group), "pushButton_Scan");
    OkButton = named(new QPushButton(tr("确定"), group), "pushButton_OK");
    grid->addWidget(kindLabel, 0, 0);
    grid->addWidget(Communication, 0, 1);
    grid->addWidget(ComLabel, 1, 0);
    grid->addWidget(ComEdit, 1, 1);
    grid->addWidget(ComCombo, 1, 2);
    grid->addWidget(BaudLabel, 2, 0);
    grid->addWidget(BaudEdit, 2, 1);
    grid->addWidget(BaudCombo, 2, 2);
    grid->addWidget(ScanButton, 3, 1);
    grid->addWidget(OkButton, 3, 2);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(group);
    // One combo box holds the serial port or the Bluetooth name, and the label of the second
    // setting names the baud rate or the TCP port. "Other" shows the serial rows and stores no
    // link. A stored port the system no longer lists leaves the first one it lists.
    LinkFields = LinkEditor(
        {{ToolComm::serialKind(), ComCombo, BaudCombo, {ComCombo, BaudCombo, BaudLabel}, QString()},
         {ToolComm::networkKind(), ComEdit, BaudEdit, {ComEdit, BaudEdit, BaudLabel}, QString()},
         {ToolComm::bluetoothKind(), ComCombo, nullptr, {ComCombo}, QString()},
         {QString(), nullptr, nullptr, {ComCombo, BaudCombo, BaudLabel}, QString()}},
        LinkEditor::Unlisted::Ignored);
}

void CalibrationScan::SetDevice(const Struct_DeviceSetting &device)
{
    Setting = device;
    QStringList kinds;
    Instrument = createInstrument(device.Model, kinds);
    const QSignalBlocker quiet(Communication);
    Communication->clear();
    for (const QString &kind : kinds)
        Communication->addItem(Tool::KeyToText(kind), kind);
    if (kinds.isEmpty())
        Communication->addItem(NoKind, QString());
    const int stored = Communication->findData(device.SignalMode);
    Communication->setCurrentIndex(stored >= 0 ? stored : 0);
    Communication_clicked(Communication->currentIndex());
    ShowStoredValues();
}

QString CalibrationScan::CurrentKind() const
{
    return Communication->currentData().toString();
}

void CalibrationScan::Communication_clicked(int)
{
    const QString kind = CurrentKind();
    LinkFields.show(kind);
    if (kind == ToolComm::networkKind()) {
        ComLabel->setText(tr("IP地址："));
        BaudLabel->setText(tr("端口号："));
        return;
    }
    ComCombo->clear();
    BaudCombo->clear();
    if (kind == ToolComm::bluetoothKind()) {
        ComLabel->setText(tr("设备名："));
        BaudLabel->setText(tr("空："));
        // The search holds the dialog for its scan time, as the user asked for the list.
        ComCombo->addItems(ToolComm::SearchBle());
        return;
    }
    ComLabel->setText(tr("串口号："));
    BaudLabel->setText(tr("波特率："));
    ComCombo->addItems(Tool::GetSerialPorts());
    BaudCombo->addItems(BaudRates);
}

void CalibrationScan::ShowStoredValues()
{
    if (Setting.SignalMode == CurrentKind())
        LinkFields.write(Setting.SignalMode, Setting.Signal1, Setting.Signal2);
}

void CalibrationScan::ReadEditors()
{
    const QString kind = CurrentKind();
    LinkFields.read(kind, Setting.Signal1, Setting.Signal2);
    // "Other" is stored as the caption it shows: the page compares the mode with no kind.
    Setting.SignalMode = kind.isEmpty() ? Communication->currentText() : kind;
}

void CalibrationScan::OK_clicked()
{
    ReadEditors();
    accept();
}

void CalibrationScan::Scan_clicked()
{
    ReadEditors();
    if (CurrentKind().isEmpty() || !Instrument) {
        Prompt::instance().information(this, tr("提示"), tr("当前模式无需测试！"));
        return;
    }
    ScanButton->setEnabled(false);
    Device *instrument = Instrument.get();
    const Struct_DeviceSetting setting = Setting;
    Worker.runQuietly(
        [instrument, setting] {
            PageResult<> result;
            QString text;
            result.ok = instrument->Open(setting.SignalMode, setting.Signal1, setting.Signal2, text);
            if (result.ok)
                instrument->Close();
            return result;
        },
        [this](const PageResult<> &result) { TestDone(result); });
}

void CalibrationScan::TestDone(const PageResult<> &result)
{
    Setting.Connected = result.ok;
    ScanButton->setEnabled(true);
    Prompt::instance().information(this, tr("提示"), result.ok ? tr("测试成功！") : tr("设备连接失败！"));
}

void CalibrationScan::done(int result)
{
    if (isTesting())
        return;
    QDialog::done(result);
}
