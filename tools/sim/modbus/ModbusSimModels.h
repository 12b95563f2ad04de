#pragma once
// The Modbus loggers as simulator models: a ModbusSimProtocol seeded with a model's
// registers (the common settings block, model text, version and the model's own values), ready to
// serve. Tests change the seeds and the dialect through the protocol's setters.

#include "ModbusSimProtocol.h"

#include <QStringList>
#include <memory>

namespace ModbusSim {

// Register layout of the common settings block every model here carries.
struct SettingsBlock
{
    quint8 address = 1;
    quint8 baudIndex = 3;
    QByteArray ip = QByteArray::fromHex("c0a80196");   // 192.168.1.150
    QByteArray mask = QByteArray::fromHex("ffffff00"); // 255.255.255.0
    quint16 port = 5000;
    quint8 filterIndex = 0;
    QByteArray model;
    quint16 version = 0x0102;
};
void seedSettings(ModbusSimProtocol &sim, const SettingsBlock &block);

// VQ90: 21 channels; temperature of index i at 25 + 4i, resistance at 109 + 4i, seeded as
// vq90Temperature(i) and vq90Resistance(i); all channels on.
std::unique_ptr<ModbusSimProtocol> vq90(bool rtd);
double vq90Temperature(int index);
double vq90Resistance(int index);
// A VQ90 whose channel set-up clears every channel's coefficients, as some firmware does: from
// now on each write of the channel bitmap (a set-up's last step) zeroes the reference block and
// every channel block. `sim` must come from vq90().
void setVq90SetupClears(ModbusSimProtocol &sim, bool clears);

// VQ40_N card logger: answers Modbus TCP when `tcp`, else RTU. Cards in slots 0 (thermistor),
// 1 (platinum) and 2 (thermocouple); channel value at position p of card c: vq40Value(c, p).
std::unique_ptr<ModbusSimProtocol> vq40n(bool tcp = false);
double vq40Value(int card, int position);
// Marks the cards in `kinds` (slot → kind code 1 NTC, 2 RTD, 3 TC) present, all others absent.
void setVq40Cards(ModbusSimProtocol &sim, const QList<QPair<int, int>> &kinds);

QStringList names();
std::unique_ptr<SimProtocol> create(const QString &name); // null for an unknown name

} // namespace ModbusSim
