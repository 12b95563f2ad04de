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

// The two-bit function codes a logger keeps for its channels: where the block sits and the
// function each code stands for. The last name also stands
// for every higher code, and a function the list does not name is written as the last code.
struct FunctionCodes
{
    uint reg = 0; // 0: the model keeps no per-channel functions
    uint registers = 4;
    QStringList names;

    int codeOf(const QString &function) const
    {
        const int code = names.indexOf(function);
        return code < 0 ? int(names.size()) - 1 : code;
    }
    QString nameOf(int code) const { return names.value(qMin(code, int(names.size()) - 1)); }

    // 0 "PT", 1 "CVD", 2 "ITS90".
    static FunctionCodes platinum(uint reg, uint registers = 4)
    {
        return {reg, registers, {Vocabulary::PlatinumPt, Vocabulary::PlatinumCvd, Vocabulary::PlatinumIts90}};
    }
    // 0 "Other", 1 "T(R)", 2 "R(T)".
    static FunctionCodes thermistor(uint reg, uint registers = 4)
    {
        const QStringList names{Vocabulary::LinearOther, Vocabulary::ThermistorTr, Vocabulary::ThermistorRt};
        return {reg, registers, names};
    }
};

struct MultiChannelProfile
{
    ModelDescription choices;
    ModbusSettingsRegisters settings = settings32();
    bool logRaw = true;                                      // a failed read logs raw bytes, else hex digits
    QStringList temperatureUnits{Vocabulary::Celsius};       // units read from the temperature block
    MultiChannelRegisters values;
    QList<CoefficientLayout> coefficients; // the first layout naming the channel's function wins

    // The channel set-up the logger keeps: function codes, wiring codes in the wiring block where
    // `wireBlock`, and the scan rate written with each scan set-up where `rateRegister` is not 0.
    FunctionCodes functionCodes;
    bool wireBlock = false;
    uint rateRegister = 0;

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

    // Platinum channels: functions "ITS90", "PT", "CVD", their editable columns, and six doubles
    // R0, A, B, C, A4, B4 in blocks of 24 registers from `coefficientBase`.
    void choosePlatinum(uint coefficientBase)
    {
        using namespace Coefficients;
        const QString pt = Vocabulary::PlatinumPt;
        const QString cvd = Vocabulary::PlatinumCvd;
        const QString its90 = Vocabulary::PlatinumIts90;
        choices.functions = QStringList{its90, pt, cvd};
        choices.editable = {{{pt, cvd}, {A, B, C, R0}}, {{its90}, {A, B, C, R0, A4, B4}}};
        CoefficientLayout six;
        six.fields = {R0, A, B, C, A4, B4};
        six.base = coefficientBase;
        six.stride = 24;
        coefficients = {six};
    }

    // Thermistor channels: the `polynomial` functions with four doubles A, B, C, D, and "Other"
    // with A and B as floats, in blocks of 16 registers from `coefficientBase`.
    void chooseThermistor(const QStringList &polynomial, uint coefficientBase)
    {
        using namespace Coefficients;
        const QString other = Vocabulary::LinearOther;
        choices.functions = polynomial + QStringList{other};
        choices.editable = {{polynomial, {A, B, C, D}}, {{other}, {A, B}}};
        CoefficientLayout four;
        four.functions = polynomial;
        four.fields = {A, B, C, D};
        four.base = coefficientBase;
        CoefficientLayout linear;
        linear.fields = {A, B};
        linear.base = coefficientBase;
        linear.floats = true;
        coefficients = {four, linear};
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
