#include "ProgramScope.h"

#include "LogHandler.h"

#include <csignal>

ProgramScope::ProgramScope()
{
    qInstallMessageHandler(messageHandler);
    // Where the system has the signal at all (not on Windows).
#ifdef SIGXFSZ
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    AuditQueue::setInstance(&Audit);
}

// What still waits for the database gets its last try and, refused, goes to the log file, which
// is still in place.
ProgramScope::~ProgramScope()
{
    AuditQueue::setInstance(nullptr);
    Audit.shutdown();
}
