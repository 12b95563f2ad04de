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
    EmptyBuffer();
}

void Device::EmptyBuffer()
{
    ReceiveData.clear();
    ReceiveFull = false;
}

QByteArray Device::GetData()
{
    QMutexLocker lock(&DataMutex);
    return ReceiveData;
}

void Device::State_slots(bool open)
{
    QMutexLocker lock(&DataMutex);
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
            dropped = !ReceiveFull;
            ReceiveFull = true;
        } else {
            ReceiveData.append(bytes);
        }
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
    if (!ReceiveData.isEmpty()) {
        qCDebug(Category).noquote() << "dropped before the request:" << LogExcerpt(ReceiveData);
        PayLate(ReceiveData);
    }
    EmptyBuffer();
    ++Requests;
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

bool Device::holdsAnswer(const QByteArray &, const QString &) const
{
    return false;
}

void Device::PayLate(const QByteArray &dropped)
{
    // Wherever the late answer is dropped, the request that owed it has had it: were the debt kept,
    // the next prompt answer of its form would be dropped in its place.
    if (!LateForm.isEmpty() && holdsAnswer(dropped, LateForm))
        LateForm.clear();
}

void Device::DropUnfit(QByteArray &buffer, int bytes)
{
    qCDebug(Category).noquote() << "dropped, no answer to the request:" << LogExcerpt(buffer.left(bytes));
    PayLate(buffer.left(bytes));
    buffer.remove(0, bytes);
    DroppedUnfit = true;
}

bool Device::DropIfLate(QByteArray &buffer, int bytes)
{
    // A second read for the request that timed out still waits for its own answer.
    if (WaitForm.isEmpty() || WaitForm != LateForm || LateRequest == Requests || Clock.elapsed() > LateUntilMs)
        return false;
    qCDebug(Category).noquote() << "dropped as the late answer to an earlier request:"
                                << LogExcerpt(buffer.left(bytes));
    buffer.remove(0, bytes);
    LateForm.clear();
    DroppedLate = true;
    return true;
}

void Device::ForgetLate()
{
    QMutexLocker lock(&DataMutex);
    LateForm.clear();
}

Device::Reply Device::WaitReply(const ReplyCheck &check, int polls, int intervalMs, QByteArray &reply,
                                const QString &form)
{
    const qint64 limit = qint64(polls) * intervalMs;
    QElapsedTimer timer;
    timer.start();
    QMutexLocker lock(&DataMutex);
    WaitForm = form;
    DroppedUnfit = false;
    DroppedLate = false;
    bool begun = false;
    for (;;) {
        const int before = ReceiveData.size();
        AnswerBytes = -1;
        Reply state = check(ReceiveData);
        begun = state == Reply::Begun;
        if (begun)
            state = Reply::Incomplete;
        if (state == Reply::Incomplete && ReceiveData.size() < before && !ReceiveData.isEmpty())
            continue; // what is left after a drop is judged on its own
        if (state == Reply::Incomplete && ReceiveFull) {
            qCDebug(Category) << "reply longer than" << ReceiveCap << "bytes";
            state = Reply::Invalid;
        }
        if (state != Reply::Incomplete) {
            if (state != Reply::Complete)
                setFailure(state == Reply::Refused ? FailureKind::Refused : FailureKind::BadFrame,
                           ReceiveData);
            if (state != Reply::Complete) {
                reply = ReceiveData;
                return state;
            }
            // An answer handed out has been read: nothing of it is left for the next request to drop.
            // What came after it in the same read was no request's: the next request drops and logs it.
            // A further read for the request that owes its answer has had that answer.
            if (LateRequest == Requests)
                LateForm.clear();
            const int taken = AnswerBytes < 0 ? ReceiveData.size() : qMin(AnswerBytes, ReceiveData.size());
            reply = ReceiveData.left(taken);
            ReceiveData.remove(0, taken);
            if (ReceiveData.isEmpty())
                ReceiveFull = false;
            return state;
        }
        const qint64 left = AllowedMs(limit) - timer.elapsed();
        if (Aborted && left <= 0) {
            setFailure(FailureKind::Aborted);
            EmptyBuffer();
            return Reply::Incomplete;
        }
        // A link that went down carries no reply any more.
        if (!LinkState) {
            setFailure(FailureKind::LinkDown, ReceiveData);
            EmptyBuffer();
            return Reply::Incomplete;
        }
        if (left <= 0)
            break;
        DataChanged.wait(&DataMutex, static_cast<unsigned long>(left));
    }
    qCDebug(Category).noquote() << "reply time-out, received:" << LogExcerpt(ReceiveData);
    setFailure(DroppedUnfit ? FailureKind::BadFrame : FailureKind::NoReply, ReceiveData);
    // What is left, when it begins as this request's own answer would, is that answer cut short:
    // the instrument has answered, and the rest will not come as the answer to the next request.
    // Anything else (a stray byte) says nothing of the answer, which may still come.
    EmptyBuffer();
    // The answer may still come; the next wait of its form takes its first answer for it. A wait
    // that already let a late answer pass, dropped a damaged one or saw its answer begin owes none.
    // Late by at most one limit past the request's first time-out: a further read for the same
    // request does not stretch that.
    if (!form.isEmpty() && !DroppedLate && !DroppedUnfit && !begun && LateRequest != Requests) {
        LateForm = form;
        LateRequest = Requests;
        LateUntilMs = Clock.elapsed() + limit;
    }
    return Reply::Incomplete;
}

bool Device::ReadLine(int polls, int intervalMs, QString &reply)
{
    const auto lineEnded = [](const QByteArray &data) {
        return data.endsWith('\n') ? Reply::Complete : Reply::Incomplete;
    };
    QByteArray bytes;
    if (WaitReply(lineEnded, polls, intervalMs, bytes) != Reply::Complete) {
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
        // A link opened anew carries no late answer of a request made before.
        LateForm.clear();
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
