#pragma once
// The pauses of the temperature fields and the reference thermometer; shortened by tests through
// the same seam as every pacing record (Pacing.h).

#include "Pacing.h"

struct FieldPacing : PacingSeam<FieldPacing>
{
    int fieldStartPauseMs = 500;  // furnace: before its output is switched on
    int fieldSetPauseMs = 500;    // furnace: between a set-point and its read-back
    int thermometerPauseMs = 200; // thermometer: before its start frame and after its stop frame
};
