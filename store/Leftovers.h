#pragma once
// What an interrupted writer leaves beside its target: a temporary that a killed export or backup
// never renamed. Both sweep their folder the same way before they write.

#include <QDateTime>
#include <QDir>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

// Removes the files of the folder (hidden ones too) whose names match the pattern, that no writer
// of this process holds (absolute paths in held) and that are older than before. Returns the paths
// removed, for the caller's log.
QStringList sweepLeftovers(const QDir &folder, const QRegularExpression &pattern, const QSet<QString> &held,
                           const QDateTime &before);
