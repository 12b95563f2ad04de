// The run window over a run against simulated loggers: its captions and message line from the
// run's states, the busy dialog, stop, the close rules, and the project command's whole chain.
#include "LanguageScope.h"
#include "ManualClock.h"
#include "PageFactory.h"
#include "ParametersChannel.h"
#include "ParametersMode.h"
#include "ParametersOnLine.h"
#include "ProjectsCommand.h"
#include "QWaiting.h"
#include "RunRig.h"
#include "RunWindow.h"
#include "SampleRefusal.h"
#include "ScriptedPrompt.h"
#include "Struct_System.h"
#include "TestMain.h"
#include "ToolSql.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableView>

#ifdef Q_OS_LINUX
#include <sys/mount.h>
#endif

using namespace tovrel::test;
using State = OnlineRun::State;

namespace {

constexpr int LongWaitMs = 30000;

// Keeps the stop question open while whileAsked runs, then answers it with what that returned.
class LateAnswer : public ScriptedPrompt
{
public:
    std::function<bool()> whileAsked;

    bool warningChoice(QWidget *parent, const QString &title, const QString &text, const QString &yes,
                       const QString &no) override
    {
        ScriptedPrompt::warningChoice(parent, title, text, yes, no);
        return whileAsked();
    }
};

// A run of five samples at 250 ms on the test clock (1 s), its window set up: the first sample is
// stored, then another connection holds the database.
std::unique_ptr<DatabaseHold> runUntilHeld(ManualClock &clock, const RunRig &rig, RunWindow &window)
{
    if (!QTest::qWaitFor([&] { return window.line() == "开始等待中..."; }, LongWaitMs))
        return nullptr;
    clock.advanceMs(1);
    if (!QTest::qWaitFor([&] { return rig.rows("P1").size() == 1; }, LongWaitMs))
        return nullptr;
    return std::make_unique<DatabaseHold>();
}

// The run's last four samples, which wait for the held database, and its end: true once the
// window says it stores them.
bool takeLastSamples(ManualClock &clock, const RunRig &rig, RunWindow &window)
{
    const RigLogger &logger = *rig.loggers.front();
    for (int scans = 2; scans <= 5; ++scans) {
        clock.advanceMs(250);
        if (!QTest::qWaitFor([&] { return logger.scans() == scans; }, LongWaitMs))
            return false;
    }
    clock.advanceMs(250);
    return QTest::qWaitFor([&] { return window.line() == "数据保存中，请稍等..."; }, LongWaitMs);
}

QStringList reconnectionRows()
{
    return RunRig::auditHeads("通讯异常");
}

void addLogger(RunRig &rig, const QStringList &projects)
{
    rig.add(scpiLogger(SimEndpoint::Link::Tcp, 0.25));
    rig.plan.projectNames = projects;
    rig.assign(0, 0, 1.0, 0.0, 0, 4);
    rig.assign(0, projects.size() - 1, 1.0, 0.0, 4, 4);
}

// The rows of the day files in the folder Data that match pattern, day by day. Every file must
// begin with the header and hold it once; files names the files read.
QStringList csvRows(const QString &pattern, const QString &header, QStringList *files = nullptr)
{
    QStringList rows;
    const QDir data(QStringLiteral("Data"));
    const QStringList names = data.entryList({pattern}, QDir::Files, QDir::Name);
    for (const QString &name : names) {
        QFile file(data.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            return {"unreadable " + name};
        QStringList lines = QString::fromUtf8(file.readAll()).split('\n');
        if (lines.takeLast() != QString() || lines.value(0) != header || lines.count(header) != 1)
            return {"bad header " + name};
        rows += lines.mid(1);
    }
    if (files)
        *files = names;
    return rows;
}

// A project's stored samples as its day files should hold them, with the given decimals.
QStringList storedRows(const RunRig &rig, const QString &project, int decimals)
{
    QStringList rows;
    for (const Tool::Struct_ParametersData &sample : rig.rows(project)) {
        QString row = sample.Time.toString("yyyy-MM-dd hh:mm:ss.zzz");
        for (const double value : Tool::StringToDouble(sample.Data))
            row += "," + QString::number(value, 'f', decimals);
        rows << row;
    }
    return rows;
}

// Whether the message line shows all of its text: shown, and nothing to scroll to.
bool wholeIn(const QPlainTextEdit &line)
{
    return line.isVisible() && line.verticalScrollBar()->maximum() == 0 &&
           line.horizontalScrollBar()->maximum() == 0;
}

} // namespace

class ParametersOnLineTest : public QObject
{
    Q_OBJECT
private slots:
    void wholeRun()
    {
        // On the test clock, so that a slow set-up on a loaded machine still sees the whole run.
        ManualClock clock(QDateTime(QDate(2026, 5, 4), QTime(12, 0)));
        ScriptedPrompt prompt;
        RunRig rig;
        addLogger(rig, {"P1", "P2"});
        Struct_System system = runSettings(rig, 3000, 2000);
        RunWindow window;
        // What the window showed whenever its message line changed: the line, busy, the button.
        QStringList seen;
        window.onLine([&](const QString &line) {
            seen << line + (window.busy() ? " | busy | " : " | idle | ") + window.button()->text();
        });
        window.dialog.SetData(&system);
        QVERIFY(window.busy());
        QCOMPARE(window.button()->text(), QString("停止"));
        auto *tabs = window.dialog.findChild<QTabWidget *>("tabWidget");
        QCOMPARE(tabs->count(), 4);
        QCOMPARE(tabs->tabText(0), QString("项目1结果"));
        QCOMPARE(tabs->tabText(3), QString("项目2统计"));
        // The window and a title bar fit the screen, so that the button stays in sight; the pages
        // leave it that low.
        const QRect screen = window.dialog.screen()->availableGeometry();
        QVERIFY2(window.dialog.height() + 40 <= screen.height(),
                 qPrintable(QString::number(window.dialog.height())));
        QVERIFY(window.dialog.minimumSizeHint().height() <= window.dialog.height());
        QTRY_COMPARE_WITH_TIMEOUT(window.line(), QString("开始等待中..."), LongWaitMs);
        clock.advanceMs(3001);
        // Span 2000 ms at 250 ms: nine samples.
        for (int k = 0; k < 9; ++k) {
            QTRY_COMPARE_WITH_TIMEOUT(rig.rows("P1").size(), k + 1, LongWaitMs);
            clock.advanceMs(250);
        }
        QTRY_COMPARE_WITH_TIMEOUT(window.button()->text(), QString("结束"), LongWaitMs);
        const QStringList sampling = seen.filter(" 采集中... | ");
        QCOMPARE(sampling.size(), 1);
        QVERIFY2(sampling.first().endsWith(" 采集中... | idle | 停止"), qPrintable(seen.join('\n')));
        QCOMPARE(window.line(), QString("采集结束。"));
        // The display tick fed the project's pages with the run's samples.
        for (const char *table : {"tableWidget_Data", "tableWidget_Statistics"}) {
            auto *view = tabs->findChild<QTableView *>(table);
            QVERIFY(view);
            QTRY_VERIFY_WITH_TIMEOUT(view->model()->rowCount() > 0, LongWaitMs);
        }
        QVERIFY(!rig.rows("P2").isEmpty());
        QVERIFY(prompt.shown.isEmpty());
        // The run saves no data: the records are stored all the same, no folder is made.
        QCOMPARE(rig.records().size(), 2);
        QVERIFY(!QFileInfo::exists("Data"));
        window.button()->click();
        QCOMPARE(window.dialog.result(), int(QDialog::Accepted));
    }

    void setupFailure()
    {
        ScriptedPrompt prompt;
        RunRig rig;
        addLogger(rig, {"P1"});
        rig.plan.loggers[0].Serial = "NT0000000000";
        Struct_System system = runSettings(rig, 0, 2000);
        auto window = std::make_unique<RunWindow>();
        window->dialog.SetData(&system);
        QTRY_COMPARE_WITH_TIMEOUT(window->button()->text(), QString("结束"), LongWaitMs);
        QVERIFY(!window->busy());
        QCOMPARE(prompt.shown.size(), 1);
        QCOMPARE(prompt.shown.first().title, QString("提示"));
        QCOMPARE(prompt.lastText(), QString("序列号不匹配，请检查连接的设备是否为对应序列号的设备！"));
        // The message line says what ended the set-up, not the step it had reached.
        QCOMPARE(window->line(), prompt.lastText());
        QVERIFY(window->dialog.close());
        QElapsedTimer closing;
        closing.start();
        window.reset();
        qInfo() << "window closed in" << closing.elapsed() << "ms";
        QVERIFY(rig.rows(QString()).isEmpty());
    }

    // A 10 s run stopped by "停止": each project's day file holds exactly its stored samples, with
    // only its channels, the settings' decimals and the display units in UTF-8.
    void csvEndToEnd()
    {
        ScriptedPrompt prompt;
        prompt.answers << true;
        RunRig rig;
        addLogger(rig, {"P1", "P2"});
        rig.plan.channels[2].DisplayUnit = "V";
        Struct_System system = runSettings(rig, 0, 0);
        system.SaveData = true;
        system.DataAccuracy = 2;
        RunWindow window;
        window.dialog.SetData(&system);
        QTRY_VERIFY_WITH_TIMEOUT(window.line().endsWith(" 采集中..."), LongWaitMs);
        // Ten samples stored, however long a busy machine takes for them.
        QTRY_VERIFY_WITH_TIMEOUT(rig.rows("P1").size() >= 10, LongWaitMs);
        window.button()->click();
        QTRY_COMPARE_WITH_TIMEOUT(window.button()->text(), QString("结束"), LongWaitMs);
        const QStringList p1 = csvRows("P1-*.csv", "Time,1-1(℃),1-2(℃),1-3(V),1-4(℃)");
        const QStringList p2 = csvRows("P2-*.csv", "Time,1-5(℃),1-6(℃),1-7(℃),1-8(℃)");
        QVERIFY2(p1.size() >= 10, qPrintable(p1.join('\n')));
        QCOMPARE(p1, storedRows(rig, "P1", 2));
        QCOMPARE(p2, storedRows(rig, "P2", 2));
        // The database keeps ten decimals.
        QCOMPARE(rig.rows("P1").first().Data.first().section('.', 1).size(), 10);
        QCOMPARE(p1.first().section(',', 1, 1).section('.', 1).size(), 2);
        QStringList files;
        csvRows("P1-*.csv", "Time,1-1(℃),1-2(℃),1-3(V),1-4(℃)", &files);
        QFile file("Data/" + files.first());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readLine().startsWith(QByteArray("Time,1-1(\xe2\x84\x83),")));
        QVERIFY(prompt.shown.size() == 1);
    }

    // A run across midnight on the test clock: both day files, each with its header, midnight's
    // samples where their time puts them.
    void csvAcrossMidnight()
    {
        ManualClock clock(QDateTime(QDate(2026, 5, 4), QTime(23, 59, 58)));
        ScriptedPrompt prompt;
        RunRig rig;
        addLogger(rig, {"P1"});
        Struct_System system = runSettings(rig, 1000, 3000);
        system.SaveData = true;
        system.DataAccuracy = 3;
        RunWindow window;
        window.dialog.SetData(&system);
        QTRY_COMPARE_WITH_TIMEOUT(window.line(), QString("开始等待中..."), LongWaitMs);
        clock.advanceMs(1001);
        for (int k = 0; k < 13; ++k) {
            QTRY_COMPARE_WITH_TIMEOUT(rig.rows("P1").size(), k + 1, LongWaitMs);
            clock.advanceMs(250);
        }
        QTRY_COMPARE_WITH_TIMEOUT(window.button()->text(), QString("结束"), LongWaitMs);
        const QString header = "Time,1-1(℃),1-2(℃),1-3(℃),1-4(℃),1-5(℃),1-6(℃),1-7(℃),1-8(℃)";
        QStringList files;
        const QStringList rows = csvRows("P1-*.csv", header, &files);
        QCOMPARE(files, (QStringList{"P1-2026-05-04.csv", "P1-2026-05-05.csv"}));
        QCOMPARE(rows, storedRows(rig, "P1", 3));
        QCOMPARE(csvRows("P1-2026-05-04.csv", header).size(), 4);
        QCOMPARE(csvRows("P1-2026-05-05.csv", header).first().left(23), QString("2026-05-05 00:00:00.001"));
    }

    // A regular file where the folder Data should be: one notice and one audit row per file, and
    // the run goes on until it is stopped.
    void csvFolderBlocked()
    {
        ScriptedPrompt prompt;
        prompt.answers << true;
        RunRig rig;
        addLogger(rig, {"P1", "P2"});
        {
            QFile data("Data");
            QVERIFY(data.open(QIODevice::WriteOnly));
        }
        Struct_System system = runSettings(rig, 0, 0);
        system.SaveData = true;
        RunWindow window;
        QStringList lines;
        window.onLine([&lines](const QString &line) { lines << line; });
        window.dialog.SetData(&system);
        QTRY_VERIFY_WITH_TIMEOUT(rig.rows("P2").size() >= 2, LongWaitMs);
        window.button()->click();
        QTRY_COMPARE_WITH_TIMEOUT(window.button()->text(), QString("结束"), LongWaitMs);
        QStringList notices;
        for (const QString &line : std::as_const(lines)) {
            if (line.startsWith("CSV文件无法写入："))
                notices << line;
        }
        QCOMPARE(notices.size(), 2);
        QList<Tool::Struct_AuditLog> audit;
        QTRY_VERIFY(Tool::getAuditLog(audit, QString(), QString(), QString()) && audit.size() == 2);
        for (int i = 0; i < 2; ++i) {
            QCOMPARE(audit.at(i).Type, QString("文件异常"));
            QCOMPARE(audit.at(i).Content, notices.at(i));
        }
        QVERIFY(notices.at(0).contains("P1-") && notices.at(1).contains("P2-"));
        QVERIFY(QFileInfo("Data").isFile());
    }

    // The folder Data on a small file system that is nearly full (a file system of its own needs
    // the right to mount one): the batch written at the run's end does not fit into P1's day file.
    // One notice and one audit row name the file, and the file keeps the whole lines it had.
    void csvDiskFull()
    {
#ifndef Q_OS_LINUX
        QSKIP("a small file system is mounted on Linux only");
#else
        ScriptedPrompt prompt;
        RunRig rig;
        addLogger(rig, {"P1"});
        QVERIFY(QDir().mkpath("Data"));
        const QByteArray data = QFile::encodeName(QFileInfo("Data").absoluteFilePath());
        if (::mount("tmpfs", data.constData(), "tmpfs", 0, "size=64k") != 0)
            QSKIP("mounting a small file system is not permitted here");
        const auto unmount = qScopeGuard([data] { ::umount2(data.constData(), MNT_DETACH); });
        // Another file takes 15 of the 16 pages; P1's day file fills most of the last one.
        QFile filler("Data/filler");
        QVERIFY2(filler.open(QIODevice::WriteOnly), qPrintable(filler.errorString()));
        QCOMPARE(filler.write(QByteArray(15 * 4096, 'x')), qint64(15 * 4096));
        filler.close();
        const QString header = "Time,1-1(℃),1-2(℃),1-3(℃),1-4(℃),1-5(℃),1-6(℃),1-7(℃),1-8(℃)";
        QByteArray earlier = header.toUtf8() + '\n';
        for (QTime time(0, 0); earlier.size() < 3900; time = time.addSecs(1))
            earlier +=
                time.toString("'2026-05-04 'hh:mm:ss.zzz").toUtf8() + QByteArray(",0.000").repeated(8) + '\n';
        const QString path = "Data/P1-" + Clock::instance().now().date().toString("yyyy-MM-dd") + ".csv";
        {
            QFile day(path);
            QVERIFY(day.open(QIODevice::WriteOnly));
            QCOMPARE(day.write(earlier), qint64(earlier.size()));
        }
        Struct_System system = runSettings(rig, 0, 3000);
        system.SaveData = true;
        system.DataAccuracy = 3;
        RunWindow window;
        QStringList lines;
        window.onLine([&lines](const QString &line) { lines << line; });
        window.dialog.SetData(&system);
        QTRY_COMPARE_WITH_TIMEOUT(window.button()->text(), QString("结束"), LongWaitMs);
        QVERIFY(rig.rows("P1").size() >= 2);
        const QString notice = "CSV文件无法写入：" + QFileInfo(path).absoluteFilePath();
        QTRY_COMPARE(RunRig::auditRows("文件异常"), QStringList{notice});
        QCOMPARE(window.line(), "采集结束。" + notice);
        QFile day(path);
        QVERIFY(day.open(QIODevice::ReadOnly));
        const QByteArray kept = day.readAll();
        QCOMPARE(kept, earlier);
        for (const QByteArray &line : kept.split('\n').mid(1, kept.count('\n') - 1))
            QCOMPARE(line.count(','), 8);
#endif
    }

    // Project records that cannot be stored end the set-up: the box says so, nothing is sampled.
    void projectRecordsRefused()
    {
        ScriptedPrompt prompt;
        RunRig rig;
        addLogger(rig, {"P1"});
        QVERIFY(ToolSql::exec(QSqlDatabase::database(), "create trigger refuse before insert on Parameters "
                                                        "begin select raise(abort, 'refused'); end"));
        Struct_System system = runSettings(rig, 0, 2000);
        RunWindow window;
        window.dialog.SetData(&system);
        QTRY_COMPARE_WITH_TIMEOUT(window.button()->text(), QString("结束"), LongWaitMs);
        QCOMPARE(prompt.shown.size(), 1);
        QCOMPARE(prompt.lastText(), QString("项目保存失败！"));
        QCOMPARE(window.line(), QString("项目保存失败！"));
        QTRY_COMPARE(rig.loggers[0]->endpoint->openConnectionCount(), 0);
        QCOMPARE(rig.loggers[0]->scans(), 0);
        QVERIFY(rig.rows(QString()).isEmpty());
    }

    // The busy dialog goes when the start wait begins, so that "停止" can end the wait.
    void stopDuringStartWait()
    {
        ManualClock clock(QDateTime(QDate(2026, 5, 4), QTime(12, 0)));
        ScriptedPrompt prompt;
        prompt.answers << true;
        RunRig rig;
        addLogger(rig, {"P1"});
        Struct_System system = runSettings(rig, 3000, 2000);
        RunWindow window;
        window.dialog.SetData(&system);
        QTRY_COMPARE_WITH_TIMEOUT(window.line(), QString("开始等待中..."), LongWaitMs);
        QTRY_VERIFY(!window.busy());
        window.button()->click();
        QCOMPARE(prompt.shown.first().text, QString("是否停止数据采集？"));
        QCOMPARE(window.line(), QString("提前终止采集。"));
        QTRY_COMPARE_WITH_TIMEOUT(window.button()->text(), QString("结束"), LongWaitMs);
        QCOMPARE(prompt.lastText(), QString("手动停止采集！"));
        QVERIFY(rig.rows(QString()).isEmpty());
    }

    void stopMidRun()
    {
        ScriptedPrompt prompt;
        prompt.answers << false << true;
        RunRig rig;
        addLogger(rig, {"P1"});
        Struct_System system = runSettings(rig, 0, 0);
        RunWindow window;
        window.dialog.SetData(&system);
        QTRY_VERIFY_WITH_TIMEOUT(rig.rows("P1").size() >= 2, LongWaitMs);
        window.button()->click(); // "取消": the run goes on
        QCOMPARE(window.button()->text(), QString("停止"));
        window.button()->click();
        QTRY_COMPARE_WITH_TIMEOUT(window.button()->text(), QString("结束"), LongWaitMs);
        QCOMPARE(window.line(), QString("提前终止采集。"));
    }

    // A stop while the database refuses samples: the window says it stores them, cannot be closed
    // and has nothing to press meanwhile; when the database still refuses them at the end of the
    // wait, the end says how many were not stored, in two whole sentences, and with a day file
    // that could not be written the file's path after them: a window of a 1280x800 screen shows
    // the whole text, in either language.
    void stopWhileSamplesWait_data()
    {
        QTest::addColumn<QString>("translation");
        QTest::addColumn<bool>("csv");
        QTest::addColumn<QString>("waiting");
        QTest::addColumn<QString>("storing");
        QTest::addColumn<QString>("end");
        for (const bool csv : {false, true}) {
            const QString file = csv ? "/Data/P1-2026-05-04\\.csv" : "";
            QTest::addRow("Chinese%s", csv ? ", CSV" : "")
                << "" << csv << "开始等待中..."
                << "数据保存中，请稍等..."
                << "^提前终止采集。数据保存失败！[12] 个采样未保存。" + (csv ? "CSV文件无法写入：.*" + file : "") + "$";
            QTest::addRow("English%s", csv ? ", CSV" : "")
                << "DAQ_en" << csv << "Waiting for the start..."
                << "Storing data, please wait..."
                << "^Acquisition ended early\\. Saving failed! Samples not saved: [12]\\." +
                       (csv ? " Cannot write the CSV file: .*" + file : "") + "$";
        }
    }

    void stopWhileSamplesWait()
    {
        QFETCH(QString, translation);
        QFETCH(bool, csv);
        QFETCH(QString, waiting);
        QFETCH(QString, storing);
        QFETCH(QString, end);
        LanguageScope language(QStringLiteral(TOVREL_QM_DIR), translation);
        QVERIFY(language.isReady());
        ManualClock clock(QDateTime(QDate(2026, 5, 4), QTime(12, 0)));
        ScriptedPrompt prompt;
        prompt.answers << true;
        RunRig rig;
        addLogger(rig, {"P1"});
        Struct_System system = runSettings(rig, 0, 0);
        // A file where the day files' folder belongs: every day file fails.
        QFile blocked("Data");
        if (csv) {
            QVERIFY(blocked.open(QIODevice::WriteOnly));
            blocked.close();
            system.SaveData = true;
        }
        const auto unblock = qScopeGuard([&blocked] { blocked.remove(); });
        RunWindow window;
        window.dialog.SetData(&system);
        QTRY_COMPARE_WITH_TIMEOUT(window.line(), waiting, LongWaitMs);
        clock.advanceMs(1);
        QTRY_COMPARE_WITH_TIMEOUT(rig.rows("P1").size(), 1, LongWaitMs);
        QVERIFY(refuseSamples(true));
        // The third scan follows the second sample's store, which the database refused.
        const RigLogger &logger = *rig.loggers.front();
        for (int scans = 2; scans <= 3; ++scans) {
            clock.advanceMs(250);
            QTRY_COMPARE_WITH_TIMEOUT(logger.scans(), scans, LongWaitMs);
        }
        window.button()->click();
        QTRY_COMPARE_WITH_TIMEOUT(window.line(), storing, LongWaitMs);
        QVERIFY(!window.button()->isEnabled());
        QVERIFY(!window.dialog.close());
        clock.advanceMs(OnlineRun::FinalStoreWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(window.button()->text(), ParametersOnLine::caption(State::Finished),
                                  LongWaitMs);
        QVERIFY(window.button()->isEnabled());
        // The sample in hand at the stop may have been dropped before its store.
        QTRY_VERIFY2(QRegularExpression(end).match(window.line()).hasMatch(), qPrintable(window.line()));
        // A 1280x800 screen less the window's frame.
        window.dialog.resize(1264, 760);
        window.dialog.show();
        QTRY_VERIFY2(wholeIn(*window.lineEdit()), qPrintable(window.line()));
        QCOMPARE(window.lineEdit()->toolTip(), window.line());
        const QString folder = qEnvironmentVariable("TOVREL_SHOT_DIR");
        if (!folder.isEmpty())
            QVERIFY(window.dialog.grab().save(
                folder + QStringLiteral("/runend_%1.png").arg(QTest::currentDataTag()).replace(", ", "_")));
        window.dialog.hide();
        QVERIFY(refuseSamples(false));
        QCOMPARE(RunRig::auditRows(OnlineRun::tr("数据异常")).size(), 1);
        QCOMPARE(rig.rows("P1").size(), 1);
    }

    // "是否停止数据采集？" still open while the run reaches its end by itself (five samples, the
    // last four of which wait for a database another connection holds) and answered yes while the
    // run stores or once it is over: the run keeps its own end. The hold outlasts the end wait, so
    // the four samples are counted as lost, and the row that says so waits for the database and is
    // stored once the hold lets go.
    void lateStop_data()
    {
        QTest::addColumn<bool>("afterEnd");
        QTest::newRow("answered while the run stores") << false;
        QTest::newRow("answered after the end") << true;
    }
    void lateStop()
    {
        QFETCH(bool, afterEnd);
        ManualClock clock(QDateTime(QDate(2026, 5, 4), QTime(12, 0)));
        LateAnswer prompt;
        RunRig rig;
        addLogger(rig, {"P1"});
        Struct_System system = runSettings(rig, 0, 1000);
        RunWindow window;
        window.dialog.SetData(&system);
        std::unique_ptr<DatabaseHold> hold = runUntilHeld(clock, rig, window);
        QVERIFY(hold && hold->isHeld());
        prompt.whileAsked = [&] {
            return takeLastSamples(clock, rig, window) &&
                   (!afterEnd ||
                    (clock.advanceMs(OnlineRun::FinalStoreWaitMs),
                     QTest::qWaitFor([&] { return window.button()->text() == "结束"; }, LongWaitMs)));
        };
        window.button()->click();
        QCOMPARE(prompt.shownTexts("choice"), QStringList{"是否停止数据采集？"});
        const QString storing = window.line();
        const bool storingDisabled = !window.button()->isEnabled();
        if (!afterEnd)
            clock.advanceMs(OnlineRun::FinalStoreWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(window.button()->text(), QString("结束"), LongWaitMs);
        const QString end = window.line();
        const QStringList heldRows = RunRig::auditRows("数据异常");
        QVERIFY(hold->release());
        QTest::qWaitFor([] { return !RunRig::auditRows("数据异常").isEmpty(); }, LongWaitMs);
        qInfo().noquote() << QTest::currentDataTag() << "| after yes:" << storing << "| end:" << end
                          << "| 数据异常 while held:" << heldRows
                          << "after:" << RunRig::auditRows("数据异常");
        if (!afterEnd) {
            QCOMPARE(storing, QString("数据保存中，请稍等..."));
            QVERIFY(storingDisabled);
        }
        QCOMPARE(end, QString("采集结束。数据保存失败！4 个采样未保存。"));
        QVERIFY(window.button()->isEnabled());
        QCOMPARE(RunRig::auditRows("数据异常"),
                 QStringList{"4 个采样未保存：2026-05-04 12:00:00 至 2026-05-04 12:00:01"});
        QCOMPARE(rig.rows("P1").size(), 1);
    }

    // P1's day file cannot take the rows written at the run's end (it became a folder) while
    // another connection holds the database longer than the end wait: the line keeps the samples
    // not stored beside the file, and the row "文件异常" waits for the database, as the run's own
    // rows do, and is stored with them once the hold lets go.
    void csvFailsAtHeldEnd()
    {
        ManualClock clock(QDateTime(QDate(2026, 5, 4), QTime(12, 0)));
        ScriptedPrompt prompt;
        RunRig rig;
        addLogger(rig, {"P1"});
        Struct_System system = runSettings(rig, 0, 1000);
        system.SaveData = true;
        RunWindow window;
        window.dialog.SetData(&system);
        std::unique_ptr<DatabaseHold> hold = runUntilHeld(clock, rig, window);
        QVERIFY(hold && hold->isHeld());
        const QString path = QFileInfo("Data/P1-2026-05-04.csv").absoluteFilePath();
        QVERIFY(QFile::remove(path));
        QVERIFY(QDir().mkdir(path));
        QVERIFY(takeLastSamples(clock, rig, window));
        clock.advanceMs(OnlineRun::FinalStoreWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(window.button()->text(), QString("结束"), LongWaitMs);
        const QString notice = "CSV文件无法写入：" + QDir::toNativeSeparators(path);
        QTest::qWaitFor([&] { return window.line().contains(notice); });
        const QString end = window.line();
        const QStringList heldRows = RunRig::auditRows("文件异常") + RunRig::auditRows("数据异常");
        QVERIFY(hold->release());
        QTest::qWaitFor(
            [] { return RunRig::auditRows("文件异常").size() + RunRig::auditRows("数据异常").size() == 2; },
            LongWaitMs);
        qInfo().noquote() << "end:" << end << "| 文件异常 and 数据异常 while held:" << heldRows
                          << "after:" << RunRig::auditRows("文件异常") + RunRig::auditRows("数据异常");
        QCOMPARE(end, "采集结束。数据保存失败！4 个采样未保存。" + notice);
        QVERIFY(heldRows.isEmpty());
        QCOMPARE(RunRig::auditRows("文件异常"), QStringList{notice});
        QCOMPARE(RunRig::auditRows("数据异常").size(), 1);
    }

    // Close and Escape are refused while the button reads "停止" or "继续".
    void closeRefused_data()
    {
        QTest::addColumn<bool>("waitingForUser");
        QTest::newRow("停止") << false;
        QTest::newRow("继续") << true;
    }
    void closeRefused()
    {
        QFETCH(bool, waitingForUser);
        ManualClock clock(QDateTime(QDate(2026, 5, 4), QTime(12, 0)));
        ScriptedPrompt prompt;
        RunRig rig;
        addLogger(rig, {"P1"});
        Struct_System system = runSettings(rig, 3600 * 1000, 2000);
        RunWindow window;
        window.dialog.SetData(&system);
        window.dialog.show();
        QTRY_COMPARE_WITH_TIMEOUT(window.line(), QString("开始等待中..."), LongWaitMs);
        if (waitingForUser)
            window.dialog.State_slots(State::WaitingForUser);
        QCOMPARE(window.button()->text(), waitingForUser ? QString("继续") : QString("停止"));
        QVERIFY(!window.dialog.close());
        QCOMPARE(prompt.lastText(), QString("正在采集中，请先结束！"));
        QTest::keyClick(&window.dialog, Qt::Key_Escape);
        QVERIFY(window.dialog.isVisible());
        QCOMPARE(window.dialog.result(), int(QDialog::Rejected));
    }

    // A logger that stays off after the pause: the box asks the user to switch it off and on and
    // the button reads "继续". "取消" leaves the run waiting, "继续" tries again, and once the logger
    // answers the run goes on; or "终止" ends the run.
    void manualReconnection_data()
    {
        QTest::addColumn<bool>("end");
        QTest::newRow("继续 until it answers") << false;
        QTest::newRow("终止") << true;
    }
    void manualReconnection()
    {
        QFETCH(bool, end);
        ManualClock clock(QDateTime(QDate(2026, 5, 4), QTime(12, 0)));
        ScriptedPrompt prompt;
        RunRig rig;
        addLogger(rig, {"P1"});
        SimEndpoint &logger = *rig.loggers.front()->endpoint;
        Struct_System system = runSettings(rig, 0, 0);
        RunWindow window;
        window.dialog.SetData(&system);
        QTRY_COMPARE_WITH_TIMEOUT(window.line(), QString("开始等待中..."), LongWaitMs);
        clock.advanceMs(1);
        QTRY_VERIFY_WITH_TIMEOUT(rig.rows("P1").size() == 1, LongWaitMs);
        logger.setSilent(true);
        logger.dropConnection();
        clock.advanceMs(250);
        QTRY_VERIFY_WITH_TIMEOUT(reconnectionRows().contains("设备重新连接。"), LongWaitMs);
        QCOMPARE(window.button()->text(), QString("停止"));
        // The message line follows the run through the reconnection and back to sampling.
        QTRY_COMPARE(window.line(), QString("通讯异常，正在重新连接..."));
        clock.advanceMs(OnlineRun::ReconnectPauseMs);
        const auto boxes = [&prompt] {
            int count = 0;
            for (const ScriptedPrompt::Shown &shown : prompt.shown)
                count += shown.kind == "information" && shown.title == "提示" &&
                         shown.text == "通讯异常，请设备关机重试！";
            return count;
        };
        QTRY_COMPARE_WITH_TIMEOUT(boxes(), 1, LongWaitMs);
        QTRY_COMPARE(window.button()->text(), QString("继续"));
        QCOMPARE(window.line(), QString("通讯异常，请设备关机重试！"));
        QVERIFY(!window.dialog.close());

        prompt.choices << (end ? 0 : 2);
        window.button()->click();
        QCOMPARE(prompt.shown.last().kind, QString("choices"));
        QCOMPARE(prompt.shown.last().text, QString("是否终止项目？"));
        QCOMPARE(prompt.choiceButtons, (QStringList{"终止", "继续", "取消"}));
        QCOMPARE(prompt.choiceButtons.value(prompt.choiceDefault), QString("取消"));
        if (end) {
            QCOMPARE(window.line(), QString("提前终止采集。"));
            QTRY_COMPARE_WITH_TIMEOUT(window.button()->text(), QString("结束"), LongWaitMs);
            QCOMPARE(reconnectionRows().last(), QString("进入手动重连模式！"));
            QCOMPARE(rig.rows("P1").size(), 1);
            return;
        }
        // "取消": nothing is tried.
        const int connections = logger.connectionCount();
        QTest::qWait(300);
        QCOMPARE(logger.connectionCount(), connections);
        QCOMPARE(window.button()->text(), QString("继续"));
        // "继续" while the logger is still off: the next attempt asks again.
        prompt.choices << 1;
        window.button()->click();
        QTRY_COMPARE_WITH_TIMEOUT(boxes(), 2, LongWaitMs);
        QCOMPARE(reconnectionRows().count("进入手动重连模式！"), 2);
        QCOMPARE(window.button()->text(), QString("继续"));
        logger.setSilent(false);
        // "继续" until the logger is read again: on a busy machine an attempt may still run out of
        // time, and the run then asks once more.
        const auto tryAgain = [&] {
            if (window.button()->text() == "继续" && prompt.choices.isEmpty()) {
                prompt.choices << 1;
                window.button()->click();
            }
            return rig.rows("P1").size() >= 2;
        };
        QTRY_VERIFY_WITH_TIMEOUT(tryAgain(), LongWaitMs);
        // "停止" already stands while the logger is read anew: the line says when sampling goes on.
        QTRY_VERIFY2(window.line().endsWith(" 采集中..."), qPrintable(window.line()));
        QCOMPARE(window.button()->text(), QString("停止"));
        QTRY_COMPARE(reconnectionRows().last(), QString("手动重连成功！"));
        prompt.answers << true;
        window.button()->click();
        QTRY_COMPARE_WITH_TIMEOUT(window.button()->text(), QString("结束"), LongWaitMs);
        QVERIFY(boxes() >= 2);
    }

    // The main window's project command: wizard, channel table, then the run to its end.
    void projectCommand()
    {
        ScriptedPrompt prompt;
        RunRig rig;
        addLogger(rig, {"P1"});
        Struct_System system;
        system.Collections = rig.plan.loggers;
        RegisterProjectsCommand();
        prompt.dialogs << [](QDialog *dialog) {
            dialog->findChild<QLineEdit *>("lineEdit_Name1")->setText("Tank 'A'");
            dialog->findChild<QPushButton *>("pushButton_OK")->click();
            return dialog->result();
        };
        prompt.dialogs << [](QDialog *dialog) {
            dialog->findChild<QPushButton *>("pushButton_OK")->click();
            return dialog->result();
        };
        // The wizard's start and end are both now: the run goes on until it is stopped.
        bool finished = false;
        prompt.dialogs << [&](QDialog *dialog) {
            auto *button = dialog->findChild<QPushButton *>("pushButton_OK");
            if (QTest::qWaitFor([&] { return !rig.rows("Tank 'A'").isEmpty(); }, LongWaitMs)) {
                prompt.answers << true;
                button->click();
            }
            finished = QTest::qWaitFor([button] { return button->text() == QString("结束"); }, LongWaitMs);
            button->click();
            return dialog->result();
        };
        PageFactory::runCommand(PageFactory::Command::Parameters, &system, nullptr);
        QCOMPARE(prompt.shownTexts("dialog"), (QStringList{"ParametersMode", "ParametersChannel", "ParametersOnLine"}));
        QVERIFY(finished);
        QCOMPARE(system.ProjectNames, QStringList{"Tank 'A'"});
        QCOMPARE(system.ProjectChannels.size(), 8);
        QVERIFY(!rig.rows("Tank 'A'").isEmpty());
    }
};

TOVREL_TEST_MAIN(ParametersOnLineTest)
#include "tst_parametersonline.moc"
