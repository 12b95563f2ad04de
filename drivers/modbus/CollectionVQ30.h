#pragma once
// Driver of the VQ30 multi-function logger: 26 channels, 1 to 24 for thermocouples, thermistors,
// platinum resistance thermometers, DC voltage, resistance or frequency, 25 and 26 for DC current.
// The logger converts its readings itself; each channel keeps a 16-bit function word, the enabled
// channels a 64-bit mask, and a scan is triggered by a register write whose reply carries the
// values. Modbus RTU, CRC low byte first, over a serial port or the network.

#include "CollectionPlainModbus.h"

class CollectionVQ30 : public CollectionPlainModbus
{
    Q_OBJECT
public:
    CollectionVQ30();

    // The CRC of Modbus RTU (low byte first) of the bytes the hex text stands for.
    static QString getCRC(const QString &hexText);

    bool Open(QString signalMode, QString signal1, QString signal2, QString &result) override;

    QStringList GetRateList() override { return RateList; }
    QStringList GetCommunicationList() override { return CommunicationList; }
    QStringList GetBaudRateList(QString &defaultBaudRate) override;
    double GetMinInterval(QString rate, int channelCount) override;
    bool GetParameter1List(QString type, QStringList &items) override;
    bool GetParameter2List(QString type, QStringList &items) override;
    bool CheckParameter2(QList<Struct_Channel> channels, QString &message) override;
    QList<bool> GetEditableColumns(QString function) override;
    int GetChannelCount() override { return 26; }
    QStringList GetTypeList(int channelNumber) override;
    QStringList GetUnitList(QString type) override;
    QStringList GetWireList(QString type) override;
    QStringList GetFunctionList(QString type) override;
    bool SetTime(QDateTime time) override { return setClock(time); }
    bool ReadValues(QList<double> &values) override { return getScanValues(values); }
    bool StartScan() override;
    bool ReadOneScan(QList<double> &values) override;
    bool SetScanInfo(QString rate, double interval, QList<Struct_Channel> channels) override;
    bool SetCoefficient(Struct_Channel channel) override;
    bool GetCoefficient(Struct_Channel &channel) override;
    bool GetChannel(QList<Struct_Channel> &channels) override;
    bool SetChannel(QList<Struct_Channel> channels, QString &error) override;
    bool GetSystemInfo(QString &serial, QString &version, QString &address, QString &baudRate, QString &ip,
                       QString &mask, QString &port, QString &filtering) override;
    bool SetSystemInfo(QString address, QString baudRate, QString ip, QString mask, QString port,
                       QString filtering, QString &message) override;

    bool getID(QString &text);
    bool getBaud(QString &baudRate);
    bool getNetPort(QString &port);
    bool setAddress(QString newAddress);
    bool setBaud(QString baudRate);
    bool setNetPort(QString port);
    bool setRate(QString rate) { return setRateCode(rate); }
    bool setInterval(double seconds);
    bool setClock(QDateTime time) { return setClockBytes(time); }
    bool getScanValues(QList<double> &values);

    bool getChannelConfig(int index, Struct_Channel &channel);
    bool setChannelConfig(const Struct_Channel &channel);
    bool getChannelState(QList<bool> &flags);
    bool setChannelState(const QList<bool> &flags);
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

    // How many reply times (3 s each) a scan read waits for the scan reply: 52 in use, so that a
    // slow scan of many channels still arrives; tests against a silent peer shorten it.
    void setScanReplyLimit(int replies) { ScanReplyLimit = replies; }

private:
    bool readScanReply(QList<double> &values, bool &otherLength);
    bool writeDotted(const QString &request, const QString &dotted) override;

    int ScanCount = 0;
    QList<Struct_Channel> ScanChannels;
    int ScanReplyLimit = 52;
    const QStringList CommunicationList{QStringLiteral("串口"), QStringLiteral("网络")};
    const QStringList RateList{QStringLiteral("快速"), QStringLiteral("中速"), QStringLiteral("慢速")};
};
