#pragma once
// What an interrupted writer leaves beside its target: a temporary that a killed export, backup or
// restore never renamed, and the files beside it. A writer claims its temporary with a lock file
// ("<temporary>.lock") that it holds while it writes; the sweeps remove only what nobody holds. The
// claim is seen by every process, a second instance of the program included, so no sweep ever
// takes a live writer's temporary for a leftover.

#include <QDateTime>
#include <QDir>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <memory>

class QLockFile;

// A writer's claim on one file name, across processes. A claim that a killed writer left is taken
// over, and so is one whose lock file names no writer (cut short or spoiled) once no writer of this
// computer holds it open; one that a live writer of this or any other process holds is not. A claim
// from another computer (a shared folder) counts as left once it is a day old, when no writer can
// still be at work. Used by one thread at a time.
class FileClaim
{
public:
    // The writer on another computer that holds a claim, as its lock file names it.
    struct Holder
    {
        QString lockFile;
        QString computer;
        QDateTime since; // when the lock file was last written
    };

    FileClaim();
    ~FileClaim();
    FileClaim(const FileClaim &) = delete;
    FileClaim &operator=(const FileClaim &) = delete;

    // True when this writer now holds path (or held it already). False either while another
    // writer holds it or, with errorString() giving the system's cause, when no claim can be made
    // there.
    bool take(const QString &path);
    QString errorString() const { return m_error; }
    // After take() failed because a writer of another computer holds the claim: that writer; else
    // empty (no computer).
    Holder otherComputer() const { return m_otherComputer; }
    bool isHeld() const;
    // Lets go; the lock file goes with it.
    void release();

    static QString lockName(const QString &path);

private:
    std::unique_ptr<QLockFile> m_lock;
    QString m_error;
    Holder m_otherComputer;
};

// A new, empty temporary file that this writer claims: its name is the template with "XXXXXX"
// replaced by six letters or digits. Removed (with what SQLite keeps beside it) on destruction
// unless it was renamed to its target.
class ClaimedTemporary
{
public:
    ClaimedTemporary() = default;
    ~ClaimedTemporary();
    ClaimedTemporary(const ClaimedTemporary &) = delete;
    ClaimedTemporary &operator=(const ClaimedTemporary &) = delete;

    bool create(const QString &nameTemplate);
    QString fileName() const { return m_name; }
    QString errorString() const { return m_error; }
    // Gives the temporary target's name; never replaces an existing target.
    bool renameTo(const QString &target);
    // Removes the temporary, if any, and lets go of its claim.
    void discard();
    // The temporary was given its target's name by other means: nothing is left to remove, and
    // the claim goes.
    void keep();

private:
    FileClaim m_claim;
    QString m_name;
    QString m_error;
};

// Removes the files of folder (hidden ones too) whose names match pattern, with their claim's lock
// file and the journal SQLite may have left beside them ("-journal"), unless a live writer claims
// them. Returns the paths removed, for the caller's log.
QStringList removeUnclaimed(const QDir &folder, const QRegularExpression &pattern);
