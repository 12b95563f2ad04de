#pragma once
// Halvex: the program's main window. Its constructor runs the start-up (splash, settings record,
// database, settings, translation, log clean-up, status bar, backup timer, first page); then it
// shows one page at a time below its tabbed tool bar, runs the modal commands, backs the
// database up on schedule and asks before the program quits. GUI thread only.

#include "PageWorker.h"

#include <QDateTime>
#include <QMainWindow>
#include <QSqlDatabase>
#include <QTranslator>
#include <memory>

class QLabel;
class QTimer;
struct Struct_System;
namespace Ui {
class HalvexClass;
}

class Halvex : public QMainWindow
{
    Q_OBJECT
public:
    static constexpr int NoPage = 100;

    explicit Halvex(QWidget *parent = nullptr);
    ~Halvex() override;

    // False when the database could not be opened: the start-up stopped and the program ends.
    bool isStarted() const { return m_started; }
    // For the tests: the page shown and the settings read; the window's own code uses the members.
    int currentPage() const { return CurrentPage; }
    QWidget *currentPageWidget() const { return CurrentWidget; }
    Struct_System *system() const { return System; }

public slots:
    void SystemSet_clicked();
    void DeviceSupport_clicked();
    void DeviceManage_clicked();
    void DeviceSet_clicked();
    void Calibration_clicked();
    void VerificationReport_clicked();
    void ViewLog_clicked();
    void Parameters_clicked();
    void DownloadLog_clicked();
    void DeleteLog_clicked();
    void Help_clicked();
    void Message_clicked();
    void AboutUs_clicked();
    void TimeUpdate_slots();
    void BackupTimer_slots();
    void SQListOpen_slots();
    void SQListClose_slots();
    void Language_slots(const QString &language);

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void connectButtons();
    // The database file as messages name it.
    static QString databasePath();
    // Opens the database on the default connection; a failure is said, with file and cause.
    bool connectDatabase();
    bool openDatabase();
    // Reads the settings (the feature switches too with withSwitches), making the missing rows,
    // all or none; the cause of a failure, which is logged, or empty.
    QString loadStoredSettings(bool withSwitches);
    bool loadSwitches();
    // The settings rows other than the feature switches, into the record.
    bool loadSettings();
    void loadTranslation(const QString &language);
    void retranslate();
    void removeOldLogs();
    void initStatusBar();
    void applySwitches();
    void switchPage(int page);
    void showPageTitle();
    // The help document to open: the user manual in the shown language.
    QString helpDocument() const;
    // The audit-log page's own commands: run on the shown page 6, else switch to it first.
    void logPageCommand(const char *method, const QString &warning);
    // In the GUI thread, after an automatic backup: its time into the record and the settings.
    void backupDone(const PageResult<> &result, const QString &target, const QDateTime &time);

    QString TipTitle;
    QString WarningTitle;
    QSqlDatabase Database;
    QTranslator Translator;
    QTranslator QtTranslator; // Qt's own texts
    std::unique_ptr<Ui::HalvexClass> ui;
    int CurrentPage = NoPage;
    Struct_System *System = nullptr;
    QWidget *CurrentWidget = nullptr;
    QTimer *ClockTimer = nullptr;
    QTimer *BackupTimer = nullptr;
    QLabel *PageLabel = nullptr;
    QLabel *ClockLabel = nullptr;
    QLabel *VersionLabel = nullptr;
    // The automatic backup, quietly: the user goes on meanwhile.
    PageWorker Backup;
    bool m_started = false;
};
