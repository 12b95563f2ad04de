#include "OnlineRun.h"

#include "AuditQueue.h"
#include "Clock.h"
#include "Collection.h"
#include "DeviceSession.h"
#include "Tool.h"
#include "ToolSql.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSqlDatabase>
#include <QSqlError>
#include <QThread>
#include <limits>

namespace {

Q_LOGGING_CATEGORY(lcRun, "tovrel.projects.run")

const QString Connection = QStringLiteral("DAQ");
const QString DatabaseFile = QStringLiteral("DAQ.db3");
constexpr int StoredDecimals = 10;

// The store waits this long for another connection to let go of the database: long enough for
// the GUI's own short writes. A sample that finds it held longer waits for the next transaction,
// so a longer wait would only cost the scans their pace and hold up a stop.
int busyTimeoutMs(qint64 intervalMs)
{
    return int(qBound<qint64>(1, intervalMs / 2, 250));
}

} // namespace

OnlineRun::OnlineRun(const RunPlan &plan, QObject *parent)
    : QObject(parent)
    , Plan(plan)
    , Work(plan)
{
    qRegisterMetaType<OnlineRun::State>();
    qRegisterMetaType<QList<Struct_ParametersChannel>>();
    qRegisterMetaType<OnlineRun::SampleTiming>();
}

// The sessions end on the run's thread, so nothing of the loggers is left once it is joined. A run
// destroyed while its store still waits gives up what waits (and logs it) rather than hold up its
// owner.
OnlineRun::~OnlineRun()
{
    {
        QMutexLocker locker(&Mutex);
        Abandoned = true;
        Wake.wakeAll();
    }
    stop();
    LoggerStop.throwIt();
    if (Thread)
        Thread->wait();
}

OnlineRun::State OnlineRun::state() const
{
    QMutexLocker locker(&Mutex);
    return StateValue;
}

bool OnlineRun::start()
{
    if (Thread) {
        qCWarning(lcRun) << "second start refused: the run has started already";
        return false;
    }
    Thread.reset(QThread::create([this] { run(); }));
    Thread->setObjectName(QStringLiteral("OnlineRun"));
    Thread->start();
    return true;
}

void OnlineRun::startSampling()
{
    QMutexLocker locker(&Mutex);
    SamplingAllowed = true;
    Wake.wakeAll();
}

void OnlineRun::continueReconnect()
{
    QMutexLocker locker(&Mutex);
    ContinueAsked = true;
    Wake.wakeAll();
}

// A run whose sampling is over keeps its own end: a stop that comes later (a question answered
// while the run reached its end) changes nothing.
void OnlineRun::stop()
{
    QMutexLocker locker(&Mutex);
    if (SamplingOver || Stopped.exchange(true))
        return;
    Wake.wakeAll();
    // The run's thread may be waiting for a logger: for its reply, its open or its close.
    LoggerStop.throwIt();
    StateValue = State::Stopping;
    locker.unlock();
    emit stateChanged(State::Stopping);
}

QList<Struct_OnLineSample> OnlineRun::takeSamples()
{
    QMutexLocker locker(&Mutex);
    return std::exchange(Queue, {});
}

void OnlineRun::setState(State state)
{
    {
        QMutexLocker locker(&Mutex);
        // A stop asked meanwhile stays visible until the run has ended or stores what waits.
        if (StateValue == State::Stopping && state != State::Storing && state != State::Finished &&
            state != State::Failed)
            return;
        StateValue = state;
    }
    emit stateChanged(state);
}

bool OnlineRun::waitUntil(qint64 deadlineMs, const std::atomic<bool> &cut)
{
    Clock &clock = Clock::instance();
    QMutexLocker locker(&Mutex);
    while (!cut && clock.monotonicMs() < deadlineMs)
        clock.waitUntil(Wake, Mutex, deadlineMs);
    return !cut;
}

bool OnlineRun::waitStoring(qint64 deadlineMs, const bool *flag)
{
    Clock &clock = Clock::instance();
    const qint64 retryMs = qBound<qint64>(1, Work.intervalMs(), FinalStoreWaitMs);
    QMutexLocker locker(&Mutex);
    while (!Stopped && !(flag && *flag) && clock.monotonicMs() < deadlineMs) {
        const bool waiting = Writer && Writer->waiting() > 0;
        clock.waitUntil(Wake, Mutex, waiting ? qMin(deadlineMs, clock.monotonicMs() + retryMs) : deadlineMs);
        if (waiting && !Stopped) {
            locker.unlock();
            Writer->flush();
            locker.relock();
        }
    }
    return !Stopped;
}

void OnlineRun::run()
{
    QString failure;
    // A set-up that failed says so at once, without waiting for the start time.
    const bool ready = setUp(failure) && waitForStart();
    if (!ready) {
        endSessions();
        const QString text = failure.isEmpty() || Stopped ? tr("手动停止采集！") : failure;
        emit setupFinished(false, text, {});
        end(text);
        return;
    }
    emit setupFinished(true, tr("设备设置成功！"), Work.channels);
    // A stop before sampling ends the run as finished.
    if (waitForSampling())
        failure = sample();
    endSessions();
    end(failure);
}

void OnlineRun::end(const QString &failure)
{
    {
        QMutexLocker locker(&Mutex);
        SamplingOver = true;
        Failure = failure;
    }
    setState(failure.isEmpty() ? State::Finished : State::Failed);
}

QDateTime OnlineRun::startedAt() const
{
    QMutexLocker locker(&Mutex);
    return StartedAt;
}

QString OnlineRun::failure() const
{
    QMutexLocker locker(&Mutex);
    return Failure;
}

int OnlineRun::lostSamples() const
{
    QMutexLocker locker(&Mutex);
    return Lost;
}

bool OnlineRun::setUp(QString &failure)
{
    emit information(tr("采集设备信息设置中..."));
    // Nothing is opened for a plan the run could not follow to its end.
    switch (Work.check()) {
    case PlanFault::EntryOutsideRun:
        failure = tr("通道参数与设备不匹配!");
        return false;
    case PlanFault::IntervalTooShort:
        failure = tr("采集间隔设置错误!");
        return false;
    case PlanFault::None:
        break;
    }
    for (const Tool::Struct_Collection &logger : std::as_const(Work.loggers)) {
        Sessions.push_back(std::make_unique<DeviceSession>(logger));
        LoggerStop.hang(Sessions.back()->driver());
    }
    ScanChannels.resize(Sessions.size());
    for (const auto &session : Sessions) {
        if (!session->driver()) {
            qCWarning(lcRun) << "no driver for the model" << session->device().Model;
            failure = tr("设备连接失败,请退出重试！");
            return false;
        }
    }
    for (int i = 0; i < int(Sessions.size()); ++i) {
        if (Stopped || !setUpLogger(i, failure))
            return false;
    }
    return true;
}

bool OnlineRun::setUpLogger(int logger, QString &failure)
{
    const Tool::Struct_Collection &record = Work.loggers.at(logger);
    if (!openLogger(logger, failure))
        return false;
    const QList<Struct_Channel> planned = Work.loggerChannels(logger);
    QList<Struct_Channel> channels = planned;
    if (!Sessions.at(logger)->driver()->GetChannel(channels)) {
        failure = tr("获取通道信息失败,请退出重试!");
        logFailure(logger, "channel read", failure);
        return false;
    }
    // The readings pair with the table by position: the logger must report exactly the table's
    // channels, in the table's order.
    bool same = channels.size() == planned.size();
    for (int k = 0; same && k < channels.size(); ++k)
        same = channels.at(k).Number == planned.at(k).Number;
    if (!same) {
        qCWarning(lcRun) << record.Model << record.Serial << "reports" << channels.size()
                         << "channels other than the table's" << planned.size();
        failure = tr("通道参数与设备不匹配!");
        return false;
    }
    int k = 0;
    for (Struct_ParametersChannel &entry : Work.channels) {
        if (int(entry.Device) != logger)
            continue;
        entry.Type = channels.at(k).Type;
        entry.Range = channels.at(k).Range;
        entry.Wire = channels.at(k).Wire;
        ++k;
    }
    ScanChannels[logger] = channels;
    return setScan(logger, failure);
}

bool OnlineRun::openLogger(int logger, QString &failure)
{
    DeviceSession &session = *Sessions.at(logger);
    if (!session.open()) {
        failure = tr("设备连接失败,请退出重试！");
        logFailure(logger, "open", session.failureText());
        return false;
    }
    const QString &serial = Work.loggers.at(logger).Serial;
    if (session.identity() != serial) {
        qCWarning(lcRun).noquote() << session.where() << "identity" << session.identity()
                                   << "is not the registered serial" << serial;
        failure = tr("序列号不匹配，请检查连接的设备是否为对应序列号的设备！");
        noteTrouble(logger, failure);
        return false;
    }
    return true;
}

// Every logger scans at its own rate but at the first logger's interval.
bool OnlineRun::setScan(int logger, QString &failure)
{
    Collection *driver = Sessions.at(logger)->driver();
    if (driver->SetScanInfo(Work.loggers.at(logger).Rate, Work.loggers.first().Interval,
                            ScanChannels.at(logger)))
        return true;
    failure = tr("通道设置失败,请退出重试!");
    logFailure(logger, "scan set-up", failure);
    return false;
}

bool OnlineRun::waitForStart()
{
    // Sampling begins once the start time of day has passed. The wait goes in slices and reads the
    // time of day again after each, so that a clock set meanwhile or a machine that slept moves
    // the start with it. The first slice is fixed before the state is announced, since an
    // observer may move the clock as soon as it sees the state; and each slice reads the
    // monotonic count before the time of day, so that a clock moving between the two readings
    // can only end the slice early.
    Clock &clock = Clock::instance();
    const auto nextSlice = [this, &clock](qint64 &deadline) {
        const qint64 nowMs = clock.monotonicMs();
        const qint64 toStart = clock.now().msecsTo(Work.start) + 1;
        deadline = nowMs + qMin(toStart, StartWaitSliceMs);
        return toStart > 0;
    };
    qint64 deadline = 0;
    bool waiting = nextSlice(deadline);
    emit information(tr("开始等待中..."));
    setState(State::WaitingForStart);
    while (waiting) {
        if (!waitUntil(deadline))
            return false;
        waiting = nextSlice(deadline);
    }
    return !Stopped;
}

bool OnlineRun::waitForSampling()
{
    QMutexLocker locker(&Mutex);
    while (!Stopped && !SamplingAllowed)
        Wake.wait(&Mutex);
    return !Stopped;
}

// The project records go to the run's store ahead of every sample, since a sample without its
// project's record is invisible to the reports. A database held by another program (a backup)
// makes them wait as the samples do, and the samples wait behind them; a database that refuses
// them for any other cause refuses the run before anything is sampled.
bool OnlineRun::saveProjects()
{
    const QDateTime now = Clock::instance().now();
    QList<Tool::Struct_Parameters> records;
    for (int project = 0; project < Work.projectNames.size(); ++project)
        records << Work.projectRecord(project, now);
    if (Writer->record(records))
        return true;
    qCWarning(lcRun) << (Writer->wasHeld() ? "project records wait for the database:" : "项目保存失败！")
                     << QFileInfo(DatabaseFile).absoluteFilePath() << records.size() << "project records,"
                     << Writer->lastError();
    return Writer->wasHeld();
}

// Sampling on the run's own connection; the failure that ended the run, in the user's words, or
// nothing.
QString OnlineRun::sample()
{
    QString failure;
    if (!openStore()) {
        failure = tr("打开数据库失败！");
    } else {
        Writer = std::make_unique<Tool::SampleWriter>(Connection, StoreBacklogLimit);
        // Should a hold have kept the file from its write-ahead log at the open, a reader (a
        // backup, a report) would hold up every store of the run: it is switched when it can be.
        Writer->switchToWriteAheadLog();
        // Records that never got in take the run with them; its samples were counted lost.
        bool recorded = saveProjects();
        if (recorded) {
            sampleAll();
            recorded = finishStore();
        }
        if (!recorded)
            failure = tr("项目保存失败！");
        Writer.reset();
        if (!failure.isEmpty())
            emit messageBox(tr("提示"), failure);
        else if (!Stopped)
            emit information(tr("采集结束。"));
    }
    QSqlDatabase::database(Connection, false).close();
    QSqlDatabase::removeDatabase(Connection);
    return failure;
}

bool OnlineRun::openStore()
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), Connection);
    db.setDatabaseName(DatabaseFile);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(busyTimeoutMs(Work.intervalMs())));
    if (!db.open()) {
        qCWarning(lcRun) << "打开数据库失败！" << QFileInfo(DatabaseFile).absoluteFilePath()
                         << ToolSql::errorText(db, db.lastError());
        emit information(tr("打开数据库失败！"));
        return false;
    }
    // Readers, the backup among them, then never hold up the run's writes.
    ToolSql::useWriteAheadLog(db);
    return true;
}

void OnlineRun::sampleAll()
{
    const qint64 interval = Work.intervalMs();
    Clock &clock = Clock::instance();
    const QDateTime startWall = clock.now();
    const qint64 startMs = clock.monotonicMs();
    {
        QMutexLocker locker(&Mutex);
        StartedAt = startWall;
    }
    setState(State::Running);
    emit information(startWall.toString(QLatin1String(RunPlan::TimeFormat)) + tr(" 采集中..."));
    const SampleLimits limits = SampleLimits::of(Work.start, Work.end, interval, startWall);
    qint64 begin = startMs;
    for (qint64 index = 0; !Stopped && limits.allows(index, begin - startMs); ++index) {
        const qint64 due = begin + interval;
        QDateTime time = clock.now();
        QList<double> values;
        SampleTiming timing;
        if (readAll(values, time, timing))
            storeSample(time, values, timing);
        // A sample that took longer than the interval is not made up for: the next one begins
        // at once. Otherwise the next begins on schedule, however late the wait woke.
        const bool late = clock.monotonicMs() > due;
        if (!waitUntil(due))
            break;
        begin = late ? clock.monotonicMs() : due;
    }
    QMutexLocker locker(&Mutex);
    SamplingOver = true;
}

bool OnlineRun::readAll(QList<double> &values, QDateTime &time, SampleTiming &timing)
{
    QList<double> raw;
    const bool read = readLoggers(raw, timing) || reconnect(raw, time, timing);
    if (!read || Stopped)
        return false;
    values.clear();
    for (int k = 0; k < raw.size() && k < Work.channels.size(); ++k)
        values << Work.channels.at(k).Offset_M * raw.at(k) + Work.channels.at(k).Offset_B;
    return true;
}

bool OnlineRun::readLoggers(QList<double> &raw, SampleTiming &timing)
{
    raw.clear();
    timing.scanUs = QList<qint64>();
    QElapsedTimer clock;
    for (int i = 0; i < int(Sessions.size()); ++i) {
        clock.start();
        const bool started = Sessions.at(i)->driver()->StartScan();
        timing.scanUs << clock.nsecsElapsed() / 1000;
        if (!started) {
            logFailure(i, "写通道数据失败!", tr("写通道数据失败!"));
            return false;
        }
        if (Stopped)
            return false;
    }
    for (int i = 0; i < int(Sessions.size()); ++i) {
        QList<double> values;
        clock.start();
        const bool read = Sessions.at(i)->driver()->ReadOneScan(values);
        timing.scanUs[i] += clock.nsecsElapsed() / 1000;
        if (!read) {
            logFailure(i, "获取通道数据失败!", tr("获取通道数据失败!"));
            return false;
        }
        // One value more or less would shift every later logger's channels.
        if (values.size() != Work.loggerChannelCount(i)) {
            qCWarning(lcRun).noquote()
                << "获取通道数据失败!" << Sessions.at(i)->where() << "gave" << values.size() << "values for"
                << Work.loggerChannelCount(i) << "channels";
            noteTrouble(i, DeviceSession::kindText(FailureKind::BadFrame));
            return false;
        }
        raw << values;
        if (Stopped)
            return false;
    }
    return true;
}

// Read once more; then close every logger, pause, reopen and read; then, attempt after attempt,
// close, wait for the user to switch the loggers off and on, reopen and read.
bool OnlineRun::reconnect(QList<double> &raw, QDateTime &time, SampleTiming &timing)
{
    if (Stopped)
        return false;
    setState(State::Reconnecting);
    audit(tr("数据获取失败。"), Trouble);
    // A reading this soon after the failed one stands for it, under its time.
    bool read = readLoggers(raw, timing);
    if (!read && !Stopped) {
        audit(tr("设备重新连接。"), Trouble);
        closeLoggers();
        if (waitStoring(Clock::instance().monotonicMs() + ReconnectPauseMs) && reopenLoggers()) {
            audit(tr("设备连接成功。"));
            read = readAnew(raw, time, timing);
        }
        while (!read && !Stopped)
            read = manualAttempt(raw, time, timing);
    }
    if (read)
        setState(State::Running);
    return read && !Stopped;
}

bool OnlineRun::manualAttempt(QList<double> &raw, QDateTime &time, SampleTiming &timing)
{
    audit(tr("进入手动重连模式！"), Trouble);
    closeLoggers();
    {
        QMutexLocker locker(&Mutex);
        ContinueAsked = false;
    }
    setState(State::WaitingForUser);
    emit messageBox(tr("提示"), tr("通讯异常，请设备关机重试！"));
    // The state stays "waiting for the user" until every logger has opened again.
    if (!waitStoring(std::numeric_limits<qint64>::max(), &ContinueAsked) || !reopenLoggers())
        return false;
    setState(State::Reconnecting);
    if (!readAnew(raw, time, timing))
        return false;
    audit(tr("手动重连成功！"));
    return true;
}

// A reading made after a reopen is filed under the time its own scan began, however long the
// failed one lies behind.
bool OnlineRun::readAnew(QList<double> &raw, QDateTime &time, SampleTiming &timing)
{
    time = Clock::instance().now();
    return readLoggers(raw, timing);
}

void OnlineRun::closeLoggers()
{
    for (const auto &session : Sessions)
        session->close();
}

// A restarted logger may have forgotten its scan set-up, and another logger may now answer at
// the address: each one is checked and set up again, and the first that fails ends the attempt.
bool OnlineRun::reopenLoggers()
{
    for (int i = 0; i < int(Sessions.size()); ++i) {
        QString failure;
        if (Stopped || !openLogger(i, failure) || !setScan(i, failure))
            return false;
    }
    return true;
}

// The row is stamped now and stored by the run's own store, never by the GUI's connection: a held
// database makes it wait with the samples, not the window.
void OnlineRun::audit(const QString &text, const QString &detail)
{
    const QString content = detail.isEmpty() ? text : text + QLatin1Char(' ') + detail;
    qCWarning(lcRun).noquote() << "reconnection:" << content;
    if (!Writer->note(Tool::auditEntry(tr("通讯异常"), content)))
        qCWarning(lcRun) << "audit row waits for the database:" << Writer->lastError();
}

void OnlineRun::storeSample(const QDateTime &time, const QList<double> &values, SampleTiming &timing)
{
    Tool::SampleWriter &writer = *Writer;
    if (Stopped || values.size() != Work.channels.size())
        return;
    Struct_OnLineSample sample{time, Work.splitByProject(values)};
    QList<Tool::Struct_ParametersData> rows;
    for (int i = 0; i < sample.Values.size(); ++i)
        rows << Tool::Struct_ParametersData{Work.projectNames.at(i), time,
                                            Tool::DoubleToString(StoredDecimals, sample.Values.at(i))};
    const int waited = writer.waiting();
    QElapsedTimer clock;
    clock.start();
    const bool stored = writer.write(rows);
    timing.storeUs = clock.nsecsElapsed() / 1000;
    timing.stored = stored;
    // A busy database costs nothing yet: the sample waits and goes in with the next one.
    if (!stored && waited == 0)
        qCWarning(lcRun) << "samples wait for the database:" << writer.lastError();
    if (stored && waited > 0)
        qCInfo(lcRun) << waited << "samples and audit rows that waited for the database stored";
    reportGivenUp();
    if (stored)
        GivingUp = false;
    {
        QMutexLocker locker(&Mutex);
        if (Queue.size() >= QueueLimit)
            Queue.removeFirst();
        Queue << sample;
    }
    emit sampleTimed(timing);
}

// Whether the run ended by itself or was stopped, the database gets a while longer. Then the
// samples it still refuses are given up and counted; the audit rows, the count's among them, are
// kept beyond the run.
bool OnlineRun::finishStore()
{
    Clock &clock = Clock::instance();
    const qint64 giveUpAt = clock.monotonicMs() + FinalStoreWaitMs;
    const qint64 retryMs = qBound<qint64>(1, Work.intervalMs(), FinalStoreWaitMs);
    bool stored = Writer->flush();
    if (!stored)
        setState(State::Storing);
    while (!stored && !Abandoned && clock.monotonicMs() < giveUpAt) {
        waitUntil(qMin(giveUpAt, clock.monotonicMs() + retryMs), Abandoned);
        stored = Writer->flush();
    }
    QList<Tool::Struct_AuditLog> rows = Writer->takeNotes();
    const bool recorded = !Writer->holdsRecords();
    Writer->giveUpWaiting();
    reportGivenUp();
    if (Lost > 0) {
        const QString lost = tr("%1 个采样未保存：%2 至 %3")
                                 .arg(Lost)
                                 .arg(FirstLost.toString(QLatin1String(RunPlan::TimeFormat)),
                                      LastLost.toString(QLatin1String(RunPlan::TimeFormat)));
        qCWarning(lcRun).noquote() << "数据保存失败！" << lost;
        rows << Tool::auditEntry(tr("数据异常"), lost);
    }
    keepAuditRows(rows);
    return recorded;
}

// One more try on the run's own connection; what the database still refuses goes to the
// program's audit queue, which stores it once the database lets go, long after the run.
void OnlineRun::keepAuditRows(const QList<Tool::Struct_AuditLog> &rows)
{
    int tried = 0;
    while (tried < rows.size() && Writer->note(rows.at(tried)))
        ++tried;
    AuditQueue::keep(Writer->takeNotes() + rows.mid(tried + 1));
}

void OnlineRun::reportGivenUp()
{
    const QList<QDateTime> lost = Writer->takeGivenUp();
    if (lost.isEmpty())
        return;
    for (const QDateTime &time : lost)
        qCWarning(lcRun).noquote() << "数据保存失败！ sample of" << time.toString(Qt::ISODateWithMs)
                                   << "given up:" << Writer->lastError();
    if (Lost == 0)
        FirstLost = lost.first();
    LastLost = lost.last();
    {
        QMutexLocker locker(&Mutex);
        Lost += lost.size();
    }
    // One word per streak of losses.
    if (!GivingUp)
        emit information(tr("数据保存失败！"));
    GivingUp = true;
}

// Each session closes the link it opened as it ends.
void OnlineRun::endSessions()
{
    LoggerStop.takeOffAll();
    Sessions.clear();
}

void OnlineRun::logFailure(int logger, const char *what, const QString &otherwise)
{
    const DeviceSession &session = *Sessions.at(logger);
    const DeviceFailure failure = session.lastFailure();
    if (Stopped)
        return; // what fails once the user stopped the run is no failure of the logger's
    qCWarning(lcRun).noquote() << what << session.where() << failureKindName(failure.kind) << failure.excerpt
                               << session.message();
    const QString kind = DeviceSession::kindText(failure.kind);
    noteTrouble(logger, kind.isEmpty() ? otherwise : kind);
}

void OnlineRun::noteTrouble(int logger, const QString &reason)
{
    Trouble = tr("%1：%2").arg(Sessions.at(logger)->where(), reason);
}
