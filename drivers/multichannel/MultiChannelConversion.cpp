// CollectionMultiChannel: the channel set-up kept in the profile's code blocks (each channel's
// function and wiring, and on the loggers its on/off flag), and the measuring speed.
#include "CollectionMultiChannel.h"

#include "Vocabulary.h"

bool CollectionMultiChannel::getConversionFunctions(QStringList &functions)
{
    QByteArray block;
    if (!getConversion(block))
        return false;
    // The raw block is kept under its register so a later restore can reuse the module's own
    // codes.
    ReportedCodes.insert(Profile.functionBlock.reg, block);
    const QList<int> codes = codesOf(Profile.functionBlock, block);
    functions.clear();
    for (int i = 0; i < GetChannelCount(); ++i)
        functions << Profile.functionBlock.nameOf(codes.value(i), GetTypeList(i + 1).value(0));
    return true;
}

bool CollectionMultiChannel::GetChannel(QList<Struct_Channel> &channels)
{
    if (Profile.functionBlock.registers == 0) {
        // A fixed set-up: the model's one type and function on every channel, nothing to read.
        const QString type = GetTypeList(1).value(0);
        channels = moduleChannels(channels, type, GetFunctionList(type).value(0));
        return true;
    }
    QStringList wires;
    if (Profile.wireBlock.registers > 0) {
        QByteArray block;
        if (!getWireBlock(block))
            return false;
        ReportedCodes.insert(Profile.wireBlock.reg, block);
        for (int code : codesOf(Profile.wireBlock, block))
            wires << Profile.wireBlock.nameOf(code);
    }
    QStringList functions;
    if (!getConversionFunctions(functions))
        return false;
    const auto describe = [&](int index, Struct_Channel &channel) {
        channel.Range = functions.value(index);
        // Without a wiring block every channel gets its type's first wiring.
        channel.Wire = wires.isEmpty() ? GetWireList(channel.Type).value(0) : wires.value(index);
    };
    if (Profile.switchedChannels) {
        QList<bool> states;
        if (!getChannelState(states))
            return false;
        // The logger reports only its enabled channels, whatever numbers were asked.
        channels = enabledChannels(channels, states, describe);
        return true;
    }
    // A number the model does not have has no code to report.
    QList<Struct_Channel> asked;
    for (const Struct_Channel &channel : channels) {
        if (hasChannel(channel.Number))
            asked << channel;
    }
    // Records come back with no type or function; each is filled from the lists read above.
    QList<Struct_Channel> records = moduleChannels(asked, QString(), QString());
    for (Struct_Channel &record : records) {
        record.Type = GetTypeList(int(record.Number)).value(0);
        describe(int(record.Number) - 1, record);
    }
    channels = records;
    return true;
}

bool CollectionMultiChannel::SetChannel(QList<Struct_Channel> channels, QString &error)
{
    QList<SetupStep> steps;
    if (Profile.functionBlock.registers > 0)
        steps << rangeStep([this](const QList<Struct_Channel> &c) { return setConversion(c); });
    if (Profile.wireBlock.registers > 0) {
        const SetupStep wiring = wireStep([this](const QList<Struct_Channel> &c) { return setWireBlock(c); });
        // Wiring goes first when the profile asks, so a refused wiring leaves the functions as
        // they were; the on/off step always comes last.
        if (Profile.setupOrder == MultiChannelProfile::SetupOrder::WiringFirst)
            steps.prepend(wiring);
        else
            steps << wiring;
    }
    if (Profile.switchedChannels)
        steps << stateStep();
    return setUpChannels(channels, error, steps);
}

bool CollectionMultiChannel::setSpeed(QString rate)
{
    // Without a speed register the model has no rate to set.
    if (Profile.speedRegister == 0)
        return false;
    // Fast 3, Medium 2, Slow 1, any other text the profile's code; the code sits in the high byte,
    // so Medium is sent as 0200.
    const uint code = rate == Vocabulary::Fast     ? 3
                      : rate == Vocabulary::Medium ? 2
                      : rate == Vocabulary::Slow   ? 1
                                                   : Profile.otherSpeedCode;
    QString reply;
    return exchange(ModbusFrame::writeRegisters(Profile.speedRegister, ModbusFrame::hex(code << 8, 4)), reply,
                    Tries::times(3));
}
