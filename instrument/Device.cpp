#include "Device.h"

#include "ToolComm.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QThread>

Q_LOGGING_CATEGORY(linkLog, "tovrel.link")

namespace {
constexpr int LinkPolls = 40;
constexpr int LinkPollMs = 100;
static_assert(ToolComm::ConnectBudgetMs < LinkPolls * LinkPollMs,
              "the transport must answer an open before the instrument stops waiting for it");
constexpr int ExcerptBytes = 64;
// After an abort, the requests a close makes before the link goes down get this long for their
// answers and pauses: time for a serial line to carry an unlocking command and for the instrument
// to take it, while a stop still ends within a moment.
constexpr qint64 FarewellGraceMs = 200;
} // namespace

Device::Device()
{
    Clock.start();
    Comm = new ToolComm;
    CommThread = new QThread;
    CommThread->setObjectName(QStringLiteral("ToolComm"));
    Comm->moveToThread(CommThread);

    connect(this, &Device::Open_signals, Comm, &ToolComm::Open_slots);
    connect(this, &Device::Write_signals, Comm, &ToolComm::Write_slots);
    connect(this, &Device::Close_signals, Comm, &ToolComm::Close_slots);
    connect(Comm, &ToolComm::State_signals, this, &Device::State_slots, Qt::DirectConnection);
    connect(Comm, &ToolComm::Read_signals, this, &Device::ReadData_slots, Qt::DirectConnection);
    connect(CommThread, &QThread::finished, Comm, &QObject::deleteLater);

    CommThread->start(QThread::InheritPriority);
}

Device::~Device()
{
    // Nothing the transport does from here on may reach this half-destroyed object.
    disconnect(Comm, nullptr, this, nullptr);
    CommThread->quit();
    CommThread->wait();
    delete CommThread;
}

bool Device::IsOpen()
{
    return LinkState;
}

void Device::ClearData()
{
    QMutexLocker lock(&DataMutex);
    DropBuffer("unread:");
}

void Device::EmptyBuffer()
{
    ReceiveData.clear();
    ReceiveFull = false;
    CutEnded = false;
}

QByteArray Device::GetData()
{
    QMutexLocker lock(&DataMutex);
    return ReceiveData;
}

void Device::State_slots(bool open)
{
    QMutexLocker lock(&DataMutex);
    // A link opened anew may carry answers still owed from before: its first request waits them out.
    FreshLink = FreshLink || (open && !LinkState);
    LinkState = open;
    ++StateReports;
    DataChanged.wakeAll();
}

void Device::ReadData_slots(QByteArray bytes)
{
    bool dropped = false;
    {
        QMutexLocker lock(&DataMutex);
        const int room = ReceiveCap - ReceiveData.size();
        if (bytes.size() > room) {
            ReceiveData.append(bytes.constData(), room);
            Arrived += quint64(room);
            dropped = !ReceiveFull;
            ReceiveFull = true;
            // Whether the reply the buffer could not hold ended in what is dropped.
            CutEnded = CutEnded || continuedReplyBytes(bytes.mid(room)) > 0;
        } else {
            ReceiveData.append(bytes);
            Arrived += quint64(bytes.size());
        }
        LastArrivalMs = Clock.elapsed();
        ReviewDebts(true);
        BytesReceived();
        DataChanged.wakeAll();
    }
    if (dropped)
        qCWarning(Category) << "receive buffer full at" << ReceiveCap << "bytes: further bytes are dropped";
}

QString Device::LogExcerpt(const QByteArray &bytes, bool asHex)
{
    const QByteArray head = bytes.left(ExcerptBytes);
    QString text = asHex ? QString::fromLatin1(head.toHex(' ')) : QString::fromLatin1(head);
    if (bytes.size() > head.size())
        text += QStringLiteral(" ... (%1 bytes)").arg(bytes.size());
    return text;
}

void Device::abort()
{
    QMutexLocker lock(&DataMutex);
    Aborted = true;
    DataChanged.wakeAll();
}

bool Device::BeginRequest()
{
    setFailure(FailureKind::None);
    QMutexLocker lock(&DataMutex);
    ++Requests; // from here on every debt is an earlier request's
    if (!AskingAgain)
        ++Question;
    AskingAgain = false;
    OwingForms.clear();
    ScannedTo = 0;
    SettleDoubts();
    DropBuffer("before the request:");
    ArrivedBefore = Arrived;
    if (Aborted && !SayingFarewell) {
        setFailure(FailureKind::Aborted);
        return false;
    }
    if (!LinkState)
        setFailure(FailureKind::LinkDown);
    return LinkState;
}

DeviceFailure Device::lastFailure() const
{
    QMutexLocker lock(&FailureMutex);
    return Failure;
}

QString failureKindName(FailureKind kind)
{
    switch (kind) {
    case FailureKind::None:
        return QStringLiteral("none");
    case FailureKind::NoReply:
        return QStringLiteral("no reply");
    case FailureKind::Refused:
        return QStringLiteral("refused");
    case FailureKind::BadFrame:
        return QStringLiteral("bad frame");
    case FailureKind::LinkDown:
        return QStringLiteral("link down");
    case FailureKind::NotSent:
        return QStringLiteral("not sent");
    case FailureKind::Aborted:
        return QStringLiteral("aborted");
    }
    return QString();
}

QString Device::busAddress() const
{
    return QString();
}

QString Device::identity() const
{
    QString text = QStringLiteral("model %1, link %2")
                       .arg(QString::fromLatin1(metaObject()->className()),
                            LinkName.isEmpty() ? QStringLiteral("(none)") : LinkName);
    const QString address = busAddress();
    if (!address.isEmpty())
        text += QStringLiteral(", address ") + address;
    if (!Serial.isEmpty())
        text += QStringLiteral(", serial ") + Serial;
    return text;
}

void Device::setFailure(FailureKind kind, const QByteArray &received)
{
    DeviceFailure failure{kind, received.isEmpty() ? QString() : LogExcerpt(received)};
    {
        QMutexLocker lock(&FailureMutex);
        Failure = failure;
    }
    // A stop is the user's, no failure of the instrument's.
    if (kind == FailureKind::None || kind == FailureKind::Aborted)
        return;
    QString line = QStringLiteral("request failed, %1: %2").arg(failureKindName(kind), identity());
    if (!failure.excerpt.isEmpty())
        line += QStringLiteral("; received: ") + failure.excerpt;
    qCWarning(Category).noquote() << line;
}

const QString Device::LineForm = QStringLiteral("line");

int Device::owedAnswerBytes(const QByteArray &bytes, const QString &form) const
{
    if (form != LineForm)
        return -qMax(1, int(bytes.size()));
    return lineAnswerBytes(bytes, [](const QByteArray &line) { return !line.isEmpty(); });
}

int Device::lineAnswerBytes(const QByteArray &bytes, const std::function<bool(const QByteArray &)> &answers)
{
    // A line under way may become one; a whole one answers when `answers` takes it without its
    // blanks and line end.
    const int end = bytes.indexOf('\n');
    if (end < 0)
        return 0;
    return answers(bytes.left(end + 1).trimmed()) ? end + 1 : -(end + 1);
}

bool Device::answersAreLines() const
{
    return false;
}

bool Device::openAsWaitBegan(const Debt &debt) const
{
    return Waiting && debt.untilMs >= WaitFromMs;
}

int Device::continuedReplyBytes(const QByteArray &bytes) const
{
    // A line goes on up to its line end.
    return answersAreLines() ? int(bytes.indexOf('\n')) + 1 : int(bytes.size());
}

int Device::OwedAt(const QByteArray &bytes, quint64 at, bool earlierOnly, int &debt) const
{
    // The oldest debt whose answer the bytes begin with; else whether one may still begin there,
    // else how far on the next may begin. A debt is owed an answer that begins with a byte that
    // came within its time (before `coveredTo`, which follows the bytes while its time lasts),
    // however long the rest of it takes.
    bool begun = false;
    int skip = int(bytes.size());
    for (int i = 0; i < Owed.size(); ++i) {
        const Debt &owed = Owed.at(i);
        if ((earlierOnly && owed.question == Question) || at >= owed.coveredTo)
            continue;
        const int bytesOf = owedAnswerBytes(bytes, owed.form);
        if (bytesOf > 0) {
            debt = i;
            return bytesOf;
        }
        begun = begun || bytesOf == 0;
        skip = qMin(skip, -bytesOf);
    }
    return begun ? 0 : -qMax(1, skip);
}

void Device::PassCutReply()
{
    if (CutHead.isEmpty() || ReceiveData.isEmpty())
        return;
    // The rest of a reply whose beginning the buffer could not hold belongs to no later request.
    const int end = continuedReplyBytes(ReceiveData);
    const QByteArray rest = ReceiveData.left(end > 0 ? end : ReceiveData.size());
    qCDebug(Category).noquote() << "dropped, the rest of a reply longer than the buffer:" << LogExcerpt(rest);
    ReceiveData.remove(0, rest.size());
    ReceiveFull = false;
    if (end > 0) {
        const QByteArray whole = CutHead + rest;
        int debt = -1;
        if (OwedAt(whole, CutAt, true, debt) == whole.size())
            Pay(debt);
        CutHead.clear();
    }
}

int Device::HeldBytes() const
{
    // Bytes leave the buffer from its front only, so the ones still there from before the request
    // are the ones in front of those that came since.
    return int(qMax<qint64>(0, ReceiveData.size() - qint64(Arrived - ArrivedBefore)));
}

void Device::PassHeld()
{
    // Bytes kept when the request began, as an owed answer under way, came before it: once they
    // can no longer become an owed answer, they answer nothing.
    for (int held = HeldBytes(); held > 0; held = HeldBytes()) {
        int debt = -1;
        const int found = OwedAt(ReceiveData, Front(), true, debt);
        if (found >= 0)
            return;
        const int drop = qMin(held, -found);
        qCDebug(Category).noquote() << "dropped, no owed answer after all:"
                                    << LogExcerpt(ReceiveData.left(drop));
        ReceiveData.remove(0, drop);
        ReceiveFull = false;
    }
}

void Device::ReviewDebts(bool arrived)
{
    // The one rule of a debt's life. Its time is open up to untilMs, while the wait under way began
    // inside it, and while a younger debt's time is open: an instrument in order that stalls answers
    // the older requests first. Bytes that arrive while its time is open are under it (coveredTo):
    // an answer that begins with one of them is its answer, however long the rest takes. Once its
    // time is closed it is forgotten when no byte under it is left unread; where answers are no
    // lines, also after one reply limit without a byte (a piece of a cut answer holds it no longer),
    // while a line begun holds it up to its line end. A debt kept keeps every older one.
    const qint64 now = Clock.elapsed();
    const quint64 unread = CutHead.isEmpty() ? Front() : qMin(Front(), CutAt);
    const bool silent = !answersAreLines();
    bool open = false;
    bool kept = false;
    for (int i = Owed.size() - 1; i >= 0; --i) {
        Debt &debt = Owed[i];
        open = open || now <= debt.untilMs || openAsWaitBegan(debt);
        if (open && arrived)
            debt.coveredTo = Arrived;
        kept = kept || open ||
               (debt.coveredTo > unread && !(silent && LastArrivalMs + debt.limitMs < now));
        if (!kept)
            Owed.removeAt(i);
    }
}

void Device::PayFromFront()
{
    PassCutReply();
    ReviewDebts(false);
    PassHeld();
    // A whole answer owed by an earlier request is its late answer, and what stands before it is
    // no answer to the request under way: an instrument answers in the order it was asked. Where no
    // owed answer begins stays so as bytes follow, until the debts change: a long stream of
    // garbage is looked through once, not at every wake-up.
    for (int at = int(qMin<quint64>(ScannedTo > Front() ? ScannedTo - Front() : 0, ReceiveData.size()));
         at < ReceiveData.size(); ScannedTo = Front() + quint64(at)) {
        int debt = -1;
        const int bytes = OwedAt(QByteArray::fromRawData(ReceiveData.constData() + at, ReceiveData.size() - at),
                                 Front() + quint64(at), true, debt);
        if (bytes == 0)
            break;
        if (bytes < 0) {
            at = qMin(at - bytes, int(ReceiveData.size()));
            continue;
        }
        qCDebug(Category).noquote() << "dropped as the late answer to an earlier request:"
                                    << LogExcerpt(ReceiveData.left(at + bytes));
        Pay(debt);
        ReceiveData.remove(0, at + bytes);
        ReceiveFull = false;
        at = 0;
    }
}

QByteArray Device::PayDropped(const QByteArray &bytes)
{
    for (int at = 0; at < bytes.size() && !Owed.isEmpty();) {
        int debt = -1;
        const int found = OwedAt(QByteArray::fromRawData(bytes.constData() + at, bytes.size() - at),
                                 Front() + quint64(at), false, debt);
        if (found == 0)
            return bytes.mid(at);
        if (found > 0)
            Pay(debt);
        at += qAbs(found);
    }
    return QByteArray();
}

void Device::DropBuffer(const char *why)
{
    PassCutReply();
    if (ReceiveData.isEmpty())
        return;
    const QByteArray kept = PayDropped(ReceiveData);
    const QByteArray dropped = ReceiveData.left(ReceiveData.size() - kept.size());
    if (!dropped.isEmpty())
        qCDebug(Category).noquote() << "dropped" << why << LogExcerpt(dropped);
    ReceiveData = kept;
    ReceiveFull = false;
    CutEnded = false;
}

void Device::Pay(int debt)
{
    Owed.removeAt(debt);
    PaidInWait = true;
}

void Device::SettleDoubts()
{
    // A debt owed by a wait that paid an earlier one may be owed for nothing: what paid it may have
    // been that wait's own answer, the earlier one lost. Sending now would let this request's answer
    // pay it, and so on for every request while they follow each other closely. Until its answer
    // comes or its time is up, nothing is sent; a silent instrument pays nothing and never waits here.
    // The first request over a link opened anew waits out every debt: the conversation starts again,
    // and an answer owed from before may still cross over.
    WaitOutDebts(
        [this](const Debt &debt) { return (debt.doubtful && debt.question != Question) || FreshLink; });
    FreshLink = FreshLink && !LinkState;
}

void Device::WaitOutDebts(const std::function<bool(const Debt &)> &holds)
{
    for (;;) {
        PayFromFront();
        qint64 until = -1;
        for (const Debt &debt : qAsConst(Owed)) {
            if (holds(debt))
                until = qMax(until, debt.untilMs);
        }
        // Until its time is past, not just up: a debt still owed as the wait begins would stay owed
        // through all of it.
        const qint64 left = until + 1 - Clock.elapsed();
        if (left <= 0 || Aborted || !LinkState)
            return;
        DataChanged.wait(&DataMutex, static_cast<unsigned long>(left));
    }
}

void Device::LetOwedLapse()
{
    QMutexLocker lock(&DataMutex);
    WaitOutDebts([](const Debt &) { return true; });
}

void Device::GiveUp(const QString &form, qint64 limitMs, const char *why, bool damaged)
{
    // A wait cut short (by a damaged answer, a link gone down) owes its answer as long as one that
    // ran its whole limit: the answer may still begin up to one limit after that wait would have
    // ended.
    Owe(form, limitMs, qMax(Clock.elapsed(), WaitFromMs + limitMs) + limitMs);
    if (why)
        DropBuffer(why);
    // What paid an earlier debt in the wait, or a damaged answer of its form, may have been this
    // request's own answer: its debt may be owed for nothing.
    if (!PaidInWait && !damaged)
        return;
    for (Debt &debt : Owed) {
        if (debt.request == Requests)
            debt.doubtful = true;
    }
}

void Device::Owe(const QString &form, qint64 limitMs, qint64 untilMs)
{
    // One answer of each form a request draws, however often it is read for: a further read does
    // not stretch its time, nor owe again once it has passed. The reads after the first wait for
    // the answer themselves.
    if (form.isEmpty() || OwingForms.contains(form))
        return;
    OwingForms << form;
    ScannedTo = 0;
    Owed.append(Debt{form, Requests, Question, untilMs < 0 ? Clock.elapsed() + limitMs : untilMs, limitMs, false,
                     Arrived});
}

void Device::OweAlso(const QString &form, qint64 limitMs)
{
    QMutexLocker lock(&DataMutex);
    Owe(form, limitMs);
}

void Device::AskAgain()
{
    AskingAgain = true;
}

void Device::TakenByTry(const QString &form)
{
    // This request has had its answer: a debt of an earlier read of it is paid.
    for (int i = 0; i < Owed.size(); ++i) {
        if (Owed.at(i).request == Requests && Owed.at(i).form == form) {
            Owed.removeAt(i);
            break;
        }
    }
    // One answer pays one debt. Where an earlier try of the same question still owes, the answer
    // taken may have been that try's, and this try's own may still come: the debt stays for as long
    // as this try's answer may come (its limit, and one more as a late answer's window), doubtful,
    // since the earlier try's answer may have been lost.
    for (Debt &debt : Owed) {
        if (debt.question == Question && debt.request != Requests) {
            debt.untilMs = qMax(debt.untilMs, WaitFromMs + 2 * debt.limitMs);
            debt.doubtful = true;
        }
    }
}


void Device::DropUnfit(QByteArray &buffer, int bytes)
{
    // An owed answer may begin inside what the check cannot use: it stays, to be judged whole.
    Q_ASSERT(&buffer == &ReceiveData);
    const QByteArray kept = PayDropped(buffer.left(bytes));
    const int dropped = bytes - int(kept.size());
    qCDebug(Category).noquote() << "dropped, no answer to the request:" << LogExcerpt(buffer.left(dropped));
    buffer.remove(0, qMax(dropped, 1));
    UnfitBytes += qMax(dropped, 1);
}

bool Device::InNoise() const
{
    return UnfitBytes > ReplySizedBytes;
}

void Device::ForgetLate()
{
    QMutexLocker lock(&DataMutex);
    for (int i = Owed.size() - 1; i >= 0; --i) {
        if (Owed.at(i).request == Requests)
            Owed.removeAt(i);
    }
}

Device::Reply Device::WaitReply(const ReplyCheck &check, int polls, int intervalMs, QByteArray &reply,
                                const QString &form)
{
    const qint64 limit = qint64(polls) * intervalMs;
    QElapsedTimer timer;
    timer.start();
    QMutexLocker lock(&DataMutex);
    // Cleared before the lock is let go, whichever way the wait ends.
    struct WaitUnderWay
    {
        bool &flag;
        ~WaitUnderWay() { flag = false; }
    } underWay{Waiting};
    Waiting = true;
    WaitFromMs = Clock.elapsed();
    UnfitBytes = 0;
    PaidInWait = false;
    for (;;) {
        PayFromFront();
        const int before = ReceiveData.size();
        AnswerBytes = -1;
        Reply state = check(ReceiveData);
        if (state == Reply::Incomplete && ReceiveData.size() < before && !ReceiveData.isEmpty())
            continue; // what is left after a drop is judged on its own
        if (state == Reply::Incomplete && ReceiveFull) {
            qCDebug(Category) << "reply longer than" << ReceiveCap << "bytes";
            setFailure(FailureKind::BadFrame, ReceiveData);
            reply = ReceiveData;
            // Its rest, unless it came already, is passed over and pays what it may owe once it
            // ends. Where it is an earlier request's, this one's answer is still to come.
            CutHead = CutEnded ? QByteArray() : ReceiveData.left(ExcerptBytes);
            CutAt = Front();
            EmptyBuffer();
            for (const Debt &debt : qAsConst(Owed)) {
                if (debt.form == form && debt.request != Requests) {
                    Owe(form, limit);
                    break;
                }
            }
            return Reply::Invalid;
        }
        if (state == Reply::Complete) {
            TakenByTry(form);
            // What came after it in the same read was no request's: the next request drops it.
            const int taken = AnswerBytes < 0 ? ReceiveData.size() : qMin(AnswerBytes, ReceiveData.size());
            reply = ReceiveData.left(taken);
            ReceiveData.remove(0, taken);
            if (ReceiveData.isEmpty())
                ReceiveFull = false;
            return state;
        }
        if (state != Reply::Incomplete) {
            setFailure(state == Reply::Refused ? FailureKind::Refused : FailureKind::BadFrame, ReceiveData);
            reply = ReceiveData;
            // An answer of the awaited form, damaged, fails the try. It proves nothing about whose
            // answer it was (a damaged copy of an earlier one reads the same), so it pays nothing and
            // the request still owes its answer, doubtfully, unless noise forged it.
            if (AnswerBytes >= 0) {
                reply = ReceiveData.left(AnswerBytes);
                ReceiveData.remove(0, reply.size());
                GiveUp(form, limit, nullptr, !InNoise());
            }
            return state;
        }
        const qint64 left = AllowedMs(limit) - timer.elapsed();
        // A wait cut short by a stop or a link gone down owes its answer as a time-out does: it may
        // still come, over the link opened anew.
        if (Aborted && left <= 0) {
            setFailure(FailureKind::Aborted);
            GiveUp(form, limit, "at the stop:");
            return Reply::Incomplete;
        }
        if (!LinkState) {
            setFailure(FailureKind::LinkDown, ReceiveData);
            GiveUp(form, limit, "with the link down:");
            return Reply::Incomplete;
        }
        if (left <= 0)
            break;
        DataChanged.wait(&DataMutex, static_cast<unsigned long>(left));
    }
    qCDebug(Category).noquote() << "reply time-out, received:" << LogExcerpt(ReceiveData);
    setFailure(UnfitBytes > 0 ? FailureKind::BadFrame : FailureKind::NoReply, ReceiveData);
    // The answer may still come, or have begun to: the rest of one under way stays to be judged
    // whole, by its own length. Bytes that began no answer may have been it, damaged beyond
    // recognition, as a damaged answer of its form may: the debt is doubtful, so the next request
    // waits out its window rather than give its own answer to it.
    GiveUp(form, limit, "after the time-out:", UnfitBytes > 0 && !InNoise());
    return Reply::Incomplete;
}

bool Device::ReadLine(int polls, int intervalMs, QString &reply)
{
    const auto lineEnded = [this](const QByteArray &data) {
        const int end = data.indexOf('\n');
        if (end < 0)
            return Reply::Incomplete;
        AnswerEndsAt(end + 1);
        return Reply::Complete;
    };
    QByteArray bytes;
    if (WaitReply(lineEnded, polls, intervalMs, bytes, LineForm) != Reply::Complete) {
        qDebug() << "读取失败："; // the wait has logged what arrived
        return false;
    }
    QString text = QString::fromUtf8(bytes);
    text.remove(QLatin1Char('\r'));
    text.remove(QLatin1Char('\n'));
    if (text.isEmpty()) {
        ClearData();
        // What may follow the bare line end is dropped when the next request begins.
        setFailure(FailureKind::BadFrame, bytes);
        return false;
    }
    reply = text;
    return true;
}

bool Device::WaitLink(bool up, int polls, int intervalMs)
{
    return WaitFor([this, up] { return LinkState == up; }, qint64(polls) * intervalMs, false);
}

bool Device::WaitUntil(const std::function<bool()> &done, qint64 limitMs)
{
    return WaitFor(done, limitMs, true);
}

qint64 Device::AllowedMs(qint64 limitMs) const
{
    if (!Aborted)
        return limitMs;
    return SayingFarewell ? qMin(limitMs, FarewellGraceMs) : 0;
}

void Device::PacingPause(int ms)
{
    WaitUntil([] { return false; }, ms);
}

bool Device::WaitFor(const std::function<bool()> &done, qint64 limitMs, bool abortable)
{
    QElapsedTimer timer;
    timer.start();
    QMutexLocker lock(&DataMutex);
    while (!done()) {
        const qint64 left = (abortable ? AllowedMs(limitMs) : limitMs) - timer.elapsed();
        if (left <= 0)
            return false;
        DataChanged.wait(&DataMutex, static_cast<unsigned long>(left));
    }
    return true;
}

void Device::SyncTransport()
{
    if (QThread::currentThread() != CommThread)
        QMetaObject::invokeMethod(
            Comm, [] {}, Qt::BlockingQueuedConnection);
}

bool Device::OpenLink(const QString &signalMode, const QString &signal1, const QString &signal2,
                      QString &result)
{
    // Reports of earlier requests (a write on a dead link says "down") must not be taken for the
    // answer to this open.
    SyncTransport();
    if (Aborted) {
        setFailure(FailureKind::Aborted);
        result = QStringLiteral("Open Error");
        return false;
    }
    LinkName = signalMode == ToolComm::networkKind() ? signal1 + QLatin1Char(':') + signal2 : signal1;
    quint64 seen;
    {
        QMutexLocker lock(&DataMutex);
        seen = StateReports;
    }
    emit Open_signals(signalMode, signal1, signal2.toInt());
    WaitUntil([this, seen] { return StateReports != seen; }, qint64(LinkPolls) * LinkPollMs);
    if (LinkState) {
        setFailure(FailureKind::None);
        return true;
    }
    // Queued behind the open: a link that comes up after all is closed and reported down.
    emit Close_signals();
    setFailure(FailureKind::LinkDown);
    result = QStringLiteral("Open Error");
    return false;
}

bool Device::CloseLink(const std::function<void()> &farewell)
{
    if (farewell) {
        SayingFarewell = true;
        farewell();
        SayingFarewell = false;
    }
    emit Close_signals();
    WaitLink(false, LinkPolls, LinkPollMs);
    return !LinkState;
}
