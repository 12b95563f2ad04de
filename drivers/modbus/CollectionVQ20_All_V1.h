#pragma once
// Drivers of the first-generation VQ20 loggers: sixteen channels of one sensor kind (thermistor,
// platinum resistance or thermocouple) with one wiring and one characteristic for all channels, a
// coefficient block per channel, and scans delivered as two register blocks (the values in ℃ and
// in the sensor's own unit). Modbus RTU with the CRC high byte first, over a serial port or as the
// same RTU frames over a TCP connection.
//
// The five models differ only in their lists and in which registers their channel set-up reads
// and writes: one description per model (CollectionVQ20_All_V1.cpp), one body of code.

#include "CollectionPlainModbus.h"
#include "Vocabulary.h"

// The first-generation VQ20's registers beyond the shared ones.
namespace Vq20V1Register {
enum : uint {
    NetPort = 0x0003,
    Wire = 0x000C,
    Characteristic = 0x000D,
    Temperatures = 0x0100, // one float a channel position, in ℃
    RawValues = 0x0200,    // one float a channel position, in the sensor's unit
};
}

struct Vq20V1Model;

class CollectionVQ20_All_V1 : public CollectionPlainModbus
{
    Q_OBJECT
public:
    // The Modbus CRC rendered high byte first, as these loggers send and expect it.
    static QString getCRC(const QString &hexText);
    bool Open(QString signalMode, QString signal1, QString signal2, QString &result) override;

    bool SetScanInfo(QString rate, double interval, QList<Struct_Channel> channels) override;
    bool SetCoefficient(Struct_Channel channel) override;
    bool GetCoefficient(Struct_Channel &channel) override;
    bool GetChannel(QList<Struct_Channel> &channels) override;
    bool SetChannel(QList<Struct_Channel> channels, QString &error) override;

    bool getID(QString &text);
    bool getWire(QString &wire);
    bool setWire(QString wire);
    bool getNTCType(QString &function);
    bool setNTCType(QString function);
    bool getTCType(QString &function);
    bool setTCType(QString function);
    bool getTempValues(QList<double> &values) { return getBlockValues(Vq20V1Register::Temperatures, values); }
    bool getRawValues(QList<double> &values) { return getBlockValues(Vq20V1Register::RawValues, values); }
    bool readScan(QList<double> &values) override;

protected:
    explicit CollectionVQ20_All_V1(const Vq20V1Model &model);
    bool identify(QString &model) override { return getID(model); }

private:
    // The rules for a set-up a user types: at three or four wires only channels 1-8, one function
    // and one wiring for all; false with the user's text.
    bool typedSetupFits(const QList<Struct_Channel> &channels, QString &error);
    bool readCode(uint reg, int &code);
    bool writeCode(uint reg, int code);
    // The characteristic register's function by `table`, whose codes start at `base`.
    bool readFunction(const QStringList &table, int base, QString &function);
    bool writeFunction(const QStringList &table, int base, const QString &function);
    bool getCharacteristic(QString &function);
    bool setCharacteristic(const QString &function);
    bool getBlockValues(uint start, QList<double> &values);

    const Vq20V1Model &Model;
    int ScanChannelCount = 0;
    QList<bool> CelsiusFlags;
    QList<bool> OpenFlags;
};

class CollectionVQ20_NTC_V1 : public CollectionVQ20_All_V1
{
    Q_OBJECT
public:
    CollectionVQ20_NTC_V1();
};

class CollectionVQ20_NTC_V1_1 : public CollectionVQ20_All_V1
{
    Q_OBJECT
public:
    CollectionVQ20_NTC_V1_1();
};

class CollectionVQ20_PCR_V1 : public CollectionVQ20_All_V1
{
    Q_OBJECT
public:
    CollectionVQ20_PCR_V1();
};

class CollectionVQ20_RTD_V1 : public CollectionVQ20_All_V1
{
    Q_OBJECT
public:
    CollectionVQ20_RTD_V1();
};

class CollectionVQ20_TC_V1 : public CollectionVQ20_All_V1
{
    Q_OBJECT
public:
    CollectionVQ20_TC_V1();
};
