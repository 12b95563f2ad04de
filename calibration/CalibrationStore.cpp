#include "CalibrationStore.h"

#include "ToolSql.h"

bool CalibrationStore::save(const Tool::Struct_Calibration &project,
                            const QList<Tool::Struct_CalibrationData> &records)
{
    return ToolSql::transaction(ToolSql::connection(), [&] {
        if (!Tool::deleteCalibration(project.TimeName) || !Tool::addCalibration(project))
            return false;
        for (const Tool::Struct_CalibrationData &record : records) {
            if (!Tool::deleteCalibrationData(record.Name, record.Number) || !Tool::addCalibrationData(record))
                return false;
        }
        return true;
    });
}
