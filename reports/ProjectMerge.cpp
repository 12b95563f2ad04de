/*
 * Finds stored projects with the same set-up as a selected one and merges them. matching filters
 * with matches, merged builds the replacement row, and merge checks the name before running the
 * database changes inside one ToolSql transaction.
 */
#include "ProjectMerge.h"

#include "ProjectFileName.h"
#include "ToolSql.h"

#include <algorithm>

namespace ProjectMerge {

namespace {

QString earliest(QStringList times)
{
    std::sort(times.begin(), times.end());
    // With no times, value(0) gives an empty text.
    return times.value(0);
}

bool isJoined(const QList<Tool::Struct_Parameters> &joined, const QString &name)
{
    return std::any_of(joined.cbegin(), joined.cend(),
                       [&](const Tool::Struct_Parameters &project) { return project.Name == name; });
}

} // namespace

bool matches(const Tool::Struct_Parameters &selected, const Tool::Struct_Parameters &other)
{
    return other.Name != selected.Name && other.Model == selected.Model && other.Serial == selected.Serial &&
           other.Interval == selected.Interval && other.Channel == selected.Channel &&
           other.Setting1 == selected.Setting1 && other.Unit == selected.Unit &&
           other.DisplayUnit == selected.DisplayUnit;
}

QList<Tool::Struct_Parameters> matching(const Tool::Struct_Parameters &selected,
                                        const QList<Tool::Struct_Parameters> &projects)
{
    QList<Tool::Struct_Parameters> found;
    std::copy_if(projects.cbegin(), projects.cend(), std::back_inserter(found),
                 [&](const Tool::Struct_Parameters &project) { return matches(selected, project); });
    return found;
}

Tool::Struct_Parameters merged(const Tool::Struct_Parameters &selected,
                               const QList<Tool::Struct_Parameters> &joined, const QString &newName)
{
    QStringList saveTimes;
    QStringList startTimes;
    for (const Tool::Struct_Parameters &project : joined) {
        saveTimes.append(project.SaveTime);
        startTimes.append(project.StartTime);
    }
    Tool::Struct_Parameters result = selected;
    result.Name = newName;
    result.SaveTime = earliest(saveTimes);
    result.StartTime = earliest(startTimes);
    return result;
}

Outcome merge(const Tool::Struct_Parameters &selected, const QList<Tool::Struct_Parameters> &chosen,
              const QString &newName)
{
    if (newName.isEmpty())
        return Outcome::EmptyName;
    if (!ProjectFileName::fits(newName))
        return Outcome::NameTooLong;
    Tool::Struct_Parameters existing;
    Tool::Rows rows = Tool::Rows::None;
    // The lookup runs before the chosen list is checked; rows tells whether newName already has a
    // row.
    if (!Tool::getParameters(existing, newName, rows))
        return Outcome::LookupFailed;
    if (chosen.isEmpty())
        return Outcome::NoneChosen;
    const QList<Tool::Struct_Parameters> joined = chosen + QList<Tool::Struct_Parameters>{selected};
    // A taken name is allowed when it belongs to one of the joined projects, since that project's
    // old row is deleted in the loop before the merged row is added.
    if (rows != Tool::Rows::None && !isJoined(joined, newName))
        return Outcome::NameTaken;
    const Tool::Struct_Parameters row = merged(selected, joined, newName);
    const bool done = ToolSql::transaction(ToolSql::connection(), [&] {
        for (const Tool::Struct_Parameters &project : joined) {
            // Each project's row is deleted and its samples renamed before the merged row is
            // inserted; returning false ends the loop and the transaction fails.
            if (!Tool::deleteParameters(project.Name) || !Tool::modifytParametersData(project.Name, newName))
                return false;
        }
        return Tool::addParameters(row);
    });
    return done ? Outcome::Merged : Outcome::Failed;
}

} // namespace ProjectMerge
