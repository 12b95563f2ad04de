/*
 * Drives the 32-channel KV40, which keeps its wiring in a 32-bit bitmap. getWireMask reads the
 * bitmap and maps each bit to four-wire or two-wire, and setWireMask builds the bitmap from the
 * channels set to four-wire. SetChannel runs the wiring step before the on/off step, and
 * GetChannel fills each enabled channel with R(T) and its read wiring.
 */
#include "CollectionKV40_NTC_32CH.h"

#include "KvRows.h"
#include "Vocabulary.h"

namespace KvNtc32Register {
enum : uint {
    WireMask = 0x000B, // 32-bit wiring bitmap, channel n → bit n − 1, set for four-wire
};
}

namespace {
constexpr int Channels = 32;
constexpr int WireBits = 32;

} // namespace

CollectionKV40_NTC_32CH::CollectionKV40_NTC_32CH()
    : CollectionMultiChannel(KvRows::kv40Ntc32())
{
}

bool CollectionKV40_NTC_32CH::getWireMask(QStringList &wires)
{
    RegisterReply reply;
    // The 32 bits span two 16-bit registers; their four bytes are decoded in LowFirst order into
    // 32 flags.
    if (!exchange(ModbusFrame::readRegisters(KvNtc32Register::WireMask, WireBits / 16), reply))
        return false;
    const QList<bool> fourWire =
        ModbusFrame::bitmapFlags(reply.bytes(0, WireBits / 8), Channels, ModbusFrame::ByteOrder::LowFirst);
    wires.clear();
    for (bool four : fourWire)
        wires << QString(four ? Vocabulary::FourWire : Vocabulary::TwoWire);
    return true;
}

bool CollectionKV40_NTC_32CH::setWireMask(QList<Struct_Channel> channels)
{
    QList<quint32> fourWire;
    for (const Struct_Channel &channel : channels) {
        // Only an exact four-wire match sets a bit, and any other wiring leaves it clear. For
        // example, channels 1 and 9 in four-wire set bits 0 and 8.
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
