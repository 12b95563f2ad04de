/*
 * Turns channel lists into message text: sorted, each number once, joined by the translated
 * separator.
 */
#include "ChannelList.h"

#include <QCoreApplication>

#include <algorithm>

namespace ChannelList {

QStringList numbers(QList<quint32> channels)
{
    std::sort(channels.begin(), channels.end());
    // std::unique drops only adjacent repeats, so the sort must come first: {5,2,5} gives 2, 5.
    channels.erase(std::unique(channels.begin(), channels.end()), channels.end());
    QStringList texts;
    for (quint32 number : qAsConst(channels))
        texts << QString::number(number);
    return texts;
}

QString text(const QList<quint32> &channels)
{
    return joined(numbers(channels));
}

QString joined(const QStringList &items)
{
    return items.join(QCoreApplication::translate("ChannelList", "、"));
}

} // namespace ChannelList
