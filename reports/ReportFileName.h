#pragma once
// ReportFileName: the file an export of the report page is written to, as the user chooses it.
// An xlsx export writes an xlsx workbook whatever the name: the save dialog proposes ".xlsx" and
// takes ".xls", under which earlier tables and reports were written. A name chosen without an
// ending gets the export's own (".xlsx" or ".pdf"), so that the export takes it and other programs
// open the file for what it holds.

#include <QString>

class QWidget;

namespace ReportFileName {

enum class Kind { Excel, Pdf };

// The save dialog's filter.
QString filter(Kind kind);
// True when the path ends as a file of the kind must: ".xlsx" or ".xls", or ".pdf".
bool isNamed(const QString &path, Kind kind);
// The path, with the kind's ending appended when its file name has none.
QString completed(const QString &path, Kind kind);
// The path a table of samples is written to: an xlsx workbook is named as one, so a path that
// does not end as an Excel export's gets ".xlsx" ("x.PDF" becomes "x.PDF.xlsx").
QString workbook(const QString &path);
// Asks for the file through the prompt; empty when the user cancelled.
QString ask(QWidget *parent, const QString &caption, Kind kind);

} // namespace ReportFileName
