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

ModelDescription kv40_12_4Model()
{
    ModelDescription d = CollectionMultiChannel::familyChoices(Channels, Vocabulary::Thermistor,
                                                               {Vocabulary::Serial, Vocabulary::Network});
    d.typesByChannel = {{1, ThermistorChannels, {Vocabulary::Thermistor}},
                        {ThermistorChannels + 1, Channels, {Vocabulary::Humidity}}};
    d.unitsByType.insert(Vocabulary::Humidity, {RelativeHumidity});
    d.functionsByType.insert(Vocabulary::Humidity, {Auto});
    d.functions = QStringList{Rt, Tr, Other};
    d.editable = {{{Rt, Tr}, {A, B, C, D}}};
    d.otherEditable = {OffsetM, OffsetB};
    return d;
}

const ModelDescription Model = kv40_12_4Model();

// The function of a two-bit conversion code.
QString functionOf(int code)
{
    return code == 0 ? Other : code == 1 ? Tr : Rt;
}

int codeOf(const QString &function)
{
    return function == Other ? 0 : function == Tr ? 1 : 2;
}

bool convertsByPolynomial(const QString &function)
{
    return function == Rt || function == Tr;
}
} // namespace

CollectionKV40_12NTC_4RH::CollectionKV40_12NTC_4RH()
    : CollectionMultiChannel(true, settings32(), {Celsius, RelativeHumidity})
{
    describeModel(Model);
}

bool CollectionKV40_12NTC_4RH::SetChannel(QList<Struct_Channel> channels, QString &error)
{
    return setUpChannels(channels, error,
                         {{[this](const QList<Struct_Channel> &c) { return setConversion(c); },
                           QStringLiteral("Set Range Error！")},
                          {[this](const QList<Struct_Channel> &c) { return setChannelState(c); },
                           QStringLiteral("Set State Error！")}});
}

bool CollectionKV40_12NTC_4RH::setConversion(QList<Struct_Channel> channels)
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

bool CollectionKV40_12NTC_4RH::getLinear(int index, double &m, double &b)
{
    double zero1 = 0.0;
    double zero2 = 0.0;
    return getCalibration(index, zero1, zero2, m, b);
}

bool CollectionKV40_12NTC_4RH::setLinear(int index, double m, double b)
{
    return setCalibration(index, 0.0, 0.0, m, b);
}

bool CollectionKV40_12NTC_4RH::GetCoefficient(Struct_Channel &channel)
{
    if (convertsByPolynomial(channel.Range)) {
        return readCoefficients(channel, {A, B, C, D}, [this](int index, QList<double> &values) {
            return getCalibrationList(index, values);
        });
    }
    return readCoefficients(channel, {OffsetM, OffsetB}, [this](int index, QList<double> &values) {
        double m = 0, b = 0;
        if (!getLinear(index, m, b))
            return false;
        values = {m, b};
        return true;
    });
}

bool CollectionKV40_12NTC_4RH::SetCoefficient(Struct_Channel channel)
{
    if (convertsByPolynomial(channel.Range)) {
        return writeCoefficients(channel, {A, B, C, D}, [this](int index, const QList<double> &v) {
            return setCalibration(index, v.at(0), v.at(1), v.at(2), v.at(3));
        });
    }
    return writeCoefficients(channel, {OffsetM, OffsetB}, [this](int index, const QList<double> &v) {
        return setLinear(index, v.at(0), v.at(1));
    });
}
