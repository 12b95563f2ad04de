#pragma once
// The coefficient INI file: group "Standardizer" with one list per coefficient, an entry per
// channel of the logger in its channel order (an entry belongs to its channel by position). The
// device management's coefficient editor reads it back into that logger's channel set-up.

#include "Tool.h"

#include <QList>
#include <QString>

namespace CoefficientIni {

// The numbers of the records whose coefficients are no calibration: a channel of a fitted method
// whose stored coefficients are not a fit of its points holds what it had before the run (zeros,
// on a new channel), which a logger loading the file would take for a calibration.
QStringList Refused(const QList<Tool::Struct_CalibrationData> &records);

// Writes the records' coefficients into the INI file at `path`, UTF-8; the file's other groups
// and keys stay. Each record's entries stand at the position of its channel in `channelOrder`
// (the logger's channel numbers in order), the channels without a record get empty entries; when
// `channelOrder` is empty or lacks a record's channel, the records stand in the order given. A
// record whose number is in `refused` keeps its position with empty coefficient and correction
// entries. The coefficient editor leaves a channel's cells alone for empty entries: leaving a
// channel out would move every later channel's coefficients onto the channel before it. False
// when the file could not be written.
bool Write(const QString &path, const QList<Tool::Struct_CalibrationData> &records,
           const QStringList &refused = {}, const QStringList &channelOrder = {});

} // namespace CoefficientIni
