#include "Halvex.h"

#include "CjkFont.h"
#include "Clock.h"
#include "DatabaseBackup.h"
#include "Launcher.h"
#include "LogHandler.h"
#include "MailPassword.h"
#include "OpeningCheck.h"
#include "Pacing.h"
#include "PageFactory.h"
#include "Prompt.h"
#include "Struct_System.h"
#include "Tool.h"
#include "ToolSql.h"
#include "ToolSqlUp.h"
#include "ui_Halvex.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLibraryInfo>
#include <QSplashScreen>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QTimer>

namespace {

const QString DatabaseFile = QStringLiteral("DAQ.db3");
const QString HelpFile = QStringLiteral("./help.chm");
// The user manual in each language, delivered beside the program like the translations.
const QString ChineseManual = QStringLiteral("./help/zh/index.html");
const QString EnglishManual = QStringLiteral("./help/en/index.html");
const QString Chinese = QStringLiteral("中文");
const QString StoredTimeFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");
constexpr int ClockIntervalMs = 1000;
constexpr int BackupIntervalMs = 300000;

} // namespace

Halvex::Halvex(QWidget *parent)
    : QMainWindow(parent)
    , TipTitle(tr("提示"))
    , WarningTitle(tr("警告"))
    , ui(std::make_unique<Ui::HalvexClass>())
    , Backup(this, QStringLiteral("DatabaseBackup"))
{
    CjkFont::installApplicationFallbacks();
    ui->setupUi(this);
    connectButtons();

    QSplashScreen splash(QPixmap(QStringLiteral(":/Halvex/Image/Open.png")));
    splash.show();
    QApplication::processEvents();
    QThread::msleep(ulong(Pacing::instance().splashMs));

    System = new Struct_System;
    if (!openDatabase())
        return;
    MailPassword::moveStoredRow();
    loadTranslation(System->SystemLanguage);
    removeOldLogs();
    // Backups and restore copies killed in an earlier run left their temporaries behind; those
    // of another instance still at work are claimed and stay.
    DatabaseBackup::removeLeftovers(System->BackupPath);
    DatabaseBackup::removeLeftovers(QDir::currentPath());
    initStatusBar();

    BackupTimer = new QTimer(this);
    connect(BackupTimer, &QTimer::timeout, this, &Halvex::BackupTimer_slots);
    BackupTimer->start(BackupIntervalMs);

    switchPage(2);
    applySwitches();
    // A logger left changed by a calibration cut off in the last run is said now.
    OpeningCheck::atStart(this);
    m_started = true;
}

Halvex::~Halvex()
{
    // A running backup reports into the settings record: it ends before anything goes.
    Backup.join();
    delete CurrentWidget;
    delete System;
    SQListClose_slots();
}

void Halvex::connectButtons()
{
    const std::pair<QToolButton *, void (Halvex::*)()> buttons[] = {
        {ui->toolButton_SystemSet, &Halvex::SystemSet_clicked},
        {ui->toolButton_DeviceSupport, &Halvex::DeviceSupport_clicked},
        {ui->toolButton_DeviceManage, &Halvex::DeviceManage_clicked},
        {ui->toolButton_DeviceSet, &Halvex::DeviceSet_clicked},
        {ui->toolButton_Calibration, &Halvex::Calibration_clicked},
        {ui->toolButton_Parameters, &Halvex::Parameters_clicked},
        {ui->toolButton_VerificationReport, &Halvex::VerificationReport_clicked},
        {ui->toolButton_ViewLog, &Halvex::ViewLog_clicked},
        {ui->toolButton_DownloadLog, &Halvex::DownloadLog_clicked},
        {ui->toolButton_DeleteLog, &Halvex::DeleteLog_clicked},
        {ui->toolButton_Help, &Halvex::Help_clicked},
        {ui->toolButton_Message, &Halvex::Message_clicked},
        {ui->toolButton_AboutUs, &Halvex::AboutUs_clicked},
    };
    for (const auto &[button, slot] : buttons)
        connect(button, &QToolButton::clicked, this, slot);
}

// ---- start-up -------------------------------------------------------------------------------

QString Halvex::databasePath()
{
    return QDir::toNativeSeparators(QFileInfo(DatabaseFile).absoluteFilePath());
}

bool Halvex::connectDatabase()
{
    Database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"));
    Database.setDatabaseName(DatabaseFile);
    QString failure;
    if (Database.open()) {
        // What is deleted or overwritten is zeroed in the file, so that a cleared value (a
        // password an older version stored) does not linger in free space, nor in the backups.
        QSqlQuery(QStringLiteral("PRAGMA secure_delete = ON"), Database);
        // SQLite opens lazily: a file that is no database (or a folder of that name), or one
        // another program shuts readers out of, only fails at the first statement, so one
        // harmless read proves the file usable.
        QSqlQuery probe(Database);
        if (!probe.exec(QStringLiteral("SELECT count(*) FROM sqlite_master"))) {
            failure = ToolSql::errorText(Database, probe.lastError());
        } else {
            probe.finish();
            // A run's samples then never wait for a reader: the automatic backup, a report,
            // another program looking at the file.
            ToolSql::useWriteAheadLog(Database);
            return true;
        }
    } else {
        failure = ToolSql::errorText(Database, Database.lastError());
    }
    qWarning() << "打开数据库失败！" << databasePath() << failure;
    Prompt::instance().warning(this, WarningTitle,
                               tr("打开数据库失败！%1\n原因：%2").arg(databasePath(), failure));
    return false;
}

bool Halvex::openDatabase()
{
    // A restore that was cut off between its steps left the old database kept aside.
    DatabaseBackup::recoverKeptAside(DatabaseFile);
    if (!connectDatabase())
        return false;
    // Creates the tables a fresh machine lacks, then offers an old version's data until it is in.
    // A No declines it for good, so Yes is the default.
    ToolSqlUp up;
    up.Start([this] {
        return Prompt::instance().question(this, tr("导入"), tr("检测到老版本软件数据，是否导入?"),
                                           Prompt::Answer::Yes);
    });
    // Said once here: each later save fails with a message of its own, which tells no cause.
    // Settings that cannot be made where the tables could not be are no news.
    const bool tablesMade = up.tablesFailure().isEmpty();
    if (!tablesMade)
        Prompt::instance().warning(
            this, WarningTitle,
            tr("数据库新建失败！数据库 %1 缺少的表无法创建，存入这些表的数据将无法保存。\n原因：%2")
                .arg(databasePath(), up.tablesFailure()));
    if (!up.importFailure().isEmpty())
        Prompt::instance().warning(
            this, WarningTitle,
            tr("导入老版本数据失败，未导入任何数据：%1\n原因：%2\n下次启动时将再次询问是否导入。")
                .arg(QDir::toNativeSeparators(ToolSqlUp::oldFile()), up.importFailure()));
    const QString failure = loadStoredSettings(true);
    if (!failure.isEmpty() && tablesMade)
        Prompt::instance().warning(
            this, WarningTitle,
            tr("读取设置失败！数据库 %1 中的设置无法读取或创建，未读取的设置按默认值使用。\n原因：%2")
                .arg(databasePath(), failure));
    return true;
}

QString Halvex::loadStoredSettings(bool withSwitches)
{
    // A first start makes the settings' rows as it reads them: all of them or none, and each
    // once even when another copy of the program starts at the same time.
    QString failure;
    if (ToolSql::transactionForMissing(
            Database,
            [this, withSwitches] {
                return (!withSwitches || loadSwitches()) && loadSettings() && MailPassword::readStoredRow();
            },
            &failure))
        return QString();
    if (failure.isEmpty())
        failure = QStringLiteral("unknown");
    qWarning() << "读取设置失败！" << databasePath() << failure;
    return failure;
}

bool Halvex::loadSwitches()
{
    for (const auto &[name, field] : Struct_System::Switches) {
        if (!Tool::getSystemSetBool(QString::fromLatin1(name), System->*field))
            return false;
    }
    return true;
}

bool Halvex::loadSettings()
{
    QString text;
    if (!Tool::getSystemSet(QStringLiteral("DataAccuracy"), text))
        return false;
    System->DataAccuracy = Struct_System::clampDataAccuracy(text.toInt());
    if (!Tool::getSystemSet(QStringLiteral("SystemLanguage"), System->SystemLanguage)
        || !Tool::getSystemSetBool(QStringLiteral("AutoBackup"), System->AutoBackup)
        || !Tool::getSystemSet(QStringLiteral("BackupCycle"), text))
        return false;
    System->BackupCycle = text.toInt();
    if (!Tool::getSystemSet(QStringLiteral("BackupPath"), System->BackupPath)
        || !Tool::getSystemSet(QStringLiteral("BackupTime"), text))
        return false;
    System->BackupTime = QDateTime::fromString(text, StoredTimeFormat);
    if (!Tool::getSystemSet(QStringLiteral("EmailInterval"), text))
        return false;
    System->EmailInterval = text.toInt();
    if (!Tool::getSystemSetBool(QStringLiteral("EmailAutoTrigger"), System->EmailAutoTrigger)
        || !Tool::getSystemSet(QStringLiteral("EmailAddress"), text))
        return false;
    System->EmailAddress = text.split(QLatin1Char(','));
    return true;
}

void Halvex::loadTranslation(const QString &language)
{
    QCoreApplication::removeTranslator(&Translator);
    QCoreApplication::removeTranslator(&QtTranslator);
    const QString file = language == Chinese ? QStringLiteral("DAQ_zh.qm") : QStringLiteral("DAQ_en.qm");
    // A missing file leaves the source texts, which are Chinese.
    if (Translator.load(file, QDir::currentPath()))
        QCoreApplication::installTranslator(&Translator);
    // Qt's own texts (Yes/No/OK, the file dialogs) are English at source: in Chinese they come
    // from Qt's translation, beside the program or where Qt keeps it. Without it they stay English.
    if (language == Chinese) {
        const QString qtFile = QStringLiteral("qtbase_zh_CN.qm");
        for (const QString &folder : {QCoreApplication::applicationDirPath() + QStringLiteral("/translations"),
                                      QLibraryInfo::location(QLibraryInfo::TranslationsPath)}) {
            if (QtTranslator.load(qtFile, folder)) {
                QCoreApplication::installTranslator(&QtTranslator);
                break;
            }
        }
    }
    retranslate();
}

void Halvex::retranslate()
{
    ui->retranslateUi(this);
    TipTitle = tr("提示");
    WarningTitle = tr("警告");
    if (VersionLabel)
        VersionLabel->setText(tr("版权所有 © Tovrel 开发组") + QStringLiteral("  ") + tr("版本号") + QStringLiteral(" ")
                              + System->Version);
    if (PageLabel)
        showPageTitle();
}

void Halvex::removeOldLogs()
{
    ::removeOldLogs(Clock::instance().today());
}

void Halvex::initStatusBar()
{
    VersionLabel = new QLabel(this);
    VersionLabel->setObjectName(QStringLiteral("VersionLabel"));
    VersionLabel->setFrameStyle(QFrame::Box | QFrame::Sunken);
    VersionLabel->setTextFormat(Qt::RichText);
    VersionLabel->setOpenExternalLinks(true);
    // Framed like the version, so that the page name and the clock never read as one text; each
    // as wide as its text in the language shown.
    PageLabel = new QLabel(this);
    PageLabel->setObjectName(QStringLiteral("PageLabel"));
    PageLabel->setFrameStyle(QFrame::Box | QFrame::Sunken);
    ClockLabel = new QLabel(this);
    ClockLabel->setObjectName(QStringLiteral("ClockLabel"));
    ClockLabel->setFrameStyle(QFrame::Box | QFrame::Sunken);
    ui->statusBar->addWidget(PageLabel);
    ui->statusBar->addWidget(ClockLabel);
    ui->statusBar->addPermanentWidget(VersionLabel);
    retranslate();

    ClockTimer = new QTimer(this);
    connect(ClockTimer, &QTimer::timeout, this, &Halvex::TimeUpdate_slots);
    ClockTimer->start(ClockIntervalMs);
}

void Halvex::applySwitches()
{
    const std::tuple<bool, QWidget *, QWidget *> switched[] = {
        {System->Switch_DeviceSupport, ui->toolButton_DeviceSupport, ui->line_1_2},
        {System->Switch_DeviceSet, ui->toolButton_DeviceSet, ui->line_2_2},
        {System->Switch_ChannelCalibration, ui->toolButton_Calibration, ui->line_2_3},
    };
    for (const auto &[on, button, line] : switched) {
        if (!on) {
            button->hide();
            line->hide();
        }
    }
}

// ---- pages ----------------------------------------------------------------------------------

void Halvex::switchPage(int page)
{
    if (page == CurrentPage)
        return;
    if (CurrentWidget) {
        ui->verticalLayout_Widget->removeWidget(CurrentWidget);
        // At once, not later: the page's destructor releases its instruments before the next
        // page creates its own.
        delete CurrentWidget;
        CurrentWidget = nullptr;
        ui->verticalSpacer->changeSize(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
    }
    CurrentWidget = PageFactory::createPage(page, System, this);
    if (CurrentWidget) {
        ui->verticalLayout_Widget->addWidget(CurrentWidget);
        ui->verticalSpacer->changeSize(0, 0);
    }
    ui->verticalLayout_Widget->invalidate();
    CurrentPage = page;
    showPageTitle();
}

void Halvex::showPageTitle()
{
    // No page (a command running as dialogs) names none: the last page's name would be wrong.
    const QString title = PageFactory::pageTitle(CurrentPage);
    PageLabel->setText(title);
    PageLabel->setVisible(!title.isEmpty());
}

void Halvex::SystemSet_clicked() { switchPage(0); }
void Halvex::DeviceSupport_clicked() { switchPage(1); }
void Halvex::DeviceManage_clicked() { switchPage(2); }
void Halvex::DeviceSet_clicked() { switchPage(3); }
void Halvex::Calibration_clicked() { switchPage(4); }
void Halvex::VerificationReport_clicked() { switchPage(5); }
void Halvex::ViewLog_clicked() { switchPage(6); }

void Halvex::Parameters_clicked()
{
    // The project runs as a chain of modal dialogs with no page shown.
    switchPage(NoPage);
    PageFactory::runCommand(PageFactory::Command::Parameters, System, this);
}

void Halvex::Message_clicked()
{
    PageFactory::runCommand(PageFactory::Command::Message, System, this);
}

void Halvex::AboutUs_clicked()
{
    PageFactory::runCommand(PageFactory::Command::AboutUs, System, this);
}

void Halvex::logPageCommand(const char *method, const QString &warning)
{
    constexpr int LogPage = 6;
    if (CurrentPage != LogPage) {
        Prompt::instance().warning(this, WarningTitle, warning);
        switchPage(LogPage);
        return;
    }
    if (CurrentWidget->metaObject()->indexOfMethod(QByteArray(method) + "()") >= 0)
        QMetaObject::invokeMethod(CurrentWidget, method);
}

void Halvex::DownloadLog_clicked()
{
    logPageCommand("exportPdf", tr("请先选择需要下载的通知!"));
}

void Halvex::DeleteLog_clicked()
{
    logPageCommand("deleteSelected", tr("请先选择需要删除的通知!"));
}

void Halvex::Help_clicked()
{
    const QFileInfo document(helpDocument());
    // The user has to find the file the program looked for, so the message names it in full.
    if (!document.exists() || !Launcher::instance().openDocument(document.absoluteFilePath()))
        Prompt::instance().information(
            this, TipTitle,
            tr("帮助文档 %1 不存在或无法打开。").arg(QDir::toNativeSeparators(document.absoluteFilePath())));
}

QString Halvex::helpDocument() const
{
#ifdef Q_OS_WIN
    // A compiled help file put beside the program still takes precedence where its viewer exists.
    if (QFileInfo::exists(HelpFile))
        return HelpFile;
#endif
    // The manual in the language the window shows: English only when its translation is loaded.
    const bool english = System->SystemLanguage != Chinese && !Translator.isEmpty();
    return english ? EnglishManual : ChineseManual;
}

// ---- status bar, backup, database, language ---------------------------------------------------

void Halvex::TimeUpdate_slots()
{
    ClockLabel->setText(Clock::instance().now().toString(QStringLiteral("yyyy-MM-dd- hh:mm:ss")));
}

void Halvex::BackupTimer_slots()
{
    if (!System->AutoBackup || Backup.isRunning())
        return;
    const QDateTime now = Clock::instance().now();
    if (System->BackupTime.isValid() && System->BackupTime.addDays(System->BackupCycle) > now)
        return;
    if (!QFileInfo(System->BackupPath).isDir())
        return;
    const QString target = DatabaseBackup::targetName(System->BackupPath, now);
    // The copy may take a while on a large database: the GUI keeps running meanwhile.
    Backup.runQuietly(
        [target] {
            QString error;
            const bool ok = DatabaseBackup::backup(DatabaseFile, target, error);
            return PageResult<>{ok, error};
        },
        [this, target, now](const PageResult<> &result) { backupDone(result, target, now); });
}

void Halvex::backupDone(const PageResult<> &result, const QString &target, const QDateTime &time)
{
    if (!result.ok) {
        qWarning() << "备份失败！" << target << result.message;
        return;
    }
    qInfo() << "路径为：" << target;
    System->BackupTime = time;
    if (!Tool::modifySystemSet(QStringLiteral("BackupTime"), time.toString(StoredTimeFormat)))
        qWarning() << "写入失败！";
}

void Halvex::SQListClose_slots()
{
    Database.close();
    Database = QSqlDatabase();
    QSqlDatabase::removeDatabase(QLatin1String(QSqlDatabase::defaultConnection));
}

void Halvex::SQListOpen_slots()
{
    if (!connectDatabase())
        return;
    // A restored database brings its own settings: the backup schedule, the mail and the
    // language follow it at once. The feature switches stay as loaded at start, as they always
    // take effect at the next start.
    loadStoredSettings(false);
    MailPassword::moveStoredRow();
    Language_slots(System->SystemLanguage);
}

void Halvex::Language_slots(const QString &language)
{
    loadTranslation(language);
    if (CurrentWidget && CurrentWidget->metaObject()->indexOfMethod("Retranslate()") >= 0)
        QMetaObject::invokeMethod(CurrentWidget, "Retranslate");
}

void Halvex::changeEvent(QEvent *event)
{
    // Installing or removing a translator reaches every widget; the form follows it too.
    if (event->type() == QEvent::LanguageChange && System)
        retranslate();
    QMainWindow::changeEvent(event);
}

void Halvex::closeEvent(QCloseEvent *event)
{
    if (Prompt::instance().question(this, tr("退出"), tr("确认退出程序?")))
        event->accept();
    else
        event->ignore();
}
