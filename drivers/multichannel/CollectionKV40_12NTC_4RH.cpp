#include "CollectionKV40_12NTC_4RH.h"

#include "Coefficients.h"
#include "Vocabulary.h"

using namespace Coefficients;

namespace {
const QString Rt = Vocabulary::ThermistorRt;
const QString Tr = Vocabulary::ThermistorTr;
const QString Other = Vocabulary::LinearOther;
const QString Auto = Vocabulary::Auto;
const QString Celsius = Vocabulary::Celsius;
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
    p.temperatureUnits = QStringList{Celsius, RelativeHumidity};
    CoefficientLayout polynomial;
    polynomial.functions = QStringList{Rt, Tr};
    polynomial.fields = {A, B, C, D};
    // Any other function: a straight line, its slope and offset in the block's last two doubles.
    CoefficientLayout linear;
    linear.fields = {OffsetM, OffsetB};
    linear.zerosFirst = 2;
    p.coefficients = {polynomial, linear};
    return p;
}

const MultiChannelProfile Kv40_12_4Profile = kv40_12_4Profile();

// The function of a two-bit conversion code.
QString functionOf(int code)
{
    return code == 0 ? Other : code == 1 ? Tr : Rt;
}

int codeOf(const QString &function)
{
    return function == Other ? 0 : function == Tr ? 1 : 2;
}

} // namespace

CollectionKV40_12NTC_4RH::CollectionKV40_12NTC_4RH()
    : CollectionMultiChannel(Kv40_12_4Profile)
{
}

bool CollectionKV40_12NTC_4RH::SetChannel(QList<Struct_Channel> channels, QString &error)
{
    return setUpChannels(channels, error,
                         {{[this](const QList<Struct_Channel> &c) { return setConversionCodes(c); },
                           QStringLiteral("Set Range Error！")},
                          {[this](const QList<Struct_Channel> &c) { return setChannelState(c); },
                           QStringLiteral("Set State Error！")}});
}

bool CollectionKV40_12NTC_4RH::setConversionCodes(QList<Struct_Channel> channels)
{
    return writeCodeBlock(MultiChannelRegister::Conversion, ConversionRegisters, channels,
                          [](const Struct_Channel &channel) { return codeOf(channel.Range); });
}

bool CollectionKV40_12NTC_4RH::getConversionList(QStringList &functions)
{
    QByteArray block;
    if (!getConversion(block))
        return false;
    const QList<int> codes = ModbusFrame::unpackCodes(block, Channels);
    functions.clear();
    for (int i = 0; i < Channels; ++i)
        functions << (i < ThermistorChannels ? functionOf(codes.at(i)) : Auto);
    return true;
}

bool CollectionKV40_12NTC_4RH::GetChannel(QList<Struct_Channel> &channels)
{
    QStringList functions;
    if (!getConversionList(functions))
        return false;
    QList<bool> states;
    if (!getChannelState(states))
        return false;
    QStringList units;
    for (int i = 0; i < Channels; ++i) {
        // The humidity channels are always measured.
        if (i >= ThermistorChannels)
            states[i] = true;
        units << (i < ThermistorChannels ? Celsius : RelativeHumidity);
    }
    // The logger keeps no units: the caller's stand.
    for (const Struct_Channel &channel : channels) {
        if (channel.Number >= 1 && int(channel.Number) <= Channels)
            units[int(channel.Number) - 1] = channel.Unit;
    }
    QList<Struct_Channel> read;
    for (int i = 0; i < Channels; ++i) {
        if (!states.at(i))
            continue;
        Struct_Channel channel;
        channel.Number = quint32(i + 1);
        channel.Type = GetTypeList(i + 1).first();
        channel.Range = functions.at(i);
        channel.Wire = Auto;
        channel.Unit = units.at(i);
        channel.Offset_M = 1.0f;
        channel.Offset_B = 0.0f;
        read << channel;
    }
    channels = read;
    return true;
}
