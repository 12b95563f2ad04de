#include "Leftovers.h"

#include <QFile>
#include <QFileInfo>

QStringList HeldTemporaries::sweep(const QDir &folder, const QRegularExpression &pattern,
                                   const QDateTime &before, const std::function<QString()> &make)
{
    QMutexLocker lock(&m_mutex);
    QStringList removed;
    for (const QFileInfo &file : folder.entryInfoList(QDir::Files | QDir::Hidden)) {
        const QString path = file.absoluteFilePath();
        if (!pattern.match(file.fileName()).hasMatch() || m_held.contains(path) ||
            file.lastModified() >= before)
            continue;
        if (QFile::remove(path))
            removed << path;
    }
    const QString made = make ? make() : QString();
    if (!made.isEmpty())
        m_held.insert(QFileInfo(made).absoluteFilePath());
    return removed;
}

void HeldTemporaries::release(const QString &path)
{
    QMutexLocker lock(&m_mutex);
    m_held.remove(QFileInfo(path).absoluteFilePath());
}
