#include "CriteriaVQ50.h"

#include "FieldPacing.h"
#include "ToolComm.h"

#include <QDebug>
#include <QtEndian>
#include <cmath>
#include <cstring>

namespace {
// A command frame: the head, the measuring command and two argument bytes that say start or stop;
// the check byte is added when it is sent.
constexpr quint8 FrameHead = 0x04;
constexpr quint8 MeasureCommand = 0x05;
struct Measuring
{
    quint8 action;
    quint8 argument;
};
constexpr Measuring StartMeasuring{0x02, 0x00};
constexpr Measuring StopMeasuring{0x01, 0x01};

QString commandFrame(Measuring measuring)
{
    const char bytes[] = {char(FrameHead), char(MeasureCommand), char(measuring.action),
                          char(measuring.argument)};
    return QString::fromLatin1(QByteArray(bytes, sizeof bytes).toHex());
}
constexpr char MeasurementHead[] = "\x17\x05";
constexpr int ValueAt = 18;
constexpr qint64 ReadingLimitMs = 1000 * 10;
} // namespace

void CriteriaVQ50::thermometerPause()
{
    PacingPause(FieldPacing::instance().thermometerPauseMs);
}

CriteriaVQ50::CriteriaVQ50() = default;

CriteriaVQ50::~CriteriaVQ50()
{
    // Frames still arriving must not reach the readings while they are destroyed: cut the
    // delivery, then wait for one under way to finish.
    disconnect(Comm, nullptr, this, nullptr);
    QMutexLocker lock(&DataMutex);
}

QString CriteriaVQ50::withCheck(const QString &text)
{
    const QByteArray bytes = QByteArray::fromHex(text.left(16).toLatin1());
    quint8 check = 0;
    for (const char byte : bytes)
        check ^= quint8(byte);
    return text + QStringLiteral("%1").arg(check, 2, 16, QLatin1Char('0'));
}

bool CriteriaVQ50::Open(QString signalMode, QString signal1, QString signal2, QString &result)
{
    if (IsOpen())
        return false;
    if (!OpenLink(signalMode, signal1, signal2, result))
        return false;
    result = signal1;
    return true;
}

bool CriteriaVQ50::Close()
{
    return CloseLink([this] {
        if (!WriteData(withCheck(commandFrame(StopMeasuring))))
            qDebug() << "写入数据失败";
        thermometerPause();
    });
}

bool CriteriaVQ50::ReadData(QString &)
{
    return false;
}

bool CriteriaVQ50::WriteData(QString command)
{
    if (!BeginRequest())
        return false;
    emit Write_signals(QByteArray::fromHex(command.toLatin1()));
    return true;
}

bool CriteriaVQ50::GetID(QString &id)
{
    // The thermometer does not say who it is.
    id.clear();
    return true;
}

bool CriteriaVQ50::StartMeasure()
{
    thermometerPause();
    return WriteData(withCheck(commandFrame(StartMeasuring)));
}

void CriteriaVQ50::BytesReceived()
{
    if (ReceiveData.size() < FrameBytes)
        return;
    if (ReceiveData.startsWith(MeasurementHead)) {
        const quint32 bits = qFromBigEndian<quint32>(ReceiveData.constData() + ValueAt);
        float value;
        std::memcpy(&value, &bits, sizeof value);
        if (!std::isfinite(value)) {
            qDebug().noquote() << "thermometer frame without a temperature:" << LogExcerpt(ReceiveData);
        } else {
            Readings.append(double(value));
            if (Readings.size() > KeptReadings)
                Readings.clear();
        }
    }
    // A frame is taken whole and what follows it in the same delivery is dropped: frames are not
    // realigned, so a buffer that does not begin with a frame is dropped too.
    ReceiveData.clear();
    ReceiveFull = false;
}

bool CriteriaVQ50::ReadTemp(double &t)
{
    const bool taken = WaitUntil(
        [&] {
            if (Readings.isEmpty())
                return false;
            t = Readings.last();
            Readings.clear();
            return true;
        },
        ReadingLimitMs);
    if (!taken) {
        qDebug() << "no thermometer reading within" << ReadingLimitMs << "ms";
        setFailure(isAborted() ? FailureKind::Aborted : FailureKind::NoReply);
    }
    return taken;
}
