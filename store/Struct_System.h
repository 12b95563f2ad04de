#pragma once
// The one settings and run-state record of the program. The main window creates it at start-up,
// fills the settings part from table SystemSet and hands a pointer to every page and dialog that
// takes one; it lives until the process ends. Only the GUI thread writes it.

#include "Struct_ParametersChannel.h"
#include "Tool.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

struct Struct_System
{
    QString Version = QStringLiteral("V2.0.13");

    // Feature switches; changed ones take effect at the next start.
    bool Switch_ChannelTypeSet = false;
    bool Switch_ChannelParameterSet = false;
    bool Switch_ChannelConfig = false;
    bool Switch_ChannelCalibration = false;
    bool Switch_Notification = false;
    bool Switch_ExportADvanced = false;
    bool Switch_DeviceSupport = false;
    bool Switch_DeviceSet = false;

    int BackupCycle = 1; // days
    bool AutoBackup = false;
    QString BackupPath;
    QDateTime BackupTime; // invalid until the first automatic backup
    int DataAccuracy = 0; // decimals, 0..6
    QString SystemLanguage; // "中文" or anything else for English
    int EmailInterval = 0; // minutes
    bool EmailAutoTrigger = false;
    QStringList EmailAddress;

    // Loggers connected successfully since the program started.
    QList<Tool::Struct_Collection> Collections;

    // The acquisition project being started.
    bool SaveData = false;
    QString Mode;
    QString StartTime;
    QString EndTime;
    QStringList ProjectNames;
    QList<Tool::Struct_Collection> ProjectDevices;
    QList<Struct_ParametersChannel> ProjectChannels;

    // The calibration run being started.
    QString FieldModel;
    QString FieldSignalMode;
    QString FieldSignal1;
    QString FieldSignal2;
    QString CriteriaModel;
    QString CriteriaSignalMode;
    QString CriteriaSignal1;
    QString CriteriaSignal2;
    int StableDelay = 1; // minutes
    QStringList CalibrationPoints;
    Tool::Struct_Calibration CurrentCalibration;
    Tool::Struct_Collection CalibrationDevice;
    QList<Tool::Struct_CalibrationData> CalibrationResults;

    // The feature switches with their SystemSet row names (the field names), in the order of the
    // switch dialog's check boxes.
    struct Switch
    {
        const char *name;
        bool Struct_System::*field;
    };
    static constexpr Switch Switches[] = {
        {"Switch_ChannelTypeSet", &Struct_System::Switch_ChannelTypeSet},
        {"Switch_ChannelParameterSet", &Struct_System::Switch_ChannelParameterSet},
        {"Switch_ChannelConfig", &Struct_System::Switch_ChannelConfig},
        {"Switch_ChannelCalibration", &Struct_System::Switch_ChannelCalibration},
        {"Switch_Notification", &Struct_System::Switch_Notification},
        {"Switch_ExportADvanced", &Struct_System::Switch_ExportADvanced},
        {"Switch_DeviceSupport", &Struct_System::Switch_DeviceSupport},
        {"Switch_DeviceSet", &Struct_System::Switch_DeviceSet},
    };

    // Decimals for display: a stored value outside 0..6 never indexes past the accuracy choices.
    static constexpr int MaxDataAccuracy = 6;
    static int clampDataAccuracy(int value) { return qBound(0, value, MaxDataAccuracy); }
};
