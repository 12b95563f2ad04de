#include "CollectionKV40_NTC_32CH.h"

#include "Coefficients.h"
#include "Vocabulary.h"

using namespace Coefficients;

namespace KvNtc32Register {
enum : uint {
    WireMask = 0x000B,     // 32-bit wiring bitmap, channel n → bit n − 1, set for four-wire
    Records = 0x0019,      // 12 bytes a channel, the temperature a float at bytes 8 to 11
    Resistances = 0x00D9,  // a float a channel
    Coefficients = 0x0119, // four doubles a channel, 16 registers apart
};
}

namespace {
constexpr int Channels = 32;
constexpr int WireBits = 32;

MultiChannelProfile kvNtc32Profile()
{
    const QString Rt = Vocabulary::ThermistorRt;
    MultiChannelProfile p;
    ModelDescription &d = p.choices;
    d = CollectionMultiChannel::familyChoices(Channels, Vocabulary::Thermistor,
                                              {Vocabulary::Serial, Vocabulary::Network});
    d.baudRates = ModbusFrame::baudRates(9);
    d.defaultBaudRate = QStringLiteral("115200");
    d.wires = QStringList{Vocabulary::TwoWire, Vocabulary::FourWire};
    d.functions = QStringList{Rt};
    d.editable = {{{Rt, Vocabulary::ThermistorTr}, {A, B, C, D}}};
    d.otherEditable = {A, B};
    p.logRaw = false;
    p.values.temperatures = KvNtc32Register::Records;
    p.values.resistances = KvNtc32Register::Resistances;
    p.values.bulk = true;
    p.values.floats = true;
    p.values.record = {12, 8, true};
    p.values.resistancesInBulk = false;
    CoefficientLayout four;
    four.fields = {A, B, C, D};
    four.base = KvNtc32Register::Coefficients;
    p.coefficients = {four};
    // The sixth character marks the 32-channel variant.
    p.markIndex = 5;
    p.mark = QStringLiteral("A");
    return p;
}

const MultiChannelProfile KvNtc32Profile = kvNtc32Profile();
} // namespace

CollectionKV40_NTC_32CH::CollectionKV40_NTC_32CH()
    : CollectionMultiChannel(KvNtc32Profile)
{
}

bool CollectionKV40_NTC_32CH::getWireMask(QStringList &wires)
{
    QString reply;
    if (!exchange(ModbusFrame::readRegisters(KvNtc32Register::WireMask, WireBits / 16), reply))
        return false;
    const QList<bool> fourWire =
        ModbusFrame::bitmapFlags(reply.mid(6, WireBits / 4), Channels, ModbusFrame::ByteOrder::LowFirst);
    wires.clear();
    for (bool four : fourWire)
        wires << QString(four ? Vocabulary::FourWire : Vocabulary::TwoWire);
    return true;
}

bool CollectionKV40_NTC_32CH::setWireMask(QList<Struct_Channel> channels)
{
    QList<quint32> fourWire;
    for (const Struct_Channel &channel : channels) {
        if (channel.Wire == Vocabulary::FourWire)
            fourWire << channel.Number;
    }
    QString reply;
    return exchange(
        ModbusFrame::writeRegisters(KvNtc32Register::WireMask,
                                    ModbusFrame::channelBitmap(fourWire, ModbusFrame::Numbering::FromOne,
                                                               WireBits, ModbusFrame::ByteOrder::LowFirst)),
        reply, Tries::times(3));
}

bool CollectionKV40_NTC_32CH::SetChannel(QList<Struct_Channel> channels, QString &error)
{
    return setUpChannels(
        channels, error,
        {wireStep([this](const QList<Struct_Channel> &c) { return setWireMask(c); }), stateStep()});
}

bool CollectionKV40_NTC_32CH::GetChannel(QList<Struct_Channel> &channels)
{
    QStringList wires;
    QList<bool> states;
    if (!getWireMask(wires) || !getChannelState(states))
        return false;
    channels = enabledChannels(channels, states, [&wires](int index, Struct_Channel &channel) {
        channel.Range = Vocabulary::ThermistorRt;
        channel.Wire = wires.at(index);
    });
    return true;
}
