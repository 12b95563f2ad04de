#pragma once
// The fixed pauses the program makes on its happy path, in process-wide records: this one holds
// the time instruments need between settings writes, between the tries of a request, after a
// channel-state or gain change, and the splash screen's time at start; a driver family whose
// models need pauses of their own keeps them in a record of its own beside its drivers. The
// defaults are the product's numbers; tests shorten them before they create what they test,
// including objects a page creates. Reply time limits are not here: they stay upper bounds in
// the readers.

// One process-wide value of a pacing record, read where a pause is made and set by tests. Every
// pacing record derives from it, so each is reached and shortened the same way.
template<class Record> class PacingSeam
{
public:
    static const Record &instance() { return current(); }
    static void setInstance(const Record &record) { current() = record; }

private:
    static Record &current()
    {
        static Record record;
        return record;
    }
};

struct Pacing : PacingSeam<Pacing>
{
    // Modbus instruments
    int settlePauseMs = 1000; // between the settings writes of SetSystemInfo
    int retryPauseMs = 300;   // before the next try of a value or code request

    // SCPI loggers
    int channelStatePauseMs = 1500; // after a channel-state write
    int gainPauseMs = 500;          // after a gain write
    int scpiRetryPauseMs = 1000;    // before the next try of a settings write

    // Main window
    int splashMs = 2000; // the splash screen at start, blocking
};
