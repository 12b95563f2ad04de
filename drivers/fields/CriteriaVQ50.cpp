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
// The form of the frames streamed once measuring.
const QString MeasurementForm = QStringLiteral("measurement");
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

int CriteriaVQ50::owedAnswerBytes(const QByteArray &bytes, const QString &form) const
{
    if (form != MeasurementForm)
        return Criteria::owedAnswerBytes(bytes, form);
    // A measurement frame is as long as every frame; bytes up to the next head begin none.
    const QByteArray head = QByteArray::fromRawData(MeasurementHead, sizeof MeasurementHead - 1);
    if (!bytes.startsWith(head) && !head.startsWith(bytes)) {
        const int next = bytes.indexOf(head.at(0), 1);
        return -(next < 0 ? int(bytes.size()) : next);
    }
    return bytes.size() >= FrameBytes ? FrameBytes : 0;
}

void CriteriaVQ50::BytesReceived()
{
    // The frames come unasked: each is taken by its form as it is whole, a frame split over
    // deliveries waits for its rest, and bytes that begin no frame are passed over to the frame
    // behind them.
    for (int bytes = owedAnswerBytes(ReceiveData, MeasurementForm); bytes != 0;
         bytes = owedAnswerBytes(ReceiveData, MeasurementForm)) {
        if (bytes > 0)
            takeReading(ReceiveData.left(bytes));
        else
            qDebug().noquote() << "thermometer bytes that begin no frame:" << LogExcerpt(ReceiveData.left(-bytes));
        ReceiveData.remove(0, qAbs(bytes));
        ReceiveFull = false;
    }
}

void CriteriaVQ50::takeReading(const QByteArray &frame)
{
    const quint32 bits = qFromBigEndian<quint32>(frame.constData() + ValueAt);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    if (!std::isfinite(value)) {
        qDebug().noquote() << "thermometer frame without a temperature:" << LogExcerpt(frame);
        return;
    }
    Readings.append(double(value));
    if (Readings.size() > KeptReadings)
        Readings.clear();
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
