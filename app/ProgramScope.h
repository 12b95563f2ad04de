#pragma once
// ProgramScope: what the program sets up for its whole life before its first window and takes down
// after the last one: the log file for every Qt message; the file-size signal ignored, so that a
// file reaching the system's size limit gives its writer an error ("File too large") to report,
// where the signal would end the program in the middle of a write; and the audit queue, whose rows
// outlive any run window. Made once, right after the application object, and gone before it.

#include "AuditQueue.h"

class ProgramScope
{
public:
    ProgramScope();
    ~ProgramScope();
    ProgramScope(const ProgramScope &) = delete;
    ProgramScope &operator=(const ProgramScope &) = delete;

private:
    AuditQueue Audit;
};
