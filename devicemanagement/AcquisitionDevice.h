#pragma once
// AcquisitionDevice: the device list page (page 2, shown at start-up). The stored devices in a
// table, and an editor for one device: model, serial, scan interval, rate, and the connection of
// its kind (serial port and baud rate, IPv4 address and TCP port, or Bluetooth device name). The
// page owns one driver, the one of the model shown in the editor, whose lists fill the editor's
// choices; it keeps the settings record's list of connected loggers up to date as devices are
// saved and deleted.

#include "Collection.h"
#include "LinkEditor.h"
#include "PageWorker.h"
#include "Tool.h"

#include <QStringList>
#include <QWidget>

struct Struct_System;

// What the device test hands to the channel set-up: the device as the instrument identified it,
// with the channels it reported.
struct TestedDevice
{
    Tool::Struct_Collection device;
    QList<Struct_Channel> channels;
};
using DeviceTestResult = PageResult<TestedDevice>;
// The read-out: one value a channel, as text with 10 decimals.
using ReadOutResult = PageResult<QStringList>;

namespace Ui {
class AcquisitionDevice;
}

class AcquisitionDevice : public QWidget
{
    Q_OBJECT
public:
    explicit AcquisitionDevice(QWidget *parent = nullptr);
    ~AcquisitionDevice() override;

    void SetData(Struct_System *system);
    void RefreshTable();
    bool AddDevice(const Tool::Struct_Collection &device);
    bool ModifyDevice(const Tool::Struct_Collection &device);
    bool IsConnected(const QString &serial) const;

signals:
    void SetChsnnel_signals(const DeviceTestResult &result);
    void SetDialog_signals(const ReadOutResult &result);

private slots:
    void Test_clicked();
    void SetChsnnel_slots(const DeviceTestResult &result);
    void SetDialog_slots(const ReadOutResult &result);
    void Mode_clicked(const QString &model);
    // kind: the stored key of the chosen connection kind.
    void Communication_clicked(const QString &kind);
    void Refresh_clicked();
    void Acquisition_Clicked(int row, int column);
    void Save_clicked();
    void Delete_clicked();

private:
    enum class Link { Connected, Disconnected };

    // The worker operations: they see only what they are handed. stored: the devices of the
    // table, for the channels stored under the serial the test finds.
    static DeviceTestResult therad_Test(Collection *driver, Tool::Struct_Collection device,
                                        const QList<Tool::Struct_Collection> &stored);
    static ReadOutResult therad_GetData(Collection *driver, const Tool::Struct_Collection &device,
                                        const QList<Struct_Channel> &channels);
    // The table row of a stored device, column by column.
    QStringList rowCells(int row, const Tool::Struct_Collection &device) const;
    // Model, connection, rate and interval as the editor shows them.
    void readEditor(Tool::Struct_Collection &device) const;
    // The link indicator: its caption and colour follow the value, set here alone.
    void setLink(Link link);
    QString linkCaption(Link link) const;
    // Asks before a stored device becomes another model; on yes, its serial leaves the
    // connected-logger list and the indicator says 未连接.
    bool confirmModelChange(const Tool::Struct_Collection &stored, const Tool::Struct_Collection &device);
    // The stored device of that serial, or null.
    const Tool::Struct_Collection *storedDevice(const QString &serial) const;
    // The model box shows the model whose driver filled the editor, and the user chose it.
    bool modelSavable() const;
    // A scan interval above 0 and, for a network device, a whole address and a TCP port.
    bool inputsValid() const;

    Ui::AcquisitionDevice *ui;
    LinkEditor LinkFields;
    const QString PromptTitle;
    const QString WarningTitle;
    Link LinkState = Link::Disconnected;
    Struct_System *SystemRecord = nullptr;
    Collection *CurrentDriver = nullptr;
    // The model CurrentDriver was built for: the editor's choices belong to it alone.
    QString DriverModel;
    // A clicked row's model is not offered: the model box still shows the previous choice, which
    // must not overwrite the stored model until the user has chosen one.
    bool RowModelUnoffered = false;
    Tool::Struct_Collection SelectedDevice;
    QList<Tool::Struct_Collection> DeviceRows;
    Tool::Struct_Collection TestDevice;
    QList<Struct_Channel> ChannelList;
    PageWorker Worker;
};
