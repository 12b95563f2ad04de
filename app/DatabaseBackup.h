#pragma once
// Backups of "DAQ.db3", the automatic ones of the main window and the manual ones of the settings
// page alike: a consistent copy made by SQLite itself on a connection of the calling thread, so
// it may run on a worker while the GUI keeps its own connection open. Also the swap of a restored
// copy into the database's place, made so that a crash at any moment leaves a whole database.

#include <QDateTime>
#include <QString>

namespace DatabaseBackup {

// folder + "/" + time as "yyyy_MM_dd_hh_mm" + "_DAQ.db3", with "/" as the only separator.
QString targetName(const QString &folder, const QDateTime &time);

// Copies the database file into target. Never overwrites: an existing target (a second backup
// within the same minute) fails, as does a folder that cannot be written. The copy is written
// under a temporary name beside target and gets target's name only once it is complete and on
// disk, so a killed backup never leaves a file that looks like a backup; what such a backup left
// is removed first. Any thread.
bool backup(const QString &database, const QString &target, QString &error);

// Removes what killed copies left in folder: the temporaries of backups and restore copies,
// last written before `before` and none that a copy of this process is writing. backup() does
// this in its target's folder before it starts; the program at start in the backup folder and in
// its working folder.
void removeLeftovers(const QString &folder, const QDateTime &before);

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
