#include "CollectionKV40_RTD_36CH.h"

#include "Coefficients.h"
#include "Vocabulary.h"

using namespace Coefficients;

namespace KvRtd36Register {
enum : uint {
    Rate = 0x000C,              // scan rate code in the high byte
    BlockTemperatures = 0x0041, // a double a channel, read all at once
    BlockResistances = 0x00D1,
    Coefficients = 0x0161, // six doubles a channel, 24 registers apart
};
}

namespace {
const QString Pt = Vocabulary::PlatinumPt;
const QString Cvd = Vocabulary::PlatinumCvd;
const QString Its90 = Vocabulary::PlatinumIts90;

constexpr int Channels = 36;
constexpr uint CoefficientRegisters = 24;
const QList<Field> CoefficientOrder{R0, A, B, C, A4, B4};

ModelDescription kvRtd36Model()
{
    ModelDescription d = CollectionMultiChannel::familyChoices(Channels, Vocabulary::Platinum,
                                                               {Vocabulary::Serial, Vocabulary::Network});
    d.rates = QStringList{Vocabulary::Slow, Vocabulary::Medium, Vocabulary::Fast};
    d.intervals.insert(Vocabulary::Fast, {0.34, false});
    d.intervals.insert(Vocabulary::Medium, {0.5, false});
    d.otherInterval = {1.0, false};
    d.baudRates = ModbusFrame::baudRates(9);
    d.wires = QStringList{Vocabulary::FourWire, Vocabulary::ThreeWire, Vocabulary::TwoWire};
    d.functions = QStringList{Its90, Pt, Cvd};
    d.editable = {{{Pt, Cvd}, {A, B, C, R0}}, {{Its90}, {A, B, C, R0, A4, B4}}};
    return d;
}

const ModelDescription Model = kvRtd36Model();

MultiChannelRegisters bulkRegisters()
{
    MultiChannelRegisters registers;
    registers.temperatures = KvRtd36Register::BlockTemperatures;
    registers.resistances = KvRtd36Register::BlockResistances;
    registers.bulk = true;
    return registers;
}
} // namespace

CollectionKV40_RTD_36CH::CollectionKV40_RTD_36CH()
    : CollectionMultiChannel(false, settings64(), {Vocabulary::Celsius}, bulkRegisters())
{
    describeModel(Model);
}

bool CollectionKV40_RTD_36CH::SetScanInfo(QString rate, double interval, QList<Struct_Channel> channels)
{
    return CollectionMultiChannel::SetScanInfo(rate, interval, channels) && setRate(rate);
}

bool CollectionKV40_RTD_36CH::setRate(const QString &rate)
{
    const uint code = rate == Vocabulary::Fast ? 3 : rate == Vocabulary::Medium ? 2 : 1;
    QString reply;
    return exchange(ModbusFrame::writeRegisters(KvRtd36Register::Rate, ModbusFrame::hex(code << 8, 4)), reply,
                    Tries::times(3));
}

bool CollectionKV40_RTD_36CH::SetChannel(QList<Struct_Channel> channels, QString &error)
{
    return setUpChannels(channels, error,
                         {{[this](const QList<Struct_Channel> &c) { return setWireBlock(c); },
                           QStringLiteral("Set Wire Error！")},
                          {[this](const QList<Struct_Channel> &c) { return setTypeBlock(c); },
                           QStringLiteral("Set Range Error！")},
                          {[this](const QList<Struct_Channel> &c) { return setChannelState(c); },
                           QStringLiteral("Set State Error！")}});
}

bool CollectionKV40_RTD_36CH::GetChannel(QList<Struct_Channel> &channels)
{
    QByteArray wires;
    QByteArray functions;
    QList<bool> states;
    if (!getWireBlock(wires) || !getTypeBlock(functions) || !getChannelState(states))
        return false;
    const QList<int> wireCodes = ModbusFrame::unpackCodes(wires, Channels);
    const QList<int> functionCodes = ModbusFrame::unpackCodes(functions, Channels);
    QStringList units;
    for (int i = 0; i < Channels; ++i)
        units << Vocabulary::Celsius;
    for (const Struct_Channel &channel : channels) {
        if (channel.Number >= 1 && int(channel.Number) <= Channels)
            units[int(channel.Number) - 1] = channel.Unit;
    }
    QList<Struct_Channel> read;
    for (int i = 0; i < Channels; ++i) {
        if (!states.value(i))
            continue;
        Struct_Channel channel;
        channel.Number = quint32(i + 1);
        channel.Type = Vocabulary::Platinum;
        channel.Range = platinumName(functionCodes.at(i));
        channel.Wire = wireName(wireCodes.at(i));
        channel.Unit = units.at(i);
        read << channel;
    }
    channels = read;
    return true;
}

bool CollectionKV40_RTD_36CH::getCalibration24(int index, QList<double> &values)
{
    QString reply;
    if (index < 0 || !exchange(ModbusFrame::readRegisters(KvRtd36Register::Coefficients +
                                                              CoefficientRegisters * uint(index),
                                                          CoefficientRegisters),
                               reply))
        return false;
    values.clear();
    for (int k = 0; k < CoefficientOrder.size(); ++k)
        values << HexToDouble(reply.mid(6 + 16 * k, 16));
    return true;
}

bool CollectionKV40_RTD_36CH::setCalibration24(int index, const QList<double> &values)
{
    QString data;
    for (double value : values)
        data += DoubleToHex(value);
    QString reply;
    return index >= 0 && values.size() == CoefficientOrder.size() &&
           exchange(ModbusFrame::writeRegisters(
                        KvRtd36Register::Coefficients + CoefficientRegisters * uint(index), data),
                    reply, Tries::times(3));
}

bool CollectionKV40_RTD_36CH::GetCoefficient(Struct_Channel &channel)
{
    return readCoefficients(channel, CoefficientOrder, [this](int index, QList<double> &values) {
        return getCalibration24(index, values);
    });
}

bool CollectionKV40_RTD_36CH::SetCoefficient(Struct_Channel channel)
{
    return writeCoefficients(channel, CoefficientOrder, [this](int index, const QList<double> &values) {
        return setCalibration24(index, values);
    });
}
