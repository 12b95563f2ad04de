#pragma once
// What an interrupted writer leaves beside its target: a temporary that a killed export or backup
// never renamed. Both sweep their folder the same way before they write, sparing the temporaries
// that writers of their kind in this process hold.

#include <QDateTime>
#include <QDir>
#include <QMutex>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include <functional>

// The temporaries that the writers of one kind in this process are writing. Any thread.
class HeldTemporaries
{
public:
    // Removes the files of the folder (hidden ones too) whose names match the pattern, that are not
    // held and that are older than before; then, under the same lock, so that no other sweep comes
    // between, holds the temporary that make creates, if any (its path; empty for none). Returns
    // the paths removed, for the caller's log.
    QStringList sweep(const QDir &folder, const QRegularExpression &pattern, const QDateTime &before,
                      const std::function<QString()> &make = {});
    void release(const QString &path);

private:
    QMutex m_mutex;
    QSet<QString> m_held; // absolute paths
};
