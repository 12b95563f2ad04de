#pragma once
// Drivers of the VQ90 loggers: 21 channels, a platinum reference channel "001" (index 0) and the
// measuring channels 101..120 (indexes 1..20); thermistors on the NTC variant, platinum resistance
// thermometers on the RTD variant. The instrument converts its readings itself: the driver reads
// temperatures and resistances as doubles and reads and writes each channel's coefficients.
// Modbus RTU with CRC over a serial port or the network; the reader hands replies back in
// lower-case hex with their CRC.
//
// The two variants differ only in their lists, their coefficient layouts and the RTD's function
// codes: one description per model (CollectionVQ90_NTC.cpp), one body of code.

#include "CollectionModbus.h"

struct Vq90Model;

// The VQ90's registers beyond the common settings block.
namespace Vq90Register {
enum : uint {
    Functions = 0x000D,      // two-bit function codes of the 21 channels, four registers
    Temperatures = 0x0019,   // one double a channel index
    Resistances = 0x006D,    // one double a channel index
    ReferenceBlock = 0x00C1, // channel 001's coefficients
    ChannelBlocks = 0x00D9,  // channel 101's coefficients, then the others a stride apart
};
}

class CollectionVQ90_NTC : public CollectionModbus
{
    Q_OBJECT
public:
    CollectionVQ90_NTC();

    bool Open(QString signalMode, QString signal1, QString signal2, QString &result) override;

    bool SetScanInfo(QString rate, double interval, QList<Struct_Channel> channels) override;
    bool SetCoefficient(Struct_Channel channel) override;
    bool GetCoefficient(Struct_Channel &channel) override;
    bool GetChannel(QList<Struct_Channel> &channels) override;
    bool SetChannel(QList<Struct_Channel> channels, QString &error) override;

    bool getTemp(int first, int count, QList<double> &values);
    bool getResistance(int first, int count, QList<double> &values);
    bool getModel(QString &model) { return getModelText(model); }
    bool readScan(QList<double> &values) override;
    bool getFunctionBlock(QByteArray &block);
    bool getFunctions(QStringList &functions);
    bool setFunctions(QList<Struct_Channel> channels);

protected:
    explicit CollectionVQ90_NTC(const Vq90Model &model);
    // Judged on the blocks' doubles as they came: read through float, a finite 1e39 shows as inf.
    bool finiteImage(const CoefficientImage &image) const override;
    // A coefficient block holds its doubles in the block's order, written with a float's value.
    QList<AnswerSlot> answerSlots(const QString &request, const Struct_Channel &channel) const override;

private:
    bool getDoubles(uint start, int count, const QString &sendFailure, QList<double> &values);
    bool readBlock(uint start, int doubles, QList<double> &values);
    bool writeBlock(uint start, const QList<double> &values);

    const Vq90Model &Model;
    bool ReadTemperatures = false;
    bool ReadResistances = false;
    int FirstIndex = 0;
    int IndexCount = 0;
    QList<Struct_Channel> ScanChannels;
};

class CollectionVQ90_RTD : public CollectionVQ90_NTC
{
    Q_OBJECT
public:
    CollectionVQ90_RTD();
};
