#pragma once
// The pauses of the Modbus logger families that only some models make, beside the drivers that
// make them; shortened by tests through the same seam as every pacing record (Pacing.h).

#include "Pacing.h"

struct ModbusPacing : PacingSeam<ModbusPacing>
{
    int settingsReadPauseMs = 200; // first-generation VQ20: between the settings reads
    int cardRetryPauseMs = 100;    // VQ40_N: before the next try of a card's value block
    // VQ40_N: between the tries of a code write, and after a coefficient write
    int codeWritePauseMs = 200;
    // VQ90 and the multi-channel loggers: between the temperature and the resistance block of a scan
    int scanGapMs = 30;
    int blockRetryPauseMs = 100;         // multi-channel loggers: before the next try of an all-channel read
    int scanReplies = 52;                // VQ30: reply times (3 s each) a scan read waits for its reply
    int thermocoupleSetupPauseMs = 3000; // KV40-TC: after a channel set-up, while the logger takes it
};
