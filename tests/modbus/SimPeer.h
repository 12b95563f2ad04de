#pragma once
// A ModbusPeer that keeps its simulator's own class at hand, for the models whose simulators offer
// more than the register store.

#include "ModbusPeer.h"

namespace tovrel::test {

template<class Sim> struct SimPeer : ModbusPeer
{
    SimPeer(SimEndpoint::Link link, std::unique_ptr<Sim> made)
        : ModbusPeer(std::move(made), link)
        , model(static_cast<Sim *>(sim))
    {
    }
    Sim *model; // owned by the endpoint
};

} // namespace tovrel::test
