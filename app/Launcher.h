#pragma once
// Launcher: the one door through which the program hands over to an external program (a
// downloaded installer, the help viewer) or to the desktop (showing a folder or a document), and
// ends itself for an installer.
// Tests put a recording instance in its place, so nothing is ever executed or opened by a test.

#include <QString>
#include <QStringList>

class Launcher
{
public:
    virtual ~Launcher() = default;

    // The instance in use; the platform one unless setInstance replaced it.
    static Launcher &instance();
    // Replaces the instance in use (not owned); nullptr brings the platform one back.
    static void setInstance(Launcher *launcher);

    // Whether this platform runs a downloaded installer at all. Only the Windows build does; the
    // others only keep the download and show its folder.
    virtual bool canStartInstaller() const;
    // Starts the program detached from this process; true when it was started.
    virtual bool startInstaller(const QString &program, const QStringList &arguments);
    // Opens the folder in the desktop's file manager; true when that was possible.
    virtual bool showFolder(const QString &folder);
    // Shows the document: a compiled help file in the Windows help viewer, anything else in the
    // desktop's program for it (a browser for the HTML manual); true when that was possible.
    virtual bool openDocument(const QString &file);
    // Ends the program, so the installer can replace its files.
    virtual void quitApplication();
};
