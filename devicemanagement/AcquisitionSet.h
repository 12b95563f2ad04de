#pragma once
// AcquisitionSet: page 3, the logger settings. Connects to one logger, module or transmitter over
// a serial port or TCP, reads its communication settings (serial number, hardware version, module
// address, baud rate, IPv4 address, mask, TCP port, filter count), writes changed ones back, and
// finds the baud rate a device on a serial port answers at. The link stays open from a connect to
// the disconnect; the page refuses to close meanwhile. When destroyed it waits for its worker,
// closes a link still open and deletes its driver, so a page switch leaves nothing behind.

#include <QDialog>
#include <QPointer>

class Collection;
class QPushButton;
class QThread;
class QWaiting;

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
    void therad_signals(int action, bool ok, QString text);
    void theradGet_signals(QStringList settings);

private slots:
    void Mode_clicked(const QString &model);
    void Test_clicked();
    void Com_clicked();
    void Tcp_clicked();
    void Set_clicked();
    void therad_slots(int action, bool ok, QString text);
    void theradGet_slots(QStringList settings);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    enum Action { Connect, Disconnect, Write, BaudTest };

    // Says "请先连接设备！" and gives false when there is no driver.
    bool haveDriver();
    void connectLink(QPushButton *used, const QString &kind, const QString &signal1, const QString &signal2);
    void startBusy(const QString &text);
    void therad_Open();
    void therad_Close();
    void therad_Set(const QStringList &settings);
    void therad_Test();

    const QString NoticeTitle;
    QString LinkKind;
    QString LinkSignal1;
    QString LinkSignal2;
    QWaiting *BusyDialog = nullptr;
    Collection *CurrentDriver = nullptr;
    QPointer<QThread> Worker;
    Ui::AcquisitionSet *ui;
};
