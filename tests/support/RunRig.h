#pragma once
// The run rig: what a test of an on-line run starts from (and the live pages, CSV and calibration
// tests after it): a scratch database, simulated loggers served on TCP 127.0.0.1 or a pty whose
// channels report channel + 0.001 × scan index, a plan built from them, the run made and started
// as the window starts it, and what it stored read back. Link tovrel_projects_core, tovrel_sim,
// tovrel_sim_scpi and tovrel_sim_modbus.

#include "Clock.h"
#include "LockedSpy.h"
#include "LoggerRecord.h"
#include "MultiChannelSim.h"
#include "OnlineRun.h"
#include "ScpiSim.h"
#include "ScratchDatabase.h"
#include "SimEndpoint.h"
#include "ToolComm.h"
#include "ToolSql.h"
#include "Vocabulary.h"

#include <QtTest>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace tovrel::test {

// A simulator whose channels take the value of each scan before it is read: channel n (counted
// from 1) reports n + 0.001 × the scan's index, the first scan being 0. It counts the scans it
// answered.
class ScanValues : public SimProtocol
{
public:
    using IsScan = std::function<bool(const QByteArray &request)>;
    using SetValues = std::function<void(int scan)>;

    ScanValues(std::unique_ptr<SimProtocol> inner, IsScan isScan, SetValues setValues)
        : m_inner(std::move(inner))
        , m_isScan(std::move(isScan))
        , m_setValues(std::move(setValues))
    {
        m_setValues(0);
    }
    QList<SimExchange> take(QByteArray &input) override
    {
        const QList<SimExchange> exchanges = m_inner->take(input);
        for (const SimExchange &exchange : exchanges) {
            if (m_isScan(exchange.request))
                m_setValues(++m_scans);
        }
        return exchanges;
    }
    int onlyAtBaud() const override { return m_inner->onlyAtBaud(); }

    int scans() const { return m_scans; }
    static double value(int channel, int scan) { return channel + 0.001 * scan; }

private:
    std::unique_ptr<SimProtocol> m_inner;
    IsScan m_isScan;
    SetValues m_setValues;
    std::atomic<int> m_scans{0};
};

struct RigLogger
{
    Tool::Struct_Collection record;
    ScanValues *sim = nullptr;           // owned by the endpoint
    std::shared_ptr<ScpiSimState> scpi;  // the SCPI logger's state
    ModbusSimProtocol *modbus = nullptr; // the Modbus logger's registers
    std::unique_ptr<SimEndpoint> endpoint;

    int scans() const { return sim->scans(); }
};

// An SCPI logger of the second-generation family, its first `channels` channels on.
inline std::unique_ptr<RigLogger> scpiLogger(SimEndpoint::Link link, double interval, int channels = 8,
                                             const QString &model = QStringLiteral("VQ20-NTC-V2"))
{
    auto logger = std::make_unique<RigLogger>();
    logger->scpi = ScpiSim::newState(model);
    for (int i = 0; i < channels; ++i)
        logger->scpi->channels[i].open = true;
    std::shared_ptr<ScpiSimState> state = logger->scpi;
    auto sim = std::make_unique<ScanValues>(
        ScpiSim::create(model, state),
        [](const QByteArray &request) { return request.startsWith("DATA:OFFS?"); },
        [state](int scan) {
            QMutexLocker locker(&state->mutex);
            for (int i = 0; i < state->channels.size(); ++i)
                state->channels[i].value = ScanValues::value(i + 1, scan);
        });
    logger->sim = sim.get();
    logger->endpoint = std::make_unique<SimEndpoint>(std::move(sim), link);
    logger->record = loggerRecord(model, state->identity, *logger->endpoint, channels, interval);
    return logger;
}

// The 16-channel KV40 thermistor logger, all channels on, read in "℃".
inline std::unique_ptr<RigLogger> kvLogger(SimEndpoint::Link link, double interval)
{
    constexpr int Channels = 16;
    auto logger = std::make_unique<RigLogger>();
    std::unique_ptr<ModbusSimProtocol> inner = ModbusSim::kv40Ntc16();
    ModbusSimProtocol *modbus = inner.get();
    logger->modbus = modbus;
    const quint16 base = ModbusSim::MultiChannel::Temperatures;
    auto sim = std::make_unique<ScanValues>(
        std::move(inner),
        [base](const QByteArray &request) {
            // An RTU read of holding registers starting at the temperature block.
            return request.size() >= 8 && quint8(request.at(1)) == 0x03 &&
                   quint16((quint8(request.at(2)) << 8) | quint8(request.at(3))) == base;
        },
        [modbus, base](int scan) {
            for (int i = 0; i < Channels; ++i)
                modbus->setDouble(quint16(base + 4 * i), ScanValues::value(i + 1, scan));
        });
    logger->sim = sim.get();
    logger->endpoint = std::make_unique<SimEndpoint>(std::move(sim), link);
    logger->record = loggerRecord(QStringLiteral("KV40"), QStringLiteral("DAQ-NTC16C"), *logger->endpoint,
                                  Channels, interval);
    return logger;
}

struct RunRig
{
    RunRig()
    {
        if (!database.isReady())
            qFatal("scratch database not ready");
    }
    ~RunRig() { run.reset(); }
    RunRig(const RunRig &) = delete;
    RunRig &operator=(const RunRig &) = delete;

    RigLogger &add(std::unique_ptr<RigLogger> logger)
    {
        if (!logger->endpoint->isListening())
            qFatal("simulated logger did not start");
        loggers.push_back(std::move(logger));
        plan.loggers << loggers.back()->record;
        return *loggers.back();
    }
    // An SCPI logger over TCP with every channel in project "P1" and a KV40 over a pty with every
    // channel in "P2", both at `interval`.
    std::pair<RigLogger &, RigLogger &> addScpiAndKv(double interval)
    {
        RigLogger &scpi = add(scpiLogger(SimEndpoint::Link::Tcp, interval));
        RigLogger &kv = add(kvLogger(SimEndpoint::Link::Pty, interval));
        plan.projectNames = QStringList{QStringLiteral("P1"), QStringLiteral("P2")};
        assign(0, 0);
        assign(1, 1);
        return {scpi, kv};
    }
    // The one logger of a run with every channel in the one project "P1".
    RigLogger &addSole(std::unique_ptr<RigLogger> logger)
    {
        RigLogger &added = add(std::move(logger));
        plan.projectNames = QStringList{QStringLiteral("P1")};
        assign(0, 0);
        return added;
    }
    // Every registered channel of a logger into a project, with the same correction.
    void assign(int logger, int project, double m = 1.0, double b = 0.0, int first = 0, int count = -1)
    {
        const Tool::Struct_Collection &record = plan.loggers.at(logger);
        const int last = count < 0 ? record.CHSerial.size() : first + count;
        for (int k = first; k < last; ++k) {
            Struct_ParametersChannel entry;
            entry.Device = quint32(logger);
            entry.Project = project;
            entry.Channel = record.CHSerial.at(k);
            entry.Type = entry.Range = entry.Wire = QStringLiteral("Auto");
            entry.Unit = entry.DisplayUnit = record.CHUnit.at(k);
            entry.Offset_M = m;
            entry.Offset_B = b;
            plan.channels << entry;
        }
    }
    // A run from now (the clock's) for spanMs; 0 for no end.
    void setTimes(qint64 spanMs, qint64 startInMs = 0)
    {
        plan.start = Clock::instance().now().addMSecs(startInMs);
        plan.end = plan.start.addMSecs(spanMs);
    }

    // Makes and starts the run as the window does: a set-up that succeeded goes on to sampling.
    OnlineRun &start()
    {
        run = std::make_unique<OnlineRun>(plan);
        setupSpy = std::make_unique<LockedSpy>(run.get(), &OnlineRun::setupFinished);
        infoSpy = std::make_unique<LockedSpy>(run.get(), &OnlineRun::information);
        stateSpy = std::make_unique<LockedSpy>(run.get(), &OnlineRun::stateChanged);
        QObject::connect(run.get(), &OnlineRun::setupFinished, run.get(),
                         [this](bool ok) {
                             if (ok)
                                 run->startSampling();
                         });
        run->start();
        return *run;
    }
    bool isOver() const
    {
        return run->state() == OnlineRun::State::Finished || run->state() == OnlineRun::State::Failed;
    }
    // The states the run went through, in order.
    QList<OnlineRun::State> states() const
    {
        QList<OnlineRun::State> list;
        for (const QVariant &state : stateSpy->firsts())
            list << state.value<OnlineRun::State>();
        return list;
    }
    QStringList information() const { return infoSpy->texts(); }
    // The contents of the audit log's rows of one type, oldest first.
    static QStringList auditRows(const QString &type)
    {
        QList<Tool::Struct_AuditLog> list;
        Tool::getAuditLog(list, QString(), QString(), QString());
        QStringList contents;
        for (const Tool::Struct_AuditLog &row : list) {
            if (row.Type == type)
                contents << row.Content;
        }
        return contents;
    }
    // The same rows' texts, each without the detail after its first blank.
    static QStringList auditHeads(const QString &type)
    {
        QStringList heads;
        for (const QString &row : auditRows(type))
            heads << row.section(QLatin1Char(' '), 0, 0);
        return heads;
    }
    QList<Tool::Struct_ParametersData> rows(const QString &project) const
    {
        QList<Tool::Struct_ParametersData> list;
        Tool::getParametersData(list, project);
        return list;
    }
    // The stored project records, every one for an empty search.
    QList<Tool::Struct_Parameters> records(const QString &search = QString()) const
    {
        QList<Tool::Struct_Parameters> list;
        Tool::queryParameters(list, search);
        return list;
    }

    ScratchDatabase database;
    std::vector<std::unique_ptr<RigLogger>> loggers;
    RunPlan plan;
    std::unique_ptr<OnlineRun> run;
    // Recorded in the run's thread; the run is gone before them.
    std::unique_ptr<LockedSpy> setupSpy;
    std::unique_ptr<LockedSpy> infoSpy;
    std::unique_ptr<LockedSpy> stateSpy;
};

// Another connection holding DAQ.db3 as another program would: from its making a transaction begun
// with `begin` ("begin immediate" or "begin exclusive": a write lock), until release() or the end
// of its scope.
class DatabaseHold
{
public:
    explicit DatabaseHold(const QString &begin = QStringLiteral("begin immediate"))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), Name);
        db.setDatabaseName(QStringLiteral("DAQ.db3"));
        m_held = db.open() && ToolSql::exec(db, begin);
    }
    ~DatabaseHold()
    {
        release();
        QSqlDatabase::database(Name, false).close();
        QSqlDatabase::removeDatabase(Name);
    }
    DatabaseHold(const DatabaseHold &) = delete;
    DatabaseHold &operator=(const DatabaseHold &) = delete;

    bool isHeld() const { return m_held; }
    // Commits; true when the hold was there and has ended.
    bool release()
    {
        const bool released = m_held && ToolSql::exec(QSqlDatabase::database(Name, false), QStringLiteral("commit"));
        m_held = false;
        return released;
    }

private:
    static inline const QString Name = QStringLiteral("hold");
    bool m_held = false;
};

// The scan each stored row came from, read back from its first channel (1 + 0.001 × scan).
inline QList<int> scanIndices(const QList<Tool::Struct_ParametersData> &rows)
{
    QList<int> scans;
    for (const Tool::Struct_ParametersData &row : rows)
        scans << qRound((row.Data.value(0).toDouble() - 1.0) / 0.001);
    return scans;
}

// 0, 1, … count − 1: the scan indices of a run that lost and doubled nothing.
inline QList<int> consecutive(int count)
{
    QList<int> list;
    for (int k = 0; k < count; ++k)
        list << k;
    return list;
}

} // namespace tovrel::test
