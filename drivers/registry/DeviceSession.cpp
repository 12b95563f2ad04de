#include "DeviceSession.h"

#include "Collection.h"
#include "CollectionModbus.h"
#include "CollectionRegistry.h"
#include "ToolComm.h"

namespace {

QString withoutTrailingBlanks(QString text)
{
    int end = text.size();
    while (end > 0 && text.at(end - 1).isSpace())
        --end;
    text.truncate(end);
    return text;
}

} // namespace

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

bool DeviceSession::openAndSetChannels(const QList<Struct_Channel> &channels, QString &message)
{
    if (!open()) {
        message = failureText();
        return false;
    }
    // The driver's reason counts only when it refused: some drivers clear the text on success.
    QString refusal;
    if (!Driver->SetChannel(channels, refusal)) {
        message = refusal;
        return false;
    }
    return true;
}

bool DeviceSession::open()
{
    Identity.clear();
    Message.clear();
    if (!Driver)
        return false;
    QString result;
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

QString DeviceSession::kindText(FailureKind kind)
{
    switch (kind) {
    case FailureKind::LinkDown:
        return tr("端口无法打开或连接已断开！");
    case FailureKind::NoReply:
        return tr("设备无应答！");
    case FailureKind::Refused:
        return tr("设备拒绝了请求！");
    case FailureKind::BadFrame:
        return tr("设备应答有误！");
    case FailureKind::NotSent:
        return tr("参数不合规，未发送！");
    case FailureKind::None:
    case FailureKind::Aborted:
        break;
    }
    return QString();
}

QString DeviceSession::failureText() const
{
    if (Message.isEmpty())
        return QString();
    // An identity that came whole but names another model is a wrong model, however the link went.
    if (Message == QLatin1String("ID Error"))
        return tr("设备型号不符！");
    const QString kind = kindText(lastFailure().kind);
    if (!kind.isEmpty())
        return kind;
    // The drivers' own texts, for failures no layer has given a kind.
    static const struct
    {
        const char *driver;
        const char *shown;
    } texts[] = {
        {"Open Error", QT_TR_NOOP("端口无法打开或连接已断开！")},
        {"Address Error", QT_TR_NOOP("设备地址错误！")},
        {"Set Lock Error", QT_TR_NOOP("设备锁定失败！")},
        {"Version Error", QT_TR_NOOP("设备版本不符！")},
        {"Card State Error", QT_TR_NOOP("读取板卡状态失败！")},
        {"Set Scan Error", QT_TR_NOOP("扫描设置失败！")},
    };
    for (const auto &text : texts) {
        if (Message == QLatin1String(text.driver))
            return tr(text.shown);
    }
    return Message;
}

QString DeviceSession::where() const
{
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
