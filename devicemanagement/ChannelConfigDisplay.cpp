/*
 * Keeps a list of the stored channel-parameter sets of one model and a table of the selected one.
 * SelectedSet ties the buttons to that list: it is -1 until a set is shown, and deletion, export
 * and writing do nothing or warn while it is. Importing and writing run on the PageWorker off the
 * GUI thread. The import result comes back through Import_slots, and the write result through
 * SetChannel_signals to SetChannel_slots, which keeps the written channels for GetChannels.
 * Deletion and import both end with LoadSets, which rebuilds the list from storage.
 */
#include "ChannelConfigDisplay.h"

#include "ChannelSetFile.h"
#include "ChannelSets.h"
#include "CollectionRegistry.h"
#include "DeviceSession.h"
#include "Prompt.h"
#include "XlsxBook.h"

#include "ui_ChannelConfigDisplay.h"

#include <QDir>
#include <QFileInfo>
#include <QHeaderView>

namespace {

// Channel rows of an exported sheet start at row 4, under the set name in row 1, the model in row
// 2 and the headers in row 3.
const int FirstChannelRow = 4;
const int ColumnCount = 16; // A to P

double numberOrZero(const QString &text)
{
    return text.toDouble();
}

} // namespace

ChannelConfigDisplay::ChannelConfigDisplay(QWidget *parent)
    : QDialog(parent)
    , NoticeTitle(tr("提示"))
    , Worker(this)
    , ui(new Ui::ChannelConfigDisplay)
{
    ui->setupUi(this);

    // Six fixed columns come first, then the names of ChannelDataHeaders, in the same order as the
    // cells ShowSet builds for each row.
    QStringList headers{tr("序号"), tr("通道号"), tr("类型"), tr("功能"), tr("线制"), tr("单位")};
    for (const char *header : ChannelDataHeaders)
        headers << QString::fromLatin1(header);
    ui->tableWidget->setColumnCount(headers.size());
    ui->tableWidget->setHorizontalHeaderLabels(headers);
    ui->tableWidget->verticalHeader()->setVisible(false);
    // The table only shows a set; its cells cannot be edited here.
    ui->tableWidget->setEditTriggers(QAbstractItemView::NoEditTriggers);

    // activated fires only on a choice by the user, so refilling the box in LoadSets does not
    // reach ShowSet through this connection.
    connect(ui->comboBox_Name, qOverload<int>(&QComboBox::activated), this,
            &ChannelConfigDisplay::Name_clicked);
    connect(ui->pushButton_Out, &QPushButton::clicked, this, &ChannelConfigDisplay::Out_clicked);
    connect(ui->pushButton_Import, &QPushButton::clicked, this, &ChannelConfigDisplay::Import_clicked);
    connect(ui->pushButton_Delete, &QPushButton::clicked, this, &ChannelConfigDisplay::Delete_clicked);
    connect(ui->pushButton_Set, &QPushButton::clicked, this, &ChannelConfigDisplay::Set_clicked);
    // The write result reaches the GUI side as this signal, which the worker's delivery emits.
    connect(this, &ChannelConfigDisplay::SetChannel_signals, this, &ChannelConfigDisplay::SetChannel_slots);
}

ChannelConfigDisplay::~ChannelConfigDisplay()
{
    // Joined before the driver is deleted, because a running write holds the raw Driver pointer in
    // its work.
    Worker.join();
    delete Driver;
    delete ui;
}

// Deletes the previous driver, makes one for the device's model and loads that model's stored
// sets. If CreateCollection gives null, Set_clicked does nothing.
void ChannelConfigDisplay::SetDevice(const Tool::Struct_Collection &device,
                                     const QList<Struct_Channel> &channels)
{
    Device = device;
    Channels = channels;
    delete Driver;
    Driver = CreateCollection(device.Model);
    LoadSets();
}

// Rebuilds Sets and the name box from storage, in the reverse of the order getChannelData gives,
// then clears the table and shows the first set if there is one. Each entry is the name, a space,
// the channel count and CH: a set named Rig with eight channel numbers shows as Rig 8CH.
void ChannelConfigDisplay::LoadSets()
{
    ui->comboBox_Name->clear();
    ui->tableWidget->setRowCount(0);
    QList<Tool::Struct_ChannelData> stored;
    Tool::getChannelData(stored, Device.Model);
    Sets.clear();
    for (auto set = stored.crbegin(); set != stored.crend(); ++set)
        Sets.append(*set);
    for (const Tool::Struct_ChannelData &set : qAsConst(Sets))
        ui->comboBox_Name->addItem(set.Name + QLatin1Char(' ') + QString::number(set.Number.size()) +
                                   QStringLiteral("CH"));
    // Reset before the show, so an empty model leaves SelectedSet at -1 and no index into the old
    // Sets survives the reload.
    SelectedSet = -1;
    if (!Sets.isEmpty())
        ShowSet(0);
}

void ChannelConfigDisplay::Name_clicked(int index)
{
    ShowSet(index);
}

void ChannelConfigDisplay::ShowSet(int index)
{
    // An index outside Sets changes nothing, the selection included.
    if (index < 0 || index >= Sets.size())
        return;
    SelectedSet = index;
    const Tool::Struct_ChannelData &set = Sets.at(index);
    // Emptied first, so no item of a longer previous set is left behind.
    ui->tableWidget->setRowCount(0);
    ui->tableWidget->setRowCount(set.Number.size());
    for (int row = 0; row < set.Number.size(); ++row) {
        // value(row) gives an empty text where one of the set's lists is shorter than its Number
        // list, so a ragged set shows empty cells (0 for numbers) instead of reading past the
        // list's end.
        auto at = [&set, row](ChannelDataList list) { return (set.*list).value(row); };
        const QString cells[] = {
            QString::number(row + 1),
            at(&Tool::Struct_ChannelData::Number),
            Tool::KeyToText(at(&Tool::Struct_ChannelData::Type)),
            at(&Tool::Struct_ChannelData::Range),
            Tool::KeyToText(at(&Tool::Struct_ChannelData::Wire)),
            at(&Tool::Struct_ChannelData::Unit),
            QString::number(numberOrZero(at(&Tool::Struct_ChannelData::A)), 'E', 5),
            QString::number(numberOrZero(at(&Tool::Struct_ChannelData::B)), 'E', 5),
            QString::number(numberOrZero(at(&Tool::Struct_ChannelData::C)), 'E', 5),
            QString::number(numberOrZero(at(&Tool::Struct_ChannelData::D)), 'E', 5),
            QString::number(numberOrZero(at(&Tool::Struct_ChannelData::R0)), 'E', 5),
            QString::number(numberOrZero(at(&Tool::Struct_ChannelData::A4)), 'E', 5),
            QString::number(numberOrZero(at(&Tool::Struct_ChannelData::B4)), 'E', 5),
            QString::number(numberOrZero(at(&Tool::Struct_ChannelData::Offset_M)), 'f', 2),
            QString::number(numberOrZero(at(&Tool::Struct_ChannelData::Offset_B)), 'f', 2),
            Tool::KeyToText(at(&Tool::Struct_ChannelData::Parameter1)),
            Tool::KeyToText(at(&Tool::Struct_ChannelData::Parameter2)),
        };
        for (int column = 0; column < ui->tableWidget->columnCount(); ++column)
            ui->tableWidget->setItem(row, column, new QTableWidgetItem(cells[column]));
    }
    ui->tableWidget->resizeColumnsToContents();
}

void ChannelConfigDisplay::Delete_clicked()
{
    // Deletes the shown set from storage by its name after a yes from the user. It then reloads,
    // which shows the newest remaining set.
    if (SelectedSet < 0) {
        Prompt::instance().information(this, NoticeTitle, tr("请先选择需要删除的数据！"));
        return;
    }
    const QString name = Sets.at(SelectedSet).Name;
    if (!Prompt::instance().question(this, NoticeTitle, name + tr("：是否删除?")))
        return;
    if (!Tool::deleteChannelData(name)) {
        Prompt::instance().information(this, NoticeTitle, tr("删除数据失败！"));
        return;
    }
    LoadSets();
}

void ChannelConfigDisplay::Import_clicked()
{
    const QString path = Prompt::instance().openFileName(this, tr("选择文件"), QStringLiteral("./"),
                                                         QStringLiteral("Text files (*.xlsx)"));
    if (path.isEmpty())
        return;
    // Any file may be chosen: it is read off the GUI thread, behind the busy dialog.
    ui->pushButton_Import->setEnabled(false);
    // The work captures only the path and the model, by value, so it touches no member of the
    // dialog while it runs.
    Worker.run(
        tr("文件读取中，请稍等..."),
        [path, model = Device.Model] {
            ImportResult result;
            ChannelSetRefusal refusal;
            result.ok = ReadChannelSetFile(path, model, result.payload, refusal);
            if (!result.ok)
                result.message = refusal.message();
            return result;
        },
        [this](const ImportResult &result) { Import_slots(result); });
}

void ChannelConfigDisplay::Import_slots(const ImportResult &result)
{
    // Re-enables import whatever the outcome. A file that was read is saved under the name the
    // user gives now, and its model is replaced by this device's model. Cancelling the name drops
    // the set. The list is reloaded even when saving failed.
    ui->pushButton_Import->setEnabled(true);
    if (!result.ok) {
        Prompt::instance().information(this, NoticeTitle, result.message);
        return;
    }
    Tool::Struct_ChannelData set = result.payload;
    if (!AskChannelSetName(this, set.Name))
        return;
    set.Mode = Device.Model;
    if (!Tool::addChannelData(set))
        Prompt::instance().information(this, NoticeTitle, tr("数据保存失败！"));
    LoadSets();
}

// Writes the set to a new workbook with one sheet. The name is merged over columns 1 to 16 in row
// 1 and the model in row 2; the headers go in row 3, then one row per channel number from row 4.
// Each && stops at the first failed write, so save is not called and false comes back.
bool ChannelConfigDisplay::writeXlsx(const Tool::Struct_ChannelData &set, const QString &path) const
{
    XlsxBook book;
    if (!book.create(path))
        return false;
    XlsxStyle centred;
    centred.centred = true;
    const XlsxBook::Format title = book.addFormat(centred);
    bool written = book.addSheet(tr("参数")) && book.writeMerged(1, 1, ColumnCount, set.Name, title) &&
                   book.writeMerged(2, 1, ColumnCount, set.Mode, title);
    // Five fixed headers precede ChannelDataHeaders here, one fewer than the table shows, because
    // the export has no serial column; they line up with ChannelDataColumns, with column 1 being
    // the channel number.
    QStringList header{tr("通道号"), tr("类型"), tr("功能"), tr("线制"), tr("单位")};
    for (const char *fixed : ChannelDataHeaders)
        header << QString::fromLatin1(fixed);
    for (int column = 1; written && column <= ColumnCount; ++column)
        written = book.writeText(3, column, header.at(column - 1), nullptr);
    for (int channel = 0; written && channel < set.Number.size(); ++channel) {
        for (int column = 1; written && column <= ColumnCount; ++column) {
            // For channel 2 and column 1 this is the third entry of the set's Number list, written
            // to sheet row 6 (4 + 2).
            const QString text = (set.*ChannelDataColumns[column - 1]).value(channel);
            // An empty text writes no cell: such a file is refused on import, as it should be.
            if (!text.isEmpty())
                written = book.writeText(FirstChannelRow + channel, column, text, nullptr);
        }
    }
    return written && book.save();
}

void ChannelConfigDisplay::Out_clicked()
{
    // Exports the shown set; nothing happens while no set is shown or when the save dialog is
    // cancelled.
    if (SelectedSet < 0)
        return;
    const QString chosen = Prompt::instance().saveFileName(this, tr("打开文件"), QString(),
                                                           QStringLiteral("Text Files (*.xlsx)"));
    if (chosen.isEmpty())
        return;
    // ChannelSetFilePath may give a name other than the chosen one, and the question below covers
    // a file under that name which the save dialog never asked about.
    const QString path = ChannelSetFilePath(chosen);
    // The file dialog asked about overwriting the name it was given, not the one with the suffix.
    if (path != chosen && QFileInfo::exists(path) &&
        !Prompt::instance().question(this, NoticeTitle,
                                     tr("%1 已存在，是否覆盖？").arg(QDir::toNativeSeparators(path))))
        return;
    Prompt::instance().information(
        this, NoticeTitle, writeXlsx(Sets.at(SelectedSet), path) ? tr("数据导出成功!") : tr("数据导出失败!"));
}

void ChannelConfigDisplay::Set_clicked()
{
    // The channel numbers of the shown set are checked before any contact with the logger; a
    // refusal is shown and nothing is sent.
    if (SelectedSet < 0 || !Driver)
        return;
    ChannelSetRefusal refusal;
    if (!CheckChannelSetNumbers(Sets.at(SelectedSet), refusal)) {
        Prompt::instance().information(this, NoticeTitle, refusal.message());
        return;
    }
    // Disabled until SetChannel_slots, so a second write cannot start while one runs.
    ui->pushButton_Set->setEnabled(false);
    Worker.run(
        tr("参数设置中，请稍等..."),
        [driver = Driver, device = Device, channels = channelsOf(Sets.at(SelectedSet))] {
            return therad_Set(driver, device, channels);
        },
        [this](const SetWriteResult &result) { emit SetChannel_signals(result); });
}

// Builds one channel for each entry of the Number list, reading every other list at the same
// index. A shorter list gives an empty text, a number that is not an unsigned integer gives
// channel 0, and an offset that is not a number gives 0.
QList<Struct_Channel> ChannelConfigDisplay::channelsOf(const Tool::Struct_ChannelData &set)
{
    QList<Struct_Channel> channels;
    for (int i = 0; i < set.Number.size(); ++i) {
        Struct_Channel channel;
        channel.Number = set.Number.value(i).toUInt();
        channel.Type = set.Type.value(i);
        channel.Range = set.Range.value(i);
        channel.Wire = set.Wire.value(i);
        channel.Unit = set.Unit.value(i);
        channel.A = set.A.value(i);
        channel.B = set.B.value(i);
        channel.C = set.C.value(i);
        channel.D = set.D.value(i);
        channel.R0 = set.R0.value(i);
        channel.A4 = set.A4.value(i);
        channel.B4 = set.B4.value(i);
        channel.Offset_M = set.Offset_M.value(i).toFloat();
        channel.Offset_B = set.Offset_B.value(i).toFloat();
        channel.Parameter1 = set.Parameter1.value(i);
        channel.Parameter2 = set.Parameter2.value(i);
        channels.append(channel);
    }
    return channels;
}

// Runs on the worker: opens a session, sends the channel set-up, then sends each channel's
// coefficients in order. A refused set-up leaves payload empty and carries the session's message.
// After that, payload holds the channels, and ok is true only when every coefficient was taken.
// The first refused coefficient stops the loop, so later channels are not sent.
SetWriteResult ChannelConfigDisplay::therad_Set(Collection *driver, const Tool::Struct_Collection &device,
                                                const QList<Struct_Channel> &channels)
{
    SetWriteResult result;
    DeviceSession session(driver, device);
    if (!session.openAndSetChannels(channels, result.message))
        return result;
    // The logger holds this set-up now, also when a coefficient is refused.
    result.payload = channels;
    for (const Struct_Channel &channel : channels) {
        if (!driver->SetCoefficient(channel)) {
            result.message = tr("参数设置失败！");
            return result;
        }
    }
    result.ok = true;
    result.message = tr("参数设置成功！");
    return result;
}

void ChannelConfigDisplay::SetChannel_slots(const SetWriteResult &result)
{
    // Re-enables the write button and keeps the channels whenever the set-up reached the logger,
    // even when ok is false because a coefficient was refused, so GetChannels reports what the
    // logger's set-up holds.
    ui->pushButton_Set->setEnabled(true);
    if (result.payload)
        Channels = *result.payload;
    Prompt::instance().information(this, NoticeTitle, result.message);
}
