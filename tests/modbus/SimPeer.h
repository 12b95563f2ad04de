#pragma once
// The module tests still include this name; the rig is tests/support/DriverRig.h.
#include "DriverRig.h"

namespace tovrel::test {

template<class Sim> struct SimPeer : Served<Sim>
{
    SimPeer(SimEndpoint::Link link, std::unique_ptr<Sim> made)
        : Served<Sim>(std::move(made), link)
        , model(this->sim)
    {
    }
    Sim *model; // owned by the endpoint
};

} // namespace tovrel::test
