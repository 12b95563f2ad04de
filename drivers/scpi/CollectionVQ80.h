#pragma once
// The 21-channel VQ80 resistance logger. It scans only when triggered ("SCAN:ONE") and answers a
// trigger twice: "SET OK" at once, then one line with a channel number and a value per open
// channel when the scan is done, which may take seconds per channel. Each is read as one line of
// its own, whatever follows it staying for the next read.

#include "ScpiCollection.h"

class CollectionVQ80 : public ScpiCollection
{
    Q_OBJECT
public:
    CollectionVQ80();
    ~CollectionVQ80() override;

    bool Open(QString signalMode, QString signal1, QString signal2, QString &result) override;
    bool Close() override;

    bool SetScanInfo(QString rate, double interval, QList<Struct_Channel> channels) override;
    bool StartScan() override;
    bool ReadOneScan(QList<double> &values) override;
    bool ReadValues(QList<double> &values) override;
    bool SetCoefficient(Struct_Channel channel) override;
    bool GetCoefficient(Struct_Channel &channel) override;
    bool GetChannel(QList<Struct_Channel> &channels) override;
    bool SetChannel(QList<Struct_Channel> channels, QString &error) override;
    bool OpenCSV(QString path, QList<Struct_Channel> &channels) override;
    bool GetSystemInfo(QString &serial, QString &version, QString &address, QString &baudRate, QString &ip,
                       QString &mask, QString &port, QString &filtering) override;
    bool SetSystemInfo(QString address, QString baudRate, QString ip, QString mask, QString port,
                       QString filtering, QString &message) override;

    // The VQ80's own commands; n is one channel number.
    bool getResTypes(QStringList &functions);
    bool getResCoefficient(unsigned n, double values[6]);
    bool getCalres(unsigned n, QString &resistor);
    bool setChannelState(Struct_Channel channel);
    bool setResType(Struct_Channel channel);
    bool setWire(Struct_Channel channel);
    bool setUnit(Struct_Channel channel);
    bool setResCoefficient(unsigned n, const double values[6]);
    bool setGainOffset(unsigned n, float gain, float offset);
    bool setCalres(int n, QString resistor);
    bool setExcl(int n, float value);
    bool setRate(QString rate);

    bool getOneData(QList<double> &values);

private:
    // The scan line, awaited for periods of 100 polls.
    bool WaitScanLine(QString &line);
    int scanLinePolls() const;
    // A trigger's acknowledgement, "SET OK"; where no reply comes, the scan line it heralds is owed
    // too.
    bool TriggerAcknowledged();
    bool ParseScanLine(const QString &line, QList<double> &values);

    int RateSeconds = 0;
    int ScanSeconds = 0;
};
