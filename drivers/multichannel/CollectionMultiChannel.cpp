/*
 * Runs the Modbus link for the family's multi-channel instruments, with every step driven by the
 * MultiChannelProfile the driver was built with. The constructor takes its request form and reader
 * rules from the profile. Open records the baud rate, settles the framing by probing, then checks
 * version and model. SetScanInfo must come before readScan: it keeps the channel list, the span
 * and which value blocks are wanted. readScan then reads those blocks, either by the bulk path
 * (getBlock through readChannel) or by the per-value path (readDoubles). Coefficient and
 * code-block access goes through the profile's layouts and is indexed by channel number minus one.
 */
#include "CollectionMultiChannel.h"

#include "ModbusBlockFrame.h"
#include "ModbusPacing.h"
#include "ToolComm.h"
#include "Vocabulary.h"

#include <QDebug>

using ModbusFrame::Request;

Q_LOGGING_CATEGORY(multiChannelLog, "tovrel.multichannel")

namespace {
// The block getCalibration and setCalibration reach, whatever the model's own layouts.
const CoefficientLayout FourDoubles{{}, {Coefficients::A, Coefficients::B, Coefficients::C, Coefficients::D}};

} // namespace

// Reader rules come from the dialect. Hex is upper case except for the two dialects that keep the
// CRC or accept a longer reply. RtuQuick polls up to 500 times, 2 ms apart.
ModbusFrame::ReaderRules MultiChannelProfile::readerRules() const
{
    using Dialect = MultiChannelDialect;
    ModbusFrame::ReaderRules rules;
    rules.kind = ModbusFrame::Reader::Checking;
    rules.logRaw = logRaw;
    rules.identityDigits = settings.identityDigits;
    rules.upperCase = dialect != Dialect::RtuWithCrc && dialect != Dialect::RtuAtLeast;
    rules.keepCrc = dialect == Dialect::RtuWithCrc;
    rules.atLeast = dialect == Dialect::RtuAtLeast;
    if (dialect == Dialect::RtuQuick) {
        rules.polls = 500;
        rules.intervalMs = 2;
    }
    return rules;
}

// An RTU-only profile forces RTU requests. Otherwise the form follows the framing. The profile is
// held by reference, not copied.
CollectionMultiChannel::CollectionMultiChannel(const MultiChannelProfile &profile)
    : CollectionModbus(profile.rtuOnly() ? RequestForm::Rtu : RequestForm::ByFraming, profile.readerRules(),
                       profile.settings)
    , Profile(profile)
{
    describeModel(profile.choices);
    logUnder(multiChannelLog);
}

// Builds the choices every model of the family starts from. For example, channels = 4 gives the
// numbers "1" to "4", all of one type, and the filters "0" to "15".
ModelDescription MultiChannelProfile::familyChoices(int channels, const QString &type,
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

// A fixed module has four channels on a serial link only, one function and one coefficient layout
// holding exactly `fields`. The same fields stay editable.
void MultiChannelProfile::chooseFixedModule(const QString &type, const QString &function,
                                            const QList<Coefficients::Field> &fields)
{
    choices = familyChoices(4, type, {Vocabulary::Serial});
    choices.functions = QStringList{function};
    choices.alwaysEditable = fields;
    choices.settingMask = serialSettingMask();
    CoefficientLayout block;
    block.fields = fields;
    coefficients = {block};
}

bool CollectionMultiChannel::Open(QString signalMode, QString signal1, QString signal2, QString &result)
{
    if (!openModbusLink(signalMode, signal1, signal2, result))
        return false;
    // LinkBaud is the serial baud rate from signal2 and is zero on any other link. readChannel
    // uses it to stretch its wait.
    LinkBaud = signalMode == ToolComm::serialKind() ? signal2.toInt() : 0;
    // The instrument's answer decides the framing, whatever the link: RTU first, then Modbus TCP.
    RtuFraming = true;
    if (!probe()) {
        if (Profile.rtuOnly())
            return failOpen(result, QStringLiteral("Address Error"));
        RtuFraming = false;
        if (!probe())
            return failOpen(result, QStringLiteral("Address Error"));
    }
    // A module that identifies itself by its vendor and product does so before its model text.
    QString version;
    // Only a profile with identity digits asks for the version, and it does so before the model
    // text.
    if (Profile.settings.identityDigits > 0 && !getVersion(version))
        return failOpen(result, QStringLiteral("Version Error"));
    QString model;
    if (!checkModel(model))
        return failOpen(result, QStringLiteral("ID Error"));
    result = model;
    return true;
}

// Asks for one register at the profile's address, in the framing currently set.
bool CollectionMultiChannel::probe()
{
    const Request request = ModbusFrame::readRegisters(Profile.settings.address, 1);
    // The address is the first byte of the value: a reply of one data byte holds it.
    return probeAddress(Profile.dialect == MultiChannelDialect::RtuAtLeast ? request.answeredIn(8) : request,
                        true);
}

bool CollectionMultiChannel::checkModel(QString &model)
{
    return getModelText(model) && Profile.acceptsModel(model);
}

// With speedTwice, the speed is written once with both wanted blocks cleared, before the units are
// chosen. It is written again at the end when the profile has a speed register. Without a speed
// register the result is true once the channels are kept.
bool CollectionMultiChannel::SetScanInfo(QString rate, double, QList<Struct_Channel> channels)
{
    if (!keepScanChannels(channels))
        return false;
    if (Profile.speedTwice) {
        WantTemp = false;
        WantResistance = false;
        if (!setSpeed(rate))
            return false;
    }
    keepScanUnits(channels);
    // The scan members stay set when the speed write fails.
    return Profile.speedRegister == 0 || setSpeed(rate);
}

// Reads always start at index 0, and the span is the last record's number. For example, channels 3
// and 7 give reads of channels 1 to 7.
bool CollectionMultiChannel::keepScanChannels(const QList<Struct_Channel> &channels)
{
    if (channels.isEmpty() || !hasChannels(channels))
        return false;
    ScanChannels = channels;
    FirstChannel = 0;
    ChannelSpan = int(channels.last().Number);
    return true;
}

void CollectionMultiChannel::keepScanUnits(const QList<Struct_Channel> &channels)
{
    WantTemp = false;
    WantResistance = false;
    // Any other unit, an empty one included, reads resistance, as the value pick does.
    for (const Struct_Channel &channel : channels)
        (Profile.temperatureUnits.contains(channel.Unit) ? WantTemp : WantResistance) = true;
}

// Without an address nothing is read. The values come back in ScanChannels order, each taken from
// the block its unit picks.
bool CollectionMultiChannel::readScan(QList<double> &values)
{
    if (Address.isEmpty())
        return false;
    values.clear();
    QList<double> temps;
    QList<double> resistances;
    const MultiChannelRegisters &blocks = Profile.values;
    // Resistances are read in bulk only when the profile reads in bulk and says the resistance
    // block comes that way too.
    const bool bulkResistances = blocks.bulk && blocks.resistancesInBulk;
    if (WantTemp) {
        if (!(blocks.bulk ? getBlock(blocks.temperatures, ChannelSpan, temps)
                          : getTemp(FirstChannel, ChannelSpan, temps)))
            return false;
        // Only a bulk read of the resistances may follow at once.
        if (WantResistance && !bulkResistances && blocks.scanGap)
            PacingPause(ModbusPacing::instance().scanGapMs);
    }
    if (WantResistance && !(bulkResistances ? getBlock(blocks.resistances, ChannelSpan, resistances)
                                            : getResistance(FirstChannel, ChannelSpan, resistances)))
        return false;
    for (const Struct_Channel &channel : ScanChannels) {
        // Channel numbers start at 1, so channel 3 in a temperature unit takes temps.at(2). An
        // index outside the block read fails the whole scan.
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

bool CollectionMultiChannel::hasChannels(const QList<Struct_Channel> &channels)
{
    for (const Struct_Channel &channel : channels) {
        if (!hasChannel(channel.Number))
            return false;
    }
    return true;
}

bool CollectionMultiChannel::GetCoefficient(Struct_Channel &channel)
{
    // The layout is chosen by both the function (Range) and the channel number. No layout means
    // false with nothing sent.
    const CoefficientLayout *layout = Profile.layoutOf(channel.Range, channel.Number);
    QList<double> values;
    QString parameter1;
    QString parameter2;
    if (!layout || !hasChannel(channel.Number) ||
        !readCoefficientBlock(*layout, int(channel.Number) - 1, values) ||
        !wireParameters(int(channel.Number) - 1, parameter1, parameter2))
        return false;
    const QString zero = QStringLiteral("0");
    // Only a layout marked zeroOthers clears the coefficient texts it does not hold.
    if (layout->zeroOthers)
        channel.A = channel.B = channel.C = channel.D = channel.R0 = channel.A4 = channel.B4 = zero;
    // The offsets are reset to their neutral values before the fields are set, so a field of the
    // layout can still overwrite them.
    channel.Offset_M = 1.0f;
    channel.Offset_B = 0.0f;
    for (int k = 0; k < layout->fields.size(); ++k)
        Coefficients::set(channel, layout->fields.at(k), values.at(k));
    channel.Parameter1 = parameter1;
    channel.Parameter2 = parameter2;
    return true;
}

// Coefficients are gathered in the layout's field order. writeCoefficientBlock refuses a count
// that differs from the layout's.
bool CollectionMultiChannel::SetCoefficient(Struct_Channel channel)
{
    const CoefficientLayout *layout = Profile.layoutOf(channel.Range, channel.Number);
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
    // A function the instrument keeps no coefficients for: nothing to read.
    if (index >= 0 && layout.fields.isEmpty()) {
        values.clear();
        return true;
    }
    RegisterReply reply;
    if (index < 0 ||
        !exchange(ModbusFrame::readRegisters(layout.base + layout.stride * uint(index), layout.registers()),
                  reply))
        return false;
    values.clear();
    // Leading zero fields are skipped. Values are taken as floats or doubles as the layout says.
    for (int k = layout.zerosFirst; k < layout.zerosFirst + layout.fields.size(); ++k)
        values << (layout.floats ? double(reply.f32(k)) : reply.f64(k));
    return true;
}

bool CollectionMultiChannel::writeCoefficientBlock(const CoefficientLayout &layout, int index,
                                                   const QList<double> &values)
{
    if (index < 0 || values.size() != layout.fields.size())
        return false;
    if (layout.fields.isEmpty())
        return true; // nothing kept, nothing to write
    QString data;
    // Zero padding goes around the values. With zerosFirst 1, two values and zerosLast 1, the data
    // is 0, v0, v1, 0, each as hex.
    for (int k = 0; k < layout.zerosFirst + values.size() + layout.zerosLast; ++k) {
        const int field = k - layout.zerosFirst;
        const double value = field < 0 || field >= values.size() ? 0.0 : values.at(field);
        data += layout.floats ? FloatToHex(float(value)) : DoubleToHex(value);
    }
    return writeCoefficientBytes(layout.base + layout.stride * uint(index), data);
}

bool CollectionMultiChannel::writeCoefficientBytes(uint reg, const QString &data)
{
    QString reply;
    // A coefficient write gets three tries.
    return exchange(ModbusFrame::writeRegisters(reg, data), reply, Tries::times(3));
}

QList<Struct_Channel> CollectionMultiChannel::moduleChannels(const QList<Struct_Channel> &asked,
                                                             const QString &type, const QString &function)
{
    QList<Struct_Channel> wanted = asked;
    // With no channels asked for, every channel of the model is taken, in "℃".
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
        // The wiring is the type's first. If the type lists no wiring, value(0) leaves it empty.
        channel.Wire = GetWireList(type).value(0);
        channel.Unit = entry.Unit;
        records << channel;
    }
    return records;
}

bool CollectionMultiChannel::getBlock(uint start, int count, QList<double> &values)
{
    // A count below one fails before anything is sent.
    if (count < 1)
        return false;
    values.clear();
    const ModbusFrame::BlockRecord &record = Profile.values.record;
    // record.size is in bytes and each register holds two. For example, 36 records of 4 bytes
    // expect a 149-byte reply and ask for 72 registers.
    const int expectedLength = record.size * count + 5; // address, 03, byte count, the records, CRC
    // A refused send ends the read: the link is down and no request could reach the logger.
    Tries tries = Tries::times(Profile.values.blockTries);
    // Retries are spaced by the pace's block retry pause.
    tries.pauseMs = ModbusPacing::instance().blockRetryPauseMs;
    return exchange(
        ModbusFrame::readRegisters(start, uint(record.size / 2 * count)), tries,
        [&](QByteArray &frame) { return readChannel(RtuFraming, expectedLength, frame); },
        [&](const QByteArray &frame) { return ModbusFrame::blockValues(frame, count, values, record); });
}

bool CollectionMultiChannel::readChannel(bool rtu, int expectedLength, QByteArray &frame)
{
    // One second for the logger, and the time the reply takes on a serial line (ten bits a byte):
    // at 2400 baud a full 36-channel reply alone takes 1.2 s.
    const int lineMs = LinkBaud > 0 ? int(qint64(expectedLength) * 10 * 1000 / LinkBaud) + 1 : 0;
    // The wait stretches with the serial line's speed. For example, 149 bytes at 9600 baud give
    // 149 × 10 × 1000 / 9600 = 155, plus 1, for a wait of 1156 ms. On a network link the wait is
    // 1000 ms.
    const int waitMs = 1000 + lineMs;
    ModbusFrame::Verdict verdict = ModbusFrame::Verdict::Incomplete;
    QByteArray seen;
    QByteArray taken;
    ModbusFrame::ReaderRules framing;
    framing.kind = rtu ? ModbusFrame::Reader::Checking : ModbusFrame::Reader::Tcp;
    // The expected answer is in hex digits of the reply without its two CRC bytes: 149 bytes give
    // 294 digits.
    const QString form = answerForm(!rtu, ModbusFrame::ReadHoldingRegisters, 2 * (expectedLength - 2));
    const auto check = [&](QByteArray &buffer) {
        // The buffer's start is kept so the failure log can show what came in.
        seen = buffer.left(ModbusFrame::LongestFrameBytes);
        if (ModbusFrame::refuses(buffer, !rtu, ModbusFrame::ReadHoldingRegisters, Address,
                                 ModbusFrame::CrcOrder::LowFirst))
            return Reply::Refused;
        // An Incomplete verdict keeps waiting. An accepted RTU reply is exactly expectedLength
        // bytes long. Otherwise the frame length is measured from the buffer itself.
        verdict = rtu ? ModbusFrame::judgeBlockRtu(buffer, Address, expectedLength, taken)
                      : ModbusFrame::judgeBlockTcp(buffer, Address, expectedLength, taken);
        if (verdict == ModbusFrame::Verdict::Incomplete)
            return Reply::Incomplete;
        const int whole = rtu && verdict != ModbusFrame::Verdict::Refused
                              ? expectedLength
                              : ModbusFrame::frameBytes(framing, buffer);
        if (verdict == ModbusFrame::Verdict::Accepted) {
            // The answer is marked as ending at the accepted frame's length, so bytes after it are
            // not taken as part of it.
            AnswerEndsAt(whole);
            return Reply::Complete;
        }
        if (whole > 0 && verdict == ModbusFrame::Verdict::CrcMismatch)
            qCDebug(multiChannelLog).noquote() << QStringLiteral("Crc失败：") + LogExcerpt(buffer.left(whole));
        // What is not this block (another address or length, a bad CRC) is judged as the ledger
        // judges it, while the wait goes on.
        return passUnfit(buffer, !rtu, 2 * (expectedLength - 2), [&](const QByteArray &frame) {
            const auto judged = rtu ? ModbusFrame::judgeBlockRtu(frame, Address, expectedLength, taken)
                                    : ModbusFrame::judgeBlockTcp(frame, Address, expectedLength, taken);
            return judged == ModbusFrame::Verdict::Accepted;
        });
    };
    QByteArray bytes;
    const Reply state = WaitReply(check, waitMs, 1, bytes, form);
    if (state == Reply::Complete) {
        frame = taken;
        return true;
    }
    // After any outcome other than Complete, the data received is cleared and `frame` is left
    // unchanged.
    ClearData();
    qCDebug(multiChannelLog).noquote() << QStringLiteral("读取失败：") + LogExcerpt(seen);
    return false;
}

bool CollectionMultiChannel::readDoubles(uint start, int count, const QString &sendFailure,
                                         QList<double> &values)
{
    // A count of zero is not refused here.
    if (Address.isEmpty() || count < 0)
        return false;
    values.clear();
    Tries tries = retried();
    tries.refusedSendLog = sendFailure;
    tries.logOtherLength = true;
    const bool floats = Profile.values.floats;
    RegisterReply reply;
    // floats decide both the register count and how each value is decoded. For example, 4 floats
    // take 8 registers.
    if (!exchange(ModbusFrame::readRegisters(start, Profile.values.registersPerValue() * uint(count)), reply,
                  tries))
        return false;
    for (int j = 0; j < count; ++j)
        values << (floats ? double(reply.f32(j)) : reply.f64(j));
    return true;
}

bool CollectionMultiChannel::getTemp(int start, int count, QList<double> &values)
{
    // `start` is a channel index, turned into a register offset. For example, with two registers a
    // value, start 3 reads from temperatures + 6.
    return readDoubles(Profile.values.temperatures + Profile.values.registersPerValue() * uint(start), count,
                       QStringLiteral("写入读取温度失败！"), values);
}

bool CollectionMultiChannel::getResistance(int start, int count, QList<double> &values)
{
    return readDoubles(Profile.values.resistances + Profile.values.registersPerValue() * uint(start), count,
                       QStringLiteral("写入读取阻值失败！"), values);
}

// The calibration block is always read as four doubles at the profile's calibration base, whatever
// the channel's own layout. A negative index fails.
bool CollectionMultiChannel::getCalibration(int index, double &c1, double &c2, double &c3, double &c4)
{
    CoefficientLayout block = FourDoubles;
    block.base = Profile.values.calibration;
    QList<double> values;
    if (!readCoefficientBlock(block, index, values))
        return false;
    c1 = values.at(0);
    c2 = values.at(1);
    c3 = values.at(2);
    c4 = values.at(3);
    return true;
}

bool CollectionMultiChannel::setCalibration(int index, double c1, double c2, double c3, double c4)
{
    CoefficientLayout block = FourDoubles;
    block.base = Profile.values.calibration;
    return writeCoefficientBlock(block, index, {c1, c2, c3, c4});
}

bool CollectionMultiChannel::getConversionMethod(QString &method)
{
    RegisterReply reply;
    if (!exchange(ModbusFrame::readRegisters(MultiChannelRegister::Conversion, 1), reply, Tries::times(3)))
        return false;
    // The code is the register's high byte. Code 1 is "Other", code 2 is "T(R)", and any other
    // code, zero included, is "R(T)".
    const uint code = reply.byte(0);
    method = code == 1   ? Vocabulary::LinearOther
             : code == 2 ? Vocabulary::ThermistorTr
                         : Vocabulary::ThermistorRt;
    return true;
}

bool CollectionMultiChannel::setConversion(QString method)
{
    // "R(T)" and any unrecognised text are written as 3. The code goes into the high byte as four
    // hex digits, so 3 is sent as "0300".
    const uint code = method == Vocabulary::LinearOther ? 1 : method == Vocabulary::ThermistorTr ? 2 : 3;
    QString reply;
    return exchange(
        ModbusFrame::writeRegisters(MultiChannelRegister::Conversion, ModbusFrame::hex(code << 8, 4)), reply,
        Tries::times(3));
}

bool CollectionMultiChannel::getWireBlock(QByteArray &bytes)
{
    return readCodes(Profile.wireBlock, bytes);
}

bool CollectionMultiChannel::setWireBlock(QList<Struct_Channel> channels)
{
    const CodeBlock &block = Profile.wireBlock;
    // Each listed channel's wiring goes through codeToWrite, so a code read earlier can be kept
    // where it still reads as the same wiring.
    return writeCodes(block, channels, [this, &block](const Struct_Channel &channel) {
        return codeToWrite(block, channel.Number, channel.Wire);
    });
}
