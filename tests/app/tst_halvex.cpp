// The main window's start-up in an empty folder and on the delivered database, its page
// switching, feature switches, clock, settings, log clean-up, automatic backup, language switch,
// quit question and the end of the program on a database that cannot be opened.
#include "Halvex.h"
#include "Leftovers.h"
#include "LogHandler.h"
#include "ManualClock.h"
#include "PlaceholderPage.h"
#include "RecordingLauncher.h"
#include "ScopedPacing.h"
#include "ScratchScene.h"
#include "Struct_System.h"
#include "TestMain.h"
#include "ViewLog.h"

#include <QLabel>
#include <QPointer>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolButton>
#include <functional>
#include <memory>
#include <optional>

using tovrel::test::ScratchScene;

namespace {

using Settings = QList<QPair<QString, QString>>;

// Runs statements on an SQLite file through a connection of the test's own.
void prepareFile(const QString &file, const std::function<void(QSqlDatabase &)> &work)
{
    {
        // The connection is registered under its own name, so it leaves the default connection
        // alone, which storedSetting and the window under test work through.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("prepare"));
        db.setDatabaseName(file);
        // On failure QVERIFY returns from this helper only: the test function is marked failed,
        // but the caller goes on unless it checks for the failure itself.
        QVERIFY(db.open());
        work(db);
        // The handle is closed and destroyed inside the inner scope before removeDatabase runs,
        // because Qt warns about, and keeps, a connection that is still in use when its name is
        // removed.
        db.close();
    }
    // Removing the name lets the next call register "prepare" again without replacing a live
    // connection.
    QSqlDatabase::removeDatabase(QStringLiteral("prepare"));
}

// The delivered database in the working directory, with the given SystemSet rows.
void deliverDatabase(const Settings &settings = {})
{
    // QFile::copy refuses to overwrite, so this check fails if a DAQ.db3 is already in the working
    // directory rather than testing a stale file.
    QVERIFY(QFile::copy(QStringLiteral(TOVREL_DELIVERED_DB), QStringLiteral("DAQ.db3")));
    // The copy may carry the delivered file's read-only permissions; owner read and write let the
    // window and prepareFile write settings into it.
    QFile(QStringLiteral("DAQ.db3")).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    // The rows are in place before any window is built, so the window reads them as stored
    // settings on its start.
    prepareFile(QStringLiteral("DAQ.db3"), [&](QSqlDatabase &db) {
        for (const auto &[name, data] : settings) {
            QSqlQuery query(db);
            // Bound values keep texts with commas, quotes or Chinese characters out of the SQL
            // text; the statement expects the delivered SystemSet table to take exactly two values
            // per row.
            query.prepare(QStringLiteral("INSERT INTO SystemSet VALUES(?, ?)"));
            query.addBindValue(name);
            query.addBindValue(data);
            QVERIFY(query.exec());
        }
    });
}

// The compiled translations in the working directory, where the program looks for them.
void copyTranslations()
{
    // Both files must be copied fresh, as QFile::copy does not overwrite, so a translation left
    // from elsewhere cannot pass the check.
    for (const char *file : {"DAQ_zh.qm", "DAQ_en.qm"})
        QVERIFY(QFile::copy(QStringLiteral(TOVREL_QM_DIR "/") + file, QString::fromLatin1(file)));
}

// The delivered user manual's documents in the working directory, where the help button looks.
void deliverManual()
{
    // One index.html per language under help/<language>, for example help/en/index.html, the paths
    // the help tests expect the launcher to receive.
    for (const char *language : {"zh", "en"}) {
        const QString folder = QStringLiteral("help/") + QLatin1String(language);
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(QFile::copy(QStringLiteral(TOVREL_HELP_DIR "/") + QLatin1String(language) +
                                QStringLiteral("/index.html"),
                            folder + QStringLiteral("/index.html")));
    }
}

// The message of a manual that cannot be shown, naming the file the program looked for.
QString helpMissing(const QString &document,
                    const QString &form = QStringLiteral("帮助文档 %1 不存在或无法打开。"))
{
    // With document help/zh/index.html and a working directory /w, the absolute path
    // /w/help/zh/index.html is turned into native separators (backslashes on Windows) and put at
    // %1 of the form.
    return form.arg(QDir::toNativeSeparators(QDir::current().absoluteFilePath(document)));
}

// A query made with no database goes to the default connection, the one the window opened;
// "<missing>" tells an absent row apart from a row whose Data is empty, as the EmailAddress check
// in startUp needs.
QString storedSetting(const QString &name)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("SELECT Data FROM SystemSet WHERE Name = ?"));
    query.addBindValue(name);
    // Only the first matching row is read; a failed query and a missing row both give "<missing>".
    return query.exec() && query.next() ? query.value(0).toString() : QStringLiteral("<missing>");
}

// findChild gives null when no label has that object name, and the dereference then crashes the
// test instead of failing it, so the names must match the window's own.
QString label(const Halvex &window, const char *name)
{
    return window.findChild<QLabel *>(QString::fromLatin1(name))->text();
}

// Gives null for an unknown name; the callers click or query the result directly, so a wrong name
// crashes rather than fails.
QToolButton *button(const Halvex &window, const char *name)
{
    return window.findChild<QToolButton *>(QString::fromLatin1(name));
}

} // namespace

class HalvexTest : public QObject
{
    Q_OBJECT

private:
    // Held in an optional so every test function gets a scene of its own, made in init and dropped
    // in cleanup before the next test's window exists.
    std::optional<ScratchScene> m_scene;

private slots:
    // Called once, before the first test function builds any window.
    void initTestCase() { tovrel::test::noSplash(); }

    // A fresh ScratchScene per test: the tests read m_scene->prompt for the boxes shown and queue
    // answers into it before the window asks.
    void init() { m_scene.emplace(); }
    void cleanup() { m_scene.reset(); }

    // Start-up is checked twice: with no DAQ.db3 at all and on a copy of the delivered database.
    void startUp_data()
    {
        QTest::addColumn<bool>("delivered");
        QTest::newRow("empty folder") << false;
        QTest::newRow("delivered database") << true;
    }

    void startUp()
    {
        QFETCH(bool, delivered);
        if (delivered)
            deliverDatabase();

        Halvex window;
        // isStarted tells a finished start-up from one ended by a database that cannot be opened,
        // as in unusableDatabaseEndsStartUp.
        QVERIFY(window.isStarted());
        QVERIFY(m_scene->prompt.shown.isEmpty());
        // Page numbers run 0 for the settings page and 1 to 6 for the buttons listed in
        // pageSwitching; 2, the device page, is the one shown after start.
        QCOMPARE(window.currentPage(), 2);
        auto *page = qobject_cast<PlaceholderPage *>(window.currentPageWidget());
        QVERIFY(page);
        QCOMPARE(page->page(), 2);
        QCOMPARE(label(window, "PageLabel"), QStringLiteral("设备管理"));
        QCOMPARE(window.findChild<QTabWidget *>(QStringLiteral("tabWidget"))->currentIndex(), 1);
        QVERIFY(label(window, "VersionLabel").endsWith(QStringLiteral("版本号 V2.0.13")));

        // Every switch is off on a fresh database: their buttons are hidden.
        QVERIFY(button(window, "toolButton_DeviceSupport")->isHidden());
        QVERIFY(button(window, "toolButton_DeviceSet")->isHidden());
        QVERIFY(button(window, "toolButton_Calibration")->isHidden());
        // The settings button stays visible with every switch off; only the three switched
        // features hide theirs.
        QVERIFY(!button(window, "toolButton_SystemSet")->isHidden());

        // Settings read (and their rows created) as a first start gives them.
        const Struct_System &system = *window.system();
        // A first start reads cycle 0, an invalid backup time and an empty language.
        QCOMPARE(system.BackupCycle, 0);
        QVERIFY(!system.BackupTime.isValid());
        QCOMPARE(system.SystemLanguage, QString());
        // The e-mail setting reads as a list holding one empty string, not an empty list, as
        // splitting an empty text on commas gives.
        QCOMPARE(system.EmailAddress, QStringList{QString()});
        // The missing rows are written with their defaults: "false" for a switch and an empty text
        // for the e-mail addresses.
        QCOMPARE(storedSetting(QStringLiteral("Switch_DeviceSet")), QStringLiteral("false"));
        QCOMPARE(storedSetting(QStringLiteral("EmailAddress")), QString());
        // All eight table names must be present for the count to reach 8; a table of another name
        // does not count.
        QSqlQuery tables(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name IN "
                                        "('SystemSet','Collection','ChannelData','Parameters','ParametersData',"
                                        "'AuditLog','Calibration','CalibrationData')"));
        QVERIFY(tables.next());
        QCOMPARE(tables.value(0).toInt(), 8);

        // The clock starts empty and shows the time from its first tick on.
        QCOMPARE(label(window, "ClockLabel"), QString());
        // The pattern asks for a dash before the space, so a shown time reads for example
        // "2026-03-07- 09:05:42".
        const QRegularExpression clock(QStringLiteral(R"(^\d{4}-\d\d-\d\d- \d\d:\d\d:\d\d$)"));
        // QTRY_VERIFY retries for a few seconds, giving the clock's timer time for its first tick.
        QTRY_VERIFY(clock.match(label(window, "ClockLabel")).hasMatch());
    }

    void storedSettings_data()
    {
        QTest::addColumn<QString>("accuracy");
        QTest::addColumn<int>("expectedAccuracy");
        QTest::addColumn<bool>("switchesOn");
        // The stored accuracy is read as a number and kept in 0 to 6: "9" gives 6, "-2" gives 0,
        // and "abc", which is no number, gives 0.
        QTest::newRow("in range, switches on") << "3" << 3 << true;
        QTest::newRow("too large clamped") << "9" << 6 << false;
        QTest::newRow("negative clamped") << "-2" << 0 << true;
        QTest::newRow("not a number") << "abc" << 0 << false;
    }

    void storedSettings()
    {
        QFETCH(QString, accuracy);
        QFETCH(int, expectedAccuracy);
        QFETCH(bool, switchesOn);
        const QString on = switchesOn ? QStringLiteral("true") : QStringLiteral("false");
        // All three feature switches get the same value per row, so the buttons can be checked
        // together; the e-mail text has an empty entry between two addresses.
        deliverDatabase({{"DataAccuracy", accuracy},
                         {"Switch_DeviceSupport", on},
                         {"Switch_DeviceSet", on},
                         {"Switch_ChannelCalibration", on},
                         {"Switch_Notification", "true"},
                         {"BackupCycle", "7"},
                         {"BackupTime", "2026-01-02 03:04:05"},
                         {"EmailAddress", "a@example.com,,b@example.com"},
                         {"SystemLanguage", "中文"}});

        Halvex window;
        const Struct_System &system = *window.system();
        QCOMPARE(system.DataAccuracy, expectedAccuracy);
        QVERIFY(system.Switch_Notification);
        QCOMPARE(system.BackupCycle, 7);
        QCOMPARE(system.BackupTime, QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)));
        // The empty middle entry stays as an empty string at position 1; it is not dropped.
        QCOMPARE(system.EmailAddress,
                 (QStringList{QStringLiteral("a@example.com"), QString(), QStringLiteral("b@example.com")}));
        QCOMPARE(system.SystemLanguage, QStringLiteral("中文"));
        // Each of the three buttons is hidden exactly when its switch is off.
        for (const char *name : {"toolButton_DeviceSupport", "toolButton_DeviceSet", "toolButton_Calibration"})
            QCOMPARE(button(window, name)->isHidden(), !switchesOn);
    }

    // The captions of every tab's tool buttons show whole, also while the settings page, whose
    // form asks for most of the height, leaves the tabs only their minimum: the window is made as
    // low as it goes (a 1280x800 screen at 96 dpi is that tight).
    void toolButtonsWhole_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("Chinese") << QStringLiteral("中文");
        QTest::newRow("English") << QStringLiteral("English");
    }

    void toolButtonsWhole()
    {
        QFETCH(QString, language);
        deliverDatabase({{QStringLiteral("SystemLanguage"), language}});
        copyTranslations();
        Halvex window;
        // A height of 1 is below any minimum; resize keeps the window at its minimum height, the
        // tightest layout the tool buttons can get.
        window.resize(1280, 1);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The settings page is the tallest page, so it is opened first; processEvents lets the new
        // page build and the layout settle before it is measured.
        button(window, "toolButton_SystemSet")->click();
        QCoreApplication::processEvents();
        QCOMPARE(window.currentPageWidget()->metaObject()->className(), "SystemSet");
        auto *tabs = window.findChild<QTabWidget *>(QStringLiteral("tabWidget"));
        // Every tab is made current in turn, as a tab's page gets its geometry only while shown;
        // hidden buttons of switched-off features are skipped.
        for (int tab = 0; tab < tabs->count(); ++tab) {
            tabs->setCurrentIndex(tab);
            QCoreApplication::processEvents();
            for (const QToolButton *tool : tabs->widget(tab)->findChildren<QToolButton *>()) {
                if (tool->isHidden())
                    continue;
                const QRect shown = tool->geometry();
                const QString where = tool->objectName() + QStringLiteral(" bottom %1 in a page of height %2")
                                                               .arg(shown.bottom())
                                                               .arg(tabs->widget(tab)->height());
                // The button's rectangle must lie inside its tab page; on failure the message
                // gives its bottom edge and the page's height.
                QVERIFY2(tabs->widget(tab)->rect().contains(shown), qPrintable(where));
                // A button shorter than its size hint would cut its caption even while it lies
                // inside the page.
                QVERIFY2(tool->height() >= tool->sizeHint().height(), qPrintable(where));
            }
        }
    }

    void pageSwitching()
    {
        Halvex window;
        // A QPointer turns null when the widget is deleted, which is how the test sees that a page
        // switch destroys the page it leaves.
        QPointer<QWidget> devicePage = window.currentPageWidget();

        button(window, "toolButton_SystemSet")->click();
        QCOMPARE(window.currentPage(), 0);
        QVERIFY(devicePage.isNull()); // deleted at once, not later
        QCOMPARE(label(window, "PageLabel"), QStringLiteral("系统设置"));

        // The same page again is not rebuilt.
        QPointer<QWidget> settingsPage = window.currentPageWidget();
        button(window, "toolButton_SystemSet")->click();
        QCOMPARE(window.currentPageWidget(), settingsPage.data());

        // Each button and the page number it must show; the settings page is left by the first of
        // them and so must be gone after the loop.
        const std::pair<const char *, int> buttons[] = {
            {"toolButton_DeviceSupport", 1}, {"toolButton_DeviceManage", 2}, {"toolButton_DeviceSet", 3},
            {"toolButton_Calibration", 4},   {"toolButton_VerificationReport", 5}, {"toolButton_ViewLog", 6}};
        for (const auto &[name, page] : buttons) {
            button(window, name)->click();
            QCOMPARE(window.currentPage(), page);
            // Page 6 is the one real page among these, a ViewLog; every other button shows a
            // placeholder that reports its own number.
            if (page == 6) {
                QVERIFY(qobject_cast<ViewLog *>(window.currentPageWidget()));
                continue;
            }
            auto *placeholder = qobject_cast<PlaceholderPage *>(window.currentPageWidget());
            QVERIFY(placeholder);
            QCOMPARE(placeholder->page(), page);
        }
        QVERIFY(settingsPage.isNull());

        // The acquisition project runs with no page shown.
        QPointer<QWidget> logPage = window.currentPageWidget();
        // The acquisition project leaves no page: currentPage is NoPage, no widget is shown, the
        // log page is deleted and one prompt is the only thing seen.
        button(window, "toolButton_Parameters")->click();
        QCOMPARE(window.currentPage(), int(Halvex::NoPage));
        QVERIFY(!window.currentPageWidget());
        QVERIFY(logPage.isNull());
        QCOMPARE(m_scene->prompt.shown.size(), 1);
    }

    void logCommandsNeedTheLogPage_data()
    {
        QTest::addColumn<QString>("buttonName");
        QTest::addColumn<QString>("warning");
        // The warning the main window gives when a log command is used with no notice chosen, per
        // command.
        QTest::newRow("download") << "toolButton_DownloadLog" << "请先选择需要下载的通知!";
        QTest::newRow("delete") << "toolButton_DeleteLog" << "请先选择需要删除的通知!";
    }

    void logCommandsNeedTheLogPage()
    {
        QFETCH(QString, buttonName);
        QFETCH(QString, warning);
        Halvex window;
        // qPrintable turns the data tag's text into the const char pointer button takes.
        button(window, qPrintable(buttonName))->click();
        // The first click, away from the log page, warns and also moves the window to page 6.
        QVERIFY(m_scene->prompt.wasShown(QStringLiteral("warning"), warning));
        QCOMPARE(window.currentPage(), 6);

        // On the log page the command goes to the page (its file dialog or question), without
        // the main window's warning.
        button(window, qPrintable(buttonName))->click();
        // The second click, now on the log page, adds one prompt, and it is not a warning.
        QCOMPARE(m_scene->prompt.shown.size(), 2);
        QVERIFY(m_scene->prompt.shown.last().kind != QLatin1String("warning"));
    }

    void oldLogsRemovedAtStart()
    {
        // The cut-off lies between 31 and 32 days: a log 31 days old stays, one 32 days old goes
        // when the window starts.
        const QDate today = QDate::currentDate();
        for (const QString &name : {logFileName(today.addDays(-31)), logFileName(today.addDays(-32))}) {
            QFile file(name);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        Halvex window;
        QVERIFY(QFile::exists(logFileName(today.addDays(-31))));
        QVERIFY(!QFile::exists(logFileName(today.addDays(-32))));
    }

    // The temporaries of backups and restore copies killed in an earlier run, the journals beside
    // them and a restore copy never swapped in are removed at start; what a live copy (here, of
    // this process) claims stays.
    void backupLeftoversRemovedAtStart()
    {
        // The folder is stored as an absolute BackupPath; AutoBackup is off, so only the start-up
        // clean-up can touch the files.
        QVERIFY(QDir().mkpath(QStringLiteral("backups")));
        const QString folder = QDir::current().absoluteFilePath(QStringLiteral("backups"));
        deliverDatabase({{"AutoBackup", "false"}, {"BackupCycle", "1"}, {"BackupPath", folder}});
        const QStringList leftovers{"backups/2026_03_07_09_05_DAQ.db3.aB3xYz.part",
                                    "backups/2026_03_07_09_05_DAQ.db3.aB3xYz.part-journal",
                                    "DAQ.db3.restore.Q1w2E3.part",
                                    "DAQ.db3.restore.Q1w2E3.part-journal",
                                    "DAQ.db3.restore",
                                    "DAQ.db3.restore-journal"};
        const QStringList kept{"backups/notes.part", "backups/2026_03_07_09_04_DAQ.db3",
                               "backups/2026_03_07_09_06_DAQ.db3.cLaImd.part"};
        // The claim is taken before the files are written, as a live copy of this process would
        // hold it while it writes.
        FileClaim live;
        QVERIFY(live.take(kept.last()));
        for (const QString &name : leftovers + kept) {
            QFile file(name);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // Every file is a minute old, so what is removed depends on its name and claim, not on
            // its age.
            QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-60),
                                     QFileDevice::FileModificationTime));
        }
        // Building the window is all it takes for the clean-up to run.
        Halvex window;
        for (const QString &name : leftovers)
            QVERIFY2(!QFile::exists(name), qPrintable(name));
        for (const QString &name : kept)
            QVERIFY2(QFile::exists(name), qPrintable(name));
    }

    void automaticBackup()
    {
        QVERIFY(QDir().mkpath(QStringLiteral("backups")));
        const QString folder = QDir::current().absoluteFilePath(QStringLiteral("backups"));
        deliverDatabase({{"AutoBackup", "true"}, {"BackupCycle", "1"}, {"BackupPath", folder}});
        Halvex window;
        // No backup yet: the time is invalid until the first one completes.
        QVERIFY(!window.system()->BackupTime.isValid());

        // The timer's slot is called directly instead of waiting for the timer; the backup may
        // finish later, hence QTRY_VERIFY on the stored time.
        window.BackupTimer_slots();
        QTRY_VERIFY(window.system()->BackupTime.isValid());
        const QStringList copies = QDir(folder).entryList({QStringLiteral("*_DAQ.db3")}, QDir::Files);
        QCOMPARE(copies.size(), 1);
        // The copy's name is the backup time as yyyy_MM_dd_hh_mm plus "_DAQ.db3": 09:05:30 on 7
        // March 2026 gives 2026_03_07_09_05_DAQ.db3.
        QCOMPARE(copies.first(), window.system()->BackupTime.toString(QStringLiteral("yyyy_MM_dd_hh_mm")) + "_DAQ.db3");
        // The database keeps the same time as "yyyy-MM-dd hh:mm:ss" text, seconds included.
        QCOMPARE(storedSetting(QStringLiteral("BackupTime")),
                 window.system()->BackupTime.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));

        // Not due again for a day.
        window.BackupTimer_slots();
        // The wait gives a backup started in the background time to show up, so a count still at 1
        // means none was started.
        QTest::qWait(200);
        QCOMPARE(QDir(folder).entryList({QStringLiteral("*_DAQ.db3")}, QDir::Files).size(), 1);
    }

    // The schedule by the clock: due at once, not again within the cycle, due again after it;
    // each copy named after its own time.
    void automaticBackupFollowsClock()
    {
        QVERIFY(QDir().mkpath(QStringLiteral("backups")));
        const QString folder = QDir::current().absoluteFilePath(QStringLiteral("backups"));
        deliverDatabase({{"AutoBackup", "true"}, {"BackupCycle", "2"}, {"BackupPath", folder}});
        const QDateTime start(QDate(2026, 3, 7), QTime(9, 5, 30));
        // ManualClock fixes the time the window sees at start and moves it only through advance.
        tovrel::test::ManualClock clock(start);
        Halvex window;
        const auto copies = [&folder] {
            return QDir(folder).entryList({QStringLiteral("*_DAQ.db3")}, QDir::Files, QDir::Name);
        };

        window.BackupTimer_slots();
        QTRY_COMPARE(window.system()->BackupTime, start);
        QCOMPARE(copies(), QStringList{"2026_03_07_09_05_DAQ.db3"});
        QCOMPARE(storedSetting(QStringLiteral("BackupTime")), QStringLiteral("2026-03-07 09:05:30"));

        // 2 * 24 * 3600 - 60 is 172740 seconds, bringing the clock to 09:04:30 on 9 March, a
        // minute before the two-day cycle ends: not due.
        clock.advance(2 * 24 * 3600 - 60); // a minute short of the cycle
        window.BackupTimer_slots();
        QTest::qWait(200);
        QCOMPARE(copies().size(), 1);

        // Sixty seconds more make exactly two days, 09:05:30 on 9 March: due, and the new copy is
        // named 2026_03_09_09_05_DAQ.db3.
        clock.advance(60);
        window.BackupTimer_slots();
        QTRY_COMPARE(window.system()->BackupTime, start.addDays(2));
        // The first copy stays beside the second; the names are sorted so the order is fixed.
        QCOMPARE(copies(), (QStringList{"2026_03_07_09_05_DAQ.db3", "2026_03_09_09_05_DAQ.db3"}));
    }

    void languageSwitch()
    {
        // The translations are present but no language is stored, and the window still starts in
        // English.
        copyTranslations();
        Halvex window;
        auto *tabs = window.findChild<QTabWidget *>(QStringLiteral("tabWidget"));
        auto *page = window.currentPageWidget();

        // No language stored: English.
        QCOMPARE(tabs->tabText(0), QStringLiteral("Settings"));
        QCOMPARE(label(window, "PageLabel"), QStringLiteral("Devices"));

        // The slot is called with the stored language text; processEvents lets the language change
        // reach every widget before the texts are read.
        window.Language_slots(QStringLiteral("中文"));
        QCoreApplication::processEvents();
        QCOMPARE(tabs->tabText(0), QStringLiteral("系统设置"));
        QCOMPARE(button(window, "toolButton_ViewLog")->text(), QStringLiteral("查看通知"));
        QCOMPARE(label(window, "PageLabel"), QStringLiteral("设备管理"));
        // The page taken before the switch is still used here, so the test expects the switch to
        // translate the shown page in place rather than replace it.
        QVERIFY(page->findChild<QLabel *>()->text().startsWith(QStringLiteral("设备管理")));
        // Qt's own buttons and dialogs speak Chinese too.
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "&Yes"), QStringLiteral("是(&Y)"));
        // Qt's own texts are looked up by their context, showing that Qt's Chinese translation was
        // loaded along with the program's.
        QCOMPARE(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("查找范围："));

        window.Language_slots(QStringLiteral("English"));
        QCoreApplication::processEvents();
        QCOMPARE(button(window, "toolButton_ViewLog")->text(), QStringLiteral("View notices"));
        // Back in English Qt's text is its untranslated source again, so the Chinese Qt
        // translation no longer answers.
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "&Yes"), QStringLiteral("&Yes"));
        QVERIFY(page->findChild<QLabel *>()->text().startsWith(QStringLiteral("Devices")));
        // The version label is translated again too, with the same number.
        QVERIFY(label(window, "VersionLabel").endsWith(QStringLiteral("Version V2.0.13")));
    }

    // The status bar names the shown page, placeholder pages too, and names nothing while a
    // command runs with no page; a long name keeps clear of the clock.
    void statusBarNamesPage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("title");
        // Page 5 is the reports page and page 4 calibration, reachable only with
        // Switch_ChannelCalibration on; NoPage expects an empty, hidden label.
        QTest::newRow("English, reports") << "English" << 5 << "Acquisition reports";
        QTest::newRow("English, calibration") << "English" << 4 << "Calibration";
        QTest::newRow("English, no page") << "English" << int(Halvex::NoPage) << "";
        QTest::newRow("Chinese, reports") << "中文" << 5 << "采集报告";
        QTest::newRow("Chinese, no page") << "中文" << int(Halvex::NoPage) << "";
    }

    void statusBarNamesPage()
    {
        QFETCH(QString, language);
        QFETCH(int, page);
        QFETCH(QString, title);
        copyTranslations();
        deliverDatabase({{"SystemLanguage", language}, {"Switch_ChannelCalibration", "true"}});
        Halvex window;
        // A fixed size gives the status bar one width for both labels in every row.
        window.resize(1170, 777);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Filling the clock at once makes its width count in the layout instead of waiting for a
        // tick.
        window.TimeUpdate_slots();
        // The log page is shown first, so every row switches away from a real page; the other
        // slots are invoked by name through the meta-object.
        window.ViewLog_clicked();
        if (page == Halvex::NoPage)
            window.Parameters_clicked();
        else
            QMetaObject::invokeMethod(&window, page == 5 ? "VerificationReport_clicked" : "Calibration_clicked");
        QCoreApplication::processEvents();
        QCOMPARE(label(window, "PageLabel"), title);
        const auto *pageLabel = window.findChild<QLabel *>(QStringLiteral("PageLabel"));
        const auto *clockLabel = window.findChild<QLabel *>(QStringLiteral("ClockLabel"));
        // The page label is hidden exactly when it has nothing to show.
        QCOMPARE(pageLabel->isHidden(), title.isEmpty());
        // The status bar lays out after events, so the clock's width is awaited rather than read
        // at once.
        QTRY_VERIFY(clockLabel->width() >= clockLabel->sizeHint().width());
        if (!title.isEmpty()) {
            QVERIFY(pageLabel->width() >= pageLabel->sizeHint().width());
            // The page label's right edge must stay left of the clock's left edge: the two never
            // overlap.
            QVERIFY(pageLabel->geometry().right() < clockLabel->geometry().left());
        }
        // Pictures only when the variable is set; ", " in the data tag becomes "_", so "English,
        // reports" is saved as statusbar_English_reports.png.
        const QString folder = qEnvironmentVariable("TOVREL_SHOT_DIR");
        if (!folder.isEmpty()) {
            const QWidget *bar = window.statusBar();
            QVERIFY(window.grab(bar->geometry()).save(
                folder + QStringLiteral("/statusbar_%1.png").arg(QString::fromLatin1(QTest::currentDataTag()).replace(QStringLiteral(", "), QStringLiteral("_")))));
        }
    }

    void oldVersionDataOffered()
    {
        // A file of that name with a nine-column AcquisitionDevice table; the window is expected
        // to offer its import.
        prepareFile(QStringLiteral("DAQ-VQX0.db3"), [](QSqlDatabase &db) {
            QVERIFY(QSqlQuery(db).exec(QStringLiteral("CREATE TABLE AcquisitionDevice(a,b,c,d,e,f,g,h,i)")));
        });
        // The queued answer is No, given to the import question.
        m_scene->prompt.answers.enqueue(false);

        Halvex window;
        QVERIFY(window.isStarted());
        QVERIFY(m_scene->prompt.wasShown(QStringLiteral("question"),
                                         QStringLiteral("检测到老版本软件数据，是否导入?")));
        // A No in a hurry would decline the import for good: the old file is taken aside.
        QCOMPARE(m_scene->prompt.questionDefault, Prompt::Answer::Yes);
        QVERIFY(QFile::exists(QStringLiteral("DAQ-V1.db3")));
        QVERIFY(!QFile::exists(QStringLiteral("DAQ-VQX0.db3")));
    }

    void helpWithoutHelpFile()
    {
        // No translations are copied and no language is stored, so the window looks for the
        // Chinese manual and shows the Chinese message.
        Halvex window;
        button(window, "toolButton_Help")->click();
        QCOMPARE(m_scene->prompt.shown.size(), 1);
        QCOMPARE(m_scene->prompt.shown.first().kind, QStringLiteral("information"));
        QCOMPARE(m_scene->prompt.shown.first().text, helpMissing(QStringLiteral("help/zh/index.html")));
    }

    // The manual opens through the launcher in the language the window shows: English only while
    // its translation is loaded.
    void helpOpensShownLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("translations");
        QTest::addColumn<QString>("document");
        // English opens the English manual only while its translation is loaded; without it the
        // Chinese one is opened.
        QTest::newRow("Chinese") << QStringLiteral("中文") << true << QStringLiteral("help/zh/index.html");
        QTest::newRow("English") << QStringLiteral("English") << true << QStringLiteral("help/en/index.html");
        QTest::newRow("English without its translation")
            << QStringLiteral("English") << false << QStringLiteral("help/zh/index.html");
    }

    void helpOpensShownLanguage()
    {
        QFETCH(QString, language);
        QFETCH(bool, translations);
        QFETCH(QString, document);
        deliverDatabase({{QStringLiteral("SystemLanguage"), language}});
        if (translations)
            copyTranslations();
        deliverManual();
        // The launcher records each request as "open <absolute path>" instead of asking the
        // desktop; it is made before the window so the window's help uses it.
        tovrel::test::RecordingLauncher launcher;

        Halvex window;
        button(window, "toolButton_Help")->click();
        QCOMPARE(launcher.calls,
                 QStringList{QStringLiteral("open ") + QDir::current().absoluteFilePath(document)});
        // A manual the launcher opens brings up no box.
        QVERIFY(m_scene->prompt.shown.isEmpty());
    }

    // A manual that is missing or that the desktop cannot show gets the message, nothing else.
    void helpNotShown_data()
    {
        QTest::addColumn<bool>("delivered");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("document");
        QTest::addColumn<QString>("form");
        const QString chinese = QStringLiteral("帮助文档 %1 不存在或无法打开。");
        QTest::newRow("missing") << false << QStringLiteral("中文") << QStringLiteral("help/zh/index.html")
                                 << chinese;
        QTest::newRow("cannot be opened")
            << true << QStringLiteral("中文") << QStringLiteral("help/zh/index.html") << chinese;
        QTest::newRow("missing, English")
            << false << QStringLiteral("English") << QStringLiteral("help/en/index.html")
            << QStringLiteral("The help document %1 does not exist or cannot be opened.");
    }

    void helpNotShown()
    {
        QFETCH(bool, delivered);
        QFETCH(QString, language);
        QFETCH(QString, document);
        QFETCH(QString, form);
        deliverDatabase({{QStringLiteral("SystemLanguage"), language}});
        copyTranslations();
        if (delivered)
            deliverManual();
        tovrel::test::RecordingLauncher launcher;
        // With openResult false the launcher reports that the desktop could not show the file.
        launcher.openResult = false;

        Halvex window;
        button(window, "toolButton_Help")->click();
        // The launcher is asked only when the manual exists; a missing file goes straight to the
        // message.
        QCOMPARE(launcher.calls.size(), delivered ? 1 : 0);
        // When asked, the path ends in "/" plus the document, under the working directory.
        QVERIFY(launcher.calls.isEmpty() || launcher.calls.first().endsWith(QLatin1Char('/') + document));
        QCOMPARE(m_scene->prompt.shown.size(), 1);
        QCOMPARE(m_scene->prompt.shown.first().kind, QStringLiteral("information"));
        // A missing manual and one that cannot be shown get the same message, naming the file.
        QCOMPARE(m_scene->prompt.shown.first().text, helpMissing(document, form));
    }

    void quitQuestion_data()
    {
        QTest::addColumn<bool>("answer");
        QTest::newRow("No keeps running") << false;
        QTest::newRow("Yes closes") << true;
    }

    void quitQuestion()
    {
        QFETCH(bool, answer);
        Halvex window;
        window.show();
        // The answer is queued before close so the quit question finds it; close returns true only
        // when the close is accepted.
        m_scene->prompt.answers.enqueue(answer);
        QCOMPARE(window.close(), answer);
        QCOMPARE(window.isVisible(), !answer);
        QVERIFY(m_scene->prompt.wasShown(QStringLiteral("question"), QStringLiteral("确认退出程序?")));
        // The question's default button is No.
        QCOMPARE(m_scene->prompt.questionDefault, Prompt::Answer::No);
        // Declining or accepting, the page shown stays the device page.
        QCOMPARE(window.currentPage(), 2);
    }

    void unusableDatabaseEndsStartUp_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("cause");
        QTest::newRow("folder in its place") << "folder"
                                             << "Is a directory";
        QTest::newRow("not a database") << "garbage"
                                        << "file is not a database";
    }

    void unusableDatabaseEndsStartUp()
    {
        QFETCH(QString, kind);
        QFETCH(QString, cause);
        if (kind == QLatin1String("folder")) {
            // A directory in the database's place, whose cause the system gives as "Is a
            // directory".
            QVERIFY(QDir().mkdir(QStringLiteral("DAQ.db3")));
        } else {
            QFile file(QStringLiteral("DAQ.db3"));
            QVERIFY(file.open(QIODevice::WriteOnly));
            // 4096 bytes of 'x' with no SQLite header, which SQLite reports as "file is not a
            // database".
            file.write(QByteArray(4096, 'x'));
        }
        Halvex window;
        QVERIFY(!window.isStarted());
        // The box names the file and the system's cause.
        const QStringList warnings = m_scene->prompt.shownTexts(QStringLiteral("warning"));
        QCOMPARE(warnings.size(), 1);
        const QString file =
            QDir::toNativeSeparators(QFileInfo(QStringLiteral("DAQ.db3")).absoluteFilePath());
        // The first line of the warning is the fixed text followed by the absolute file path in
        // native separators; the cause follows later in the text.
        QCOMPARE(warnings.first().section(QLatin1Char('\n'), 0, 0),
                 QStringLiteral("打开数据库失败！") + file);
        QVERIFY2(warnings.first().contains(cause), qPrintable(warnings.first()));
        QCOMPARE(window.currentPage(), int(Halvex::NoPage));
        // A fresh database would read cycle 0, so 1 shows the settings were never read.
        QCOMPARE(window.system()->BackupCycle, 1); // the record keeps its construction values
    }

    // Under a real display (xvfb-run) with TOVREL_SHOT_DIR set: pictures of the main window with
    // every feature switched on, one per tab, in both languages.
    void screenshot_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("Chinese") << "中文";
        QTest::newRow("English") << "English";
    }

    void screenshot()
    {
        QFETCH(QString, language);
        const QString folder = qEnvironmentVariable("TOVREL_SHOT_DIR");
        // Without the folder nothing is saved, so the rows are skipped instead of passing.
        if (folder.isEmpty())
            QSKIP("TOVREL_SHOT_DIR not set");
        copyTranslations();
        deliverDatabase({{"Switch_DeviceSupport", "true"},
                         {"Switch_DeviceSet", "true"},
                         {"Switch_ChannelCalibration", "true"},
                         {"SystemLanguage", language}});
        Halvex window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.TimeUpdate_slots();
        auto *tabs = window.findChild<QTabWidget *>(QStringLiteral("tabWidget"));
        // Each tab is shown for 100 ms to paint, then saved as halvex_<tag>_<tab>.png, for example
        // halvex_English_2.png.
        for (int tab = 0; tab < tabs->count(); ++tab) {
            tabs->setCurrentIndex(tab);
            QTest::qWait(100);
            QVERIFY(window.grab().save(folder + QStringLiteral("/halvex_%1_%2.png").arg(QTest::currentDataTag()).arg(tab)));
        }
    }
};

TOVREL_TEST_MAIN(HalvexTest)
#include "tst_halvex.moc"
