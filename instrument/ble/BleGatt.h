#pragma once
// Which GATT characteristics carry the serial-like link: in the services whose UUID begins with
// FFE0 or FFE5, the one characteristic that only notifies and the one that only takes writes (with
// and without response).

#include "BleBackend.h"

#include <QStringList>

namespace BleGatt {

constexpr int NotifyProperty = 16;
constexpr int WriteProperties = 4 | 8; // write without response and write

// The UUID's first 32 bits in upper-case hex, at least four digits: "FFE0" for 0xFFE0.
QString shortText(const QUuid &uuid);
bool isLinkService(const QUuid &service);

struct Service
{
    QUuid uuid;
    QList<BleCharacteristic> characteristics; // fetched for link services only
};

struct Pick
{
    QUuid service;
    QUuid characteristic;
};

struct Selection
{
    Pick notify;
    Pick write;
    int notifies = 0;
    int writes = 0;
    QStringList notes; // the walk, for the log
    // One step per characteristic kept and one for the walk: 3 when the layout is usable. Two
    // notify characteristics and no write one reach 3 as well, hence the counts in ready().
    int state() const { return notifies + writes + 1; }
    bool ready() const { return notifies == 1 && writes == 1; }
};

Selection select(const QList<Service> &services);

} // namespace BleGatt
