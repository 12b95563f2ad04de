// CollectionMultiChannel: the modules that keep their channels' conversion functions in a two-bit
// code block, and their measuring speed.
#include "CollectionMultiChannel.h"

#include "Vocabulary.h"

bool CollectionMultiChannel::getConversionFunctions(QStringList &functions)
{
    QByteArray block;
    if (!getConversion(block))
        return false;
    const QStringList numbers = GetChannelNumbers();
    const QList<int> codes = ModbusFrame::unpackCodes(block, 4 * block.size());
    functions.clear();
    for (const QString &number : numbers) {
        const int n = number.toInt();
        functions << Profile.conversionCodes.value(GetTypeList(n).value(0)).value(codes.value(n - 1));
    }
    return true;
}

bool CollectionMultiChannel::setConversionFunctions(QList<Struct_Channel> channels)
{
    // A channel the model does not have is refused before anything is sent.
    if (!hasChannels(channels))
        return false;
    return writeCodeBlock(
        Profile.conversionBlock, ConversionRegisters, channels, [this](const Struct_Channel &c) {
            return Profile.conversionCodes.value(GetTypeList(int(c.Number)).value(0)).indexOf(c.Range);
        });
}

bool CollectionMultiChannel::GetChannel(QList<Struct_Channel> &channels)
{
    QStringList functions;
    if (!getConversionFunctions(functions))
        return false;
    // A number the model does not have has no code to report.
    QList<Struct_Channel> asked;
    for (const Struct_Channel &channel : channels) {
        if (hasChannel(channel.Number))
            asked << channel;
    }
    QList<Struct_Channel> records = moduleChannels(asked, QString(), QString());
    const QStringList numbers = GetChannelNumbers();
    for (Struct_Channel &record : records) {
        record.Type = GetTypeList(int(record.Number)).value(0);
        record.Range = functions.value(numbers.indexOf(QString::number(record.Number)));
    }
    channels = records;
    return true;
}

bool CollectionMultiChannel::SetChannel(QList<Struct_Channel> channels, QString &error)
{
    return setUpChannels(channels, error,
                         {{[this](const QList<Struct_Channel> &c) { return setConversionFunctions(c); },
                           QStringLiteral("Set Range Error！")}});
}

bool CollectionMultiChannel::setSpeed(QString rate)
{
    if (Profile.speedRegister == 0)
        return false;
    const uint code = rate == Vocabulary::Medium ? 2 : rate == Vocabulary::Slow ? 1 : 3;
    QString reply;
    return exchange(ModbusFrame::writeRegisters(Profile.speedRegister, ModbusFrame::hex(code << 8, 4)), reply,
                    Tries::times(3));
}
