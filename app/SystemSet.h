#pragma once
// SystemSet: page 0 of the main window, the user's system settings. Automatic backup, manual
// backup and restore of "DAQ.db3", data accuracy and language, the feature switches and the
// alarm-mail settings. Every value is stored at once as a SystemSet row and, once stored, copied
// into the shared settings record. The main window closes and reopens the database and reloads
// the translation on this page's signals. GUI thread only; the database copies run on a worker.

#include "Leftovers.h"
#include "PageWorker.h"

#include <QDateTime>
#include <QStringList>
#include <QVariant>
#include <QWidget>
#include <memory>

class QLabel;
class QLineEdit;
struct MailSettings;
struct Struct_System;
namespace Ui {
class SystemSet;
}

class SystemSet : public QWidget
{
    Q_OBJECT
public:
    explicit SystemSet(QWidget *parent = nullptr);
    ~SystemSet() override;

    // Keeps the record (not owned) and shows its settings.
    void SetData(Struct_System *system);

public slots:
    // All texts again in the current language; the main window calls it after a switch.
    void Retranslate();

    void Set_clicked();
    void Function_clicked();
    void Backups_clicked();
    void Select1_clicked();
    void Recovery_clicked();
    void AutoBackup_clicked();
    // A typed cycle or folder is stored when its editing finishes, as every other value is.
    void BackupsCycle_edited();
    void BackupPath_edited();
    void EmailSet_clicked();

signals:
    void SQListOpen_signals();
    void SQListClose_signals();
    void Language_signals(const QString &language);

private:
    struct Row
    {
        QString name;
        QVariant value; // a bool is stored as "true"/"false"
    };

    // Stores the rows in order up to the first that fails; true when all were stored.
    static bool storeRows(const QList<Row> &rows);

    void fillMail();
    // The mail settings as the fields hold them.
    MailSettings typedMail() const;
    static QString passwordStoreText();
    void backupDone(const PageResult<> &result, const QString &target, const QDateTime &time);
    void restoreDone(const PageResult<> &result, const QString &chosen);
    void refuseRestore();
    void tip(const QString &text);
    void warn(const QString &text);

    std::unique_ptr<Ui::SystemSet> ui;
    QString TipTitle;
    QString WarningTitle;
    const QStringList Languages;
    const QStringList Accuracies;
    QList<QLineEdit *> EmailEdits;
    // Shown when no credential store keeps the mail password.
    QLabel *PasswordStoreNote = nullptr;
    Struct_System *System = nullptr;
    // Held from a restore's copy to its swap, so that no other instance's restore or sweep takes
    // the copy away in between.
    FileClaim RestoreClaim;
    // The backup and the restore copy, one at a time behind the busy dialog.
    PageWorker Worker;
};
