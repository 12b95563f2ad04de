/*
 * Edits the channel list of one device in a table: each row shows one Struct_Channel from Rows,
 * and Rows is kept in step with the table by index. Clicking a cell opens a combo of the keys the
 * driver allows there, and CommitEdit writes the choice back into Rows before any other action
 * reads it. TypeSet checks the rows and writes them to the logger on the worker; on success
 * DeviceChannels and the device record's channel lists follow. Next and Set go on only when the
 * table matches DeviceChannels. SetDevice must run first, because Driver is used without a null
 * check.
 */
#include "ChannelConfigAdd.h"

#include "ChannelConfigBatch.h"
#include "ChannelConfigDisplay.h"
#include "ChannelConfigSet.h"
#include "DeviceSession.h"
#include "Prompt.h"
#include "QTableWidgetL.h"
#include "Struct_System.h"

#include "ui_ChannelConfigAdd.h"

#include <QCheckBox>
#include <QHeaderView>

namespace {

// Table columns in display order; ColumnCount (7) sizes the table.
enum Column {
    StateColumn,
    IndexColumn,
    NumberColumn,
    TypeColumn,
    RangeColumn,
    WireColumn,
    UnitColumn,
    ColumnCount
};

} // namespace

ChannelConfigAdd::ChannelConfigAdd(QWidget *parent)
    : QDialog(parent)
    , NoticeTitle(tr("提示"))
    , WarningTitle(tr("警告"))
    , Worker(this)
    , ui(new Ui::ChannelConfigAdd)
{
    ui->setupUi(this);
    InitTable();

    connect(ui->comboBox_Number, qOverload<const QString &>(&QComboBox::activated), this,
            &ChannelConfigAdd::ChannelNum_clicked);
    connect(ui->tableWidget, &QTableWidget::cellClicked, this, &ChannelConfigAdd::tw_cellClicked);
    connect(ui->pushButton_TypeSet, &QPushButton::clicked, this, &ChannelConfigAdd::TypeSet_clicked);
    connect(ui->pushButton_Set, &QPushButton::clicked, this, &ChannelConfigAdd::Set_clicked);
    connect(ui->pushButton_All, &QPushButton::clicked, this, &ChannelConfigAdd::All_clicked);
    connect(ui->pushButton_Batch, &QPushButton::clicked, this, &ChannelConfigAdd::Batch_clicked);
    connect(ui->pushButton_Data, &QPushButton::clicked, this, &ChannelConfigAdd::Data_clicked);
    connect(ui->pushButton_Next, &QPushButton::clicked, this, &ChannelConfigAdd::Next_clicked);
    connect(this, &ChannelConfigAdd::SetChsnnel_signals, this, &ChannelConfigAdd::SetChsnnel_slots);
}

ChannelConfigAdd::~ChannelConfigAdd()
{
    Worker.join();
    delete ui;
}

void ChannelConfigAdd::InitTable()
{
    ui->tableWidget->setColumnCount(ColumnCount);
    ui->tableWidget->setHorizontalHeaderLabels(
        {tr("状态"), tr("序号"), tr("通道编号"), tr("通道类型"), tr("通道功能"), tr("接线线制"), tr("单位")});
    ui->tableWidget->verticalHeader()->setVisible(false);
    ui->tableWidget->setSelectionMode(QAbstractItemView::SingleSelection);
    ui->tableWidget->setEditTriggers(QAbstractItemView::NoEditTriggers);
}

void ChannelConfigAdd::SetDevice(Struct_System *settings, Collection *driver,
                                 const Tool::Struct_Collection &device, const QList<Struct_Channel> &channels)
{
    Driver = driver;
    Settings = settings;
    Device = device;
    DeviceChannels = channels;
    // A driver whose number list is shorter than its count could not name the extra channels.
    const int count = qMin(Driver->GetChannelCount(), Driver->GetChannelNumbers().size());
    ui->comboBox_Number->clear();
    for (int i = 0; i <= count; ++i)
        ui->comboBox_Number->addItem(QString::number(i));
    // Selects the number of channels the device already holds; a count the combo does not offer
    // leaves the selection unchanged.
    ui->comboBox_Number->setCurrentText(QString::number(DeviceChannels.size()));
    fillRows(DeviceChannels);
    // Without system settings the buttons keep their visibility from the form.
    if (Settings) {
        const QList<QWidget *> typeSetting{ui->label_Number, ui->comboBox_Number, ui->pushButton_TypeSet,
                                           ui->pushButton_All, ui->pushButton_Batch};
        for (QWidget *widget : typeSetting)
            widget->setVisible(Settings->Switch_ChannelTypeSet);
        ui->pushButton_Set->setVisible(Settings->Switch_ChannelParameterSet);
        ui->pushButton_Data->setVisible(Settings->Switch_ChannelConfig);
    }
}

void ChannelConfigAdd::addRow(int row, const Struct_Channel &channel)
{
    ui->tableWidget->insertRow(row);
    ui->tableWidget->SetCheckBox(row, StateColumn, false, true);
    // Rows is inserted at the same index as the table row, so row indices address both.
    Rows.insert(row, channel);
    showRow(row);
}

void ChannelConfigAdd::showRow(int row)
{
    const Struct_Channel &channel = Rows.at(row);
    // The index column shows row+1, so the first row shows "1".
    setCell(row, IndexColumn, QString::number(row + 1));
    setCell(row, NumberColumn, QString::number(channel.Number));
    setCell(row, TypeColumn, Tool::KeyToText(channel.Type));
    setCell(row, RangeColumn, Tool::KeyToText(channel.Range));
    setCell(row, WireColumn, Tool::KeyToText(channel.Wire));
    setCell(row, UnitColumn, channel.Unit);
}

void ChannelConfigAdd::fillRows(const QList<Struct_Channel> &channels)
{
    ui->tableWidget->setRowCount(0);
    Rows.clear();
    for (int row = 0; row < channels.size(); ++row)
        addRow(row, channels.at(row));
    ui->tableWidget->resizeColumnsToContents();
}

void ChannelConfigAdd::setCell(int row, int column, const QString &text)
{
    // An existing item is reused so that only its text changes.
    if (QTableWidgetItem *item = ui->tableWidget->item(row, column))
        item->setText(text);
    else
        ui->tableWidget->SetItem(row, column, text, false);
}

void ChannelConfigAdd::ChannelNum_clicked(const QString &count)
{
    // A pending edit is committed first because the rows it refers to are about to be dropped.
    CommitEdit();
    ui->tableWidget->setRowCount(0);
    Rows.clear();
    const QStringList numbers = Driver->GetChannelNumbers();
    // Takes the driver's first numbers in order; choosing "3" with numbers 1 to 4 gives rows
    // numbered 1, 2 and 3.
    const int rows = qMin(count.toInt(), numbers.size());
    for (int i = 0; i < rows; ++i) {
        Struct_Channel channel;
        channel.Number = numbers.at(i).toUInt();
        // Each new row gets the first type its number allows and that type's first function,
        // wiring and unit; an empty list leaves the field empty.
        channel.Type = Driver->GetTypeList(int(channel.Number)).value(0);
        channel.Range = Driver->GetFunctionList(channel.Type).value(0);
        channel.Wire = Driver->GetWireList(channel.Type).value(0);
        channel.Unit = Driver->GetUnitList(channel.Type).value(0);
        addRow(i, channel);
    }
    ui->tableWidget->resizeColumnsToContents();
}

void ChannelConfigAdd::tw_cellClicked(int row, int column)
{
    // Only one editor is open at a time: the previous one is committed before the new one opens.
    CommitEdit();
    if (row < 0 || row >= Rows.size())
        return;
    const Struct_Channel &channel = Rows.at(row);
    switch (column) {
    case NumberColumn:
        EditKeys = Driver->GetChannelNumbers();
        break;
    case TypeColumn:
        EditKeys = Driver->GetTypeList(int(channel.Number));
        break;
    case RangeColumn:
        EditKeys = Driver->GetFunctionList(channel.Type);
        break;
    case WireColumn:
        EditKeys = Driver->GetWireList(channel.Type);
        break;
    case UnitColumn:
        EditKeys = Driver->GetUnitList(channel.Type);
        break;
    // The state and index columns have no editor.
    default:
        return;
    }
    EditRow = row;
    EditColumn = column;
    // EditTexts matches EditKeys index for index; CommitEdit relies on that to map the chosen text
    // back to its key.
    EditTexts = Tool::TranslateList(EditKeys);
    ui->tableWidget->SetComboBox(row, column, EditTexts);
}

void ChannelConfigAdd::CommitEdit()
{
    ui->tableWidget->CloseEditor(-1, -1);
    const int row = EditRow;
    const int column = EditColumn;
    // The edit position is cleared before anything else, so a second call does nothing.
    EditRow = EditColumn = -1;
    if (row < 0 || row >= Rows.size())
        return;
    // The closed editor left its choice in the cell: one of the texts it offered.
    const QTableWidgetItem *item = ui->tableWidget->item(row, column);
    const int chosen = item ? EditTexts.indexOf(item->text()) : -1;
    // A text outside the offered list discards the edit and redraws the row from Rows.
    if (chosen < 0) {
        showRow(row);
        return;
    }
    const QString key = EditKeys.at(chosen);
    Struct_Channel &channel = Rows[row];
    if (column == NumberColumn) {
        const QStringList numbers = Driver->GetChannelNumbers();
        // Renumbers this row and every row after it with consecutive numbers from the driver list.
        // With numbers 1 to 8 and rows 1,2,3,4, choosing 5 in the second row gives 1,5,6,7.
        // Choosing 7 gives 1,7,8,4, because the list runs out and later rows are left alone.
        for (int r = row, position = numbers.indexOf(key);
             r < Rows.size() && position >= 0 && position < numbers.size(); ++r, ++position) {
            Rows[r].Number = numbers.at(position).toUInt();
            const QStringList types = Driver->GetTypeList(int(Rows.at(r).Number));
            // A type that no longer fits the new number becomes the first allowed type, and the
            // row's other fields are checked against it.
            if (!types.contains(Rows.at(r).Type) && !types.isEmpty()) {
                Rows[r].Type = types.first();
                UpdateRowForType(r);
            }
            showRow(r);
        }
    } else if (column == TypeColumn) {
        channel.Type = key;
        UpdateRowForType(row);
    } else if (column == RangeColumn) {
        channel.Range = key;
    } else if (column == WireColumn) {
        channel.Wire = key;
    } else if (column == UnitColumn) {
        channel.Unit = key;
    }
    showRow(row);
    ui->tableWidget->resizeColumnsToContents();
}

void ChannelConfigAdd::UpdateRowForType(int row)
{
    // Keeps each field that is still valid for the new type; otherwise it takes the type's first
    // entry, or empty when the list is empty.
    Struct_Channel &channel = Rows[row];
    const QStringList functions = Driver->GetFunctionList(channel.Type);
    if (!functions.contains(channel.Range))
        channel.Range = functions.value(0);
    const QStringList wires = Driver->GetWireList(channel.Type);
    if (!wires.contains(channel.Wire))
        channel.Wire = wires.value(0);
    const QStringList units = Driver->GetUnitList(channel.Type);
    if (!units.contains(channel.Unit))
        channel.Unit = units.value(0);
}

void ChannelConfigAdd::All_clicked()
{
    // Toggles between ticking and clearing every row's box; the caption names the next action.
    const bool tick = !AllTicked;
    AllTicked = tick;
    ui->pushButton_All->setText(tick ? tr("取消全选") : tr("全选"));
    for (int row = 0; row < ui->tableWidget->rowCount(); ++row) {
        if (QWidget *cell = ui->tableWidget->cellWidget(row, StateColumn)) {
            if (auto *box = cell->findChild<QCheckBox *>())
                box->setChecked(tick);
        }
    }
}

void ChannelConfigAdd::Batch_clicked()
{
    CommitEdit();
    QList<int> rows;
    for (int row = 0; row < ui->tableWidget->rowCount(); ++row) {
        const QWidget *cell = ui->tableWidget->cellWidget(row, StateColumn);
        const QCheckBox *box = cell ? cell->findChild<QCheckBox *>() : nullptr;
        if (box && box->isChecked())
            rows << row;
    }
    if (rows.isEmpty()) {
        Prompt::instance().warning(this, WarningTitle, tr("请先选择通道！"));
        return;
    }
    ChannelConfigBatch batch;
    // The batch dialog is set up from the first ticked row's number only.
    batch.SetDevice(Driver, Rows.at(rows.first()).Number);
    if (Prompt::instance().runDialog(&batch) != QDialog::Accepted)
        return;
    QString type, function, wiring, unit;
    batch.GetSettings(type, function, wiring, unit);
    ApplyBatch(rows, type, function, wiring, unit);
}

void ChannelConfigAdd::ApplyBatch(const QList<int> &rows, const QString &type, const QString &function,
                                  const QString &wiring, const QString &unit)
{
    for (int row : rows) {
        Struct_Channel &channel = Rows[row];
        // Rows whose number does not allow the type are skipped. Each further field applies only
        // if the one before it was applied and it is valid for the type, so an invalid function
        // also leaves the wiring and unit unchanged.
        if (!Driver->GetTypeList(int(channel.Number)).contains(type))
            continue;
        channel.Type = type;
        if (Driver->GetFunctionList(type).contains(function)) {
            channel.Range = function;
            if (Driver->GetWireList(type).contains(wiring)) {
                channel.Wire = wiring;
                if (Driver->GetUnitList(type).contains(unit))
                    channel.Unit = unit;
            }
        }
        showRow(row);
    }
    ui->tableWidget->resizeColumnsToContents();
}

void ChannelConfigAdd::TypeSet_clicked()
{
    CommitEdit();
    // A copy is handed to the worker, so edits made while it runs do not reach the write.
    const QList<Struct_Channel> channels = Rows;
    if (channels.isEmpty()) {
        Prompt::instance().warning(this, WarningTitle, tr("未检测到需要设置的通道！"));
        return;
    }
    // Numbers must rise strictly: 1,3,3 is refused at the third row.
    for (int i = 1; i < channels.size(); ++i) {
        if (channels.at(i).Number <= channels.at(i - 1).Number) {
            Prompt::instance().warning(this, WarningTitle, tr("通道编号需要递增！"));
            return;
        }
    }
    for (const Struct_Channel &channel : channels) {
        QString refusal;
        if (!Driver->GetTypeList(int(channel.Number)).contains(channel.Type))
            refusal = tr(":没有此类型！");
        else if (!Driver->GetFunctionList(channel.Type).contains(channel.Range))
            refusal = tr(":没有此功能！");
        else if (!Driver->GetWireList(channel.Type).contains(channel.Wire))
            refusal = tr(":没有此线制！");
        else if (!Driver->GetUnitList(channel.Type).contains(channel.Unit))
            refusal = tr(":没有此单位！");
        // Stops at the first invalid channel and prefixes the message with its number, for example
        // "5" followed by the unit refusal.
        if (!refusal.isEmpty()) {
            Prompt::instance().warning(this, WarningTitle, QString::number(channel.Number) + refusal);
            return;
        }
    }
    Worker.run(
        tr("参数设置中，请稍等..."),
        [driver = Driver, device = Device, channels] { return therad_Set(driver, device, channels); },
        [this](const ChannelSetResult &result) { emit SetChsnnel_signals(result); });
}

ChannelSetResult ChannelConfigAdd::therad_Set(Collection *driver, const Tool::Struct_Collection &device,
                                              const QList<Struct_Channel> &channels)
{
    ChannelSetResult result;
    DeviceSession session(driver, device);
    // On failure the session call leaves its reason in result.message and ok stays false.
    if (!session.openAndSetChannels(channels, result.message))
        return result;
    result.ok = true;
    result.message = tr("参数设置成功！");
    // The payload is the list that was written, so the slot can adopt it as what the logger holds.
    result.payload = channels;
    return result;
}

void ChannelConfigAdd::SetChsnnel_slots(const ChannelSetResult &result)
{
    if (result.ok) {
        DeviceChannels = result.payload;
        rebuildRecordChannels();
    }
    Prompt::instance().information(this, NoticeTitle, result.message);
}

bool ChannelConfigAdd::matchesLogger()
{
    CommitEdit();
    const QList<Struct_Channel> &channels = Rows;
    QString difference;
    // Checks the channel count first, then each row field by field, and keeps only the first
    // difference found.
    if (channels.size() != DeviceChannels.size())
        difference = tr("通道个数已改变，需要先设置再进行下一步！");
    for (int i = 0; difference.isEmpty() && i < channels.size(); ++i) {
        const Struct_Channel &shown = channels.at(i);
        const Struct_Channel &held = DeviceChannels.at(i);
        if (shown.Number != held.Number)
            difference = tr("通道编号已改变，需要先设置再进行下一步！");
        else if (shown.Type != held.Type)
            difference = tr("通道类型已改变，需要先设置再进行下一步！");
        else if (shown.Range != held.Range)
            difference = tr("通道功能已改变，需要先设置再进行下一步！");
        else if (shown.Wire != held.Wire)
            difference = tr("通道线制已改变，需要先设置再进行下一步！");
        else if (shown.Unit != held.Unit)
            difference = tr("通道单位已改变，需要先设置再进行下一步！");
    }
    if (difference.isEmpty())
        return true;
    Prompt::instance().warning(this, WarningTitle, difference);
    return false;
}

void ChannelConfigAdd::Next_clicked()
{
    if (matchesLogger())
        accept();
}

void ChannelConfigAdd::Set_clicked()
{
    if (!matchesLogger())
        return;
    ChannelConfigSet editor;
    // Works from DeviceChannels; matchesLogger has just shown that the table is equal to it.
    editor.SetDevice(Settings, Driver, Device, DeviceChannels);
    Prompt::instance().runDialog(&editor);
}

void ChannelConfigAdd::Data_clicked()
{
    ChannelConfigDisplay sets;
    sets.SetDevice(Device, DeviceChannels);
    Prompt::instance().runDialog(&sets);
    // The list comes back whatever way the dialog ended, and fillRows below replaces the table
    // with it, dropping unsaved table edits.
    DeviceChannels = sets.GetChannels();
    // A set written there is what the logger holds now: the record follows it, so that the device
    // is stored with the channels it will be read with.
    rebuildRecordChannels();
    fillRows(DeviceChannels);
}

void ChannelConfigAdd::rebuildRecordChannels()
{
    // CHSerial and CHUnit are parallel lists, one entry per channel; AcquisitionTemp reads them in
    // that form.
    Device.CHSerial.clear();
    Device.CHUnit.clear();
    for (const Struct_Channel &channel : qAsConst(DeviceChannels)) {
        Device.CHSerial << QString::number(channel.Number);
        Device.CHUnit << channel.Unit;
    }
}

void ChannelConfigAdd::reject()
{
    // The dialog stays up while a channel write is still running.
    if (Worker.isRunning()) {
        Prompt::instance().information(this, NoticeTitle, tr("设备通信中，请稍等！"));
        return;
    }
    QDialog::reject();
}
