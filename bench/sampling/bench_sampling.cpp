// The on-line run's sampling against simulated loggers on 127.0.0.1: N ∈ {1, 3} loggers × M ∈
// {8, 68} channels (the second-generation SCPI logger with 8 channels, the KV40-TC with 68), three
// projects, 250 and 1000 ms, each case for a fixed time (30 s, or the seconds given as the first
// argument). Per case: stored rows a second against projects ÷ interval, lost samples (the count
// the end time allows less the samples stored), the achieved period p50/p99, missed deadlines
// (scans longer than the interval), the scan time per logger and the store time per sample p50/p99.
// The 3 × 68 case at 250 ms runs again while this program's GUI thread stalls 200 ms every second,
// and once while it stalls for 4 s. Then the same rows of the 3 × 68 case at 250 ms go into a fresh
// database with the program's tables through a raw SQLite prepared statement, one transaction per
// sample at the same interval; the last line is `ratio: X`, the run's
// store time per sample (p50) over the raw insert's.
#include "Kv40TcNtcSim.h"
#include "RunRig.h"
#include "ToolSchema.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <sqlite3.h>

using namespace tovrel::test;

namespace {

enum class Stall { None, Periodic, Long };

struct Case
{
    int loggers;
    int channels;
    qint64 intervalMs;
    Stall stall = Stall::None;
};

struct Result
{
    QList<qint64> storeUs;
    QList<QList<Tool::Struct_ParametersData>> rows; // per sample, one row per project
};

qint64 percentile(QList<qint64> values, double p)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    return values.at(qMin(values.size() - 1, int(p * (values.size() - 1) + 0.5)));
}

std::unique_ptr<RigLogger> kvTc68(double interval)
{
    auto logger = std::make_unique<RigLogger>();
    std::unique_ptr<ModbusSimProtocol> inner = ModbusSim::kv40Tc68();
    logger->modbus = inner.get();
    logger->sim = new ScanValues(
        std::move(inner), [](const QByteArray &) { return false; }, [](int) {});
    logger->endpoint =
        std::make_unique<SimEndpoint>(std::unique_ptr<SimProtocol>(logger->sim), SimEndpoint::Link::Tcp);
    logger->record = loggerRecord(QStringLiteral("KV40-TC"), QStringLiteral("DAQ-TC68CH"), *logger->endpoint,
                                  68, interval);
    return logger;
}

void stallEvery(QTimer &timer, Stall stall)
{
    if (stall == Stall::Periodic) {
        QObject::connect(&timer, &QTimer::timeout, [] { QThread::msleep(200); });
        timer.start(1000);
    } else if (stall == Stall::Long) {
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, [] { QThread::msleep(4000); });
        timer.start(5000);
    }
}

Result runCase(const Case &c, qint64 seconds)
{
    const double interval = c.intervalMs / 1000.0;
    RunRig rig;
    const QStringList projects{"P1", "P2", "P3"};
    rig.plan.projectNames = projects;
    for (int i = 0; i < c.loggers; ++i) {
        rig.add(c.channels == 8 ? scpiLogger(SimEndpoint::Link::Tcp, interval) : kvTc68(interval));
        // Channels go to the three projects in turn.
        for (int k = 0; k < c.channels; ++k)
            rig.assign(i, k % 3, 1.0, 0.0, k, 1);
    }
    // The start lies beyond the set-up, so the end time allows exactly the count of samples.
    rig.setTimes(seconds * 1000, 3000);
    const qint64 expected = SampleLimits::sampleCount(seconds * 1000, c.intervalMs);

    QMutex mutex;
    QList<OnlineRun::SampleTiming> timings;
    OnlineRun &run = rig.start();
    QObject::connect(
        &run, &OnlineRun::sampleTimed, &run,
        [&](const OnlineRun::SampleTiming &timing) {
            QMutexLocker locker(&mutex);
            timings << timing;
        },
        Qt::DirectConnection);
    QTimer stall;
    QObject::connect(&run, &OnlineRun::stateChanged, &stall, [&](OnlineRun::State state) {
        if (state == OnlineRun::State::Running)
            stallEvery(stall, c.stall);
    });
    QElapsedTimer wall;
    wall.start();
    while (!rig.isOver() && wall.elapsed() < (seconds + 60) * 1000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    stall.stop();
    int failures = 0;
    for (const QVariant &state : rig.stateSpy->firsts())
        failures += state.value<OnlineRun::State>() == OnlineRun::State::Reconnecting ? 1 : 0;

    Result result;
    QList<QList<Tool::Struct_ParametersData>> perProject;
    for (const QString &name : projects)
        perProject << rig.rows(name);
    const int samples = perProject.first().size();
    for (int k = 0; k < samples; ++k) {
        QList<Tool::Struct_ParametersData> sample;
        for (const auto &rows : perProject)
            sample << rows.value(k);
        result.rows << sample;
    }
    QList<qint64> periods;
    for (int k = 1; k < samples; ++k)
        periods << perProject.first().at(k - 1).Time.msecsTo(perProject.first().at(k).Time);
    QList<qint64> scans;
    int missed = 0;
    for (const OnlineRun::SampleTiming &timing : std::as_const(timings)) {
        qint64 all = 0;
        for (qint64 us : timing.scanUs) {
            scans << us;
            all += us;
        }
        missed += all > c.intervalMs * 1000 ? 1 : 0;
        result.storeUs << timing.storeUs;
    }
    const double rowsPerSecond = samples * 3.0 / double(seconds);
    const char *stallText = c.stall == Stall::Periodic ? ", GUI stalls 200 ms/s"
                            : c.stall == Stall::Long   ? ", GUI stalls 4 s"
                                                       : "";
    std::printf(
        "%d x %2d ch, %4lld ms%s: %.2f rows/s (expected %.2f), lost %lld, scan failures %d, "
        "period p50 %lld ms p99 %lld ms, missed deadlines %d, scan per logger p50 %.2f ms p99 %.2f ms, "
        "store per sample p50 %.3f ms p99 %.3f ms\n",
        c.loggers, c.channels, static_cast<long long>(c.intervalMs), stallText, rowsPerSecond,
        3000.0 / double(c.intervalMs), static_cast<long long>(expected - samples), failures,
        static_cast<long long>(percentile(periods, 0.5)), static_cast<long long>(percentile(periods, 0.99)),
        missed, percentile(scans, 0.5) / 1000.0, percentile(scans, 0.99) / 1000.0,
        percentile(result.storeUs, 0.5) / 1000.0, percentile(result.storeUs, 0.99) / 1000.0);
    std::fflush(stdout);
    return result;
}

// The same rows through a raw prepared statement into a database made as the program makes it,
// one transaction per sample at the run's interval; per-sample times.
QList<qint64> rawInsert(const Result &result, qint64 intervalMs)
{
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/raw.db3");
    {
        QSqlDatabase made = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("raw"));
        made.setDatabaseName(path);
        if (!made.open() || !ToolSchema::createMissingDelivered(made))
            qFatal("raw database not made");
        made.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("raw"));
    const QByteArray file = path.toUtf8();
    sqlite3 *db = nullptr;
    sqlite3_open(file.constData(), &db);
    sqlite3_stmt *insert = nullptr;
    sqlite3_prepare_v2(db, "insert into ParametersData values (?, ?, ?)", -1, &insert, nullptr);
    QList<qint64> times;
    QElapsedTimer pace;
    pace.start();
    qint64 slot = 0;
    for (const QList<Tool::Struct_ParametersData> &sample : result.rows) {
        const qint64 wait = slot - pace.elapsed();
        if (wait > 0)
            QThread::msleep(ulong(wait));
        slot += intervalMs;
        QList<QByteArray> texts;
        for (const Tool::Struct_ParametersData &row : sample)
            texts << row.Name.toUtf8() << row.Time.toString("yyyy-MM-dd hh:mm:ss.zzz").toUtf8()
                  << row.Data.join(',').toUtf8();
        QElapsedTimer clock;
        clock.start();
        sqlite3_exec(db, "begin", nullptr, nullptr, nullptr);
        for (int i = 0; i + 2 < texts.size(); i += 3) {
            for (int column = 0; column < 3; ++column)
                sqlite3_bind_text(insert, column + 1, texts.at(i + column).constData(), -1, SQLITE_STATIC);
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        sqlite3_exec(db, "commit", nullptr, nullptr, nullptr);
        times << clock.nsecsElapsed() / 1000;
    }
    sqlite3_finalize(insert);
    sqlite3_close(db);
    return times;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The drivers' log lines would drown the figures.
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false\n*.warning=false"));
    const qint64 seconds = argc > 1 ? QByteArray(argv[1]).toLongLong() : 30;
    const QList<Case> cases{{1, 8, 250},
                            {1, 8, 1000},
                            {1, 68, 250},
                            {1, 68, 1000},
                            {3, 8, 250},
                            {3, 8, 1000},
                            {3, 68, 250},
                            {3, 68, 1000},
                            {3, 68, 250, Stall::Periodic},
                            {3, 68, 250, Stall::Long}};
    Result reference;
    for (const Case &c : cases) {
        Result result = runCase(c, seconds);
        if (c.loggers == 3 && c.channels == 68 && c.intervalMs == 250 && c.stall == Stall::None)
            reference = result;
    }
    const QList<qint64> raw = rawInsert(reference, 250);
    const double run = percentile(reference.storeUs, 0.5);
    const double direct = qMax<qint64>(1, percentile(raw, 0.5));
    std::printf("raw insert per sample p50 %.3f ms p99 %.3f ms (3 x 68 ch, 250 ms rows)\n", direct / 1000.0,
                percentile(raw, 0.99) / 1000.0);
    std::printf("ratio: %.2f\n", run / direct);
    return 0;
}
