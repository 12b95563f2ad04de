#pragma once
// CalibrationPlan: what one calibration run works on, copied once from the settings record when
// the run is made: the field and the standard as the page configured them, the set-points, the
// project, the logger and the channel records with the points an earlier run of the project
// collected. The run never reads the settings record again.

#include "Struct_Channel.h"
#include "Tool.h"

#include <QList>
#include <QMetaType>
#include <QString>

struct Struct_System;

// A run hands copies of its project and records to the GUI thread in queued signals.
Q_DECLARE_METATYPE(Tool::Struct_Calibration)
Q_DECLARE_METATYPE(Tool::Struct_CalibrationData)

struct CalibrationPlan
{
    QString fieldModel;
    QString fieldSignalMode, fieldSignal1, fieldSignal2;
    QString criteriaModel;
    QString criteriaSignalMode, criteriaSignal1, criteriaSignal2;
    int stableDelayMinutes = 0;
    QList<double> setpoints;
    Tool::Struct_Calibration project;
    Tool::Struct_Collection logger;
    QList<Tool::Struct_CalibrationData> records; // one per calibrated channel, in channel order

    // The most points a manual run has buttons for.
    static constexpr int ManualPoints = 9;

    static CalibrationPlan fromSettings(const Struct_System &settings);

    // A field the run can drive is configured: the run sets the points itself.
    bool automatic() const;
    // A standard gives the reference; otherwise the user types it at every manual point.
    bool readsStandard() const;
    // The points the records already hold (all records grow together).
    int collected() const;
    // The channel set-up the logger is given: one channel per record, read as raw resistance.
    QList<Struct_Channel> channels() const;
};
