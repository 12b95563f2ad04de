#include "ScpiCollection.h"

#include "ScpiLoggerTables.h"

#include "ToolComm.h"

#include <QCoreApplication>
#include <QDebug>
#include <QThread>

using namespace scpitables;

namespace {
constexpr int PollMs = 10;
const QString SetOk = QStringLiteral("SET OK");
const QString LineEnd = QStringLiteral("\r\n");

// Code tables of the channel settings: the position in the list is the instrument's code.
const QStringList &thermistorCodes()
{
    static const QStringList codes{QStringLiteral("R(T)"), QStringLiteral("2.252kΩ"), QStringLiteral("5kΩ"),
                                   QStringLiteral("10kΩ"), QStringLiteral("Other"),   QStringLiteral("T(R)")};
    return codes;
}
constexpr int ThermistorFallback = 4;

const QStringList &platinumCodes()
{
    static const QStringList codes{QStringLiteral("PT"), QStringLiteral("CVD"), QStringLiteral("ITS90"),
                                   QStringLiteral("PT385"), QStringLiteral("PT392")};
    return codes;
}
constexpr int PlatinumFallback = 0;

// The pressure channel of the thermocouple loggers; it has no thermocouple type.
constexpr quint32 PressureChannel = 69;

QString unitCode(const Struct_Channel &channel)
{
    static const QStringList converted{QStringLiteral("℃"), QStringLiteral("KPa"), QStringLiteral("%RH")};
    return converted.contains(channel.Unit) ? QStringLiteral("0") : QStringLiteral("1");
}

QString wireCode(const Struct_Channel &channel)
{
    if (channel.Wire == QStringLiteral("二线制"))
        return QStringLiteral("2");
    if (channel.Wire == QStringLiteral("三线制"))
        return QStringLiteral("3");
    return QStringLiteral("4");
}

QString wireName(const QString &field)
{
    const QString code = field.trimmed();
    if (code == QLatin1String("2"))
        return QStringLiteral("二线制");
    if (code == QLatin1String("3"))
        return QStringLiteral("三线制");
    return QStringLiteral("四线制");
}

QString oneChannel(unsigned channel)
{
    return ScpiCollection::channelList({quint32(channel)});
}

} // namespace

ScpiCollection::ScpiCollection(int replyPolls, RecordFileForm recordForm)
    : CommunicationKinds{ToolComm::serialKind(), ToolComm::networkKind()}
    , RecordReader(std::move(recordForm))
    , ReplyPolls(replyPolls)
{
}

ScpiCollection::~ScpiCollection() = default;

QString ScpiCollection::channelList(const QList<quint32> &numbers)
{
    QStringList texts;
    for (quint32 number : numbers)
        texts << QString::number(number);
    return QStringLiteral("(@") + texts.join(QLatin1Char(',')) + QLatin1Char(')');
}

void ScpiCollection::SetPauses(int channelStateMs, int gainMs)
{
    ChannelStatePauseMs = channelStateMs;
    GainPauseMs = gainMs;
}

bool ScpiCollection::WriteData(QString command)
{
    if (!BeginRequest())
        return false;
    emit Write_signals(command.toLatin1());
    return true;
}

bool ScpiCollection::ReadData(QString &reply)
{
    const auto lineEnded = [](const QByteArray &data) {
        return data.endsWith('\n') ? Reply::Complete : Reply::Incomplete;
    };
    QByteArray bytes;
    if (WaitReply(lineEnded, ReplyPolls, PollMs, bytes) != Reply::Complete) {
        qDebug() << "读取失败："; // the wait has logged what arrived
        return false;
    }
    QString text = QString::fromUtf8(bytes);
    text.remove(QLatin1Char('\r'));
    text.remove(QLatin1Char('\n'));
    if (text.isEmpty()) {
        ClearData();
        ExpectStray(ReplyPolls * PollMs, PollMs);
        return false;
    }
    reply = text;
    return true;
}

bool ScpiCollection::OpenScpi(const QString &signalMode, const QString &signal1, const QString &signal2,
                              const QString &code, QString &result)
{
    if (!OpenLink(signalMode, signal1, signal2, result))
        return false;
    LinkKindName = signalMode;
    if (!setLock(true)) {
        result = QStringLiteral("Set Lock Error");
        CloseLink();
        return false;
    }
    if (getIDN(result) && result.startsWith(code))
        return true;
    result = QStringLiteral("ID Error");
    CloseLink();
    return false;
}

bool ScpiCollection::Close()
{
    setLock(false);
    return CloseLink();
}

bool ScpiCollection::SerialLink() const
{
    return LinkKindName == ToolComm::serialKind();
}

bool ScpiCollection::Query(const QString &command, QString &reply)
{
    return WriteData(command + LineEnd) && ReadData(reply);
}

bool ScpiCollection::Setting(const QString &command)
{
    QString reply;
    return Query(command, reply) && reply == SetOk;
}

bool ScpiCollection::Unread(const QString &command)
{
    if (!WriteData(command + LineEnd))
        return false;
    // The logger may still acknowledge it; that "SET OK" must not become the next reply.
    ExpectStray(ReplyPolls * PollMs, PollMs);
    return true;
}

bool ScpiCollection::QueryNumber(const QString &command, double &value)
{
    QString reply;
    if (!Query(command, reply))
        return false;
    if (isNumber(reply, value))
        return true;
    qDebug() << command << "answered with no number:" << reply;
    return false;
}

bool ScpiCollection::QueryFields(const QString &command, int count, QStringList &fields, QChar separator)
{
    QString reply;
    if (!Query(command, reply))
        return false;
    const QStringList split = reply.split(separator);
    if (split.size() != count)
        return false;
    fields = split;
    return true;
}

QString ScpiCollection::AllChannels()
{
    QList<quint32> numbers;
    for (const QString &number : GetChannelNumbers())
        numbers << number.toUInt();
    return channelList(numbers);
}

QString ScpiCollection::CheckNumbers(const QList<Struct_Channel> &channels)
{
    const QStringList known = GetChannelNumbers();
    for (const Struct_Channel &channel : channels) {
        if (!known.contains(QString::number(channel.Number)))
            return QString::number(channel.Number) + QStringLiteral(":Channel Error！");
    }
    return QString();
}

QStringList ScpiCollection::GetCommunicationList()
{
    return CommunicationKinds;
}

QStringList ScpiCollection::GetFilteringList()
{
    QStringList list;
    for (int i = 0; i < 16; ++i)
        list << QString::number(i);
    return list;
}

QStringList ScpiCollection::GetBaudRateList(QString &defaultBaudRate)
{
    defaultBaudRate = QStringLiteral("19200");
    return {QStringLiteral("1200"),  QStringLiteral("2400"),  QStringLiteral("4800"),
            QStringLiteral("9600"),  QStringLiteral("19200"), QStringLiteral("38400"),
            QStringLiteral("57600"), QStringLiteral("115200")};
}

QStringList ScpiCollection::GetChannelNumbers()
{
    QStringList numbers;
    for (int i = 1; i <= GetChannelCount(); ++i)
        numbers << QString::number(i);
    return numbers;
}

bool ScpiCollection::SetTime(QDateTime time)
{
    return Setting(QStringLiteral("SYST:DATE ") + time.toString(QStringLiteral("yyyy,MM,dd,hh,mm,ss")));
}

bool ScpiCollection::StartScan()
{
    return WriteData(QStringLiteral("DATA:OFFS?") + LineEnd);
}

bool ScpiCollection::ReadOneScan(QList<double> &values)
{
    QString reply;
    bool read = false;
    for (int attempt = 0; attempt < 3 && !read; ++attempt)
        read = ReadData(reply);
    return read && ParseScan(reply, values);
}

bool ScpiCollection::ReadValues(QList<double> &values)
{
    return getScanData(values);
}

bool ScpiCollection::ParseScan(const QString &reply, QList<double> &values)
{
    values.clear();
    if (reply.startsWith(QLatin1String("ERROR"))) {
        qDebug() << "scan refused:" << reply;
        return false;
    }
    const QStringList fields = reply.split(QLatin1Char(','));
    if (fields.size() != ScanChannels.size())
        return false;
    values = ScanValues(fields);
    return true;
}

QList<double> ScpiCollection::ScanValues(const QStringList &fields)
{
    const double placeholder = LoggerRecordFile::placeholder().toDouble();
    QList<double> values;
    QStringList garbled;
    for (const QString &field : fields) {
        double value = 0.0;
        if (!isNumber(field, value)) {
            garbled << field;
            value = placeholder;
        }
        values << value;
    }
    if (!garbled.isEmpty())
        qDebug() << "scan fields that are no number, given as" << placeholder << ":" << garbled;
    return values;
}

bool ScpiCollection::getIDN(QString &out)
{
    return Query(QStringLiteral("*IDN?"), out);
}

bool ScpiCollection::getVersion(QString &out)
{
    return Query(QStringLiteral("EDITION:SOFT?"), out);
}

bool ScpiCollection::getBaud(QString &out)
{
    return Query(QStringLiteral("SYST:COMM:BAND?"), out);
}

bool ScpiCollection::getNetIP(QString &ip, QString &mask, QString &port)
{
    QStringList fields;
    if (!QueryFields(QStringLiteral("SYST:NET:IP?"), 3, fields, QLatin1Char(';')))
        return false;
    ip = fields.at(0);
    mask = fields.at(1);
    port = fields.at(2);
    return true;
}

bool ScpiCollection::getFiltering(QString &out)
{
    return Query(QStringLiteral("SYST:FILTERING?"), out);
}

bool ScpiCollection::getChannelState(QList<bool> &states)
{
    return getPerChannel(QStringLiteral("ROUT:CHAN:STAT?"), [&states](const QString &field) {
        states << (field.trimmed() == QLatin1String("1"));
        return true;
    });
}

bool ScpiCollection::getScanData(QList<double> &values)
{
    values.clear();
    QString reply;
    return Query(QStringLiteral("DATA:OFFS?"), reply) && ParseScan(reply, values);
}

bool ScpiCollection::getGainOffset(unsigned channel, float &gain, float &offset)
{
    double g = 0.0;
    double o = 0.0;
    if (!QueryNumber(QStringLiteral("CALC:SCAL:GAIN?") + oneChannel(channel), g))
        return false;
    if (!QueryNumber(QStringLiteral("CALC:SCAL:OFFS?") + oneChannel(channel), o))
        return false;
    gain = float(g);
    offset = float(o);
    return true;
}

namespace {
// Reads `count` numbers of a coefficient reply; a field that is no number fails the query.
bool numbersOf(const QStringList &fields, const QList<double *> &targets)
{
    QList<double> parsed;
    for (const QString &field : fields) {
        double value = 0.0;
        if (!isNumber(field, value))
            return false;
        parsed << value;
    }
    for (int i = 0; i < targets.size(); ++i)
        *targets.at(i) = parsed.at(i);
    return true;
}
} // namespace

bool ScpiCollection::getNTCCoefficient(unsigned channel, double &a, double &b, double &c, double &d)
{
    QStringList fields;
    return QueryFields(QStringLiteral("TEMP:NTC:COEF?") + oneChannel(channel), 4, fields) &&
           numbersOf(fields, {&a, &b, &c, &d});
}

bool ScpiCollection::getRTDCoefficient(unsigned channel, double &r0, double &a, double &b, double &c,
                                       double &a4, double &b4)
{
    QStringList fields;
    return QueryFields(QStringLiteral("TEMP:RTD:COEF?") + oneChannel(channel), 6, fields) &&
           numbersOf(fields, {&r0, &a, &b, &c, &a4, &b4});
}

void ScpiCollection::ClearCoefficients(Struct_Channel &channel)
{
    for (QString *coefficient :
         {&channel.A, &channel.B, &channel.C, &channel.D, &channel.R0, &channel.A4, &channel.B4})
        *coefficient = QStringLiteral("0");
}

bool ScpiCollection::ReadTypeCoefficients(Struct_Channel &channel)
{
    ClearCoefficients(channel);
    if (channel.Type == QStringLiteral("热敏电阻")) {
        double a, b, c, d;
        if (!getNTCCoefficient(channel.Number, a, b, c, d))
            return false;
        channel.A = coefficientText(a);
        channel.B = coefficientText(b);
        channel.C = coefficientText(c);
        channel.D = coefficientText(d);
    } else if (channel.Type == QStringLiteral("铂电阻")) {
        double r0, a, b, c, a4, b4;
        if (!getRTDCoefficient(channel.Number, r0, a, b, c, a4, b4))
            return false;
        channel.R0 = coefficientText(r0);
        channel.A = coefficientText(a);
        channel.B = coefficientText(b);
        channel.C = coefficientText(c);
        channel.A4 = coefficientText(a4);
        channel.B4 = coefficientText(b4);
    }
    return true;
}

bool ScpiCollection::getPerChannel(const QString &head, const std::function<bool(const QString &)> &decode)
{
    QStringList fields;
    if (!QueryFields(head + AllChannels(), GetChannelCount(), fields))
        return false;
    for (const QString &field : fields) {
        if (!decode(field))
            return false;
    }
    return true;
}

bool ScpiCollection::getRanges(const QString &head, const QStringList &codes, QStringList &ranges)
{
    return getPerChannel(head, [&codes, &ranges](const QString &field) {
        QString name;
        if (!nameOf(codes, field, name))
            return false;
        ranges << name;
        return true;
    });
}

bool ScpiCollection::getNTCType(QStringList &ranges)
{
    return getRanges(QStringLiteral("TEMP:NTC:TYPE?"), thermistorCodes(), ranges);
}

bool ScpiCollection::getRTDType(QStringList &ranges)
{
    return getRanges(QStringLiteral("TEMP:RTD:TYPE?"), platinumCodes(), ranges);
}

bool ScpiCollection::getUnits(const QString &head, QList<bool> &converted, bool log)
{
    QStringList seen;
    const bool ok = getPerChannel(head, [&](const QString &field) {
        seen << field;
        converted << (field.trimmed() == QLatin1String("0"));
        return true;
    });
    if (ok && log)
        qDebug() << head << seen;
    return ok;
}

bool ScpiCollection::getNTCUnit(QList<bool> &converted)
{
    return getUnits(QStringLiteral("TEMP:NTC:RES?"), converted);
}

bool ScpiCollection::getRTDUnit(QList<bool> &converted)
{
    return getUnits(QStringLiteral("TEMP:RTD:RES?"), converted, true);
}

bool ScpiCollection::getTCUnit(QList<bool> &converted)
{
    return getUnits(QStringLiteral("TEMP:TC:VOLT?"), converted);
}

bool ScpiCollection::getTCType(QStringList &ranges)
{
    // One thermocouple type serves the whole logger; the last channel measures pressure.
    QString reply;
    if (!Query(QStringLiteral("TEMP:TC:TYPE?"), reply))
        return false;
    for (int i = 1; i < GetChannelCount(); ++i)
        ranges << reply;
    ranges << QStringLiteral("Auto");
    return true;
}

bool ScpiCollection::getWire(QStringList &wires)
{
    return getPerChannel(QStringLiteral("WIRE?"), [&wires](const QString &field) {
        wires << wireName(field);
        return true;
    });
}

bool ScpiCollection::resetChannels()
{
    return Setting(QStringLiteral("*RST"));
}

bool ScpiCollection::setLock(bool on)
{
    return Setting(QStringLiteral("SYST:KLOC ") + (on ? QLatin1Char('1') : QLatin1Char('0')));
}

bool ScpiCollection::setBaud(QString baud)
{
    const QString command = QStringLiteral("SYST:COMM:BAND ") + baud;
    if (SerialLink())
        return Unread(command);
    return Setting(command);
}

bool ScpiCollection::setNetIP(QString ip, QString mask, QString port)
{
    QString current;
    if (!Query(QStringLiteral("SYST:NET:IP?"), current))
        return false;
    const QString wanted = ip + QLatin1Char(';') + mask + QLatin1Char(';') + port;
    if (current == wanted)
        return true;
    const QString command = QStringLiteral("SYST:NET:IP ") + wanted;
    if (!SerialLink())
        return Unread(command);
    return Setting(command);
}

bool ScpiCollection::setFiltering(QString filtering)
{
    return Setting(QStringLiteral("SYST:FILTERING ") + filtering);
}

bool ScpiCollection::setRate(QString rate)
{
    QString argument;
    if (rate == QStringLiteral("快速"))
        argument = QStringLiteral("FAST");
    else if (rate == QStringLiteral("中速"))
        argument = QStringLiteral("MED");
    else if (rate == QStringLiteral("慢速"))
        argument = QStringLiteral("SLOW");
    return Setting(QStringLiteral("RATE ") + argument);
}

double ScpiCollection::MinInterval(const QString &rate, double fast)
{
    if (rate == QStringLiteral("快速"))
        return fast;
    if (rate == QStringLiteral("中速"))
        return 0.5;
    return 1.0;
}

bool ScpiCollection::setLinkSettings(const QString &baud, const QString &ip, const QString &mask,
                                     const QString &port)
{
    if (SerialLink())
        return setNetIP(ip, mask, port) && setBaud(baud);
    return setBaud(baud) && setNetIP(ip, mask, port);
}

bool ScpiCollection::setPerChannel(const QString &head, const QList<Struct_Channel> &channels,
                                   const Encode &encode)
{
    if (channels.isEmpty())
        return false;
    QStringList values;
    QList<quint32> numbers;
    for (const Struct_Channel &channel : channels) {
        values << encode(channel);
        numbers << channel.Number;
    }
    return Setting(head + QLatin1Char(' ') + values.join(QLatin1Char(',')) + QLatin1Char(',') +
                   channelList(numbers));
}

bool ScpiCollection::setChannelState(QList<Struct_Channel> channels)
{
    if (!setPerChannel(QStringLiteral("ROUT:CHAN:STAT"), channels,
                       [](const Struct_Channel &) { return QStringLiteral("1"); }))
        return false;
    QThread::msleep(ChannelStatePauseMs);
    return true;
}

bool ScpiCollection::setGainOffset(unsigned channel, float gain, float offset)
{
    const QString list = QLatin1Char(',') + oneChannel(channel);
    if (!Setting(QStringLiteral("CALC:SCAL:GAIN ") + QString::number(gain, 'f', 6) + list))
        return false;
    QThread::msleep(GainPauseMs);
    return Setting(QStringLiteral("CALC:SCAL:OFFS ") + QString::number(offset, 'f', 6) + list);
}

bool ScpiCollection::setNTCCoefficient(unsigned channel, double a, double b, double c, double d)
{
    const QStringList values{coefficientWire(a), coefficientWire(b), coefficientWire(c), coefficientWire(d),
                             oneChannel(channel)};
    return Setting(QStringLiteral("TEMP:NTC:COEF ") + values.join(QLatin1Char(',')));
}

bool ScpiCollection::setRTDCoefficient(unsigned channel, double r0, double a, double b, double c, double a4,
                                       double b4)
{
    const QStringList values{coefficientWire(r0), coefficientWire(a),  coefficientWire(b), coefficientWire(c),
                             coefficientWire(a4), coefficientWire(b4), oneChannel(channel)};
    return Setting(QStringLiteral("TEMP:RTD:COEF ") + values.join(QLatin1Char(',')));
}

bool ScpiCollection::setNTCType(QList<Struct_Channel> channels)
{
    return setPerChannel(QStringLiteral("TEMP:NTC:TYPE"), channels, [](const Struct_Channel &channel) {
        return codeOf(thermistorCodes(), channel.Range, ThermistorFallback);
    });
}

bool ScpiCollection::setRTDType(QList<Struct_Channel> channels)
{
    return setPerChannel(QStringLiteral("TEMP:RTD:TYPE"), channels, [](const Struct_Channel &channel) {
        return codeOf(platinumCodes(), channel.Range, PlatinumFallback);
    });
}

bool ScpiCollection::setNTCUnit(QList<Struct_Channel> channels)
{
    return setPerChannel(QStringLiteral("TEMP:NTC:RES"), channels, unitCode);
}

bool ScpiCollection::setRTDUnit(QList<Struct_Channel> channels)
{
    return setPerChannel(QStringLiteral("TEMP:RTD:RES"), channels, unitCode);
}

bool ScpiCollection::setTCUnit(QList<Struct_Channel> channels)
{
    return setPerChannel(QStringLiteral("TEMP:TC:VOLT"), channels, unitCode);
}

bool ScpiCollection::setWire(QList<Struct_Channel> channels)
{
    return setPerChannel(QStringLiteral("WIRE"), channels, wireCode);
}

bool ScpiCollection::setTCType(QList<Struct_Channel> channels)
{
    if (channels.isEmpty())
        return false;
    // The logger keeps one thermocouple type: that of the first thermocouple channel listed. A list
    // holding only the pressure channel has none to write.
    for (const Struct_Channel &channel : channels) {
        if (channel.Number < PressureChannel)
            return Setting(QStringLiteral("TEMP:TC:TYPE ") + channel.Range);
    }
    return true;
}

bool ScpiCollection::getUnit(QList<bool> &converted)
{
    return getUnits(QStringLiteral("TEMP:VOLT?"), converted);
}

bool ScpiCollection::OpenScpiLink(const QString &signalMode, const QString &signal1, const QString &signal2,
                                  QString &result)
{
    if (!OpenLink(signalMode, signal1, signal2, result))
        return false;
    LinkKindName = signalMode;
    return true;
}

bool ScpiCollection::SettingTries(const QString &command, const QString &logTag)
{
    constexpr int Tries = 3;
    constexpr int PauseMs = 1000;
    for (int attempt = 0; attempt < Tries; ++attempt) {
        if (attempt > 0)
            QThread::msleep(PauseMs);
        if (!WriteData(command + LineEnd))
            return false;
        QString reply;
        if (ReadData(reply) && reply == SetOk)
            return true;
        qDebug().noquote() << logTag + QLatin1Char(':') + reply;
    }
    return false;
}

QString ScpiCollection::CheckChoices(const QList<Struct_Channel> &channels)
{
    for (const Struct_Channel &channel : channels) {
        const QString number = QString::number(channel.Number);
        if (!GetTypeList(int(channel.Number)).contains(channel.Type))
            return number + QStringLiteral(":Type Error！");
        if (!GetFunctionList(channel.Type).contains(channel.Range))
            return number + QStringLiteral(":Range Error！");
        if (!GetWireList(channel.Type).contains(channel.Wire))
            return number + QStringLiteral(":Wire Error！");
        if (!GetUnitList(channel.Type).contains(channel.Unit))
            return number + QStringLiteral(":Unit Error！");
    }
    return QString();
}

bool ScpiCollection::ReadSystemInfo(QString &serial, QString &version, QString &address, QString &baudRate,
                                    QString &ip, QString &mask, QString &port, QString *filtering)
{
    address = QStringLiteral("01");
    return getIDN(serial) && getVersion(version) && getBaud(baudRate) && getNetIP(ip, mask, port) &&
           (!filtering || getFiltering(*filtering));
}

bool ScpiCollection::WriteSystemInfo(const QString &baudRate, const QString &ip, const QString &mask,
                                     const QString &port, const QString *filtering, QString &message)
{
    const bool ok = (!filtering || setFiltering(*filtering)) && setLinkSettings(baudRate, ip, mask, port);
    message = ok ? tr("设置成功,请断开连接重连。") : tr("设置失败。");
    return ok;
}

bool ScpiCollection::OpenCSV(QString path, QList<Struct_Channel> &channels)
{
    QList<Struct_Channel> read;
    bool opened = RecordReader.Open(CSVFile, path, read);
    CSVChannelCount = RecordReader.ChannelCount(); // this file's columns, whatever the list held
    // A column of a channel this logger cannot have ("Ch0", a board number out of range) means a
    // damaged header or another logger's file: its values must not land on a real channel.
    const QString unknown = CheckNumbers(read);
    if (opened && !unknown.isEmpty()) {
        qDebug() << "record file names a channel the logger does not have:" << unknown;
        CSVFile.close();
        CSVChannelCount = 0;
        return false;
    }
    if (opened)
        channels << read;
    return opened;
}

bool ScpiCollection::GetCSVData(QDateTime &time, QStringList &values)
{
    return RecordReader.Next(CSVFile, time, values);
}

bool ScpiCollection::CloseCSV()
{
    CSVFile.close();
    return true;
}

QList<bool> ScpiCollection::GetSettingMask()
{
    return {false, true, true, true, true, true};
}

bool ScpiCollection::GetSystemInfo(QString &serial, QString &version, QString &address, QString &baudRate,
                                   QString &ip, QString &mask, QString &port, QString &filtering)
{
    return ReadSystemInfo(serial, version, address, baudRate, ip, mask, port, &filtering);
}

bool ScpiCollection::SetSystemInfo(QString, QString baudRate, QString ip, QString mask, QString port,
                                   QString filtering, QString &message)
{
    return WriteSystemInfo(baudRate, ip, mask, port, &filtering, message);
}

bool ScpiCollection::QueryCodes(const QString &head, const QStringList &codes, QStringList &names)
{
    QStringList read;
    if (!getRanges(head, codes, read))
        return false;
    names << read;
    return true;
}

bool ScpiCollection::QueryNumbers(const QString &command, int count, double *values)
{
    QStringList fields;
    if (!QueryFields(command, count, fields))
        return false;
    QList<double *> targets;
    for (int i = 0; i < count; ++i)
        targets << values + i;
    return numbersOf(fields, targets);
}

bool ScpiCollection::SettingPerChannel(const QString &head, const QList<Struct_Channel> &channels,
                                       const std::function<QString(const Struct_Channel &)> &code)
{
    return setPerChannel(head, channels, code);
}

QString ScpiCollection::CheckSetup(const QList<Struct_Channel> &channels)
{
    if (channels.isEmpty())
        return QStringLiteral("No Channel！");
    const QString unknown = CheckNumbers(channels);
    return unknown.isEmpty() ? CheckChoices(channels) : unknown;
}

bool ScpiCollection::QueryCode(const QString &command, const QStringList &codes, QString &name,
                               const QString &fallback)
{
    QString reply;
    if (!Query(command, reply))
        return false;
    if (nameOf(codes, reply, name))
        return true;
    if (fallback.isEmpty())
        return false;
    name = fallback;
    return true;
}
