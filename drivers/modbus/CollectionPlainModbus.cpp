/*
 * Builds the reader rules, record-file form, settings and try counts that the plain-reader loggers
 * share, and sends the requests those loggers have in common. Subclasses build their settings with
 * plainSettings and their record form with plainRecords, then pass both to the constructor. The
 * constructor hands the reader built from the CRC order to CollectionModbus and then reads the
 * record form. Coefficient blocks are read and written through exchange, at an address worked out
 * from the channel number. The probe clears Address for its read, then sets it from the reply or
 * puts the old value back.
 */
#include "CollectionPlainModbus.h"

#include "Vocabulary.h"

using namespace Coefficients;

namespace {
// Only the CRC byte order comes from the caller; kind, case, CRC keeping and raw logging are the
// same for every logger built on this class.
ModbusFrame::ReaderRules plainReader(ModbusFrame::CrcOrder order)
{
    ModbusFrame::ReaderRules rules;
    rules.kind = ModbusFrame::Reader::Plain;
    rules.upperCase = false;
    rules.keepCrc = true;
    rules.logRaw = false;
    rules.crcOrder = order;
    return rules;
}

} // namespace

// Each field is one 32-bit float spread over two registers, so each block's register count is
// twice its field count: for example, Its90Block carries six fields in 12 registers.
const CollectionPlainModbus::Block CollectionPlainModbus::ThermistorBlock{8, {A, B, C, D}};
const CollectionPlainModbus::Block CollectionPlainModbus::PlatinumBlock{2, {R0}};
const CollectionPlainModbus::Block CollectionPlainModbus::Its90Block{12, {R0, A, B, C, A4, B4}};
const CollectionPlainModbus::Block CollectionPlainModbus::GainOffsetBlock{4, {OffsetM, OffsetB}};

CollectionPlainModbus::CollectionPlainModbus(ModbusFrame::CrcOrder order, const RecordFileForm &records,
                                             const SettingsRegisters &settings)
    : CollectionModbus(RequestForm::Rtu, plainReader(order), settings)
{
    // The record form is applied only after the base has been built with the reader and settings.
    readRecordFiles(records);
}

RecordFileForm CollectionPlainModbus::plainRecords(int minHeaderFields, bool stopAtShortName)
{
    // Starts from the time-first form, with its column named "Time", then sets the channel naming,
    // stop rule and value text these loggers use.
    RecordFileForm form = timeFirstRecords(QStringLiteral("Time"));
    form.MinHeaderFields = minHeaderFields;
    form.ChannelNames = RecordFileForm::Names::TwoDigits;
    form.StopAtShortName = stopAtShortName;
    form.ValuesInOrder = true;
    form.ValueText = RecordFileForm::Values::Exponent;
    return form;
}

CollectionModbus::SettingsRegisters CollectionPlainModbus::plainSettings()
{
    SettingsRegisters settings;
    settings.netIP = 0x0004;
    settings.netMask = 0x0006;
    settings.modelText = PlainRegister::IdText;
    settings.modelTextUtf8 = false;
    settings.version = 0;
    settings.absentFilterReadsZero = false;
    // Reads get a single try and writes get three.
    settings.reads = plainTries(1);
    settings.writes = plainTries(3);
    return settings;
}

CollectionModbus::Tries CollectionPlainModbus::plainTries(int count)
{
    Tries tries;
    tries.count = count;
    tries.awaitLength = false;
    return tries;
}

QStringList CollectionPlainModbus::GetChannelNumbers()
{
    QStringList numbers;
    for (int number = 1; number <= GetChannelCount(); ++number)
        numbers << QString::number(number);
    return numbers;
}

bool CollectionPlainModbus::probeOneByte()
{
    // The request goes to address "00" instead of Address; if it cannot be sent, Address is left
    // as it was.
    if (!WriteData(QStringLiteral("00") + ModbusFrame::readRegisters(CommonRegister::Address, 1).pdu))
        return false;
    // The instrument may answer from an address changed since the last opening.
    const QString known = Address;
    Address.clear();
    QByteArray reply;
    const bool read = readFrame(reply);
    // Only a reply whose payloadBytes is 4 gives the new address, taken as the one byte at offset
    // 3; a failed read or any other length restores the address held before the probe.
    Address = read && payloadBytes(reply) == 4 ? replyText(reply.mid(3, 1)) : known;
    return read;
}

bool CollectionPlainModbus::setRate(const QString &rate)
{
    const QStringList rates{Vocabulary::Slow, Vocabulary::Medium, Vocabulary::Fast};
    // The code is the list position plus one, so the −1 that indexOf returns for an unknown rate
    // becomes 0.
    const uint code = uint(rates.indexOf(rate) + 1);
    QString reply;
    return exchange(ModbusFrame::writeRegister(PlainRegister::Rate, code), reply, plainTries(4));
}

bool CollectionPlainModbus::setClock(const QDateTime &time)
{
    QString data;
    QString reply;
    return clockBytes(time, data) &&
           exchange(ModbusFrame::writeRegisters(PlainRegister::Clock, data).echoed(), reply, plainTries(3));
}

bool CollectionPlainModbus::readBlock(quint32 number, const Block &block, Struct_Channel &channel)
{
    RegisterReply reply;
    // Channel 1 is at 0x0010 and channel 5 at 0x0010 + 8 = 0x0018; number 0 is rejected first,
    // because the unsigned subtraction would wrap.
    if (number < 1 ||
        !exchange(ModbusFrame::readRegisters(PlainRegister::CoefficientBlocks + 2 * (number - 1),
                                             uint(block.registers)),
                  reply, plainTries(1)))
        return false;
    // Field k takes the k-th float of the reply, so the order of block.fields must match the
    // logger's register order.
    for (int k = 0; k < block.fields.size(); ++k)
        set(channel, block.fields.at(k), double(reply.f32(k)));
    return true;
}

bool CollectionPlainModbus::writeBlock(quint32 number, const Block &block, const Struct_Channel &channel)
{
    if (number < 1)
        return false;
    QString data;
    // Fields are rendered with FloatToHex and joined in block order, the same order in which
    // readBlock takes them back.
    for (Field field : block.fields)
        data += FloatToHex(float(get(channel, field)));
    QString reply;
    return exchange(
        ModbusFrame::writeRegisters(PlainRegister::CoefficientBlocks + 2 * (number - 1), data).echoed(),
        reply, plainTries(3));
}
