#pragma once
// A temperature field on its simulator: the field of a calibration type ("Brasel", "Vornak-R" ...)
// opened on the simulated controller of that type, served on a pty or on TCP.

#include "CalibrationDevices.h"
#include "DriverRig.h"
#include "Field.h"
#include "FieldPacing.h"
#include "FieldSim.h"
#include "ScopedPacing.h"

namespace tovrel::test {

struct FieldRig : DriverRig<Field, FieldSimProtocol>
{
    // The simulator works on `state` when one is given.
    FieldRig(const QString &type, SimEndpoint::Link link, std::shared_ptr<FieldSimState> state = nullptr)
        : DriverRig(FieldSim::create(type, std::move(state)), link, CalibrationDevices::createField(type))
    {
    }

    FieldSimState &state() { return peer.sim->state(); }
    // Changes the simulated field's state under its lock.
    void change(const std::function<void(FieldSimState &)> &edit)
    {
        QMutexLocker lock(&state().mutex);
        edit(state());
    }
};

// The furnace's pause before its output and between a set-point and its read-back, and the
// thermometer's pauses around its start and stop frames, at 0 for the rest of the test program.
inline void noFieldPauses()
{
    changePacing([](FieldPacing &pacing) {
        pacing.fieldStartPauseMs = 0;
        pacing.fieldSetPauseMs = 0;
        pacing.thermometerPauseMs = 0;
    });
}

} // namespace tovrel::test
