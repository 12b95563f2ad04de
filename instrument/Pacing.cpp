/*
 * Keeps one process-wide Pacing built on first use; setInstance overwrites it.
 */
#include "Pacing.h"

namespace {
Pacing &current()
{
    static Pacing pacing;
    return pacing;
}
} // namespace

const Pacing &Pacing::instance()
{
    return current();
}

void Pacing::setInstance(const Pacing &pacing)
{
    current() = pacing;
}
