#include "ChannelConfigSet.h"

#include "ChannelSetFile.h"
#include "ChannelSets.h"
#include "CoefficientChannels.h"
#include "DeviceSession.h"
#include "Prompt.h"
#include "QTableWidgetL.h"
#include "Struct_System.h"

#include "ui_ChannelConfigSet.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QMap>
#include <QSettings>
#include <QTextCodec>

#include <optional>

namespace {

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
const int FlagCount = 11;
const QString NumberPattern = QStringLiteral("[-+0-9.Ee]+$");
// The whole text a read gave a cell, and the text the read showed in it.
const int WholeRole = Qt::UserRole;
const int ShownRole = Qt::UserRole + 1;

// Columns 3 to 9: the seven conversion coefficients in the order of the table.
QString Struct_Channel::*const CoefficientFields[] = {
    &Struct_Channel::A,  &Struct_Channel::B,  &Struct_Channel::C, &Struct_Channel::D,
    &Struct_Channel::R0, &Struct_Channel::A4, &Struct_Channel::B4};

QString coefficientText(double value)
{
    return value == 0.0 ? QStringLiteral("0") : QString::number(value, 'E', 6);
}

// The INI keys that fill the coefficient columns 3 to 11, with the older key read when the first
// yields no entry.
struct IniColumn
{
    const char *key;
    const char *fallback;
};
const IniColumn IniColumns[] = {{"A_C0", "B0"},     {"B_C1", "B1"},      {"C_C2", "B2"},
                                {"D_C3", "B3"},     {"R0_C4", nullptr},  {"A4_C5", nullptr},
                                {"B4_C6", nullptr}, {"MX_B_M", nullptr}, {"MX_B_B", nullptr}};

// The key of the group that is `wanted` without regard to letter case; a key spelled exactly as
// asked wins over one that differs in case only. Empty when there is none.
QString foundKey(const QStringList &keys, const QString &wanted)
{
    QString found;
    for (const QString &key : keys) {
        if (key == wanted)
            return key;
        if (found.isEmpty() && key.compare(wanted, Qt::CaseInsensitive) == 0)
            found = key;
    }
    return found;
}

// A list as the settings reader gives it back; a list of one empty entry is no entry: the
// settings writer writes both alike.
QStringList listOf(const QVariant &value)
{
    QStringList entries = value.toStringList();
    if (entries.size() == 1 && entries.first().isEmpty())
        entries.clear();
    return entries;
}

// The entries of a column read row by row: its key's, or its older key's when the first yields
// no entry.
QStringList iniEntries(QSettings &ini, const QStringList &keys, const IniColumn &column)
{
    for (const char *key : {column.key, column.fallback}) {
        const QString found = key ? foundKey(keys, QLatin1String(key)) : QString();
        const QStringList entries = found.isEmpty() ? QStringList() : listOf(ini.value(found));
        if (!entries.isEmpty())
            return entries;
    }
    return {};
}

// What a coefficient INI file gives the table: the entries of columns 3 to 11 as the numbers
// place them and as rows take them in turn, the channel numbers, and why they cannot be trusted.
struct IniFile
{
    QList<QStringList> numbered; // each column's list under its own key, as the numbers' seal covers it
    QList<QStringList> plain;    // each column's entries as a file without numbers gives them
    QStringList numbers;
    bool hasNumbers = false; // numbers or their seal: the file was written to be placed by number
    QList<CoefficientChannels::Doubt> doubts;
};

IniFile readIniFile(const QString &path)
{
    QSettings ini(path, QSettings::IniFormat);
    ini.setIniCodec(QTextCodec::codecForName("UTF-8"));
    // Qt's INI keys are case-sensitive on some systems, and the calibration export writes
    // "Mx_B_M": the group's keys are matched by hand.
    ini.beginGroup(QStringLiteral("Standardizer"));
    const QStringList keys = ini.childKeys();
    const auto value = [&ini, &keys](const char *key) {
        return ini.value(foundKey(keys, QLatin1String(key)));
    };
    IniFile file;
    for (const IniColumn &source : IniColumns) {
        file.numbered << value(source.key).toStringList();
        file.plain << iniEntries(ini, keys, source);
    }
    // Numbers place entries only beside the entries they were written with. Another writer that
    // rewrites the entries of an existing file keeps the keys it does not know, so the numbers of
    // an earlier export would put its entries onto that export's channels; and a hand edit may
    // have changed a number or an entry. Counting them is not enough: an earlier export of as
    // many channels (3 and 2 where the file now holds 2 and 3) counts alike. The seal over the
    // numbers and every entry they place fits only the writer's own pairing; where it does not,
    // the user is told why and chooses.
    file.numbers = listOf(value(CoefficientChannels::NumbersKey));
    const QString seal = value(CoefficientChannels::SealKey).toString();
    file.hasNumbers = !file.numbers.isEmpty() || !seal.isEmpty();
    if (file.hasNumbers)
        file.doubts = CoefficientChannels::Doubts(file.numbers, seal, file.numbered);
    return file;
}

// How many entries the lists hold: the longest list's.
int entryCount(const QList<QStringList> &columns)
{
    int count = 0;
    for (const QStringList &entries : columns)
        count = qMax(count, entries.size());
    return count;
}

// The file's entry i as the user finds it in the file: by the channel number written beside it,
// or by its place.
QString entryName(const IniFile &file, int i)
{
    const QString number = file.numbers.value(i);
    return number.isEmpty() ? ChannelConfigSet::tr("第%1项").arg(i + 1)
                            : ChannelConfigSet::tr("通道%1").arg(number);
}

// Where a file's entries go in the table: the lists they are taken from, the entry each row
// takes (-1: none), and the entries that go nowhere, by why.
struct Placement
{
    QList<QStringList> columns;
    QList<int> entryOf;
    QStringList noRow;      // numbers that name no row here
    QStringList namedTwice; // numbers that name a channel another number names too
    QStringList noNumber;   // entries without a number beside them
    QStringList pastRows;   // entries past the last row, in row order
};

// Each entry onto the row of the channel its number names; a channel named twice takes neither.
Placement byNumber(const IniFile &file, const QList<quint32> &rows)
{
    Placement placement{file.numbered, {}, {}, {}, {}, {}};
    for (int row = 0; row < rows.size(); ++row)
        placement.entryOf << -1;
    QList<int> rowOf;
    QMap<int, int> naming; // by row, how many numbers name it
    for (const QString &number : file.numbers) {
        quint32 channel = 0;
        rowOf << (CoefficientChannels::ChannelOf(number, channel) ? rows.indexOf(channel) : -1);
        naming[rowOf.last()] += 1;
    }
    for (int i = 0; i < file.numbers.size(); ++i) {
        const QString &number = file.numbers.at(i);
        if (rowOf.at(i) < 0)
            placement.noRow << number;
        else if (naming.value(rowOf.at(i)) > 1 && !placement.namedTwice.contains(number))
            placement.namedTwice << number;
        else if (naming.value(rowOf.at(i)) == 1)
            placement.entryOf[rowOf.at(i)] = i;
    }
    for (int i = file.numbers.size(); i < entryCount(file.numbered); ++i)
        placement.noNumber << entryName(file, i);
    return placement;
}

// Entry i into row i, whatever number stands beside it.
Placement inRowOrder(const IniFile &file, int rowCount)
{
    Placement placement{file.plain, {}, {}, {}, {}, {}};
    for (int row = 0; row < rowCount; ++row)
        placement.entryOf << row;
    for (int i = rowCount; i < entryCount(file.plain); ++i)
        placement.pastRows << entryName(file, i);
    return placement;
}

// Whether any entry the row takes reads `empty` (true: is empty, false: holds a value).
bool takesEntry(const Placement &placement, int row, bool empty)
{
    const int i = placement.entryOf.at(row);
    for (const QStringList &entries : placement.columns) {
        if (i >= 0 && i < entries.size() && entries.at(i).isEmpty() == empty)
            return true;
    }
    return false;
}

// The rows that take a value, each with the entry it takes: "1←通道2、2←通道8"; empty for none.
QString placedText(const IniFile &file, const Placement &placement, const QList<quint32> &rows)
{
    QStringList placed;
    for (int row = 0; row < rows.size(); ++row) {
        if (takesEntry(placement, row, false))
            placed << ChannelConfigSet::tr("%1←%2").arg(QString::number(rows.at(row)),
                                                        entryName(file, placement.entryOf.at(row)));
    }
    return placed.join(ChannelConfigSet::tr("、"));
}

// What an import did: which channels took which entries, which kept their values, and every
// entry that went nowhere, with why.
QString reportText(const IniFile &file, const Placement &placement, const QList<quint32> &rows)
{
    QStringList kept;  // the channels that take no entry
    QStringList empty; // the channels with an empty entry, whose cells stay
    for (int row = 0; row < rows.size(); ++row) {
        const bool takesEmpty = takesEntry(placement, row, true);
        if (takesEmpty)
            empty << QString::number(rows.at(row));
        else if (!takesEntry(placement, row, false))
            kept << QString::number(rows.at(row));
    }
    const QString placed = placedText(file, placement, rows);
    const QString comma = ChannelConfigSet::tr("、");
    QStringList said{placed.isEmpty() ? ChannelConfigSet::tr("文件中的系数没有填入本表的任何通道。")
                                      : ChannelConfigSet::tr("以下通道填入了文件中的系数：%1").arg(placed)};
    const QList<QPair<QString, QStringList>> lines{
        {ChannelConfigSet::tr("以下通道没有填入系数，保持原值：%1"), kept},
        {ChannelConfigSet::tr("文件中以下通道的系数为空，这些系数保持原值：%1"), empty},
        {ChannelConfigSet::tr("文件中以下通道在本表中没有对应的通道，其系数未导入：%1"), placement.noRow},
        {ChannelConfigSet::tr("文件中以下通道编号出现了不止一次，其系数未导入：%1"), placement.namedTwice},
        {ChannelConfigSet::tr("文件中以下各项没有通道编号，未导入：%1"), placement.noNumber},
        {ChannelConfigSet::tr("文件中以下各项超出本表的行数，未导入：%1"), placement.pastRows}};
    for (const auto &line : lines) {
        if (!line.second.isEmpty())
            said << line.first.arg(line.second.join(comma));
    }
    return said.join(QLatin1Char('\n'));
}

QString doubtText(CoefficientChannels::Doubt doubt)
{
    using CoefficientChannels::Doubt;
    switch (doubt) {
    case Doubt::NoNumbers:
        return ChannelConfigSet::tr("文件中有通道编号的校验值，却没有通道编号");
    case Doubt::NoSeal:
        return ChannelConfigSet::tr("文件中的通道编号没有校验值");
    case Doubt::SealUnfit:
        return ChannelConfigSet::tr("文件在导出后被改动过（手工修改，或被其他程序改写了系数），"
                                    "通道编号的校验值与文件内容不符");
    case Doubt::CountUnfit:
        return ChannelConfigSet::tr("通道编号的个数与系数的项数不同");
    case Doubt::NamedTwice:
        return ChannelConfigSet::tr("有通道编号出现了不止一次");
    }
    return QString();
}

// Where the file's entries go. Trusted numbers place them; a file without numbers goes row by
// row, as every earlier version wrote and read it. Numbers that cannot be trusted are never set
// aside in silence: the user is told why and what each way would fill, before anything is filled,
// and places the entries by number or in row order, or takes nothing (the default). No value
// when the user takes nothing.
std::optional<Placement> choosePlacement(QWidget *parent, const IniFile &file, const QList<quint32> &rows)
{
    if (!file.hasNumbers)
        return inRowOrder(file, rows.size());
    if (file.doubts.isEmpty())
        return byNumber(file, rows);
    QStringList reasons;
    for (CoefficientChannels::Doubt doubt : file.doubts)
        reasons << doubtText(doubt);
    QStringList said{ChannelConfigSet::tr("文件中的通道编号不能确定每项系数属于哪个通道：%1。")
                         .arg(reasons.join(ChannelConfigSet::tr("；"))),
                     ChannelConfigSet::tr("请选择文件中的系数如何填入本表（选择之前本表不做任何改动）：")};
    QList<Placement> ways;
    QStringList buttons;
    const auto offer = [&](const Placement &way, const QString &button) {
        const QString placed = placedText(file, way, rows);
        ways << way;
        buttons << button;
        said << ChannelConfigSet::tr("%1：%2").arg(button, placed.isEmpty() ? ChannelConfigSet::tr("没有通道")
                                                                            : placed);
    };
    if (!file.numbers.isEmpty())
        offer(byNumber(file, rows), ChannelConfigSet::tr("按编号导入"));
    offer(inRowOrder(file, rows.size()), ChannelConfigSet::tr("按行的顺序导入"));
    buttons << ChannelConfigSet::tr("不导入");
    said << ChannelConfigSet::tr("%1：%2").arg(buttons.last(), ChannelConfigSet::tr("本表保持原样"));
    const int chosen = Prompt::instance().warningChoices(
        parent, ChannelConfigSet::tr("警告"), said.join(QLatin1Char('\n')), buttons, buttons.size() - 1);
    if (chosen < 0 || chosen >= ways.size())
        return std::nullopt;
    return ways.at(chosen);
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
    connect(ui->tableWidget, &QTableWidgetL::cellEdited, this, &ChannelConfigSet::forgetReadValue);
    connect(this, &ChannelConfigSet::Get_signals, this, &ChannelConfigSet::Get_slots);
    connect(this, &ChannelConfigSet::Set_signals, this, &ChannelConfigSet::Set_slots);
}

ChannelConfigSet::~ChannelConfigSet()
{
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
        for (int j = 0; j < FlagCount; ++j) {
            auto *item = new QTableWidgetItem(j == OffsetMColumn - FirstCoefficient ? QStringLiteral("1")
                                                                                    : QStringLiteral("0"));
            item->setFlags(flags.value(j, false) ? Qt::ItemIsEnabled | Qt::ItemIsSelectable
                                                 : Qt::ItemIsEditable);
            ui->tableWidget->setItem(row, FirstCoefficient + j, item);
        }
    }
    ui->tableWidget->resizeColumnsToContents();
    Get_clicked();
}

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
    if (!result.ok) {
        Prompt::instance().information(this, NoticeTitle, result.message);
        return;
    }
    const QList<Struct_Channel> &read = result.payload;
    for (int row = 0; row < read.size() && row < ui->tableWidget->rowCount(); ++row) {
        const Struct_Channel &channel = read.at(row);
        for (int k = 0; k < 7; ++k) {
            const QString whole = channel.*CoefficientFields[k];
            setReadCell(row, FirstCoefficient + k, coefficientText(whole.toDouble()), whole);
        }
        setReadCell(row, OffsetMColumn, QString::number(double(channel.Offset_M), 'f', 2),
                    QString::number(double(channel.Offset_M), 'g', 9));
        setReadCell(row, OffsetBColumn, QString::number(double(channel.Offset_B), 'f', 2),
                    QString::number(double(channel.Offset_B), 'g', 9));
        setReadCell(row, Parameter1Column, channel.Parameter1, channel.Parameter1);
        setReadCell(row, Parameter2Column, channel.Parameter2, channel.Parameter2);
    }
    ui->tableWidget->resizeColumnsToContents();
    Prompt::instance().information(this, NoticeTitle, tr("获取参数成功！"));
}

void ChannelConfigSet::tw_cellClicked(int row, int column)
{
    const QTableWidgetItem *item = ui->tableWidget->item(row, column);
    if (column < FirstCoefficient || !item || !(item->flags() & Qt::ItemIsEnabled) || !Driver)
        return;
    if (column <= OffsetBColumn) {
        ui->tableWidget->SetLineEdit(row, column, NumberPattern);
        return;
    }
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

QString ChannelConfigSet::cellValue(int row, int column) const
{
    const QTableWidgetItem *item = ui->tableWidget->item(row, column);
    if (!item)
        return QString();
    // A field the driver left empty has nothing behind its cell: the cell holds the value.
    const QVariant shown = item->data(ShownRole);
    const QString whole = item->data(WholeRole).toString();
    if (shown.isValid() && shown.toString() == item->text() && !whole.isEmpty())
        return whole;
    return item->text();
}

void ChannelConfigSet::forgetReadValue(int row, int column)
{
    if (QTableWidgetItem *item = ui->tableWidget->item(row, column)) {
        item->setData(WholeRole, QVariant());
        item->setData(ShownRole, QVariant());
    }
}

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
                                       tr("以下通道的参数不合规：%1").arg(named.join(tr("、"))));
    return false;
}

QList<int> ChannelConfigSet::allRows() const
{
    QList<int> rows;
    for (int row = 0; row < ui->tableWidget->rowCount(); ++row)
        rows << row;
    return rows;
}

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
    for (int row = 0; row < Channels.size() && row < ui->tableWidget->rowCount(); ++row) {
        if (!isAsRead(row))
            rows << row;
    }
    if (!coefficientsAreNumbers(rows))
        return;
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
    Channels = changed;
    QList<Struct_Channel> written;
    QMap<quint32, QList<Coefficients::Field>> typed; // by channel number, the fields the user changed
    for (int row : qAsConst(rows)) {
        written << changed.at(row);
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
    Prompt::instance().information(this, NoticeTitle, result.ok ? tr("设置成功！") : result.message);
}

void ChannelConfigSet::Import_clicked()
{
    ui->tableWidget->CloseEditor(-1, -1);
    const QString path = Prompt::instance().openFileName(this, tr("打开文件"), QString(),
                                                         QStringLiteral("Config Files (*.ini)"));
    if (path.isEmpty())
        return;
    const IniFile file = readIniFile(path);
    QList<quint32> rows; // the channel of each row
    for (int row = 0; row < ui->tableWidget->rowCount(); ++row)
        rows << Channels.value(row).Number;
    const std::optional<Placement> placement = choosePlacement(this, file, rows);
    if (!placement)
        return;
    // A value that is no finite number never reaches a cell: the file is refused whole. An empty
    // entry is a channel the file holds no coefficients for (a calibration that could not be
    // fitted keeps its entry in the file that way): its cell stays as it is.
    for (const QStringList &entries : placement->columns) {
        for (int row = 0; row < rows.size(); ++row) {
            const QString entry = entries.value(placement->entryOf.at(row));
            if (!entry.isEmpty() && !IsCoefficientText(entry)) {
                Prompt::instance().information(this, NoticeTitle, tr("请检查输入的参数是否合规！"));
                return;
            }
        }
    }
    fillFromIni(placement->columns, placement->entryOf);
    Prompt::instance().information(this, NoticeTitle, reportText(file, *placement, rows));
}

void ChannelConfigSet::fillFromIni(const QList<QStringList> &columns, const QList<int> &entryOf)
{
    for (int row = 0; row < entryOf.size(); ++row) {
        for (int k = 0; k < columns.size(); ++k) {
            const QString entry = columns.at(k).value(entryOf.at(row));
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
        if (!values.isEmpty() && values.count(values.first()) != values.size()) {
            Prompt::instance().information(this, NoticeTitle, tr("Parameter2参数需要相同！"));
            return;
        }
    }
    Tool::Struct_ChannelData set;
    if (!AskChannelSetName(this, set.Name))
        return;
    set.Mode = Device.Model;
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
