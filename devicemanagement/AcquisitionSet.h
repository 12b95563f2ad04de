#pragma once
// AcquisitionSet: page 3, the logger settings. Connects to one logger, module or transmitter over
// a serial port or TCP, reads its communication settings (serial number, hardware version, module
// address, baud rate, IPv4 address, mask, TCP port, filter count), writes changed ones back, and
// finds the baud rate a device on a serial port answers at. The link stays open from a connect to
// the disconnect; the page refuses to close meanwhile. When destroyed it waits for its worker,
// closes a link still open and deletes its driver, so a page switch leaves nothing behind.

#include "LinkEditor.h"
#include "PageWorker.h"
#include "Tool.h"

#include <QDialog>
#include <QStringList>
#include <memory>

class Collection;
class DeviceSession;
class QPushButton;

// What a connect or a baud-rate test read: the eight settings (empty when none were read), the
// rate the test found, and the session a connect keeps open until the disconnect.
struct LoggerSettings
{
    QStringList settings;
    QString rate;
    std::shared_ptr<DeviceSession> session;
};
using SettingsResult = PageResult<LoggerSettings>;

namespace Ui {
class AcquisitionSet;
}

class AcquisitionSet : public QDialog
{
    Q_OBJECT
public:
    explicit AcquisitionSet(QWidget *parent = nullptr);
    ~AcquisitionSet() override;

public slots:
    // A page, not a dialog that Escape takes away.
    void reject() override {}

signals:
    void therad_signals(int action, const SettingsResult &result);
    void theradGet_signals(QStringList settings);

private slots:
    void Mode_clicked(const QString &model);
    void Test_clicked();
    void Com_clicked();
    void Tcp_clicked();
    void Set_clicked();
    void therad_slots(int action, const SettingsResult &result);
    void theradGet_slots(QStringList settings);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    enum Action { Connect, Disconnect, Write, BaudTest };
    enum class Connection { Closed, Opening, Open, Closing };

    // Says "请先连接设备！" and gives false when there is no driver.
    bool haveDriver();
    void connectLink(const QString &kind);
    // The connection controls and the captions of the two connect buttons, from the state alone.
    void setConnection(Connection state);
    // The connect button of the link kind in use.
    QPushButton *usedButton() const;
    void run(int action, const QString &busyText, std::function<SettingsResult()> work);
    static SettingsResult therad_Open(Collection *driver, const Tool::Struct_Collection &link);
    static SettingsResult therad_Close(std::shared_ptr<DeviceSession> session);
    static SettingsResult therad_Set(Collection *driver, const QStringList &settings);
    static SettingsResult therad_Test(Collection *driver, const QString &port);
    // The eight settings read through the driver, or an empty list when the read failed.
    static QStringList readSettings(Collection *driver);

    const QString NoticeTitle;
    Connection ConnectionState = Connection::Closed;
    QString LinkKind;
    Collection *CurrentDriver = nullptr;
    // The open link, from a successful connect to the disconnect.
    std::shared_ptr<DeviceSession> Session;
    PageWorker Worker;
    Ui::AcquisitionSet *ui;
    LinkEditor LinkFields;
};
