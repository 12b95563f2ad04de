#pragma once
// Driver of the VQ40 card logger, N variant: up to twelve cards of eight channels (thermistor,
// platinum resistance or thermocouple cards), channel numbers 100 × (card + 1) + 1..8. Modbus RTU
// over a serial port or Modbus TCP over the network; the framing is learned at Open by which
// probe the instrument answers. Values are read card by card, sixteen doubles a card (eight
// temperatures, then eight raw values); each channel's function and wiring are two-bit codes in
// the card's code blocks, its coefficients a block of registers of its own.

#include "CollectionModbus.h"
#include "Vocabulary.h"

struct CardScan
{
    int Card = 0;         // card index 0..11
    QList<int> Positions; // positions 0..15 in the card's value block
};

// The VQ40_N's registers beyond the common settings block; the card registers repeat a card
// stride apart from card 0 on.
namespace Vq40NRegister {
enum : uint {
    CardState = 0x000F, // bitmap of the present cards, two registers
    Values = 29,        // sixteen doubles of card 0
    ValueStride = 68,
    Kind = 842, // card 0's kind code
    Wiring = 857,
    Function = 859,
    CoefficientBlocks = 861, // card 0's first channel; the next channels 28 registers apart
    CardStride = 312,
};
}

class CollectionVQ40_N : public CollectionModbus
{
    Q_OBJECT
public:
    CollectionVQ40_N();

    bool Open(QString signalMode, QString signal1, QString signal2, QString &result) override;

    QStringList GetRateList() override { return RateList; }
    QStringList GetCommunicationList() override { return CommunicationList; }
    QStringList GetFilteringList() override { return {QStringLiteral("0")}; }
    QStringList GetBaudRateList(QString &defaultBaudRate) override;
    double GetMinInterval(QString, int) override { return 0.1; }
    QList<bool> GetEditableColumns(QString function) override;
    int GetChannelCount() override;
    QStringList GetChannelNumbers() override;
    QStringList GetTypeList(int channelNumber) override;
    QStringList GetUnitList(QString type) override;
    QStringList GetWireList(QString) override;
    QStringList GetFunctionList(QString type) override;
    bool SetScanInfo(QString rate, double interval, QList<Struct_Channel> channels) override;
    bool SetCoefficient(Struct_Channel channel) override;
    bool GetCoefficient(Struct_Channel &channel) override;
    bool GetChannel(QList<Struct_Channel> &channels) override;
    bool SetChannel(QList<Struct_Channel> channels, QString &error) override;
    QList<bool> GetSettingMask() override
    {
        return QList<bool>() << true << true << true << true << true << false;
    }

    bool checkModel(QString &model);
    bool getCardTypes();
    bool getCardValues(int card, QList<double> &values);
    bool readScan(QList<double> &values) override;

    bool getFunctionCodes(int card, QList<int> &codes);
    bool getFunctions(int card, QStringList &functions);
    bool getWires(int card, QStringList &wirings);
    bool encodeFunctions(int card, QStringList functions);
    bool setFunctionCodes(int card, QList<int> codes);
    bool setWireCodes(int card, QStringList wirings);
    bool setFunctions(QList<Struct_Channel> channels);
    bool setWires(QList<Struct_Channel> channels);

protected:
    bool identify(QString &model) override { return checkModel(model); }
    // A coefficient block goes back as SetCoefficient writes one, the pause after it included.
    bool giveBack(const QString &request, const QByteArray &answer) override;
    // Judged in the block's own types: its doubles as doubles (a thermocouple's gain and offset
    // beyond float's range are finite), then the two floats that end it.
    bool finiteImage(const CoefficientImage &image) const override;
    // A coefficient block holds its doubles in the function's order, eight bytes each.
    QList<AnswerSlot> answerSlots(const QString &request, const Struct_Channel &channel) const override;

private:
    bool writeCoefficients(uint reg, const QString &data);
    bool getCodes(uint reg, QList<int> &codes);
    bool setCodes(uint reg, const QList<int> &codes);
    bool setCardEntries(const QList<Struct_Channel> &channels, bool wirings);
    int presentCard(quint32 number) const;        // card index of a present card, else -1
    const QStringList &codeNames(int card) const; // function of each two-bit code on the card

    int CardCount = 12;
    QList<CardScan> ScanPlan;
    QList<bool> CardPresent;
    QStringList CardTypes;
    const QStringList RateList{Vocabulary::Standard};
    const QStringList CommunicationList{Vocabulary::Serial, Vocabulary::Network};
};
