#pragma once
// What the VQ30 and the first-generation VQ20 loggers share: the plain reader (address and CRC
// only, lower-case, CRC kept), the probe whose reply carries the address as one data byte, the
// identification text of registers 0x1000-0x1004, the rate and clock registers, the per-channel
// float coefficient blocks at 0x0010 + 2 × index (the register count picks the block) and the
// record files that begin with a "Time" column followed by CH01, CH02 ... columns.

#include "Coefficients.h"
#include "CollectionModbus.h"

#include <functional>

class CollectionPlainModbus : public CollectionModbus
{
    Q_OBJECT
public:
    QStringList GetFilteringList() override { return {QStringLiteral("0")}; }
    QStringList GetChannelNumbers() override;
    QList<bool> GetSettingMask() override { return {true, true, true, true, true, false}; }

    // IPv4 address (registers 0x0004-0x0005) and mask (0x0006-0x0007), one byte per octet.
    bool getNetIP(QString &ip) { return readDotted(QStringLiteral("0300040002"), ip); }
    bool getNetMask(QString &mask) { return readDotted(QStringLiteral("0300060002"), mask); }
    bool setNetIP(QString ip) { return writeDotted(QStringLiteral("100004000204"), ip); }
    bool setNetMask(QString mask) { return writeDotted(QStringLiteral("100006000204"), mask); }

    bool OpenCSV(QString path, QList<Struct_Channel> &channels) override;
    bool GetCSVData(QDateTime &time, QStringList &values) override;
    bool CloseCSV() override;

    // A coefficient block: its register count and the channel fields it carries, in order.
    struct Block
    {
        int registers;
        QList<Coefficients::Field> fields;
    };
    static const Block ThermistorBlock; // A, B, C, D
    static const Block PlatinumBlock;   // R0
    static const Block Its90Block;      // R0, A, B, C, A4, B4
    static const Block GainOffsetBlock; // Offset_M, Offset_B

protected:
    // How the record-file header names its channels.
    struct RecordForm
    {
        int minHeaderFields;  // fewer fields: not a record file of this logger
        bool stopAtShortName; // the channel columns end at the first name shorter than four
                              // characters; otherwise such a name is passed over
    };

    CollectionPlainModbus(ModbusFrame::CrcOrder order, RecordForm form);

    // Sends Address + request up to `tries` times; a failed send ends at once with false, a reply
    // that `accept` takes ends with true. No pause between tries.
    bool exchange(const QString &request, int tries, const std::function<bool(const QString &)> &accept,
                  QString &reply);
    // The same, accepting a reply of exactly `digits` digits (CRC not counted).
    bool exchangeLength(const QString &request, int tries, int digits, QString &reply);
    bool exchangeLength(const QString &request, int tries, int digits);
    // A write answered by the whole request echoed: accepted at the request's length plus its CRC.
    bool writeEchoed(const QString &request, int tries);

    // The broadcast probe of register 0x0001. False when the request could not be sent or no valid
    // reply came; a reply with one data byte stores it as Address, another length leaves Address
    // as it was.
    bool probeOneByte();
    // The ten characters of registers 0x1000-0x1004.
    bool readIdText(QString &text);
    // Rate code into register 0x000E: "快速" 3, "中速" 2, "慢速" 1, anything else 0.
    bool setRateCode(const QString &rate);
    // Year − 2000, month, day, hour, minute, second into registers 0x1010-0x1012. A year that does
    // not fit the logger's one-byte field fails without sending.
    bool setClockBytes(const QDateTime &time);

    // Reads or writes one channel's block; the values land in or come from the channel's fields.
    bool readBlock(quint32 number, const Block &block, Struct_Channel &channel);
    bool writeBlock(quint32 number, const Block &block, const Struct_Channel &channel);

    bool readDotted(const QString &request, QString &dotted);
    // Writes "a.b.c.d" after `request`; how the write is acknowledged is the model's.
    virtual bool writeDotted(const QString &request, const QString &dotted) = 0;
    // The baud rate whose index stands in the two digits at `at` of the reply to register 0x0002.
    bool readBaud(int at, QString &baudRate);

private:
    QString blockRequest(quint32 number, const Block &block) const;

    RecordForm Form;
};
