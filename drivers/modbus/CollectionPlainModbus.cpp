#include "CollectionPlainModbus.h"

#include <climits>

using namespace Coefficients;

namespace {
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

constexpr int BlockBase = 0x0010;

} // namespace

const CollectionPlainModbus::Block CollectionPlainModbus::ThermistorBlock{8, {A, B, C, D}};
const CollectionPlainModbus::Block CollectionPlainModbus::PlatinumBlock{2, {R0}};
const CollectionPlainModbus::Block CollectionPlainModbus::Its90Block{12, {R0, A, B, C, A4, B4}};
const CollectionPlainModbus::Block CollectionPlainModbus::GainOffsetBlock{4, {OffsetM, OffsetB}};

CollectionPlainModbus::CollectionPlainModbus(ModbusFrame::CrcOrder order, RecordForm form)
    : CollectionModbus(RequestForm::Rtu, plainReader(order))
    , Form(form)
{
}

QStringList CollectionPlainModbus::GetChannelNumbers()
{
    QStringList numbers;
    for (int number = 1; number <= GetChannelCount(); ++number)
        numbers << QString::number(number);
    return numbers;
}

bool CollectionPlainModbus::exchange(const QString &request, int tries,
                                     const std::function<bool(const QString &)> &accept, QString &reply)
{
    if (Address.isEmpty())
        return false;
    for (int attempt = 0; attempt < tries; ++attempt) {
        if (!WriteData(Address + request))
            return false;
        reply.clear();
        if (ReadData(reply) && accept(reply))
            return true;
    }
    return false;
}

bool CollectionPlainModbus::exchangeLength(const QString &request, int tries, int digits, QString &reply)
{
    return exchange(
        request, tries, [this, digits](const QString &r) { return payloadDigits(r) == digits; }, reply);
}

bool CollectionPlainModbus::exchangeLength(const QString &request, int tries, int digits)
{
    QString reply;
    return exchangeLength(request, tries, digits, reply);
}

bool CollectionPlainModbus::writeEchoed(const QString &request, int tries)
{
    return exchangeLength(request, tries, Address.size() + request.size());
}

bool CollectionPlainModbus::probeOneByte()
{
    if (!WriteData(QStringLiteral("000300010001")))
        return false;
    QString reply;
    if (!ReadData(reply))
        return false;
    if (payloadDigits(reply) == 8)
        Address = reply.mid(6, 2);
    return true;
}

bool CollectionPlainModbus::readIdText(QString &text)
{
    QString reply;
    if (!exchangeLength(QStringLiteral("0310000005"), 1, 26, reply))
        return false;
    text = QString::fromLatin1(ModbusFrame::toBytes(reply.mid(6, 20)));
    return true;
}

bool CollectionPlainModbus::setRateCode(const QString &rate)
{
    const QStringList rates{QStringLiteral("慢速"), QStringLiteral("中速"), QStringLiteral("快速")};
    const uint code = uint(rates.indexOf(rate) + 1);
    return exchangeLength(QStringLiteral("06000E") + ModbusFrame::hex(code, 4), 4, 12);
}

bool CollectionPlainModbus::setClockBytes(const QDateTime &time)
{
    const QDate date = time.date();
    const QTime clock = time.time();
    if (!time.isValid() || date.year() < 2000 || date.year() > 2255)
        return false;
    QString data;
    for (int value :
         {date.year() - 2000, date.month(), date.day(), clock.hour(), clock.minute(), clock.second()})
        data += ModbusFrame::hex(uint(value), 2);
    return writeEchoed(QStringLiteral("101010000306") + data, 3);
}

QString CollectionPlainModbus::blockRequest(quint32 number, const Block &block) const
{
    return ModbusFrame::hex(uint(BlockBase + 2 * (int(number) - 1)), 4) +
           ModbusFrame::hex(uint(block.registers), 4);
}

bool CollectionPlainModbus::readBlock(quint32 number, const Block &block, Struct_Channel &channel)
{
    QString reply;
    if (number < 1 || !exchangeLength(QStringLiteral("03") + blockRequest(number, block), 1,
                                      6 + 4 * block.registers, reply))
        return false;
    for (int k = 0; k < block.fields.size(); ++k)
        set(channel, block.fields.at(k), double(HexToFloat(reply.mid(6 + 8 * k, 8))));
    return true;
}

bool CollectionPlainModbus::writeBlock(quint32 number, const Block &block, const Struct_Channel &channel)
{
    if (number < 1)
        return false;
    QString data;
    for (Field field : block.fields)
        data += FloatToHex(float(get(channel, field)));
    return writeEchoed(QStringLiteral("10") + blockRequest(number, block) +
                           ModbusFrame::hex(uint(2 * block.registers), 2) + data,
                       3);
}

bool CollectionPlainModbus::readBaud(int at, QString &baudRate)
{
    QString reply;
    QString defaultBaud;
    const QStringList list = GetBaudRateList(defaultBaud);
    if (!exchangeLength(QStringLiteral("0300020001"), 1, 10, reply))
        return false;
    const int index = reply.mid(at, 2).toInt(nullptr, 16);
    if (index >= list.size())
        return false;
    baudRate = list.at(index);
    return true;
}

bool CollectionPlainModbus::readDotted(const QString &request, QString &dotted)
{
    QString reply;
    if (!exchangeLength(request, 1, 14, reply))
        return false;
    dotted = ModbusFrame::dottedFromHex(reply, 6);
    return true;
}

bool CollectionPlainModbus::OpenCSV(QString path, QList<Struct_Channel> &channels)
{
    if (!openRecordFile(path))
        return false;
    QStringList header;
    if (!readRecordLine(header) || header.size() < Form.minHeaderFields ||
        !header.first().startsWith(QLatin1String("Time")))
        return false;
    for (int i = 1; i < header.size(); ++i) {
        const QString &name = header.at(i);
        if (name.size() < 4) {
            if (Form.stopAtShortName)
                break;
            continue;
        }
        Struct_Channel channel;
        channel.Number = name.mid(2, 2).toUInt();
        channel.Unit = QStringLiteral("Auto");
        channels << channel;
    }
    CSVChannelCount = channels.size();
    return true;
}

bool CollectionPlainModbus::GetCSVData(QDateTime &time, QStringList &values)
{
    values.clear();
    QStringList fields;
    // A line too short for its channels fails rather than handing out values of other columns.
    const RecordRow row = readTimedRow(qMax(2, CSVChannelCount + 1), INT_MAX, time, fields);
    if (row != RecordRow::Read)
        return row == RecordRow::End;
    for (int i = 1; i <= CSVChannelCount; ++i)
        values << QString::number(double(fields.at(i).trimmed().toFloat()), 'E', 6);
    return true;
}

bool CollectionPlainModbus::CloseCSV()
{
    CSVFile.close();
    return true;
}
