#pragma once
// AcquisitionDevice: the device list page (page 2, shown at start-up). The stored devices in a
// table, and an editor for one device: model, serial, scan interval, rate, and the connection of
// its kind (serial port and baud rate, IPv4 address and TCP port, or Bluetooth device name). The
// page owns one driver, the one of the model shown in the editor, whose lists fill the editor's
// choices; it keeps the settings record's list of connected loggers up to date as devices are
// saved and deleted.

#include "Collection.h"
#include "Tool.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

class QThread;
class QWaiting;
struct Struct_System;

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
    void SetChsnnel_signals(QString result);
    void SetDialog_signals(QString result, QStringList values);

private slots:
    void Test_clicked();
    void SetChsnnel_slots(QString result);
    void SetDialog_slots(QString result, QStringList values);
    void Mode_clicked(const QString &model);
    void Communication_clicked(const QString &kindText);
    void Refresh_clicked();
    void Acquisition_Clicked(int row, int column);
    void Save_clicked();
    void Delete_clicked();

private:
    // stored: the channels stored for each serial, taken in the GUI thread before the start.
    void therad_Test(const QList<Tool::Struct_Collection> &stored);
    void therad_GetData();
    void startBusy(const QString &text);
    void endBusy();
    // Model, connection, rate and interval as the editor shows them.
    void readEditor(Tool::Struct_Collection &device) const;
    void setIndicator(bool connected);
    bool indicatorConnected() const;
    // The model box shows the model whose driver filled the editor, and the user chose it.
    bool modelSavable() const;
    // A scan interval above 0 and, for a network device, a whole address and a TCP port.
    bool inputsValid() const;

    Ui::AcquisitionDevice *ui;
    const QString PromptTitle;
    const QString WarningTitle;
    const QStringList StateTexts;
    Struct_System *SystemRecord = nullptr;
    Collection *CurrentDriver = nullptr;
    // The model CurrentDriver was built for: the editor's choices belong to it alone.
    QString DriverModel;
    // A clicked row's model is not offered: the model box still shows the previous choice, which
    // must not overwrite the stored model until the user has chosen one.
    bool RowModelUnoffered = false;
    Tool::Struct_Collection SelectedDevice;
    QList<Tool::Struct_Collection> DeviceRows;
    const QString SuccessText;
    Tool::Struct_Collection TestDevice;
    QList<Struct_Channel> ChannelList;
    QWaiting *BusyDialog = nullptr;
    QPointer<QThread> Worker;
};
