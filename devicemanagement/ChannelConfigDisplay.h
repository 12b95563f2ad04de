#pragma once
// ChannelConfigDisplay: the named channel-parameter sets stored for one logger model. Lists them
// newest first, shows one, deletes it, imports a set from a channel-parameter xlsx file, exports
// the shown set to one, and writes the shown set to the logger (the channel set-up, then every
// channel's coefficients). Its own driver is made from the device's model and deleted with it.
// The caller reads the channels back after exec(): the written set after a write reached the
// logger's set-up, else what it handed over.

#include "Collection.h"
#include "Tool.h"

#include <QDialog>
#include <QPointer>

class QThread;
class QWaiting;
struct ChannelSetRefusal;

namespace Ui {
class ChannelConfigDisplay;
}

class ChannelConfigDisplay : public QDialog
{
    Q_OBJECT
public:
    explicit ChannelConfigDisplay(QWidget *parent = nullptr);
    ~ChannelConfigDisplay() override;

    void SetDevice(const Tool::Struct_Collection &device, const QList<Struct_Channel> &channels);
    QList<Struct_Channel> GetChannels() const { return Channels; }

signals:
    void SetChannel_signals(bool ok, QString message);

private slots:
    void Name_clicked(int index);
    void Delete_clicked();
    void Import_clicked();
    void Out_clicked();
    void Set_clicked();
    void SetChannel_slots(bool ok, QString message);

private:
    // The end of an import, in the GUI thread once the file was read.
    void Import_slots(bool ok, Tool::Struct_ChannelData set, const ChannelSetRefusal &refusal);
    void LoadSets();
    void ShowSet(int index);
    void therad_Set();
    bool writeXlsx(const Tool::Struct_ChannelData &set, const QString &path) const;

    const QString NoticeTitle;
    int SelectedSet = -1;
    QWaiting *BusyDialog = nullptr;
    Collection *Driver = nullptr;
    Tool::Struct_Collection Device;
    QList<Struct_Channel> Channels;
    QList<Tool::Struct_ChannelData> Sets;
    QPointer<QThread> Worker;
    Ui::ChannelConfigDisplay *ui;
};
