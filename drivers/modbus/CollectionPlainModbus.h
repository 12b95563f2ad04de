#pragma once
// What the VQ30 and the first-generation VQ20 loggers share: the plain reader (address and CRC
// only, lower-case, CRC kept), the probe whose reply carries the address as one data byte, the
// identification text of registers 0x1000-0x1004, the rate and clock registers, the per-channel
// float coefficient blocks at 0x0010 + 2 × index (the register count picks the block) and the
// form of their record files.

#include "Coefficients.h"
#include "CollectionModbus.h"
#include "Vocabulary.h"

// The registers these loggers share beyond the settings block.
namespace PlainRegister {
enum : uint {
    Rate = 0x000E,
    CoefficientBlocks = 0x0010, // two registers a channel from channel 1 on
    IdText = 0x1000,
    Clock = 0x1010,
};
}

class CollectionPlainModbus : public CollectionModbus
{
    Q_OBJECT
public:
    QStringList GetFilteringList() override { return {QStringLiteral("0")}; }
    QStringList GetChannelNumbers() override;
    QList<bool> GetSettingMask() override { return {true, true, true, true, true, false}; }
    bool SetTime(QDateTime time) override { return setClock(time); }

    // Rate code into register 0x000E: "快速" 3, "中速" 2, "慢速" 1, anything else 0.
    bool setRate(const QString &rate);
    // Year − 2000, month, day, hour, minute, second into registers 0x1010-0x1012. A year that does
    // not fit the logger's one-byte field fails without sending.
    bool setClock(const QDateTime &time);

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
    CollectionPlainModbus(ModbusFrame::CrcOrder order, const RecordFileForm &records,
                          const SettingsRegisters &settings);

    // The record files of these loggers: a "Time" column first, then channel columns named "CH01",
    // "CH02" ..., unit "Auto", the values of the fields after the time in order, in exponent form.
    // A header of fewer than `minHeaderFields` fields is another logger's; the channel columns end
    // at the first name shorter than four characters, or such a name is passed over.
    static RecordFileForm plainRecords(int minHeaderFields, bool stopAtShortName);

    // The settings block of these loggers: IPv4 address at 0x0004-0x0005 and mask at 0x0006-0x0007,
    // the identification text as the model text, no version, replies taken as the plain reader
    // hands them over; the rest is the model's.
    static SettingsRegisters plainSettings();
    // `count` tries with no pause, the reply taken as soon as its CRC matches.
    static Tries plainTries(int count);

    // The broadcast probe of register 0x0001. False when the request could not be sent or no valid
    // reply came; a reply with one data byte stores it as Address, another length leaves Address
    // as it was.
    bool probeOneByte();

    // Reads or writes one channel's block; the values land in or come from the channel's fields.
    bool readBlock(quint32 number, const Block &block, Struct_Channel &channel);
    bool writeBlock(quint32 number, const Block &block, const Struct_Channel &channel);
};
