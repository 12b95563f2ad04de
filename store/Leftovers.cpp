#include "Leftovers.h"

#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRandomGenerator>
#include <QSet>
#include <QSysInfo>

#include <cerrno>

namespace {

const QString LockSuffix = QStringLiteral(".lock");
const QString JournalSuffix = QStringLiteral("-journal");

// Another computer's writer is known only by its lock file's age: no copy runs a day.
constexpr int ForeignClaimMs = 24 * 3600 * 1000;
// A writer fills its lock file right after making it: one that still names no writer a minute
// later was cut short or spoiled.
constexpr qint64 FillLockMs = 60 * 1000;

// Tries once; cause is the system's error number when the lock file could not be made.
bool tryLockOnce(QLockFile &lock, int &cause)
{
    errno = 0;
    const bool locked = lock.tryLock(0);
    cause = errno;
    return locked;
}

// Whether the lock file names no writer and has done so for longer than a writer takes to fill it.
bool namesNoWriter(const QLockFile &lock, const QString &file)
{
    qint64 pid = 0;
    QString computer;
    QString program;
    if (lock.getLockInfo(&pid, &computer, &program))
        return false;
    const QDateTime written = QFileInfo(file).lastModified();
    return written.isValid() && qAbs(written.msecsTo(QDateTime::currentDateTime())) > FillLockMs;
}

// The holder named by a lock file of another computer; no computer when it is this one's or names
// none.
FileClaim::Holder foreignHolder(const QLockFile &lock, const QString &file)
{
    qint64 pid = 0;
    FileClaim::Holder holder;
    QString program;
    if (!lock.getLockInfo(&pid, &holder.computer, &program) || holder.computer.isEmpty() ||
        holder.computer == QSysInfo::machineHostName())
        return {};
    holder.lockFile = file;
    holder.since = QFileInfo(file).lastModified();
    return holder;
}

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
    const QString file = lockName(path);
    auto lock = std::make_unique<QLockFile>(file);
    lock->setStaleLockTime(ForeignClaimMs);
    m_error.clear();
    m_otherComputer = {};
    int cause = 0;
    bool locked = tryLockOnce(*lock, cause);
    // Removing the stale file fails while a writer of this computer holds it open, whatever it
    // holds: a live claim is never taken. One taker at a time, as QLockFile removes a stale file
    // itself, so that no second taker removes the first one's new claim.
    if (!locked && lock->error() == QLockFile::LockFailedError && namesNoWriter(*lock, file)) {
        QLockFile taker(file + QStringLiteral(".rmlock"));
        if (taker.tryLock(0) && namesNoWriter(*lock, file))
            locked = lock->removeStaleLockFile() && tryLockOnce(*lock, cause);
    }
    if (locked) {
        m_lock = std::move(lock);
        return true;
    }
    if (lock->error() == QLockFile::LockFailedError)
        m_otherComputer = foreignHolder(*lock, file);
    else
        m_error = QStringLiteral("cannot write %1: %2")
                      .arg(file, cause != 0 ? qt_error_string(cause) : QStringLiteral("unknown cause"));
    return false;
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
