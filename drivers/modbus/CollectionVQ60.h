#pragma once
// Driver of the VQ60 two-channel logger, over a serial port or Bluetooth LE. The logger speaks two
// protocols on one link: Modbus RTU (settings, clock, identification, values) and short frames of
// its own for each channel's parameter record (a length byte, a command, data and an exclusive-or
// byte). WriteData sends its text as it stands, so each Modbus request carries the CRC its caller
// appended and each short frame its own check.

#include "Coefficients.h"
#include "CollectionModbus.h"
#include "Vocabulary.h"

// The VQ60's Modbus registers.
namespace Vq60Register {
enum : uint {
    ModelText = 0x0001,
    Filter = 0x0015,
    Address = 0x0016,
    Version = 0x001D,
    Clock = 0x0020,
    Values = 0x004B, // twelve registers: channel 1's float first, channel 2's at the sixth
};
}

class CollectionVQ60 : public CollectionModbus
{
    Q_OBJECT
public:
    CollectionVQ60();

    bool Open(QString signalMode, QString signal1, QString signal2, QString &result) override;
    bool ReadData(QString &reply) override { return ReadRTU(reply); }
    bool ReadRTU(QString &reply) { return ReadDataRTU(reply); }
    // A short-frame answer: complete once the buffer holds its length byte plus that many bytes.
    bool ReadOther(QString &reply);

    bool SetTime(QDateTime time) override { return setClock(time); }
    bool SetScanInfo(QString rate, double interval, QList<Struct_Channel> channels) override;
    bool SetCoefficient(Struct_Channel channel) override { return writeChannelRecord(channel); }
    bool GetCoefficient(Struct_Channel &channel) override { return readChannelRecord(channel); }
    bool GetChannel(QList<Struct_Channel> &channels) override;
    bool SetChannel(QList<Struct_Channel> channels, QString &error) override;

    bool getID(QString &text) { return getModelText(text); }
    bool getValues(double &channel1, double &channel2);
    bool setClock(QDateTime time);
    bool readScan(QList<double> &values) override;

    bool readChannelRecord(Struct_Channel &channel);
    bool writeChannelRecord(Struct_Channel channel);
    // The coefficients of one characteristic from a record's data digits; false, leaving the
    // channel as it was, when the data is too short for them.
    static bool parseRT(const QString &data, Struct_Channel &channel);
    static bool parseITS90(const QString &data, Struct_Channel &channel);
    static bool parseCVD(const QString &data, Struct_Channel &channel);
    static void encodeITS90(const Struct_Channel &channel, QString &data);

protected:
    bool identify(QString &model) override { return getID(model); }
    // A record goes back as the record write the logger takes, its bytes as they were read; one the
    // family never writes (a kind it cannot store, a first coefficient of zero) is refused unsent.
    bool giveBack(const QString &request, const QByteArray &answer) override;
    bool stillHolds(const QString &request, const QByteArray &answer) override;
    // A channel's record holds its set-up in its kind and characteristic bytes; the rest is its
    // coefficients.
    bool setupOfChannels(const QString &request, const QByteArray &answer,
                         QMap<quint32, QByteArray> &setup) override;
    // A record holds its characteristic's doubles after its header, in the characteristic's order;
    // none for a record whose first coefficient would be zero.
    QList<AnswerSlot> answerSlots(const QString &request, const Struct_Channel &channel) const override;
    // The Modbus forms, and the short answers to a command.
    int owedAnswerBytes(const QByteArray &bytes, const QString &form) const override;

private:
    // The short frame of a record write with `body` (from the command on), and its acknowledgement.
    bool storeRecord(const QString &body);
    // The channel's record as the logger answers it: false for anything but a whole record answer
    // for that channel or the short answer (`shortAnswer` set).
    bool fetchRecord(quint32 number, QByteArray &answer, bool &shortAnswer);
    // The channel's record handed to `use`, whose result is the result; true, `use` not called, for
    // the short answer.
    bool withRecord(quint32 number, const std::function<bool(const QByteArray &)> &use);
    // The short answer to `command` for `channel` (0: any) as the bytes received, length byte
    // included: any such answer but one that names the other channel.
    bool readShortAnswer(QByteArray &answer, uint command, uint channel);
    // owedAnswerBytes of a short answer's form; `damaged`, where given, tells whether they begin
    // with a whole short frame of the form whose check byte fails.
    static int shortAnswerBytes(const QByteArray &bytes, const QString &form, bool *damaged);
    // Where the bytes begin with a damaged short frame of the form (five bytes) inside which an
    // answer of the form begins, whole and sound or still under way: the bytes in front of it;
    // else 0. Only for a form that names a channel.
    static int strayInFront(const QByteArray &bytes, const QString &form);

    bool Channel1Open = false;
    bool Channel2Open = false;
    QList<Struct_Channel> ScanChannels;
};
