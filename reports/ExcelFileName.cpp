/*
 * Builds, checks and completes the export file name chosen through the shared prompt.
 */
#include "ExcelFileName.h"

#include "Prompt.h"

#include <QFileInfo>

namespace ExcelFileName {

QString filter()
{
    return QStringLiteral("Image Files (*.xlsx *.xls)");
}

bool isNamed(const QString &path)
{
    return path.endsWith(QStringLiteral(".xlsx")) || path.endsWith(QStringLiteral(".xls"));
}

QString completed(const QString &path)
{
    // Any suffix counts as an ending, so "report.v2" stays as it is while "report" becomes
    // "report.xlsx".
    return QFileInfo(path).suffix().isEmpty() ? path + QStringLiteral(".xlsx") : path;
}

QString ask(QWidget *parent, const QString &caption)
{
    const QString path = Prompt::instance().saveFileName(parent, caption, QString(), filter());
    return path.isEmpty() ? path : completed(path);
}

} // namespace ExcelFileName
