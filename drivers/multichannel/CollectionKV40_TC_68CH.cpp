#include "CollectionKV40_TC_68CH.h"

#include "Pacing.h"
#include "Vocabulary.h"

#include <QThread>

namespace KvTc68Register {
enum : uint {
    ChannelState = 0x0003, // 80-bit on/off bitmap, channels 69 to 80 always off
    NetIP = 0x0008,
    NetMask = 0x000A,
    NetPort = 0x000C,
    Filter = 0x000D,
    TcType = 0x000E, // the type's index in the code order, in the high byte
    ModelText = 0x0014,
    Version = 0x0019,
    Voltages = 0x002B,     // a float a channel, mV
    Temperatures = 0x00B3, // a float a channel, ℃
};
}

namespace {
constexpr int Channels = 68;
constexpr int BitmapBits = 80;
constexpr int TypeTries = 4;

// The thermocouple types in the order of their codes.
QStringList typeCodes()
{
    return {QStringLiteral("B"), QStringLiteral("E"), QStringLiteral("J"), QStringLiteral("K"),
            QStringLiteral("N"), QStringLiteral("R"), QStringLiteral("S"), QStringLiteral("T")};
}

MultiChannelProfile kvTc68Profile()
{
    MultiChannelProfile p;
    ModelDescription &d = p.choices;
    d = CollectionMultiChannel::familyChoices(Channels, Vocabulary::Thermocouple,
                                              {Vocabulary::Serial, Vocabulary::Network});
    d.otherInterval = {1.0, false};
    d.baudRates = ModbusFrame::baudRates(7);
    d.units = QStringList{Vocabulary::Celsius, QStringLiteral("mV")};
    // "T" first: the type a new channel starts with.
    d.functions =
        QStringList{QStringLiteral("T"), QStringLiteral("K"), QStringLiteral("B"), QStringLiteral("E"),
                    QStringLiteral("J"), QStringLiteral("N"), QStringLiteral("R"), QStringLiteral("S")};
    ModbusSettingsRegisters &s = p.settings;
    s.channelMap = KvTc68Register::ChannelState;
    s.channelMapBits = BitmapBits;
    s.channelMapReadRegisters = BitmapBits / 16;
    s.netIP = KvTc68Register::NetIP;
    s.netMask = KvTc68Register::NetMask;
    s.netPort = KvTc68Register::NetPort;
    s.filter = KvTc68Register::Filter;
    s.modelText = KvTc68Register::ModelText;
    s.version = KvTc68Register::Version;
    p.values.temperatures = KvTc68Register::Temperatures;
    p.values.resistances = KvTc68Register::Voltages;
    p.values.bulk = true;
    p.values.floats = true;
    p.values.record = {4, 0, true};
    p.values.blockTries = 1;
    // No coefficients in the logger: one layout that keeps none.
    p.coefficients = {CoefficientLayout{}};
    p.link.rtuOnly = true;
    p.link.replyPolls = 500;
    p.link.replyPollMs = 2;
    return p;
}

const MultiChannelProfile KvTc68Profile = kvTc68Profile();
} // namespace

CollectionKV40_TC_68CH::CollectionKV40_TC_68CH()
    : CollectionMultiChannel(KvTc68Profile)
{
}

bool CollectionKV40_TC_68CH::getTcType(QString &type)
{
    QString reply;
    if (!exchange(ModbusFrame::readRegisters(KvTc68Register::TcType, 1), reply, Tries::times(TypeTries)))
        return false;
    bool ok = false;
    const uint code = reply.mid(6, 4).toUInt(&ok, 16);
    const QStringList types = typeCodes();
    if (ok && (code & 0xff) == 0 && int(code >> 8) < types.size())
        type = types.at(int(code >> 8));
    return true;
}

bool CollectionKV40_TC_68CH::setTcType(QString type)
{
    const QStringList types = typeCodes();
    const int index = types.contains(type) ? types.indexOf(type) : types.size() - 1;
    QString reply;
    return exchange(ModbusFrame::writeRegister(KvTc68Register::TcType, uint(index) << 8), reply,
                    Tries::times(TypeTries));
}

bool CollectionKV40_TC_68CH::SetChannel(QList<Struct_Channel> channels, QString &error)
{
    return setUpChannels(channels, error,
                         {oneFunction(), rangeStep([this](const QList<Struct_Channel> &c) {
                              return setTcType(c.first().Range);
                          }),
                          stateStep([this](const QList<Struct_Channel> &c) {
                              if (!setChannelState(c))
                                  return false;
                              QThread::msleep(ulong(Pacing::instance().thermocoupleSetupPauseMs));
                              return true;
                          })});
}

bool CollectionKV40_TC_68CH::GetChannel(QList<Struct_Channel> &channels)
{
    QString type;
    QList<bool> states;
    if (!getTcType(type) || !getChannelState(states))
        return false;
    channels = enabledChannels(channels, states, [&type](int, Struct_Channel &channel) {
        channel.Range = type;
        channel.Wire = Vocabulary::Auto;
    });
    return true;
}
