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

// The multi-channel loggers' log: their bulk reads and the failures of the family's own requests.
Q_DECLARE_LOGGING_CATEGORY(multiChannelLog)

class CollectionMultiChannel : public CollectionModbus
{
    Q_OBJECT
public:
    // Brings the link up and probes for the address in RTU framing (address 00, then 01), then in
    // Modbus TCP framing unless the model speaks RTU only; a model that identifies itself by
    // vendor and product must then do so, and the model text must pass `checkModel`. "Open
    // Error", "Address Error", "Version Error" or "ID Error" in result on failure.
    bool Open(QString signalMode, QString signal1, QString signal2, QString &result) override;

    // The model text of registers 0x0011-0x0015 up to its first zero byte; true when the model
    // takes it (the loggers: it begins "DAQ").
    bool checkModel(QString &model);

    // Values of `count` channels from channel index `start` of the value blocks (doubles, or floats
    // where the profile says); three tries with the retry pause, the list empty after a failure.
    bool getTemp(int start, int count, QList<double> &values);
    bool getResistance(int start, int count, QList<double> &values);
    // The four doubles of a channel's block, 16 registers apart (index = channel number − 1): at
    // 0x0099 unless the model keeps them elsewhere. No page reaches them; for the tests.
    bool getCalibration(int index, double &c1, double &c2, double &c3, double &c4);
    bool setCalibration(int index, double c1, double c2, double c3, double c4);
    // The coefficients of the channel's function by the profile's layout for it. Reading sets every
    // other coefficient text to "0", Offset_M to 1 and Offset_B to 0 unless the layout holds them,
    // the parameters to "NULL" (a layout without fields: only the offsets and parameters, nothing
    // sent); a channel the model does not have gives false with nothing sent.
    bool GetCoefficient(Struct_Channel &channel) override;
    bool SetCoefficient(Struct_Channel channel) override;
    // The one conversion method of a module, its code in the high byte of register 0x000B:
    // 1 "Other", 2 "T(R)", anything else "R(T)".
    bool getConversionMethod(QString &method);
    bool setConversion(QString method);
    // The profile's code blocks of the channel set-up, each read as its bytes and written
    // read-modify-write from the listed channels' Range (function block) or Wire (wiring block).
    bool getConversion(QByteArray &bytes);
    bool setConversion(QList<Struct_Channel> channels);
    bool getWireBlock(QByteArray &bytes);
    bool setWireBlock(QList<Struct_Channel> channels);
    // The function of each channel of the model, in channel order, by its code and type.
    bool getConversionFunctions(QStringList &functions);

    // The scan kept by SetScanInfo: the temperature block for the channels whose unit it holds
    // (see the constructor), the resistance block for any other unit, 30 ms apart unless both
    // come in bulk reads. Where the profile has a speed register, the rate is written there and
    // its confirmation is the result.
    bool SetScanInfo(QString rate, double interval, QList<Struct_Channel> channels) override;
    bool readScan(QList<double> &values) override;

    // The channel set-up as the profile's code blocks describe it. GetChannel reads the wiring
    // block (where the model has one), the function block and, on a model that switches its
    // channels, the channel bitmap: a record for each channel that is on, else for each channel
    // asked for that the model has (every channel in "℃" when none is), with its number's type,
    // its function, its wiring (the type's first where the model keeps none) and the caller's unit.
    // A model without a function block has a fixed set-up: a record for each channel asked for
    // (all, in "℃", when none is) with the first channel's type, that type's first function and
    // first wiring, and the caller's unit; nothing is read.
    // SetChannel checks the records against the choices, then writes the function block ("Set
    // Range Error！") and the wiring block ("Set Wire Error！") in the profile's order, then the
    // bitmap ("Set State Error！"), each where the model has it: nothing is sent for a fixed
    // set-up. Models set up otherwise override both.
    bool GetChannel(QList<Struct_Channel> &channels) override;
    bool SetChannel(QList<Struct_Channel> channels, QString &error) override;
    // The measuring speed at the profile's speed register (see MultiChannelProfile::speedRegister).
    bool setSpeed(QString rate);

    // The bulk read: the values of channels 1 to `count` from the block at `start` in one request,
    // each from its record as the profile describes it; up to the profile's tries (three by
    // default) 100 ms apart while the link is up.
    bool getBlock(uint start, int count, QList<double> &values);
    // One bulk reply of `expectedLength` bytes (RTU, CRC included) by the framing: frame = the
    // reply without CRC or Modbus TCP header. The driver reads through readChannel; for the tests.
    bool ReadChannelRTU(int expectedLength, QByteArray &frame)
    {
        return readChannel(true, expectedLength, frame);
    }
    bool ReadChannelTCP(int expectedLength, QByteArray &frame)
    {
        return readChannel(false, expectedLength, frame);
    }

protected:
    // `profile` outlives the driver (a row of KvRows or ModuleRows).
    explicit CollectionMultiChannel(const MultiChannelProfile &profile);

    bool identify(QString &model) override { return checkModel(model); }

    // SetScanInfo's two halves: the channel list and span kept (false, nothing kept, for an empty
    // list or a channel the model does not have), and the units' blocks chosen.
    bool keepScanChannels(const QList<Struct_Channel> &channels);
    void keepScanUnits(const QList<Struct_Channel> &channels);
    // The address probe of the family: the address register (0x0001) at address 00, then 01.
    bool probe();
    // A channel number the model has (in GetChannelNumbers).
    bool hasChannel(quint32 number);
    // Every channel of the list is one the model has.
    bool hasChannels(const QList<Struct_Channel> &channels);
    // The values of a channel's coefficient block by `layout` (index = channel number − 1), the
    // leading zeros left out; writing puts them in front.
    bool readCoefficientBlock(const CoefficientLayout &layout, int index, QList<double> &values);
    bool writeCoefficientBlock(const CoefficientLayout &layout, int index, const QList<double> &values);

    // The records of a module whose channels all take `type` and `function` and the first wiring
    // of the type: one for each asked channel with its number and unit, or one for each channel
    // in "℃" when none is asked.
    QList<Struct_Channel> moduleChannels(const QList<Struct_Channel> &asked, const QString &type,
                                         const QString &function);

    // The set-up step of an instrument whose function holds for all its channels: a list naming
    // more than one fails with "通道功能不许超过1个！" (translated); a set-up given back is not held
    // to it.
    SetupStep oneFunction();
    // The set-up step writing the first record's function as the one conversion method ("Set
    // Range Error！").
    SetupStep methodStep();
    // The records of the channels whose flag is set (flag i: channel i + 1, up to the channel
    // count), in ascending order: the model's type, the unit the caller gave the channel in `asked`
    // (else the first unit of its type), Range and Wire from `describe` (given the flag's index).
    QList<Struct_Channel> enabledChannels(const QList<Struct_Channel> &asked, const QList<bool> &states,
                                          const std::function<void(int, Struct_Channel &)> &describe);

    // A code block read (its bytes) and written read-modify-write: `code` of each listed channel,
    // -1 keeping the channel's code as read. A channel the model does not have is refused before
    // anything is sent, and no code is written past the block.
    bool readCodes(const CodeBlock &block, QByteArray &bytes);
    bool writeCodes(const CodeBlock &block, const QList<Struct_Channel> &channels,
                    const std::function<int(const Struct_Channel &)> &code);
    // The code a channel of the block is written with for `text`: the code GetChannel last read
    // for it (or recallSetup recalled) where that code reads as `text` and a reported set-up is given
    // back (a code beyond the table reads as its last name, and goes back as it was), else the text's
    // code.
    int codeToWrite(const CodeBlock &block, quint32 number, const QString &text, const QString &type = QString()) const;
    // The wiring and function blocks are the channel's set-up: given back before its coefficients.
    bool setupRead(const QString &request) const override;
    // A code block holds a code a channel, channel 1 first.
    bool setupOfChannels(const QString &request, const QByteArray &answer,
                         QMap<quint32, QByteArray> &setup) override;
    // The code blocks as the logger reported them: a name the block's table gives several codes goes
    // back as the code it held (codeToWrite).
    void recallSetup(const ReadAnswers &answers) override;
    // The way back goes through the family's own writes: a code block as its set-up writes it, a
    // coefficient block as SetCoefficient writes one; any other read as the Modbus layer gives it.
    bool giveBack(const QString &request, const QByteArray &answer) override;
    // A coefficient block holds its fields after its leading zeros, in the layout's order.
    QList<AnswerSlot> answerSlots(const QString &request, const Struct_Channel &channel) const override;
    // A code block's bytes written whole, as the set-up writes them.
    bool writeBlockBytes(const CodeBlock &block, const QByteArray &bytes);
    // Coefficient registers from `reg` written with `data` (hex), as SetCoefficient writes them.
    bool writeCoefficientBytes(uint reg, const QString &data);
    // One code a channel of the block, from its bytes.
    static QList<int> codesOf(const CodeBlock &block, const QByteArray &bytes);
    // Parameter1 and Parameter2 of a channel by the profile's tables on its wiring code.
    bool wireParameters(int index, QString &parameter1, QString &parameter2);

    bool WantTemp = false;
    bool WantResistance = false;
    int FirstChannel = 0;
    int ChannelSpan = 0;
    QList<Struct_Channel> ScanChannels;

private:
    bool readChannel(bool rtu, int expectedLength, QByteArray &frame);
    bool readDoubles(uint start, int count, const QString &sendFailure, QList<double> &values);

    int LinkBaud = 0; // the serial link's baud rate; 0 on a network link
    QMap<uint, QByteArray> ReportedCodes; // each code block as GetChannel last read it, by register
    const MultiChannelProfile &Profile;
};
