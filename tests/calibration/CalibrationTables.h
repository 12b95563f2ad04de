#pragma once
// The calibration tables, which the program's start-up adds to an older database: a scratch
// database gets them here, and a stored channel record to fill them with.

#include "Tool.h"
#include "ToolSchema.h"

#include <QSqlDatabase>

namespace tovrel::test {

inline bool createCalibrationTables()
{
    const QSqlDatabase db = QSqlDatabase::database();
    return ToolSchema::createTable(db, QStringLiteral("Calibration")) &&
           ToolSchema::createTable(db, QStringLiteral("CalibrationData")) &&
           ToolSchema::createTable(db, QStringLiteral("CalibrationImage")) &&
           ToolSchema::createTable(db, QStringLiteral("CalibrationSetpoints"));
}

inline Tool::Struct_CalibrationData storedChannel(const QString &key, const QString &number,
                                                  const QString &method)
{
    Tool::Struct_CalibrationData record;
    record.Name = key;
    record.Number = number;
    record.Type = QStringLiteral("铂电阻");
    record.Range = method;
    record.Wire = QStringLiteral("四线制");
    record.A = QStringLiteral("3.9083000000E-03");
    record.B = QStringLiteral("-5.7750000000E-07");
    record.C = QStringLiteral("0");
    record.D = QStringLiteral("0");
    record.R0 = QStringLiteral("1.0000000000E+02");
    record.Offset_M = QStringLiteral("1");
    record.Offset_B = QStringLiteral("0");
    return record;
}

} // namespace tovrel::test
