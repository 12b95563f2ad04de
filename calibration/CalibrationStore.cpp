/*
 * Keeps a calibration's project row and channel rows in step by running each group of deletes and
 * adds inside one database transaction. The && chains and all_of stop at the first step that
 * returns false, and that false is what the transaction helper gets back.
 */
#include "CalibrationStore.h"

#include "ToolSql.h"

#include <algorithm>

namespace {

bool inOneTransaction(const std::function<bool()> &body)
{
    return ToolSql::transaction(ToolSql::connection(), body);
}

// A channel's row replaced: the old row goes (when there is one) and the record takes its place.
bool replaceChannel(const Tool::Struct_CalibrationData &record)
{
    return Tool::deleteCalibrationData(record.Name, record.Number) && Tool::addCalibrationData(record);
}

bool replaceEach(const QList<Tool::Struct_CalibrationData> &records)
{
    // all_of stops at the first record whose replacement fails; an empty list counts as success.
    return std::all_of(records.cbegin(), records.cend(), replaceChannel);
}

} // namespace

bool CalibrationStore::save(const Tool::Struct_Calibration &project,
                            const QList<Tool::Struct_CalibrationData> &records)
{
    // The project row is found by its time name and replaced before any channel row.
    return inOneTransaction([&] {
        return Tool::deleteCalibration(project.TimeName) && Tool::addCalibration(project) &&
               replaceEach(records);
    });
}

bool CalibrationStore::replaceChannels(const QList<Tool::Struct_CalibrationData> &records)
{
    return inOneTransaction([&] { return replaceEach(records); });
}

bool CalibrationStore::remove(const Tool::Struct_Calibration &project)
{
    return inOneTransaction([&] {
        // Channel rows are found by the project's time name paired with each number in CHNumber.
        return Tool::deleteCalibration(project.TimeName) &&
               std::all_of(project.CHNumber.cbegin(), project.CHNumber.cend(), [&](const QString &number) {
                   return Tool::deleteCalibrationData(project.TimeName, number);
               });
    });
}
