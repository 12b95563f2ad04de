#pragma once
// Sets the process-wide pacing record for the life of a scope and puts the previous one back.

#include "Pacing.h"

#include <functional>

namespace tovrel::test {

class ScopedPacing
{
public:
    explicit ScopedPacing(const std::function<void(Pacing &)> &change)
        : m_saved(Pacing::instance())
    {
        Pacing pacing = m_saved;
        change(pacing);
        Pacing::setInstance(pacing);
    }
    ~ScopedPacing() { Pacing::setInstance(m_saved); }
    ScopedPacing(const ScopedPacing &) = delete;
    ScopedPacing &operator=(const ScopedPacing &) = delete;

    // The SCPI loggers' channel-state and gain pauses at 0: the simulators need no time.
    static ScopedPacing noScpiPauses()
    {
        return ScopedPacing([](Pacing &pacing) {
            pacing.channelStatePauseMs = 0;
            pacing.gainPauseMs = 0;
        });
    }

private:
    Pacing m_saved;
};

// Changes the pacing record for the rest of the test program.
inline void changePacing(const std::function<void(Pacing &)> &change)
{
    Pacing pacing = Pacing::instance();
    change(pacing);
    Pacing::setInstance(pacing);
}

// The main window's splash screen at 0 ms for the rest of the test program.
inline void noSplash()
{
    changePacing([](Pacing &pacing) { pacing.splashMs = 0; });
}

} // namespace tovrel::test
