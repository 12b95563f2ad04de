#include "CollectionMultiChannel.h"

#include "ModbusBlockFrame.h"
#include "Pacing.h"
#include "ToolComm.h"
#include "Vocabulary.h"

#include <QDebug>
#include <QThread>

using ModbusFrame::Request;

namespace {
const QString Pt = Vocabulary::PlatinumPt;
const QString Cvd = Vocabulary::PlatinumCvd;
const QString Its90 = Vocabulary::PlatinumIts90;

constexpr uint CodeBlockRegisters = 8;
constexpr uint RegistersPerDouble = 4;

// The block getCalibration and setCalibration reach, whatever the model's own layouts.
const CoefficientLayout FourDoubles{{}, {Coefficients::A, Coefficients::B, Coefficients::C, Coefficients::D}};

ModbusFrame::ReaderRules linkReader(bool logRaw)
{
    ModbusFrame::ReaderRules rules;
    rules.kind = ModbusFrame::Reader::Checking;
    rules.logRaw = logRaw;
    return rules;
}
} // namespace

CollectionMultiChannel::CollectionMultiChannel(const MultiChannelProfile &profile)
    : CollectionModbus(RequestForm::ByFraming, linkReader(profile.logRaw), profile.settings)
    , Profile(profile)
{
    describeModel(profile.choices);
}

ModelDescription CollectionMultiChannel::familyChoices(int channels, const QString &type,
                                                       const QStringList &linkKinds)
{
    ModelDescription d;
    d.rates = QStringList{Vocabulary::Standard};
    d.otherInterval = {0.1, false};
    d.linkKinds = linkKinds;
    d.baudRates = ModbusFrame::baudRates(8);
    d.defaultBaudRate = QStringLiteral("9600");
    d.filters.clear();
    for (int i = 0; i < 16; ++i)
        d.filters << QString::number(i);
    for (int number = 1; number <= channels; ++number)
        d.channelNumbers << QString::number(number);
    // A number the model does not have takes no type, so its set-up is refused by type.
    d.typesByChannel = {{1, channels, {type}}};
    d.units = QStringList{Vocabulary::Celsius, Vocabulary::Ohm};
    d.wires = QStringList{Vocabulary::Auto};
    d.settingMask = QList<bool>{true, true, true, true, true, true};
    return d;
}

bool CollectionMultiChannel::Open(QString signalMode, QString signal1, QString signal2, QString &result)
{
    if (!openModbusLink(signalMode, signal1, signal2, result))
        return false;
    LinkBaud = signalMode == ToolComm::serialKind() ? signal2.toInt() : 0;
    // The instrument's answer decides the framing, whatever the link: RTU first, then Modbus TCP.
    RtuFraming = true;
    if (!probe()) {
        RtuFraming = false;
        if (!probe())
            return failOpen(result, QStringLiteral("Address Error"));
    }
    QString model;
    if (!checkModel(model))
        return failOpen(result, QStringLiteral("ID Error"));
    result = model;
    return true;
}

bool CollectionMultiChannel::probe()
{
    return probeAddress(ModbusFrame::readRegisters(CommonRegister::Address, 1), true);
}

bool CollectionMultiChannel::checkModel(QString &model)
{
    return getModelText(model) && Profile.acceptsModel(model);
}

bool CollectionMultiChannel::SetScanInfo(QString rate, double, QList<Struct_Channel> channels)
{
    if (channels.isEmpty())
        return false;
    for (const Struct_Channel &channel : channels) {
        if (!hasChannel(channel.Number))
            return false;
    }
    ScanChannels = channels;
    FirstChannel = 0;
    ChannelSpan = int(channels.last().Number);
    WantTemp = false;
    WantResistance = false;
    // Any other unit, an empty one included, reads resistance, as the value pick does.
    for (const Struct_Channel &channel : channels)
        (Profile.temperatureUnits.contains(channel.Unit) ? WantTemp : WantResistance) = true;
    // The scan members stay set when the rate write fails.
    return Profile.rateRegister == 0 || setRate(rate);
}

bool CollectionMultiChannel::getValues(QList<double> &values)
{
    if (Address.isEmpty())
        return false;
    values.clear();
    QList<double> temps;
    QList<double> resistances;
    if (Profile.values.bulk) {
        if (WantTemp && !getBlock(Profile.values.temperatures, ChannelSpan, temps))
            return false;
        if (WantResistance && !getBlock(Profile.values.resistances, ChannelSpan, resistances))
            return false;
    } else {
        if (WantTemp) {
            if (!getTemp(FirstChannel, ChannelSpan, temps))
                return false;
            QThread::msleep(ulong(Pacing::instance().scanGapMs));
        }
        if (WantResistance && !getResistance(FirstChannel, ChannelSpan, resistances))
            return false;
    }
    for (const Struct_Channel &channel : ScanChannels) {
        const int i = int(channel.Number) - 1;
        const QList<double> &block = Profile.temperatureUnits.contains(channel.Unit) ? temps : resistances;
        if (i < 0 || i >= block.size())
            return false;
        values << block.at(i);
    }
    return true;
}

bool CollectionMultiChannel::hasChannel(quint32 number)
{
    return GetChannelNumbers().contains(QString::number(number));
}

bool CollectionMultiChannel::GetCoefficient(Struct_Channel &channel)
{
    const CoefficientLayout *layout = Profile.layoutOf(channel.Range);
    QList<double> values;
    if (!layout || !hasChannel(channel.Number) ||
        !readCoefficientBlock(*layout, int(channel.Number) - 1, values))
        return false;
    const QString zero = QStringLiteral("0");
    channel.A = channel.B = channel.C = channel.D = channel.R0 = channel.A4 = channel.B4 = zero;
    channel.Offset_M = 1.0f;
    channel.Offset_B = 0.0f;
    for (int k = 0; k < layout->fields.size(); ++k)
        Coefficients::set(channel, layout->fields.at(k), values.at(k));
    channel.Parameter1 = channel.Parameter2 = QStringLiteral("NULL");
    return true;
}

bool CollectionMultiChannel::SetCoefficient(Struct_Channel channel)
{
    const CoefficientLayout *layout = Profile.layoutOf(channel.Range);
    if (!layout || !hasChannel(channel.Number))
        return false;
    QList<double> values;
    for (Coefficients::Field field : layout->fields)
        values << Coefficients::get(channel, field);
    return writeCoefficientBlock(*layout, int(channel.Number) - 1, values);
}

bool CollectionMultiChannel::readCoefficientBlock(const CoefficientLayout &layout, int index,
                                                  QList<double> &values)
{
    QString reply;
    if (index < 0 ||
        !exchange(ModbusFrame::readRegisters(layout.base + layout.stride * uint(index), layout.registers()),
                  reply))
        return false;
    const int digits = 4 * int(layout.registersPerValue());
    values.clear();
    for (int k = layout.zerosFirst; k < layout.zerosFirst + layout.fields.size(); ++k) {
        const QString text = reply.mid(6 + digits * k, digits);
        values << (layout.floats ? double(HexToFloat(text)) : HexToDouble(text));
    }
    return true;
}

bool CollectionMultiChannel::writeCoefficientBlock(const CoefficientLayout &layout, int index,
                                                   const QList<double> &values)
{
    if (index < 0 || values.size() != layout.fields.size())
        return false;
    QString data;
    for (int k = 0; k < layout.zerosFirst + values.size(); ++k) {
        const double value = k < layout.zerosFirst ? 0.0 : values.at(k - layout.zerosFirst);
        data += layout.floats ? FloatToHex(float(value)) : DoubleToHex(value);
    }
    QString reply;
    return exchange(ModbusFrame::writeRegisters(layout.base + layout.stride * uint(index), data), reply,
                    Tries::times(3));
}

bool CollectionMultiChannel::checkChannels(const QList<Struct_Channel> &channels, QString &error)
{
    if (channels.isEmpty()) {
        error = QStringLiteral("No Channel！");
        return false;
    }
    const QString refused = CheckChoices(channels);
    if (!refused.isEmpty())
        error = refused;
    return refused.isEmpty();
}

bool CollectionMultiChannel::setUpChannels(const QList<Struct_Channel> &channels, QString &error,
                                           const QList<SetupStep> &steps)
{
    return checkChannels(channels, error) && runSteps(channels, error, steps);
}

bool CollectionMultiChannel::runSteps(const QList<Struct_Channel> &channels, QString &error,
                                      const QList<SetupStep> &steps)
{
    for (const SetupStep &step : steps) {
        if (!step.first(channels)) {
            error = step.second;
            return false;
        }
    }
    return true;
}

QList<Struct_Channel> CollectionMultiChannel::moduleChannels(const QList<Struct_Channel> &asked,
                                                             const QString &type, const QString &function)
{
    QList<Struct_Channel> wanted = asked;
    if (wanted.isEmpty()) {
        for (const QString &number : GetChannelNumbers()) {
            Struct_Channel channel;
            channel.Number = number.toUInt();
            channel.Unit = Vocabulary::Celsius;
            wanted << channel;
        }
    }
    QList<Struct_Channel> records;
    for (const Struct_Channel &entry : wanted) {
        Struct_Channel channel;
        channel.Number = entry.Number;
        channel.Type = type;
        channel.Range = function;
        channel.Wire = Vocabulary::Auto;
        channel.Unit = entry.Unit;
        records << channel;
    }
    return records;
}

bool CollectionMultiChannel::getBlock(uint start, int count, QList<double> &values)
{
    if (Address.isEmpty() || count < 1)
        return false;
    values.clear();
    const int expectedLength = 8 * count + 5; // address, 03, byte count, the doubles, CRC
    const QString request = Address + ModbusFrame::readRegisters(start, RegistersPerDouble * uint(count)).pdu;
    for (int attempt = 0; attempt < 3; ++attempt) {
        // A dropped link ends the read: no request could reach the logger.
        if (!LinkState)
            return false;
        QByteArray frame;
        if (WriteData(request) && readChannel(RtuFraming, expectedLength, frame) &&
            ModbusFrame::blockValues(frame, count, values))
            return true;
        if (attempt < 2)
            QThread::msleep(ulong(Pacing::instance().blockRetryPauseMs));
    }
    return false;
}

bool CollectionMultiChannel::readChannel(bool rtu, int expectedLength, QByteArray &frame)
{
    // One second for the logger, and the time the reply takes on a serial line (ten bits a byte):
    // at 2400 baud a full 36-channel reply alone takes 1.2 s.
    const int lineMs = LinkBaud > 0 ? int(qint64(expectedLength) * 10 * 1000 / LinkBaud) + 1 : 0;
    const int waitMs = 1000 + lineMs;
    ModbusFrame::Verdict verdict = ModbusFrame::Verdict::Incomplete;
    QByteArray seen;
    QByteArray taken;
    const auto check = [&](const QByteArray &buffer) {
        seen = buffer;
        verdict = rtu ? ModbusFrame::judgeBlockRtu(buffer, Address, expectedLength, taken)
                      : ModbusFrame::judgeBlockTcp(buffer, Address, expectedLength, taken);
        return verdict == ModbusFrame::Verdict::Incomplete ? Reply::Incomplete
               : verdict == ModbusFrame::Verdict::Accepted ? Reply::Complete
                                                           : Reply::Invalid;
    };
    QByteArray bytes;
    WaitReply(check, waitMs, 1, bytes);
    ClearData();
    if (verdict == ModbusFrame::Verdict::Accepted) {
        frame = taken;
        return true;
    }
    if (verdict == ModbusFrame::Verdict::CrcMismatch)
        qDebug().noquote() << QStringLiteral("Crc失败：") + LogExcerpt(seen);
    else
        qDebug().noquote() << QStringLiteral("读取失败：") + LogExcerpt(seen);
    return false;
}

bool CollectionMultiChannel::readDoubles(uint start, int count, const QString &sendFailure,
                                         QList<double> &values)
{
    if (Address.isEmpty() || count < 0)
        return false;
    values.clear();
    Tries tries = retried();
    tries.refusedSendLog = sendFailure;
    tries.logOtherLength = true;
    QString reply;
    if (!exchange(ModbusFrame::readRegisters(start, RegistersPerDouble * uint(count)), reply, tries))
        return false;
    for (int j = 0; j < count; ++j)
        values << HexToDouble(reply.mid(6 + 16 * j, 16));
    return true;
}

bool CollectionMultiChannel::getTemp(int start, int count, QList<double> &values)
{
    return readDoubles(Profile.values.temperatures + RegistersPerDouble * uint(start), count,
                       QStringLiteral("写入读取温度失败！"), values);
}

bool CollectionMultiChannel::getResistance(int start, int count, QList<double> &values)
{
    return readDoubles(Profile.values.resistances + RegistersPerDouble * uint(start), count,
                       QStringLiteral("写入读取阻值失败！"), values);
}

bool CollectionMultiChannel::getCalibration(int index, double &c1, double &c2, double &c3, double &c4)
{
    QList<double> values;
    if (!readCoefficientBlock(FourDoubles, index, values))
        return false;
    c1 = values.at(0);
    c2 = values.at(1);
    c3 = values.at(2);
    c4 = values.at(3);
    return true;
}

bool CollectionMultiChannel::setCalibration(int index, double c1, double c2, double c3, double c4)
{
    return writeCoefficientBlock(FourDoubles, index, {c1, c2, c3, c4});
}

bool CollectionMultiChannel::getConversionMethod(QString &method)
{
    QString reply;
    if (!exchange(ModbusFrame::readRegisters(MultiChannelRegister::Conversion, 1), reply, Tries::times(3)))
        return false;
    const uint code = reply.mid(6, 2).toUInt(nullptr, 16);
    method = code == 1 ? Vocabulary::LinearOther : code == 2 ? Vocabulary::ThermistorTr : Vocabulary::ThermistorRt;
    return true;
}

bool CollectionMultiChannel::setConversion(QString method)
{
    const uint code = method == Vocabulary::LinearOther ? 1 : method == Vocabulary::ThermistorTr ? 2 : 3;
    QString reply;
    return exchange(ModbusFrame::writeRegisters(MultiChannelRegister::Conversion, ModbusFrame::hex(code << 8, 4)),
                    reply, Tries::times(3));
}

bool CollectionMultiChannel::readBlock(uint reg, uint registers, QByteArray &bytes)
{
    QString reply;
    if (!exchange(ModbusFrame::readRegisters(reg, registers), reply, retried()))
        return false;
    bytes = ModbusFrame::toBytes(reply.mid(6, 4 * int(registers)));
    return true;
}

bool CollectionMultiChannel::getConversion(QByteArray &bytes)
{
    return readBlock(MultiChannelRegister::Conversion, ConversionRegisters, bytes);
}

bool CollectionMultiChannel::getWireBlock(QByteArray &bytes)
{
    return readBlock(MultiChannelRegister::WireBlock, CodeBlockRegisters, bytes);
}

bool CollectionMultiChannel::getTypeBlock(QByteArray &bytes)
{
    return readBlock(MultiChannelRegister::TypeBlock, CodeBlockRegisters, bytes);
}

bool CollectionMultiChannel::writeCodeBlock(uint reg, uint registers, const QList<Struct_Channel> &channels,
                                            const std::function<int(const Struct_Channel &)> &code)
{
    if (Address.isEmpty())
        return false;
    QByteArray block;
    if (!readBlock(reg, registers, block))
        return false;
    QList<int> codes = ModbusFrame::unpackCodes(block, 4 * block.size());
    for (const Struct_Channel &channel : channels) {
        // A channel beyond the block has no bits in it: nothing of another channel's is touched.
        if (channel.Number < 1 || int(channel.Number) > codes.size())
            return false;
        codes[int(channel.Number) - 1] = code(channel);
    }
    QString reply;
    return exchange(ModbusFrame::writeRegisters(
                        reg, QString::fromLatin1(ModbusFrame::packCodes(codes, block).toHex()).toUpper()),
                    reply, Tries::times(3));
}

bool CollectionMultiChannel::setWireBlock(QList<Struct_Channel> channels)
{
    return writeCodeBlock(MultiChannelRegister::WireBlock, CodeBlockRegisters, channels,
                          [](const Struct_Channel &channel) { return wireCode(channel.Wire); });
}

bool CollectionMultiChannel::setTypeBlock(QList<Struct_Channel> channels)
{
    return writeCodeBlock(MultiChannelRegister::TypeBlock, CodeBlockRegisters, channels,
                          [](const Struct_Channel &channel) { return platinumCode(channel.Range); });
}

int CollectionMultiChannel::wireCode(const QString &wire)
{
    return wire == Vocabulary::TwoWire ? 0 : wire == Vocabulary::ThreeWire ? 1 : 2;
}

QString CollectionMultiChannel::wireName(int code)
{
    return code == 0 ? Vocabulary::TwoWire : code == 1 ? Vocabulary::ThreeWire : Vocabulary::FourWire;
}

int CollectionMultiChannel::platinumCode(const QString &function)
{
    return function == Pt ? 0 : function == Cvd ? 1 : 2;
}

QString CollectionMultiChannel::platinumName(int code)
{
    return code == 0 ? Pt : code == 1 ? Cvd : Its90;
}
