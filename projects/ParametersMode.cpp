/*
 * Builds the acquisition set-up form in code and writes the user's choice into the settings
 * record. SetData must come first: it keeps the record and adds the modes, and adding the first
 * mode fires Mode_clicked, which fills the logger choices. The online mode lists the record's
 * Collections; the import mode lists stored loggers whose model is importable and fixes one
 * project and one logger. OK_clicked checks the loggers, then their channels, then the project
 * names, and only when all pass calls WriteSetup and accepts. Each logger combo's current index is
 * an index into Listed, so the combos and Listed are always refilled together.
 */
#include "ParametersMode.h"

#include "Clock.h"
#include "ProjectFileName.h"
#include "Prompt.h"
#include "Struct_System.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Choices of both count combos; Project_clicked ignores any other text.
const QStringList Counts{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")};

QFrame *separator(QWidget *parent, const QString &name)
{
    auto *line = new QFrame(parent);
    line->setObjectName(name);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

// Shows the current time, and cannot go before the start of 2020.
QDateTimeEdit *timeEdit(QWidget *parent, const QString &name)
{
    auto *edit = new QDateTimeEdit(parent);
    edit->setObjectName(name);
    edit->setMinimumDateTime(QDateTime(QDate(2020, 1, 1), QTime(0, 0)));
    edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    edit->setDateTime(Clock::instance().now());
    return edit;
}

} // namespace

ParametersMode::ParametersMode(QWidget *parent)
    : QDialog(parent)
    , MessageTitle(tr("警告"))
    , Modes{tr("在线"), tr("导入")}
{
    buildForm();
    connect(pushButton_OK, &QPushButton::clicked, this, &ParametersMode::OK_clicked);
    connect(comboBox_Mode, &QComboBox::currentTextChanged, this, &ParametersMode::Mode_clicked);
    connect(comboBox_Project, &QComboBox::currentTextChanged, this, &ParametersMode::Project_clicked);
    connect(comboBox_Device, &QComboBox::currentTextChanged, this, &ParametersMode::Device_clicked);
}

void ParametersMode::buildForm()
{
    setObjectName(QStringLiteral("ParametersMode"));
    setWindowTitle(tr("采集参数"));
    setWindowIcon(QIcon(QStringLiteral(":/Halvex/Image/Parameters.png")));
    setStyleSheet(QStringLiteral("font: 16pt \"宋体\";"));
    auto *grid = new QGridLayout(this);
    int row = 0;
    // Puts a label in column 0 and its field in column 1, then moves row on; row is shared by
    // reference with the separators.
    auto addRow = [&](const QString &labelName, const QString &text, QWidget *field) {
        auto *label = new QLabel(text, this);
        label->setObjectName(labelName);
        grid->addWidget(label, row, 0);
        grid->addWidget(field, row++, 1);
    };
    auto combo = [this](const QString &name, const QStringList &items) {
        auto *box = new QComboBox(this);
        box->setObjectName(name);
        box->addItems(items);
        return box;
    };
    // Left empty so that the first currentTextChanged comes from SetData, after the signals are
    // connected.
    comboBox_Mode = combo(QStringLiteral("comboBox_Mode"), {});
    addRow(QStringLiteral("label_Mode"), tr("采集方式："), comboBox_Mode);
    grid->addWidget(separator(this, QStringLiteral("line")), row++, 0, 1, 2);
    comboBox_Project = combo(QStringLiteral("comboBox_Project"), Counts);
    addRow(QStringLiteral("label_Project"), tr("项目个数："), comboBox_Project);
    // Only the first name field starts enabled, matching the count "1" that addItems selected
    // before any connection.
    for (int i = 1; i <= 3; ++i) {
        auto *edit = new QLineEdit(this);
        edit->setObjectName(QStringLiteral("lineEdit_Name%1").arg(i));
        edit->setEnabled(i == 1);
        NameEdits << edit;
        addRow(QStringLiteral("label_Name%1").arg(i), tr("项目名称："), edit);
    }
    grid->addWidget(separator(this, QStringLiteral("line_2")), row++, 0, 1, 2);
    comboBox_Device = combo(QStringLiteral("comboBox_Device"), Counts);
    comboBox_Device->setFixedWidth(50);
    addRow(QStringLiteral("label_Device"), tr("采集器个数："), comboBox_Device);
    // Only the first logger combo starts enabled, matching the logger count "1".
    for (int i = 1; i <= 3; ++i) {
        QComboBox *box = combo(QStringLiteral("comboBox_Device%1").arg(i), {});
        box->setEnabled(i == 1);
        DeviceCombos << box;
        addRow(QStringLiteral("label_Device%1").arg(i), tr("采集器："), box);
    }
    grid->addWidget(separator(this, QStringLiteral("line_3")), row++, 0, 1, 2);
    dateTimeEdit_Start = timeEdit(this, QStringLiteral("dateTimeEdit_Start"));
    addRow(QStringLiteral("label_Start"), tr("采集开始时间："), dateTimeEdit_Start);
    dateTimeEdit_End = timeEdit(this, QStringLiteral("dateTimeEdit_End"));
    addRow(QStringLiteral("label_End"), tr("采集结束时间："), dateTimeEdit_End);
    checkBox_Save = new QCheckBox(tr("数据保存"), this);
    checkBox_Save->setObjectName(QStringLiteral("checkBox_Save"));
    grid->addWidget(checkBox_Save, row, 0);
    pushButton_OK = new QPushButton(tr("下一步"), this);
    pushButton_OK->setObjectName(QStringLiteral("pushButton_OK"));
    grid->addWidget(pushButton_OK, row, 1, Qt::AlignRight);
}

// Models whose own record files the import path can read; the list decides which stored loggers
// the import mode offers.
QStringList ParametersMode::GetImportModels()
{
    return {QStringLiteral("VQ30"),        QStringLiteral("VQ40-L"),        QStringLiteral("VQ60"),
            QStringLiteral("VQ60 Plus"),   QStringLiteral("VQ70"),          QStringLiteral("VQ20-NTC"),
            QStringLiteral("VQ20-NTC-V1"), QStringLiteral("VQ20-NTC-V1.1"), QStringLiteral("VQ20-NTC-V2"),
            QStringLiteral("VQ20-RTD"),    QStringLiteral("VQ20-RTD-V1"),   QStringLiteral("VQ20-RTD-V2"),
            QStringLiteral("VQ20-TC"),     QStringLiteral("VQ20-TC-V1"),    QStringLiteral("VQ20-TC-V2"),
            QStringLiteral("VQ20-VS"),     QStringLiteral("VQ20-HT"),       QStringLiteral("VQ20-PCR"),
            QStringLiteral("VQ20-HT-8P"),  QStringLiteral("VQ80")};
}

void ParametersMode::SetData(Struct_System *system)
{
    System = system;
    Listed = system->Collections;
    comboBox_Mode->addItems(Modes);
}

void ParametersMode::Mode_clicked(const QString &mode)
{
    // All three combos and Listed are emptied before either is refilled, so no stale index stays
    // valid.
    for (QComboBox *box : std::as_const(DeviceCombos))
        box->clear();
    Listed.clear();
    const bool online = mode == Modes.first();
    if (online) {
        Listed = System->Collections;
    } else {
        QList<Tool::Struct_Collection> stored;
        // Nothing readable: the logger choices stay empty and OK is refused by the logger check.
        if (!Tool::getCollection(stored))
            return;
        const QStringList importModels = GetImportModels();
        for (const Tool::Struct_Collection &logger : std::as_const(stored)) {
            if (importModels.contains(logger.Model))
                Listed << logger;
        }
        // Import takes one project and one logger; through their signals these settings disable
        // the extra name fields and logger combos.
        comboBox_Project->setCurrentText(Counts.first());
        comboBox_Device->setCurrentText(Counts.first());
    }
    // Counts and times can be changed only online; in import mode they keep what was last set.
    for (QWidget *control :
         {static_cast<QWidget *>(comboBox_Project), static_cast<QWidget *>(comboBox_Device),
          static_cast<QWidget *>(dateTimeEdit_Start), static_cast<QWidget *>(dateTimeEdit_End)})
        control->setEnabled(online);
    // Every combo gets the same list in Listed's order, so index i in any combo is Listed[i].
    for (QComboBox *box : std::as_const(DeviceCombos)) {
        for (const Tool::Struct_Collection &logger : std::as_const(Listed))
            box->addItem(logger.Model + QLatin1Char('_') + logger.Serial);
    }
}

void ParametersMode::Project_clicked(const QString &count)
{
    if (!Counts.contains(count))
        return;
    // Example: "2" enables the second name field and disables the third.
    NameEdits.at(1)->setEnabled(count.toInt() >= 2);
    NameEdits.at(2)->setEnabled(count.toInt() >= 3);
}

void ParametersMode::Device_clicked(const QString &count)
{
    // A text that is not a number gives 0 and disables every logger combo.
    const int n = count.toInt();
    for (int i = 0; i < DeviceCombos.size(); ++i)
        DeviceCombos.at(i)->setEnabled(i < n);
}

// Returns 2 for a repeated choice, 1 for an empty one, 0 when all are set and distinct. Repeats
// are tested first, so two empty combos give 2; "A" and "" give 1.
int ParametersMode::CheckDevices(int count) const
{
    QStringList texts;
    for (int i = 0; i < count && i < DeviceCombos.size(); ++i)
        texts << DeviceCombos.at(i)->currentText();
    if (texts.removeDuplicates() > 0)
        return 2;
    return texts.contains(QString()) ? 1 : 0;
}

QString ParametersMode::LoggerWithoutChannels(int count) const
{
    if (comboBox_Mode->currentText() != Modes.first())
        return QString();
    for (int i = 0; i < count && i < DeviceCombos.size(); ++i) {
        // Index -1 of an empty combo yields a default logger with no channels, but CheckDevices
        // has already refused that case.
        if (Listed.value(DeviceCombos.at(i)->currentIndex()).CHSerial.isEmpty())
            return DeviceCombos.at(i)->currentText();
    }
    return QString();
}

// Codes 10 to 14 select OK_clicked's messages by code - 10: an empty name 10, a repeat of an
// earlier field 11, a failed database read 12, a name with stored rows 13, a name unfit for a file
// name 14. The first failing field decides, in field order.
int ParametersMode::CheckProjects(int count) const
{
    for (int i = 0; i < count && i < NameEdits.size(); ++i) {
        const QString name = NameEdits.at(i)->text();
        if (name.isEmpty())
            return 10;
        if (!ProjectFileName::fits(name))
            return 14;
        for (int j = 0; j < i; ++j) {
            if (NameEdits.at(j)->text() == name)
                return 11;
        }
        Tool::Struct_Parameters stored;
        Tool::Rows rows = Tool::Rows::None;
        if (!Tool::getParameters(stored, name, rows))
            return 12;
        // The name already has stored data, so a new project would clash with it.
        if (rows != Tool::Rows::None)
            return 13;
    }
    return 0;
}

void ParametersMode::OK_clicked()
{
    const int projects = comboBox_Project->currentText().toInt();
    const int loggers = comboBox_Device->currentText().toInt();
    const int deviceCode = CheckDevices(loggers);
    // Logger problems are reported before channel problems, and both before any project name is
    // looked at.
    if (deviceCode != 0) {
        Prompt::instance().information(this, MessageTitle,
                                       deviceCode == 2 ? tr("采集设备不能相同！") : tr("未选择采集设备！"));
        return;
    }
    // A logger registered without channels would only fail once the run sets it up.
    const QString bare = LoggerWithoutChannels(loggers);
    if (!bare.isEmpty()) {
        Prompt::instance().information(this, MessageTitle, tr("采集器 %1 未选择通道！").arg(bare));
        return;
    }
    const int projectCode = CheckProjects(projects);
    if (projectCode != 0) {
        // Kept in code order: index 0 is code 10, index 4 is code 14.
        const QStringList messages{tr("项目信息未设置！"), tr("项目名称相同！"), tr("数据库连接失败！"),
                                   tr("项目名称已存在！"), tr("项目名称过长，无法用作文件名！")};
        Prompt::instance().information(this, MessageTitle, messages.at(projectCode - 10));
        return;
    }
    // More than one logger is allowed; the message only warns, and the set-up goes on.
    if (loggers != 1)
        Prompt::instance().information(this, MessageTitle, tr("采集设备参数将以第一台设备为准！"));
    WriteSetup(loggers, projects);
    accept();
}

void ParametersMode::WriteSetup(int loggers, int projects)
{
    // hh is the 24-hour hour here, since the format has no AM/PM part.
    const QString format = QLatin1String("yyyy-MM-dd hh:mm:ss");
    System->SaveData = checkBox_Save->isChecked();
    System->Mode = comboBox_Mode->currentText();
    System->StartTime = dateTimeEdit_Start->dateTime().toString(format);
    System->EndTime = dateTimeEdit_End->dateTime().toString(format);
    // Both lists are rebuilt to exactly the chosen counts, so readers such as the import dialog
    // find their first entry at index 0.
    System->ProjectNames.clear();
    for (int i = 0; i < projects; ++i)
        System->ProjectNames << NameEdits.at(i)->text();
    System->ProjectDevices.clear();
    for (int i = 0; i < loggers; ++i)
        System->ProjectDevices << Listed.value(DeviceCombos.at(i)->currentIndex());
}
