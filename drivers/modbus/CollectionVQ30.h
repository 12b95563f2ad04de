#pragma once
// Driver of the VQ30 multi-function logger: 26 channels, 1 to 24 for thermocouples, thermistors,
// platinum resistance thermometers, DC voltage, resistance or frequency, 25 and 26 for DC current.
// The logger converts its readings itself; each channel keeps a 16-bit function word, the enabled
// channels a 64-bit mask, and a scan is triggered by a register write whose reply carries the
// values. Modbus RTU, CRC low byte first, over a serial port or the network.

#include "CollectionPlainModbus.h"
#include "Vocabulary.h"

// The VQ30's registers beyond the shared ones.
namespace Vq30Register {
enum : uint {
    NetPort = 0x0003,
    ChannelMap = 0x1017, // 64 bits, channel 1 in bit 0, high byte first
    ScanMode = 0x1018,
    Interval = 0x1019,
    ScanTrigger = 0x101A,
    ChannelWords = 0x1020, // one function word a channel from channel 1 on
    ColdJunction = 0x01F0,
};
}

class CollectionVQ30 : public CollectionPlainModbus
{
    Q_OBJECT
public:
    CollectionVQ30();

    // The CRC of Modbus RTU (low byte first) of the bytes the hex text stands for.
    static QString getCRC(const QString &hexText);

    bool Open(QString signalMode, QString signal1, QString signal2, QString &result) override;

    bool CheckParameter2(QList<Struct_Channel> channels, QString &message) override;
    bool StartScan() override;
    bool ReadOneScan(QList<double> &values) override;
    bool SetScanInfo(QString rate, double interval, QList<Struct_Channel> channels) override;
    bool SetCoefficient(Struct_Channel channel) override;
    bool GetCoefficient(Struct_Channel &channel) override;
    bool GetChannel(QList<Struct_Channel> &channels) override;
    bool SetChannel(QList<Struct_Channel> channels, QString &error) override;

    bool getID(QString &text);
    bool setInterval(double seconds);
    // Triggers a scan and reads its reply; a reply of another length triggers once more.
    bool readScan(QList<double> &values) override;

    bool getChannelConfig(int index, Struct_Channel &channel);
    bool setChannelConfig(const Struct_Channel &channel);
    bool getNTCCoefficient(int index, Struct_Channel &channel)
    {
        return readBlock(quint32(index + 1), ThermistorBlock, channel);
    }
    bool getRTDCoefficient(int index, Struct_Channel &channel)
    {
        return readBlock(quint32(index + 1), PlatinumBlock, channel);
    }
    bool getITS90Coefficient(int index, Struct_Channel &channel)
    {
        return readBlock(quint32(index + 1), Its90Block, channel);
    }
    bool getGainOffset(int index, Struct_Channel &channel)
    {
        return readBlock(quint32(index + 1), GainOffsetBlock, channel);
    }
    bool getColdJunction(float &temperature);
    bool setColdJunction(float temperature);

protected:
    bool identify(QString &model) override { return getID(model); }
    // A channel word goes back by function 06, the cold junction's four bytes as the temperature's
    // write; the coefficient blocks as every block.
    bool giveBack(const QString &request, const QByteArray &answer) override;
    // A channel word holds that channel's set-up.
    bool setupOfChannels(const QString &request, const QByteArray &answer,
                         QMap<quint32, QByteArray> &setup) override;

private:
    bool writeChannelWord(quint32 number, uint word);
    bool writeColdJunction(const QString &data);
    // The channels a set-up asks for leave each four-wire channel's sense pair free and use at
    // most two units; else false with the refusal in error.
    bool wiringFits(const QList<Struct_Channel> &channels, QString &error);
    bool readScanReply(QList<double> &values, bool &otherLength);

    int ScanCount = 0;
    QList<Struct_Channel> ScanChannels;
};
