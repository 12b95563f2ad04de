/*
 * Launcher is a replaceable singleton: instance() returns what setInstance last stored, or else a
 * static platform object. That object's methods hand the work to QProcess or QDesktopServices.
 */
#include "Launcher.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace {
Launcher platformLauncher;
Launcher *current = &platformLauncher;
} // namespace

Launcher &Launcher::instance()
{
    return *current;
}

void Launcher::setInstance(Launcher *launcher)
{
    // Passing nullptr restores the platform object, so instance() never dereferences a null
    // pointer.
    current = launcher ? launcher : &platformLauncher;
}

bool Launcher::canStartInstaller() const
{
#ifdef Q_OS_WIN
    return true;
#else
    return false;
#endif
}

bool Launcher::startInstaller(const QString &program, const QStringList &arguments)
{
    if (!canStartInstaller())
        return false;
    return QProcess::startDetached(program, arguments);
}

bool Launcher::showFolder(const QString &folder)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

bool Launcher::openDocument(const QString &file)
{
#ifdef Q_OS_WIN
    // Only on Windows, a file whose suffix is "chm" in any case is started in hh.exe. Every other
    // file, and every file on other platforms, goes to the desktop's URL handler.
    if (QFileInfo(file).suffix().compare(QLatin1String("chm"), Qt::CaseInsensitive) == 0)
        return QProcess::startDetached(QStringLiteral("hh.exe"), {file});
#endif
    return QDesktopServices::openUrl(QUrl::fromLocalFile(file));
}

void Launcher::quitApplication()
{
    QCoreApplication::exit(0);
}
