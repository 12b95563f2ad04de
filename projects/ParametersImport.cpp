/*
 * Runs the import dialog as a chain of jobs on Worker: open and read a file, select a range at an
 * interval, put grid times on the shown rows, store the project. In each job the first lambda runs
 * on the worker's thread and uses only what it captured by value; the second gets its result and
 * updates the dialog. Rows keeps every record as read, while Table holds what is shown, which is
 * what Time_clicked and Save_clicked take. RangeStart, RangeEnd and Interval carry the last
 * accepted selection into the grid times and the stored project.
 */
#include "ParametersImport.h"

#include "Clock.h"
#include "Collection.h"
#include "CollectionRegistry.h"
#include "ImportRowModel.h"
#include "Prompt.h"
#include "RunTable.h"
#include "Struct_System.h"
#include "ToolSql.h"
#include "ui_ParametersImport.h"

#include <QRegularExpressionValidator>

ParametersImport::ParametersImport(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::ParametersImport)
    , Table(new ImportRowModel(this))
    , Worker(this)
    , InformTitle(tr("提示"))
    , WarnTitle(tr("警告"))
    , NoRecords(tr("文件中没有采集数据！"))
{
    ui->setupUi(this);
    // Only digits and dots get in, so text such as "1..2" can still reach the interval checks in
    // Set_clicked and Save_clicked.
    ui->lineEdit_Interval->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]+$")), this));
    RunTable::setUp(ui->tableWidget, Table);
    ui->tableWidget->setSelectionMode(QAbstractItemView::SingleSelection);
    connect(ui->pushButton_Open, &QPushButton::clicked, this, &ParametersImport::Open_clicked);
    connect(ui->pushButton_Set, &QPushButton::clicked, this, &ParametersImport::Set_clicked);
    connect(ui->pushButton_Time, &QPushButton::clicked, this, &ParametersImport::Time_clicked);
    connect(ui->pushButton_Save, &QPushButton::clicked, this, &ParametersImport::Save_clicked);
}

ParametersImport::~ParametersImport()
{
    // Waits for any running job before the ui goes, since the result lambdas touch it; Worker is
    // destroyed before Driver, so no job outlives the driver.
    Worker.join();
    delete ui;
}

void ParametersImport::SetData(Struct_System *system)
{
    // value(0) gives an empty name and a default logger when the lists are empty; a previous
    // driver is replaced.
    Source.Name = system->ProjectNames.value(0);
    Source.Logger = system->ProjectDevices.value(0);
    Driver.reset(CreateCollection(Source.Logger.Model));
}

void ParametersImport::Open_clicked()
{
    const QString path = Prompt::instance().openFileName(this, tr("选择文件"), QStringLiteral("./"),
                                                         QStringLiteral("Text files (*.csv)"));
    if (path.isEmpty())
        return;
    // Without a driver the file cannot be read; the message is the same as for a file the driver
    // refuses.
    if (!Driver) {
        warn(tr("未检测到通道！"));
        return;
    }
    // The job holds a raw pointer; the destructor's join keeps the driver alive while it runs.
    Collection *driver = Driver.get();
    Worker.run(
        tr("数据读取中，请稍等..."),
        [driver, path] {
            // The job itself always reports success; a refused or partial file shows up in Opened
            // and Complete.
            return PageResult<ImportRead>{true, QString(), ImportRows::readFile(*driver, path)};
        },
        [this](const PageResult<ImportRead> &result) { ReadRecords(result.payload); });
}

void ParametersImport::ReadRecords(const ImportRead &read)
{
    if (!read.Opened) {
        warn(tr("未检测到通道！"));
        return;
    }
    // A header without records has nothing to show, to select or to store, and no range of its own.
    if (read.Complete && read.Rows.isEmpty()) {
        warn(NoRecords);
        return;
    }
    // Each column is headed by its channel number as text.
    Source.Labels.clear();
    Source.Units.clear();
    for (const Struct_Channel &channel : read.Channels) {
        Source.Labels << QString::number(channel.Number);
        Source.Units << channel.Unit;
    }
    // The full read is kept so that a later selection can start again from every record.
    Rows = read.Rows;
    if (!ImportRows::timeRange(Rows, RangeStart, RangeEnd)) {
        // No record: a range that every time lies outside.
        const QDateTime now = Clock::instance().now();
        // Start ten years ahead and end ten years back, so start lies after end.
        RangeStart = now.addYears(10);
        RangeEnd = now.addYears(-10);
    }
    // A partial read is still shown before its warning, but Set and Save are not enabled for it.
    InitTable();
    ShowRows(Rows);
    ShowRead();
    if (!read.Complete) {
        warn(tr("采集数据不匹配，读取失败！"));
        return;
    }
    ui->pushButton_Set->setEnabled(true);
    ui->pushButton_Save->setEnabled(true);
    // Grid times need an accepted selection first, so this button waits for Set_clicked.
    ui->pushButton_Time->setEnabled(false);
    inform(tr("数据读取成功！"));
}

void ParametersImport::ShowRead()
{
    // Neither edit can go before the first record's time.
    for (QDateTimeEdit *edit : {ui->dateTimeEdit_Start, ui->dateTimeEdit_End})
        edit->setMinimumDateTime(RangeStart);
    ui->dateTimeEdit_Start->setDateTime(RangeStart);
    ui->dateTimeEdit_End->setDateTime(RangeEnd);
    double measured = 0;
    // With fewer than two rows, Interval and the field keep what they held.
    if (ImportRows::firstInterval(Rows, measured)) {
        Interval = measured;
        ui->lineEdit_Interval->setText(ImportRows::intervalText(measured));
    }
}

void ParametersImport::InitTable()
{
    Table->setChannels(Source.Labels);
}

void ParametersImport::ShowRows(const ImportRowStore &rows)
{
    Table->setRows(rows);
    ui->tableWidget->resizeColumnsToContents();
}

void ParametersImport::Set_clicked()
{
    const QDateTime start = ui->dateTimeEdit_Start->dateTime();
    const QDateTime end = ui->dateTimeEdit_End->dateTime();
    // Equal start and end pass.
    if (end < start) {
        warn(tr("开始时间不能大于结束时间！"));
        return;
    }
    // Judged before the rows are looked at, so that a refused field is said at once.
    double interval = 0;
    if (!ImportRows::intervalMs(ui->lineEdit_Interval->text(), interval)) {
        warn(tr("扫描间隔异常！"));
        return;
    }
    // A copy for the job, which must not read the member from the worker's thread.
    const ImportRowStore rows = Rows;
    Worker.run(
        tr("数据处理中，请稍等..."),
        [rows, start, end, interval] {
            return PageResult<ImportSelection>{true, QString(),
                                               ImportRows::select(rows, start, end, interval)};
        },
        [this, start, end, interval](const PageResult<ImportSelection> &result) {
            const ImportSelection &selection = result.payload;
            // Range, interval and the Time button change only when the selection is in range and
            // aligned; a refused one leaves the last accepted state.
            if (!selection.InRange) {
                warn(tr("时间范围异常！"));
                return;
            }
            if (!selection.Aligned) {
                warn(QString::number(selection.FailedAt) + tr(":时间间隔异常，请检查！"));
                return;
            }
            RangeStart = start;
            RangeEnd = end;
            Interval = interval;
            ui->pushButton_Time->setEnabled(true);
            // Only the table shows the selection; Rows still holds every record read.
            ShowRows(selection.Rows);
        });
}

void ParametersImport::Time_clicked()
{
    // Nothing to align to until a read or a selection measured an interval.
    if (!Interval)
        return;
    const ImportRowStore rows = Table->rows();
    // Grid times start at the read's first time or the last accepted selection's start.
    const QDateTime start = RangeStart;
    const double interval = *Interval;
    Worker.run(
        tr("数据处理中，请稍等..."),
        [rows, start, interval] {
            return PageResult<ImportRowStore>{true, QString(), ImportRows::gridTimes(rows, start, interval)};
        },
        [this](const PageResult<ImportRowStore> &result) { ShowRows(result.payload); });
}

void ParametersImport::Save_clicked()
{
    // Stores what the table shows: all rows, a selection, or rows given grid times.
    const ImportRowStore rows = Table->rows();
    if (rows.isEmpty()) {
        warn(NoRecords);
        return;
    }
    // The reports compute their print steps from the stored interval.
    double interval = 0;
    if (!ImportRows::projectInterval(Interval, ui->lineEdit_Interval->text(), interval)) {
        warn(tr("扫描间隔异常！"));
        return;
    }
    const Tool::Struct_Parameters project =
        ImportRows::project(Source, RangeStart, interval, Clock::instance().now());
    const int channels = Source.Labels.size();
    // Only the database's name goes to the job, not the connection object.
    const QString database = ToolSql::connection().databaseName();
    Worker.run(
        tr("数据保存中，请稍等..."),
        [project, rows, channels, database] {
            return PageResult<>{ImportRows::store(database, project, rows, channels)};
        },
        [this](const PageResult<> &result) {
            // On failure the dialog stays open with its rows, so the save can be tried again.
            if (!result.ok) {
                warn(tr("数据保存失败！"));
                return;
            }
            inform(tr("数据保存成功！"));
            accept();
        });
}

void ParametersImport::inform(const QString &text)
{
    Prompt::instance().information(this, InformTitle, text);
}

void ParametersImport::warn(const QString &text)
{
    // Same prompt as inform, only under the warning title.
    Prompt::instance().information(this, WarnTitle, text);
}
