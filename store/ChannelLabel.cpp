/*
 * Builds "logger-channel" labels; isOf tests for the prefix that `of` gives with an empty channel.
 */
#include "ChannelLabel.h"

QString ChannelLabel::of(int logger, const QString &channel)
{
    return QString::number(logger + 1) + QLatin1Char('-') + channel;
}

bool ChannelLabel::isOf(const QString &label, int logger)
{
    return label.startsWith(of(logger, QString()));
}
