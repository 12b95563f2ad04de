#pragma once
// ChannelConfigSet: the coefficient editor. Reads every channel's coefficients from the logger as
// soon as it opens, lets the user edit the cells the driver allows for each channel's function,
// fills the coefficient columns from a coefficient INI file, writes the table to the logger and
// stores it as a named channel-parameter set. The driver is lent by the caller.
//
// A read coefficient is shown with 6 digits but kept whole beside the display: a cell the user
// did not change goes back to the logger and into a stored set with every digit it was read with.
// A cell the user typed into or the INI import filled, or one whose field the driver left empty,
// goes as it reads.

#include "Collection.h"
#include "Tool.h"

#include <QDialog>
#include <QPointer>

#include <functional>

class QThread;
class QWaiting;
struct Struct_System;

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
    void Get_signals(bool ok, QString message);
    void Set_signals(bool ok, QString message);

private slots:
    void Get_clicked();
    void Set_clicked();
    void Import_clicked();
    void Save_clicked();
    void tw_cellClicked(int row, int column);
    void Get_slots(bool ok, QString message);
    void Set_slots(bool ok, QString message);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void InitTable();
    // Opens the link, runs step on every channel in order until one fails (message = failure, or
    // the driver's text when the link does not open), and closes the link.
    bool runOnChannels(const std::function<bool(const Struct_Channel &)> &step, const QString &failure,
                       QString &message);
    void therad_Get();
    void therad_Set();
    void startBusy(const QString &text);
    void endBusy();
    // True when the user may close; otherwise says why.
    bool mayClose();
    // The cell's value: the whole read text when the cell still shows what the read wrote and the
    // user has not written into it since.
    QString cellValue(int row, int column) const;
    // The cell now holds what the user gave it, whatever the read kept behind it.
    void forgetReadValue(int row, int column);
    // Every coefficient cell reads as a number; otherwise says so.
    bool coefficientsAreNumbers();
    void setReadCell(int row, int column, const QString &shown, const QString &whole);

    const QString NoticeTitle;
    bool Idle = true;
    QWaiting *BusyDialog = nullptr;
    Collection *Driver = nullptr;
    Tool::Struct_Collection Device;
    QList<Struct_Channel> Channels;
    QList<Struct_Channel> ReadChannels;
    QPointer<QThread> Worker;
    Ui::ChannelConfigSet *ui;
};
