// The record-file import dialog over the drivers' own readers: the loggers' fixture files and
// files the SCPI simulator writes as its loggers store them, the selection and alignment, the
// time alignment, and the save into a scratch database, all or nothing.
#include "CollectionRegistry.h"
#include "LanguageScope.h"
#include "PageFactory.h"
#include "ParametersImport.h"
#include "ParametersMode.h"
#include "ProjectsCommand.h"
#include "QWaiting.h"
#include "RecordFiles.h"
#include "RecordImport.h"
#include "ScpiSim.h"
#include "ScratchDatabase.h"
#include "ScriptedPrompt.h"
#include "Struct_System.h"
#include "ToolSql.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

using namespace tovrel::test;

namespace {

const QString NTC = QStringLiteral("VQ20-NTC-V2");
const QDateTime Origin(QDate(2026, 3, 1), QTime(8, 0));
const QString TimeFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz");

QString scpiRecord(const QString &file)
{
    return QStringLiteral(SCPI_RECORDS "/") + file;
}

QString modbusRecord(const QString &file)
{
    return QStringLiteral(MODBUS_RECORDS "/") + file;
}

// A record file of the thermistor logger with two channels and one row per offset (milliseconds
// from Origin); each row's values are its index and its index negated.
QString ntcFile(const QList<qint64> &offsets)
{
    QList<ScpiSim::RecordRow> rows;
    for (int i = 0; i < offsets.size(); ++i)
        rows << ScpiSim::RecordRow{Origin.addMSecs(offsets.at(i)), {QString::number(i), QString::number(-i)}};
    return writeRecordFile(
        ScpiSim::recordFile(NTC, {{1, QStringLiteral("℃")}, {2, QStringLiteral("Ω")}}, rows));
}

QList<qint64> everySecond(int from, int to)
{
    QList<qint64> offsets;
    for (int s = from; s <= to; ++s)
        offsets << s * 1000;
    return offsets;
}

QString count(const QString &table)
{
    QList<ToolSql::Row> rows;
    if (!ToolSql::select(ToolSql::connection(), "select count(*) from " + table, {}, rows))
        return QStringLiteral("query failed");
    return rows.first().first();
}

// Until the busy window of a read, a selection, a time alignment or a save is gone: the work has
// ended and the dialog shows its outcome.
void waitForWorker(QDialog *dialog)
{
    QTRY_VERIFY_WITH_TIMEOUT(!dialog->findChild<QWaiting *>(), 60000);
}

// The import dialog of one logger, set up as the project command does it.
struct ImportWindow
{
    explicit ImportWindow(ScriptedPrompt &prompt, const QString &model = NTC)
        : prompt(prompt)
    {
        Tool::Struct_Collection logger;
        logger.Model = model;
        logger.Serial = QStringLiteral("SN-7");
        system.ProjectNames = QStringList{QStringLiteral("Imported 'A'")};
        system.ProjectDevices = {logger};
        dialog.SetData(&system);
    }
    template<class T> T *child(const QString &name) { return dialog.findChild<T *>(name); }
    QPushButton *button(const QString &name) { return child<QPushButton>("pushButton_" + name); }
    QAbstractItemModel *table() { return child<QTableView>("tableWidget")->model(); }
    // Chooses the file and returns at once, while it is read behind the busy window.
    void startOpen(const QString &path)
    {
        prompt.paths << path;
        button("Open")->click();
    }
    void open(const QString &path)
    {
        startOpen(path);
        waitForWorker(&dialog);
    }
    void select(const QDateTime &start, const QDateTime &end, const QString &interval)
    {
        child<QDateTimeEdit>("dateTimeEdit_Start")->setDateTime(start);
        child<QDateTimeEdit>("dateTimeEdit_End")->setDateTime(end);
        child<QLineEdit>("lineEdit_Interval")->setText(interval);
        click("Set");
    }
    // Clicks the button and waits for what it started behind the busy window.
    void click(const QString &name)
    {
        button(name)->click();
        waitForWorker(&dialog);
    }
    QString interval() { return child<QLineEdit>("lineEdit_Interval")->text(); }
    QStringList headers()
    {
        QStringList list;
        for (int c = 0; c < table()->columnCount(); ++c)
            list << table()->headerData(c, Qt::Horizontal).toString();
        return list;
    }
    // Every row of the table as its cells joined by blanks.
    QStringList rows()
    {
        QStringList list;
        for (int r = 0; r < table()->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < table()->columnCount(); ++c)
                cells << table()->index(r, c).data().toString();
            list << cells.join(' ');
        }
        return list;
    }
    // Which of Set, Time and Save are enabled, as "STV"-like letters.
    QString enabled()
    {
        QString letters;
        for (const auto &[name, letter] : {std::pair{"Set", 'S'}, {"Time", 'T'}, {"Save", 'V'}}) {
            if (button(name)->isEnabled())
                letters += QLatin1Char(letter);
        }
        return letters;
    }
    QString project() const { return system.ProjectNames.first(); }

    ScriptedPrompt &prompt;
    Struct_System system;
    ParametersImport dialog;
};

// What a save stored for the project: its samples as "time value value ...".
QStringList storedRows(const QString &name)
{
    QList<Tool::Struct_ParametersData> list;
    if (!Tool::getParametersData(list, name))
        return {QStringLiteral("query failed")};
    QStringList rows;
    for (const Tool::Struct_ParametersData &row : list)
        rows << (QStringList{row.Time.toString(TimeFormat)} + row.Data).join(' ');
    return rows;
}

Tool::Struct_Parameters storedProject(const QString &name)
{
    Tool::Struct_Parameters project;
    Tool::Rows rows = Tool::Rows::None;
    if (!Tool::getParameters(project, name, rows) || rows != Tool::Rows::One)
        project.Name = QStringLiteral("no single project");
    return project;
}

} // namespace

class ParametersImportTest : public QObject
{
    Q_OBJECT
private slots:
    // Each reader's file read through the dialog: the table shows exactly what the driver read, and
    // a save stores it unchanged under the file's channels.
    void fixtures_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QStringList>("labels");
        QTest::addColumn<QStringList>("units");
        QTest::addColumn<QString>("interval");
        QTest::newRow("thermistor") << NTC << scpiRecord("common.csv") << QStringList{"1", "2", "3"}
                                    << QStringList{"℃", "℃", "Ω"} << "1";
        QTest::newRow("humidity pairs")
            << "VQ20-HT-8P" << scpiRecord("humidity_pairs.csv") << QStringList{"1", "2", "3", "4"}
            << QStringList{"℃", "%RH", "℃", "%RH"} << "5";
        QTest::newRow("thermocouple with line check")
            << "VQ20-TC-V2" << scpiRecord("thermocouple.csv") << QStringList{"1", "2", "69"}
            << QStringList{"℃", "℃", "KPa"} << "1";
        QTest::newRow("VQ70") << "VQ70" << scpiRecord("vq70.csv") << QStringList{"1", "2", "3", "4"}
                              << QStringList{"℃", "Ω", "mV", "℃"} << "1.5";
        QTest::newRow("VQ80") << "VQ80" << scpiRecord("vq80.csv") << QStringList{"3", "21"}
                              << QStringList{"℃", "Ω"} << "5";
        QTest::newRow("card logger") << "VQ40-L" << scpiRecord("vq40l.csv")
                                     << QStringList{"101", "102", "1208"} << QStringList{"℃", "Ω", "V"}
                                     << "1";
        QTest::newRow("VQ30") << "VQ30" << modbusRecord("vq30_crlf.csv") << QStringList{"1", "2", "5"}
                              << QStringList{"Auto", "Auto", "Auto"} << "1";
        QTest::newRow("VQ60 Plus") << "VQ60 Plus" << modbusRecord("vq60_two_channels.csv")
                                   << QStringList{"1", "2"} << QStringList{"℃", "℃"} << "1";
    }
    void fixtures()
    {
        QFETCH(QString, model);
        QFETCH(QString, path);
        QFETCH(QStringList, labels);
        QFETCH(QStringList, units);
        QFETCH(QString, interval);
        ScratchDatabase database;
        QVERIFY(database.isReady());
        ScriptedPrompt prompt;
        ImportWindow window(prompt, model);
        QCOMPARE(window.enabled(), QString());
        window.open(path);
        QCOMPARE(prompt.shown.first().kind, QString("file"));
        QCOMPARE(prompt.shown.first().title, QString("选择文件"));
        QCOMPARE(prompt.shown.first().text, QString("Text files (*.csv)"));
        QCOMPARE(prompt.lastText(), QString("数据读取成功！"));
        QCOMPARE(prompt.shown.last().title, QString("提示"));
        QCOMPARE(window.enabled(), QString("SV"));

        // The same file read on its own through a driver of the model.
        const std::unique_ptr<Collection> driver(CreateCollection(model));
        const RecordImport read(*driver, path);
        QVERIFY(read.complete);
        QVERIFY(!read.rows.isEmpty());
        QStringList headers{"序号", "时间"};
        for (const QString &label : labels)
            headers << "CH" + label;
        QCOMPARE(window.headers(), headers);
        QStringList expected;
        QStringList shown;
        for (int i = 0; i < read.rows.size(); ++i) {
            const QString timeAndValues =
                (QStringList{read.times.at(i).toString(TimeFormat)} + read.rows.at(i)).join(' ');
            expected << timeAndValues;
            shown << QString::number(i + 1) + ' ' + timeAndValues;
        }
        QCOMPARE(window.rows(), shown);
        QCOMPARE(window.interval(), interval);

        window.click("Save");
        QCOMPARE(prompt.lastText(), QString("数据保存成功！"));
        QCOMPARE(prompt.shown.last().title, QString("提示"));
        QCOMPARE(window.dialog.result(), int(QDialog::Accepted));
        QCOMPARE(storedRows(window.project()), expected);
        const Tool::Struct_Parameters project = storedProject(window.project());
        QCOMPARE(project.Channel, labels);
        QCOMPARE(project.Unit, units);
        QCOMPARE(project.DisplayUnit, units);
        QCOMPARE(project.Interval, interval);
        QCOMPARE(project.StartTime, read.times.first().toString("yyyy-MM-dd hh:mm:ss"));
        QCOMPARE(project.Model, QStringList{model});
        QCOMPARE(project.SignalMode, QStringList{"导入"});
    }

    // Another logger's file changes nothing; a cancelled file dialog neither.
    void notARecordFile()
    {
        ScratchDatabase database;
        ScriptedPrompt prompt;
        ImportWindow window(prompt, "VQ30");
        window.button("Open")->click();
        QCOMPARE(prompt.shown.size(), 1);
        window.open(modbusRecord("vq30_crlf.csv"));
        const QStringList before = window.rows();
        QCOMPARE(before.size(), 2);
        for (const char *file : {"vq30_foreign.csv", "vq60_two_channels.csv"}) {
            window.open(modbusRecord(file));
            QCOMPARE(prompt.lastText(), QString("未检测到通道！"));
            QCOMPARE(prompt.shown.last().title, QString("警告"));
            QCOMPARE(window.rows(), before);
            QCOMPARE(window.headers().size(), 5);
        }
        window.open(writeRecordFile("not a record file at all\n"));
        QCOMPARE(prompt.lastText(), QString("未检测到通道！"));
        QCOMPARE(window.enabled(), QString("SV"));
    }

    // The file is read behind the busy window: the click returns at once with the window up and
    // nothing shown yet; the rows and the message follow once the read has ended.
    void readsBehindBusyWindow()
    {
        ScratchDatabase database;
        ScriptedPrompt prompt;
        ImportWindow window(prompt);
        window.startOpen(ntcFile(everySecond(0, 1999)));
        auto *busy = window.dialog.findChild<QWaiting *>();
        QVERIFY(busy);
        QVERIFY(busy->isVisible());
        QCOMPARE(busy->text(), QString("数据读取中，请稍等..."));
        QCOMPARE(prompt.shown.size(), 1); // the file dialog only
        QCOMPARE(window.table()->rowCount(), 0);
        waitForWorker(&window.dialog);
        QCOMPARE(prompt.shownTexts("information"), QStringList{"数据读取成功！"});
        QCOMPARE(window.table()->rowCount(), 2000);
        QCOMPARE(window.table()->index(1999, 1).data().toString(), QString("2026-03-01 08:33:19.000"));
        QCOMPARE(window.enabled(), QString("SV"));
    }

    // The selection, the time alignment and the save run behind the busy window too: each click
    // returns at once with the window up and nothing changed yet; the outcome follows.
    void worksBehindBusyWindow()
    {
        ScratchDatabase database;
        ScriptedPrompt prompt;
        ImportWindow window(prompt);
        window.open(ntcFile(everySecond(0, 1999)));
        const auto busyText = [&] {
            auto *busy = window.dialog.findChild<QWaiting *>();
            return busy && busy->isVisible() ? busy->text() : QString("no busy window");
        };

        window.child<QDateTimeEdit>("dateTimeEdit_Start")->setDateTime(Origin.addSecs(10));
        window.child<QDateTimeEdit>("dateTimeEdit_End")->setDateTime(Origin.addSecs(1008));
        window.child<QLineEdit>("lineEdit_Interval")->setText("2");
        window.button("Set")->click();
        QCOMPARE(busyText(), QString("数据处理中，请稍等..."));
        QCOMPARE(window.table()->rowCount(), 2000);
        waitForWorker(&window.dialog);
        QCOMPARE(window.table()->rowCount(), 500);
        QCOMPARE(window.enabled(), QString("STV"));

        window.child<QLineEdit>("lineEdit_Interval")->setText("0");
        window.button("Set")->click();
        QCOMPARE(busyText(), QString("no busy window")); // a refused field is said at once
        QCOMPARE(prompt.lastText(), QString("扫描间隔异常！"));

        window.button("Time")->click();
        QCOMPARE(busyText(), QString("数据处理中，请稍等..."));
        waitForWorker(&window.dialog);
        QCOMPARE(window.table()->index(499, 1).data().toString(), QString("2026-03-01 08:16:48.000"));

        const int messages = prompt.shown.size();
        window.button("Save")->click();
        QCOMPARE(busyText(), QString("数据保存中，请稍等..."));
        QCOMPARE(prompt.shown.size(), messages);
        QCOMPARE(window.dialog.result(), int(QDialog::Rejected));
        waitForWorker(&window.dialog);
        QCOMPARE(prompt.lastText(), QString("数据保存成功！"));
        QCOMPARE(window.dialog.result(), int(QDialog::Accepted));
        QCOMPARE(count("ParametersData"), QString("500"));
        QCOMPARE(storedProject(window.project()).Interval, QString("2"));
    }

    // A dialog closed while its file is read waits for the read and goes without a message.
    void closedWhileReading()
    {
        ScratchDatabase database;
        ScriptedPrompt prompt;
        {
            ImportWindow window(prompt);
            window.startOpen(ntcFile(everySecond(0, 1999)));
            QVERIFY(window.dialog.findChild<QWaiting *>());
        }
        QCoreApplication::processEvents();
        QCOMPARE(prompt.shown.size(), 1);
    }

    // A header without records is refused as a file without data: nothing read replaces what was
    // shown, and nothing can be stored from it, neither from a fresh dialog nor after another file.
    void headerOnly_data()
    {
        QTest::addColumn<bool>("readBefore");
        QTest::newRow("fresh dialog") << false;
        QTest::newRow("after a file of two rows") << true;
    }
    void headerOnly()
    {
        QFETCH(bool, readBefore);
        ScratchDatabase database;
        ScriptedPrompt prompt;
        ImportWindow window(prompt);
        if (readBefore)
            window.open(ntcFile({0, 1000}));
        const QStringList headers = window.headers();
        const QStringList rows = window.rows();
        const QString enabled = window.enabled();
        const QDateTime start = window.child<QDateTimeEdit>("dateTimeEdit_Start")->dateTime();
        window.open(ntcFile({}));
        QCOMPARE(prompt.lastText(), QString("文件中没有采集数据！"));
        QCOMPARE(prompt.shown.last().title, QString("警告"));
        QVERIFY(!prompt.wasShown("information", "数据读取成功！") || readBefore);
        QCOMPARE(window.headers(), headers);
        QCOMPARE(window.rows(), rows);
        QCOMPARE(window.enabled(), enabled);
        QCOMPARE(window.child<QDateTimeEdit>("dateTimeEdit_Start")->dateTime(), start);
        QCOMPARE(count("Parameters"), QString("0"));
    }

    // A table without rows (a file whose first record cannot be read, after a file was read) is
    // never stored as a project without samples.
    void saveWithoutRows()
    {
        ScratchDatabase database;
        ScriptedPrompt prompt;
        ImportWindow window(prompt);
        window.open(ntcFile({0, 1000}));
        QByteArray broken =
            ScpiSim::recordFile(NTC, {{1, QStringLiteral("℃")}, {2, QStringLiteral("Ω")}}, {});
        broken += "not a record\n";
        window.open(writeRecordFile(broken));
        QCOMPARE(prompt.lastText(), QString("采集数据不匹配，读取失败！"));
        QCOMPARE(window.table()->rowCount(), 0);
        QCOMPARE(window.enabled(), QString("SV"));
        window.click("Save");
        QCOMPARE(prompt.lastText(), QString("文件中没有采集数据！"));
        QCOMPARE(count("Parameters"), QString("0"));
        QCOMPARE(count("ParametersData"), QString("0"));
        QCOMPARE(window.dialog.result(), int(QDialog::Rejected));
    }

    // A record that cannot be read ends the reading; the rows before it stay, shown and savable
    // once a read succeeded, while the buttons keep their state.
    void badRecord_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("kept");
        QTest::newRow("card logger, short line") << "VQ40-L" << scpiRecord("vq40l_short.csv") << 1;
        QTest::newRow("VQ70, bad time") << "VQ70" << scpiRecord("vq70_badtime.csv") << 1;
        QTest::newRow("VQ30, short line") << "VQ30" << modbusRecord("vq30_short_line.csv") << 1;
        QTest::newRow("VQ60, short line") << "VQ60" << modbusRecord("vq60_short_line.csv") << 1;
    }
    void badRecord()
    {
        QFETCH(QString, model);
        QFETCH(QString, path);
        QFETCH(int, kept);
        ScratchDatabase database;
        ScriptedPrompt prompt;
        ImportWindow window(prompt, model);
        window.open(path);
        QCOMPARE(prompt.lastText(), QString("采集数据不匹配，读取失败！"));
        QCOMPARE(prompt.shown.last().title, QString("警告"));
        QCOMPARE(window.table()->rowCount(), kept);
        QCOMPARE(window.enabled(), QString());
    }

    // The interval of the first two rows is shown and stored; one that is not above zero is shown
    // but refused at the save, as a typed one is, since every report would refuse it.
    void measuredInterval_data()
    {
        QTest::addColumn<QList<qint64>>("offsets");
        QTest::addColumn<QString>("interval");
        QTest::addColumn<bool>("stored");
        QTest::newRow("quarter seconds") << QList<qint64>{0, 250, 500} << "0.25" << true;
        QTest::newRow("six digits") << QList<qint64>{0, 1234567, 2469134} << "1234.57" << true;
        QTest::newRow("only the first two rows count") << QList<qint64>{0, 1000, 5000} << "1" << true;
        QTest::newRow("first two rows of one time") << QList<qint64>{0, 0, 1000} << "0" << false;
        QTest::newRow("second row earlier") << QList<qint64>{5000, 1000} << "-4" << false;
        QTest::newRow("single record: the field keeps its text") << QList<qint64>{0} << "7" << true;
    }
    void measuredInterval()
    {
        QFETCH(QList<qint64>, offsets);
        QFETCH(QString, interval);
        QFETCH(bool, stored);
        ScratchDatabase database;
        ScriptedPrompt prompt;
        ImportWindow window(prompt);
        window.child<QLineEdit>("lineEdit_Interval")->setText("7");
        window.open(ntcFile(offsets));
        QCOMPARE(prompt.lastText(), QString("数据读取成功！"));
        QCOMPARE(window.interval(), interval);
        window.click("Save");
        if (stored) {
            QCOMPARE(prompt.lastText(), QString("数据保存成功！"));
            QCOMPARE(storedProject(window.project()).Interval, interval);
            return;
        }
        QCOMPARE(prompt.lastText(), QString("扫描间隔异常！"));
        QCOMPARE(prompt.shown.last().title, QString("警告"));
        QCOMPARE(count("Parameters"), QString("0"));
        QCOMPARE(count("ParametersData"), QString("0"));
        QCOMPARE(window.dialog.result(), int(QDialog::Rejected));
    }

    // A measured interval that is refused sends the user to the interval field: what is typed
    // there then counts.
    void refusedMeasuredIntervalTyped_data()
    {
        QTest::addColumn<QList<qint64>>("offsets");
        QTest::newRow("first two rows of one time") << QList<qint64>{0, 0, 1000};
        QTest::newRow("second row earlier") << QList<qint64>{5000, 1000};
    }
    void refusedMeasuredIntervalTyped()
    {
        QFETCH(QList<qint64>, offsets);
        ScratchDatabase database;
        ScriptedPrompt prompt;
        ImportWindow window(prompt);
        window.open(ntcFile(offsets));
        window.click("Save");
        QCOMPARE(prompt.lastText(), QString("扫描间隔异常！"));
        window.child<QLineEdit>("lineEdit_Interval")->setText("2.5");
        window.click("Save");
        QCOMPARE(prompt.lastText(), QString("数据保存成功！"));
        QCOMPARE(storedProject(window.project()).Interval, QString("2.5"));
        QCOMPARE(storedRows(window.project()).size(), offsets.size());
    }

    // A single record and no selection: the project keeps the field's interval, not an unknown
    // one; a field that reads as no interval stores nothing.
    void singleRecordInterval_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("stored"); // empty: refused
        QTest::newRow("field 2.5") << "2.5"
                                   << "2.5";
        QTest::newRow("field 1") << "1"
                                 << "1";
        QTest::newRow("field 0") << "0"
                                 << "";
        QTest::newRow("field .") << "."
                                 << "";
    }
    void singleRecordInterval()
    {
        QFETCH(QString, field);
        QFETCH(QString, stored);
        ScratchDatabase database;
        ScriptedPrompt prompt;
        ImportWindow window(prompt);
        window.open(ntcFile({0}));
        window.child<QLineEdit>("lineEdit_Interval")->setText(field);
        window.click("Save");
        if (stored.isEmpty()) {
            QCOMPARE(prompt.lastText(), QString("扫描间隔异常！"));
            QCOMPARE(count("Parameters"), QString("0"));
            QCOMPARE(window.dialog.result(), int(QDialog::Rejected));
            return;
        }
        QCOMPARE(prompt.lastText(), QString("数据保存成功！"));
        QCOMPARE(storedProject(window.project()).Interval, stored);
        QCOMPARE(storedRows(window.project()), QStringList{"2026-03-01 08:00:00.000 0 0"});
    }

    // Selections that are refused change nothing: not the table, not the buttons.
    void refusedSelection_data()
    {
        QTest::addColumn<qint64>("startMs");
        QTest::addColumn<qint64>("endMs");
        QTest::addColumn<QString>("interval");
        QTest::addColumn<QString>("message");
        QTest::newRow("end before start") << qint64(5000) << qint64(4000) << "10"
                                          << "开始时间不能大于结束时间！";
        QTest::newRow("no row in range") << qint64(200000) << qint64(300000) << "10"
                                         << "时间范围异常！";
        QTest::newRow("trailing rows end too early") << qint64(0) << qint64(95000) << "10"
                                                     << "91:时间间隔异常，请检查！";
        QTest::newRow("interval 0") << qint64(0) << qint64(90000) << "0"
                                    << "扫描间隔异常！";
        QTest::newRow("interval .") << qint64(0) << qint64(90000) << "."
                                    << "扫描间隔异常！";
        QTest::newRow("interval 1.2.3") << qint64(0) << qint64(90000) << "1.2.3"
                                        << "扫描间隔异常！";
    }
    void refusedSelection()
    {
        QFETCH(qint64, startMs);
        QFETCH(qint64, endMs);
        QFETCH(QString, interval);
        QFETCH(QString, message);
        ScratchDatabase database;
        ScriptedPrompt prompt;
        ImportWindow window(prompt);
        window.open(ntcFile(everySecond(0, 95)));
        const QStringList before = window.rows();
        window.select(Origin.addMSecs(startMs), Origin.addMSecs(endMs), interval);
        QCOMPARE(prompt.lastText(), message);
        QCOMPARE(prompt.shown.last().title, QString("警告"));
        QCOMPARE(window.rows(), before);
        QCOMPARE(window.enabled(), QString("SV"));
    }

    // A selection aligns the rows to the grid with their own times; the time alignment then
    // rewrites the times from the range start by whole milliseconds, and the save stores what the
    // table shows.
    void selectAlignAndSave()
    {
        ScratchDatabase database;
        ScriptedPrompt prompt;
        ImportWindow window(prompt);
        window.open(ntcFile({0, 120, 333, 667, 1001, 1500}));
        window.select(Origin.addMSecs(100), Origin.addMSecs(1400), "0.3333");
        QCOMPARE(window.enabled(), QString("STV"));
        // Grid 100, 433, 766, 1099 ms: each takes its nearest row, times as read.
        QCOMPARE(window.rows(),
                 (QStringList{"1 2026-03-01 08:00:00.120 1 -1", "2 2026-03-01 08:00:00.333 2 -2",
                              "3 2026-03-01 08:00:00.667 3 -3", "4 2026-03-01 08:00:01.001 4 -4"}));
        window.click("Time");
        const QStringList gridded{"2026-03-01 08:00:00.100 1 -1", "2026-03-01 08:00:00.433 2 -2",
                                  "2026-03-01 08:00:00.766 3 -3", "2026-03-01 08:00:01.099 4 -4"};
        QStringList shown;
        for (int i = 0; i < gridded.size(); ++i)
            shown << QString::number(i + 1) + ' ' + gridded.at(i);
        QCOMPARE(window.rows(), shown);
        window.click("Save");
        QCOMPARE(prompt.lastText(), QString("数据保存成功！"));
        QCOMPARE(storedRows(window.project()), gridded);
        const Tool::Struct_Parameters project = storedProject(window.project());
        QCOMPARE(project.StartTime, QString("2026-03-01 08:00:00"));
        QCOMPARE(project.Interval, QString("0.3333"));
        QCOMPARE(project.Serial, QStringList{"SN-7"});
        QCOMPARE(project.Signal1, QStringList{"Auto"});
        QCOMPARE(project.Setting1, (QStringList{"Auto", "Auto"}));
        QCOMPARE(project.Offset_M, (QStringList{"1", "1"}));
        QCOMPARE(project.Offset_B, (QStringList{"0", "0"}));
    }

    // A save refused halfway stores nothing at all and says so; the dialog stays open, and the
    // same save succeeds once the database takes the rows.
    void failedSave()
    {
        ScratchDatabase database;
        ScriptedPrompt prompt;
        ImportWindow window(prompt);
        window.open(ntcFile(everySecond(0, 99)));
        QVERIFY(ToolSql::exec(ToolSql::connection(), "CREATE TRIGGER halfway BEFORE INSERT ON ParametersData "
                                                     "WHEN (select count(*) from ParametersData) >= 50 "
                                                     "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        window.click("Save");
        QCOMPARE(prompt.lastText(), QString("数据保存失败！"));
        QCOMPARE(prompt.shown.last().title, QString("警告"));
        QVERIFY(!prompt.wasShown("information", "数据保存成功！"));
        QCOMPARE(count("Parameters"), QString("0"));
        QCOMPARE(count("ParametersData"), QString("0"));
        QCOMPARE(window.dialog.result(), int(QDialog::Rejected));
        QVERIFY(ToolSql::exec(ToolSql::connection(), "DROP TRIGGER halfway"));
        window.click("Save");
        QCOMPARE(prompt.lastText(), QString("数据保存成功！"));
        QCOMPARE(count("ParametersData"), QString("100"));
    }

    // A project row that cannot be stored (the name is taken) fails the same way.
    void projectRowRefused()
    {
        ScratchDatabase database;
        ScriptedPrompt prompt;
        ImportWindow window(prompt);
        QVERIFY(ToolSql::exec(ToolSql::connection(), "CREATE TRIGGER noproject BEFORE INSERT ON Parameters "
                                                     "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        window.open(ntcFile({0, 1000}));
        window.click("Save");
        QCOMPARE(prompt.lastText(), QString("数据保存失败！"));
        QCOMPARE(count("ParametersData"), QString("0"));
    }

    // In English the dialog speaks English, and the project is still marked by the stored key.
    void english()
    {
        LanguageScope language(QStringLiteral(TOVREL_QM_DIR), QStringLiteral("DAQ_en"));
        QVERIFY(language.isReady());
        ScratchDatabase database;
        ScriptedPrompt prompt;
        ImportWindow window(prompt);
        QCOMPARE(window.dialog.windowTitle(), QString("Data import"));
        window.open(ntcFile({0, 1000}));
        QCOMPARE(prompt.shown.first().title, QString("Choose file"));
        QCOMPARE(prompt.lastText(), QString("Data read."));
        QCOMPARE(window.headers(), (QStringList{"No.", "Time", "CH1", "CH2"}));
        window.click("Save");
        QCOMPARE(prompt.lastText(), QString("Data saved."));
        QCOMPARE(prompt.shown.last().title, QString("Notice"));
        QCOMPARE(storedProject(window.project()).SignalMode, QStringList{"导入"});
    }

    // The project command in import mode: the wizard, then the import, and the file's rows stored.
    void projectCommand()
    {
        ScratchDatabase database;
        ScriptedPrompt prompt;
        Tool::Struct_Collection logger;
        logger.Model = NTC;
        logger.Serial = "SN-9";
        QVERIFY(Tool::addCollection(logger));
        Struct_System system;
        RegisterProjectsCommand();
        prompt.dialogs << [](QDialog *dialog) {
            dialog->findChild<QComboBox *>("comboBox_Mode")->setCurrentText("导入");
            dialog->findChild<QLineEdit *>("lineEdit_Name1")->setText("From file");
            dialog->findChild<QPushButton *>("pushButton_OK")->click();
            return dialog->result();
        };
        prompt.dialogs << [&](QDialog *dialog) {
            prompt.paths << scpiRecord("common.csv");
            dialog->findChild<QPushButton *>("pushButton_Open")->click();
            waitForWorker(dialog);
            dialog->findChild<QPushButton *>("pushButton_Save")->click();
            waitForWorker(dialog);
            return dialog->result();
        };
        PageFactory::runCommand(PageFactory::Command::Parameters, &system, nullptr);
        QCOMPARE(prompt.shownTexts("dialog"), (QStringList{"ParametersMode", "ParametersImport"}));
        QCOMPARE(prompt.lastText(), QString("数据保存成功！"));
        QCOMPARE(storedRows("From file").size(), 3);
        QCOMPARE(storedProject("From file").Serial, QStringList{"SN-9"});
    }
};

TOVREL_TEST_MAIN(ParametersImportTest)
#include "tst_parametersimport.moc"
