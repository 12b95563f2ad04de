#pragma once
// Base of every instrument object (logger drivers, temperature fields, reference thermometers).
//
// An instrument object owns one ToolComm transport that lives in a thread of its own. Requests go
// to the transport as queued signals. Replies and link changes come back through directly
// connected slots that only touch the receive buffer (under DataMutex) and the atomic link flag,
// so a worker waiting for a reply never depends on the GUI thread processing events, and it is
// woken the moment bytes or a link change arrive.

#include <QByteArray>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QWaitCondition>
#include <atomic>
#include <functional>

class QThread;
class ToolComm;

// Why the last request of an instrument object failed: the layer that judged it says so, and the
// pages and runs above decide and log by it (a logger that stopped answering is not one that
// refused a setting), never by the driver's result text.
enum class FailureKind {
    None,     // no request has failed since the last one began
    NoReply,  // nothing, or not all of the reply, came within the reply limit
    Refused,  // the instrument answered with an exception or an error reply
    BadFrame, // a reply that cannot be the answer: CRC, length, address or form wrong
    LinkDown, // the link could not be opened or went down
    NotSent,  // refused before sending: a setting or argument the request cannot carry
    Aborted,  // the work was stopped (abort()): the wait cut short or the request not sent
};

struct DeviceFailure
{
    FailureKind kind = FailureKind::None;
    QString excerpt; // the first bytes received, as a log shows them
};

// The words a log line gives a failure kind ("no reply", "refused" ...).
QString failureKindName(FailureKind kind);

// The link layer's log: link changes, requests dropped and the failures it judges itself.
Q_DECLARE_LOGGING_CATEGORY(linkLog)

class Device : public QObject
{
    Q_OBJECT
public:
    Device();
    ~Device() override;

    virtual bool Open(QString signalMode, QString signal1, QString signal2, QString &result) = 0;
    virtual bool Close() = 0;
    virtual bool IsOpen();
    virtual bool ReadData(QString &reply) = 0;
    virtual bool WriteData(QString command) = 0;

    // Drops what the buffer holds unread; an owed answer under way at its end stays, to be judged
    // whole.
    void ClearData();
    QByteArray GetData();

    // The failure of the last request, read from any thread.
    DeviceFailure lastFailure() const;
    // Which instrument this is, for a log line: the model, the link (port, or address and port),
    // the bus address where the protocol has one and the serial once it is known.
    QString identity() const;

    // The receive buffer keeps at most this many bytes; the longest reply of any instrument is a
    // small fraction of it. What a peer sends beyond it is dropped, so a peer streaming without
    // end can never exhaust the memory.
    static constexpr int ReceiveCap = 1 << 20;
    // No answer of any instrument is longer than this (a Modbus frame over TCP, with its header).
    // Passed over in place of an answer, as many bytes or fewer may have been it, damaged beyond
    // recognition; more are a line streaming noise.
    static constexpr int ReplySizedBytes = 6 + 256;

    // Stops this instrument's work for good, from any thread: the reply wait, open or pause under
    // way ends at once and so does every later one, and no request is sent any more but the ones a
    // close makes before the link goes down (unlocking a front panel), whose answers are then
    // waited for only briefly. A run calls it when the user stops it, so that the stop does not
    // wait for an instrument that has stopped answering.
    void abort();
    bool isAborted() const { return Aborted; }

signals:
    void Open_signals(QString signalMode, QString signal1, int signal2);
    void Write_signals(QByteArray request);
    void Close_signals();

public slots:
    void State_slots(bool open);
    void ReadData_slots(QByteArray bytes);

protected:
    // What a protocol makes of the bytes received so far. Invalid: no answer to the request can be
    // made of it (BadFrame); Refused: the instrument answered with an exception or an error reply.
    // A check may drop from the front of the buffer what is no answer to the request under way
    // (DropUnfit); the wait then goes on.
    enum class Reply { Incomplete, Complete, Invalid, Refused };
    using ReplyCheck = std::function<Reply(QByteArray &)>;

    // Waits until `check` calls the buffer complete, invalid or refused, for at most polls ×
    // intervalMs (the drivers' poll budgets). A reply is handed out as soon as it is whole, and
    // taken out of the buffer: the whole buffer, or its first bytes where the check says where the
    // answer ends (AnswerEndsAt); what follows them stays, to be dropped when the next request
    // begins. A buffer that reached ReceiveCap without being whole is Invalid. On time-out
    // Incomplete is returned, as when the link goes down meanwhile. Each ending but a whole reply
    // records its failure kind: a time-out after a dropped frame is a bad frame, else no reply.
    //
    // `form` names what the awaited answer looks like (owedAnswerBytes). The replies carry nothing
    // that tells which request they answer, so the answers owed are counted: every wait of a form
    // that ends without its answer owes one, an answer that begins within one reply limit after its
    // end (the end its limit sets, where it ended sooner), however long the rest of it takes
    // (ReviewDebts). While a younger debt may still be paid,
    // every older one may too: an instrument in order answers them first. Whole sound answers of an
    // owed form (owedAnswerBytes) pay the oldest such debt of an earlier question and are dropped,
    // wherever they stand: before the check sees them, in what a check or a new request drops.
    // Nothing else pays a debt: a damaged answer proves nothing about whose it is. A check that
    // finds an answer of its form damaged fails the try (AnswerEndsAt, then Invalid), and the
    // request still owes its answer, doubtfully: the damaged one may have been it. The tries of
    // one request ask one question (AskAgain): an answer in a retry's wait answers that retry,
    // whichever try it was sent for.
    //
    // Every reader of the receive buffer goes through here with its form. A reader that takes bytes
    // out of the buffer by itself, or waits without a form, is outside the ledger and unprotected:
    // a request of it that times out owes nothing, so its late answer reaches the next request,
    // and what it takes may be an earlier request's answer.
    Reply WaitReply(const ReplyCheck &check, int polls, int intervalMs, QByteArray &reply,
                    const QString &form = QString());
    // From a check: the first `bytes` of the buffer are no answer to the request under way
    // (another address, function or length, a bad CRC). They are dropped and logged; whole answers
    // of an owed form in them pay their debts.
    void DropUnfit(QByteArray &buffer, int bytes);
    // From a check that returns Complete: the answer is the first `bytes` of the buffer. From one
    // that returns Invalid: they are an answer of the awaited form, damaged, taken out with it.
    void AnswerEndsAt(int bytes) { AnswerBytes = bytes; }
    // The next request is another try of the last one: it asks the same question, and an answer in
    // its wait answers it, whichever of the tries it was sent for.
    void AskAgain();
    // Waits until no answer owed may come any more, or the link is down or the work stopped: the
    // next request's answers are then its own. For a question left unanswered try after try, whose
    // debts would otherwise take the answers of the next questions, each in its turn.
    void LetOwedLapse();
    // The request under way draws a further answer of `form`, after the one awaited, which is no
    // longer waited for (the awaited one did not come): it is owed from now, for `limitMs`.
    void OweAlso(const QString &form, qint64 limitMs);
    // How `bytes` begin, against an answer of `form` (as the protocol names its forms in
    // WaitReply), each answer judged by the length it announces itself: the length of the whole
    // answer of that form they begin with; 0 while they may still become one (an answer under
    // way); below 0, minus the bytes to pass over before the next one may begin. Only an answer
    // whose own check holds (a CRC, a check byte, the channel it names) has a length here: a damaged
    // one is passed over. Called under DataMutex. No answer by default.
    virtual int owedAnswerBytes(const QByteArray &bytes, const QString &form) const;
    // The form of ReadLine's answers: a line with something in it.
    static const QString LineForm;
    // owedAnswerBytes of a line protocol: a whole line is an answer when `answers` takes its text
    // (without blanks and line end); a line under way may become one.
    static int lineAnswerBytes(const QByteArray &bytes, const std::function<bool(const QByteArray &)> &answers);
    // Whether the answers are lines, which carry no length: a line begun within its debt's time
    // holds the debt up to its line end, however long the rest takes. Otherwise a piece of an
    // answer holds its debt for one reply limit without a byte.
    virtual bool answersAreLines() const;
    // The last request may go unanswered without its answer coming late (a broadcast that the
    // instrument need not answer): it owes nothing.
    void ForgetLate();
    // One reply line of a text protocol (LineForm), without its CR and LF, within polls ×
    // intervalMs; what follows its line end stays for the next read. A bare line end is no reply:
    // it fails as a bad reply, the buffer emptied, and what may follow it is dropped before the
    // next request.
    bool ReadLine(int polls, int intervalMs, QString &reply);

    // The start of every request: false, with the buffer emptied, while the link is down. What
    // arrived before it is dropped: it cannot be the answer to this request, though it may pay an
    // earlier request's debt, and an owed answer under way stays to be judged whole. It waits only
    // while a doubtful debt may still be paid (SettleDoubts), so that a lost answer costs one try
    // and at most one reply limit, not a try of every request that follows.
    bool BeginRequest();
    // The first bytes of `bytes` for a log line, with the total length when there are more.
    static QString LogExcerpt(const QByteArray &bytes, bool asHex = true);
    // Waits at most limitMs for `done` (evaluated under DataMutex) to hold; false at once after
    // abort().
    bool WaitUntil(const std::function<bool()> &done, qint64 limitMs);
    // A fixed pause of the protocol (from a pacing record); ends at once after abort().
    void PacingPause(int ms);

    // Called under DataMutex each time bytes have been appended to ReceiveData, in the transport's
    // thread: an instrument that streams frames unasked decodes them here.
    virtual void BytesReceived() {}

    // Records why the request under way failed and logs it as a warning naming the instrument
    // (identity()); BeginRequest clears it for the next one.
    void setFailure(FailureKind kind, const QByteArray &received = {});

    // The log category of the protocol layer that drives this instrument (the link's until a
    // layer says otherwise); traffic goes there at debug, failures as warnings.
    using LogCategory = const QLoggingCategory &(*)();
    LogCategory logCategory() const { return Category; }
    void logUnder(LogCategory category) { Category = category; }
    // The instrument's address on its bus, for the log; empty where the protocol has none.
    virtual QString busAddress() const;
    // The serial (or identity text) the instrument gave at opening, for the log.
    void setSerial(const QString &serial) { Serial = serial; }

    // Returns once the transport has handled every request sent before this call.
    void SyncTransport();

    // The shared bodies of opening and closing a link: 40 waits of 100 ms each. An open returns as
    // soon as the transport answers it, up or down. An open that fails also asks the transport to
    // close, so a link that comes up after the wait gave up is taken down again. A close first
    // makes the requests of `farewell` (unlocking the front panel, stopping a measurement), also
    // after abort().
    bool OpenLink(const QString &signalMode, const QString &signal1, const QString &signal2,
                  QString &result);
    bool CloseLink(const std::function<void()> &farewell = {});

    std::atomic<bool> LinkState{false};
    quint64 StateReports = 0; // link reports received so far, under DataMutex
    QMutex DataMutex;
    QWaitCondition DataChanged;
    QByteArray ReceiveData;
    bool ReceiveFull = false; // bytes were dropped at ReceiveCap since the last clear, under DataMutex
    ToolComm *Comm = nullptr;
    QThread *CommThread = nullptr;

private:
    void EmptyBuffer(); // under DataMutex
    // Of bytes that continue a reply whose beginning was dropped at ReceiveCap: how many belong to
    // that reply, up to its end; 0 while its end has not come. Up to the line end where answers are
    // lines, else the whole of them.
    int continuedReplyBytes(const QByteArray &bytes) const;
    // Under DataMutex: the answer owed by the oldest debt that `bytes` begin with, and its length;
    // `at` is where they begin in the count of bytes arrived.
    int OwedAt(const QByteArray &bytes, quint64 at, bool earlierOnly, int &debt) const;
    // Under DataMutex: where the buffer begins in the count of bytes arrived.
    quint64 Front() const { return Arrived - quint64(ReceiveData.size()); }
    // Under DataMutex: drops the rest of a reply cut at ReceiveCap, up to its end, paying what it
    // owes once whole.
    void PassCutReply();
    // Under DataMutex: how many bytes at the front of the buffer came before the request under way.
    int HeldBytes() const;
    // Under DataMutex: drops those of them that were kept as an owed answer under way and cannot
    // become one any more.
    void PassHeld();
    // Under DataMutex: keeps each debt while its answer may still come and forgets it after, the
    // bytes that `arrived` just now put under the debts whose time is open.
    void ReviewDebts(bool arrived);
    // Under DataMutex: drops from the front of the buffer the whole answers owed by earlier
    // questions and what stands before them, and the rest of a reply cut at ReceiveCap.
    void PayFromFront();
    // Under DataMutex: drops `bytes`, the front of the buffer, unread, paying the debts whose whole
    // answers they hold; what ends them and may still become an owed answer is returned, to be kept.
    QByteArray PayDropped(const QByteArray &bytes);
    // Under DataMutex: empties the buffer but for an owed answer under way at its end.
    void DropBuffer(const char *why);
    // Under DataMutex: the request under way owes an answer of `form`, one that begins before
    // `untilMs` on Clock (by default `limitMs` from now).
    void Owe(const QString &form, qint64 limitMs, qint64 untilMs = -1);
    // Under DataMutex: a wait ends without its answer: it owes one and drops what it holds (unless
    // `why` is null), and where it paid an earlier debt meanwhile, or ends on what may have been its
    // `damaged` answer, its own is doubtful.
    void GiveUp(const QString &form, qint64 limitMs, const char *why, bool damaged = false);
    // Under DataMutex: a wait of `form` took its answer: the debts it answers are settled.
    void TakenByTry(const QString &form);
    // Under DataMutex: the wait under way has passed over more than a reply's worth of bytes that
    // began no answer: the line streams noise, and what looks like a damaged answer in it may be
    // forged by the noise. It casts no doubt on the request's debt (GiveUp), which stays owed for
    // its window all the same: doubt only makes the next request wait, and in noise nothing comes.
    bool InNoise() const;
    // Under DataMutex: the debt is paid by an answer dropped unread.
    void Pay(int debt);
    // Under DataMutex: before a request is sent, waits while a doubtful debt may still be paid.
    void SettleDoubts();
    // Waits at most polls × intervalMs for the link flag to reach `up`, also after abort(): the
    // transport confirms a close at once, after the requests queued before it have left.
    bool WaitLink(bool up, int polls, int intervalMs);
    bool WaitFor(const std::function<bool()> &done, qint64 limitMs, bool abortable);
    // How much of a wait's limit is left to it: all of it, none after abort(), a short grace for a
    // close's farewell after abort(). Under DataMutex.
    qint64 AllowedMs(qint64 limitMs) const;

    LogCategory Category = linkLog;
    QString LinkName; // the port, or address:port, of the last opening
    QString Serial;
    mutable QMutex FailureMutex;
    DeviceFailure Failure;       // under FailureMutex
    QElapsedTimer Clock;         // started at construction
    // Under DataMutex: the answers owed, oldest first (form, the request that owes it, until when
    // it may still come); the requests begun so far; where the check said its answer ends (-1: the
    // whole buffer); how many bytes the wait under way dropped as unfit; the first bytes of a reply cut at
    // ReceiveCap whose rest is still to be passed over (empty: none).
    struct Debt
    {
        QString form;
        quint64 request = 0;
        quint64 question = 0; // the tries of one request ask one question
        qint64 untilMs = 0;
        qint64 limitMs = 0; // the reply limit of the wait that owes it
        bool doubtful = false; // its answer may have come already, or been lost
        quint64 coveredTo = 0; // in the count of bytes arrived: those before it came within its time
    };
    QList<Debt> Owed;
    // Under DataMutex: waits until no debt that `holds` may still be paid, paying what comes.
    void WaitOutDebts(const std::function<bool(const Debt &)> &holds);
    // Under DataMutex: a wait is under way and the debt's time was open as it began. An instrument
    // in order that stalls answers the older requests before this one's: such a debt, and every
    // older one, may still be answered while it waits.
    bool openAsWaitBegan(const Debt &debt) const;
    quint64 Requests = 0;
    quint64 Question = 0;     // the question the request under way asks
    bool AskingAgain = false; // the next request is another try of the last one
    QStringList OwingForms;   // the forms the request under way came to owe
    int AnswerBytes = -1;
    qint64 UnfitBytes = 0; // dropped as unfit in the wait under way
    bool PaidInWait = false; // a debt was paid since the wait under way began
    bool Waiting = false;    // a wait for an answer is under way
    qint64 WaitFromMs = 0;   // on Clock, when that wait began
    bool FreshLink = false;  // the link came up and no request has been sent over it yet
    quint64 Arrived = 0;     // bytes appended to the buffer so far
    quint64 ArrivedBefore = 0; // of them, those that came before the request under way
    qint64 LastArrivalMs = 0;  // on Clock, when bytes last came
    quint64 ScannedTo = 0;     // in that count: before it no owed answer begins, for the debts as they are
    QByteArray CutHead;
    quint64 CutAt = 0;     // in the count of bytes arrived: where that reply began
    bool CutEnded = false; // the end of a reply longer than the buffer came among the bytes dropped
    std::atomic<bool> Aborted{false}; // set under DataMutex
    bool SayingFarewell = false;      // the worker's: a close's farewell requests are under way
};
