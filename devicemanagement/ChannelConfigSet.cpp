/*
 * Reads, edits and writes the conversion coefficients, offsets and two parameters of each channel
 * of a logger, with one table row per channel in the order of Channels. Each read cell keeps two
 * hidden values: the full text the logger gave and the shorter text it shows. cellValue and
 * changedFields compare these with the cell's text to tell a cell left as read from one that was
 * edited or imported. Reads and writes run on the PageWorker through run, which disables Get and
 * Set until the result comes back as Get_signals or Set_signals. SetDevice must come first, since
 * it builds the rows and starts the first read.
 */
#include "ChannelConfigSet.h"

#include "ChannelList.h"
#include "ChannelSetFile.h"
#include "ChannelSets.h"
#include "CoefficientPlacement.h"
#include "DeviceSession.h"
#include "Prompt.h"
#include "QTableWidgetL.h"
#include "Struct_System.h"

#include "ui_ChannelConfigSet.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QMap>

namespace {

// Columns 0 to 2 show the channel, 3 to 9 the seven coefficients, 10 and 11 the M and B of MX+B,
// and 12 and 13 the two parameters.
enum Column {
    NumberColumn,
    TypeColumn,
    RangeColumn,
    FirstCoefficient = 3,
    OffsetMColumn = 10,
    OffsetBColumn = 11,
    Parameter1Column = 12,
    Parameter2Column = 13,
    ColumnCount = 14
};
// Columns 3 to 13 each take one editable flag from the driver, eleven in all.
const int FlagCount = 11;
// The text the line editor is given for numeric cells: signs, digits, a point and E.
const QString NumberPattern = QStringLiteral("[-+0-9.Ee]+$");
// The whole text a read gave a cell, and the text the read showed in it.
const int WholeRole = Qt::UserRole;
const int ShownRole = Qt::UserRole + 1;

// Columns 3 to 9: the seven conversion coefficients in the order of the table.
QString Struct_Channel::*const CoefficientFields[] = {
    &Struct_Channel::A,  &Struct_Channel::B,  &Struct_Channel::C, &Struct_Channel::D,
    &Struct_Channel::R0, &Struct_Channel::A4, &Struct_Channel::B4};

// Zero shows as 0, and any other value in E notation with six decimals: 1.5 shows as 1.500000E+00
// and 12345.678901 as 1.234568E+04.
QString coefficientText(double value)
{
    return value == 0.0 ? QStringLiteral("0") : QString::number(value, 'E', 6);
}

} // namespace

ChannelConfigSet::ChannelConfigSet(QWidget *parent)
    : QDialog(parent)
    , NoticeTitle(tr("提示"))
    , Worker(this)
    , ui(new Ui::ChannelConfigSet)
{
    ui->setupUi(this);
    InitTable();

    connect(ui->pushButton_Get, &QPushButton::clicked, this, &ChannelConfigSet::Get_clicked);
    connect(ui->pushButton_Set, &QPushButton::clicked, this, &ChannelConfigSet::Set_clicked);
    connect(ui->pushButton_Import, &QPushButton::clicked, this, &ChannelConfigSet::Import_clicked);
    connect(ui->pushButton_Save, &QPushButton::clicked, this, &ChannelConfigSet::Save_clicked);
    connect(ui->tableWidget, &QTableWidget::cellClicked, this, &ChannelConfigSet::tw_cellClicked);
    // An edit drops the read values of its cell, so the cell counts as changed and its own text is
    // what gets written.
    connect(ui->tableWidget, &QTableWidgetL::cellEdited, this, &ChannelConfigSet::forgetReadValue);
    // Results come back as these signals, which run's delivery emits.
    connect(this, &ChannelConfigSet::Get_signals, this, &ChannelConfigSet::Get_slots);
    connect(this, &ChannelConfigSet::Set_signals, this, &ChannelConfigSet::Set_slots);
}

ChannelConfigSet::~ChannelConfigSet()
{
    // Joined so that no read or write is still running when the table it reports into is deleted.
    Worker.join();
    delete ui;
}

void ChannelConfigSet::InitTable()
{
    ui->tableWidget->setColumnCount(ColumnCount);
    ui->tableWidget->setHorizontalHeaderLabels(
        {tr("通道编号"), tr("通道类型"), tr("通道功能"), QStringLiteral("B0/A"), QStringLiteral("B1/B"),
         QStringLiteral("B2/C"), QStringLiteral("B3/D"), QStringLiteral("R0"), QStringLiteral("A4"),
         QStringLiteral("B4"), QStringLiteral("MX+B(M)"), QStringLiteral("MX+B(B)"),
         QStringLiteral("Parameter1"), QStringLiteral("Parameter2")});
    ui->tableWidget->verticalHeader()->setVisible(false);
    ui->tableWidget->setSelectionMode(QAbstractItemView::ContiguousSelection);
    ui->tableWidget->setEditTriggers(QAbstractItemView::NoEditTriggers);
}

// Takes the lent driver and the channels, builds one row per channel and starts a read of the
// coefficients. A null settings keeps the Save button; settings with Switch_ChannelConfig off hide
// it.
void ChannelConfigSet::SetDevice(Struct_System *settings, Collection *driver,
                                 const Tool::Struct_Collection &device, const QList<Struct_Channel> &channels)
{
    Device = device;
    Driver = driver;
    Channels = channels;
    if (settings && !settings->Switch_ChannelConfig)
        ui->pushButton_Save->hide();
    ui->tableWidget->setRowCount(Channels.size());
    for (int row = 0; row < Channels.size(); ++row) {
        const Struct_Channel &channel = Channels.at(row);
        ui->tableWidget->SetItem(row, NumberColumn, QString::number(channel.Number), false);
        ui->tableWidget->SetItem(row, TypeColumn, Tool::KeyToText(channel.Type), false);
        ui->tableWidget->SetItem(row, RangeColumn, Tool::KeyToText(channel.Range), false);
        // A driver that gives fewer flags than columns leaves the rest read-only.
        const QList<bool> flags = Driver ? Driver->GetEditableColumns(channel.Range) : QList<bool>();
        // Every coefficient cell starts at 0 and the M of MX+B at 1 (j 7 is column 10); these
        // values stay until a read fills the cells.
        for (int j = 0; j < FlagCount; ++j) {
            auto *item = new QTableWidgetItem(j == OffsetMColumn - FirstCoefficient ? QStringLiteral("1")
                                                                                    : QStringLiteral("0"));
            // A cell the driver marks editable is enabled and selectable. Any other cell gets only
            // ItemIsEditable, which leaves it disabled, so tw_cellClicked opens no editor on it.
            item->setFlags(flags.value(j, false) ? Qt::ItemIsEnabled | Qt::ItemIsSelectable
                                                 : Qt::ItemIsEditable);
            ui->tableWidget->setItem(row, FirstCoefficient + j, item);
        }
    }
    ui->tableWidget->resizeColumnsToContents();
    // The first read starts at once, so the table shows the logger's values without a click.
    Get_clicked();
}

// Runs the work on the worker with Get and Set disabled, then re-enables them and emits the given
// signal with the result; delivery points to Get_signals or Set_signals.
void ChannelConfigSet::run(const QString &busyText, std::function<CoefficientResult()> work,
                           void (ChannelConfigSet::*delivery)(const CoefficientResult &))
{
    ui->pushButton_Get->setEnabled(false);
    ui->pushButton_Set->setEnabled(false);
    Worker.run(busyText, std::move(work), [this, delivery](const CoefficientResult &result) {
        ui->pushButton_Get->setEnabled(true);
        ui->pushButton_Set->setEnabled(true);
        emit(this->*delivery)(result);
    });
}

void ChannelConfigSet::Get_clicked()
{
    ui->tableWidget->CloseEditor(-1, -1);
    if (!Driver)
        return;
    run(
        tr("获取参数中..."),
        [driver = Driver, device = Device, channels = Channels] {
            return runOnChannels(
                driver, device, channels,
                [driver](Struct_Channel &channel) { return driver->GetCoefficient(channel); },
                tr("获取参数失败！"));
        },
        &ChannelConfigSet::Get_signals);
}

// Opens one session and runs step on each channel in order, working on copies because channels is
// taken by value. The first failing step ends the run with failure as the message and no payload,
// and a failed open gives the session's own text. Only a full run returns ok with the updated
// channels.
CoefficientResult ChannelConfigSet::runOnChannels(Collection *driver, const Tool::Struct_Collection &device,
                                                  QList<Struct_Channel> channels,
                                                  const std::function<bool(Struct_Channel &)> &step,
                                                  const QString &failure)
{
    CoefficientResult result;
    DeviceSession session(driver, device);
    if (!session.open()) {
        result.message = session.failureText();
        return result;
    }
    for (Struct_Channel &channel : channels) {
        if (!step(channel)) {
            result.message = failure;
            return result;
        }
    }
    result.ok = true;
    result.payload = channels;
    return result;
}

// Sets the cell's text to shown and keeps both texts, so a later change of the text can be
// noticed; a position without an item is skipped.
void ChannelConfigSet::setReadCell(int row, int column, const QString &shown, const QString &whole)
{
    QTableWidgetItem *item = ui->tableWidget->item(row, column);
    if (!item)
        return;
    item->setText(shown);
    item->setData(WholeRole, whole);
    item->setData(ShownRole, shown);
}

void ChannelConfigSet::Get_slots(const CoefficientResult &result)
{
    // A failed read changes no cell. Rows beyond the end of either the read list or the table are
    // skipped.
    if (!result.ok) {
        Prompt::instance().information(this, NoticeTitle, result.message);
        return;
    }
    const QList<Struct_Channel> &read = result.payload;
    for (int row = 0; row < read.size() && row < ui->tableWidget->rowCount(); ++row) {
        const Struct_Channel &channel = read.at(row);
        for (int k = 0; k < 7; ++k) {
            // The full text is kept behind the cell: a coefficient of 12345.678901 shows as
            // 1.234568E+04 but is written back as 12345.678901 while the cell is left alone.
            const QString whole = channel.*CoefficientFields[k];
            setReadCell(row, FirstCoefficient + k, coefficientText(whole.toDouble()), whole);
        }
        // Offsets show two decimals and keep nine significant digits behind the cell: an M of
        // 1.23456789 shows as 1.23 with 1.23456789 kept.
        setReadCell(row, OffsetMColumn, QString::number(double(channel.Offset_M), 'f', 2),
                    QString::number(double(channel.Offset_M), 'g', 9));
        setReadCell(row, OffsetBColumn, QString::number(double(channel.Offset_B), 'f', 2),
                    QString::number(double(channel.Offset_B), 'g', 9));
        // Parameters show their whole text, so both roles hold the same string.
        setReadCell(row, Parameter1Column, channel.Parameter1, channel.Parameter1);
        setReadCell(row, Parameter2Column, channel.Parameter2, channel.Parameter2);
    }
    ui->tableWidget->resizeColumnsToContents();
    Prompt::instance().information(this, NoticeTitle, tr("获取参数成功！"));
}

void ChannelConfigSet::tw_cellClicked(int row, int column)
{
    const QTableWidgetItem *item = ui->tableWidget->item(row, column);
    // Opens an editor only on an enabled cell from column 3 on, and only when there is a driver.
    if (column < FirstCoefficient || !item || !(item->flags() & Qt::ItemIsEnabled) || !Driver)
        return;
    // Columns 3 to 11 get a numeric line editor.
    if (column <= OffsetBColumn) {
        ui->tableWidget->SetLineEdit(row, column, NumberPattern);
        return;
    }
    // For the parameter columns the driver is asked for the choices of the row's channel type. A
    // false answer opens nothing, an empty list opens a numeric line editor, and any choices open
    // a combo box.
    const QString type = Channels.value(row).Type;
    QStringList choices;
    const bool offered = column == Parameter1Column ? Driver->GetParameter1List(type, choices)
                                                    : Driver->GetParameter2List(type, choices);
    if (!offered)
        return;
    if (choices.isEmpty())
        ui->tableWidget->SetLineEdit(row, column, NumberPattern);
    else
        ui->tableWidget->SetComboBox(row, column, choices);
}

// Gives the value to write for a cell: its full read text while the cell still shows exactly what
// the read showed, else the text in the cell.
QString ChannelConfigSet::cellValue(int row, int column) const
{
    const QTableWidgetItem *item = ui->tableWidget->item(row, column);
    if (!item)
        return QString();
    // A field the driver left empty has nothing behind its cell: the cell holds the value.
    const QVariant shown = item->data(ShownRole);
    const QString whole = item->data(WholeRole).toString();
    // With 12345.678901 kept and 1.234568E+04 shown, an untouched cell gives 12345.678901; after
    // the user types 1.5 it gives 1.5.
    if (shown.isValid() && shown.toString() == item->text() && !whole.isEmpty())
        return whole;
    return item->text();
}

void ChannelConfigSet::forgetReadValue(int row, int column)
{
    // Once both roles are cleared, cellValue uses the cell's text and changedFields counts the
    // cell as changed.
    if (QTableWidgetItem *item = ui->tableWidget->item(row, column)) {
        item->setData(WholeRole, QVariant());
        item->setData(ShownRole, QVariant());
    }
}

// Checks columns 3 to 11 of the given rows only, not the parameter columns. Each bad row's channel
// is named once, since the first bad cell ends that row's check. An empty rows list passes.
bool ChannelConfigSet::coefficientsAreNumbers(const QList<int> &rows)
{
    QStringList named; // the channels of the rows with a cell that is no number
    for (int row : rows) {
        for (int column = FirstCoefficient; column <= OffsetBColumn; ++column) {
            if (!IsCoefficientText(cellValue(row, column))) {
                named << ui->tableWidget->item(row, NumberColumn)->text();
                break;
            }
        }
    }
    if (named.isEmpty())
        return true;
    Prompt::instance().information(this, NoticeTitle,
                                   tr("请检查输入的参数是否合规！") + QLatin1Char('\n') +
                                       tr("以下通道的参数不合规：%1").arg(ChannelList::joined(named)));
    return false;
}

QList<int> ChannelConfigSet::allRows() const
{
    QList<int> rows;
    for (int row = 0; row < ui->tableWidget->rowCount(); ++row)
        rows << row;
    return rows;
}

// Lists the fields of columns 3 to 13 whose cell has no shown value, or no longer shows it. A
// field is its column less 3, so an edited MX+B(M) in column 10 gives field 7. A missing item
// counts as changed, and the short-circuit keeps its text from being read.
QList<Coefficients::Field> ChannelConfigSet::changedFields(int row) const
{
    QList<Coefficients::Field> fields;
    for (int column = FirstCoefficient; column < ColumnCount; ++column) {
        const QTableWidgetItem *item = ui->tableWidget->item(row, column);
        const QVariant shown = item ? item->data(ShownRole) : QVariant();
        if (!shown.isValid() || shown.toString() != item->text())
            fields << Coefficients::Field(column - FirstCoefficient);
    }
    return fields;
}

bool ChannelConfigSet::isAsRead(int row) const
{
    return changedFields(row).isEmpty();
}

void ChannelConfigSet::Set_clicked()
{
    ui->tableWidget->CloseEditor(-1, -1);
    if (!Driver)
        return;
    // A row that still shows what the read gave it is not written: the logger keeps every digit
    // of it, which a float on its way back would not (12345.678901, -0.0).
    QList<int> rows;
    // Only changed rows are checked for numbers and only they are written.
    for (int row = 0; row < Channels.size() && row < ui->tableWidget->rowCount(); ++row) {
        if (!isAsRead(row))
            rows << row;
    }
    if (!coefficientsAreNumbers(rows))
        return;
    // changed starts from Channels and takes every row's cell values, so CheckParameter2 sees all
    // channels as they would stand after the write.
    QList<Struct_Channel> changed = Channels;
    for (int row = 0; row < changed.size() && row < ui->tableWidget->rowCount(); ++row) {
        Struct_Channel &channel = changed[row];
        for (int k = 0; k < 7; ++k)
            channel.*CoefficientFields[k] = cellValue(row, FirstCoefficient + k);
        channel.Offset_M = cellValue(row, OffsetMColumn).toFloat();
        channel.Offset_B = cellValue(row, OffsetBColumn).toFloat();
        channel.Parameter1 = cellValue(row, Parameter1Column);
        channel.Parameter2 = cellValue(row, Parameter2Column);
    }
    QString message;
    if (!Driver->CheckParameter2(changed, message)) {
        Prompt::instance().information(this, NoticeTitle, message);
        return;
    }
    // Nothing changed since the read: the logger holds the table already.
    if (rows.isEmpty()) {
        Prompt::instance().information(this, NoticeTitle, tr("设置成功！"));
        return;
    }
    if (!Prompt::instance().question(this, tr("警告"),
                                     tr("修改参数后会影响通道精度，是否确定需要修改通道参数？")))
        return;
    // Channels takes the new values as soon as the user agrees, before the write runs, so a later
    // write starts from them.
    Channels = changed;
    QList<Struct_Channel> written;
    QMap<quint32, QList<Coefficients::Field>> typed; // by channel number, the fields the user changed
    for (int row : qAsConst(rows)) {
        written << changed.at(row);
        // A second row with the same channel number replaces the first row's fields in typed.
        typed.insert(changed.at(row).Number, changedFields(row));
    }
    // Each written channel is read again just before: the fields the user left go back as the
    // logger holds them, not from their display.
    run(
        QString(),
        [driver = Driver, device = Device, written, typed] {
            return runOnChannels(
                driver, device, written,
                [driver, &typed](Struct_Channel &channel) {
                    // held is the logger's current image of the channel, read in the same session
                    // just before SetCoefficientChanging, which also gets the fields the user
                    // changed.
                    CoefficientImage held;
                    return driver->GetCoefficientImage(channel, held) &&
                           driver->SetCoefficientChanging(channel, held, typed.value(channel.Number));
                },
                tr("设置参数失败！"));
        },
        &ChannelConfigSet::Set_signals);
}

void ChannelConfigSet::Set_slots(const CoefficientResult &result)
{
    // A failure shows the message runOnChannels set, and the table keeps the user's edits.
    Prompt::instance().information(this, NoticeTitle, result.ok ? tr("设置成功！") : result.message);
}

void ChannelConfigSet::Import_clicked()
{
    // Fills coefficient cells from an ini file. The rows' channel numbers let CoefficientPlacement
    // choose how the file's entries map to rows. When it has a question the user picks a way;
    // without one the first way is taken unasked.
    ui->tableWidget->CloseEditor(-1, -1);
    const QString path = Prompt::instance().openFileName(this, tr("打开文件"), QString(),
                                                         QStringLiteral("Config Files (*.ini)"));
    if (path.isEmpty())
        return;
    QList<quint32> rows; // the channel of each row
    for (int row = 0; row < ui->tableWidget->rowCount(); ++row)
        rows << Channels.value(row).Number;
    const CoefficientChoice choice = CoefficientPlacement::choose(CoefficientFile::read(path), rows);
    // The refusal is the default: Enter, Escape and closing the box take nothing.
    const int chosen = choice.question.isEmpty()
                           ? 0
                           : Prompt::instance().warningChoices(this, tr("警告"), choice.question,
                                                               choice.buttons, choice.buttons.size() - 1);
    // An answer that names no way, such as a negative one, takes nothing and leaves every cell
    // unchanged.
    if (chosen < 0 || chosen >= choice.ways.size())
        return;
    const CoefficientPlacement &placement = choice.ways.at(chosen);
    // A value that is no finite number never reaches a cell: the file is refused whole. An empty
    // entry is a channel the file holds no coefficients for (a calibration that could not be
    // fitted keeps its entry in the file that way): its cell stays as it is.
    for (int row = 0; row < rows.size(); ++row) {
        for (int k = 0; k < CoefficientPlacement::ListCount; ++k) {
            const QString entry = placement.entry(row, k);
            if (!entry.isEmpty() && !IsCoefficientText(entry)) {
                Prompt::instance().information(this, NoticeTitle, tr("请检查输入的参数是否合规！"));
                return;
            }
        }
    }
    fillFromIni(placement);
    Prompt::instance().information(this, NoticeTitle, placement.report());
}

// Writes each non-empty entry into its cell from column 3 on and drops the cell's read values.
// cellValue then takes the imported text, and the next Set counts the row as changed. Empty
// entries leave their cells as they were, read values included.
void ChannelConfigSet::fillFromIni(const CoefficientPlacement &placement)
{
    for (int row = 0; row < ui->tableWidget->rowCount(); ++row) {
        for (int k = 0; k < CoefficientPlacement::ListCount; ++k) {
            const QString entry = placement.entry(row, k);
            QTableWidgetItem *item = ui->tableWidget->item(row, FirstCoefficient + k);
            if (entry.isEmpty() || !item)
                continue;
            item->setText(entry);
            forgetReadValue(row, FirstCoefficient + k);
        }
    }
    ui->tableWidget->resizeColumnsToContents();
}

void ChannelConfigSet::Save_clicked()
{
    // Saves the table as a named set for this model without contacting the logger; every row must
    // first have numeric coefficients and offsets.
    ui->tableWidget->CloseEditor(-1, -1);
    if (!coefficientsAreNumbers(allRows()))
        return;
    if (Device.Model == QLatin1String("VQ30")) {
        // The VQ30 keeps one cold-junction temperature for all its channels.
        QList<double> values;
        for (int row = 0; row < ui->tableWidget->rowCount(); ++row) {
            const QString text = cellValue(row, Parameter2Column);
            values << text.toDouble();
            if (!IsCoefficientText(text)) {
                Prompt::instance().information(this, NoticeTitle, tr("请检查输入的参数是否合规！"));
                return;
            }
        }
        // values.count of the first value must equal the row count: 25, 25, 25 passes, while 25,
        // 26 is refused. A table with no rows skips the check.
        if (!values.isEmpty() && values.count(values.first()) != values.size()) {
            Prompt::instance().information(this, NoticeTitle, tr("Parameter2参数需要相同！"));
            return;
        }
    }
    Tool::Struct_ChannelData set;
    if (!AskChannelSetName(this, set.Name))
        return;
    set.Mode = Device.Model;
    // The number is the table's text, while type, range, wiring and unit come from Channels. The
    // cells of columns 3 to 13 go through cellValue, so read cells are saved with their full text.
    for (int row = 0; row < ui->tableWidget->rowCount(); ++row) {
        const Struct_Channel channel = Channels.value(row);
        set.Number << ui->tableWidget->item(row, NumberColumn)->text();
        set.Type << channel.Type;
        set.Range << channel.Range;
        set.Wire << channel.Wire;
        set.Unit << channel.Unit;
        for (int column = FirstCoefficient; column < ColumnCount; ++column)
            (set.*ChannelDataColumns[column + 2]) << cellValue(row, column);
    }
    if (!Tool::addChannelData(set))
        Prompt::instance().information(this, NoticeTitle, tr("数据保存失败！"));
}

// Refuses to close while the worker runs and says so. reject and closeEvent both ask first, so
// Escape and the window's close button are both held back.
bool ChannelConfigSet::mayClose()
{
    if (!Worker.isRunning())
        return true;
    Prompt::instance().information(this, NoticeTitle, tr("设备通信中，请稍等！"));
    return false;
}

void ChannelConfigSet::reject()
{
    if (mayClose())
        QDialog::reject();
}

void ChannelConfigSet::closeEvent(QCloseEvent *event)
{
    if (mayClose())
        event->accept();
    else
        event->ignore();
}
