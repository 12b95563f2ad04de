/*
 * Drives a KV40 logger whose one thermocouple type holds for all its channels. The model's profile
 * comes from KvRows::kv40Tc68, and the shared driver handles the rest. The type register is read
 * and written here. SetChannel runs the shared set-up with three steps: one function for all
 * channels, the first record's type written as the range, and the on/off bitmap followed by a
 * pause. GetChannel reads the type and the bitmap. It then gives each enabled channel that type
 * and the "Auto" wiring.
 */
#include "CollectionKV40_TC_68CH.h"

#include "KvRows.h"
#include "ModbusPacing.h"
#include "Vocabulary.h"

namespace KvTc68Register {
enum : uint {
    TcType = 0x000E, // the type's index in the code order, in the high byte
};
}

namespace {
constexpr int Channels = 68;
constexpr int BitmapBits = 80;
// Each read or write of the type register gets up to four tries.
constexpr int TypeTries = 4;

// The thermocouple types in the order of their codes.
QStringList typeCodes()
{
    return {QStringLiteral("B"), QStringLiteral("E"), QStringLiteral("J"), QStringLiteral("K"),
            QStringLiteral("N"), QStringLiteral("R"), QStringLiteral("S"), QStringLiteral("T")};
}

} // namespace

CollectionKV40_TC_68CH::CollectionKV40_TC_68CH()
    : CollectionMultiChannel(KvRows::kv40Tc68())
{
}

// Reads one register and takes the type index from its high byte. The low byte must be zero and
// the index below eight. For example, 0x0300 gives "K". A code such as 0x0301 or 0x0900 leaves
// `type` unchanged and still returns true.
bool CollectionKV40_TC_68CH::getTcType(QString &type)
{
    RegisterReply reply;
    if (!exchange(ModbusFrame::readRegisters(KvTc68Register::TcType, 1), reply, Tries::times(TypeTries)))
        return false;
    const uint code = reply.u16(0);
    const QStringList types = typeCodes();
    if ((code & 0xff) == 0 && int(code >> 8) < types.size())
        type = types.at(int(code >> 8));
    return true;
}

bool CollectionKV40_TC_68CH::setTcType(QString type)
{
    const QStringList types = typeCodes();
    // A type outside the list falls back to the last index, 7, so "X" is written as 0x0700, the
    // code of "T".
    const int index = types.contains(type) ? types.indexOf(type) : types.size() - 1;
    QString reply;
    return exchange(ModbusFrame::writeRegister(KvTc68Register::TcType, uint(index) << 8), reply,
                    Tries::times(TypeTries));
}

// The steps run in the order listed. The bitmap write is followed by the pace's thermocouple
// set-up pause, so the logger has taken the set-up before the next request.
bool CollectionKV40_TC_68CH::SetChannel(QList<Struct_Channel> channels, QString &error)
{
    return setUpChannels(channels, error,
                         {oneFunction(), rangeStep([this](const QList<Struct_Channel> &c) {
                              // Only the first record's Range is written, because the type holds
                              // for the whole logger.
                              return setTcType(c.first().Range);
                          }),
                          stateStep([this](const QList<Struct_Channel> &c) {
                              if (!setChannelState(c))
                                  return false;
                              PacingPause(ModbusPacing::instance().thermocoupleSetupPauseMs);
                              return true;
                          })});
}

bool CollectionKV40_TC_68CH::GetChannel(QList<Struct_Channel> &channels)
{
    QString type;
    QList<bool> states;
    // `type` starts empty, so an unknown code gives every enabled channel an empty Range.
    if (!getTcType(type) || !getChannelState(states))
        return false;
    channels = enabledChannels(channels, states, [&type](int, Struct_Channel &channel) {
        channel.Range = type;
        channel.Wire = Vocabulary::Auto;
    });
    return true;
}
