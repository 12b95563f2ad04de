#pragma once
// Storing a calibration: the project row and its channel rows, all or nothing. A failure leaves
// the rows as they were. The run stores through it, and so do the page's recalculation and
// deletion, so that a channel's row is replaced in one way only.

#include "Tool.h"

#include <QList>

namespace CalibrationStore {

// Replaces the project row and each record's row (by name and channel number) in one transaction.
bool save(const Tool::Struct_Calibration &project, const QList<Tool::Struct_CalibrationData> &records);

// Replaces each record's row (by name and channel number) in one transaction; the project row
// stays as it is.
bool replaceChannels(const QList<Tool::Struct_CalibrationData> &records);

// Removes the project row and the rows of its channels in one transaction.
bool remove(const Tool::Struct_Calibration &project);

} // namespace CalibrationStore
