#include "CollectionKV40_12NTC_4RH.h"

#include "Coefficients.h"
#include "Vocabulary.h"

using namespace Coefficients;

namespace {
const QString Rt = Vocabulary::ThermistorRt;
const QString Tr = Vocabulary::ThermistorTr;
const QString Other = Vocabulary::LinearOther;
const QString Auto = Vocabulary::Auto;
const QString RelativeHumidity = Vocabulary::RelativeHumidity;

constexpr int ThermistorChannels = 12;
constexpr int Channels = 16;

MultiChannelProfile kv40_12_4Profile()
{
    MultiChannelProfile p;
    ModelDescription &d = p.choices;
    d = CollectionMultiChannel::familyChoices(Channels, Vocabulary::Thermistor,
                                              {Vocabulary::Serial, Vocabulary::Network});
    d.typesByChannel = {{1, ThermistorChannels, {Vocabulary::Thermistor}},
                        {ThermistorChannels + 1, Channels, {Vocabulary::Humidity}}};
    d.unitsByType.insert(Vocabulary::Humidity, {RelativeHumidity});
    d.functionsByType.insert(Vocabulary::Humidity, {Auto});
    d.functions = QStringList{Rt, Tr, Other};
    d.editable = {{{Rt, Tr}, {A, B, C, D}}};
    d.otherEditable = {OffsetM, OffsetB};
    p.temperatureUnits = QStringList{Vocabulary::Celsius, RelativeHumidity};
    CoefficientLayout polynomial;
    polynomial.functions = QStringList{Rt, Tr};
    polynomial.fields = {A, B, C, D};
    // Any other function: a straight line, its slope and offset in the block's last two doubles.
    CoefficientLayout linear;
    linear.fields = {OffsetM, OffsetB};
    linear.zerosFirst = 2;
    p.coefficients = {polynomial, linear};
    // "Auto" of the humidity channels is written as the last code, as any other text.
    p.functionBlock = CodeBlock::thermistor(MultiChannelRegister::Conversion, 4);
    p.switchedChannels = true;
    return p;
}

const MultiChannelProfile Kv40_12_4Profile = kv40_12_4Profile();
} // namespace

CollectionKV40_12NTC_4RH::CollectionKV40_12NTC_4RH()
    : CollectionMultiChannel(Kv40_12_4Profile)
{
}

bool CollectionKV40_12NTC_4RH::getConversionList(QStringList &functions)
{
    if (!getConversionFunctions(functions))
        return false;
    for (int i = ThermistorChannels; i < functions.size(); ++i)
        functions[i] = Auto;
    return true;
}

bool CollectionKV40_12NTC_4RH::GetChannel(QList<Struct_Channel> &channels)
{
    QStringList functions;
    QList<bool> states;
    if (!getConversionList(functions) || !getChannelState(states))
        return false;
    // The humidity channels are always measured.
    for (int i = ThermistorChannels; i < Channels; ++i)
        states[i] = true;
    channels = enabledChannels(channels, states, [&functions](int index, Struct_Channel &channel) {
        channel.Range = functions.at(index);
        channel.Wire = Auto;
    });
    return true;
}
