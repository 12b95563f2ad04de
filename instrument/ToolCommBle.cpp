// Bluetooth LE part of ToolComm. Placeholder until the backend layer lands: behaves as a build
// without Bluetooth (the search finds nothing, an open reports the link down at once).
#include "ToolComm.h"

QStringList ToolComm::SearchBle()
{
    return OpenSearch() ? QStringList() : QStringList();
}

bool ToolComm::OpenSearch()
{
    return false;
}

void ToolComm::OpenBle(const QString &)
{
    emit State_signals(false);
}

void ToolComm::WriteBle(const QByteArray &)
{
    emit State_signals(false);
}

void ToolComm::CloseBle()
{
    OpenFlag = false;
}

void ToolComm::ReleaseBle()
{
}
