/*
 * Shows the stored loggers in a table and edits one device at a time, with the editor's rate and
 * connection choices taken from a driver built for the selected model. DeviceRows mirrors the
 * table row for row, and SystemRecord->Collections is the connected-logger list, which saving and
 * deleting keep in step. A test runs in two worker stages: open a session, set the clock, identify
 * the serial and read the channels; then, after the channel set-up dialog, set the scan and read
 * one value per channel. Each stage hands its result back through a signal to the matching slot on
 * this page. CurrentDriver, DriverModel and RowModelUnoffered decide whether the model in the
 * editor may be saved or tested.
 */
#include "AcquisitionDevice.h"

#include "AcquisitionTemp.h"
#include "ChannelConfigAdd.h"
#include "Clock.h"
#include "CollectionRegistry.h"
#include "DeviceSession.h"
#include "OpeningCheck.h"
#include "Prompt.h"
#include "Struct_System.h"
#include "ToolComm.h"
#include "ui_AcquisitionDevice.h"

#include <QDebug>
#include <QHeaderView>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

namespace {

// Order of the table's columns; ColumnCount sizes both Headers and the table.
enum Column {
    NumberColumn,
    StateColumn,
    ModelColumn,
    SerialColumn,
    IntervalColumn,
    RateColumn,
    KindColumn,
    Signal1Column,
    Signal2Column,
    ColumnCount
};

// Marked for translation under the "AcquisitionDevice" context and translated once, in the
// constructor.
const char *const Headers[ColumnCount] = {
    QT_TRANSLATE_NOOP("AcquisitionDevice", "序号"),      QT_TRANSLATE_NOOP("AcquisitionDevice", "连接状态"),
    QT_TRANSLATE_NOOP("AcquisitionDevice", "设备型号"),  QT_TRANSLATE_NOOP("AcquisitionDevice", "序列号"),
    QT_TRANSLATE_NOOP("AcquisitionDevice", "扫描间隔"),  QT_TRANSLATE_NOOP("AcquisitionDevice", "采集速率"),
    QT_TRANSLATE_NOOP("AcquisitionDevice", "通讯类型"),  QT_TRANSLATE_NOOP("AcquisitionDevice", "通讯参数1"),
    QT_TRANSLATE_NOOP("AcquisitionDevice", "通讯参数2"),
};

// Style sheets of the link indicator button: green while Connected, red otherwise.
const QString ConnectedStyle = QStringLiteral("background-color:rgb(0, 255, 0)");
const QString DisconnectedStyle = QStringLiteral("background-color:rgb(255, 0, 0)");
// Given as the Bluetooth entry's last value, the kind with no second-signal widget.
const QString NoSecondSignal = QStringLiteral("NULL");
// A project row keeps the serials of its loggers joined by this character: a serial holding it
// would read back as two.
const QChar ProjectSerialSeparator = QLatin1Char(';');
// The port validator only demands two or more digits with no leading zero, so "70000" passes it;
// inputsValid rejects it against this bound.
const int LargestTcpPort = 65535;

// The validator is parented to the given object and is deleted with it.
QRegularExpressionValidator *validator(const QString &pattern, QObject *parent)
{
    return new QRegularExpressionValidator(QRegularExpression(pattern), parent);
}

// The box offers the keys' texts in the language of the moment and keeps each key beside its
// text, so what the page stores never depends on the language the box was filled in.
void fillWithKeys(QComboBox *box, const QStringList &keys)
{
    // Clearing the communication box emits currentIndexChanged(-1), which the constructor's
    // connection ignores; adding the first key then selects it and emits index 0.
    box->clear();
    for (const QString &key : keys)
        box->addItem(Tool::KeyToText(key), key);
}

// Selects the entry of the key; a key the box does not offer leaves the choice as it was.
void selectKey(QComboBox *box, const QString &key)
{
    // findData matches the item data, the stored key, not the shown text; -1 when absent.
    const int index = box->findData(key);
    if (index >= 0)
        box->setCurrentIndex(index);
}

} // namespace

AcquisitionDevice::AcquisitionDevice(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::AcquisitionDevice)
    , PromptTitle(tr("提示"))
    , WarningTitle(tr("警告"))
    , Worker(this)
{
    // Must run before any ui member is touched below.
    ui->setupUi(this);
    // Ptys and adapters that the system does not list are typed in as paths.
    ui->comboBox_Com->setEditable(true);
    // One entry per connection kind: its first and second signal widgets and the widgets shown for
    // it; Bluetooth has no second widget.
    LinkFields = LinkEditor({{ToolComm::serialKind(),
                              ui->comboBox_Com,
                              ui->comboBox_BaudRate,
                              {ui->label_Com, ui->comboBox_Com, ui->pushButton_Refresh, ui->label_BaudRate,
                               ui->comboBox_BaudRate},
                              QString()},
                             {ToolComm::networkKind(),
                              ui->lineEdit_Com,
                              ui->lineEdit_BaudRate,
                              {ui->label_IP, ui->lineEdit_Com, ui->label_Port, ui->lineEdit_BaudRate},
                              QString()},
                             {ToolComm::bluetoothKind(),
                              ui->comboBox_BLE,
                              nullptr,
                              {ui->label_BLE, ui->comboBox_BLE},
                              NoSecondSignal}});

    QStringList headers;
    for (const char *header : Headers)
        headers << tr(header);
    ui->tableWidget->setColumnCount(ColumnCount);
    ui->tableWidget->setHorizontalHeaderLabels(headers);
    ui->tableWidget->verticalHeader()->setVisible(false);
    // The table is read-only; every change goes through the editor and Save.
    ui->tableWidget->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ui->tableWidget->setSelectionBehavior(QAbstractItemView::SelectRows);
    ui->tableWidget->setSelectionMode(QAbstractItemView::SingleSelection);

    // Digits and dots only, so "1.2.3" or "0" still get through; inputsValid parses the number and
    // demands more than 0.
    ui->lineEdit_Interval->setValidator(validator(QStringLiteral("[0-9.]+$"), this));
    ui->lineEdit_Com->setValidator(validator(
        QStringLiteral("^((2[0-4]\\d|25[0-5]|[01]?\\d\\d?)\\.){3}(2[0-4]\\d|25[0-5]|[01]?\\d\\d?)$"), this));
    ui->lineEdit_BaudRate->setValidator(validator(QStringLiteral("^[1-9][0-9]+$"), this));

    // Clearing a combo box leaves it without a current entry: nothing to act on then.
    connect(ui->comboBox_Mode, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int index) {
        if (index >= 0)
            Mode_clicked(ui->comboBox_Mode->itemText(index));
    });
    // Emitted only on a user's choice, so from then on the box's model is one the user picked and
    // may be saved.
    connect(ui->comboBox_Mode, qOverload<int>(&QComboBox::activated), this, [this](int index) {
        RowModelUnoffered = false;
        // The indicator speaks of the device last tested or clicked, not of another model.
        if (ui->comboBox_Mode->itemText(index) != SelectedDevice.Model)
            setLink(Link::Disconnected);
    });
    connect(ui->comboBox_Communication, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this](int index) {
                if (index >= 0)
                    Communication_clicked(ui->comboBox_Communication->itemData(index).toString());
            });
    connect(ui->pushButton_Refresh, &QPushButton::clicked, this, &AcquisitionDevice::Refresh_clicked);
    connect(ui->tableWidget, &QTableWidget::cellClicked, this, &AcquisitionDevice::Acquisition_Clicked);
    connect(ui->pushButton_Save, &QPushButton::clicked, this, &AcquisitionDevice::Save_clicked);
    connect(ui->pushButton_Delete, &QPushButton::clicked, this, &AcquisitionDevice::Delete_clicked);
    connect(ui->pushButton_Test, &QPushButton::clicked, this, &AcquisitionDevice::Test_clicked);
    // Default connection: a signal emitted from another thread reaches these slots queued on the
    // page's thread.
    connect(this, &AcquisitionDevice::SetChsnnel_signals, this, &AcquisitionDevice::SetChsnnel_slots);
    connect(this, &AcquisitionDevice::SetDialog_signals, this, &AcquisitionDevice::SetDialog_slots);

    // Filling the empty box selects its first model, which builds the first driver.
    ui->comboBox_Mode->addItems(GetEnabledCollectionModels());
}

AcquisitionDevice::~AcquisitionDevice()
{
    // Every operation of this page that opens the link closes it again: once the worker is done,
    // deleting is enough.
    Worker.join();
    delete CurrentDriver;
    delete ui;
}

void AcquisitionDevice::SetData(Struct_System *system)
{
    // Not owned: the page only reads and edits the record's connected-logger list.
    SystemRecord = system;
    RefreshTable();
}

void AcquisitionDevice::RefreshTable()
{
    QTableWidget *table = ui->tableWidget;
    // Dropping the rows first deletes the old items before the list is reloaded.
    table->setRowCount(0);
    DeviceRows.clear();
    // DeviceRows index i is table row i; Acquisition_Clicked relies on this.
    Tool::getCollection(DeviceRows);
    table->setRowCount(DeviceRows.size());
    for (int row = 0; row < DeviceRows.size(); ++row) {
        const QStringList cells = rowCells(row, DeviceRows.at(row));
        for (int column = 0; column < ColumnCount; ++column)
            table->setItem(row, column, new QTableWidgetItem(cells.at(column)));
    }
    table->horizontalHeader()->setSectionResizeMode(NumberColumn, QHeaderView::Interactive);
    table->resizeColumnsToContents();
}

QStringList AcquisitionDevice::rowCells(int row, const Tool::Struct_Collection &device) const
{
    // Numbering starts at 1; the interval uses up to 6 significant digits, so 0.5 shows "0.5" and
    // 1234567 shows "1.23457e+06".
    return {
        QString::number(row + 1),
        linkCaption(IsConnected(device.Serial) ? Link::Connected : Link::Disconnected),
        device.Model,
        device.Serial,
        QString::number(device.Interval, 'g', 6),
        Tool::KeyToText(device.Rate),
        Tool::KeyToText(device.SignalMode),
        device.Signal1,
        device.Signal2,
    };
}

// Points into DeviceRows, so the pointer is valid only until the next RefreshTable.
const Tool::Struct_Collection *AcquisitionDevice::storedDevice(const QString &serial) const
{
    for (const Tool::Struct_Collection &row : DeviceRows) {
        if (row.Serial == serial)
            return &row;
    }
    return nullptr;
}

bool AcquisitionDevice::AddDevice(const Tool::Struct_Collection &device)
{
    if (!Tool::addCollection(device))
        return false;
    // Only a device whose read-out has just succeeded (indicator Connected) enters the
    // connected-logger list.
    if (SystemRecord && LinkState == Link::Connected)
        SystemRecord->Collections.append(device);
    return true;
}

bool AcquisitionDevice::ModifyDevice(const Tool::Struct_Collection &device)
{
    if (!Tool::modifyCollection(device))
        return false;
    // While the indicator says Disconnected the connected-logger list is left as it is.
    if (!SystemRecord || LinkState == Link::Disconnected)
        return true;
    bool replaced = false;
    // Every entry of that serial is replaced; with none, the device is appended.
    for (Tool::Struct_Collection &entry : SystemRecord->Collections) {
        if (entry.Serial == device.Serial) {
            entry = device;
            replaced = true;
        }
    }
    if (!replaced)
        SystemRecord->Collections.append(device);
    return true;
}

bool AcquisitionDevice::IsConnected(const QString &serial) const
{
    // Without a settings record no device counts as connected.
    if (!SystemRecord)
        return false;
    for (const Tool::Struct_Collection &entry : SystemRecord->Collections) {
        if (entry.Serial == serial)
            return true;
    }
    return false;
}

void AcquisitionDevice::Mode_clicked(const QString &model)
{
    // When the model has no driver, the old driver and DriverModel stay, so DriverModel no longer
    // matches the box and modelSavable turns false.
    Collection *driver = CreateCollection(model);
    if (!driver) {
        Prompt::instance().information(this, PromptTitle, tr("当前型号不支持！"));
        return;
    }
    // The old driver goes only after the new one exists.
    delete CurrentDriver;
    CurrentDriver = driver;
    DriverModel = model;
    fillWithKeys(ui->comboBox_Rate, CurrentDriver->GetRateList());
    // Refilling this box selects its first kind, which runs Communication_clicked for it.
    fillWithKeys(ui->comboBox_Communication, CurrentDriver->GetCommunicationList());
}

void AcquisitionDevice::Communication_clicked(const QString &kind)
{
    // A kind LinkFields does not show leaves the fields unfilled.
    if (!LinkFields.show(kind))
        return;
    if (kind == ToolComm::serialKind()) {
        Refresh_clicked();
        // Filled by GetBaudRateList with the driver's default; it stays empty when there is no
        // driver.
        QString defaultBaudRate;
        ui->comboBox_BaudRate->clear();
        if (CurrentDriver)
            ui->comboBox_BaudRate->addItems(CurrentDriver->GetBaudRateList(defaultBaudRate));
        ui->comboBox_BaudRate->setCurrentText(defaultBaudRate);
    } else if (kind == ToolComm::bluetoothKind()) {
        ui->comboBox_BLE->clear();
        ui->comboBox_BLE->addItems(ToolComm::SearchBle());
    }
}

void AcquisitionDevice::Refresh_clicked()
{
    // Any path typed into the editable box is lost with the refill.
    ui->comboBox_Com->clear();
    ui->comboBox_Com->addItems(Tool::GetSerialPorts());
}

void AcquisitionDevice::Acquisition_Clicked(int row, int)
{
    // Guards against a click on a row DeviceRows no longer has.
    if (row < 0 || row >= DeviceRows.size())
        return;
    const Tool::Struct_Collection device = DeviceRows.at(row);
    // The editor takes the row as the table shows it, from the record it was made from.
    const QStringList cells = rowCells(row, device);
    setLink(IsConnected(device.Serial) ? Link::Connected : Link::Disconnected);

    const int modelIndex = ui->comboBox_Mode->findText(device.Model);
    // With the model not offered, the box keeps showing the previous model; modelSavable stays
    // false until the user activates a model.
    RowModelUnoffered = modelIndex < 0;
    if (RowModelUnoffered)
        Prompt::instance().information(this, PromptTitle, tr("当前型号不支持！"));
    else
        ui->comboBox_Mode->setCurrentIndex(modelIndex);
    ui->lineEdit_SerialNumber->setText(device.Serial);
    ui->lineEdit_SerialNumber->setCursorPosition(0);
    ui->lineEdit_Interval->setText(cells.at(IntervalColumn));
    selectKey(ui->comboBox_Rate, device.Rate);
    // Selecting the kind can run Communication_clicked, which clears the port and Bluetooth lists;
    // the signals are therefore written after it, not before.
    selectKey(ui->comboBox_Communication, device.SignalMode);
    LinkFields.write(device.SignalMode, device.Signal1, device.Signal2);
    // The activated handler compares a new choice against this device's model.
    SelectedDevice = device;
}

bool AcquisitionDevice::modelSavable() const
{
    // Example: driver built for model A, user picks B, which has no driver: the box shows B,
    // DriverModel is A, so false.
    return CurrentDriver && !RowModelUnoffered && ui->comboBox_Mode->currentText() == DriverModel;
}

bool AcquisitionDevice::inputsValid() const
{
    // The serial must not hold the project separator, or a project row would read it back as two
    // serials.
    if (ui->lineEdit_SerialNumber->text().contains(ProjectSerialSeparator))
        return false;
    bool number = false;
    const double interval = ui->lineEdit_Interval->text().toDouble(&number);
    if (!number || interval <= 0)
        return false;
    // Serial and Bluetooth connections need no further check here.
    if (ui->comboBox_Communication->currentData().toString() != ToolComm::networkKind())
        return true;
    bool portNumber = false;
    const int port = ui->lineEdit_BaudRate->text().toInt(&portNumber);
    return ui->lineEdit_Com->hasAcceptableInput() && ui->lineEdit_BaudRate->hasAcceptableInput() &&
           portNumber && port <= LargestTcpPort;
}

void AcquisitionDevice::readEditor(Tool::Struct_Collection &device) const
{
    // Serial and channel lists are not set here; each caller supplies them.
    device.Model = ui->comboBox_Mode->currentText();
    // The stored key from the item data, never the shown text, so storage does not depend on the
    // language.
    device.SignalMode = ui->comboBox_Communication->currentData().toString();
    LinkFields.read(device.SignalMode, device.Signal1, device.Signal2);
    device.Rate = ui->comboBox_Rate->currentData().toString();
    device.Interval = ui->lineEdit_Interval->text().toDouble();
}

void AcquisitionDevice::Save_clicked()
{
    Tool::Struct_Collection device;
    readEditor(device);
    device.Serial = ui->lineEdit_SerialNumber->text();

    // Checked in this order: serial, model, then parameters; the first failure is the one
    // reported.
    if (device.Serial.isEmpty()) {
        Prompt::instance().warning(this, WarningTitle, tr("请先输入序列号！"));
        return;
    }
    if (!modelSavable()) {
        Prompt::instance().information(this, PromptTitle, tr("当前型号不支持！"));
        return;
    }
    if (!inputsValid()) {
        Prompt::instance().warning(this, WarningTitle, tr("请检查输入的参数是否合规！"));
        return;
    }

    const Tool::Struct_Collection *known = storedDevice(device.Serial);
    if (known && known->Model != device.Model) {
        // Another model's channel lists never carry over: the device is stored without channels.
        if (!confirmModelChange(*known, device))
            return;
    } else if (known) {
        // Same model: the stored channel lists carry over, since the editor has none to give.
        device.CHSerial = known->CHSerial;
        device.CHUnit = known->CHUnit;
    }
    // Add or modify is chosen by whether the serial is already stored.
    const bool stored = known ? ModifyDevice(device) : AddDevice(device);
    // Values entered by hand are untested, so after a save the indicator says disconnected.
    setLink(Link::Disconnected);
    if (!stored) {
        Prompt::instance().warning(this, WarningTitle, tr("数据保存失败！"));
        return;
    }
    // Reloads DeviceRows, so `known` must not be used after this.
    RefreshTable();
    SelectedDevice = device;
    Prompt::instance().information(this, PromptTitle, tr("数据保存成功！"));
}

void AcquisitionDevice::Delete_clicked()
{
    // The serial comes from the editor's text, not from the selected row.
    const QString serial = ui->lineEdit_SerialNumber->text();
    if (serial.isEmpty()) {
        Prompt::instance().warning(this, WarningTitle, tr("请先选择需要删除的文件！"));
        return;
    }
    if (!Prompt::instance().question(this, PromptTitle, serial + tr("：是否删除?")))
        return;
    if (!Tool::deleteCollection(serial)) {
        Prompt::instance().warning(this, WarningTitle, tr("删除数据失败！"));
        return;
    }
    // Removes only the first connected entry with that serial.
    if (SystemRecord) {
        QList<Tool::Struct_Collection> &connected = SystemRecord->Collections;
        for (int i = 0; i < connected.size(); ++i) {
            if (connected.at(i).Serial == serial) {
                connected.removeAt(i);
                break;
            }
        }
    }
    RefreshTable();
}

bool AcquisitionDevice::confirmModelChange(const Tool::Struct_Collection &stored,
                                           const Tool::Struct_Collection &device)
{
    if (!Prompt::instance().question(
            this, PromptTitle,
            tr("序列号%1已保存为型号%2，是否改为型号%3？").arg(device.Serial, stored.Model, device.Model)))
        return false;
    // The connected logger of that serial was the other model: it is no longer connected.
    setLink(Link::Disconnected);
    if (SystemRecord) {
        QList<Tool::Struct_Collection> &connected = SystemRecord->Collections;
        // Walks backwards so removeAt does not skip the element after a removed one.
        for (int i = connected.size() - 1; i >= 0; --i) {
            if (connected.at(i).Serial == device.Serial)
                connected.removeAt(i);
        }
    }
    return true;
}

QString AcquisitionDevice::linkCaption(Link link) const
{
    return link == Link::Connected ? tr("已连接") : tr("未连接");
}

void AcquisitionDevice::setLink(Link link)
{
    LinkState = link;
    ui->pushButton_Connect->setText(linkCaption(link));
    // Caption and colour always change together with LinkState.
    ui->pushButton_Connect->setStyleSheet(link == Link::Connected ? ConnectedStyle : DisconnectedStyle);
}

// ---- device test, read-out and confirmation -----------------------------------------------------

void AcquisitionDevice::Test_clicked()
{
    // Reset first, so any failure below leaves the indicator at 未连接.
    setLink(Link::Disconnected);
    // The driver still held may belong to the previous model when the chosen one has none.
    if (!modelSavable()) {
        Prompt::instance().information(this, PromptTitle, tr("当前型号不支持！"));
        return;
    }
    // Serial and channel lists keep the previous test's values here; therad_Test replaces both.
    readEditor(TestDevice);
    // Both connection fields must be filled before a session is tried.
    if (TestDevice.Signal1.isEmpty() || TestDevice.Signal2.isEmpty()) {
        Prompt::instance().warning(this, WarningTitle, tr("连接信息错误！"));
        return;
    }
    // What an interrupted calibration left on a registered logger goes back before its channels
    // are read for a set-up.
    if (!OpeningCheck::beforeOpening(this, TestDevice.Model, ui->lineEdit_SerialNumber->text(),
                                     tr("测试未进行")))
        return;
    // Disabled so a second test cannot start; each result slot enables it again.
    ui->pushButton_Test->setEnabled(false);
    Worker.run(
        tr("通道信息获取中，请稍等..."),
        [driver = CurrentDriver, device = TestDevice, stored = DeviceRows] {
            return therad_Test(driver, device, stored);
        },
        [this](const DeviceTestResult &result) { emit SetChsnnel_signals(result); });
}

DeviceTestResult AcquisitionDevice::therad_Test(Collection *driver, Tool::Struct_Collection device,
                                                const QList<Tool::Struct_Collection> &stored)
{
    DeviceTestResult result;
    // Set before any step can fail, since the slot takes the device from the result even on
    // failure.
    result.payload.device = device;
    DeviceSession session(driver, device);
    if (!session.open()) {
        result.message = session.failureText();
        return result;
    }
    // The instrument's clock is set from the application clock before anything is read.
    if (!driver->SetTime(Clock::instance().now())) {
        result.message = tr("同步设备时间失败！");
        return result;
    }
    // From here on the serial is the instrument's own, not the one typed in the editor.
    device.Serial = session.identity();
    // The channels stored for the device just identified; none for a device not stored yet or
    // stored as another model, never those of the device tested before.
    device.CHSerial.clear();
    device.CHUnit.clear();
    for (const Tool::Struct_Collection &row : stored) {
        if (row.Serial == device.Serial && row.Model == device.Model) {
            device.CHSerial = row.CHSerial;
            device.CHUnit = row.CHUnit;
            break;
        }
    }
    // Set again so a failed channel read still reports the identified serial.
    result.payload.device = device;
    QList<Struct_Channel> channels;
    for (int i = 0; i < device.CHSerial.size(); ++i) {
        Struct_Channel channel;
        // A stored number that is not numeric becomes channel 0; a missing unit becomes empty.
        channel.Number = device.CHSerial.at(i).toUInt();
        channel.Unit = device.CHUnit.value(i);
        channels << channel;
    }
    if (!driver->GetChannel(channels)) {
        result.message = tr("获取通道信息失败！");
        return result;
    }
    // The lists are rebuilt from what the driver returned, so they match the channels in count and
    // order.
    device.CHSerial.clear();
    device.CHUnit.clear();
    for (const Struct_Channel &channel : qAsConst(channels)) {
        device.CHSerial << QString::number(channel.Number);
        device.CHUnit << channel.Unit;
    }
    result.payload = {device, channels};
    result.ok = true;
    return result;
}

void AcquisitionDevice::SetChsnnel_slots(const DeviceTestResult &result)
{
    ui->pushButton_Test->setEnabled(true);
    // Taken even on failure, so TestDevice carries the serial found up to then.
    TestDevice = result.payload.device;
    if (!result.ok) {
        Prompt::instance().information(this, PromptTitle, result.message);
        return;
    }
    ChannelList = result.payload.channels;
    ui->lineEdit_SerialNumber->setText(TestDevice.Serial);
    ui->lineEdit_SerialNumber->setCursorPosition(0);
    ChannelConfigAdd setUp;
    setUp.SetDevice(SystemRecord, CurrentDriver, TestDevice, ChannelList);
    // Cancelling ends the test with the indicator still at 未连接.
    if (Prompt::instance().runDialog(&setUp) != QDialog::Accepted)
        return;
    TestDevice = setUp.GetDevice();
    ChannelList = setUp.GetChannels();
    // Example: with a minimum of 2 and an interval of 1, the warning shows and nothing is read.
    const double minimum = CurrentDriver->GetMinInterval(TestDevice.Rate, ChannelList.size());
    if (minimum > TestDevice.Interval) {
        Prompt::instance().warning(this, WarningTitle,
                                   tr("采集间隔最小需要设置为：") + QString::number(minimum, 'g', 6));
        return;
    }
    // Disabled again for the read-out stage, which re-enables it in SetDialog_slots.
    ui->pushButton_Test->setEnabled(false);
    Worker.run(
        QString(),
        [driver = CurrentDriver, device = TestDevice, channels = ChannelList] {
            return therad_GetData(driver, device, channels);
        },
        [this](const ReadOutResult &result) { emit SetDialog_signals(result); });
}

ReadOutResult AcquisitionDevice::therad_GetData(Collection *driver, const Tool::Struct_Collection &device,
                                                const QList<Struct_Channel> &channels)
{
    ReadOutResult result;
    DeviceSession session(driver, device);
    if (!session.open()) {
        result.message = tr("设备连接失败！");
        return result;
    }
    // The scan is set up with the chosen rate, interval and channels before values are read.
    if (!driver->SetScanInfo(device.Rate, device.Interval, channels)) {
        result.message = tr("通道设置失败,请退出重试!");
        qDebug() << result.message;
        return result;
    }
    QList<double> numbers;
    if (!driver->ReadValues(numbers)) {
        result.message = tr("获取通道数据失败,请退出重试!");
        return result;
    }
    // Each value becomes text with 10 decimals, one per channel in read order.
    result.payload = Tool::DoubleToString(10, numbers);
    result.ok = true;
    return result;
}

void AcquisitionDevice::SetDialog_slots(const ReadOutResult &result)
{
    ui->pushButton_Test->setEnabled(true);
    if (!result.ok) {
        Prompt::instance().information(this, PromptTitle, result.message);
        return;
    }
    const QStringList &values = result.payload;
    // The link counts as connected only with one value per channel: otherwise a Save afterwards
    // would enter a device whose channels do not read in the connected-logger list.
    if (values.size() != TestDevice.CHSerial.size()) {
        Prompt::instance().information(this, PromptTitle, tr("通道数不匹配！"));
        return;
    }
    // Set before storing so AddDevice and ModifyDevice enter the device into the connected-logger
    // list.
    setLink(Link::Connected);
    AcquisitionTemp confirmation(this);
    // Without a settings record the values are shown with accuracy 0.
    confirmation.SetData(SystemRecord ? SystemRecord->DataAccuracy : 0, TestDevice, values);
    Prompt::instance().runDialog(&confirmation);
    // The instrument's serial, not typed input, can still hold the separator; such a device is not
    // stored.
    if (TestDevice.Serial.contains(ProjectSerialSeparator)) {
        setLink(Link::Disconnected);
        Prompt::instance().warning(this, WarningTitle, tr("请检查输入的参数是否合规！"));
        return;
    }
    const Tool::Struct_Collection *known = storedDevice(TestDevice.Serial);
    if (known && known->Model != TestDevice.Model) {
        if (!confirmModelChange(*known, TestDevice)) {
            setLink(Link::Disconnected);
            return;
        }
        // confirmModelChange set the indicator to 未连接; setting it back lets the store below enter
        // the device into the connected-logger list.
        setLink(Link::Connected); // the tested device itself has just read its values
    }
    // Serial known: modify, otherwise add; a failure leaves the indicator at 已连接 and the table
    // unchanged.
    if (!(known ? ModifyDevice(TestDevice) : AddDevice(TestDevice))) {
        Prompt::instance().warning(this, WarningTitle, tr("数据保存失败！"));
        return;
    }
    SelectedDevice = TestDevice;
    // Reloading shows the device's new row and its connection state.
    RefreshTable();
}
