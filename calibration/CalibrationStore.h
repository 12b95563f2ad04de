#pragma once
// Storing a calibration: the project row and every channel row of it, all or nothing. A failure
// leaves the rows as they were.

#include "Tool.h"

#include <QList>

namespace CalibrationStore {

// Replaces the project row and each record's row (by name and channel number) in one transaction.
bool save(const Tool::Struct_Calibration &project, const QList<Tool::Struct_CalibrationData> &records);

} // namespace CalibrationStore
