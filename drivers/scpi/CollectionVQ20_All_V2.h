#pragma once
// The second-generation VQ20 loggers. One family body does the talking; each model is a row of
// a description table (identification code, channel count and layout, choice lists), and each
// model class only picks its row.

#include "ScpiCommands.h"
#include "Vocabulary.h"

struct Vq20Model
{
    // Channel layouts: which sensors a logger carries decides its queries, set-up commands,
    // coefficients and record-file form.
    enum class Kind { HumidityPairs, Humidity, Thermistor, Platinum, Thermocouple };
    Kind kind;
    QString code; // the identification reply begins with it
    int channels;
    double fastInterval; // minimum scan interval at "快速"
    bool filtering;      // has the filter setting
    QStringList rates, types, units, wires, functions;
};

class CollectionVQ20_All_V2 : public ScpiTypeCommands
{
    Q_OBJECT
public:
    ~CollectionVQ20_All_V2() override;

    bool Open(QString signalMode, QString signal1, QString signal2, QString &result) override;

    bool SetScanInfo(QString rate, double interval, QList<Struct_Channel> channels) override;
    bool SetCoefficient(Struct_Channel channel) override;
    bool GetCoefficient(Struct_Channel &channel) override;
    bool GetChannel(QList<Struct_Channel> &channels) override;
    bool SetChannel(QList<Struct_Channel> channels, QString &error) override;
    bool GetSystemInfo(QString &serial, QString &version, QString &address, QString &baudRate, QString &ip,
                       QString &mask, QString &port, QString &filtering) override;
    bool SetSystemInfo(QString address, QString baudRate, QString ip, QString mask, QString port,
                       QString filtering, QString &message) override;

protected:
    explicit CollectionVQ20_All_V2(const Vq20Model &model);

private:
    bool HasCoefficients() const;
    bool ReadSetup(QStringList &ranges, QStringList &wires, QList<bool> &converted);
    QString Validate(const QList<Struct_Channel> &channels);
    QString WriteSetup(const QList<Struct_Channel> &channels);

    const Vq20Model &Model;
    const ModelDescription Choices;
};

class CollectionVQ20_HT_8CH_V2 : public CollectionVQ20_All_V2
{
    Q_OBJECT
public:
    CollectionVQ20_HT_8CH_V2();
};

class CollectionVQ20_HT_V2 : public CollectionVQ20_All_V2
{
    Q_OBJECT
public:
    CollectionVQ20_HT_V2();
};

class CollectionVQ20_NTC_V2 : public CollectionVQ20_All_V2
{
    Q_OBJECT
public:
    CollectionVQ20_NTC_V2();
};

class CollectionVQ20_RTD_V2 : public CollectionVQ20_All_V2
{
    Q_OBJECT
public:
    CollectionVQ20_RTD_V2();
};

class CollectionVQ20_VS_V2 : public CollectionVQ20_All_V2
{
    Q_OBJECT
public:
    CollectionVQ20_VS_V2();

protected:
    explicit CollectionVQ20_VS_V2(const Vq20Model &model);
};

// The same logger as the VS model under its own identification code.
class CollectionVQ20_TC_V2 : public CollectionVQ20_VS_V2
{
    Q_OBJECT
public:
    CollectionVQ20_TC_V2();
};
