#pragma once
// One answer of a simulated instrument gone astray, for the sweeps that put it at each request of
// a path in turn: lost on the way, or coming 3.5 s late (past the 3 s a text logger's reply may
// take, within the time a late answer is still taken for its request). Link tovrel_sim.

#include "SimEndpoint.h"

#include <atomic>
#include <memory>

namespace tovrel::test {

enum class LostAnswer { None, Lost, Late };

// From now on, the answer to request `at` (counted from 0) goes astray as `how`; with Late, the
// instrument answers in the order it was asked, as one that stalls does.
inline void loseAnswerAt(SimEndpoint &endpoint, int at, LostAnswer how)
{
    if (how == LostAnswer::None)
        return;
    endpoint.setInOrder(how == LostAnswer::Late);
    auto seen = std::make_shared<std::atomic<int>>(0);
    endpoint.faultAt([seen, at](const QByteArray &) { return (*seen)++ == at; },
                     [how](SimEndpoint &faulty) {
                         if (how == LostAnswer::Lost)
                             faulty.dropNextReply();
                         else
                             faulty.delayNextReply(3500);
                     });
}

} // namespace tovrel::test
