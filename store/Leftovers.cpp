#include "Leftovers.h"

#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRandomGenerator>
#include <QSet>

#include <chrono>

namespace {

const QString LockSuffix = QStringLiteral(".lock");
const QString JournalSuffix = QStringLiteral("-journal");

// Another computer's writer is known only by its lock file's age: no copy runs a day.
constexpr int ForeignClaimMs = 24 * 3600 * 1000;

QString randomPart()
{
    static const QString Letters =
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789");
    QString part;
    for (int i = 0; i < 6; ++i)
        part += Letters.at(int(QRandomGenerator::global()->bounded(Letters.size())));
    return part;
}

} // namespace

FileClaim::FileClaim() = default;

FileClaim::~FileClaim() = default;

bool FileClaim::take(const QString &path)
{
    if (isHeld())
        return true;
    auto lock = std::make_unique<QLockFile>(lockName(path));
    lock->setStaleLockTime(ForeignClaimMs);
    m_error.clear();
    if (!lock->tryLock(0)) {
        if (lock->error() != QLockFile::LockFailedError)
            m_error = QStringLiteral("cannot write %1").arg(lockName(path));
        return false;
    }
    m_lock = std::move(lock);
    return true;
}

bool FileClaim::isHeld() const
{
    return m_lock && m_lock->isLocked();
}

void FileClaim::release()
{
    m_lock.reset(); // unlocks and removes the lock file
}

QString FileClaim::lockName(const QString &path)
{
    return path + LockSuffix;
}

ClaimedTemporary::~ClaimedTemporary()
{
    discard();
}

bool ClaimedTemporary::create(const QString &nameTemplate)
{
    discard();
    // A name another writer claims, or a leftover that is still in the way, is passed over.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString name =
            QString(nameTemplate).replace(nameTemplate.lastIndexOf(QLatin1String("XXXXXX")), 6, randomPart());
        if (!m_claim.take(name)) {
            m_error = m_claim.errorString();
            if (m_error.isEmpty())
                continue;
            return false;
        }
        QFile file(name);
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            m_name = name;
            m_error.clear();
            return true;
        }
        m_error = file.errorString();
        m_claim.release();
        if (!file.exists())
            return false; // the folder refuses it
    }
    return false;
}

bool ClaimedTemporary::renameTo(const QString &target)
{
    QFile file(m_name);
    if (!file.rename(target)) {
        m_error = file.errorString();
        return false;
    }
    keep();
    return true;
}

void ClaimedTemporary::keep()
{
    m_name.clear();
    m_claim.release();
}

void ClaimedTemporary::discard()
{
    if (!m_name.isEmpty()) {
        QFile::remove(m_name);
        QFile::remove(m_name + JournalSuffix);
        m_name.clear();
    }
    m_claim.release();
}

QStringList removeUnclaimed(const QDir &folder, const QRegularExpression &pattern)
{
    // A leftover shows by its own name, its lock file's or its journal's, whichever survived.
    QSet<QString> names;
    for (const QString &file : folder.entryList(QDir::Files | QDir::Hidden)) {
        QString name = file;
        for (const QString &suffix : {LockSuffix, JournalSuffix}) {
            if (name.endsWith(suffix)) {
                name.chop(suffix.size());
                break;
            }
        }
        if (pattern.match(name).hasMatch())
            names.insert(name);
    }
    QStringList removed;
    for (const QString &name : names) {
        const QString path = folder.absoluteFilePath(name);
        FileClaim claim;
        if (!claim.take(path))
            continue; // a live writer's
        for (const QString &file : {path, path + JournalSuffix}) {
            if (QFile::remove(file))
                removed << file;
        }
    }
    return removed;
}
