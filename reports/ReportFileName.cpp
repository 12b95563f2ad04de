/*
 * Builds the save dialog's filter and checks and completes export paths. ask() runs the dialog and
 * completes the chosen name, and workbook() also appends ".xlsx" to a path whose ending is not an
 * Excel one.
 */
#include "ReportFileName.h"

#include "Prompt.h"

namespace ReportFileName {

QString filter(Kind kind)
{
    return kind == Kind::Pdf ? QStringLiteral("Image Files (*.pdf)") : QStringLiteral("Image Files (*.xlsx *.xls)");
}

bool isNamed(const QString &path, Kind kind)
{
    if (kind == Kind::Pdf)
        return path.endsWith(QStringLiteral(".pdf"));
    return path.endsWith(QStringLiteral(".xlsx")) || path.endsWith(QStringLiteral(".xls"));
}

QString completed(const QString &path, Kind kind)
{
    return withEnding(path, kind == Kind::Pdf ? QStringLiteral(".pdf") : QStringLiteral(".xlsx"));
}

QString workbook(const QString &path)
{
    const QString named = completed(path, Kind::Excel);
    // An empty result is returned as it is, rather than becoming ".xlsx".
    return named.isEmpty() || isNamed(named, Kind::Excel) ? named : named + QStringLiteral(".xlsx");
}

QString ask(QWidget *parent, const QString &caption, Kind kind)
{
    const QString path = Prompt::instance().saveFileName(parent, caption, QString(), filter(kind));
    return path.isEmpty() ? path : completed(path, kind);
}

} // namespace ReportFileName
