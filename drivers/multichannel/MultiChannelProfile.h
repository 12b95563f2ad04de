#pragma once
// What one model of the KV, PN and PW family is, as data: the choices the pages offer, where the
// settings, values and coefficients sit, how a scan reads its values and which model text the
// opening accepts, and the named parts the rows of KvRows.cpp and ModuleRows.cpp compose a model
// from. Each driver class of the family hands its row to CollectionMultiChannel, which implements
// the operations from it; a class overrides an operation only where its instrument truly works
// otherwise.

#include "Coefficients.h"
#include "CollectionModbus.h"
#include "ModbusBlockFrame.h"
#include "ModelDescription.h"
#include "Vocabulary.h"

#include <QMap>
#include <limits>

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

    // The value dialects (defaults: a double a channel; with `bulk`, both blocks in bulk reads
    // of three tries).
    bool floats = false;             // register reads of values give IEEE singles, two registers each
    ModbusFrame::BlockRecord record; // a channel's record in a bulk reply
    int blockTries = 3;              // tries of one bulk read
    bool resistancesInBulk = true;   // with `bulk`: else by a register read, after the scan gap

    uint registersPerValue() const { return floats ? 2 : 4; }
    // The scan pause between the temperature and the resistance request.
    bool scanGap = true;
};

// How the coefficients of the functions it names sit in a channel's block (index = channel number
// − 1): `fields` in register order as doubles or floats, after `zerosFirst` and before `zerosLast`
// values the drivers write as 0 and do not read. A layout without fields is a function the
// instrument keeps no coefficients for: nothing is read or written.
struct CoefficientLayout
{
    QStringList functions; // empty: every function no other layout names
    QList<Coefficients::Field> fields;
    uint base = MultiChannelRegister::Coefficients;
    uint stride = 16;
    bool floats = false;
    int zerosFirst = 0;
    int zerosLast = 0;      // values after `fields` the drivers write as 0 and do not read
    bool zeroOthers = true; // reading sets the coefficient texts the layout does not hold to "0"
    // The channel numbers the layout serves, for a model whose channels differ by number.
    int firstChannel = 1;
    int lastChannel = std::numeric_limits<int>::max();

    uint registersPerValue() const { return floats ? 2 : 4; }
    uint registers() const { return registersPerValue() * uint(zerosFirst + fields.size() + zerosLast); }
    bool serves(quint32 number) const { return int(number) >= firstChannel && int(number) <= lastChannel; }

    // `fields` as doubles at the front of a six-double block a channel (24 registers) from `base`,
    // the rest of the block written as 0.
    static CoefficientLayout sixDoubles(uint base, const QList<Coefficients::Field> &fields)
    {
        CoefficientLayout layout;
        layout.fields = fields;
        layout.base = base;
        layout.stride = 24;
        layout.zerosLast = 6 - int(fields.size());
        return layout;
    }
};

// A block of per-channel codes and the texts they stand for: two bits a channel (four channels a
// byte, the first in the lowest bits) or a whole byte a channel.
struct CodeBlock
{
    uint reg = 0;
    uint registers = 0; // 0: the model has no such block
    QStringList names;  // code i reads names[i], a larger code the last name
    bool byteCodes = false;
    bool unknownKept = false;   // a text not in `names` keeps the code as read, else writes the last code
    bool longerReplies = false; // a reply longer than the block's is taken too, its first bytes the block

    // The names of the channels of a type that has its own (a module mixing sensors).
    QMap<QString, QStringList> namesByType;

    QString nameOf(int code, const QString &type = QString()) const
    {
        const QStringList &list = namesOf(type);
        return list.isEmpty() ? QString() : list.value(code, list.last());
    }
    // The code a text writes; -1 where the channel's code stays as read.
    int codeOf(const QString &text, const QString &type = QString()) const
    {
        const QStringList &list = namesOf(type);
        const int code = list.indexOf(text);
        return code >= 0 ? code : unknownKept ? -1 : int(list.size()) - 1;
    }
    const QStringList &namesOf(const QString &type) const
    {
        const auto own = namesByType.constFind(type);
        return own == namesByType.constEnd() ? names : *own;
    }

    // Two-bit codes of `registers` registers at `reg` standing for `names`.
    static CodeBlock named(uint reg, uint registers, const QStringList &names)
    {
        CodeBlock block;
        block.reg = reg;
        block.registers = registers;
        block.names = names;
        return block;
    }
    // 0 "PT", 1 "CVD", 2 "ITS90".
    static CodeBlock platinum(uint reg, uint registers)
    {
        return named(reg, registers,
                     {Vocabulary::PlatinumPt, Vocabulary::PlatinumCvd, Vocabulary::PlatinumIts90});
    }
    // 0 "Other", 1 "T(R)", 2 "R(T)".
    static CodeBlock thermistor(uint reg, uint registers)
    {
        return named(reg, registers,
                     {Vocabulary::LinearOther, Vocabulary::ThermistorTr, Vocabulary::ThermistorRt});
    }
    // 0 "二线制", 1 "三线制", 2 "四线制".
    static CodeBlock wiring(uint reg, uint registers)
    {
        return named(reg, registers, {Vocabulary::TwoWire, Vocabulary::ThreeWire, Vocabulary::FourWire});
    }
};

// How a model of the family speaks Modbus: the request form and the reader's rules, each dialect
// mapped to them in one place (MultiChannelProfile::readerRules). Every row names its dialect.
enum class MultiChannelDialect {
    None,       // no dialect named: a row that forgets its dialect is refused by the row checks
    Framed,     // RTU or Modbus TCP as the instrument answers the probe; checked replies in upper case
    Rtu,        // RTU framing on every link: no Modbus TCP probe or request form
    RtuQuick,   // RTU on every link, the reply polled every 2 ms for up to a second
    RtuWithCrc, // RTU on every link, replies handed back in lower case with their CRC kept
    RtuAtLeast, // RTU on every link, lower case, a reply taken when at least as long as asked for
                // (the probe's from one value byte)
};

struct MultiChannelProfile
{
    ModelDescription choices;
    MultiChannelDialect dialect = MultiChannelDialect::None;
    ModbusSettingsRegisters settings = settings32();
    bool logRaw = true;                                // a failed read logs raw bytes, else hex digits
    QStringList temperatureUnits{Vocabulary::Celsius}; // units read from the temperature block
    MultiChannelRegisters values;
    QList<CoefficientLayout> coefficients; // the first layout naming the channel's function wins

    // The measuring speed register (0: none), written with each scan set-up: 3 "快速", 2 "中速",
    // 1 "慢速", `otherSpeedCode` any other rate; `speedTwice`: once before the scan is kept and
    // once after.
    uint speedRegister = 0;
    bool speedTwice = false;
    uint otherSpeedCode = 3;
    // The channel set-up as code blocks: the wiring and the function of each channel (none where
    // a block has no registers; the function's names by the channel's type where they differ).
    // With `switchedChannels` the channels are switched on and off in the settings block's
    // bitmap: GetChannel reports the ones on and SetChannel writes the bitmap after the blocks.
    CodeBlock wireBlock;
    CodeBlock functionBlock;
    bool switchedChannels = false;
    // Which block SetChannel writes first where a model has both: the 36-channel loggers take the
    // wiring before the functions, so that a refused wiring leaves the functions as they were.
    enum class SetupOrder { FunctionsFirst, WiringFirst };
    SetupOrder setupOrder = SetupOrder::FunctionsFirst;
    // Texts GetCoefficient reports in Parameter1 and Parameter2 by the channel's wiring code, each
    // read from the wiring block; empty: "NULL".
    QStringList wireParameter1;
    QStringList wireParameter2;

    // The model text the opening accepts: it begins with `modelPrefix` and, where `markIndex` is
    // not negative, holds `mark` at that index.
    QString modelPrefix = QStringLiteral("DAQ");
    int markIndex = -1;
    QString mark;

    // The dialect's request form and reader rules.
    bool rtuOnly() const { return dialect != MultiChannelDialect::Framed; }
    ModbusFrame::ReaderRules readerRules() const;

    bool acceptsModel(const QString &model) const
    {
        return model.startsWith(modelPrefix) && (markIndex < 0 || model.mid(markIndex, mark.size()) == mark);
    }
    const CoefficientLayout *layoutOf(const QString &function, quint32 number) const
    {
        const CoefficientLayout *other = nullptr;
        for (const CoefficientLayout &layout : coefficients) {
            if (!layout.serves(number))
                continue;
            if (layout.functions.contains(function))
                return &layout;
            if (layout.functions.isEmpty() && !other)
                other = &layout;
        }
        return other;
    }

    // The choices most models of the family share: the standard rate at 0.1 s, the eight baud
    // rates from 1200 (9600 by default), filters 0 to 15, channels 1 to `channels` taking
    // `type`, units ℃ and Ω, wiring "Auto", every setting marked.
    static ModelDescription familyChoices(int channels, const QString &type, const QStringList &linkKinds);

    // The settings of a model without a network: address, baud rate and filter.
    static QList<bool> serialSettingMask() { return {true, true, false, false, false, true}; }

    // A four-channel module on a serial link with a fixed set-up: every channel `type`, converted
    // by `function` with the coefficients `fields` (always editable) in a block of four doubles at
    // the family's coefficient registers; settings: address, baud rate and filter.
    void chooseFixedModule(const QString &type, const QString &function,
                           const QList<Coefficients::Field> &fields);

    // The model text begins with `prefix` and holds `mark` at `index`.
    void acceptMarked(const QString &prefix, int index, const QString &markText)
    {
        modelPrefix = prefix;
        markIndex = index;
        mark = markText;
    }

    // The coefficients of the platinum functions: R0, A, B, C for "PT" and "CVD", and A4, B4 besides
    // for "ITS90", in this order in a channel's block.
    static QList<Coefficients::Field> platinumFields()
    {
        using namespace Coefficients;
        return {R0, A, B, C, A4, B4};
    }
    static QList<ModelDescription::EditableFields> platinumEditable()
    {
        using namespace Coefficients;
        return {{{Vocabulary::PlatinumPt, Vocabulary::PlatinumCvd}, {A, B, C, R0}},
                {{Vocabulary::PlatinumIts90}, {A, B, C, R0, A4, B4}}};
    }

    // Platinum channels: functions "ITS90", "PT", "CVD", their editable columns, and six doubles
    // R0, A, B, C, A4, B4 in blocks of 24 registers from `coefficientBase`.
    void choosePlatinum(uint coefficientBase)
    {
        choices.functions =
            QStringList{Vocabulary::PlatinumIts90, Vocabulary::PlatinumPt, Vocabulary::PlatinumCvd};
        choices.editable = platinumEditable();
        coefficients = {CoefficientLayout::sixDoubles(coefficientBase, platinumFields())};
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
