#pragma once
// Channels as a message names them: numbers each once, in ascending order, and every list of what
// names channels joined by "、" (", " in English). Each message that lists channels says them
// through here. Pure text, any thread.

#include <QList>
#include <QString>
#include <QStringList>

namespace ChannelList {

// Channel numbers, each once, in ascending order.
QStringList numbers(QList<quint32> channels);
// The numbers as a message says them: "1、2、5".
QString text(const QList<quint32> &channels);
// What names channels ("2←通道2", numbers as a table or a file writes them), in the order given.
QString joined(const QStringList &items);

} // namespace ChannelList
