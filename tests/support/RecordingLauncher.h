/*
 * Each override appends one text line starting with "start", "show", "open" or "quit" to calls. It
 * answers with the public fields installs, startResult and openResult, so a test sets those
 * fields, runs the code, then compares calls.
 */
#pragma once
// RecordingLauncher: takes the launcher's place for its lifetime and records what would be
// started, shown or opened; nothing is executed.

#include "Launcher.h"

#include <QStringList>

namespace tovrel::test {

class RecordingLauncher : public Launcher
{
public:
    // The destructor resets the launcher instance to null rather than restoring an earlier one, so
    // two recorders cannot nest.
    RecordingLauncher() { Launcher::setInstance(this); }
    ~RecordingLauncher() override { Launcher::setInstance(nullptr); }
    RecordingLauncher(const RecordingLauncher &) = delete;
    RecordingLauncher &operator=(const RecordingLauncher &) = delete;

    bool installs = false;
    bool startResult = true;
    bool openResult = true;
    QStringList calls;

    bool canStartInstaller() const override { return installs; }
    bool startInstaller(const QString &program, const QStringList &arguments) override
    {
        // With no arguments the recorded line ends in a trailing space.
        calls << QStringLiteral("start ") + program + QLatin1Char(' ') + arguments.join(QLatin1Char(' '));
        return startResult;
    }
    bool showFolder(const QString &folder) override
    {
        calls << QStringLiteral("show ") + folder;
        return true;
    }
    bool openDocument(const QString &file) override
    {
        calls << QStringLiteral("open ") + file;
        return openResult;
    }
    void quitApplication() override { calls << QStringLiteral("quit"); }
};

} // namespace tovrel::test
