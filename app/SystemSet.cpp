/*
 * Implements the system settings page: language and number precision, automatic and manual
 * database backup, restoring the database from a chosen file, and the alarm mail server. SetData
 * must be called first with the shared Struct_System record, which every handler reads and
 * updates. Handlers write the matching settings rows through Tool first and change the record only
 * when storing succeeded. Backup and restore run their jobs through Worker, whose results come
 * back to backupDone and restoreDone on this page; a restore holds RestoreClaim from its start
 * until restoreDone.
 */
#include "SystemSet.h"

#include "Clock.h"
#include "DatabaseBackup.h"
#include "MailPassword.h"
#include "MailSettings.h"
#include "Prompt.h"
#include "Struct_System.h"
#include "SystemSetFunction.h"
#include "Tool.h"
#include "ui_SystemSet.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIntValidator>
#include <QLabel>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

namespace {

// A relative name, so the database is found in the program's current directory.
const QString DatabaseFile = QStringLiteral("DAQ.db3");
// The restored copy is made and checked beside the database, so that swapping it in is a rename.
const QString RestoreFile = DatabaseBackup::restoreCopyName(DatabaseFile);
// The format of the stored backup time, also used for the time shown in a refused restore.
const QString StoredTimeFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");
const QString Chinese = QStringLiteral("中文");

// The rows of the mail server the alarm mailer reads, in the order of their fields.
// The password is no row: it lives in the system's credential store (MailPassword).
const char *const MailRows[] = {"EmailHost", "EmailPort", "EmailUser", "EmailSenderName"};

// Worker side of a restore, its copy claimed: a consistent copy of the chosen file, checked;
// nothing of "DAQ.db3" is touched yet. A copy left there before is a killed restore's.
PageResult<> prepareRestore(const QString &chosen)
{
    // On failure DatabaseBackup fills cause, which travels back as the result's message for
    // restoreDone to show.
    QString cause;
    if (DatabaseBackup::prepareRestore(chosen, DatabaseFile, cause))
        return {true, QString()};
    qWarning() << "恢复失败：" << chosen << cause;
    return {false, cause};
}

bool sameFile(const QString &a, const QString &b)
{
    // A path that does not exist has an empty canonical path, so two missing files never count as
    // the same; relative and absolute forms of one file do.
    const QString canonical = QFileInfo(a).canonicalFilePath();
    return !canonical.isEmpty() && canonical == QFileInfo(b).canonicalFilePath();
}

} // namespace

SystemSet::SystemSet(QWidget *parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::SystemSet>())
    , TipTitle(tr("提示"))
    , WarningTitle(tr("警告"))
    , Languages{Chinese, QStringLiteral("English")}
    , Accuracies{"0", "1", "2", "3", "4", "5", "6"}
    , Worker(this, QStringLiteral("SystemSet"))
{
    ui->setupUi(this);
    // The designer's items are replaced, so a combo index matches the lists: index 3 of the
    // precision combo is "3" digits.
    ui->comboBox_Language->clear();
    ui->comboBox_Language->addItems(Languages);
    ui->comboBox_DataNumber->clear();
    ui->comboBox_DataNumber->addItems(Accuracies);
    // One digit is a whole number too: a field whose text the validator only calls a beginning
    // never reports that its editing finished.
    const QRegularExpression number(QStringLiteral("^[1-9][0-9]*$"));
    ui->lineEdit_BackupsCycle->setValidator(new QRegularExpressionValidator(number, this));
    ui->lineEdit_Trigger->setValidator(new QRegularExpressionValidator(number, this));
    // The port field takes only whole numbers from 1 to 65535.
    ui->lineEdit_EmailPort->setValidator(new QIntValidator(1, 65535, this));
    EmailEdits = {ui->lineEdit_Email1, ui->lineEdit_Email2, ui->lineEdit_Email3};
    // The note takes a new full-width row under the mail fields and stays hidden until fillMail
    // finds no credential store.
    PasswordStoreNote = new QLabel(ui->groupBox);
    PasswordStoreNote->setObjectName(QStringLiteral("label_PasswordStore"));
    PasswordStoreNote->setWordWrap(true);
    PasswordStoreNote->setText(passwordStoreText());
    PasswordStoreNote->hide();
    ui->gridLayout_Email->addWidget(PasswordStoreNote, ui->gridLayout_Email->rowCount(), 0, 1, -1);

    connect(ui->pushButton_Backups, &QPushButton::clicked, this, &SystemSet::Backups_clicked);
    connect(ui->pushButton_Recovery, &QPushButton::clicked, this, &SystemSet::Recovery_clicked);
    connect(ui->pushButton_Set, &QPushButton::clicked, this, &SystemSet::Set_clicked);
    connect(ui->checkBox_AutoBackup, &QCheckBox::clicked, this, &SystemSet::AutoBackup_clicked);
    connect(ui->pushButton_Select1, &QPushButton::clicked, this, &SystemSet::Select1_clicked);
    connect(ui->pushButton_EmailSet, &QPushButton::clicked, this, &SystemSet::EmailSet_clicked);
    connect(ui->pushButton, &QPushButton::clicked, this, &SystemSet::Function_clicked);
    // editingFinished fires on Enter or loss of focus, and only when the validator accepts the
    // text.
    connect(ui->lineEdit_BackupsCycle, &QLineEdit::editingFinished, this, &SystemSet::BackupsCycle_edited);
    connect(ui->lineEdit_BackupPath, &QLineEdit::editingFinished, this, &SystemSet::BackupPath_edited);
}

SystemSet::~SystemSet()
{
    // The worker reports to this page: it must be done before the page goes.
    Worker.join();
}

void SystemSet::SetData(Struct_System *system)
{
    System = system;
    // The mail group is shown only when notifications are switched on.
    ui->groupBox->setVisible(System->Switch_Notification);

    ui->checkBox_AutoBackup->setChecked(System->AutoBackup);
    ui->lineEdit_BackupsCycle->setText(QString::number(System->BackupCycle));
    ui->lineEdit_BackupPath->setText(System->BackupPath);
    // Anything but "中文" runs the program in English, so the choice shows it so.
    ui->comboBox_Language->setCurrentText(System->SystemLanguage == Chinese ? Chinese : Languages.at(1));
    // Clamping keeps the index inside the combo's seven entries.
    ui->comboBox_DataNumber->setCurrentIndex(Struct_System::clampDataAccuracy(System->DataAccuracy));
    // The path field is editable only while automatic backup is on.
    ui->lineEdit_BackupPath->setEnabled(System->AutoBackup);

    ui->lineEdit_Trigger->setText(QString::number(System->EmailInterval));
    ui->checkBox_Trigger->setChecked(System->EmailAutoTrigger);
    for (int i = 0; i < EmailEdits.size(); ++i)
        EmailEdits[i]->setText(System->EmailAddress.value(i));
    fillMail();
}

void SystemSet::fillMail()
{
    // Reading a row also creates it, so that storing it later has a row to change.
    QLineEdit *const edits[] = {ui->lineEdit_EmailHost, ui->lineEdit_EmailPort, ui->lineEdit_EmailUser,
                                ui->lineEdit_EmailSenderName};
    for (int i = 0; i < int(std::size(edits)); ++i) {
        QString data;
        Tool::getSystemSet(QString::fromLatin1(MailRows[i]), data);
        edits[i]->setText(data);
    }
    // The password is looked up under the trimmed user name, the same key EmailSet_clicked saves
    // it under.
    ui->lineEdit_EmailPassword->setText(MailPassword::load(ui->lineEdit_EmailUser->text().trimmed()));
    PasswordStoreNote->setVisible(!MailPassword::storeAvailable());
    if (ui->lineEdit_EmailPort->text().isEmpty())
        ui->lineEdit_EmailPort->setText(MailSettings::defaultPort());
}

void SystemSet::Retranslate()
{
    ui->retranslateUi(this);
    // The note and the dialog titles are not part of the generated form, so they are rebuilt from
    // tr after retranslateUi.
    PasswordStoreNote->setText(passwordStoreText());
    TipTitle = tr("提示");
    WarningTitle = tr("警告");
}

QString SystemSet::passwordStoreText()
{
    return tr("系统密码库不可用：密码只在本次运行中使用，不会保存。");
}

bool SystemSet::storeRows(const QList<Row> &rows)
{
    for (const Row &row : rows) {
        // A bool value goes through the bool setter, every other value as text. Storing stops at
        // the first failing row and leaves the rows before it stored: AutoBackup stored and
        // BackupCycle failing returns false with AutoBackup already changed.
        const bool stored = row.value.type() == QVariant::Bool
                                ? Tool::modifySystemSetBool(row.name, row.value.toBool())
                                : Tool::modifySystemSet(row.name, row.value.toString());
        if (!stored)
            return false;
    }
    return true;
}

void SystemSet::tip(const QString &text)
{
    Prompt::instance().information(this, TipTitle, text);
}

void SystemSet::warn(const QString &text)
{
    Prompt::instance().information(this, WarningTitle, text);
}

// ---- system parameters ----------------------------------------------------------------------

void SystemSet::Set_clicked()
{
    const QString language = ui->comboBox_Language->currentText();
    const int accuracy = ui->comboBox_DataNumber->currentText().toInt();
    // The language signal goes out before the rows are stored, whatever storing then returns.
    if (language != System->SystemLanguage)
        emit Language_signals(language);
    if (!storeRows({{QStringLiteral("DataAccuracy"), QString::number(accuracy)},
                    {QStringLiteral("SystemLanguage"), language}})) {
        warn(tr("设置失败！"));
        return;
    }
    // The record changes only after both rows are stored.
    System->SystemLanguage = language;
    System->DataAccuracy = accuracy;
    warn(tr("设置成功！"));
}

void SystemSet::Function_clicked()
{
    SystemSetFunction dialog;
    dialog.setSwitches(System);
    Prompt::instance().runDialog(&dialog);
}

// ---- backup and restore -----------------------------------------------------------------------

void SystemSet::AutoBackup_clicked()
{
    // clicked arrives after the toggle, so isChecked is already the new state.
    const bool on = ui->checkBox_AutoBackup->isChecked();
    // Empty text converts to 0, so an empty cycle field also puts the box back to its previous
    // state.
    const int cycle = ui->lineEdit_BackupsCycle->text().toInt();
    if (cycle == 0) {
        ui->checkBox_AutoBackup->setChecked(!on);
        warn(tr("备份周期不能为0！"));
        return;
    }
    // Switching on checks the stored BackupPath, not the field's text; switching off is not
    // checked.
    if (on && !QFileInfo(System->BackupPath).isDir()) {
        ui->checkBox_AutoBackup->setChecked(false);
        tip(tr("备份路径不存在！"));
        return;
    }
    ui->lineEdit_BackupPath->setEnabled(on);
    if (storeRows(
            {{QStringLiteral("AutoBackup"), on}, {QStringLiteral("BackupCycle"), QString::number(cycle)}})) {
        System->AutoBackup = on;
        System->BackupCycle = cycle;
    }
}

void SystemSet::BackupsCycle_edited()
{
    // Only a running automatic backup has a cycle to keep; switching it on stores the cycle too.
    if (!System->AutoBackup)
        return;
    // An unchanged cycle ends here, so leaving the field without editing stores nothing.
    const int cycle = ui->lineEdit_BackupsCycle->text().toInt();
    if (cycle == System->BackupCycle)
        return;
    if (cycle == 0) {
        // A zero cycle is refused and the field shows the stored one again.
        ui->lineEdit_BackupsCycle->setText(QString::number(System->BackupCycle));
        warn(tr("备份周期不能为0！"));
        return;
    }
    if (Tool::modifySystemSet(QStringLiteral("BackupCycle"), QString::number(cycle)))
        System->BackupCycle = cycle;
}

void SystemSet::BackupPath_edited()
{
    const QString folder = ui->lineEdit_BackupPath->text();
    // An unchanged path ends here, so focus leaving the field stores nothing.
    if (folder == System->BackupPath)
        return;
    if (!QFileInfo(folder).isDir()) {
        // A folder that does not exist is refused and the field shows the stored path again.
        ui->lineEdit_BackupPath->setText(System->BackupPath);
        tip(tr("备份路径不存在！"));
        return;
    }
    if (Tool::modifySystemSet(QStringLiteral("BackupPath"), folder))
        System->BackupPath = folder;
}

void SystemSet::Select1_clicked()
{
    const QString folder = Prompt::instance().existingDirectory(this, tr("选择目录"), QStringLiteral("./"));
    // An empty result means the folder dialog was cancelled.
    if (folder.isEmpty())
        return;
    // setText emits no editingFinished, so the chosen folder is stored here directly.
    ui->lineEdit_BackupPath->setText(folder);
    if (Tool::modifySystemSet(QStringLiteral("BackupPath"), folder))
        System->BackupPath = folder;
}

void SystemSet::Backups_clicked()
{
    // Only one job runs at a time; a click while one runs does nothing.
    if (Worker.isRunning())
        return;
    const QString folder = ui->lineEdit_BackupPath->text();
    if (folder.isEmpty()) {
        warn(tr("请选择备份路径！"));
        return;
    }
    if (!QFileInfo(folder).isDir()) {
        tip(tr("备份失败：路径不存在！"));
        return;
    }
    const QDateTime now = Clock::instance().now();
    // The target name is built from the folder and the time taken here.
    const QString target = DatabaseBackup::targetName(folder, now);
    qDebug() << QDir::toNativeSeparators(target);
    // The job captures only the target name, not the page; the result callback uses this, which
    // the destructor's join keeps alive until the worker is done.
    Worker.run(
        tr("数据库备份中，请稍等..."),
        [target] {
            QString error;
            const bool ok = DatabaseBackup::backup(DatabaseFile, target, error);
            if (!ok)
                qWarning() << "备份失败！" << target << error;
            return PageResult<>{ok, error};
        },
        [this, target, now](const PageResult<> &result) { backupDone(result, target, now); });
}

void SystemSet::backupDone(const PageResult<> &result, const QString &target, const QDateTime &time)
{
    // A target that exists after a failure means this minute's backup was already made.
    if (!result.ok) {
        // A backup never overwrites, so within one minute there is only one.
        tip(QFileInfo::exists(target) ? tr("这一分钟的备份已存在，请稍后再备份！") : tr("备份失败！"));
        return;
    }
    qInfo() << "路径为：" << target;
    // BackupTime records when the backup was started, not when it finished.
    if (Tool::modifySystemSet(QStringLiteral("BackupTime"), time.toString(StoredTimeFormat)))
        System->BackupTime = time;
    tip(tr("备份成功！"));
}

void SystemSet::Recovery_clicked()
{
    if (Worker.isRunning())
        return;
    QString chosen = Prompt::instance().openFileName(this, tr("选择文件"), QStringLiteral("/"),
                                                     QStringLiteral("Config Files (*.db3)"));
    if (chosen.isEmpty())
        return;
    // Backslashes become slashes, so the paths used from here on use one separator form.
    chosen.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Choosing the live database itself is reported as a success without running any job.
    if (sameFile(chosen, DatabaseFile)) {
        tip(tr("恢复成功！"));
        return;
    }
    // The claim on the restore copy is taken before the job starts and released in restoreDone on
    // every path.
    if (!RestoreClaim.take(RestoreFile)) {
        refuseRestore();
        return;
    }
    Worker.run(
        tr("数据库恢复中，请稍等..."), [chosen] { return prepareRestore(chosen); },
        [this, chosen](const PageResult<> &result) { restoreDone(result, chosen); });
}

// Another copy of the program restores: one of another computer is named, since nothing here
// tells when it ends and its claim would otherwise refuse every restore for a day.
void SystemSet::refuseRestore()
{
    const FileClaim::Holder holder = RestoreClaim.otherComputer();
    if (!RestoreClaim.errorString().isEmpty())
        qWarning() << "恢复失败：" << RestoreClaim.errorString();
    else
        qWarning() << "恢复失败：another instance is restoring" << RestoreFile << holder.computer;
    // No computer name leaves only the plain failure message.
    if (holder.computer.isEmpty()) {
        tip(tr("恢复失败！"));
        return;
    }
    tip(tr("恢复失败！") + QLatin1Char('\n') +
        tr("计算机“%1”自 %2 起占用恢复锁文件 %3。")
            .arg(holder.computer, holder.since.toString(StoredTimeFormat),
                 QDir::toNativeSeparators(QFileInfo(holder.lockFile).absoluteFilePath())));
}

void SystemSet::restoreDone(const PageResult<> &result, const QString &chosen)
{
    if (!result.ok) {
        // Only preparation failed, so the claim is released and the live database was never
        // touched.
        RestoreClaim.release();
        tip(tr("恢复失败！当前数据库未改动。\n原因：%1").arg(result.message));
        return;
    }
    // The database is closed through the signal before the copy is renamed over it, and reopened
    // afterwards whether the swap worked or not.
    emit SQListClose_signals();
    const bool swapped = DatabaseBackup::replaceDatabase(RestoreFile, DatabaseFile);
    if (!swapped)
        QFile::remove(RestoreFile);
    RestoreClaim.release();
    // Whatever the swap did, the program goes on with a database; the main window loads its
    // settings into the record, which this page then shows.
    emit SQListOpen_signals();
    if (swapped)
        qInfo() << "数据库已恢复为：" << chosen;
    // The form is filled again from the record the reopened database has just reloaded.
    SetData(System);
    tip(swapped ? tr("恢复成功！") : tr("恢复失败！"));
}

// ---- alarm mail -------------------------------------------------------------------------------

MailSettings SystemSet::typedMail() const
{
    MailSettings mail;
    // All three address fields are taken as typed; MailSettings' check and addresses do the
    // filtering.
    for (const QLineEdit *edit : qAsConst(EmailEdits))
        mail.addressFields << edit->text();
    mail.autoTrigger = ui->checkBox_Trigger->isChecked();
    // Empty text converts to an interval of 0, which check judges along with the rest.
    mail.interval = ui->lineEdit_Trigger->text().toInt();
    mail.host = ui->lineEdit_EmailHost->text();
    mail.port = ui->lineEdit_EmailPort->text();
    mail.user = ui->lineEdit_EmailUser->text();
    mail.senderName = ui->lineEdit_EmailSenderName->text();
    mail.password = ui->lineEdit_EmailPassword->text();
    return mail;
}

void SystemSet::EmailSet_clicked()
{
    const MailSettings typed = typedMail();
    // check returns an empty string when every field passes, otherwise the message to show.
    const QString failure = typed.check();
    if (!failure.isEmpty()) {
        tip(failure);
        return;
    }
    const QStringList addresses = typed.addresses();
    // serverPort is the port as it will be stored; the field is set to it after storing.
    const QString port = typed.serverPort();
    const QStringList mail = {typed.host, port, typed.user, typed.senderName};
    // The auto-trigger value is a bool, so storeRows sends it through the bool setter; the server
    // rows follow in the order of MailRows.
    QList<Row> rows = {{QStringLiteral("EmailInterval"), QString::number(typed.interval)},
                       {QStringLiteral("EmailAutoTrigger"), typed.autoTrigger},
                       {QStringLiteral("EmailAddress"), addresses.join(QLatin1Char(','))}};
    for (int i = 0; i < mail.size(); ++i)
        rows.append({QString::fromLatin1(MailRows[i]), mail.at(i)});
    if (!storeRows(rows)) {
        warn(tr("设置失败！"));
        return;
    }
    // The password is saved only after every row is stored; whether it reached the credential
    // store decides only whether the note shows.
    const bool inStore =
        MailPassword::save(typed.user.trimmed(), typed.password) == MailPassword::Kept::InStore;
    PasswordStoreNote->setVisible(!inStore);
    ui->lineEdit_EmailPort->setText(port);
    // The record changes only after all rows are stored.
    System->EmailInterval = typed.interval;
    System->EmailAutoTrigger = typed.autoTrigger;
    System->EmailAddress = addresses;
    warn(tr("设置成功！"));
}
