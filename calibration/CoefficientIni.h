#pragma once
// The coefficient INI file: group "Standardizer" with one list per coefficient, an entry per
// exported channel record in the order given, and beside them the records' channel numbers
// (CoefficientChannels). The device management's coefficient editor reads it back into a logger's
// channel set-up: each entry onto its own channel by number, or, in a file without trusted
// numbers, entry i into row i.

#include "Tool.h"

#include <QList>
#include <QString>

namespace CoefficientIni {

// The numbers of the records whose coefficients are no calibration: a channel of a fitted method
// whose stored coefficients are not a fit of its points holds what it had before the run (zeros,
// on a new channel), which a logger loading the file would take for a calibration.
QStringList Refused(const QList<Tool::Struct_CalibrationData> &records);

// Writes the records' coefficients into the INI file at `path`, UTF-8, an entry per record in the
// order given, and the records' numbers with their seal; the file's other groups and keys stay. A
// record whose number is in `refused` keeps its entry, empty for the coefficients and the
// correction, which the coefficient editor leaves that channel's cells alone for: leaving it out
// would move every later channel's coefficients onto the channel before it in a reader that goes
// row by row. False when the file could not be written.
bool Write(const QString &path, const QList<Tool::Struct_CalibrationData> &records,
           const QStringList &refused = {});

} // namespace CoefficientIni
