#pragma once
// CalibrationRun: one calibration of logger channels without its window. It is made in the GUI
// thread from a plan copied once and does all instrument work on one thread of its own, where it
// makes, opens, uses and closes the logger, the field and the standard. An automatic run sets
// every point in the field, waits for stability and the stable delay, and reads the standard and
// the logger; a manual run waits for collection requests and takes them one at a time, in the
// order they came, so two collections never change the records together. Either run ends by
// fitting the points and giving the logger back the channel set-up and coefficients it had before
// the run, each channel written converting by its calibrated method with the fitted coefficients
// and every other channel, open or closed, given back what it held, as the logger answered it;
// whatever the logger did not get is said. It reports through signals
// that carry values (the records travel as copies) and never touches a widget. finish() is the
// user's "结束"; the destructor stops any wait and joins the thread.
//
// Before its first change to the logger a run keeps what the logger held on disk (the database
// the default connection has open), and marks there when its end's writes begin; once all is
// given back it hands the logger over with imageReleased, after its last save, so that whoever
// stores the records removes the image after them. A run made from a kept image (giveBack) does
// nothing but give it back.

#include "AbortSwitch.h"
#include "CalibrationImageStore.h"
#include "CalibrationPlan.h"
#include "Collection.h"

#include <QList>
#include <QMutex>
#include <QObject>
#include <QQueue>
#include <QStringList>
#include <QWaitCondition>
#include <atomic>
#include <memory>

class Criteria;
class DeviceSession;
class Field;
class QThread;

class CalibrationRun : public QObject
{
    Q_OBJECT
public:
    enum class State {
        Opening,    // making and opening the devices
        Running,    // automatic: setting points and collecting
        Ready,      // manual: waiting for the user's next point
        Collecting, // manual: collecting a point
        Closing,    // fitting, writing back, closing the devices
        Finished,   // ended normally; the devices are closed
        Failed      // ended on a failure; nothing was written back
    };
    Q_ENUM(State)

    explicit CalibrationRun(const CalibrationPlan &plan, QObject *parent = nullptr);
    // A run that only gives the logger back what an interrupted calibration kept of it: its set-up
    // and every channel's image, and to the channels whose end was begun (`written`) the
    // coefficients `records` (the database's records of them) hold.
    static std::unique_ptr<CalibrationRun> giveBack(const KeptCalibration &kept,
                                                    const QList<Tool::Struct_CalibrationData> &records);
    ~CalibrationRun() override;

    State state() const;
    // Neither finished nor failed.
    bool isActive() const;

    // Starts the run's thread. A run starts once: a second call is refused (false) and logged,
    // since the thread of the first still holds the run's devices.
    bool start();
    // Manual run: collect point `index` (from 0). `typedReference` is the user's value, used when
    // there is no standard to read.
    void collect(int index, double typedReference);
    // The user's "结束": an automatic run leaves any wait at once and takes its normal end; a
    // manual run fits, writes back and closes after the collection in hand.
    void finish();

signals:
    void stateChanged(CalibrationRun::State state);
    // One line for the run log, its time in front.
    void logLine(const QString &line);
    // Automatic run: a point was set in the field (false) or the field is stable there (true).
    void pointState(int index, bool stable);
    // A point was collected: the reference first, then one reading per channel.
    void pointCollected(int index, const QStringList &values);
    // Manual run: a collection request ended, with or without its point.
    void collectionEnded(int index, bool collected);
    // Manual run: the devices are open; `collected` points are stored already.
    void opened(int collected);
    // The records to store, as they are now.
    void saveRequested(const Tool::Struct_Calibration &project,
                       const QList<Tool::Struct_CalibrationData> &records);
    // A failure for the user: the run ended on it, or (a manual point) that point was not
    // collected and the run goes on; the state tells which.
    void failure(const QString &message);
    // The run ended normally, but the logger did not get everything: channels whose points could
    // not be fitted (nothing written for them), channels whose coefficients it did not take,
    // channels that held a number that is not finite (never written back), or its channel set-up
    // from before the run. One text for the user, a line for each; the run log
    // has the same lines. Comes after the last save.
    void writeBackIncomplete(const QString &message);
    // Everything was given back: the image kept of the logger (model, serial) may go. Comes after
    // the last save.
    void imageReleased(const QString &model, const QString &serial);
    // The run kept an image of the logger (model, serial) and ended without giving everything back:
    // `channels` may still differ from what they held before the calibration (every channel of the
    // image where the logger could not be reached). The image stays for the next give-back. Comes
    // after the last save.
    void imageKept(const QString &model, const QString &serial, const QStringList &channels);

private:
    struct Request
    {
        bool close = false;
        int index = 0;
        double typedReference = 0.0;
    };

    void run();
    // The whole of a run made by giveBack.
    void runGiveBack();
    // Makes the logger's session and opens it.
    bool connectLogger(QString &message);
    // Keeps what the logger holds on disk; false (and why, for the user) when it could not.
    bool keepImage(QString &message);
    // Records on disk that the end's writes begin, the channels in `written` with their fitted
    // coefficients; false when it could not.
    bool markEnding(const QList<bool> &written);
    // After a give-back: hands the logger over when nothing was left out, else notes the channels
    // left.
    void release(bool taken, const QStringList &refused);
    // Emits imageReleased when the logger was given everything back, imageKept when what the run
    // kept of it stays.
    void handOver();
    // Every channel the image holds (set-up and coefficients, damaged rows included), by number.
    QStringList imageChannels() const;
    // A run that left channels: the image stays for the next give-back, marked, after a normal
    // end, as kept after an end (no interruption); the line for the user that says so.
    QString keepForLater(bool endedNormally);
    // The user's "结束" of an automatic run, not the destructor.
    bool endedByUser() const;
    // The end of a run whose devices could not be opened.
    void failOpening(QString &message);
    // Opens the logger and gives it the calibration's set-up.
    bool openLogger(QString &message);
    // Keeps what every channel of the logger holds, open or closed: taking the calibration's
    // set-up may clear them all. False with the number of the first channel it could not read.
    bool keepCoefficients(QString &unread);
    // Opens the field and the standard; false also when the user's end came first.
    bool openInstruments(QString &message);
    void closeDevices();
    void runAutomatic();
    void runManual();
    bool setFieldTemp(int index, QString &message);
    bool waitStable(QString &message);
    // Reads the standard (or takes the typed value) and the logger, and files the point at index.
    bool collectPoint(int index, double typedReference, QString &message);
    // Fits every channel it can; per channel whether the write-back sends it, and the numbers of
    // the channels whose fit was refused: for want of points in a run ended early, or otherwise.
    QList<bool> fitChannels(QStringList &unfitted, QStringList &shortOfPoints);
    // A calibrated channel as the logger held it at the start (gain, offset, parameters and the
    // coefficients its fit does not write), converting by its calibrated method.
    Struct_Channel onWhatItHeld(const Struct_Channel &calibrated) const;
    // Fits, gives the set-up back and writes the coefficients; the problems for the user.
    QStringList fitAndWriteBack();
    // The logger's own set-up with the channels written back (`written` per calibrated channel; one
    // not in it is not written) converting by their calibrated method with its new coefficients.
    QList<Struct_Channel> setupToRestore(const QList<bool> &written) const;
    // Gives the logger its set-up back, the calibrated channels their new coefficients and every
    // other channel what it held; false when the set-up was not taken, `refused` the channels whose
    // coefficients were not, `notFinite` those that held a number that is not finite (nothing is
    // sent for them).
    bool restoreSetup(const QList<bool> &written, QStringList &refused, QStringList &notFinite);
    // Gives the logger its reported set-up back, the scan set-up with it; on a refusal the logger
    // read again decides: holding the set-up as reported, it was given back, else the cause and
    // the channels left unrestored are kept for the user.
    bool restoreChannelSetup(const QList<Struct_Channel> &setup);
    // The channels that do not hold `setup` now, the logger read again, judged on what the image
    // kept of its set-up (Collection::ChannelsNotHolding); all of them when it cannot be read.
    QStringList unrestoredChannels(const QList<Struct_Channel> &setup) const;
    // The cause of a refused set-up in the user's words: what the refused step set, or how the
    // logger failed.
    static QString setupCause(const QString &refusal, FailureKind kind);
    // The texts for the user of what restoreSetup could not give back.
    QStringList restoreProblems(bool taken, const QStringList &refused, const QStringList &notFinite) const;
    // A run that failed after changing the logger's set-up gives it back; `message` says when
    // that failed too.
    void giveBackSetup(QString &message);
    void reportProblems(const QStringList &problems);
    // Logs that the logger failed at `what`: model, link, serial, how its last request failed and
    // `detail`.
    void loggerFailed(const char *what, const QString &detail = QString()) const;
    void save();
    void log(const QString &text);
    void setState(State state);
    // Waits until the monotonic deadline or the user's end; false when ended.
    bool waitUntil(qint64 deadlineMs);
    bool nextRequest(Request &request);

    const CalibrationPlan Plan;
    // The run thread's own: the records grow and take the fitted coefficients, the channels take
    // them for the write-back.
    QList<Tool::Struct_CalibrationData> Records;
    QList<Struct_Channel> Channels;
    // The logger's channel set-up as the run found it (its on-line runs expect it back), and what
    // every channel of it held, in the logger's own form.
    QList<Struct_Channel> LoggerSetup;
    QList<CoefficientImage> Held;
    // By channel, the fields its fit computed (made by fitChannels): only those are written.
    QList<QList<Coefficients::Field>> Computed;
    // What is kept on disk of the logger (a give-back's, with the channels whose rows did not read
    // back: nothing is sent for them), and the database file it is kept in.
    KeptCalibration Kept;
    QString DatabaseFile;
    bool GivingBack = false;   // made by giveBack
    bool Released = false;     // everything was given back
    QStringList Left;          // otherwise, the channels that may still differ
    bool SetupChanged = false; // the calibration's set-up has been sent: its image is kept on disk
    QString SetupRefusal;      // why the logger refused the set-up given back, in the user's words
    QStringList Unrestored;    // the channels the set-up given back left as they were not
    bool EndedOpening = false; // the user's end came while the field or the standard was opening
    std::unique_ptr<DeviceSession> Logger;
    std::unique_ptr<Field> FieldDevice;
    std::unique_ptr<Criteria> Standard;
    std::unique_ptr<QThread> Thread;
    // The user's end cuts the waits for the field and the standard; the destructor also those for
    // the logger.
    AbortSwitch FieldStop;
    AbortSwitch LoggerStop;

    mutable QMutex Mutex; // guards everything below and the waits
    QWaitCondition Wake;
    State StateValue = State::Opening;
    QQueue<Request> Requests;
    std::atomic<bool> Ended{false};   // the user's "结束" (automatic) or the destructor
    std::atomic<bool> Aborted{false}; // the destructor: no write-back
};
