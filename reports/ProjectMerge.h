#pragma once
// ProjectMerge: joining stored acquisition projects recorded with the same set-up into one, as
// plain functions over Tool rows so that the rules hold without a window. The merge itself is all
// or nothing: a project is never left without its row while its samples carry another name.

#include "Tool.h"

#include <QList>
#include <QString>

namespace ProjectMerge {

// True when other may be joined with selected: another name, the same loggers (model, serial),
// interval and channels (labels, type, unit, display unit). Rates, links and Mx+B may differ.
bool matches(const Tool::Struct_Parameters &selected, const Tool::Struct_Parameters &other);
// The entries of projects that match selected, in list order.
QList<Tool::Struct_Parameters> matching(const Tool::Struct_Parameters &selected,
                                        const QList<Tool::Struct_Parameters> &projects);

// The merged row: selected with the new name and the earliest save and start times among joined,
// each chosen on its own ("yyyy-MM-dd hh:mm:ss" texts order as times do).
Tool::Struct_Parameters merged(const Tool::Struct_Parameters &selected,
                               const QList<Tool::Struct_Parameters> &joined, const QString &newName);

enum class Outcome {
    Merged,
    EmptyName,    // a project without a name could never be opened again
    NameTooLong,  // no file could be named after it (ProjectFileName)
    LookupFailed, // the database could not tell whether the name is taken
    NoneChosen,   // nothing to join the selected project with
    NameTaken,    // the name belongs to a project that is not being joined
    Failed,       // a statement failed: everything was rolled back
};

// Joins chosen and selected under newName: their rows go, their samples take the new name and
// the merged row (selected's set-up) is inserted, all in one transaction.
Outcome merge(const Tool::Struct_Parameters &selected, const QList<Tool::Struct_Parameters> &chosen,
              const QString &newName);

} // namespace ProjectMerge
