#pragma once
// ExcelFileName: the file an xlsx export of the report page is written to, as the user chooses it.
// The content is an xlsx workbook whatever the name: the save dialog proposes ".xlsx" and takes
// ".xls", under which earlier tables and reports were written; a name typed without an ending gets
// ".xlsx", so that spreadsheet programs open the file without a warning about its format.

#include <QString>

class QWidget;

namespace ExcelFileName {

// The save dialog's filter.
QString filter();
// True when the path ends in ".xlsx" or ".xls".
bool isNamed(const QString &path);
// The path, with ".xlsx" appended when its file name has no ending.
QString completed(const QString &path);
// Asks for the file through the prompt; empty when the user cancelled.
QString ask(QWidget *parent, const QString &caption);

} // namespace ExcelFileName
