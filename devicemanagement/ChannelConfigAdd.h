#pragma once
// ChannelConfigAdd: sets up the channels of a tested logger: how many are used and, for each, its
// number, type, function, wiring and unit, all from the lists the driver offers. Sends the set-up
// to the logger on a worker, opens the stored sets, the coefficient editor and the batch dialog,
// and accepts only once the table agrees with what the logger holds. The driver is lent by the
// caller, which takes the device record and the channels back after an accepted exec().

#include "Collection.h"
#include "Tool.h"

#include <QDialog>
#include <QPointer>

class QThread;
class QWaiting;
struct Struct_System;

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
    void SetChsnnel_signals(QString message, QString identity);

private slots:
    void ChannelNum_clicked(const QString &count);
    void tw_cellClicked(int row, int column);
    void All_clicked();
    void Batch_clicked();
    void Data_clicked();
    void Set_clicked();
    void TypeSet_clicked();
    void Next_clicked();
    void SetChsnnel_slots(QString message, QString identity);

private:
    void InitTable();
    void addRow(int row, const Struct_Channel &channel);
    void fillRows(const QList<Struct_Channel> &channels);
    void CommitEdit();
    void UpdateRowForType(int row, const QString &type);
    void ApplyBatch(const QList<int> &rows, const QString &type, const QString &function, const QString &wiring,
                    const QString &unit);
    QList<Struct_Channel> readRows() const;
    // The first difference between the table and the logger's set-up, said as a warning; true
    // when there is none.
    bool matchesLogger();
    QString cellText(int row, int column) const;
    void setCell(int row, int column, const QString &text);
    void therad_Set();
    // CHSerial and CHUnit of the record from the device channels.
    void rebuildRecordChannels();

    const QString NoticeTitle;
    const QString WarningTitle;
    int EditRow = -1;
    int EditColumn = -1;
    QWaiting *BusyDialog = nullptr;
    Collection *Driver = nullptr;
    Struct_System *Settings = nullptr;
    Tool::Struct_Collection Device;
    QList<Struct_Channel> DeviceChannels;
    QList<Struct_Channel> PendingChannels;
    QPointer<QThread> Worker;
    Ui::ChannelConfigAdd *ui;
};
