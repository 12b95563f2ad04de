#include "CollectionPN5A.h"

#include "Coefficients.h"
#include "ModulesLog.h"
#include "Vocabulary.h"

using namespace Coefficients;

namespace Pn5Register {
enum : uint {
    Speed = 0x000C,        // measuring speed code in the high byte
    Conversion = 0x0021,   // two-bit conversion codes, four registers
    Temperatures = 0x0041, // a double a channel
    Resistances = 0x0061,
    Coefficients = 0x0081, // six doubles a channel, 24 registers apart
};
}

namespace {
const MultiChannelProfile Pn5aProfile = CollectionPN5A::profile();
} // namespace

// Called while other files' constants are set up too: only the vocabulary's constant texts here.
MultiChannelProfile CollectionPN5A::profile()
{
    const QString Rt = Vocabulary::ThermistorRt;
    const QString Tr = Vocabulary::ThermistorTr;
    const QString Other = Vocabulary::LinearOther;
    MultiChannelProfile p;
    ModelDescription &d = p.choices;
    d = familyChoices(8, Vocabulary::Thermistor, {Vocabulary::Serial});
    d.rates = QStringList{Vocabulary::Fast, Vocabulary::Medium, Vocabulary::Slow};
    d.intervals.insert(Vocabulary::Fast, {0.35, false});
    d.intervals.insert(Vocabulary::Medium, {0.5, false});
    d.otherInterval = {1.0, false};
    d.baudRates = ModbusFrame::baudRates(9);
    d.functions = QStringList{Rt, Tr, Other};
    d.editable = {{{Rt, Tr}, {A, B, C, D}}, {{Other}, {A, B}}};
    // Address, baud rate and filter; the module has no network.
    d.settingMask = QList<bool>{true, true, false, false, false, true};
    p.settings.messagesOfCollection = true;
    p.logRaw = false;
    p.link.rtuOnly = true;
    p.link.lowerCase = true;
    p.link.atLeast = true;
    p.values.temperatures = Pn5Register::Temperatures;
    p.values.resistances = Pn5Register::Resistances;
    // The module reads the block as doubles: written as such, a calibration keeps every digit.
    p.coefficients = {CoefficientLayout::sixDoubles(Pn5Register::Coefficients, {A, B, C, D})};
    // Code 3 reads "R(T)" too; a function the codes do not name leaves the channel's code alone.
    p.functionBlock = CodeBlock::thermistor(Pn5Register::Conversion, 4);
    p.functionBlock.unknownKept = true;
    p.functionBlock.longerReplies = true;
    p.speedRegister = Pn5Register::Speed;
    // The fifth letter marks the sensor: N for thermistors.
    p.acceptMarked(QStringLiteral("PN"), 4, QStringLiteral("N"));
    return p;
}

CollectionPN5A::CollectionPN5A()
    : CollectionMultiChannel(Pn5aProfile)
{
    logUnder(modulesLog);
}
