#pragma once
// The connection of the temperature field or of the standard as the calibration page keeps it and
// its connection dialog edits it: only texts, from which the run creates its own instruments.

#include <QString>

struct Struct_DeviceSetting
{
    QString Model;          // the field's type or the standard's model; anything else: no device
    QString SignalMode;     // the stored connection kind ("串口", "网络", "蓝牙"); other texts: none
    QString Signal1;        // port name, IPv4 address or Bluetooth device name
    QString Signal2;        // baud rate, TCP port, or empty for Bluetooth
    bool Connected = false; // ready: true after a successful test, false after a failed one
};
