#pragma once
// Backups of "DAQ.db3", the automatic ones of the main window and the manual ones of the settings
// page alike: a consistent copy made by SQLite itself on a connection of the calling thread, so
// it may run on a worker while the GUI keeps its own connection open. Also the swap of a restored
// copy into the database's place, made so that a crash at any moment leaves a whole database.

#include <QDateTime>
#include <QString>

#include <functional>

namespace DatabaseBackup {

// folder + "/" + time as "yyyy_MM_dd_hh_mm" + "_DAQ.db3", with "/" as the only separator.
QString targetName(const QString &folder, const QDateTime &time);

// Copies the database file into target. Never overwrites: an existing target (a second backup
// within the same minute) fails, as does a folder that cannot be written. The copy is written
// under a temporary name beside target, claimed by this copy so that no sweep of any process takes
// it for a leftover, and gets target's name only once it is on disk and checked whole (intact,
// with every schema entry of the database), so neither a killed backup nor a temporary lost on the
// way ever leaves a file that looks like a backup; what killed copies left is removed first. Any
// thread.
bool backup(const QString &database, const QString &target, QString &error);

// For the tests: called on the copying thread with the temporary's name once SQLite has written
// the copy, before it is written to disk, checked and renamed, so that a test can take or spoil it
// there. Set while no backup runs; an empty function for none.
void setCopyWrittenHook(const std::function<void(const QString &)> &hook);

// Removes what killed copies left in folder and no live copy of any process claims: the
// temporaries of backups and restore copies, the journals SQLite kept beside them, and a restore
// copy (restoreCopyName) that was never swapped in. backup() does this in its target's folder
// before it starts; the program at start in the backup folder and in its working folder.
void removeLeftovers(const QString &folder);

// The restore's checked copy beside database, which replaceDatabase swaps in: database +
// ".restore". A restore claims it (FileClaim) from the copy to the swap.
QString restoreCopyName(const QString &database);

// The worker side of a restore: a consistent copy of chosen made at restoreCopyName(database) and
// checked there: intact, holding every table the program ships with, the tables the program adds
// by itself added where an older file lacks them and its set-points in this version's form.
// Nothing of database is touched. False with the cause in error (the system's own where the disk
// let the copy down: "File too large", "No space left on device"), the copy removed. Claim the
// copy (FileClaim) first.
bool prepareRestore(const QString &chosen, const QString &database, QString &error);

// Puts the complete file restored in the place of database in one atomic rename. The old
// database is kept aside first (keptAsideName), so that some whole database exists at every
// moment; the kept-aside file is removed once the swap is done. Call while no connection holds
// database: the old database's journal files go first, and while another connection still holds
// it (a second program) nothing is swapped and the result is false.
bool replaceDatabase(const QString &restored, const QString &database);

// The name under which replaceDatabase keeps the old database while it swaps.
QString keptAsideName(const QString &database);

// At start: when database is missing but a swap left its kept-aside file, that file goes back in
// its place. True when it did so.
bool recoverKeptAside(const QString &database);

} // namespace DatabaseBackup
