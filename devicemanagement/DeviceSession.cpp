/*
 * Binds one driver to one device's link settings. The driver is either made from the model by the
 * registry and owned, or lent by the caller. Every open() is paired with a close(), and the
 * destructor closes too. The identity the driver returns on opening is kept without trailing
 * blanks. where() sums the link up on one line.
 */
#include "DeviceSession.h"

#include "Collection.h"
#include "CollectionModbus.h"
#include "CollectionRegistry.h"
#include "ToolComm.h"

namespace {

// Only trailing white space is cut, so "ID 7 \r\n" becomes "ID 7".
QString withoutTrailingBlanks(QString text)
{
    int end = text.size();
    while (end > 0 && text.at(end - 1).isSpace())
        --end;
    text.truncate(end);
    return text;
}

} // namespace

// Driver is taken from Owned, so Owned must be initialised first. A model the factory does not
// know leaves Driver null, and open() then returns false.
DeviceSession::DeviceSession(const Tool::Struct_Collection &device)
    : Owned(CreateCollection(device.Model))
    , Driver(Owned.get())
    , Device(device)
{
}

DeviceSession::DeviceSession(Collection *driver, const Tool::Struct_Collection &device)
    : Driver(driver)
    , Device(device)
{
}

DeviceSession::~DeviceSession()
{
    close();
}

bool DeviceSession::open()
{
    Identity.clear();
    Message.clear();
    if (!Driver)
        return false;
    QString result;
    // Opened is set before the attempt, so the close() after a failed Open still reaches the
    // driver's Close.
    Opened = true;
    if (!Driver->Open(Device.SignalMode, Device.Signal1, Device.Signal2, result)) {
        Message = result;
        close();
        return false;
    }
    Identity = withoutTrailingBlanks(result);
    return true;
}

bool DeviceSession::close()
{
    // Every open is answered by one close, a failed one too: the driver may have half opened the
    // link, and a logger's front panel is unlocked only by the close.
    const bool closed = !(Driver && Opened) || Driver->Close();
    Opened = false;
    return closed;
}

bool DeviceSession::isOpen() const
{
    return Driver && Driver->IsOpen();
}

DeviceFailure DeviceSession::lastFailure() const
{
    return Driver ? Driver->lastFailure() : DeviceFailure{};
}

QString DeviceSession::busAddress() const
{
    const auto *modbus = dynamic_cast<const CollectionModbus *>(Driver);
    return modbus ? modbus->deviceAddress() : QString();
}

QString DeviceSession::where() const
{
    // With model M, kind K and signals S1 and S2, a network link gives "M K S1:S2", a Bluetooth
    // link gives "M K S1", and any other link gives "M K S1 @ S2". " address N" follows when a
    // Modbus driver reports an address.
    const QString separator =
        Device.SignalMode == ToolComm::networkKind() ? QStringLiteral(":") : QStringLiteral(" @ ");
    QString line = Device.Model + QLatin1Char(' ') + Device.SignalMode + QLatin1Char(' ') + Device.Signal1;
    if (Device.SignalMode != ToolComm::bluetoothKind())
        line += separator + Device.Signal2;
    const QString address = busAddress();
    if (!address.isEmpty())
        line += QStringLiteral(" address ") + address;
    return line;
}
