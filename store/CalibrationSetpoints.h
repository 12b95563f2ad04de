#pragma once
// The set-points of a calibration's points, kept in table CalibrationSetpoints beside
// CalibrationData: one row per calibrated channel (Name, Number) with the points it was stored
// with. CalibrationData keeps the form every version writes by position; earlier versions never
// see this table, so a row here counts only for the points it names: a set-point holds for the
// point at its place only while that point's reference and reading are still the ones stored with
// it. Where none holds, the point is judged without one, as points were before set-points were kept.

#include "Tool.h"

#include <QSqlDatabase>

namespace CalibrationSetpoints {

// Makes the table where it is missing and moves the set-points out of a CalibrationData that an
// earlier build of this version gave a column SList, all in one transaction; that column goes
// again, so that earlier versions' 18-value inserts work on the file once more. Where this SQLite
// cannot drop a column, the column stays, emptied. False, with the cause in error, when the file
// could not be brought to that form; it is left as it was, and the next call tries again.
bool prepare(const QSqlDatabase &db, QString *error = nullptr);

// Fills record.SList from the stored row of its channel: one entry per point, empty where no
// set-point holds. Left empty when the channel has no row (or the table cannot be read).
void attach(const QSqlDatabase &db, Tool::Struct_CalibrationData &record);

// Replaces the channel's row by the record's set-points; a record without any leaves none.
bool store(const QSqlDatabase &db, const Tool::Struct_CalibrationData &record);

// Removes the channel's row.
bool remove(const QSqlDatabase &db, const QString &name, const QString &number);

} // namespace CalibrationSetpoints
