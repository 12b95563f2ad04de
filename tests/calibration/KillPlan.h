#pragma once
// The calibration the kill test cuts short, as both its sides know it: the test, which serves the
// simulators and gives the logger back afterwards, and the child process that runs it. An
// automatic run beside a reference furnace over three platinum channels of a logger whose set-up
// (*RST) clears every channel.

#include "CalibrationRig.h"

namespace tovrel::test {

inline QList<RigChannel> killChannels()
{
    return {{SensorTruth::platinum(100.0, 0.05), Vocabulary::PlatinumCvd},
            {SensorTruth::platinum(100.0, -0.12), Vocabulary::PlatinumIts90},
            {SensorTruth::platinum(1000.0, 0.0), Vocabulary::PlatinumCvd}};
}

inline QList<double> killPoints()
{
    return {0.0, 100.0, 200.0};
}

inline QString killField()
{
    return QStringLiteral("Brasel-R");
}

} // namespace tovrel::test
