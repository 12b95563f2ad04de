/*
 * The dialog between the calibration page and the run. SetData copies the project and logger from
 * the settings record and either lists the stored channel records or, when the project has none,
 * reads channels and coefficients from the logger on a worker and lists those. Next_clicked
 * collects the checked rows, checks the delay and temperatures when a field is connected, writes
 * everything back into the settings record and accepts. The constructor fills the temperature and
 * delay fields from settings rows; the destructor joins the worker and then saves the fields back.
 */
#include "CalibrationChannel.h"

#include "CalibrationDevices.h"
#include "Collection.h"
#include "CollectionRegistry.h"
#include "DeviceSession.h"
#include "FormWidgets.h"
#include "Prompt.h"
#include "QTableWidgetL.h"
#include "Struct_System.h"
#include "Vocabulary.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {
// Settings row names shared by LoadSettings and SaveSettings; the temperatures are stored
// comma-joined, e.g. "20,50,80".
const QString DelayRow = QStringLiteral("CalibrationDelay");
const QString TemperatureRow = QStringLiteral("CalibrationTemp");
// The field model meaning no field is connected: the dialog then runs manually, its temperature
// and delay fields are disabled and TakeAutomaticInput is skipped.
const QString NoField = QStringLiteral("Other");
// Matches the 3×3 grid built in BuildForm; LoadSettings fills at most this many fields and ignores
// extra saved parts.
constexpr int TemperatureFields = 9;
const char *const Headers[] = {
    QT_TRANSLATE_NOOP("CalibrationChannel", "状态"),     QT_TRANSLATE_NOOP("CalibrationChannel", "序号"),
    QT_TRANSLATE_NOOP("CalibrationChannel", "通道编号"), QT_TRANSLATE_NOOP("CalibrationChannel", "通道类型"),
    QT_TRANSLATE_NOOP("CalibrationChannel", "通道功能"), QT_TRANSLATE_NOOP("CalibrationChannel", "接线线制")};

// The conversion methods this calibration fits.
bool isCalibratable(const QString &method)
{
    // SetTable passes the record's Range here, so on a new project a channel with any other method
    // gets a box that cannot be ticked.
    return method == QLatin1String(Vocabulary::PlatinumIts90) ||
           method == QLatin1String(Vocabulary::PlatinumCvd) ||
           method == QLatin1String(Vocabulary::ThermistorRt) ||
           method == QLatin1String(Vocabulary::ThermistorTr);
}

// The field's validator lets through texts such as "1..5", "-" or "-3-", which would read as 0 and
// drive the field to 0 °C; and the saved settings row is not validated at all.
int firstNonNumber(const QStringList &temperatures)
{
    // Returns the index of the first bad text, e.g. {"20","1..5"} gives 1, which
    // TakeAutomaticInput reports as point 2; values that parse but are not finite are refused too.
    for (int k = 0; k < temperatures.size(); ++k) {
        bool ok = false;
        const double value = temperatures.at(k).toDouble(&ok);
        if (!ok || !qIsFinite(value))
            return k;
    }
    return -1;
}

// Turns a channel just read from the logger into a record under the project key; the offsets
// become text with six significant digits, e.g. 1.2345678 gives "1.23457".
Tool::Struct_CalibrationData recordOf(const QString &project, const Struct_Channel &channel)
{
    Tool::Struct_CalibrationData record;
    record.Name = project;
    record.Number = QString::number(channel.Number);
    record.Type = channel.Type;
    record.Range = channel.Range;
    record.Wire = channel.Wire;
    record.A = channel.A;
    record.B = channel.B;
    record.C = channel.C;
    record.D = channel.D;
    record.R0 = channel.R0;
    record.A4 = channel.A4;
    record.B4 = channel.B4;
    record.Offset_M = QString::number(double(channel.Offset_M), 'g', 6);
    record.Offset_B = QString::number(double(channel.Offset_B), 'g', 6);
    record.Parameter1 = channel.Parameter1;
    record.Parameter2 = channel.Parameter2;
    return record;
}
} // namespace

CalibrationChannel::CalibrationChannel(QWidget *parent)
    : QDialog(parent)
    , Worker(this)
{
    // BuildForm must come first: it creates Table and TempFields, which the next two calls use.
    BuildForm();
    SetTableHeader();
    LoadSettings();
}

CalibrationChannel::~CalibrationChannel()
{
    // The reader uses the driver until it has closed the link.
    Worker.join();
    // Runs whether the dialog was accepted or cancelled, so the fields' last contents are always
    // kept for the next time.
    SaveSettings();
}

void CalibrationChannel::BuildForm()
{
    setWindowTitle(tr("通道校准"));
    setWindowIcon(QIcon(QStringLiteral(":/Halvex/Image/Calibration.png")));
    setStyleSheet(QStringLiteral("font: 14pt \"宋体\";"));
    resize(962, 583);
    auto *grid = named(new QGridLayout(this), "gridLayout_3");
    auto *channels = named(new QGroupBox(tr("通道信息"), this), "groupBox_CH");
    auto *tableLayout = named(new QVBoxLayout(channels), "verticalLayout");
    Table = named(new QTableWidgetL(this), "tableWidget_Channel");
    tableLayout->addWidget(Table);

    auto *parameters = named(new QGroupBox(tr("校准参数"), this), "groupBox_Parameter");
    auto *fields = named(new QGridLayout(parameters), "gridLayout_Parameter");
    for (int row = 0; row < 3; ++row) {
        fields->addWidget(new QLabel(tr("温度点："), parameters), row, 0);
        for (int column = 0; column < 3; ++column) {
            // Fields are numbered row by row: row 1, column 2 gives field 6. TempFields keeps this
            // order, which LoadSettings and EnteredTemperatures rely on.
            const int k = row * 3 + column + 1;
            fields->addWidget(new QLabel(QStringLiteral("%1：").arg(k), parameters), row, 1 + column * 2);
            auto *field = new QLineEdit(parameters);
            field->setObjectName(QStringLiteral("lineEdit_Temp%1").arg(k));
            fields->addWidget(field, row, 2 + column * 2);
            TempFields << field;
        }
    }
    fields->addWidget(named(new QLabel(tr("稳定延迟："), parameters), "label_Delay"), 3, 0);
    // The "1" holds only until LoadSettings overwrites it with whatever the saved row reads.
    Delay = named(new QLineEdit(QStringLiteral("1"), parameters), "lineEdit_Delay");
    fields->addWidget(Delay, 3, 1, 1, 4);
    fields->addWidget(named(new QLabel(QStringLiteral("min"), parameters), "label_DelayUnit"), 3, 5);

    auto *data = named(new QGroupBox(tr("校准信息"), this), "groupBox_Data");
    Information = named(new QPlainTextEdit(data), "plainTextEdit_Data");
    (new QVBoxLayout(data))->addWidget(Information);

    AllButton = named(new QPushButton(tr("全选"), this), "pushButton_All");
    NextButton = named(new QPushButton(tr("下一步"), this), "pushButton_Next");
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(AllButton);
    buttons->addStretch();
    buttons->addWidget(NextButton);

    grid->addWidget(channels, 0, 0, 2, 1);
    grid->addWidget(parameters, 0, 1);
    grid->addWidget(data, 1, 1);
    grid->addLayout(buttons, 2, 0, 1, 2);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    connect(AllButton, &QPushButton::clicked, this, &CalibrationChannel::All_clicked);
    connect(NextButton, &QPushButton::clicked, this, &CalibrationChannel::Next_clicked);
}

void CalibrationChannel::SetTableHeader()
{
    QStringList headers;
    for (const char *header : Headers)
        headers << tr(header);
    Table->setColumnCount(headers.size());
    Table->setHorizontalHeaderLabels(headers);
    Table->verticalHeader()->setVisible(false);
    Table->setSelectionMode(QAbstractItemView::SingleSelection);
    // The pattern admits only digits, minus signs and dots, in any arrangement, so the texts are
    // checked again by firstNonNumber before use.
    for (QLineEdit *field : qAsConst(TempFields))
        field->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[-0-9.]+$")), field));
}

void CalibrationChannel::LoadSettings()
{
    QString delay;
    Tool::getSystemSet(DelayRow, delay);
    Delay->setText(delay);
    QString temperatures;
    Tool::getSystemSet(TemperatureRow, temperatures);
    // An empty saved row splits into one empty part, which leaves field 1 empty and therefore no
    // points entered.
    const QStringList parts = temperatures.split(QLatin1Char(','));
    for (int k = 0; k < TemperatureFields && k < parts.size(); ++k)
        TempFields.at(k)->setText(parts.at(k));
}

void CalibrationChannel::SaveSettings()
{
    Tool::modifySystemSet(DelayRow, Delay->text());
    // Only the leading run of filled fields is saved, so a gap drops every later point.
    Tool::modifySystemSet(TemperatureRow, EnteredTemperatures().join(QLatin1Char(',')));
}

QStringList CalibrationChannel::EnteredTemperatures() const
{
    QStringList texts;
    // With fields 1 and 2 filled, 3 empty and 4 filled, only the first two texts are returned.
    for (QLineEdit *field : TempFields) {
        if (field->text().isEmpty())
            break;
        texts << field->text();
    }
    return texts;
}

bool CalibrationChannel::IsAutomatic() const
{
    // Reads the settings record, so SetData must have run before this is called.
    return System->FieldModel != NoField;
}

void CalibrationChannel::SetData(Struct_System *system)
{
    System = system;
    // A copy: changes to its channel list stay local until Next_clicked writes the project back.
    Project = system->CurrentCalibration;
    Logger = system->CalibrationDevice;
    // One record per stored channel number, read under the project's key.
    for (const QString &number : qAsConst(Project.CHNumber)) {
        // A row that cannot be read stays an empty record, listed like the others.
        Tool::Struct_CalibrationData record;
        Tool::getCalibrationData(record, Project.TimeName, number);
        Records << record;
    }
    ShowInformation();
    Driver.reset(CreateCollection(Logger.Model));
    if (!IsAutomatic()) {
        Delay->setEnabled(false);
        for (QLineEdit *field : qAsConst(TempFields))
            field->setEnabled(false);
    }
    // No stored records means a new project, whose channels come from the logger; otherwise the
    // stored records are listed as fixed rows.
    if (Records.isEmpty())
        ReadLogger();
    else
        SetTable(true);
}

void CalibrationChannel::ShowInformation()
{
    const auto line = [this](const QString &text) { Information->appendPlainText(text); };
    line(tr("采集器"));
    line(tr("型号:") + Logger.Model);
    line(tr("序列号:") + Logger.Serial);
    line(tr("采集速率:") + Logger.Rate);
    line(tr("通信方式:") + Logger.SignalMode);
    line(QStringLiteral("IP/COM:") + Logger.Signal1);
    line(QStringLiteral("Port/BaudRate:") + Logger.Signal2);
    line(QString());
    line(tr("温场"));
    line(tr("型号:") + System->FieldModel);
    if (System->FieldModel != NoField) {
        line(tr("通信方式:") + System->FieldSignalMode);
        line(QStringLiteral("IP/COM:") + System->FieldSignal1);
        line(QStringLiteral("Port/BaudRate:") + System->FieldSignal2);
    }
    line(QString());
    line(tr("标准"));
    line(tr("型号:") + System->CriteriaModel);
    if (System->CriteriaModel == CalibrationDevices::Thermometer) {
        line(tr("通信方式:") + System->CriteriaSignalMode);
        line(QStringLiteral("Name:") + System->CriteriaSignal1);
    }
    line(QString());
    line(tr("校准需求"));
    line(tr("只支持热敏电阻 R(T)/T(R)、铂电阻 CVD/ITS90 校准"));
    line(tr("R(T)/T(R)校准不能少于4个温度点"));
    line(tr("CVD校准不能少于3个温度点"));
    line(tr("ITS90校准必须为3个或5个温度点，3个温度点为1个0℃、2个正温/2个负温，") +
         tr("5个温度点为1个0℃、2个正温、2个负温"));
}

void CalibrationChannel::ReadLogger()
{
    Collection *driver = Driver.get();
    // The task captures copies and the raw driver, never this, so it touches no dialog member; the
    // driver outlives it because the destructor joins the worker before the members go.
    const Tool::Struct_Collection logger = Logger;
    const QString readDone = tr("参数获取成功！");
    const QString readFailed = tr("参数获取失败！");
    Worker.run(
        tr("参数获取中，请稍等..."),
        [driver, logger, readDone, readFailed] {
            ChannelRead read;
            DeviceSession session(driver, logger);
            if (!session.open()) {
                read.message = session.message();
                return read;
            }
            // The first coefficient read that fails stops the loop; the list still holds every
            // channel GetChannel returned, and only those before the failure carry freshly read
            // coefficients.
            read.ok = driver && driver->GetChannel(read.payload);
            for (int i = 0; read.ok && i < read.payload.size(); ++i) {
                Struct_Channel channel = read.payload.at(i);
                read.ok = driver->GetCoefficient(channel);
                if (read.ok)
                    read.payload[i] = channel;
            }
            read.message = read.ok ? readDone : readFailed;
            // Reached on success and on a failed read alike; only a failed open returns earlier,
            // before this.
            session.close();
            return read;
        },
        [this](const ChannelRead &read) { Channel_slots(read); });
}

void CalibrationChannel::Channel_slots(const ChannelRead &read)
{
    // The records are rebuilt from whatever came back, even after a failure, so a partial read
    // still lists its channels; the message is shown only on failure.
    Records.clear();
    for (const Struct_Channel &channel : read.payload)
        Records << recordOf(Project.TimeName, channel);
    if (!read.ok)
        Prompt::instance().information(this, tr("提示"), read.message);
    SetTable(false);
}

void CalibrationChannel::SetTable(bool stored)
{
    // Emptied first so a repeated call replaces the rows instead of adding to them.
    Table->setRowCount(0);
    for (int row = 0; row < Records.size(); ++row) {
        const Tool::Struct_CalibrationData &record = Records.at(row);
        Table->insertRow(row);
        // Stored rows are ticked and fixed; new rows start unticked and can be ticked only when
        // their method is calibratable.
        Table->SetCheckBox(row, 0, stored, !stored && isCalibratable(record.Range));
        Table->SetItem(row, 1, QString::number(row + 1), false);
        Table->SetItem(row, 2, record.Number, false);
        Table->SetItem(row, 3, Tool::KeyToText(record.Type), false);
        Table->SetItem(row, 4, record.Range, false);
        Table->SetItem(row, 5, Tool::KeyToText(record.Wire), false);
    }
    Table->resizeColumnsToContents();
}

QCheckBox *CalibrationChannel::RowBox(int row) const
{
    // The box sits inside the cell's widget; a row without one gives null, which callers skip.
    const QWidget *cell = Table->cellWidget(row, 0);
    return cell ? cell->findChild<QCheckBox *>() : nullptr;
}

void CalibrationChannel::All_clicked()
{
    // The flag flips on every click even when no box changes; disabled boxes, stored or not
    // calibratable, keep their state.
    AllTicked = !AllTicked;
    AllButton->setText(AllTicked ? tr("取消全选") : tr("全选"));
    for (int row = 0; row < Table->rowCount(); ++row) {
        QCheckBox *box = RowBox(row);
        if (box && box->isEnabled())
            box->setChecked(AllTicked);
    }
}

QString CalibrationChannel::TakeAutomaticInput()
{
    if (Delay->text().isEmpty())
        return tr("稳定延时未设置！");
    // The delay takes what was typed whole or not at all: a rule that dropped the keys it did not
    // like made "0.5" five minutes.
    bool whole = false;
    // The whole text must be an integer: "5" gives 5, while "0.5" or "5 min" are refused.
    const int minutes = Delay->text().toInt(&whole);
    if (!whole)
        return tr("稳定延迟“%1”不是整数分钟！").arg(Delay->text());
    if (minutes < 0)
        return tr("稳定延迟“%1”不能小于 0 分钟！").arg(Delay->text());
    const QStringList temperatures = EnteredTemperatures();
    if (temperatures.isEmpty())
        return tr("校准温度未设置！");
    const int wrong = firstNonNumber(temperatures);
    if (wrong >= 0)
        return tr("温度点%1的“%2”不是数字！").arg(wrong + 1).arg(temperatures.at(wrong));
    // Written only after every check has passed, so a refusal leaves the settings record without
    // points.
    System->StableDelay = minutes;
    System->CalibrationPoints = temperatures;
    return QString();
}

void CalibrationChannel::Next_clicked()
{
    // Cleared first so a manual run, or a refused automatic input, leaves no points behind from an
    // earlier run.
    System->CalibrationPoints.clear();
    QList<Tool::Struct_CalibrationData> chosen;
    for (int row = 0; row < Records.size(); ++row) {
        const QCheckBox *box = RowBox(row);
        if (box && box->isChecked())
            chosen << Records.at(row);
    }
    // Refusals in order: no channel ticked, then the automatic input's first error; a manual run
    // with channels ticked is never refused.
    const QString refusal = chosen.isEmpty() ? tr("请先选择通道！")
                            : IsAutomatic()  ? TakeAutomaticInput()
                                             : QString();
    if (!refusal.isEmpty()) {
        Prompt::instance().information(this, tr("提示"), refusal);
        return;
    }
    // The channel list is replaced by the ticked rows' numbers in row order; for a stored project
    // every row is ticked, so its list keeps the same numbers.
    Project.CHNumber.clear();
    for (const Tool::Struct_CalibrationData &record : qAsConst(chosen))
        Project.CHNumber << record.Number;
    System->CurrentCalibration = Project;
    System->CalibrationResults = chosen;
    accept();
}
