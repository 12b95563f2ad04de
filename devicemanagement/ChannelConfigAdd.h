#pragma once
// ChannelConfigAdd: sets up the channels of a tested logger: how many are used and, for each, its
// number, type, function, wiring and unit, all from the lists the driver offers. Sends the set-up
// to the logger on a worker, opens the stored sets, the coefficient editor and the batch dialog,
// and accepts only once the table agrees with what the logger holds. The driver is lent by the
// caller, which takes the device record and the channels back after an accepted exec().

#include "Collection.h"
#include "PageWorker.h"
#include "Tool.h"

#include <QDialog>

struct Struct_System;

// The set-up the logger took, when it took it.
using ChannelSetResult = PageResult<QList<Struct_Channel>>;

namespace Ui {
class ChannelConfigAdd;
}

class ChannelConfigAdd : public QDialog
{
    Q_OBJECT
public:
    explicit ChannelConfigAdd(QWidget *parent = nullptr);
    ~ChannelConfigAdd() override;

    void SetDevice(Struct_System *settings, Collection *driver, const Tool::Struct_Collection &device,
                   const QList<Struct_Channel> &channels);
    Tool::Struct_Collection GetDevice() const { return Device; }
    QList<Struct_Channel> GetChannels() const { return DeviceChannels; }

public slots:
    void reject() override;

signals:
    void SetChsnnel_signals(const ChannelSetResult &result);

private slots:
    void ChannelNum_clicked(const QString &count);
    void tw_cellClicked(int row, int column);
    void All_clicked();
    void Batch_clicked();
    void Data_clicked();
    void Set_clicked();
    void TypeSet_clicked();
    void Next_clicked();
    void SetChsnnel_slots(const ChannelSetResult &result);

private:
    void InitTable();
    void addRow(int row, const Struct_Channel &channel);
    void fillRows(const QList<Struct_Channel> &channels);
    // The table row of Rows[row], cell by cell.
    void showRow(int row);
    // The choice of the closed in-cell editor into Rows, through the choices it offered.
    void CommitEdit();
    // Function, wiring and unit of the row kept when the row's type offers them, else its first.
    void UpdateRowForType(int row);
    void ApplyBatch(const QList<int> &rows, const QString &type, const QString &function,
                    const QString &wiring, const QString &unit);
    // The first difference between the table and the logger's set-up, said as a warning; true
    // when there is none.
    bool matchesLogger();
    void setCell(int row, int column, const QString &text);
    static ChannelSetResult therad_Set(Collection *driver, const Tool::Struct_Collection &device,
                                       const QList<Struct_Channel> &channels);
    // CHSerial and CHUnit of the record from the device channels.
    void rebuildRecordChannels();

    const QString NoticeTitle;
    const QString WarningTitle;
    // The channels the table shows, one a row: what a set-up sends.
    QList<Struct_Channel> Rows;
    // The cell of the open in-cell editor, and what it offers: stored keys and their texts.
    int EditRow = -1;
    int EditColumn = -1;
    QStringList EditKeys;
    QStringList EditTexts;
    bool AllTicked = false;
    Collection *Driver = nullptr;
    Struct_System *Settings = nullptr;
    Tool::Struct_Collection Device;
    // What the logger holds.
    QList<Struct_Channel> DeviceChannels;
    PageWorker Worker;
    Ui::ChannelConfigAdd *ui;
};
