#pragma once
// The fixed pauses the program makes on its happy path, in one process-wide record: the time an
// instrument needs between settings writes, between the tries of a request, after a channel-state
// or gain change, and the splash screen's time at start. The defaults are the product's numbers;
// tests shorten them before they create what they test, including objects a page creates. Reply
// time limits are not here: they stay upper bounds in the readers.

struct Pacing
{
    // Modbus loggers
    int settlePauseMs = 1000;      // between the settings writes of SetSystemInfo
    int settingsReadPauseMs = 200; // first-generation VQ20: between the settings reads
    int retryPauseMs = 300;        // before the next try of a value or code request
    int cardRetryPauseMs = 100;    // VQ40_N: before the next try of a card's value block
    int codeWritePauseMs = 200;    // VQ40_N: between the tries of a code write, and after a coefficient write
    int scanGapMs = 30;            // VQ90: between the temperature and the resistance block of a scan
    int blockRetryPauseMs = 100;   // multi-channel loggers: before the next try of an all-channel read
    int scanReplies = 52;          // VQ30: reply times (3 s each) a scan read waits for its reply
    int thermocoupleSetupPauseMs = 3000; // KV40-TC: after a channel set-up, while the logger takes it

    // SCPI loggers
    int channelStatePauseMs = 1500; // after a channel-state write
    int gainPauseMs = 500;          // after a gain write
    int scpiRetryPauseMs = 1000;    // before the next try of a settings write
    int boardWritePauseMs = 300;    // VQ40_L: after a board's function or wiring write
    int coefficientPauseMs = 200;   // VQ40_L: after a coefficient write

    // Temperature fields and the reference thermometer
    int fieldStartPauseMs = 500;  // furnace: before its output is switched on
    int fieldSetPauseMs = 500;    // furnace: between a set-point and its read-back
    int thermometerPauseMs = 200; // thermometer: before its start frame and after its stop frame

    // Main window
    int splashMs = 2000; // the splash screen at start, blocking

    static const Pacing &instance();
    static void setInstance(const Pacing &pacing);
};
