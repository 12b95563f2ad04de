#pragma once
// ChannelConfigDisplay: the named channel-parameter sets stored for one logger model. Lists them
// newest first, shows one, deletes it, imports a set from a channel-parameter xlsx file, exports
// the shown set to one, and writes the shown set to the logger (the channel set-up, then every
// channel's coefficients). Its own driver is made from the device's model and deleted with it.
// The caller reads the channels back after exec(): the written set after a write reached the
// logger's set-up, else what it handed over.

#include "Collection.h"
#include "PageWorker.h"
#include "Tool.h"

#include <QDialog>
#include <optional>

// A set written to the logger: the channels it holds afterwards, once its set-up took the set (a
// refused coefficient leaves the set-up written).
using SetWriteResult = PageResult<std::optional<QList<Struct_Channel>>>;
// A channel-parameter file read: the set it holds, or why it was refused.
using ImportResult = PageResult<Tool::Struct_ChannelData>;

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
    void SetChannel_signals(const SetWriteResult &result);

private slots:
    void Name_clicked(int index);
    void Delete_clicked();
    void Import_clicked();
    void Out_clicked();
    void Set_clicked();
    void SetChannel_slots(const SetWriteResult &result);

private:
    // The end of an import, in the GUI thread once the file was read.
    void Import_slots(const ImportResult &result);
    void LoadSets();
    void ShowSet(int index);
    // The channels of a stored set, one a channel number it lists.
    static QList<Struct_Channel> channelsOf(const Tool::Struct_ChannelData &set);
    static SetWriteResult therad_Set(Collection *driver, const Tool::Struct_Collection &device,
                                     const QList<Struct_Channel> &channels);
    bool writeXlsx(const Tool::Struct_ChannelData &set, const QString &path) const;

    const QString NoticeTitle;
    int SelectedSet = -1;
    Collection *Driver = nullptr;
    Tool::Struct_Collection Device;
    QList<Struct_Channel> Channels;
    QList<Tool::Struct_ChannelData> Sets;
    PageWorker Worker;
    Ui::ChannelConfigDisplay *ui;
};
