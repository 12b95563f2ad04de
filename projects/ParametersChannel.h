#pragma once
// ParametersChannel: the channel table between the project wizard and the on-line run. One row
// per registered channel of every chosen logger, where the user gives each channel its project,
// display unit, Mx+B correction and (with the notification feature) its limits. "下一步" checks
// the table and writes it into the settings record's ProjectChannels; any other way out leaves
// the record as it was, after a question.

#include <QDialog>
#include <QList>
#include <QStringList>

class QKeyEvent;
class QPushButton;
class QTableWidgetL;
struct Struct_ParametersChannel;
struct Struct_System;

class ParametersChannel : public QDialog
{
    Q_OBJECT
public:
    explicit ParametersChannel(QWidget *parent = nullptr);

    // Fills the table from the record's ProjectDevices (the record is not owned).
    void SetData(Struct_System *system);

    enum Column {
        DeviceColumn,
        ModelColumn,
        ChannelColumn,
        UnitColumn,
        ProjectColumn,
        DisplayUnitColumn,
        MColumn,
        BColumn,
        LowNotifyColumn,
        LowColumn,
        HighNotifyColumn,
        HighColumn
    };

public slots:
    void OK_clicked();
    void Low_clicked();
    void Hight_clicked();
    void tw_cellClicked(int row, int column);

protected:
    // Enter ends the cell's edit; it never presses a button. Esc ends an open edit too.
    void keyPressEvent(QKeyEvent *event) override;

public slots:
    // Esc without an open edit and the window's close button: asks before the set-up goes.
    void reject() override;

private:
    void InitTable();
    void FinishEdit();
    // The row's channel as the run takes it; the cells have passed CheckRows.
    Struct_ParametersChannel ReadRow(int row) const;
    // The message of the first row that fails the checks; empty when all pass.
    QString CheckRows() const;
    // The message of the first project the channels fail; empty when all pass.
    QString ProjectMessage(const QList<Struct_ParametersChannel> &channels) const;
    QString cellText(int row, int column) const;
    bool isChecked(int row, int column) const;
    // Ticks or clears a whole limit column, turn about, and names the button's next action.
    void setAllChecked(QPushButton *button, bool &allChecked, const QString &selectText, int column);

    Struct_System *System = nullptr;
    bool LimitColumns = false;
    bool LowAllChecked = false;  // the last click of "下限全选" ticked the column
    bool HighAllChecked = false; // the same for "上限全选"
    QStringList ProjectNames;
    int EditRow = -1;
    int EditColumn = -1;
    const QString MessageTitle;
    QTableWidgetL *Table;
    QPushButton *pushButton_Low;
    QPushButton *pushButton_Hight;
    QPushButton *pushButton_OK;
};
