#pragma once
// The program's audit queue in use while it lives, on the working directory's DAQ.db3; shut down
// (what waits logged) when it goes. Link the store (tovrel_store).

#include "AuditQueue.h"

namespace tovrel::test {

struct ScopedAuditQueue
{
    ScopedAuditQueue() { AuditQueue::setInstance(&queue); }
    ~ScopedAuditQueue() { AuditQueue::setInstance(nullptr); }
    AuditQueue queue;
};

} // namespace tovrel::test
