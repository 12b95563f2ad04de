#pragma once
// Backups of "DAQ.db3", the automatic ones of the main window and the manual ones of the settings
// page alike: a consistent copy made by SQLite itself on a connection of the calling thread, so
// it may run on a worker while the GUI keeps its own connection open.

#include <QDateTime>
#include <QString>

namespace DatabaseBackup {

// folder + "/" + time as "yyyy_MM_dd_hh_mm" + "_DAQ.db3", with "/" as the only separator.
QString targetName(const QString &folder, const QDateTime &time);

// Copies the database file into target. Never overwrites: an existing target (a second backup
// within the same minute) fails, as does a folder that cannot be written. Any thread.
bool backup(const QString &database, const QString &target, QString &error);

} // namespace DatabaseBackup
