#pragma once
// The calibration rig: what a test of a calibration run starts from. A scratch database, a
// simulated temperature field of a calibration type served on a pty or TCP 127.0.0.1 (or none, for
// a manual run), a simulated platinum logger on TCP whose channels follow the field's temperature
// through the coupled fixture, and the settings record the calibration page would hand over.
// Link tovrel_calibration_core, tovrel_sim_fields, tovrel_sim_scpi and tovrel_testdrivers (the
// thermometer's fake Bluetooth stack).

#include "CalibrationImageStore.h"
#include "CalibrationPacing.h"
#include "CalibrationPlan.h"
#include "CalibrationRun.h"
#include "CalibrationStore.h"
#include "CoupledField.h"
#include "FieldPacing.h"
#include "FieldSim.h"
#include "LockedSpy.h"
#include "LoggerRecord.h"
#include "ScopedPacing.h"
#include "ScpiSeeds.h"
#include "ScpiSim.h"
#include "ScratchDatabase.h"
#include "SimEndpoint.h"
#include "Struct_System.h"
#include "ThermometerPeer.h"

#include <QtTest>
#include <memory>
#include <optional>

namespace tovrel::test {

// How long a test waits at most for a run to reach a step or its end: an upper bound for a loaded
// machine (a whole run takes about a second), not a time the run must keep.
constexpr int RunStepMs = 90000;

// One calibrated channel: its sensor's truth and the conversion method it is fitted by.
struct RigChannel
{
    SensorTruth sensor;
    QString range;
};

// The coefficients every rig channel has before a run: what a channel whose rule is not met keeps.
inline QStringList previousCoefficients()
{
    // A, B, C, D, R0, A4, B4
    return {QStringLiteral("3.9083000000E-03"), QStringLiteral("-5.7750000000E-07"),
            QStringLiteral("0.0000000000E+00"), QStringLiteral("0.0000000000E+00"),
            QStringLiteral("1.0000000000E+02"), QStringLiteral("0.0000000000E+00"),
            QStringLiteral("0.0000000000E+00")};
}

// The run's own pauses short for the rest of the test program: a stability period of 30 ms, a
// stable-delay minute of 20 ms; and the pauses of the furnace, the thermometer and the logger's
// settings writes at 0.
inline void shortCalibrationPauses()
{
    changePacing([](CalibrationPacing &p) {
        p.stabilityPeriodMs = 30;
        p.minuteMs = 20;
    });
    changePacing([](FieldPacing &p) {
        p.fieldStartPauseMs = 0;
        p.fieldSetPauseMs = 0;
        p.thermometerPauseMs = 0;
    });
    changePacing([](Pacing &p) {
        p.channelStatePauseMs = 0;
        p.gainPauseMs = 0;
        p.scpiRetryPauseMs = 0;
    });
}

// Channel 4 open at two wires and channel 5 closed, holding gains, offsets and coefficients that a
// float, a rounded text or a sign lost would change: what a give-back must leave to the bit.
inline void plantUnroundedChannels(QVector<ScpiSimChannel> &c)
{
    c[3].open = true;
    c[3].wire = 2;
    c[3].gain = 12345.678901;
    c[3].offset = 99999.999999;
    c[3].rtdCoefficients = {100.567, 3.9083e-3, -5.775e-7, -4.183e-12, 1.5e-300, -0.0};
    c[4].gain = 0.9999;
    c[4].offset = -0.034;
    c[4].rtdCoefficients = {100.567, 1.234567890123e-3, -0.0, 9.87654321e+200, 0.0, 42.0};
}

// The key of the rig's calibration project.
constexpr const char *RigProjectKey = "2026-12-13 08:00:00";

// The settings record the calibration page hands over for a run of `channels` at `points`: the
// field `fieldType` at `fieldAddress` (TCP `fieldPort`, or a pty at 9600 baud when it is 0; no
// field when the type is empty) and `logger`. For the rig and for a child process that runs a
// calibration on the rig's simulators.
inline Struct_System rigSettings(const QString &fieldType, const QString &fieldAddress, quint16 fieldPort,
                                 const Tool::Struct_Collection &logger, const QList<RigChannel> &channels,
                                 const QList<double> &points)
{
    Struct_System settings;
    const bool referenceField = fieldType.endsWith(QLatin1String("-R"));
    settings.FieldModel = fieldType.isEmpty() ? QStringLiteral("Other") : fieldType;
    if (!fieldType.isEmpty()) {
        const bool tcp = fieldPort != 0;
        settings.FieldSignalMode = tcp ? Vocabulary::Network : Vocabulary::Serial;
        settings.FieldSignal1 = fieldAddress;
        settings.FieldSignal2 = tcp ? QString::number(fieldPort) : QStringLiteral("9600");
    }
    settings.CriteriaModel = referenceField ? fieldType : QStringLiteral("Other");
    settings.StableDelay = 1;
    for (double point : points)
        settings.CalibrationPoints << QString::number(point, 'g', 6);
    settings.CalibrationDevice = logger;
    settings.CurrentCalibration.TimeName = QString::fromLatin1(RigProjectKey);
    settings.CurrentCalibration.Model = settings.CalibrationDevice.Model;
    settings.CurrentCalibration.Serial = settings.CalibrationDevice.Serial;
    settings.CurrentCalibration.CHNumber = settings.CalibrationDevice.CHSerial;
    const QStringList previous = previousCoefficients();
    for (int i = 0; i < channels.size(); ++i) {
        Tool::Struct_CalibrationData record;
        record.Name = settings.CurrentCalibration.TimeName;
        record.Number = QString::number(i + 1);
        record.Type = channels.at(i).sensor.kind == SensorTruth::Kind::Thermistor ? Vocabulary::Thermistor
                                                                                  : Vocabulary::Platinum;
        record.Range = channels.at(i).range;
        record.Wire = Vocabulary::FourWire;
        record.A = previous.at(0);
        record.B = previous.at(1);
        record.C = previous.at(2);
        record.D = previous.at(3);
        record.R0 = previous.at(4);
        record.A4 = previous.at(5);
        record.B4 = previous.at(6);
        record.Offset_M = QStringLiteral("1");
        record.Offset_B = QStringLiteral("0");
        record.Parameter1 = record.Parameter2 = QStringLiteral("NULL");
        settings.CalibrationResults << record;
    }
    return settings;
}

struct CalibrationRig
{
    // A platinum logger, or a thermistor logger where the channels are thermistors.
    static QString loggerModelFor(const QList<RigChannel> &channels)
    {
        const bool thermistors =
            !channels.isEmpty() && channels.first().sensor.kind == SensorTruth::Kind::Thermistor;
        return thermistors ? QStringLiteral("VQ20-NTC-V2") : QStringLiteral("VQ20-RTD-V2");
    }
    static constexpr const char *TimeName = RigProjectKey;

    // `fieldType` empty: no field (a manual run). The field stands at 20 °C, moves fast and
    // settles in 20 ms. The logger is a SCPI logger numbered from 1: `model` where named, else the one
    // loggerModelFor picks.
    CalibrationRig(const QString &fieldType, SimEndpoint::Link link, const QList<RigChannel> &channels,
                   const QList<double> &points, const QString &model = QString())
        : loggerModel(model.isEmpty() ? loggerModelFor(channels) : model)
        , fieldState(FieldSim::newState(fieldType.isEmpty() ? QStringLiteral("Brasel") : fieldType))
        , loggerState(ScpiSim::newState(loggerModel))
        , channels(channels)
    {
        // The calibration tables are made at the program's start, not delivered.
        const QSqlDatabase db = QSqlDatabase::database();
        if (!database.isReady() || !ToolSchema::createTable(db, QStringLiteral("Calibration")) ||
            !ToolSchema::createTable(db, QStringLiteral("CalibrationData")) ||
            !ToolSchema::createTable(db, QStringLiteral("CalibrationImage")))
            qFatal("scratch database not ready");
        {
            QMutexLocker lock(&fieldState->mutex);
            fieldState->setTemperature(20.0);
            fieldState->ratePerSecond = 4000.0;
            fieldState->settleMs = 20;
        }
        QList<SensorTruth> sensors;
        for (int i = 0; i < channels.size(); ++i) {
            loggerState->channels[i].open = true;
            sensors << channels.at(i).sensor;
        }
        coupled = std::make_unique<CoupledField>(fieldState, loggerState, sensors);
        auto logger = ScpiSim::create(loggerModel, loggerState);
        loggerSim = logger.get();
        loggerEndpoint = std::make_unique<SimEndpoint>(std::move(logger), SimEndpoint::Link::Tcp);
        if (!fieldType.isEmpty())
            fieldEndpoint = std::make_unique<SimEndpoint>(FieldSim::create(fieldType, fieldState), link);
        fillSettings(fieldType, points);
    }

    // The thermometer as the standard, streaming the field's true temperature.
    void useThermometer()
    {
        thermometer.emplace();
        thermometer->stream([this] { return coupled->temperature(); }, 10);
        settings.CriteriaModel = QStringLiteral("LK VQ50");
        settings.CriteriaSignalMode = Vocabulary::Bluetooth;
        settings.CriteriaSignal1 = thermometer->name();
        settings.CriteriaSignal2.clear();
    }
    // The points a project holds already: the true readings at the first `count` points.
    void storePoints(int count)
    {
        for (int i = 0; i < settings.CalibrationResults.size(); ++i) {
            Tool::Struct_CalibrationData &record = settings.CalibrationResults[i];
            for (int p = 0; p < count; ++p) {
                const double t = Tool::StringToDouble(settings.CalibrationPoints).at(p);
                record.CList << QString::number(t, 'f', 6);
                record.DList << QString::number(channels.at(i).sensor.resistance(t), 'f', 8);
            }
        }
    }
    // Manual runs: the field (not driven) stands at `celsius`, and so do the sensors.
    void standAt(double celsius)
    {
        QMutexLocker lock(&fieldState->mutex);
        fieldState->setTemperature(celsius);
        fieldState->temperature();
    }

    CalibrationPlan plan() const { return CalibrationPlan::fromSettings(settings); }

    // The logger's requests of one head ("TEMP:RTD:COEF" ...), as they came.
    QStringList loggerRequests(const QString &head) const
    {
        QStringList lines;
        for (const SimLogEntry &entry : loggerEndpoint->log()) {
            const QString line = QString::fromLatin1(entry.request).trimmed();
            if (line.startsWith(head))
                lines << line;
        }
        return lines;
    }
    // Neither the logger's nor the field's link (TCP) is held open any more.
    bool linksClosed() const
    {
        return loggerEndpoint->openConnectionCount() == 0 &&
               (!fieldEndpoint || fieldEndpoint->port() == 0 || fieldEndpoint->openConnectionCount() == 0);
    }
    // The channel's coefficients in the simulated logger: R0, A, B, C, A4, B4.
    QVector<double> loggerCoefficients(int channel) const
    {
        QMutexLocker lock(&loggerState->mutex);
        return loggerState->channels.at(channel).rtdCoefficients;
    }
    // The stored record of channel `index`.
    Tool::Struct_CalibrationData stored(int index) const
    {
        Tool::Struct_CalibrationData record;
        Tool::getCalibrationData(record, QString::fromLatin1(TimeName), QString::number(index + 1));
        return record;
    }

    ScratchDatabase database;
    const QString loggerModel;
    std::shared_ptr<FieldSimState> fieldState;
    std::shared_ptr<ScpiSimState> loggerState;
    QList<RigChannel> channels;
    std::unique_ptr<CoupledField> coupled;
    ScpiSimProtocol *loggerSim = nullptr; // owned by its endpoint
    std::unique_ptr<SimEndpoint> loggerEndpoint;
    std::unique_ptr<SimEndpoint> fieldEndpoint;
    std::optional<ThermometerPeer> thermometer;
    Struct_System settings;

private:
    void fillSettings(const QString &fieldType, const QList<double> &points)
    {
        const bool tcp = fieldEndpoint && fieldEndpoint->port() != 0;
        settings = rigSettings(
            fieldType, fieldEndpoint ? fieldEndpoint->address() : QString(), tcp ? fieldEndpoint->port() : 0,
            loggerRecord(loggerModel, loggerState->identity, *loggerEndpoint, int(channels.size()), 1.0),
            channels, points);
    }
};

// A run of the rig's plan with spies on what it reports; what it hands over to save is stored in
// the test's thread, as the dialog stores it.
struct RunWatch
{
    explicit RunWatch(const CalibrationPlan &plan)
        : run(std::make_unique<CalibrationRun>(plan))
        , saves(run.get(), &CalibrationRun::saveRequested)
        , failures(run.get(), &CalibrationRun::failure)
        , collected(run.get(), &CalibrationRun::pointCollected)
        , states(run.get(), &CalibrationRun::pointState)
        , lines(run.get(), &CalibrationRun::logLine)
        , incomplete(run.get(), &CalibrationRun::writeBackIncomplete)
    {
        QObject::connect(run.get(), &CalibrationRun::saveRequested, run.get(), &CalibrationStore::save);
        // As the dialog: the image kept of the logger goes once the last save is in.
        QObject::connect(run.get(), &CalibrationRun::imageReleased, run.get(),
                         [](const QString &model, const QString &serial) {
                             CalibrationImageStore::remove(model, serial);
                         });
    }
    ~RunWatch() { run.reset(); }
    RunWatch(const RunWatch &) = delete;
    RunWatch &operator=(const RunWatch &) = delete;
    bool over() const { return !run->isActive(); }
    QStringList failureTexts() const { return failures.texts(); }
    // What the run said the logger did not get, one text per end.
    QStringList incompleteTexts() const { return incomplete.texts(); }
    bool logged(const QString &text) const { return !lines.texts().filter(text).isEmpty(); }
    // The records the last save handed over.
    QList<Tool::Struct_CalibrationData> lastSaved() const
    {
        return saves.isEmpty() ? QList<Tool::Struct_CalibrationData>()
                               : saves.last().at(1).value<QList<Tool::Struct_CalibrationData>>();
    }

    std::unique_ptr<CalibrationRun> run;
    // Recorded in the run's thread; the run is gone before them.
    LockedSpy saves;
    LockedSpy failures;
    LockedSpy collected;
    LockedSpy states;
    LockedSpy lines;
    LockedSpy incomplete;
};

// Waits until the run has ended, at most `timeoutMs`; what it handed over before it ended (its last
// save, its image's release) is taken.
inline bool runsTo(RunWatch &watch, int timeoutMs = RunStepMs)
{
    QElapsedTimer timer;
    timer.start();
    while (watch.run->isActive() && timer.elapsed() < timeoutMs)
        QTest::qWait(10);
    QCoreApplication::processEvents();
    return !watch.run->isActive();
}

} // namespace tovrel::test
