#pragma once
// Sets a process-wide pacing record for the life of a scope and puts the previous one back. The
// record is the one the change takes: `[](Pacing &p) {…}`, `[](ModbusPacing &p) {…}` and so on.

#include "Pacing.h"

#include <functional>
#include <type_traits>

namespace tovrel::test {

namespace pacing_detail {
template<class Change> struct ArgumentOf : ArgumentOf<decltype(&Change::operator())>
{
};
template<class Class, class Arg> struct ArgumentOf<void (Class::*)(Arg &) const>
{
    using type = Arg;
};
template<class Arg> struct ArgumentOf<void (*)(Arg &)>
{
    using type = Arg;
};
// The pacing record a change (a lambda or function taking it by reference) is for.
template<class Change> using RecordOf = typename ArgumentOf<Change>::type;
} // namespace pacing_detail

// Changes the pacing record `change` takes for the rest of the test program.
template<class Change> void changePacing(Change change)
{
    using Record = pacing_detail::RecordOf<Change>;
    Record pacing = Record::instance();
    change(pacing);
    Record::setInstance(pacing);
}

class ScopedPacing
{
public:
    template<class Change> explicit ScopedPacing(Change change)
    {
        using Record = pacing_detail::RecordOf<Change>;
        const Record saved = Record::instance();
        changePacing(change);
        m_restore = [saved] { Record::setInstance(saved); };
    }
    ~ScopedPacing() { m_restore(); }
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
    std::function<void()> m_restore;
};

// The main window's splash screen at 0 ms for the rest of the test program.
inline void noSplash()
{
    changePacing([](Pacing &pacing) { pacing.splashMs = 0; });
}

} // namespace tovrel::test
