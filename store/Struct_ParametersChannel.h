#pragma once
// One channel of an acquisition run's channel table: which logger and project it belongs to, its
// correction, display unit and limits. Kept here, beside the settings record that carries the
// table from the channel dialog to the run.

#include <QString>
#include <QtGlobal>

struct Struct_ParametersChannel
{
    quint32 Device = 0;  // position of the logger in Struct_System::ProjectDevices
    qint32 Project = -1; // position of the project in Struct_System::ProjectNames, -1 for none
    QString Channel;
    QString Type;
    QString Range;
    QString Wire;
    QString Unit;
    double Offset_M = 1.0;
    double Offset_B = 0.0;
    QString DisplayUnit;
    bool LowNotify = false;
    double Low = 0.0;
    bool HighNotify = false;
    double High = 100.0;
};
