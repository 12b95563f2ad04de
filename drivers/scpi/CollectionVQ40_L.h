#pragma once
// The VQ40 card logger in its SCPI form: a chassis of up to 12 boards with 8 channels each, one
// sensor kind per board. Channel numbers are board × 100 + channel; every channel command names
// its board at the end of the command head ("WIRE:BOARD3?(@5)"). The logger measures on its own
// once real-time mode is on, and a scan is read with "DATA?".

#include "ScpiCollection.h"

class CollectionVQ40_L : public ScpiCollection
{
    Q_OBJECT
public:
    CollectionVQ40_L();
    ~CollectionVQ40_L() override;

    bool Open(QString signalMode, QString signal1, QString signal2, QString &result) override;
    bool Close() override;

    // The boards found at the last Open decide the channels and the type each takes.
    int GetChannelCount() override;
    QStringList GetChannelNumbers() override;
    QStringList GetTypeList(int channelNumber) override;
    bool SetTime(QDateTime time) override;
    bool StartScan() override;
    bool SetScanInfo(QString rate, double interval, QList<Struct_Channel> channels) override;
    bool ReadOneScan(QList<double> &values) override;
    bool ReadValues(QList<double> &values) override;
    bool SetCoefficient(Struct_Channel channel) override;
    bool GetCoefficient(Struct_Channel &channel) override;
    bool GetChannel(QList<Struct_Channel> &channels) override;
    bool SetChannel(QList<Struct_Channel> channels, QString &error) override;
    bool OpenCSV(QString path, QList<Struct_Channel> &channels) override;

    // Per-board commands; `number` is a channel number (board × 100 + channel).
    bool setRealStat(bool on);
    // Board presence ("ROUT:CHAN:STAT?") and kinds ("TYPE:BOARD?", one per board).
    bool readBoardStates(QList<bool> &present);
    bool readBoardTypes(int count, QStringList &types);
    bool getBoardChannelState(quint32 number, bool &on);
    bool setBoardChannelState(quint32 number, bool on);
    bool getBoardVolt(quint32 number, bool &temperature);
    bool setBoardVolt(quint32 number, bool temperature);
    bool getBoardWire(quint32 number, QString &wire);
    bool setBoardWires(int board, const QStringList &wires);
    bool getBoardRange(quint32 number, QString &range);
    bool setBoardRanges(int board, const QStringList &ranges);
    bool getBoardCoefficient(quint32 number, double values[6]);
    bool setBoardCoefficient(quint32 number, const double values[6]);
    bool getBoardGainOffset(quint32 number, double &gain, double &offset);
    bool setBoardGainOffset(quint32 number, float gain, float offset);
    bool getBoardScanData(QList<double> &values);

    // Board layout learned at the last Open; for the tests.
    int boardCount() const { return BoardCount; }
    QList<bool> boardPresent() const { return BoardPresent; }
    QStringList boardTypes() const { return BoardTypes; }

protected:
    // A board head ("…BOARD2") lists the channels of its board: entry 3 is channel 203.
    quint32 listedChannel(const QString &head, quint32 entry) const override;

private:
    // Empty when `number` is a channel of a present board, else the set-up's error text.
    QString CheckNumber(quint32 number) const;
    bool ValidNumbers(const QList<Struct_Channel> &channels) const;
    QString BoardKind(int board) const;
    // A 0/1 setting of one channel under the board command `head`; other replies fail.
    bool getBoardFlag(const char *head, quint32 number, bool &set);
    bool setBoardFlag(const char *head, quint32 number, bool set);
    // Reads the layout into locals and keeps it only when both replies made sense.
    bool readBoards();
    // Reads the eight channels of each present board through `get`, puts the records' values in
    // by `value`, and writes a board through `set` only when something changed.
    bool updateBoards(const QList<Struct_Channel> &channels,
                      bool (CollectionVQ40_L::*get)(quint32, QString &), QString Struct_Channel::*value,
                      bool (CollectionVQ40_L::*set)(int, const QStringList &), bool keepAuto);

    int BoardCount = 12; // slots of the chassis
    QList<bool> BoardPresent;
    QStringList BoardTypes;
};
