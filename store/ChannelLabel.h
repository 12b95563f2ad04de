#pragma once
// How a project names its channels: "logger-channel", the logger counted from 1, so channel 3 of
// a run's first logger is "1-3". The run writes these labels into the project records, the CSV
// heads and its pages; the reports count a logger's channels by them again. Pure text, any thread.

#include <QString>

namespace ChannelLabel {

// The label of `channel` of the run's logger at index `logger` (counted from 0).
QString of(int logger, const QString &channel);
// Whether `label` names a channel of the logger at index `logger`.
bool isOf(const QString &label, int logger);

} // namespace ChannelLabel
