#pragma once
// The channel parameter record every driver, dialog and the calibration pass around.

#include <QMetaType>
#include <QString>

// One channel's parameter set, passed by value between drivers, dialogs and calibration.
struct Struct_Channel
{
    quint32 Number = 0;
    QString Type;  // sensor type key ("热敏电阻", "铂电阻", "热电偶", ...)
    QString Range; // conversion function ("R(T)", "T(R)", "CVD", "ITS90", "PT385", ...)
    QString Wire;  // wiring ("二线制", "三线制", "四线制")
    QString Unit;
    QString A, B, C, D, R0, A4, B4;
    float Offset_M = 1.0f; // value = Offset_M * x + Offset_B
    float Offset_B = 0.0f;
    QString Parameter1, Parameter2; // model-specific; "NULL" where the model has none
};
Q_DECLARE_METATYPE(Struct_Channel)
