/*
 * Picks the notify and write characteristics from the discovered services, noting each step for
 * the log.
 */
#include "BleGatt.h"

namespace BleGatt {

QString shortText(const QUuid &uuid)
{
    // For a UUID built from a 16-bit value, data1 holds that value: 0xFFE0 prints as ffe0, then
    // pads and upper-cases to FFE0.
    return QString::number(uuid.data1, 16).rightJustified(4, QLatin1Char('0')).toUpper();
}

bool isLinkService(const QUuid &service)
{
    const QString text = shortText(service);
    return text == QLatin1String("FFE0") || text == QLatin1String("FFE5");
}

Selection select(const QList<Service> &services)
{
    Selection chosen;
    chosen.notes << QStringLiteral("Services: %1").arg(services.size());
    for (const Service &service : services) {
        if (!isLinkService(service.uuid))
            continue;
        chosen.notes << QStringLiteral("Service: %1").arg(shortText(service.uuid));
        for (const BleCharacteristic &characteristic : service.characteristics) {
            chosen.notes << QStringLiteral("Charact: %1").arg(shortText(characteristic.uuid));
            // Properties must match exactly: 16 | 8 = 24 is neither 16 nor 12, so such a
            // characteristic is noted but not picked. A later match overwrites the pick while the
            // counts keep rising, which ready() then rejects.
            if (characteristic.properties == NotifyProperty) {
                chosen.notes << QStringLiteral("具有通知权限；");
                chosen.notify = {service.uuid, characteristic.uuid};
                ++chosen.notifies;
            } else if (characteristic.properties == WriteProperties) {
                chosen.notes << QStringLiteral("具有写入权限；");
                chosen.write = {service.uuid, characteristic.uuid};
                ++chosen.writes;
            }
        }
    }
    return chosen;
}

} // namespace BleGatt
