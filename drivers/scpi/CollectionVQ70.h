#pragma once
// The four-channel VQ70 logger: each channel takes a platinum resistance, a thermistor or a
// thermocouple by its own setting. The identity, link settings, lock, wiring, channel states,
// coefficients, gain and offset are the shared SCPI commands; the sensor type, output unit,
// per-type conversion, calibration resistor and cold junction are the VQ70's own.

#include "ScpiCommands.h"

class CollectionVQ70 : public ScpiChannelCommands
{
    Q_OBJECT
public:
    CollectionVQ70();
    ~CollectionVQ70() override;

    bool Open(QString signalMode, QString signal1, QString signal2, QString &result) override;

    bool SetScanInfo(QString rate, double interval, QList<Struct_Channel> channels) override;
    bool SetCoefficient(Struct_Channel channel) override;
    bool GetCoefficient(Struct_Channel &channel) override;
    bool GetChannel(QList<Struct_Channel> &channels) override;
    bool SetChannel(QList<Struct_Channel> channels, QString &error) override;

    // The VQ70's own commands; n is one channel number.
    bool getTypes(QStringList &types);
    bool getRTDType(unsigned n, QString &range);
    bool getNTCType(unsigned n, QString &range);
    bool getTCType(unsigned n, QString &range);
    bool getCalres(unsigned n, QString &resistor);
    bool getColdJunction(unsigned n, QString &mode, float &temperature);
    bool setTypes(QList<Struct_Channel> channels);
    bool setUnit(QList<Struct_Channel> channels);
    bool setRTDType(Struct_Channel channel);
    bool setNTCType(Struct_Channel channel);
    bool setTCType(Struct_Channel channel);
    bool setCalres(int n, QString resistor);
    bool setColdJunction(unsigned n, QString mode, float temperature);
    bool setGainOffset(Struct_Channel channel);

protected:
    // The logger reports every channel's sensor type, a closed one's too: a closed channel is read
    // by its own type and function, so what it holds goes back as what it is.
    bool closedChannel(Struct_Channel &channel) override;
    // A closed channel's type and function reads: given back before its coefficients.
    bool setupRead(const QString &request) const override;

private:
    bool getRange(const QString &head, unsigned n, const QStringList &codes, QString &range);
    bool setRange(const QString &head, const Struct_Channel &channel, const QString &code);
    bool readRange(const QString &type, unsigned n, QString &range);
};
