#pragma once
// The Modbus link the KV loggers, PN thermometer modules and PW transmitters share, on top of the
// landed Modbus layer: the opening that learns the framing (RTU, else Modbus TCP) and the address
// from the instrument's own answer, the model check, and the register operations that recur in
// these drivers (value blocks, coefficient blocks, two-bit code blocks, channel bitmaps numbered
// from 1). Every request goes through the layer's one exchange runner.
//
// A driver of the family hands its model's profile (MultiChannelProfile.h); the operations below
// follow it, and nothing of the link is process-wide.

#include "MultiChannelProfile.h"

class CollectionMultiChannel : public CollectionModbus
{
    Q_OBJECT
public:
    // Brings the link up and probes for the address in RTU framing (address 00, then 01), then in
    // Modbus TCP framing; the model text must then pass `checkModel`. "Open Error", "Address
    // Error" or "ID Error" in result on failure.
    bool Open(QString signalMode, QString signal1, QString signal2, QString &result) override;

    // The model text of registers 0x0011-0x0015 up to its first zero byte; true when the model
    // takes it (the loggers: it begins "DAQ").
    bool checkModel(QString &model);

    // Doubles of `count` channels from channel index `start` of the value blocks; three tries with
    // the retry pause, the list empty after a failure.
    bool getTemp(int start, int count, QList<double> &values);
    bool getResistance(int start, int count, QList<double> &values);
    // The four doubles of a channel's block at 0x0099, 16 registers apart (index = channel number − 1).
    bool getCalibration(int index, double &c1, double &c2, double &c3, double &c4);
    bool setCalibration(int index, double c1, double c2, double c3, double c4);
    // The coefficients of the channel's function by the profile's layout for it. Reading sets every
    // other coefficient text to "0", Offset_M to 1 and Offset_B to 0 unless the layout holds them,
    // the parameters to "NULL"; a channel the model does not have gives false with nothing sent.
    bool GetCoefficient(Struct_Channel &channel) override;
    bool SetCoefficient(Struct_Channel channel) override;
    // The one conversion method of a module, its code in the high byte of register 0x000B:
    // 1 "Other", 2 "T(R)", anything else "R(T)".
    bool getConversionMethod(QString &method);
    bool setConversion(QString method);
    // The code blocks: conversion (8 bytes), wiring and platinum function (16 bytes each).
    bool getConversion(QByteArray &bytes);
    bool getWireBlock(QByteArray &bytes);
    bool getTypeBlock(QByteArray &bytes);
    // Read, set the listed channels' codes from their Wire / Range, write back.
    bool setWireBlock(QList<Struct_Channel> channels);
    bool setTypeBlock(QList<Struct_Channel> channels);

    // The scan kept by SetScanInfo: the temperature block for the channels whose unit it holds
    // (see the constructor), the resistance block for any other unit, 30 ms apart.
    bool SetScanInfo(QString rate, double interval, QList<Struct_Channel> channels) override;
    bool ReadValues(QList<double> &values) override { return getValues(values); }
    bool ReadOneScan(QList<double> &values) override { return getValues(values); }
    bool getValues(QList<double> &values);

    // The channel set-up of a logger that keeps it in code blocks, as its profile describes them:
    // read back as the channels switched on with their functions (and wirings); written after the
    // checks as the wiring block (where it has one), the function codes and the channel bitmap,
    // each failure with its text. Models that keep it otherwise override these.
    bool GetChannel(QList<Struct_Channel> &channels) override;
    bool SetChannel(QList<Struct_Channel> channels, QString &error) override;
    // The same loggers:
    // the scan rate code (3 fast, 2 medium, 1 any other) in the rate register, the function of each
    // channel read from and written into the function code block.
    bool setRate(const QString &rate);
    bool getFunctionList(QStringList &functions);
    bool setFunctionCodes(QList<Struct_Channel> channels);

    // The choices most models of the family share: the standard rate at 0.1 s, the eight baud
    // rates from 1200 (9600 by default), filters 0 to 15, channels 1 to `channels` taking
    // `type`, units ℃ and Ω, wiring "Auto", every setting marked.
    static ModelDescription familyChoices(int channels, const QString &type, const QStringList &linkKinds);

    // The bulk read: the doubles of channels 1 to `count` from the block at `start` in one
    // request, up to three tries 100 ms apart while the link is up.
    bool getBlock(uint start, int count, QList<double> &values);
    // One bulk reply of `expectedLength` bytes (RTU, CRC included) by the framing: frame = the
    // reply without CRC or Modbus TCP header.
    bool ReadChannelRTU(int expectedLength, QByteArray &frame)
    {
        return readChannel(true, expectedLength, frame);
    }
    bool ReadChannelTCP(int expectedLength, QByteArray &frame)
    {
        return readChannel(false, expectedLength, frame);
    }

    // Code texts of the wiring and platinum function blocks, both ways.
    static int wireCode(const QString &wire);
    static QString wireName(int code);
    static int platinumCode(const QString &function);
    static QString platinumName(int code);

protected:
    // `profile` outlives the driver (each class keeps its own as a constant).
    explicit CollectionMultiChannel(const MultiChannelProfile &profile);

    bool identify(QString &model) override { return checkModel(model); }

    // The address probe of the family: register 0x0001 at address 00, then 01.
    bool probe();
    // A channel number the model has (in GetChannelNumbers).
    bool hasChannel(quint32 number);
    // The values of a channel's coefficient block by `layout` (index = channel number − 1), the
    // leading zeros left out; writing puts them in front.
    bool readCoefficientBlock(const CoefficientLayout &layout, int index, QList<double> &values);
    bool writeCoefficientBlock(const CoefficientLayout &layout, int index, const QList<double> &values);

    // The first step of SetChannel: false with "No Channel！" for an empty list, or with the first
    // record the choices refuse ("<n>:Type Error！" …); nothing is sent.
    bool checkChannels(const QList<Struct_Channel> &channels, QString &error);
    // SetChannel of a model that writes its set-up in steps: checkChannels, then each step in
    // turn; the first that fails ends with its error text, the steps before it stay written.
    using SetupStep = std::pair<std::function<bool(const QList<Struct_Channel> &)>, QString>;
    bool setUpChannels(const QList<Struct_Channel> &channels, QString &error, const QList<SetupStep> &steps);
    // The records of a module whose channels all take `type` and `function`: one for each asked
    // channel with its number and unit, or one for each channel in "℃" when none is asked.
    QList<Struct_Channel> moduleChannels(const QList<Struct_Channel> &asked, const QString &type,
                                         const QString &function);

    // SetChannel of an instrument with one conversion method for all its channels: the checks, one
    // method in the whole list (else "通道功能不许超过1个！"), the method written, then the channel
    // bitmap where `switchChannels`.
    bool setUpOneMethod(const QList<Struct_Channel> &channels, QString &error, bool switchChannels);
    // The records a GetChannel hands back: one for each channel whose state is on, in ascending
    // order, with its function and wiring (the type's first wiring where `wires` has none, as on
    // the loggers that keep none per channel), the caller's unit where `asked` names the channel
    // and the type's first unit elsewhere (the loggers keep no units).
    QList<Struct_Channel> enabledRecords(const QList<Struct_Channel> &asked, const QList<bool> &states,
                                         const QStringList &functions, const QStringList &wires);

    // Registers of the conversion block.
    static constexpr uint ConversionRegisters = 4;

    // Read-modify-write of a two-bit code block: each listed channel's bit pair set to `code` of
    // it, the others' as read; false, nothing written, for a channel beyond the block.
    bool writeCodeBlock(uint reg, uint registers, const QList<Struct_Channel> &channels,
                        const std::function<int(const Struct_Channel &)> &code);

    bool WantTemp = false;
    bool WantResistance = false;
    int FirstChannel = 0;
    int ChannelSpan = 0;
    QList<Struct_Channel> ScanChannels;

private:
    bool runSteps(const QList<Struct_Channel> &channels, QString &error, const QList<SetupStep> &steps);
    bool readChannel(bool rtu, int expectedLength, QByteArray &frame);
    bool readDoubles(uint start, int count, const QString &sendFailure, QList<double> &values);
    bool readBlock(uint reg, uint registers, QByteArray &bytes);

    int LinkBaud = 0; // the serial link's baud rate; 0 on a network link
    const MultiChannelProfile &Profile;
};
