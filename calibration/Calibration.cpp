/*
 * Calibration page: a settings row picks the logger, the temperature field and the reference
 * standard, a tree lists stored calibration projects with their channels, and a table shows
 * per-channel results. Starting checks the device choices, copies them into the shared
 * Struct_System and runs the channel dialog and then the work dialog before reloading the tree.
 * The tree's context menu first ticks the project under the cursor; view, refit, delete, continue
 * and ini export then work on that ticked project. SetData must come before any start, since the
 * System pointer and the logger list come from it. Results holds the rows the table shows and
 * feeds refits and export.
 */
#include "Calibration.h"

#include "BleBackend.h"
#include "CalibrationChannel.h"
#include "CalibrationDevices.h"
#include "CalibrationMath.h"
#include "CalibrationRecoveryPrompt.h"
#include "CalibrationScan.h"
#include "CalibrationStore.h"
#include "CalibrationWork.h"
#include "ChannelList.h"
#include "Clock.h"
#include "CoefficientIni.h"
#include "FormWidgets.h"
#include "ProjectTree.h"
#include "Prompt.h"
#include "Struct_System.h"

#include <QComboBox>
#include <QContextMenuEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLoggingCategory>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
Q_LOGGING_CATEGORY(lcPage, "tovrel.calibration.page")

const QString NoDevice = QStringLiteral("Other");
const char *const FieldTypes[] = {"Vornak", "Vornak-R", "Brasel", "Brasel-R", "Other"};
// Thirteen headers in the same order as the cells ShowResults builds for each record; marked for
// translation under the Calibration context and translated in BuildForm, while the coefficient
// letters stay as they are.
const char *const ResultHeaders[] = {QT_TRANSLATE_NOOP("Calibration", "通道序号"),
                                     QT_TRANSLATE_NOOP("Calibration", "通道类型"),
                                     QT_TRANSLATE_NOOP("Calibration", "通道功能"),
                                     QT_TRANSLATE_NOOP("Calibration", "接线线制"),
                                     "A",
                                     "B",
                                     "C",
                                     "D",
                                     "R0",
                                     "A4",
                                     "B4",
                                     QT_TRANSLATE_NOOP("Calibration", "校准标准"),
                                     QT_TRANSLATE_NOOP("Calibration", "校准数据")};

// For these two field types FillCriteria offers the field itself as the first standard.
bool isReferenceField(const QString &type)
{
    return type == CalibrationDevices::TankR || type == CalibrationDevices::DryR;
}
} // namespace

Calibration::Calibration(QWidget *parent)
    : QWidget(parent)
    , MessageTitle(tr("提示"))
{
    // BuildForm must run first, because the actions, the menu and FillCriteria all use its
    // widgets.
    BuildForm();
    Menu = new QMenu(this);
    ViewAction = new QAction(tr("查看项目"), this);
    RecalculateAction = new QAction(tr("重新计算"), this);
    DeleteAction = new QAction(tr("删除项目"), this);
    ContinueAction = new QAction(tr("继续校准"), this);
    ExportAction = new QAction(tr("Ini导出"), this);
    Menu->addActions({ViewAction, DeleteAction, RecalculateAction, ContinueAction, ExportAction});
    connect(Menu, &QMenu::triggered, this, &Calibration::onGrpMenuTriggered);
    // Runs after BuildForm's connections with an empty type, so no field is prepended and the
    // refill reaches Criteria_clicked with the first standard as current text.
    FillCriteria(QString());
}

Calibration::~Calibration() = default;

void Calibration::BuildForm()
{
    setObjectName(QStringLiteral("CalibrationClass"));
    setWindowTitle(QStringLiteral("Calibration"));
    auto *settings = new QGroupBox(tr("校准设置"), this);
    auto *choice = new QGridLayout(settings);
    LoggerCombo = named(new QComboBox(settings), "comboBox_Collection");
    FieldCombo = named(new QComboBox(settings), "comboBox_Field");
    // Filled before the currentTextChanged connection below, so filling the combo never calls
    // Field_clicked.
    for (const char *type : FieldTypes)
        FieldCombo->addItem(QString::fromLatin1(type));
    FieldButton = named(new QPushButton(tr("通信设置"), settings), "pushButton_Field");
    CriteriaCombo = named(new QComboBox(settings), "comboBox_Criteria");
    CriteriaButton = named(new QPushButton(tr("通信设置"), settings), "pushButton_Criteria");
    StartButton = named(new QPushButton(tr("校准"), settings), "pushButton_Calibration");
    choice->addWidget(new QLabel(tr("采集设备："), settings), 0, 0);
    choice->addWidget(LoggerCombo, 0, 1);
    choice->addWidget(new QLabel(tr("温场："), settings), 0, 2);
    choice->addWidget(FieldCombo, 0, 3);
    choice->addWidget(FieldButton, 0, 4);
    choice->addWidget(new QLabel(tr("标准："), settings), 0, 5);
    choice->addWidget(CriteriaCombo, 0, 6);
    choice->addWidget(CriteriaButton, 0, 7);
    choice->addWidget(StartButton, 0, 8);

    auto *records = new QGroupBox(tr("校准记录"), this);
    Tree = named(new QTreeWidget(records), "treeWidget_Result");
    (new QVBoxLayout(records))->addWidget(Tree);

    auto *data = new QGroupBox(tr("校准数据"), this);
    ResultTable = named(new QTableWidget(data), "tableWidget_Result");
    QStringList headers;
    for (const char *header : ResultHeaders)
        headers << tr(header);
    ResultTable->setColumnCount(headers.size());
    ResultTable->setHorizontalHeaderLabels(headers);
    ResultTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ResultTable->setSelectionMode(QAbstractItemView::SingleSelection);
    ResultTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    ResultTable->horizontalHeader()->setStretchLastSection(true);
    ResultTable->verticalHeader()->setVisible(false);
    (new QVBoxLayout(data))->addWidget(ResultTable);

    auto *lower = new QHBoxLayout;
    lower->addWidget(records, 1);
    lower->addWidget(data, 3);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(settings);
    layout->addLayout(lower, 1);

    connect(StartButton, &QPushButton::clicked, this, &Calibration::Calibration_clicked);
    connect(FieldCombo, &QComboBox::currentTextChanged, this, &Calibration::Field_clicked);
    connect(FieldButton, &QPushButton::clicked, this, &Calibration::FieldScan_clicked);
    connect(CriteriaButton, &QPushButton::clicked, this, &Calibration::CriteriaScan_clicked);
    connect(CriteriaCombo, &QComboBox::currentTextChanged, this, &Calibration::Criteria_clicked);
    connect(Tree, &QTreeWidget::itemClicked, this, &Calibration::treeItemChanged);
    connect(Tree, &QTreeWidget::itemDoubleClicked, this, &Calibration::treeDoubleChanged);
}

void Calibration::SetData(Struct_System *system)
{
    System = system;
    Loggers = system->Collections;
    for (const Tool::Struct_Collection &logger : qAsConst(Loggers))
        LoggerCombo->addItem(logger.Serial);
    LoadProjects();
}

void Calibration::Inform(const QString &text)
{
    Prompt::instance().information(this, MessageTitle, text);
}

void Calibration::FillCriteria(const QString &fieldType)
{
    // Order of offers: a reference field first when chosen, then "Other", then the thermometer
    // when Bluetooth LE is available.
    QStringList standards{NoDevice};
    // The thermometer is a Bluetooth LE instrument: offered only where a Bluetooth stack is at hand.
    if (BleBackend::available())
        standards << CalibrationDevices::Thermometer;
    if (isReferenceField(fieldType))
        standards.prepend(fieldType);
    CriteriaCombo->clear();
    CriteriaCombo->addItems(standards);
}

void Calibration::Field_clicked(const QString &type)
{
    FieldSetting.Model = type;
    // "Other" needs no connection, so it counts as connected and its communication button is
    // disabled; every other field stays unconnected until its scan dialog says otherwise.
    FieldSetting.Connected = type == NoDevice;
    FieldButton->setEnabled(type != NoDevice);
    FillCriteria(type);
}

void Calibration::Criteria_clicked(const QString &type)
{
    CriteriaSetting.Model = type;
    CriteriaSetting.Connected = type == CalibrationDevices::Thermometer;
    // The communication button is enabled only for the thermometer, the only standard
    // CriteriaScan_clicked lets the user configure.
    CriteriaButton->setEnabled(CriteriaSetting.Connected);
}

void Calibration::EditConnection(Struct_DeviceSetting &setting)
{
    CalibrationScan dialog;
    dialog.SetDevice(setting);
    Prompt::instance().runDialog(&dialog);
    // The setting is replaced by the dialog's device once it closes, whichever way it was closed.
    setting = dialog.GetDevice();
}

void Calibration::FieldScan_clicked()
{
    // The model is refreshed from the combo first, so the dialog starts from the current choice.
    FieldSetting.Model = FieldCombo->currentText();
    EditConnection(FieldSetting);
}

void Calibration::CriteriaScan_clicked()
{
    if (CriteriaCombo->currentText() != CalibrationDevices::Thermometer) {
        Inform(tr("当前标准无需设置通信信息!"));
        return;
    }
    CriteriaSetting.Model = CriteriaCombo->currentText();
    EditConnection(CriteriaSetting);
}

// The checks run in order and the first failure shows its message and returns without touching
// System. A real field with "Other" as standard is refused, so a connected Vornak field with
// "Other" fails the third check. Only when all checks pass are both settings copied into System,
// which the dialogs started afterwards receive.
bool Calibration::CheckDevices()
{
    if (FieldSetting.Model != NoDevice && !FieldSetting.Connected) {
        Inform(tr("温场未连接!"));
        return false;
    }
    if (CriteriaSetting.Model == CalibrationDevices::Thermometer && !CriteriaSetting.Connected) {
        Inform(tr("标准未连接!"));
        return false;
    }
    if (FieldSetting.Model != NoDevice && CriteriaSetting.Model == NoDevice) {
        Inform(tr("当前温场不支持标准手动采集!"));
        return false;
    }
    System->FieldModel = FieldSetting.Model;
    System->FieldSignalMode = FieldSetting.SignalMode;
    System->FieldSignal1 = FieldSetting.Signal1;
    System->FieldSignal2 = FieldSetting.Signal2;
    System->CriteriaModel = CriteriaSetting.Model;
    System->CriteriaSignalMode = CriteriaSetting.SignalMode;
    System->CriteriaSignal1 = CriteriaSetting.Signal1;
    System->CriteriaSignal2 = CriteriaSetting.Signal2;
    return true;
}

void Calibration::Calibration_clicked()
{
    if (Loggers.isEmpty()) {
        Inform(tr("未选择采集器!"));
        return;
    }
    if (!CheckDevices())
        return;
    // currentIndex is -1 when nothing is selected; clamping to 0 is in range because the list was
    // checked non-empty above.
    const Tool::Struct_Collection &logger = Loggers.at(qMax(0, LoggerCombo->currentIndex()));
    Tool::Struct_Calibration project;
    // Keyed by the second: two starts within one second share a key.
    project.TimeName = Clock::instance().now().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    project.Model = logger.Model;
    project.Serial = logger.Serial;
    StartCalibration(project);
}

// Also serves continued projects, so the logger is looked up by serial and model among the current
// Loggers rather than taken from the combo.
void Calibration::StartCalibration(const Tool::Struct_Calibration &project)
{
    const Tool::Struct_Collection *logger = nullptr;
    for (const Tool::Struct_Collection &candidate : qAsConst(Loggers)) {
        if (candidate.Serial == project.Serial && candidate.Model == project.Model) {
            logger = &candidate;
            break;
        }
    }
    if (project.TimeName.isEmpty()) {
        Inform(tr("项目信息异常!"));
        return;
    }
    if (!logger) {
        Inform(tr("选择的采集器未连接!"));
        return;
    }
    // What an interrupted calibration left on the logger goes back before it is opened again.
    if (!CalibrationRecoveryPrompt::offerFor(this, logger->Model, logger->Serial, tr("校准未开始")))
        return;
    // Set before the dialogs are built, because both read the project and the logger from System.
    System->CurrentCalibration = project;
    System->CalibrationDevice = *logger;
    CalibrationChannel channels;
    channels.SetData(System);
    // The work dialog runs only after the channel dialog is accepted; cancelling it leaves the
    // tree and table untouched.
    if (Prompt::instance().runDialog(&channels) != QDialog::Accepted)
        return;
    CalibrationWork work;
    work.SetCalibration(System);
    Prompt::instance().runDialog(&work);
    LoadProjects();
    RereadResults(project.TimeName);
}

// Re-reads only the shown rows that belong to this project key, keeping their channel numbers;
// other projects' rows stay as they are.
void Calibration::RereadResults(const QString &key)
{
    bool shown = false;
    for (Tool::Struct_CalibrationData &record : Results) {
        if (record.Name != key)
            continue;
        // Copied first because LoadChannelResult resets the record, and its Number with it, before
        // reading.
        const QString number = record.Number;
        LoadChannelResult(key, number, record);
        shown = true;
    }
    if (shown)
        ShowResults();
}

// Tree rows and Projects are built in the same order, so tree row i is Projects[i], which
// CheckedProject and the menu actions rely on. A failed read leaves both empty.
void Calibration::LoadProjects()
{
    Tree->clear();
    Tree->setColumnCount(1);
    Tree->setHeaderLabel(tr("项目列表"));
    Projects.clear();
    QList<Tool::Struct_Calibration> stored;
    if (!Tool::getCalibration(stored, QString()))
        return;
    // The newest project first.
    for (auto it = stored.crbegin(); it != stored.crend(); ++it)
        Projects << *it;
    const Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled;
    for (const Tool::Struct_Calibration &project : qAsConst(Projects)) {
        auto *top =
            new QTreeWidgetItem(Tree, QStringList{project.TimeName + QLatin1Char('-') + project.Serial});
        top->setFlags(flags);
        top->setCheckState(0, Qt::Unchecked);
        for (const QString &number : project.CHNumber) {
            auto *channel = new QTreeWidgetItem(top, QStringList{number});
            channel->setFlags(flags);
            channel->setCheckState(0, Qt::Unchecked);
        }
    }
}

int Calibration::CheckedProject() const
{
    const int index = ProjectTree::tickedProject(Tree);
    // An index beyond Projects becomes -1, as does a negative one.
    return index < Projects.size() ? index : -1;
}

bool Calibration::LoadChannelResult(const QString &key, const QString &number,
                                    Tool::Struct_CalibrationData &record)
{
    // Reset first, so nothing from a record read earlier is carried into this one.
    record = Tool::Struct_CalibrationData();
    return Tool::getCalibrationData(record, key, number);
}

// Returns false only when no project is ticked, and then leaves records and Current as they were.
// Child j of the tree row pairs with CHNumber[j], up to the shorter of the two. Every ticked
// channel adds a record in tree order, including unreadable ones, whose numbers also go to
// unreadable.
bool Calibration::MarkedResults(QList<Tool::Struct_CalibrationData> &records, QStringList &unreadable)
{
    const int index = CheckedProject();
    if (index < 0)
        return false;
    Current = Projects.at(index);
    const QTreeWidgetItem *top = Tree->topLevelItem(index);
    for (int j = 0; j < top->childCount() && j < Current.CHNumber.size(); ++j) {
        if (top->child(j)->checkState(0) == Qt::Unchecked)
            continue;
        Tool::Struct_CalibrationData record;
        if (!LoadChannelResult(Current.TimeName, Current.CHNumber.at(j), record))
            unreadable << Current.CHNumber.at(j);
        records << record;
    }
    return true;
}

// Stops at the first unreadable channel; a project with no channels counts as readable.
bool Calibration::IsReadable(const Tool::Struct_Calibration &project)
{
    for (const QString &number : project.CHNumber) {
        Tool::Struct_CalibrationData record;
        if (!LoadChannelResult(project.TimeName, number, record))
            return false;
    }
    return true;
}

void Calibration::ViewProject()
{
    Results.clear();
    QStringList unreadable;
    // A channel whose row cannot be read is shown as an empty row.
    if (MarkedResults(Results, unreadable))
        ShowResults();
}

void Calibration::ShowResults()
{
    // Rebuilt from scratch in the column order of ResultHeaders, with the two lists joined by
    // commas.
    ResultTable->setRowCount(0);
    for (int row = 0; row < Results.size(); ++row) {
        const Tool::Struct_CalibrationData &r = Results.at(row);
        const QStringList cells{r.Number,
                                r.Type,
                                r.Range,
                                r.Wire,
                                r.A,
                                r.B,
                                r.C,
                                r.D,
                                r.R0,
                                r.A4,
                                r.B4,
                                r.CList.join(QLatin1Char(',')),
                                r.DList.join(QLatin1Char(','))};
        ResultTable->insertRow(row);
        for (int column = 0; column < cells.size(); ++column)
            ResultTable->setItem(row, column, new QTableWidgetItem(cells.at(column)));
    }
    ResultTable->resizeColumnsToContents();
}

void Calibration::Recalculate()
{
    QList<Tool::Struct_CalibrationData> marked;
    QStringList unreadable;
    if (!MarkedResults(marked, unreadable))
        return;
    QList<Tool::Struct_CalibrationData> refitted;
    // Works on copies, so Results is untouched until the store succeeds.
    for (Tool::Struct_CalibrationData record : qAsConst(marked)) {
        // An unreadable row is never stored back as an empty one.
        if (record.Name.isEmpty())
            continue;
        // Methods without a fit are stored back unchanged.
        CalibrationMath::FitChannel(record);
        refitted << record;
    }
    if (!unreadable.isEmpty())
        qCWarning(lcPage).noquote() << "Recalculation of" << Current.TimeName
                                    << "skips the unreadable channels" << unreadable.join(QLatin1Char(','));
    // All rows or none: a failure leaves every row as it was.
    if (!CalibrationStore::replaceChannels(refitted)) {
        Inform(tr("数据库保存数据失败！"));
        return;
    }
    // The table then shows only the refitted rows, without the skipped unreadable ones.
    Results = refitted;
    ShowResults();
}

void Calibration::DeleteProject()
{
    // The ticked project, which the menu's row made so: the question names it.
    const int index = CheckedProject();
    if (index < 0) {
        Inform(tr("请先选择需要删除的项目!"));
        return;
    }
    const Tool::Struct_Calibration project = Projects.at(index);
    if (!Prompt::instance().question(
            this, MessageTitle,
            tr("删除项目“%1”？").arg(project.TimeName + QLatin1Char('-') + project.Serial)))
        return;
    // The project and its channel rows go together or not at all.
    if (!CalibrationStore::remove(project)) {
        Inform(tr("删除数据失败!"));
        return;
    }
    // Cleared before the reload, so the table no longer shows rows of the deleted project.
    Results.clear();
    LoadProjects();
    ShowResults();
}

void Calibration::ContinueProject()
{
    const int index = CheckedProject();
    const Tool::Struct_Calibration project = index < 0 ? Tool::Struct_Calibration() : Projects.at(index);
    // A channel row that cannot be read would be calibrated as an empty channel and its results
    // written to the wrong one.
    if (!IsReadable(project)) {
        Inform(tr("项目信息异常!"));
        return;
    }
    if (CheckDevices())
        StartCalibration(project);
}

void Calibration::ExportIni()
{
    // The ticked project's marked channels, shown as they go: the table never shows one project
    // while the file gets another's. Without a ticked project, the channels the table shows.
    if (CheckedProject() >= 0)
        ViewProject();
    if (Results.isEmpty()) {
        Inform(tr("请先选择需要导出的通道!"));
        return;
    }
    // Refused holds the channels whose data cannot be fitted; they are listed in every message and
    // passed to Write along with all rows.
    const QStringList refused = CoefficientIni::Refused(Results);
    const QString notExported =
        tr("以下通道的校准数据无法拟合，未导出：%1").arg(ChannelList::joined(refused));
    // When every channel is refused no file is asked for or written.
    if (refused.size() == Results.size()) {
        Inform(tr("所选通道都没有可导出的校准系数！") + QLatin1Char('\n') + notExported);
        return;
    }
    const QString path = withEnding(Prompt::instance().saveFileName(this, tr("保存文件"), QString(),
                                                                    QStringLiteral("Config Files (*.ini)")),
                                    QStringLiteral(".ini"));
    // An empty path means the save dialog was cancelled; withEnding supplies the ".ini" ending
    // otherwise.
    if (path.isEmpty())
        return;
    if (!CoefficientIni::Write(path, Results, refused))
        Inform(tr("数据导出失败！"));
    else if (refused.isEmpty())
        Inform(tr("数据导出成功！"));
    else
        Inform(tr("数据导出成功！") + QLatin1Char('\n') + notExported);
}

void Calibration::treeItemChanged(QTreeWidgetItem *item, int)
{
    ProjectTree::applyTick(Tree, item);
}

void Calibration::treeDoubleChanged(QTreeWidgetItem *, int)
{
    ViewProject();
}

void Calibration::contextMenuEvent(QContextMenuEvent *event)
{
    // The menu opens only over a non-empty tree that has a current item.
    if (Tree->topLevelItemCount() == 0 || !Tree->underMouse() || !Tree->currentItem())
        return;
    // The row under the menu becomes the ticked project before the menu opens, so every action
    // works on that row's project.
    ProjectTree::takeProject(Tree, ProjectTree::menuRow(Tree, *event));
    Menu->exec(QCursor::pos());
    event->accept();
}

void Calibration::onGrpMenuTriggered(QAction *action)
{
    // Dispatch is by action identity, matching the pointers created in the constructor.
    if (action == ViewAction)
        ViewProject();
    else if (action == RecalculateAction)
        Recalculate();
    else if (action == DeleteAction)
        DeleteProject();
    else if (action == ContinueAction)
        ContinueProject();
    else if (action == ExportAction)
        ExportIni();
}
