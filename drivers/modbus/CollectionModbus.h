#pragma once
// Base of the drivers that speak Modbus: requests and replies cross WriteData and ReadData as hex
// text; above them the device address learned by the probe, the request forms (RTU with CRC, or
// Modbus TCP by the framing flag), the reply readers, the one send-and-check loop every request
// goes through (a register read's reply handed up as its data bytes, RegisterReply.h; the
// multi-channel loggers' bulk reads with a reader of their own), and the operations on the settings block
// (address, baud rate, channel bitmap, network settings, filter, model text, version) with the
// standard GetSystemInfo and SetSystemInfo composed from them.
//
// A driver describes its dialect in the constructor (request form, reader rules and where its
// settings registers sit) and adds its own register map; every operation here runs on the calling
// driver's address, lists and reader.

#include "Collection.h"
#include "ModbusFrame.h"
#include "RegisterReply.h"

#include <functional>

// The Modbus layer's log: requests, replies judged and failures of the Modbus instruments.
Q_DECLARE_LOGGING_CATEGORY(modbusLog)

// The common settings block of registers 0x0001 to 0x0016.
namespace CommonRegister {
enum : uint {
    Address = 0x0001,
    Baud = 0x0002,
    ChannelMap = 0x0003,
    NetIP = 0x0005,
    NetMask = 0x0007,
    NetPort = 0x0009,
    Filter = 0x000A,
    ModelText = 0x0011,
    Version = 0x0016,
};
}

// How one exchange runs: the tries, the pause after a failed try, what a refused send
// does, whether the reader waits for the request's reply length, and what a failed try logs.
struct ModbusTries
{
    int count = 1;
    int pauseMs = 0;
    bool pauseAfterLast = false;   // the last failed try is followed by the pause too
    bool retryRefusedSend = false; // a refused send is a failed try; otherwise it ends the exchange
    bool awaitLength = true;       // the reader keeps polling while the reply is shorter
    QString refusedSendLog;        // logged for a refused send, where not empty
    bool logOtherLength = false;   // a reply of another length is logged "长度匹配失败："

    // `count` tries, no pause, a refused send ending the exchange.
    static ModbusTries times(int count)
    {
        ModbusTries tries;
        tries.count = count;
        return tries;
    }
};

// Where a family keeps its settings and how they travel.
struct ModbusSettingsRegisters
{
    uint address = CommonRegister::Address;
    uint baud = CommonRegister::Baud;
    uint channelMap = CommonRegister::ChannelMap;
    uint netIP = CommonRegister::NetIP;
    uint netMask = CommonRegister::NetMask;
    uint netPort = CommonRegister::NetPort;
    uint filter = CommonRegister::Filter;
    uint modelText = CommonRegister::ModelText;
    uint version = CommonRegister::Version; // 0: the model reports no version, it reads "1"
    bool modelTextUtf8 = true;              // else one Latin-1 character a byte
    bool byteSettingsInLowByte = false;     // address, baud and filter index sit in the low byte, not the high
    bool portHighByteFirst = false;         // the port register holds its high byte first
    bool oneRegisterByFunction06 = false;   // a one-register setting goes out as function 06
    bool writesEchoed = false;              // writes are answered by their echo, not in the read form
    int channelMapBits = 32;
    uint channelMapReadRegisters = 2;       // the registers a bitmap read asks for, whatever the width
    ModbusFrame::Numbering channelNumbering = ModbusFrame::Numbering::Vq90;
    ModbusFrame::ByteOrder channelMapOrder = ModbusFrame::ByteOrder::LowFirst;
    // The bitmap write refuses, sending nothing, a channel the model does not list.
    bool listedChannelsOnly = false;
    bool pauseBetweenReads = false;             // GetSystemInfo pauses after each read
    bool absentFilterReadsZero = true;          // GetSystemInfo reports a filter the mask leaves out as "0"
    ModbusTries reads = ModbusTries::times(1);  // reads of a setting
    ModbusTries writes = ModbusTries::times(3); // writes of a setting, and the channel bitmap's read

    // Where `identityDigits` is set, the version is the revision text of Read Device
    // Identification (function 2B/0E, basic objects from 00): a reply of exactly that many digits
    // whose vendor and product texts read `identityVendor` and `identityProduct`, else the
    // version read fails.
    int identityDigits = 0;
    QString identityVendor;
    QString identityProduct;
};

class CollectionModbus : public Collection
{
    Q_OBJECT
public:
    enum class RequestForm {
        Rtu,       // frame + CRC, whatever the framing flag says
        ByFraming, // frame + CRC while RtuFraming is set, else the Modbus TCP header form
        AsGiven    // WriteData sends its text as it stands; the layer's requests get their CRC here
    };

    using Tries = ModbusTries;
    using SettingsRegisters = ModbusSettingsRegisters;

    bool Close() override;
    // Reads one reply by the driver's rules: the RTU reader while RtuFraming is set, else the
    // Modbus TCP reader.
    bool ReadData(QString &reply) override;
    bool WriteData(QString frame) override;
    // The two readers, whatever the framing flag says.
    bool ReadDataRTU(QString &reply) { return readWith(RtuReader, reply); }
    bool ReadDataTCP(QString &reply) { return readWith(TcpReader, reply); }

    // Both read one scan as readScan does, unless a driver reads them apart.
    bool ReadValues(QList<double> &values) override { return readScan(values); }
    bool ReadOneScan(QList<double> &values) override { return readScan(values); }
    // One scan of the channels SetScanInfo kept, in their order.
    virtual bool readScan(QList<double> &values) = 0;

    // The standard compositions over the settings GetSettingMask marks (address, baud rate, IP
    // address, mask, port, filter): the identification read, the version, then the settings.
    bool GetSystemInfo(QString &serial, QString &version, QString &address, QString &baudRate, QString &ip,
                       QString &mask, QString &port, QString &filtering) override;
    // Writes the marked settings one after another, a settle pause apart; they take effect when
    // the instrument restarts.
    bool SetSystemInfo(QString address, QString baudRate, QString ip, QString mask, QString port,
                       QString filtering, QString &message) override;

    // The settings block. All fail at once, sending nothing, while Address is empty or an argument
    // cannot be written.
    bool getBaud(QString &baudRate);
    bool setBaud(QString baudRate);
    // One flag per channel (the channel count, or the bitmap's width where that is larger).
    bool getChannelState(QList<bool> &states);
    bool setChannelState(QList<Struct_Channel> channels);
    bool getNetIP(QString &ip);
    bool setNetIP(QString ip);
    bool getNetMask(QString &mask);
    bool setNetMask(QString mask);
    bool getNetPort(QString &port);
    bool setNetPort(QString port);
    bool getFiltering(QString &filtering);
    bool setFiltering(QString filtering);
    bool setAddress(QString newAddress);
    // The version register, or the identified revision (see ModbusSettingsRegisters).
    bool getVersion(QString &version);
    // The ten characters of the model text registers, unchecked.
    bool getModelText(QString &model);

    // The device address text as learned by the probe (empty before).
    QString deviceAddress() const { return Address; }
    QString busAddress() const override;
    // The framing the last Open found; for the tests.
    bool rtuFraming() const { return RtuFraming; }

    // What the record files of these loggers share: the time first, to the second, under a column
    // named `timeColumn`; a row whose time does not parse fails without a log line of its own; the
    // channels are taken as the file names them. How a column names its channel and how values are
    // handed on are each family's.
    static RecordFileForm timeFirstRecords(const QString &timeColumn);

protected:
    CollectionModbus(RequestForm form, const ModbusFrame::ReaderRules &rules,
                     const SettingsRegisters &settings = SettingsRegisters());

    // Brings the link up. False, sending nothing, when it is up already; "Open Error" when the
    // transport never reports it up.
    bool openModbusLink(const QString &signalMode, const QString &signal1, const QString &signal2,
                        QString &result);
    // Ends a failed identification: result = reason, the link is closed, false.
    bool failOpen(QString &result, const QString &reason);

    // Sends `request` to the broadcast address 00 (and, when `thenAddress01` and 00 does not
    // answer, to address 01); a reply of the request's length, from whatever address, gives its
    // first data byte as Address (the second where the settings sit in the low byte). False, Address kept, when no such reply came.
    bool probeAddress(const ModbusFrame::Request &request, bool thenAddress01);

    // The one send-and-check loop: Address + request, up to tries.count times; a reply is taken
    // when `accept` takes it, by default when it has the request's reply length (CRC not counted).
    bool exchange(const ModbusFrame::Request &request, QString &reply, const Tries &tries = Tries());
    bool exchange(const ModbusFrame::Request &request, QString &reply, const Tries &tries,
                  const std::function<bool(const QByteArray &)> &accept);
    // The same for a register read, its reply kept as the bytes received and handed up as its data.
    bool exchange(const ModbusFrame::Request &request, RegisterReply &reply, const Tries &tries = Tries());
    bool exchange(const ModbusFrame::Request &request, RegisterReply &reply, const Tries &tries,
                  const std::function<bool(const QByteArray &)> &accept);
    // The same loop with a reader of the caller's: after each send `read` waits for one reply as
    // bytes; a reply `accept` refuses is a bad frame and the next try follows.
    bool exchange(const ModbusFrame::Request &request, const Tries &tries,
                  const std::function<bool(QByteArray &)> &read,
                  const std::function<bool(const QByteArray &)> &accept);
    // Three tries, the retry pause after each failed one, a refused send counting as a failed try:
    // the requests of values and codes an instrument may be too busy to answer at once.
    static Tries retried();
    // One reply by the framing flag as the bytes the reader took (ReadData's reply before it
    // becomes text); `expectedDigits` as readWith takes it.
    bool readFrame(QByteArray &frame, int expectedDigits = 0);
    // The form of an owed answer, as WaitReply keeps it: the framing, the function and the length
    // in digits from the address to the last data byte (0: any). A block read and a register read
    // of one length have one form: their answers look alike.
    static QString answerForm(bool tcp, uint function, int digits);
    int owedAnswerBytes(const QByteArray &bytes, const QString &form) const override;
    // From a reader's check of a request whose answer has `digits` digits (0: any): the buffer
    // does not begin with an answer the reader took. Judged as the ledger judges an owed answer
    // (answerAt): bytes that begin no answer are passed over to the first that may; a sound answer
    // with bytes after it is taken where the reader `takes` it alone, else dropped; a damaged read
    // answer of the form fails the try (Invalid), though it pays nothing.
    Reply passUnfit(QByteArray &buffer, bool tcp, int digits, const std::function<bool(const QByteArray &)> &takes);
    // ModbusFrame::answerBytes from the first byte where a frame from the address may begin.
    int answerAt(const QByteArray &bytes, bool tcp, uint function, int digits, bool *damaged) const;
    // Where in `bytes` the first frame from the address, or a Modbus TCP header, may begin; 0 while
    // the address is unknown.
    int frameStart(const QByteArray &bytes) const;
    // The form owedAnswerBytes was last asked about, parsed (under the receive buffer's lock).
    struct OwedForm
    {
        QString text;
        bool tcp = false;
        uint function = 0;
        int digits = 0;
        bool valid = false;
    };
    mutable OwedForm ParsedForm;
    // Bytes of a reply frame without its CRC.
    int payloadBytes(const QByteArray &frame) const;
    // The data bytes of a register read's reply frame as the reader takes it.
    RegisterReply replyData(const QByteArray &frame) const;
    // A reply frame as text, in the reader's letter case.
    QString replyText(const QByteArray &frame) const;
    // A reply of `digits` digits (CRC not counted) is what was asked for: exactly that many, or at
    // least that many where the reader rules say so.
    bool fits(const QByteArray &reply, int digits) const;

    // Settings writes one after another, a settle pause apart, up to the first failure; message
    // tells the user whether all were taken (they take effect when the instrument restarts).
    bool writeSettings(const QList<std::function<bool()>> &steps, QString &message);
    // The text telling the user whether the settings were taken.
    QString settingsMessage(bool done) const;
    // True when every setting `marked` (address, baud rate, IP address, mask, port, filter) holds
    // a value the instrument can take: two hex digits, an entry of the lists, four parts 0-255, a
    // port up to 65535.
    bool settingsValid(const QList<bool> &marked, const QString &address, const QString &baudRate,
                       const QString &ip, const QString &mask, const QString &port, const QString &filtering);

    // SetChannel's first step: false with "No Channel！" for an empty list, with the text `refuse`
    // gives the first record it refuses (empty: taken), or with the first record the choices
    // refuse ("<n>:Type Error！" …); nothing is sent.
    bool checkChannels(const QList<Struct_Channel> &channels, QString &error,
                       const std::function<QString(const Struct_Channel &)> &refuse = nullptr);
    // A write of the channel set-up and the error text its failure gives.
    using SetupWrite = std::function<bool(const QList<Struct_Channel> &)>;
    using SetupStep = std::pair<SetupWrite, QString>;
    // Each step in turn; the first that fails ends with its error text, the steps before it stay
    // written.
    bool runSteps(const QList<Struct_Channel> &channels, QString &error, const QList<SetupStep> &steps);
    // SetChannel of a model that writes its set-up in steps: checkChannels, then runSteps.
    bool setUpChannels(const QList<Struct_Channel> &channels, QString &error, const QList<SetupStep> &steps)
    {
        return checkChannels(channels, error) && runSteps(channels, error, steps);
    }
    // The set-up steps by what they write: the functions ("Set Range Error！"), the wirings ("Set
    // Wire Error！"), the channel bitmap ("Set State Error！"; by default setChannelState).
    static SetupStep rangeStep(const SetupWrite &write);
    static SetupStep wireStep(const SetupWrite &write);
    static SetupStep stateStep(const SetupWrite &write);
    SetupStep stateStep();

    // The clock as the loggers take it, one byte each of year − 2000, month, day, hour, minute and
    // second; false when the time is invalid or its year does not fit the byte.
    static bool clockBytes(const QDateTime &time, QString &data);

    // A holding-register read goes back as a function-10 write of the registers it asked for, with
    // the bytes they answered (a reply longer than asked gives back what was asked); a family that
    // writes some registers otherwise says so in its own override.
    bool giveBack(const QString &request, const QByteArray &answer) override;
    // The registers read again, by the same request, answer the same bytes.
    bool stillHolds(const QString &request, const QByteArray &answer) override;
    // A kept read's register and count; false for a request that is no holding-register read.
    static bool registerRead(const QString &request, uint &reg, uint &count);

    // The identification read of GetSystemInfo (the model text, checked as the driver's Open checks it).
    virtual bool identify(QString &model);
    // Ends a request refused before anything was sent (an argument the instrument cannot take, no
    // address yet): records the failure and returns false.
    bool notSent();

    QString Address;
    bool RtuFraming = true;
    QString TcpPrefix = QStringLiteral("00000000");

private:
    enum ReaderChoice { RtuReader, TcpReader };
    // The loop itself: `readTry` reads and judges one reply after each send, true when it took it.
    bool runTries(const ModbusFrame::Request &request, const Tries &tries, const std::function<bool()> &readTry);
    bool readWith(ReaderChoice choice, QString &reply);
    // One reply that answers the request sent: its function and, where `expectedDigits` (CRC not
    // counted) is known and the exchange takes only that length, that length. Frames that do not
    // answer it are dropped while the wait goes on.
    bool readWith(ReaderChoice choice, QByteArray &reply, int expectedDigits);
    // A reply of the function sent and, unless `digits` is 0, of that length (CRC not counted).
    bool answers(const QByteArray &reply, int digits) const;
    // The send-and-check loop on the reply's bytes; exchangeStrictly takes only a reply of the
    // request's length.
    bool exchangeFrame(const ModbusFrame::Request &request, QByteArray &frame, const Tries &tries,
                       const std::function<bool(const QByteArray &)> &accept);
    bool exchangeStrictly(const ModbusFrame::Request &request, QByteArray &frame, const Tries &tries);
    bool sendRequest(const QString &frame);
    // A one-register setting as the family writes it.
    ModbusFrame::Request settingWrite(uint reg, uint value) const;
    ModbusFrame::Request settingsWrite(uint reg, const QString &data) const;
    bool writeSetting(const ModbusFrame::Request &request);
    bool readSetting(uint reg, uint count, RegisterReply &reply);
    bool getIndexed(uint reg, bool lowByte, const QStringList &list, QString &entry);
    bool setIndexed(uint reg, bool lowByte, const QStringList &list, const QString &entry);
    bool getDotted(uint reg, QString &dotted);
    bool setDotted(uint reg, const QString &dotted);
    bool getIdentifiedVersion(QString &version);

    uint SentFunction = 0;       // function code of the last request sent
    bool StrictLength = false;   // the exchange under way takes only a reply of the request's length
    bool LogOtherLength = false; // a reply of another length is logged "长度匹配失败："
    const RequestForm Form;
    const ModbusFrame::ReaderRules Rules;
    const SettingsRegisters Settings;
};
