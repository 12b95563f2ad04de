#include "OnlineRun.h"

#include "Clock.h"
#include "Collection.h"
#include "DeviceSession.h"
#include "Tool.h"
#include "ToolSql.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QSqlDatabase>
#include <QSqlError>
#include <QThread>

namespace {

Q_LOGGING_CATEGORY(lcRun, "tovrel.projects.run")

const QString Connection = QStringLiteral("DAQ");
const QString DatabaseFile = QStringLiteral("DAQ.db3");
constexpr int StoredDecimals = 10;

const char *failureName(FailureKind kind)
{
    switch (kind) {
    case FailureKind::None:
        return "none";
    case FailureKind::NoReply:
        return "no reply";
    case FailureKind::Refused:
        return "refused";
    case FailureKind::BadFrame:
        return "bad frame";
    case FailureKind::LinkDown:
        return "link down";
    case FailureKind::NotSent:
        return "not sent";
    }
    return "unknown";
}

// The store waits this long for another connection to let go of the database: long enough for
// the GUI's own short writes, short enough that the scans keep their pace.
int busyTimeoutMs(qint64 intervalMs)
{
    return int(qBound<qint64>(1, intervalMs / 2, 5000));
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

// The sessions end on the run's thread, so nothing of the loggers is left once it is joined.
OnlineRun::~OnlineRun()
{
    stop();
    if (Thread)
        Thread->wait();
}

OnlineRun::State OnlineRun::state() const
{
    QMutexLocker locker(&Mutex);
    return StateValue;
}

void OnlineRun::start()
{
    Thread.reset(QThread::create([this] { run(); }));
    Thread->setObjectName(QStringLiteral("OnlineRun"));
    Thread->start();
}

bool OnlineRun::saveProjects()
{
    QList<Tool::Struct_Parameters> records;
    {
        // The run's thread waits for sampling and leaves its set-up alone meanwhile.
        QMutexLocker locker(&Mutex);
        const QDateTime now = Clock::instance().now();
        for (int project = 0; project < Work.projectNames.size(); ++project)
            records << Work.projectRecord(project, now);
    }
    const bool stored = ToolSql::transaction(ToolSql::connection(), [&records] {
        for (const Tool::Struct_Parameters &record : std::as_const(records)) {
            if (!Tool::addParameters(record))
                return false;
        }
        return true;
    });
    if (!stored) {
        qCWarning(lcRun) << "项目保存失败！" << records.size() << "project records";
        QMutexLocker locker(&Mutex);
        SamplingRefused = true;
        Wake.wakeAll();
    }
    return stored;
}

void OnlineRun::startSampling()
{
    QMutexLocker locker(&Mutex);
    SamplingAllowed = true;
    Wake.wakeAll();
}

void OnlineRun::stop()
{
    QMutexLocker locker(&Mutex);
    if (Stopped.exchange(true))
        return;
    Wake.wakeAll();
    if (StateValue != State::Finished && StateValue != State::Failed) {
        StateValue = State::Stopping;
        locker.unlock();
        emit stateChanged(State::Stopping);
    }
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
        // A stop asked meanwhile stays visible until the run has ended.
        if (StateValue == State::Stopping && state != State::Finished && state != State::Failed)
            return;
        StateValue = state;
    }
    emit stateChanged(state);
}

bool OnlineRun::waitUntil(qint64 deadlineMs)
{
    Clock &clock = Clock::instance();
    QMutexLocker locker(&Mutex);
    while (!Stopped && clock.monotonicMs() < deadlineMs)
        clock.waitUntil(Wake, Mutex, deadlineMs);
    return !Stopped;
}

void OnlineRun::run()
{
    QString failure;
    // A set-up that failed says so at once, without waiting for the start time.
    const bool ready = setUp(failure) && waitForStart();
    if (!ready) {
        endSessions();
        emit setupFinished(false, failure.isEmpty() ? tr("手动停止采集！") : failure, {});
        setState(State::Failed);
        return;
    }
    emit setupFinished(true, tr("设备设置成功！"), Work.channels);
    // A stop before sampling ends the run as finished; records that could not be stored fail it.
    bool refused = false;
    const bool sampled = waitForSampling(refused) ? sample() : !refused;
    endSessions();
    setState(sampled ? State::Finished : State::Failed);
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
    for (const Tool::Struct_Collection &logger : std::as_const(Work.loggers))
        Sessions.push_back(std::make_unique<DeviceSession>(logger));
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
    DeviceSession &session = *Sessions.at(logger);
    Collection *driver = session.driver();
    if (!session.open()) {
        logFailure(logger, "open");
        failure = tr("设备连接失败,请退出重试！");
        return false;
    }
    if (session.identity() != record.Serial) {
        qCWarning(lcRun).noquote() << session.where() << "identity" << session.identity()
                                   << "is not the registered serial" << record.Serial;
        failure = tr("序列号不匹配，请检查连接的设备是否为对应序列号的设备！");
        return false;
    }
    const QList<Struct_Channel> planned = Work.loggerChannels(logger);
    QList<Struct_Channel> channels = planned;
    if (!driver->GetChannel(channels)) {
        logFailure(logger, "channel read");
        failure = tr("获取通道信息失败,请退出重试!");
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
    if (!driver->SetScanInfo(record.Rate, Work.loggers.first().Interval, channels)) {
        logFailure(logger, "scan set-up");
        failure = tr("通道设置失败,请退出重试!");
        return false;
    }
    return true;
}

bool OnlineRun::waitForStart()
{
    emit information(tr("开始等待中..."));
    setState(State::WaitingForStart);
    Clock &clock = Clock::instance();
    // Sampling begins once the start time has passed.
    const qint64 toStart = clock.now().msecsTo(Work.start);
    return waitUntil(clock.monotonicMs() + qMax<qint64>(0, toStart + 1));
}

bool OnlineRun::waitForSampling(bool &refused)
{
    QMutexLocker locker(&Mutex);
    while (!Stopped && !SamplingAllowed && !SamplingRefused)
        Wake.wait(&Mutex);
    refused = SamplingRefused;
    return !Stopped && !SamplingRefused;
}

bool OnlineRun::sample()
{
    const qint64 interval = Work.intervalMs();
    bool opened = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), Connection);
        db.setDatabaseName(DatabaseFile);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(busyTimeoutMs(interval)));
        opened = db.open();
        if (!opened) {
            qCWarning(lcRun) << "打开数据库失败！" << db.lastError().text();
            emit information(tr("打开数据库失败！"));
        }
    }
    if (opened) {
        setState(State::Running);
        Tool::SampleWriter writer(Connection);
        Clock &clock = Clock::instance();
        const QDateTime startWall = clock.now();
        const qint64 startMs = clock.monotonicMs();
        emit information(startWall.toString(QLatin1String(RunPlan::TimeFormat)) + tr(" 采集中..."));
        const SampleLimits limits = SampleLimits::of(Work.start, Work.end, interval, startWall);
        qint64 begin = startMs;
        for (qint64 index = 0; !Stopped && limits.allows(index, begin - startMs); ++index) {
            const qint64 due = begin + interval;
            const QDateTime time = clock.now();
            QList<double> values;
            SampleTiming timing;
            if (readAll(values, timing))
                storeSample(time, values, writer, timing);
            // A sample that took longer than the interval is not made up for: the next one begins
            // at once. Otherwise the next begins on schedule, however late the wait woke.
            const bool late = clock.monotonicMs() > due;
            if (!waitUntil(due))
                break;
            begin = late ? clock.monotonicMs() : due;
        }
        if (!Stopped)
            emit information(tr("采集结束。"));
    }
    QSqlDatabase::database(Connection, false).close();
    QSqlDatabase::removeDatabase(Connection);
    return opened;
}

bool OnlineRun::readAll(QList<double> &values, SampleTiming &timing)
{
    QList<double> raw;
    bool read = readLoggers(raw, timing);
    // Until the reconnection comes, a failed scan is read once more.
    if (!read && !Stopped) {
        setState(State::Reconnecting);
        read = readLoggers(raw, timing);
        setState(State::Running);
    }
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
            logFailure(i, "写通道数据失败!");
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
            logFailure(i, "获取通道数据失败!");
            return false;
        }
        // One value more or less would shift every later logger's channels.
        if (values.size() != Work.loggerChannelCount(i)) {
            qCWarning(lcRun).noquote()
                << "获取通道数据失败!" << Sessions.at(i)->where() << "gave" << values.size() << "values for"
                << Work.loggerChannelCount(i) << "channels";
            return false;
        }
        raw << values;
        if (Stopped)
            return false;
    }
    return true;
}

void OnlineRun::storeSample(const QDateTime &time, const QList<double> &values, Tool::SampleWriter &writer,
                            SampleTiming &timing)
{
    if (Stopped || values.size() != Work.channels.size())
        return;
    Struct_OnLineSample sample{time, Work.splitByProject(values)};
    QList<Tool::Struct_ParametersData> rows;
    for (int i = 0; i < sample.Values.size(); ++i)
        rows << Tool::Struct_ParametersData{Work.projectNames.at(i), time,
                                            Tool::DoubleToString(StoredDecimals, sample.Values.at(i))};
    QElapsedTimer clock;
    clock.start();
    const bool stored = writer.write(rows);
    timing.storeUs = clock.nsecsElapsed() / 1000;
    timing.stored = stored;
    // One word per streak of failures; the pages and the CSV files still get the sample.
    if (!stored && !StoreFailing) {
        qCWarning(lcRun) << "数据保存失败！" << writer.lastError();
        emit information(tr("数据保存失败！"));
    }
    StoreFailing = !stored;
    int queued = 0;
    {
        QMutexLocker locker(&Mutex);
        if (Queue.size() >= QueueLimit)
            Queue.removeFirst();
        Queue << sample;
        queued = Queue.size();
    }
    emit samplesQueued(queued);
    emit sampleTimed(timing);
}

// Each session closes the link it opened as it ends.
void OnlineRun::endSessions()
{
    Sessions.clear();
}

void OnlineRun::logFailure(int logger, const char *what) const
{
    const DeviceSession &session = *Sessions.at(logger);
    const DeviceFailure failure = session.lastFailure();
    qCWarning(lcRun).noquote() << what << session.where() << failureName(failure.kind) << failure.excerpt
                               << session.message();
}
