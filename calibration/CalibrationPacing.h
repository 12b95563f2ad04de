#pragma once
// The calibration run's own pauses, a pacing record as the driver families keep theirs (Pacing.h):
// how long one stability period lasts before the field is asked again, and how long a minute of
// the stable delay is. The run waits them out as deadlines on the clock, so the user's end cuts
// them at once; tests shorten them before they make a run.

#include "Pacing.h"

struct CalibrationPacing : PacingSeam<CalibrationPacing>
{
    int stabilityPeriodMs = 10000;
    int minuteMs = 60000;
};
