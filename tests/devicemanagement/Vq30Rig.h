#pragma once
// A simulated VQ30 on TCP 127.0.0.1 with a scratch database and a scripted prompt, for the dialogs
// that borrow a driver.

#include "CollectionVQ30.h"
#include "LoggerRig.h"
#include "PlainModbusSim.h"

namespace tovrel::test {

struct Vq30Rig : LoggerRig<Vq30Sim, CollectionVQ30>
{
    Vq30Rig()
        : LoggerRig(ModbusSim::vq30(), QStringLiteral("VQ30"), QStringLiteral("VQ30-SIM"),
                    QStringLiteral("快速"))
    {
    }
};

} // namespace tovrel::test
