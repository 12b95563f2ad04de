#pragma once
// The coefficient INI file: group "Standardizer" with one list per coefficient, an entry per
// channel record in the order given (an entry belongs to its channel by position). The device
// management's coefficient editor reads it back into a logger's channel set-up.

#include "Tool.h"

#include <QList>
#include <QString>

namespace CoefficientIni {

// The records whose coefficients are a calibration, in their order. A channel of a fitted method
// whose points the fit turns down holds only what it had before the run (zeros, on a new channel),
// which a logger loading the file would take for a calibration: its number goes to `refused`.
QList<Tool::Struct_CalibrationData> Calibrated(const QList<Tool::Struct_CalibrationData> &records,
                                               QStringList &refused);

// Writes the records' coefficients into the INI file at `path`, UTF-8; the file's other groups and
// keys stay. False when the file could not be written.
bool Write(const QString &path, const QList<Tool::Struct_CalibrationData> &records);

} // namespace CoefficientIni
