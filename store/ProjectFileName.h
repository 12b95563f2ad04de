#pragma once
// The files named after a project: an on-line run's CSV day files, "<project>-yyyy-MM-dd.csv".
// A project name becomes a file name here, and here it is decided whether it can: the wizard, the
// merge and the import refuse a name whose day files the file system could not create, rather
// than let a run go without them. Pure text, any thread.

#include <QDate>
#include <QString>

namespace ProjectFileName {

// The day file of a project. Characters no file name may hold become "_", so that a project name
// cannot lead out of the folder or fail to open; the stored name stays as it is.
QString dayFile(const QString &project, const QDate &day);
// Whether every day file of the project has a name the file system takes: at most 255 bytes of
// the name as the system encodes it (UTF-8 on Linux), 255 UTF-16 units on Windows.
bool fits(const QString &project);

} // namespace ProjectFileName
