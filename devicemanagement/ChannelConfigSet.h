#pragma once
// ChannelConfigSet: the coefficient editor. Reads every channel's coefficients from the logger as
// soon as it opens, lets the user edit the cells the driver allows for each channel's function,
// fills the coefficient columns from a coefficient INI file, writes the table to the logger and
// stores it as a named channel-parameter set. The driver is lent by the caller.
//
// A read coefficient is shown with 6 digits but kept whole beside the display: a cell the user
// did not change goes into a stored set with every digit it was read with, and to the logger as the
// logger holds it (the row is read again before it is written); a row the user did not change is
// not written at all. A cell the user
// typed into or the INI import filled, or one whose field the driver left empty, goes as it reads.
// An INI file from the calibration export holds an entry per exported channel with the channels'
// numbers: each entry goes to the row of its channel. A file without numbers fills row by row. A
// file whose numbers no longer fit their seal (edited by hand, or its entries rewritten by another
// writer) is placed as the user chooses once told why: by number, row by row, or not at all. Every
// import ends by naming the channels that took which entries and those that kept their values.
// Where the entries go and what is said of it is CoefficientPlacement's; the dialog asks and fills.

#include "Collection.h"
#include "PageWorker.h"
#include "Tool.h"

#include <QDialog>

#include <functional>

class CoefficientPlacement;
struct Struct_System;

// The channels as a read gave them (a write gives nothing back).
using CoefficientResult = PageResult<QList<Struct_Channel>>;

namespace Ui {
class ChannelConfigSet;
}

class ChannelConfigSet : public QDialog
{
    Q_OBJECT
public:
    explicit ChannelConfigSet(QWidget *parent = nullptr);
    ~ChannelConfigSet() override;

    void SetDevice(Struct_System *settings, Collection *driver, const Tool::Struct_Collection &device,
                   const QList<Struct_Channel> &channels);
    QList<Struct_Channel> GetChannels() const { return Channels; }

public slots:
    void reject() override;

signals:
    void Get_signals(const CoefficientResult &result);
    void Set_signals(const CoefficientResult &result);

private slots:
    void Get_clicked();
    void Set_clicked();
    void Import_clicked();
    void Save_clicked();
    void tw_cellClicked(int row, int column);
    void Get_slots(const CoefficientResult &result);
    void Set_slots(const CoefficientResult &result);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void InitTable();
    // Opens the link, runs step on every channel in order until one fails (message = failure, or
    // the driver's text when the link does not open), and closes the link. The payload holds the
    // channels as step left them.
    static CoefficientResult runOnChannels(Collection *driver, const Tool::Struct_Collection &device,
                                           QList<Struct_Channel> channels,
                                           const std::function<bool(Struct_Channel &)> &step,
                                           const QString &failure);
    void run(const QString &busyText, std::function<CoefficientResult()> work,
             void (ChannelConfigSet::*delivery)(const CoefficientResult &));
    // True when the user may close; otherwise says why.
    bool mayClose();
    // The cell's value: the whole read text when the cell still shows what the read wrote and the
    // user has not written into it since.
    QString cellValue(int row, int column) const;
    // The cell now holds what the user gave it, whatever the read kept behind it.
    void forgetReadValue(int row, int column);
    // Every coefficient cell of the rows reads as a number; otherwise says so, naming the
    // channels of the rows that do not.
    bool coefficientsAreNumbers(const QList<int> &rows);
    QList<int> allRows() const;
    // Writes what the placement gives each row into its coefficient cells; an empty entry, or
    // none, leaves its cell.
    void fillFromIni(const CoefficientPlacement &placement);
    // Every cell of the row shows what the last read gave it, untouched since.
    bool isAsRead(int row) const;
    // The fields of the row whose cells no longer show what the last read gave them.
    QList<Coefficients::Field> changedFields(int row) const;
    void setReadCell(int row, int column, const QString &shown, const QString &whole);

    const QString NoticeTitle;
    Collection *Driver = nullptr;
    Tool::Struct_Collection Device;
    QList<Struct_Channel> Channels;
    PageWorker Worker;
    Ui::ChannelConfigSet *ui;
};
