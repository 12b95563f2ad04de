#pragma once
// OnlineRun: one on-line acquisition run without its window. It is made in the GUI thread from a
// plan copied once and does all instrument and sample work on one thread of its own, where it
// holds a device session (the driver and its link) for every logger: the set-up (open, identify,
// check and configure every logger, then wait for the start time), and after startSampling() the
// projects' records, then the paced scans of every logger, each sample corrected by Mx+B, stored
// for all projects in one transaction and queued for the pages. The window never writes to the
// database for the run: a database another program holds makes the records and samples wait on
// the run's thread, in order, never the window. The sessions end, closing their links, before the thread
// does. A scan that fails is read once more; when that fails too the loggers are closed, reopened
// after a pause and read again, and after that the run asks the user to switch them off and on
// until a reading succeeds or the run is stopped. Every step of that leaves a row in the audit
// log, stored by the run's own store with its samples, in order. When sampling ends, by itself or
// by stop(), what still waits for the database gets a bounded while more; samples it gave up are
// counted, and the count goes to the audit log: audit rows the database still refuses then wait
// in the program's audit queue (AuditQueue). It reports through signals that carry values and
// never touches a widget. stop() ends any wait at once but that last one; the destructor cuts
// that one too, then joins the thread.

#include "AbortSwitch.h"
#include "RunPlan.h"
#include "Struct_OnLineSample.h"

#include <QDateTime>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QWaitCondition>
#include <atomic>
#include <memory>
#include <vector>

class DeviceSession;
class QThread;

class OnlineRun : public QObject
{
    Q_OBJECT
public:
    enum class State {
        SettingUp,       // opening, identifying and configuring the loggers
        WaitingForStart, // set up; waiting for the start time
        Running,         // sampling
        Reconnecting,    // a scan failed; reading again
        WaitingForUser,  // a reconnection waits for the user to continue
        Stopping,        // stop was asked; the sample in hand is dropped
        Storing,         // sampling has ended; what waits for the database gets a while more
        Finished,        // sampling ended, the loggers are closed
        Failed           // the set-up or the database failed; nothing is sampled
    };
    Q_ENUM(State)

    // What one sample cost: each logger's scan (trigger and read) and the store, in microseconds.
    struct SampleTiming
    {
        QList<qint64> scanUs;
        qint64 storeUs = 0;
        bool stored = false;
    };

    // The samples the queue keeps when nobody takes them; the oldest go first.
    static constexpr int QueueLimit = 100000;
    // The samples that may wait while the database is held by another connection (a backup,
    // another program): 15 minutes at 250 ms, an hour at 1 s. Beyond it the oldest is given up.
    static constexpr int StoreBacklogLimit = 3600;
    // At the end of a run, by itself or stopped, what still waits for the database gets this long
    // to reach it.
    static constexpr qint64 FinalStoreWaitMs = 10000;
    // The start wait looks at the time of day again this often, so that a clock set by the user
    // or a machine that slept still starts sampling at the planned time.
    static constexpr qint64 StartWaitSliceMs = 500;
    // After a second failed scan the loggers stay closed this long before they are reopened: time
    // for a logger that restarts.
    static constexpr qint64 ReconnectPauseMs = 25000;

    explicit OnlineRun(const RunPlan &plan, QObject *parent = nullptr);
    ~OnlineRun() override;

    const RunPlan &plan() const { return Plan; }
    State state() const;
    // When sampling began; invalid before.
    QDateTime startedAt() const;
    // What made the run fail, in the user's words; empty unless the state is Failed.
    QString failure() const;
    // The samples the store gave up so far: taken, but not in the database.
    int lostSamples() const;

    // Starts the set-up on the run's thread. A run starts once: a second call is refused (false)
    // and logged, since the thread of the first still works on the run's loggers.
    bool start();
    // Lets a set-up that succeeded go on to sampling: the run stores every project's record, with
    // the channel table as the loggers reported it, on its own connection before its samples.
    // When the database refuses them for another cause than being held, the run ends as a failed
    // set-up (loggers closed, nothing sampled); while it is held they wait, and the samples behind
    // them. Records that never get in fail the run at its end, every sample counted lost.
    void startSampling();
    // Ends the run: waits end at once, the sample in hand is dropped; what waits for the database
    // still gets its while (the state is Storing meanwhile). Once sampling is over, by itself or
    // not, it does nothing. Any thread.
    void stop();
    bool isStopped() const { return Stopped; }
    // Lets a reconnection that waits for the user try again: the user switched the loggers off
    // and on. Any thread.
    void continueReconnect();

    // Takes the samples queued since the last take, oldest first.
    QList<Struct_OnLineSample> takeSamples();

signals:
    void stateChanged(OnlineRun::State state);
    // The set-up's end: its result, the text for the user and, on success, the channel table with
    // each channel's type, conversion and wiring as the loggers reported them, as the project
    // records store it.
    void setupFinished(bool ok, const QString &text, const QList<Struct_ParametersChannel> &channels);
    // A new text for the message line.
    void information(const QString &text);
    // A box to show the user; the run does not wait for it.
    void messageBox(const QString &title, const QString &text);
    // A sample was taken and handed to the store, with what it cost.
    void sampleTimed(const OnlineRun::SampleTiming &timing);

private:
    void run();
    bool setUp(QString &failure);
    void endSessions();
    // The run's last state: finished, or failed for the reason given.
    void end(const QString &failure);
    bool setUpLogger(int logger, QString &failure);
    // Opens a logger and checks it is the registered one; failure: the set-up's text for the user.
    bool openLogger(int logger, QString &failure);
    // Sends a logger the run's scan set-up.
    bool setScan(int logger, QString &failure);
    bool waitForStart();
    // False when stopped.
    bool waitForSampling();
    // The failure that ended sampling, in the user's words; empty when none did.
    QString sample();
    bool openStore();
    // False when the project records were refused; true while they wait.
    bool saveProjects();
    void sampleAll();
    // One scan of every logger, corrected; time: when the scan of the reading began.
    bool readAll(QList<double> &values, QDateTime &time, SampleTiming &timing);
    bool readLoggers(QList<double> &raw, SampleTiming &timing);
    // After a failed scan: true with a good reading, false only when the run was stopped.
    bool reconnect(QList<double> &raw, QDateTime &time, SampleTiming &timing);
    bool manualAttempt(QList<double> &raw, QDateTime &time, SampleTiming &timing);
    bool readAnew(QList<double> &raw, QDateTime &time, SampleTiming &timing);
    void closeLoggers();
    bool reopenLoggers();
    // A row of type "通讯异常" in the audit log, followed by detail when there is one. It goes to
    // the store like a sample and waits there as samples do.
    void audit(const QString &text, const QString &detail = QString());
    void storeSample(const QDateTime &time, const QList<double> &values, SampleTiming &timing);
    // What still waits for the database when sampling has ended, then the count of samples lost.
    // False when the project records never got in.
    bool finishStore();
    void keepAuditRows(const QList<Tool::Struct_AuditLog> &rows);
    // Says which samples the store gave up, if any.
    void reportGivenUp();
    // Logs which logger failed at what and keeps it in words for the audit rows: the failure's
    // kind, or `otherwise` when the driver gave none.
    void logFailure(int logger, const char *what, const QString &otherwise);
    void noteTrouble(int logger, const QString &reason);
    void setState(State state);
    // Waits until the monotonic deadline or until `cut` is set; false when cut.
    bool waitUntil(qint64 deadlineMs, const std::atomic<bool> &cut);
    bool waitUntil(qint64 deadlineMs) { return waitUntil(deadlineMs, Stopped); }
    // Waits until the monotonic deadline, until `flag` (guarded by the mutex) is set when given, or
    // until the run is stopped; false when stopped. Meanwhile what waits for the database is tried
    // again every interval, so that no audit row waits for the next sample.
    bool waitStoring(qint64 deadlineMs, const bool *flag = nullptr);

    const RunPlan Plan;
    RunPlan Work; // run thread only; the set-up fills in what the loggers report
    std::vector<std::unique_ptr<DeviceSession>> Sessions; // one per logger, run thread only
    AbortSwitch LoggerStop;                               // stop() cuts the loggers' waits with it
    std::vector<QList<Struct_Channel>> ScanChannels;      // each logger's scan set-up, run thread only
    QString Trouble; // run thread: the last failure, which logger and how, for the audit rows
    std::unique_ptr<Tool::SampleWriter> Writer; // while sampling, run thread only
    std::unique_ptr<QThread> Thread;

    mutable QMutex Mutex; // guards everything below and the waits
    QWaitCondition Wake;
    State StateValue = State::SettingUp;
    QDateTime StartedAt;
    QString Failure;
    bool SamplingAllowed = false;
    bool ContinueAsked = false;   // the user asked a waiting reconnection to try again
    bool SamplingOver = false;    // sampling has ended or never will: a stop comes too late
    QList<Struct_OnLineSample> Queue;
    int Lost = 0;                  // samples given up by the store
    QDateTime FirstLost, LastLost; // run thread: the times of the first and last of them
    std::atomic<bool> Stopped{false};
    std::atomic<bool> Abandoned{false}; // the run is being destroyed: not even the store waits
    bool GivingUp = false; // run thread: samples were given up since the last successful store
};

Q_DECLARE_METATYPE(OnlineRun::SampleTiming)
