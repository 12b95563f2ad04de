// Program entry: what lasts the whole program first (the log file, so that everything after it is
// recorded; the file-size signal ignored; the audit queue); the machine kept awake for the whole
// run; the alarm mail queue, which outlives any run window and is shut down before the application
// object goes; the other subsystems' pages put into the page table; then the main window, whose
// constructor performs the start-up.
#include "CalibrationPages.h"
#include "DeviceManagementPages.h"
#include "Halvex.h"
#include "KeepAwake.h"
#include "MailQueue.h"
#include "ProgramScope.h"
#include "ProjectsCommand.h"
#include "ReportsPages.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tovrel"));
    ProgramScope program;
    KeepAwake keepAwake;
    MailQueue mail;
    MailQueue::setInstance(&mail);
    RegisterDeviceManagementPages();
    RegisterProjectsCommand();
    RegisterCalibrationPages();
    RegisterReportsPages();

    Halvex window;
    // A database that cannot be opened was already reported to the user; say so to the caller too.
    if (!window.isStarted())
        return 1;
    window.show();
    return app.exec();
}
