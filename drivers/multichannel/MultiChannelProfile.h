#pragma once
// What one model of the KV, PN and PW family is, as data: the choices the pages offer, where the
// settings, values and coefficients sit, how a scan reads its values and which model text the
// opening accepts. Each driver class of the family holds one constant profile and hands it to
// CollectionMultiChannel, which implements the operations from it; a class overrides an operation
// only where its instrument truly works otherwise.

#include "Coefficients.h"
#include "CollectionModbus.h"
#include "ModelDescription.h"
#include "Vocabulary.h"

// Registers of the family beyond the common settings block.
namespace MultiChannelRegister {
enum : uint {
    Conversion = 0x000B,     // two-bit conversion codes, four registers
    ChannelState64 = 0x000D, // the 64-channel on/off bitmap, four registers
    WireBlock = 0x0019,      // two-bit wiring codes, eight registers
    TypeBlock = 0x0021,      // two-bit platinum function codes, eight registers
    Temperatures = 0x0019,   // a double a channel
    Resistances = 0x0059,    // a double a channel
    Coefficients = 0x0099,   // four doubles a channel, 16 registers apart
};
}

// Where a model keeps its values.
struct MultiChannelRegisters
{
    uint temperatures = MultiChannelRegister::Temperatures;
    uint resistances = MultiChannelRegister::Resistances;
    uint calibration = MultiChannelRegister::Coefficients; // the four doubles getCalibration reaches
    bool bulk = false; // a scan reads each value block in one request, its reply taken as bytes
};

// How the coefficients of the functions it names sit in a channel's block (index = channel number
// − 1): `fields` in register order as doubles or floats, after `zerosFirst` values the drivers
// write as 0 and do not read.
struct CoefficientLayout
{
    QStringList functions; // empty: every function no other layout names
    QList<Coefficients::Field> fields;
    uint base = MultiChannelRegister::Coefficients;
    uint stride = 16;
    bool floats = false;
    int zerosFirst = 0;

    uint registersPerValue() const { return floats ? 2 : 4; }
    uint registers() const { return registersPerValue() * uint(zerosFirst + fields.size()); }
};

struct MultiChannelProfile
{
    ModelDescription choices;
    ModbusSettingsRegisters settings = settings32();
    bool logRaw = true;                                      // a failed read logs raw bytes, else hex digits
    QStringList temperatureUnits{Vocabulary::Celsius};       // units read from the temperature block
    MultiChannelRegisters values;
    QList<CoefficientLayout> coefficients; // the first layout naming the channel's function wins
    bool longerCodeReplies = false; // a code block's read and write are taken at any reply at least as long
    bool rtuOnly = false; // requests always in RTU framing; the opening tries no Modbus TCP

    // The model text the opening accepts: it begins with `modelPrefix` and, where `markIndex` is
    // not negative, holds `mark` at that index.
    QString modelPrefix = QStringLiteral("DAQ");
    int markIndex = -1;
    QString mark;

    bool acceptsModel(const QString &model) const
    {
        return model.startsWith(modelPrefix) && (markIndex < 0 || model.mid(markIndex, mark.size()) == mark);
    }
    const CoefficientLayout *layoutOf(const QString &function) const
    {
        const CoefficientLayout *other = nullptr;
        for (const CoefficientLayout &layout : coefficients) {
            if (layout.functions.contains(function))
                return &layout;
            if (layout.functions.isEmpty() && !other)
                other = &layout;
        }
        return other;
    }

    // The settings block of the family: the channel bitmap of 32 channels at 0x0003, from 1.
    static ModbusSettingsRegisters settings32()
    {
        ModbusSettingsRegisters settings;
        settings.channelNumbering = ModbusFrame::Numbering::FromOne;
        return settings;
    }
    // The 64-channel bitmap at 0x000D.
    static ModbusSettingsRegisters settings64()
    {
        ModbusSettingsRegisters settings = settings32();
        settings.channelMap = MultiChannelRegister::ChannelState64;
        settings.channelMapBits = 64;
        settings.channelMapReadRegisters = 4;
        return settings;
    }
};
