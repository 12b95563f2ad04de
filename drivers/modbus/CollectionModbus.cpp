#include "CollectionModbus.h"

#include <QCoreApplication>
#include <QDebug>
#include <QThread>
#include <cctype>

using ModbusFrame::Verdict;

namespace {
constexpr int WriteTries = 3;
constexpr int SettlePauseMs = 1000; // between the writes of SetSystemInfo

bool isHex(const QString &text)
{
    for (const QChar c : text) {
        if (!std::isxdigit(c.toLatin1()))
            return false;
    }
    return !text.isEmpty();
}
} // namespace

CollectionModbus::CollectionModbus(RequestForm form, const ModbusFrame::ReaderRules &rules)
    : Form(form)
    , Rules(rules)
{
}

bool CollectionModbus::Close()
{
    return CloseLink();
}

bool CollectionModbus::WriteData(QString frame)
{
    if (!BeginRequest())
        return false;
    const bool tcp = Form == RequestForm::ByFraming && !RtuFraming;
    const QString text = tcp ? ModbusFrame::tcp(TcpPrefix, frame) : ModbusFrame::rtu(frame, Rules.crcOrder);
    emit Write_signals(ModbusFrame::toBytes(text));
    return true;
}

bool CollectionModbus::ReadData(QString &reply)
{
    return readReply(reply, 0);
}

bool CollectionModbus::readReply(QString &reply, int expectedDigits)
{
    const bool read = readWith(RtuFraming ? RtuReader : TcpReader, reply, expectedDigits);
    // A whole reply of another length may be the late answer to an earlier request, with the
    // answer to this one still on its way.
    if (read && expectedDigits > 0 && payloadDigits(reply) != expectedDigits)
        ExpectStray(Rules.polls * Rules.intervalMs, Rules.intervalMs);
    return read;
}

bool CollectionModbus::readWith(ReaderChoice choice, QString &reply, int expectedDigits)
{
    ModbusFrame::ReaderRules rules = Rules;
    if (choice == TcpReader)
        rules.kind = ModbusFrame::Reader::Tcp;
    if (rules.keepCrc && rules.kind != ModbusFrame::Reader::Tcp && expectedDigits > 0)
        expectedDigits += 4;

    Verdict verdict = Verdict::Incomplete;
    QString text;
    QByteArray seen;
    const auto check = [&](const QByteArray &buffer) {
        seen = buffer;
        verdict = ModbusFrame::judge(rules, buffer, Address, TcpPrefix, expectedDigits, text);
        return verdict == Verdict::Incomplete ? Reply::Incomplete
               : verdict == Verdict::Accepted ? Reply::Complete
                                              : Reply::Invalid;
    };
    QByteArray bytes;
    WaitReply(check, rules.polls, rules.intervalMs, bytes);
    switch (verdict) {
    case Verdict::Accepted:
        ClearData();
        reply = text;
        return true;
    case Verdict::RefusedQuietly:
        return false;
    case Verdict::CrcMismatch:
        ClearData();
        qDebug().noquote() << QStringLiteral("Crc失败：") + text;
        return false;
    case Verdict::Incomplete:
    case Verdict::Refused:
        break;
    }
    qDebug().noquote() << QStringLiteral("读取失败：") + LogExcerpt(seen, !rules.logRaw);
    ClearData();
    return false;
}

int CollectionModbus::payloadDigits(const QString &reply) const
{
    const bool withCrc = Rules.keepCrc && RtuFraming;
    return reply.size() - (withCrc ? 4 : 0);
}

bool CollectionModbus::openLink(const QString &signalMode, const QString &signal1, const QString &signal2,
                                QString &result)
{
    if (LinkState)
        return false;
    return OpenLink(signalMode, signal1, signal2, result);
}

bool CollectionModbus::failOpen(QString &result, const QString &reason)
{
    result = reason;
    emit Close_signals();
    return false;
}

bool CollectionModbus::probeAddress(bool thenAddress01)
{
    const QStringList probes{QStringLiteral("000300010001"), QStringLiteral("010300010001")};
    for (int i = 0; i < (thenAddress01 ? 2 : 1); ++i) {
        if (!WriteData(probes.at(i)))
            return false;
        QString reply;
        if (!readReply(reply, 10))
            continue;
        if (payloadDigits(reply) != 10)
            return false;
        Address = reply.mid(6, 2);
        return true;
    }
    return false;
}

bool CollectionModbus::askOnce(const QString &request, int digits, QString &reply)
{
    if (Address.isEmpty() || !WriteData(Address + request))
        return false;
    return readReply(reply, digits) && payloadDigits(reply) == digits;
}

bool CollectionModbus::writeChecked(const QString &request, int digits, int pauseMs)
{
    QString reply;
    return writeChecked(request, digits, reply, pauseMs);
}

bool CollectionModbus::writeChecked(const QString &request, int digits, QString &reply, int pauseMs)
{
    if (Address.isEmpty())
        return false;
    for (int attempt = 0; attempt < WriteTries; ++attempt) {
        if (attempt > 0 && pauseMs > 0)
            QThread::msleep(ulong(pauseMs));
        if (!WriteData(Address + request))
            return false;
        reply.clear();
        readReply(reply, digits);
        if (payloadDigits(reply) == digits)
            return true;
    }
    return false;
}

bool CollectionModbus::askRetrying(const QString &request, int digits, int pauseMs, QString &reply)
{
    if (Address.isEmpty())
        return false;
    for (int attempt = 0; attempt < WriteTries; ++attempt) {
        if (WriteData(Address + request) && readReply(reply, digits) && payloadDigits(reply) == digits)
            return true;
        QThread::msleep(ulong(pauseMs));
    }
    return false;
}

bool CollectionModbus::getIndexed(const QString &request, const QStringList &list, QString &entry)
{
    QString reply;
    if (!askOnce(request, 10, reply))
        return false;
    bool ok = false;
    const int index = reply.mid(6, 2).toInt(&ok, 16);
    if (!ok || index >= list.size())
        return false;
    entry = list.at(index);
    return true;
}

bool CollectionModbus::setIndexed(const QString &request, const QStringList &list, const QString &entry)
{
    const int index = list.indexOf(entry);
    if (index < 0)
        return false;
    // The index is the register's high byte.
    return writeChecked(request + ModbusFrame::hex(uint(index), 2) + QStringLiteral("00"), 10);
}

bool CollectionModbus::getBaud(QString &baudRate)
{
    QString defaultBaud;
    return getIndexed(QStringLiteral("0300020001"), GetBaudRateList(defaultBaud), baudRate);
}

bool CollectionModbus::setBaud(QString baudRate)
{
    QString defaultBaud;
    return setIndexed(QStringLiteral("100002000102"), GetBaudRateList(defaultBaud), baudRate);
}

bool CollectionModbus::getFiltering(QString &filtering)
{
    return getIndexed(QStringLiteral("03000A0001"), GetFilteringList(), filtering);
}

bool CollectionModbus::setFiltering(QString filtering)
{
    return setIndexed(QStringLiteral("10000A000102"), GetFilteringList(), filtering);
}

bool CollectionModbus::getChannelState(QList<bool> &states)
{
    QString reply;
    if (!writeChecked(QStringLiteral("0300030002"), 14, reply, 0))
        return false;
    const QByteArray bytes = ModbusFrame::toBytes(reply.mid(6, 8));
    QList<bool> flags;
    for (int j = 0; j < GetChannelCount(); ++j)
        flags << (j / 8 < bytes.size() && (quint8(bytes.at(j / 8)) >> (j % 8)) & 1);
    states = flags;
    return true;
}

bool CollectionModbus::setChannelState(QList<Struct_Channel> channels)
{
    quint32 bitmap = 0;
    for (const Struct_Channel &channel : channels) {
        const quint32 index = channel.Number < 101 ? 0 : channel.Number - 100;
        if (index <= 31)
            bitmap |= quint32(1) << index;
    }
    QString data;
    for (int byte = 0; byte < 4; ++byte)
        data += ModbusFrame::hex((bitmap >> (8 * byte)) & 0xff, 2);
    return writeChecked(QStringLiteral("100003000204") + data, 14);
}

bool CollectionModbus::getDotted(const QString &request, QString &dotted)
{
    QString reply;
    if (!askOnce(request, 14, reply))
        return false;
    dotted = ModbusFrame::dottedFromHex(reply, 6);
    return true;
}

bool CollectionModbus::setDotted(const QString &request, const QString &dotted)
{
    QString data;
    return ModbusFrame::dottedToHex(dotted, data) && writeChecked(request + data, 14);
}

bool CollectionModbus::getNetIP(QString &ip)
{
    return getDotted(QStringLiteral("0300050002"), ip);
}

bool CollectionModbus::setNetIP(QString ip)
{
    return setDotted(QStringLiteral("100005000204"), ip);
}

bool CollectionModbus::getNetMask(QString &mask)
{
    return getDotted(QStringLiteral("0300070002"), mask);
}

bool CollectionModbus::setNetMask(QString mask)
{
    return setDotted(QStringLiteral("100007000204"), mask);
}

bool CollectionModbus::getNetPort(QString &port)
{
    QString reply;
    if (!askOnce(QStringLiteral("0300090001"), 10, reply))
        return false;
    // The register holds the port's low byte first.
    port = QString::number((reply.mid(8, 2) + reply.mid(6, 2)).toUInt(nullptr, 16));
    return true;
}

bool CollectionModbus::setNetPort(QString port)
{
    uint value = 0;
    if (!ModbusFrame::portNumber(port, value))
        return false;
    return writeChecked(QStringLiteral("100009000102") + ModbusFrame::hex(value & 0xff, 2) +
                            ModbusFrame::hex(value >> 8, 2),
                        10);
}

bool CollectionModbus::setAddress(QString newAddress)
{
    if (newAddress.size() != 2 || !isHex(newAddress))
        return false;
    return writeChecked(QStringLiteral("100001000102") + newAddress + QStringLiteral("00"), 10);
}

bool CollectionModbus::getVersion(QString &version)
{
    QString reply;
    if (!askOnce(QStringLiteral("0300160001"), 10, reply))
        return false;
    version = reply.mid(6, 4);
    return true;
}

bool CollectionModbus::getModelText(QString &model)
{
    QString reply;
    if (!askOnce(QStringLiteral("0300110005"), 26, reply))
        return false;
    model = QString::fromUtf8(ModbusFrame::toBytes(reply.mid(6, 20)));
    return true;
}

bool CollectionModbus::checkChannelLists(const QList<Struct_Channel> &channels, QString &error)
{
    for (const Struct_Channel &channel : channels) {
        const QString number = QString::number(channel.Number);
        if (!GetTypeList(int(channel.Number)).contains(channel.Type))
            error = number + QStringLiteral(":Type Error！");
        else if (!GetFunctionList(channel.Type).contains(channel.Range))
            error = number + QStringLiteral(":Range Error！");
        else if (!GetWireList(channel.Type).contains(channel.Wire))
            error = number + QStringLiteral(":Wire Error！");
        else if (!GetUnitList(channel.Type).contains(channel.Unit))
            error = number + QStringLiteral(":Unit Error！");
        else
            continue;
        return false;
    }
    return true;
}

QStringList CollectionModbus::baudRates(int count)
{
    static const QStringList rates{
        QStringLiteral("1200"),  QStringLiteral("2400"),   QStringLiteral("4800"),
        QStringLiteral("9600"),  QStringLiteral("19200"),  QStringLiteral("38400"),
        QStringLiteral("57600"), QStringLiteral("115200"), QStringLiteral("230400")};
    return rates.mid(0, count);
}

bool CollectionModbus::identify(QString &model)
{
    return getModelText(model);
}

bool CollectionModbus::GetSystemInfo(QString &serial, QString &version, QString &address, QString &baudRate,
                                     QString &ip, QString &mask, QString &port, QString &filtering)
{
    address = Address;
    if (!hasFilterSetting())
        filtering = QStringLiteral("0");
    if (!identify(serial) || Address.isEmpty() || !getVersion(version))
        return false;
    if (!getBaud(baudRate) || !getNetIP(ip) || !getNetMask(mask) || !getNetPort(port))
        return false;
    return !hasFilterSetting() || getFiltering(filtering);
}

bool CollectionModbus::SetSystemInfo(QString address, QString baudRate, QString ip, QString mask,
                                     QString port, QString filtering, QString &message)
{
    QList<std::function<bool()>> steps{
        [&] { return setAddress(address); }, [&] { return setBaud(baudRate); }, [&] { return setNetIP(ip); },
        [&] { return setNetMask(mask); },    [&] { return setNetPort(port); },
    };
    if (hasFilterSetting())
        steps << [&] { return setFiltering(filtering); };
    return writeSettings(steps, message);
}

bool CollectionModbus::writeSettings(const QList<std::function<bool()>> &steps, QString &message)
{
    bool done = true;
    for (int i = 0; i < steps.size() && done; ++i) {
        if (i > 0)
            QThread::msleep(SettlePauseMs);
        done = steps.at(i)();
    }
    message = done ? tr("设置成功，重启后生效。") : tr("设置失败，请检查设备连接。");
    return done;
}

bool CollectionModbus::openRecordFile(const QString &path)
{
    if (CSVFile.isOpen())
        CSVFile.close();
    CSVFile.setFileName(path);
    return CSVFile.open(QIODevice::ReadOnly | QIODevice::Text) && !CSVFile.atEnd();
}

bool CollectionModbus::readRecordLine(QStringList &fields)
{
    if (!CSVFile.isOpen() || CSVFile.atEnd())
        return false;
    QString line = QString::fromUtf8(CSVFile.readLine());
    while (line.endsWith(QLatin1Char('\n')) || line.endsWith(QLatin1Char('\r')))
        line.chop(1);
    fields = line.split(QLatin1Char(','));
    return true;
}

CollectionModbus::RecordRow CollectionModbus::readTimedRow(int minFields, int maxFields, QDateTime &time,
                                                           QStringList &fields)
{
    if (!readRecordLine(fields))
        return RecordRow::End;
    if (fields.size() < minFields || fields.size() > maxFields) {
        qDebug() << "通道数量异常！";
        return RecordRow::Damaged;
    }
    const QDateTime parsed = QDateTime::fromString(fields.first(), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    if (!parsed.isValid())
        return RecordRow::Damaged;
    time = parsed;
    return RecordRow::Read;
}

