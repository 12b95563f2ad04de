// The channel set-up of the family: the loggers that keep a function code (and a wiring code) for
// each channel, the modules and loggers with one conversion method for all channels, the scan rate
// some loggers take with the scan set-up, and the records their GetChannel hands back.
#include "CollectionMultiChannel.h"

#include "Vocabulary.h"

#include <QMap>
#include <QSet>

// Writes and reads back the channel set-up of the family's instruments through the registers their
// profile names. SetChannel queues the wiring block when the profile has one, then the function
// codes, then the on/off states, each with its own error text, for setUpChannels. setUpOneMethod
// instead writes one conversion method for the whole instrument. GetChannel reads the same blocks,
// and enabledRecords turns them into records of the channels that are on.
bool CollectionMultiChannel::setRate(const QString &rate)
{
    if (Profile.rateRegister == 0)
        return false;
    // For example, Fast gives 3, which is sent as the word 0x0300 because the code sits in the
    // high byte. Any text other than Fast or Medium writes 1.
    const uint code = rate == Vocabulary::Fast ? 3 : rate == Vocabulary::Medium ? 2 : 1;
    QString reply;
    return exchange(ModbusFrame::writeRegisters(Profile.rateRegister, ModbusFrame::hex(code << 8, 4)), reply,
                    Tries::times(3));
}

// Unpacks one code per channel for GetChannelCount channels and replaces `functions` with their
// names in channel order. It returns false, leaving `functions` untouched, when the profile has no
// function register or the read fails.
bool CollectionMultiChannel::getFunctionList(QStringList &functions)
{
    const FunctionCodes &codes = Profile.functionCodes;
    QByteArray block;
    if (codes.reg == 0 || !readBlock(codes.reg, codes.registers, block))
        return false;
    const QList<int> values = ModbusFrame::unpackCodes(block, GetChannelCount());
    functions.clear();
    for (int code : values)
        functions << codes.nameOf(code);
    return true;
}

// Each channel's code comes from its Range text through codeOf. Nothing is written when the
// profile has no function register.
bool CollectionMultiChannel::setFunctionCodes(QList<Struct_Channel> channels)
{
    const FunctionCodes &codes = Profile.functionCodes;
    return codes.reg != 0 &&
           writeCodeBlock(codes.reg, codes.registers, channels,
                          [&codes](const Struct_Channel &c) { return codes.codeOf(c.Range); });
}

bool CollectionMultiChannel::SetChannel(QList<Struct_Channel> channels, QString &error)
{
    QList<SetupStep> steps;
    if (Profile.wireBlock)
        steps << SetupStep{[this](const QList<Struct_Channel> &c) { return setWireBlock(c); },
                           QStringLiteral("Set Wire Error！")};
    steps << SetupStep{[this](const QList<Struct_Channel> &c) { return setFunctionCodes(c); },
                       QStringLiteral("Set Range Error！")}
          << SetupStep{[this](const QList<Struct_Channel> &c) { return setChannelState(c); },
                       QStringLiteral("Set State Error！")};
    return setUpChannels(channels, error, steps);
}

bool CollectionMultiChannel::GetChannel(QList<Struct_Channel> &channels)
{
    QStringList wires;
    // A failed wiring read ends the call before the functions and states are read. Without a
    // wiring block, `wires` stays empty.
    if (Profile.wireBlock) {
        QByteArray block;
        if (!getWireBlock(block))
            return false;
        for (int code : ModbusFrame::unpackCodes(block, GetChannelCount()))
            wires << wireName(code);
    }
    QStringList functions;
    QList<bool> states;
    if (!getFunctionList(functions) || !getChannelState(states))
        return false;
    channels = enabledRecords(channels, states, functions, wires);
    return true;
}

bool CollectionMultiChannel::setUpOneMethod(const QList<Struct_Channel> &channels, QString &error,
                                            bool switchChannels)
{
    if (!checkChannels(channels, error))
        return false;
    QSet<QString> methods;
    for (const Struct_Channel &channel : channels)
        methods.insert(channel.Range);
    // One method holds for the whole instrument.
    if (methods.size() > 1) {
        error = tr("通道功能不许超过1个！");
        return false;
    }
    const QString method = channels.first().Range;
    // This step ignores the channel list and writes `method` once. The states step is added only
    // when switchChannels is set.
    QList<SetupStep> steps{{[this, method](const QList<Struct_Channel> &) { return setConversion(method); },
                            QStringLiteral("Set Range Error！")}};
    if (switchChannels)
        steps << SetupStep{[this](const QList<Struct_Channel> &c) { return setChannelState(c); },
                           QStringLiteral("Set State Error！")};
    return runSteps(channels, error, steps);
}

QList<Struct_Channel> CollectionMultiChannel::enabledRecords(const QList<Struct_Channel> &asked,
                                                             const QList<bool> &states,
                                                             const QStringList &functions,
                                                             const QStringList &wires)
{
    // A number asked twice keeps its last unit.
    QMap<quint32, QString> units;
    for (const Struct_Channel &channel : asked)
        units.insert(channel.Number, channel.Unit);
    QList<Struct_Channel> records;
    for (int i = 0; i < GetChannelCount(); ++i) {
        // A channel absent from `states` counts as off.
        if (!states.value(i))
            continue;
        Struct_Channel channel;
        channel.Number = quint32(i + 1);
        channel.Type = GetTypeList(i + 1).value(0);
        channel.Range = functions.value(i);
        // Wires that were read win; otherwise the channel gets its type's first wire. The unit
        // likewise falls back to the type's first unit when the caller gave none.
        channel.Wire = wires.isEmpty() ? GetWireList(channel.Type).value(0) : wires.value(i);
        channel.Unit = units.value(channel.Number, GetUnitList(channel.Type).value(0));
        records << channel;
    }
    return records;
}
