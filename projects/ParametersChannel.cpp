/*
 * Lists one row for each channel of every logger in the system's project devices and lets the user
 * give each row a project, a display unit, Mx+B factors and, when notifications are on, low and
 * high limits with tick boxes. A click on a cell opens that cell's editor. Ending the edit, by
 * another click, Enter, Esc in the editor or the OK button, closes it and copies the value of a
 * fill-down column into every later row. SetData must come before the dialog is shown: it builds
 * the columns and keeps the system that OK_clicked writes the checked channels into.
 */
#include "ParametersChannel.h"

#include "Prompt.h"
#include "QTableWidgetL.h"
#include "RunPlan.h"
#include "Struct_System.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QSet>
#include <QVBoxLayout>

namespace {
// The pattern given to the numeric columns' line editors; such characters can still form
// non-numbers like "1e" or "--", so CheckRows tests every value again with isNumber.
const QString NumberPattern = QStringLiteral("[-+0-9.Ee]+$");
// Columns whose edit is copied into every later row.
const QSet<int> FillDownColumns{ParametersChannel::ProjectColumn, ParametersChannel::DisplayUnitColumn,
                                ParametersChannel::MColumn,       ParametersChannel::BColumn,
                                ParametersChannel::LowColumn,     ParametersChannel::HighColumn};

// True only when the whole text parses as a double; an empty cell fails, so a cleared factor or
// limit is refused.
bool isNumber(const QString &text)
{
    bool ok = false;
    text.toDouble(&ok);
    return ok;
}
} // namespace

// Builds only the widgets and layout; the table gets its columns and rows from SetData.
ParametersChannel::ParametersChannel(QWidget *parent)
    : QDialog(parent)
    , MessageTitle(tr("警告"))
    , Table(new QTableWidgetL(this))
    , pushButton_Low(new QPushButton(tr("下限全选"), this))
    , pushButton_Hight(new QPushButton(tr("上限全选"), this))
    , pushButton_OK(new QPushButton(tr("下一步"), this))
{
    setObjectName(QStringLiteral("ParametersChannel"));
    setWindowTitle(tr("通道配置"));
    setWindowIcon(QIcon(QStringLiteral(":/Halvex/Image/Parameters.png")));
    setStyleSheet(QStringLiteral("font: 16pt \"宋体\";"));
    resize(902, 554);
    Table->setObjectName(QStringLiteral("tableWidget"));
    pushButton_Low->setObjectName(QStringLiteral("pushButton_Low"));
    pushButton_Hight->setObjectName(QStringLiteral("pushButton_Hight"));
    pushButton_OK->setObjectName(QStringLiteral("pushButton_OK"));
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(15);
    buttons->addWidget(pushButton_Low);
    buttons->addWidget(pushButton_Hight);
    buttons->addStretch();
    buttons->addWidget(pushButton_OK);
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(6);
    layout->setContentsMargins(11, 11, 11, 11);
    layout->addWidget(Table, 1);
    layout->addLayout(buttons);
    // The user ends a typed limit or factor with Enter: a default button would take that key and
    // tick a whole column or leave the dialog instead.
    for (QPushButton *button : {pushButton_Low, pushButton_Hight, pushButton_OK})
        button->setAutoDefault(false);
    connect(pushButton_OK, &QPushButton::clicked, this, &ParametersChannel::OK_clicked);
    connect(pushButton_Low, &QPushButton::clicked, this, &ParametersChannel::Low_clicked);
    connect(pushButton_Hight, &QPushButton::clicked, this, &ParametersChannel::Hight_clicked);
    connect(Table, &QTableWidget::cellClicked, this, &ParametersChannel::tw_cellClicked);
}

// LimitColumns is set before InitTable because it decides both the header count and whether limit
// cells are made. Each row starts with the first project, the channel's own unit, M=1 and B=0
// (value unchanged), and limits 0 to 100 left unticked. The device cell holds j+1, one-based,
// which ReadRow turns back into an index.
void ParametersChannel::SetData(Struct_System *system)
{
    System = system;
    LimitColumns = system->Switch_Notification;
    ProjectNames = system->ProjectNames;
    pushButton_Low->setVisible(LimitColumns);
    pushButton_Hight->setVisible(LimitColumns);
    InitTable();
    for (int j = 0; j < system->ProjectDevices.size(); ++j) {
        const Tool::Struct_Collection &logger = system->ProjectDevices.at(j);
        for (int k = 0; k < logger.CHSerial.size(); ++k) {
            const int row = Table->rowCount();
            const QString unit = logger.CHUnit.value(k);
            Table->insertRow(row);
            Table->SetItem(row, DeviceColumn, QString::number(j + 1), false);
            Table->SetItem(row, ModelColumn, logger.Model, false);
            Table->SetItem(row, ChannelColumn, logger.CHSerial.at(k), false);
            Table->SetItem(row, UnitColumn, unit, false);
            Table->SetItem(row, ProjectColumn, ProjectNames.value(0), true);
            Table->SetItem(row, DisplayUnitColumn, unit, true);
            Table->SetItem(row, MColumn, QStringLiteral("1"), true);
            Table->SetItem(row, BColumn, QStringLiteral("0"), true);
            // Without notifications a row has only the first eight columns.
            if (!LimitColumns)
                continue;
            Table->SetCheckBox(row, LowNotifyColumn, false, true);
            Table->SetItem(row, LowColumn, QStringLiteral("0"), true);
            Table->SetCheckBox(row, HighNotifyColumn, false, true);
            Table->SetItem(row, HighColumn, QStringLiteral("100"), true);
        }
    }
    Table->resizeColumnsToContents();
}

// Eight columns, plus four limit columns only when LimitColumns is set. NoEditTriggers means cells
// change only through the editors tw_cellClicked opens.
void ParametersChannel::InitTable()
{
    QStringList headers{tr("设备序号"),
                        tr("设备类型"),
                        tr("通道序号"),
                        tr("通道单位"),
                        tr("项目"),
                        tr("显示单位"),
                        QStringLiteral("Mx+B(M)"),
                        QStringLiteral("Mx+B(B)")};
    if (LimitColumns)
        headers << tr("下限通知") << tr("下限") << tr("上限通知") << tr("上限");
    Table->setColumnCount(headers.size());
    Table->setHorizontalHeaderLabels(headers);
    Table->verticalHeader()->setVisible(false);
    Table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Table->setSelectionBehavior(QAbstractItemView::SelectRows);
    Table->horizontalHeader()->setStretchLastSection(true);
}

// Finishes the previous edit first, so its fill-down is done before a new editor opens. Columns
// without an editor still record the position; FinishEdit ignores them because they are not
// fill-down columns.
void ParametersChannel::tw_cellClicked(int row, int column)
{
    FinishEdit();
    EditRow = row;
    EditColumn = column;
    if (column == ProjectColumn)
        Table->SetComboBox(row, column, ProjectNames);
    else if (column == DisplayUnitColumn)
        Table->SetLineEdit(row, column, QString());
    else if (column == MColumn || column == BColumn || column == LowColumn || column == HighColumn)
        Table->SetLineEdit(row, column, NumberPattern);
}

// Enter is always consumed here, even with no editor open, so it never reaches QDialog.
void ParametersChannel::keyPressEvent(QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Esc in an open editor ends that edit as Enter does; only without one does it leave the table.
    const bool endsEdit = enter || (event->key() == Qt::Key_Escape && Table->isEditorOpen());
    if (!endsEdit) {
        QDialog::keyPressEvent(event);
        return;
    }
    if (Table->isEditorOpen())
        FinishEdit();
    event->accept();
}

// Esc without an open editor and closing the window both come here. An empty table leaves without
// asking.
void ParametersChannel::reject()
{
    // Leaving drops the wizard's whole project set-up, not only this table: the user says so first.
    if (Table->rowCount() > 0 &&
        !Prompt::instance().question(this, MessageTitle, tr("是否放弃本次项目设置？")))
        return;
    QDialog::reject();
}

void ParametersChannel::FinishEdit()
{
    Table->CloseEditor(-1, -1);
    const int row = EditRow;
    const int column = EditColumn;
    EditRow = EditColumn = -1;
    if (row < 0 || !FillDownColumns.contains(column) || column >= Table->columnCount())
        return;
    const QString text = cellText(row, column);
    for (int later = row + 1; later < Table->rowCount(); ++later)
        Table->SetItem(later, column, text, true);
}

// An empty string for a cell that has no item.
QString ParametersChannel::cellText(int row, int column) const
{
    const QTableWidgetItem *item = Table->item(row, column);
    return item ? item->text() : QString();
}

// The tick box is a child of the cell widget; with no widget, as when there are no limit columns,
// the result is false.
bool ParametersChannel::isChecked(int row, int column) const
{
    const QWidget *cell = Table->cellWidget(row, column);
    const QCheckBox *box = cell ? cell->findChild<QCheckBox *>() : nullptr;
    return box && box->isChecked();
}

// The stored flag, not the boxes themselves, decides the direction, so boxes ticked by hand do not
// change what the next click does. While everything is selected the button reads "取消全选".
void ParametersChannel::setAllChecked(QPushButton *button, bool &allChecked, const QString &selectText,
                                      int column)
{
    allChecked = !allChecked;
    const bool select = allChecked;
    button->setText(select ? tr("取消全选") : selectText);
    for (int row = 0; row < Table->rowCount(); ++row) {
        QWidget *cell = Table->cellWidget(row, column);
        if (QCheckBox *box = cell ? cell->findChild<QCheckBox *>() : nullptr)
            box->setChecked(select);
    }
}

void ParametersChannel::Low_clicked()
{
    setAllChecked(pushButton_Low, LowAllChecked, tr("下限全选"), LowNotifyColumn);
}

void ParametersChannel::Hight_clicked()
{
    setAllChecked(pushButton_Hight, HighAllChecked, tr("上限全选"), HighNotifyColumn);
}

// Rows are checked in order, and the first failing row's message is returned. Empty when every row
// passes or there are no rows.
QString ParametersChannel::CheckRows() const
{
    auto text = [this](int row, int column) { return cellText(row, column); };
    for (int row = 0; row < Table->rowCount(); ++row) {
        const QString unit = text(row, DisplayUnitColumn);
        if (unit.isEmpty())
            return tr("单位不能为空！");
        // The project record and the CSV header join the units with commas.
        if (unit.contains(QLatin1Char(',')))
            return tr("输入的显示单位异常！");
        if (!isNumber(text(row, MColumn)))
            return tr("输入的M参数异常！");
        if (!isNumber(text(row, BColumn)))
            return tr("输入的B参数异常！");
        if (LimitColumns && !isNumber(text(row, LowColumn)))
            return tr("输入的下限温度异常！");
        if (LimitColumns && !isNumber(text(row, HighColumn)))
            return tr("输入的上限温度异常！");
    }
    return QString();
}

// Builds a RunPlan only to run projectFault on the names and channels. The zero-based project
// index is shown one-based: index 1 gives "项目2".
QString ParametersChannel::ProjectMessage(const QList<Struct_ParametersChannel> &channels) const
{
    RunPlan table;
    table.projectNames = ProjectNames;
    table.channels = channels;
    const ProjectFault fault = table.projectFault();
    const QString project = tr("项目") + QString::number(fault.project + 1);
    switch (fault.kind) {
    case ProjectFault::NoChannels:
        return project + tr(":未选择通道！");
    case ProjectFault::TooManyUnits:
        return project + tr(":通道单位最多为两类！");
    case ProjectFault::None:
        break;
    }
    return QString();
}

// FinishEdit comes first, so the value still being typed and its fill-down are checked too. The
// system gets the list even when it is empty, but the dialog closes only when there is at least
// one channel.
void ParametersChannel::OK_clicked()
{
    FinishEdit();
    QString failure = CheckRows();
    QList<Struct_ParametersChannel> channels;
    if (failure.isEmpty()) {
        for (int row = 0; row < Table->rowCount(); ++row)
            channels << ReadRow(row);
        failure = ProjectMessage(channels);
    }
    if (!failure.isEmpty()) {
        Prompt::instance().information(this, MessageTitle, failure);
        return;
    }
    System->ProjectChannels = channels;
    if (!channels.isEmpty())
        accept();
}

// Device goes back to zero-based. Project is the index of the chosen name, -1 if that name is not
// in the list. Type, range and wiring are left as "Auto" here. Without notifications the limit
// fields keep the struct's defaults.
Struct_ParametersChannel ParametersChannel::ReadRow(int row) const
{
    auto text = [this, row](int column) { return cellText(row, column); };
    Struct_ParametersChannel entry;
    entry.Device = quint32(text(DeviceColumn).toInt() - 1);
    entry.Project = qint32(ProjectNames.indexOf(text(ProjectColumn)));
    entry.Channel = text(ChannelColumn);
    entry.Type = entry.Range = entry.Wire = QStringLiteral("Auto");
    entry.Unit = text(UnitColumn);
    entry.Offset_M = text(MColumn).toDouble();
    entry.Offset_B = text(BColumn).toDouble();
    entry.DisplayUnit = text(DisplayUnitColumn);
    if (LimitColumns) {
        entry.LowNotify = isChecked(row, LowNotifyColumn);
        entry.Low = text(LowColumn).toDouble();
        entry.HighNotify = isChecked(row, HighNotifyColumn);
        entry.High = text(HighColumn).toDouble();
    }
    return entry;
}
