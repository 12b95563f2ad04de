#pragma once
// CalibrationChannel: the channels and points of a calibration, between the calibration page and
// the run. For a new project it reads the logger's channels on a worker behind the busy dialog;
// for a stored project it lists the stored channel records, all chosen and fixed. "下一步" checks
// the input and writes the chosen channels, points and delay into the settings record. The last
// temperatures and delay are kept in the settings rows for the next time.

#include "PageWorker.h"
#include "Struct_Channel.h"
#include "Tool.h"

#include <QDialog>
#include <QList>
#include <memory>

class Collection;
class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidgetL;
struct Struct_System;

class CalibrationChannel : public QDialog
{
    Q_OBJECT
public:
    explicit CalibrationChannel(QWidget *parent = nullptr);
    ~CalibrationChannel() override;

    void SetData(Struct_System *system);

    // For the tests: the channel records behind the table rows, in row order; the dialog's own
    // code uses the member.
    const QList<Tool::Struct_CalibrationData> &records() const { return Records; }

public slots:
    void All_clicked();
    void Next_clicked();

private:
    using ChannelRead = PageResult<QList<Struct_Channel>>;

    void BuildForm();
    void SetTableHeader();
    void LoadSettings();
    void SaveSettings();
    void ShowInformation();
    void ReadLogger();
    void Channel_slots(const ChannelRead &read);
    // Row i from record i; stored rows are chosen and fixed, new ones choosable by their method.
    void SetTable(bool stored);
    QCheckBox *RowBox(int row) const;
    // The temperature texts from the first field up to the first empty one.
    QStringList EnteredTemperatures() const;
    bool IsAutomatic() const;
    // Writes the delay and the points into the settings record; the refusal's text, or empty.
    QString TakeAutomaticInput();

    QTableWidgetL *Table;
    QList<QLineEdit *> TempFields;
    QLineEdit *Delay;
    QPlainTextEdit *Information;
    QPushButton *AllButton;
    QPushButton *NextButton;
    bool AllTicked = false;

    Struct_System *System = nullptr;
    Tool::Struct_Calibration Project;
    Tool::Struct_Collection Logger;
    QList<Tool::Struct_CalibrationData> Records;
    std::unique_ptr<Collection> Driver;
    PageWorker Worker; // after the driver: joined in the destructor before the driver goes
};
