#pragma once
// The Bluetooth LE reference thermometer. Once started it streams measurement frames unasked;
// they are framed and decoded as they arrive, in the transport's thread, and the run takes the
// newest reading.

#include "Criteria.h"

#include <QList>

class CriteriaVQ50 : public Criteria
{
    Q_OBJECT
public:
    CriteriaVQ50();
    ~CriteriaVQ50() override;

    bool Open(QString signalMode, QString signal1, QString signal2, QString &result) override;
    bool Close() override;
    bool ReadData(QString &reply) override;
    // `command` is hex text; its bytes are sent.
    bool WriteData(QString command) override;

    bool GetID(QString &id) override;
    bool StartMeasure() override;
    // The newest reading not taken yet; false when none comes within 10 s.
    bool ReadTemp(double &t) override;

    // `text` followed by its check: the XOR of the bytes its first 16 hex digits give, as two
    // lower-case hex digits.
    static QString withCheck(const QString &text);

    // Readings kept for ReadTemp; one more and the list starts again, so a value older than the
    // last few frames is never handed out.
    static constexpr int KeptReadings = 10;
    static constexpr int FrameBytes = 24;

protected:
    void BytesReceived() override;
    // The measurement frames, by their head and length.
    int owedAnswerBytes(const QByteArray &bytes, const QString &form) const override;

private:
    // A frame's temperature joins the readings; a frame without one is logged.
    void takeReading(const QByteArray &frame);
    // Before the start frame and after the stop frame: time the thermometer needs.
    void thermometerPause();

    QList<double> Readings; // oldest first, under DataMutex
};
