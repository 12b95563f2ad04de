// Bluetooth LE part of ToolComm. The process has one Bluetooth LE link (BleLink); the transport
// that opened it holds it until it closes or is destroyed, and every other transport's open fails
// meanwhile. Notifications of the device reach the holder's Read_signals.
#include "ToolComm.h"

#include "BleLink.h"

#include <QDebug>

namespace {
constexpr int BleKind = 3;
}

QStringList ToolComm::SearchBle()
{
    if (!OpenSearch())
        return {};
    return BleLink::Offered();
}

bool ToolComm::OpenSearch()
{
    return BleLink::Search();
}

void ToolComm::OpenBle(const QString &name)
{
    if (!BleLink::Open(this, name)) {
        // The device may have reported itself connected before the open gave up on it.
        OpenFlag = false;
        emit State_signals(false);
        return;
    }
    OpenFlag = true;
    LinkKind = BleKind;
    emit State_signals(true);
    qDebug() << "蓝牙连接成功";
}

void ToolComm::WriteBle(const QByteArray &bytes)
{
    if (BleLink::Write(this, bytes))
        return;
    // A link that cannot take a write is gone: the next open connects afresh instead of being
    // answered "still open".
    OpenFlag = false;
    emit State_signals(false);
}

void ToolComm::CloseBle()
{
    OpenFlag = false;
    BleLink::Close(this);
}

void ToolComm::ReleaseBle()
{
    BleLink::Release(this);
}
