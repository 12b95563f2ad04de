#pragma once
// The layer every SCPI-style logger driver stands on: line framing of requests and replies, the
// "SET OK" acknowledgement, opening with front-panel lock and identification, and the query and
// setting commands the VQ20 second generation introduced and the later text-protocol loggers
// reuse. Every command goes through the object's own virtual WriteData/ReadData, so a family with
// a reader of its own (longer polls, buffer emptied per line) keeps all of these commands.

#include "Collection.h"
#include "Vocabulary.h"

#include <QHash>
#include <functional>

// The SCPI layer's log: the text loggers' requests, replies and failures.
Q_DECLARE_LOGGING_CATEGORY(scpiLog)

// How a family writes a setting its coefficient reads query: the setting "HEAD v1,v2,(@n)" (or
// "HEAD v(@n)" where the family puts no "," before the channel list) with its numbers in the
// family's number form, and the pause the family makes after it. The family's setters and its
// give-back both write through this one description (writeSetting).
struct ScpiWriteBack
{
    enum class Pause { None, Gain, Coefficient };
    const char *head;            // the query's head without "?" (a board head without its number)
    bool commaBeforeList = true;
    char format = 'g';           // 'e', 'f' or 'g' with `precision` (NumberText); 0: a code, as read
    int precision = 6;
    Pause pause = Pause::None;
    // Up to three tries, as SettingTries makes them, each one answered otherwise logged under this
    // tag; none where null.
    const char *retryTag = nullptr;
    Pause readPause = Pause::None; // the pause the family makes after the query's answer
};

class ScpiCollection : public Collection
{
    Q_OBJECT
public:
    ~ScpiCollection() override;

    bool WriteData(QString command) override;
    bool ReadData(QString &reply) override;
    bool Close() override;

    QStringList GetChannelNumbers() override;
    bool SetTime(QDateTime time) override;
    bool StartScan() override;
    bool ReadOneScan(QList<double> &values) override;
    bool ReadValues(QList<double> &values) override;
    bool GetSystemInfo(QString &serial, QString &version, QString &address, QString &baudRate, QString &ip,
                       QString &mask, QString &port, QString &filtering) override;
    bool SetSystemInfo(QString address, QString baudRate, QString ip, QString mask, QString port,
                       QString filtering, QString &message) override;

    // Queries.
    bool getIDN(QString &out);
    bool getVersion(QString &out);
    bool getBaud(QString &out);
    bool getNetIP(QString &ip, QString &mask, QString &port);
    bool getFiltering(QString &out);
    bool getChannelState(QList<bool> &states);
    bool getScanData(QList<double> &values);
    bool getGainOffset(unsigned channel, float &gain, float &offset);
    bool getNTCCoefficient(unsigned channel, double &a, double &b, double &c, double &d);
    bool getRTDCoefficient(unsigned channel, double &r0, double &a, double &b, double &c, double &a4,
                           double &b4);
    bool getWire(QStringList &wires);
    // "TEMP:VOLT?" over all channels: true where a channel reports the converted quantity.
    bool getUnit(QList<bool> &converted);

    // Setting commands, each acknowledged with "SET OK" unless told otherwise.
    bool resetChannels();
    bool setLock(bool on);
    bool setBaud(QString baud); // not awaited on a serial link (the port changes speed)
    bool setNetIP(QString ip, QString mask, QString port); // not awaited on a TCP link
    bool setFiltering(QString filtering);
    bool setNTCCoefficient(unsigned channel, double a, double b, double c, double d);
    bool setRTDCoefficient(unsigned channel, double r0, double a, double b, double c, double a4, double b4);

    // "(@1,2,5)"
    static QString channelList(const QList<quint32> &numbers);

    // The choices these loggers share, the start of every model's row: serial or network links,
    // baud rates up to 115200 (19200 by default), filter settings 0 to 15 among the link settings,
    // no address.
    static ModelDescription commonChoices();

    // What a reply line answers: a setting (its acknowledgement), a query (a value line), or a
    // trigger, whose scan line follows its acknowledgement.
    enum class LineKind { Acknowledgement, Value, Scan };

protected:
    // A whole line of the owed form: a value line for a query, "SET OK" for a setting, a line of
    // channel and value pairs for a triggered scan.
    int owedAnswerBytes(const QByteArray &bytes, const QString &form) const override;
    bool answersAreLines() const override;
    // One reply line within polls × 10 ms: a value or scan line (a "SET OK" is passed over) or the
    // acknowledgement of a setting. An error line is taken and recorded refused.
    bool ReadReply(int polls, LineKind kind, QString &reply);
    // The request under way draws a scan line after the acknowledgement that did not come: it is
    // owed too, for polls × 10 ms.
    void OweScanLine(int polls);
    // A query "HEAD?ARGS" goes back as the setting its family writes for HEAD (writesBackBy), the
    // answer's numbers as exactly as they came; a head the family writes no setting for is refused.
    bool giveBack(const QString &request, const QByteArray &answer) override;
    bool stillHolds(const QString &request, const QByteArray &answer) override;
    // By the query's head: the coefficients ("…:COEF?"), the gain, the offset, or (a resistor, a
    // cold junction, an excitation) the parameters.
    QList<Coefficients::Field> fieldsOfRead(const QString &request) const override;
    // A query over a channel list ("HEAD?(@1,2,5)", "(@1:8)") is answered with a field a channel, in
    // the list's order.
    bool setupOfChannels(const QString &request, const QByteArray &answer,
                         QMap<quint32, QByteArray> &setup) override;
    // The channel an entry of a channel list names under `head`; the entry itself by default.
    virtual quint32 listedChannel(const QString &head, quint32 entry) const;
    // The family's settings for the heads its coefficient reads query; kept by reference.
    void writesBackBy(const QList<ScpiWriteBack> &forms) { WriteBacks = &forms; }
    // A setting of a head the family's table describes (a board head with its board's number),
    // written as the table says: separator, tries and the pause after it. `values` codes, or the
    // numbers of writeNumbers or a give-back; `list` the channel list "(@n)". A head the table
    // lacks is not sent.
    bool writeSetting(const QString &head, const QString &values, const QString &list);
    // A setting of numbers, each in the family's form for `head`, rounded to its digits (a number
    // typed, imported or fitted), a negative zero with its sign. A number the logger printed in
    // that place of its last answer to the setting's read goes back as it printed it, with the more
    // digits it may need: a changing write leaves what it does not change as it was.
    bool writeNumbers(const QString &head, const QString &list, const QList<double> &values);
    // A gain and an offset as the family writes them, `gainHead` then `offsetHead`.
    bool writeGainOffset(const QString &gainHead, const QString &offsetHead, const QString &list, float gain,
                         float offset);
    // A number kept in a float field as the decimal number it was typed or read as.
    static double fromFloat(float value);
    // Judged on the answers' texts: a gain read through float must not turn a finite one into inf.
    bool finiteImage(const CoefficientImage &image) const override;

    // Every one of these loggers stores record files, of the common form unless the family gives
    // its own.
    explicit ScpiCollection(int replyPolls = 300, const RecordFileForm &recordForm = RecordFileForm());

    // Link, front-panel lock and identification; the reply must begin with `code`.
    bool OpenScpi(const QString &signalMode, const QString &signal1, const QString &signal2,
                  const QString &code, QString &result);
    bool SerialLink() const;

    // Sets the seven coefficient fields to "0".
    static void ClearCoefficients(Struct_Channel &channel);
    // Clears the coefficient fields, then reads those of the channel's type from the logger in the
    // pages' text form: A-D of a thermistor, R0, A, B, C, A4, B4 of a platinum thermometer.
    bool ReadTypeCoefficients(Struct_Channel &channel);

    bool Query(const QString &command, QString &reply);
    bool Setting(const QString &command);
    // A setting whose acknowledgement is not awaited (the link in use changes with it).
    bool Unread(const QString &command);
    // A query answered by one number; anything else fails it (a refused query must never turn
    // into a gain of 0 written back later).
    bool QueryNumber(const QString &command, double &value);
    // A query answered with `count` fields separated by `separator`.
    bool QueryFields(const QString &command, int count, QStringList &fields, QChar separator = ',');
    // Ends a query whose reply is no answer to it: records a bad reply unless the logger refused
    // it; false.
    bool badReply(const QString &reply);

    // Writes the link settings, the one that cuts the link in use last; stops at the first failure.
    bool setLinkSettings(const QString &baud, const QString &ip, const QString &mask, const QString &port);

    // Empty string when every number is one of GetChannelNumbers(), else "<n>:Channel Error！".
    QString CheckNumbers(const QList<Struct_Channel> &channels);
    QString AllChannels();

    // One value per open channel, in channel order; a reply that begins with "ERROR" fails.
    bool ParseScan(const QString &reply, QList<double> &values);
    // The comma-separated fields of a scan reply; false, the refusal logged, for one that begins
    // with "ERROR".
    static bool ScanFields(const QString &reply, QStringList &fields);
    // The values of a scan's fields. A field that is no number gives the placeholder of the record
    // files, never a reading such as 0 that a channel could really show; one log line per scan.
    static QList<double> ScanValues(const QStringList &fields);

    // The link alone, for loggers that open without the front-panel lock.
    bool OpenScpiLink(const QString &signalMode, const QString &signal1, const QString &signal2,
                      QString &result);
    // A setting tried up to three times, 1 s apart; a failed write ends it at once. Each refused
    // or missing acknowledgement leaves a debug line "<logTag>:<reply>".
    bool SettingTries(const QString &command, const QString &logTag);
    // The checks of a channel set-up before anything is sent: "No Channel！" for an empty list,
    // then the channel numbers, then the choices; empty when the set-up may be written.
    QString CheckSetup(const QList<Struct_Channel> &channels);
    // Identity, version and link settings (and the filter setting when `filtering` is not null);
    // the address is fixed, the loggers have none.
    bool ReadSystemInfo(QString &serial, QString &version, QString &address, QString &baudRate, QString &ip,
                        QString &mask, QString &port, QString *filtering);
    // Filter setting (unless null), then the link settings; stops at the first failure. The message
    // says which, for the user.
    bool WriteSystemInfo(const QString &baudRate, const QString &ip, const QString &mask, const QString &port,
                         const QString *filtering, QString &message);
    // A query answered by one code of `codes`; a reply outside the table fails the query, or gives
    // `fallback` when there is one.
    bool QueryCode(const QString &command, const QStringList &codes, QString &name,
                   const QString &fallback = QString());
    // A query over all channels answered with one code of `codes` per channel.
    bool QueryCodes(const QString &head, const QStringList &codes, QStringList &names);
    // A query answered with exactly `count` numbers; anything else fails and leaves `values` alone.
    bool QueryNumbers(const QString &command, int count, double *values);
    // "HEAD c1,c2,(@n1,n2)": one code per channel, in the list's order.
    bool SettingPerChannel(const QString &head, const QList<Struct_Channel> &channels,
                           const std::function<QString(const Struct_Channel &)> &code);
    // The logger needs time to apply channel states and gains before it takes the next command.
    void channelStatePause();
    void gainPause();

    QList<Struct_Channel> ScanChannels;

    // "HEAD v1,v2,(@n1,n2)" with one value per channel of the list; an empty list fails.
    using Encode = std::function<QString(const Struct_Channel &)>;
    bool setPerChannel(const QString &head, const QList<Struct_Channel> &channels, const Encode &encode);
    // A query over all channels, each field of the answer handed to `decode`.
    bool getPerChannel(const QString &head, const std::function<bool(const QString &)> &decode);
    // A query over all channels answered by one code of `codes` per channel, appended as read.
    bool getRanges(const QString &head, const QStringList &codes, QStringList &ranges);
    // A query over all channels answered by one unit flag per channel ("0": converted).
    bool getUnits(const QString &head, QList<bool> &converted, bool log = false);

private:
    const ScpiWriteBack *writeBackOf(const QString &head) const;
    // writeSetting; a setting whose acknowledgements were all lost is read back (takenAfterAll)
    // where `readBack`, else left to its caller to judge.
    bool sendSetting(const QString &head, const QString &values, const QString &list, bool readBack);
    // A setting of writeSetting whose acknowledgements were all lost: whether its read ("HEAD?list")
    // answers what it wrote, each field as written or, a number, as it reads in the setting's form.
    bool takenAfterAll(const ScpiWriteBack &form, const QString &head, const QString &values,
                       const QString &list);
    void pause(ScpiWriteBack::Pause kind);
    // The values of writeNumbers.
    QString inForm(const QString &head, const QString &list, const QList<double> &values) const;
    // The setting's values for the answer, in the form; false for a field that is not of it.
    static bool writeBackValues(const ScpiWriteBack &form, const QByteArray &answer, QString &values);

    const QList<ScpiWriteBack> *WriteBacks = nullptr;
    // The last answer to each read of a setting the family writes numbers in, by its request.
    QHash<QString, QString> Printed;
    int ReplyPolls;
    bool Querying = false; // the request under way is a query
    QString LinkKindName; // connection kind of the last Open
};
