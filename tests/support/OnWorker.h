#pragma once
// A blocking driver call on a worker thread, its result type taken from the call.

#include "WorkerCall.h"

#include <QtGlobal>
#include <functional>
#include <type_traits>

namespace tovrel::test {

// Runs `fn` on a worker thread as the pages do; a call that hangs ends the test program.
template<class F> auto onWorker(F fn, int maxWaitMs = 30000)
{
    using Result = std::invoke_result_t<F &>;
    const auto done = callOnWorker<Result>(std::function<Result()>(std::move(fn)), maxWaitMs);
    if (!done.has_value())
        qFatal("driver call did not return in time");
    return *done;
}

} // namespace tovrel::test
