#pragma once
// The process's one Bluetooth LE link: which transport holds it, its characteristics, the devices
// the last search found, and "BLE.ini". The backend's notifications and connection changes reach
// the holding transport from here, under a lock, so a transport that lets go (or is destroyed)
// is never touched again.

#include <QByteArray>
#include <QString>
#include <QStringList>

class ToolComm;

class BleLink
{
public:
    // The device search; false when there is no usable adapter or its radio is off.
    static bool Search();
    // The names the last search found, then the name opened last when the search missed it.
    static QStringList Offered();

    // Connects `comm` to the named device; true once notifications are on and writes can go.
    // False at once while another transport holds the link.
    static bool Open(ToolComm *comm, const QString &name);
    static bool Write(ToolComm *comm, const QByteArray &bytes);
    // Closes the device if `comm` holds the link, logging the outcome.
    static void Close(ToolComm *comm);
    // The same without a word in the log, for failed opens and dying transports.
    static void Release(ToolComm *comm);

private:
    static void LetGo(ToolComm *comm, bool logged);
    static void Delivered(const QByteArray &value);
    static void ConnectionChanged(bool connected);
};
