#include "Leftovers.h"

#include <QFile>
#include <QFileInfo>

QStringList sweepLeftovers(const QDir &folder, const QRegularExpression &pattern, const QSet<QString> &held,
                           const QDateTime &before)
{
    QStringList removed;
    for (const QFileInfo &file : folder.entryInfoList(QDir::Files | QDir::Hidden)) {
        const QString path = file.absoluteFilePath();
        if (!pattern.match(file.fileName()).hasMatch() || held.contains(path) ||
            file.lastModified() >= before)
            continue;
        if (QFile::remove(path))
            removed << path;
    }
    return removed;
}
