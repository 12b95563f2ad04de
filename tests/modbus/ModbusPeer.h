#pragma once
// The multi-channel and module tests still include this name; the rig is tests/support/DriverRig.h.
#include "DriverRig.h"
#include "ModbusSimModels.h"
