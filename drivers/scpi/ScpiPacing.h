#pragma once
// The pauses only some SCPI logger models make, beside their drivers; shortened by tests through
// the same seam as every pacing record (Pacing.h).

#include "Pacing.h"

struct ScpiPacing : PacingSeam<ScpiPacing>
{
    int boardWritePauseMs = 300;  // VQ40_L: after a board's function or wiring write
    int coefficientPauseMs = 200; // VQ40_L: after a coefficient write
};
