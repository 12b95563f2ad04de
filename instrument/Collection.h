#pragma once
// Base of every data-logger driver: the virtual interface the pages, dialogs and workers drive a
// logger through, the answers to its description operations from the model's row, the logger
// record file being imported and the hex number codecs of the Modbus drivers.

#include "Coefficients.h"
#include "Device.h"
#include "ModelDescription.h"
#include "RecordFile.h"
#include "Struct_Channel.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QMetaType>
#include <QPair>
#include <QStringList>

#include <functional>

// The reads of a request layer with their answers, each as it came (reply texts, register bytes).
using ReadAnswers = QList<QPair<QString, QByteArray>>;

// A channel's coefficients as the logger holds them: the answers to the reads GetCoefficient made
// for it, kept as they came (reply texts, register bytes). Converted numbers do not survive the
// way back (a six-decimal gain of 12345.678901 through float, a double beyond float's range), the
// answers do. A calibration keeps it on disk (ImageCodec names its members for that).
struct CoefficientImage
{
    Struct_Channel channel; // as GetCoefficient read it
    ReadAnswers answers;    // each read's request and its answer
};

class Collection : public Device
{
    Q_OBJECT
public:
    Collection();
    ~Collection() override;

    // The description operations: answered from the model's description row (ModelDescription),
    // virtual for the model whose choices depend on what its instrument reports.
    virtual QStringList GetRateList();
    virtual QStringList GetCommunicationList();
    virtual QStringList GetFilteringList();
    virtual QStringList GetBaudRateList(QString &defaultBaudRate);
    virtual double GetMinInterval(QString rate, int channelCount);
    virtual bool GetParameter1List(QString type, QStringList &items);
    virtual bool GetParameter2List(QString type, QStringList &items);
    virtual bool CheckParameter2(QList<Struct_Channel> channels, QString &message);
    virtual QList<bool> GetEditableColumns(QString function);
    virtual int GetChannelCount();
    virtual QStringList GetChannelNumbers();
    virtual QStringList GetTypeList(int channelNumber);
    virtual QStringList GetUnitList(QString type);
    virtual QStringList GetWireList(QString type);
    virtual QStringList GetFunctionList(QString type);
    virtual bool SetTime(QDateTime time);
    virtual bool ReadValues(QList<double> &values) = 0;
    virtual bool StartScan();
    virtual bool ReadOneScan(QList<double> &values) = 0;
    virtual bool SetScanInfo(QString rate, double interval, QList<Struct_Channel> channels) = 0;
    virtual bool SetCoefficient(Struct_Channel channel) = 0;
    virtual bool GetCoefficient(Struct_Channel &channel) = 0;
    virtual bool GetChannel(QList<Struct_Channel> &channels) = 0;
    virtual bool SetChannel(QList<Struct_Channel> channels, QString &error) = 0;
    // Gives the logger back a set-up it reported (GetChannel) through SetChannel, as it reported it:
    // the model's tables of what the user may choose are not asked of it, for a logger may report a
    // wiring or unit they leave out, and what it holds must go back all the same. `reported` are the
    // answers it was reported by (GetChannelKept), where they were kept: a name several codes share
    // goes back as the code the logger held.
    bool RestoreChannel(const QList<Struct_Channel> &channels, QString &error,
                        const ReadAnswers &reported = {});
    // Gives the logger back the scan set-up of a set-up it reported, through SetScanInfo, as
    // RestoreChannel gives back its channels: what the scan cannot address (a channel its wiring
    // leaves without a position) is left out, never a reason to refuse the writes.
    bool RestoreScanInfo(const QString &rate, double interval, const QList<Struct_Channel> &channels);
    // GetChannel with the answers of its reads kept: the set-up as the logger holds it in its own
    // codes, registers and blocks, where the names GetChannel gives them may be shared by several
    // codes.
    bool GetChannelKept(QList<Struct_Channel> &channels, ReadAnswers &answers);
    // The numbers of the channels that do not hold `setup` now, read again through GetChannelKept:
    // a channel open where it was closed or closed where it was open, one whose names differ, and
    // one whose codes differ from those `answers` kept of it (GetChannelKept's then) where it is to
    // hold the set-up it was read with (`image`, the set-up as it was read, names the same for it).
    // What cannot be read back counts as differing: every channel when the logger cannot be read,
    // and those of a kept read it no longer answers; so does every channel where nothing of the
    // set-up was kept (`answersKept` false) that could be compared.
    QList<quint32> ChannelsNotHolding(const QList<Struct_Channel> &setup, const QList<Struct_Channel> &image,
                                      const ReadAnswers &answers, bool answersKept);
    // Reads `channel`'s coefficients as GetCoefficient does and keeps the answers.
    bool GetCoefficientImage(const Struct_Channel &channel, CoefficientImage &image);
    // An image of every channel of the model, in its channel order: an open one (in `open`, as
    // GetChannel reported it) read as reported, a closed one as closedChannel describes it. False
    // with `unread` the number of the first channel that could not be read.
    bool GetChannelImages(const QList<Struct_Channel> &open, QList<CoefficientImage> &images, QString &unread);
    // Gives back what an image's reads answered, each where its read found it, unchanged, through
    // the family's own writes (an image without answers: the channel as read, through
    // SetCoefficient). The reads of the channel's set-up go back before its coefficients, for a
    // logger may clear the coefficients when it takes a set-up. A read that still answers what it
    // answered then is not written. Sends nothing and fails for an image that holds a number that
    // is not finite.
    bool SetCoefficientImage(const CoefficientImage &image);
    // A write that changes some fields of a channel (a calibration's fitted coefficients, the cells
    // a user typed), `channel` being what `held` read with the changes put in: what was not changed
    // stays, to the bit, what the logger held. Where the family places every changed field in its
    // reads' answers (answerSlots), each read goes back as it answered, a read holding a changed
    // field with only that field's bytes replaced; else `channel` goes through SetCoefficient and
    // every read of `held` that holds none of the `changed` fields is given back as read.
    bool SetCoefficientChanging(const Struct_Channel &channel, const CoefficientImage &held,
                                const QList<Coefficients::Field> &changed);
    // Whether every number of the image is finite, judged where the protocol keeps its answers
    // (a double beyond float's range is finite, though the channel read through float is not).
    bool HoldsFinite(const CoefficientImage &image) const { return finiteImage(image); }
    // Whether every coefficient a channel is sent with is a finite number (a text that is no
    // number is not sent as one).
    static bool finiteCoefficients(const Struct_Channel &channel);
    // Logger record files, read in the form the driver gave (readRecordFiles); a driver that gave
    // none refuses all three.
    virtual bool OpenCSV(QString path, QList<Struct_Channel> &channels);
    virtual bool GetCSVData(QDateTime &time, QStringList &values);
    virtual bool CloseCSV();
    virtual QList<bool> GetSettingMask();
    virtual bool GetSystemInfo(QString &serial, QString &version, QString &address, QString &baudRate,
                               QString &ip, QString &mask, QString &port, QString &filtering) = 0;
    virtual bool SetSystemInfo(QString address, QString baudRate, QString ip, QString mask, QString port,
                               QString filtering, QString &message) = 0;

    // Numbers as IEEE 754 bytes, least significant byte first, two lower-case hex digits a byte.
    static QString DoubleToHex(double value);
    static QString FloatToHex(float value);
    // The way back, for the tests: the drivers read the numbers of a reply from its bytes.
    static double HexToDouble(QString text);
    static float HexToFloat(QString text);

protected:
    // The model's description row; the driver's family table outlives every driver.
    void describeModel(const ModelDescription &description) { Description = &description; }

    // Empty when every record's type, function, wiring and unit are among the choices the driver
    // offers for its channel and type, else "<n>:Type Error！" (Range, Wire, Unit) for the first
    // record that is not; empty for a reported set-up given back (RestoreChannel).
    // A refusal records the failure as not sent.
    QString CheckChoices(const QList<Struct_Channel> &channels);
    // A reported set-up is being given back (RestoreChannel, RestoreScanInfo): the rules for what a
    // user types are not asked of it, only what the logger itself takes.
    bool restoring() const { return Restoring; }
    // A channel the set-up leaves closed, as GetChannelImages reads it: `channel.Number` set, the
    // rest to fill; its reads are kept in the channel's image. By default the model's first type
    // and function; a logger that reports the sensor type of its closed channels is read by that.
    virtual bool closedChannel(Struct_Channel &channel);
    // Whether a kept read is one of the channel's set-up (wiring, function), given back before
    // the coefficients. None by default.
    virtual bool setupRead(const QString &request) const;
    // The fields a kept read holds, so that a write changing others gives it back as read. Every
    // field by default: a family that reads its gain, offset or parameters apart says which.
    virtual QList<Coefficients::Field> fieldsOfRead(const QString &request) const;
    // Where a field sits in a kept read's answer, from byte `at`, least significant byte first: a
    // double, a float, or a double the family writes with a float's value.
    struct AnswerSlot
    {
        enum Form { Double, Float, DoubleOfFloat };
        Coefficients::Field field;
        int at;
        Form form;
    };
    // The fields of a kept read by their places in its answer, for `channel` as it is to be
    // written (of the type and function it was read with). None by default: a write changing some
    // of its fields then goes through SetCoefficient.
    virtual QList<AnswerSlot> answerSlots(const QString &request, const Struct_Channel &channel) const;

    // The protocol layer hands every read's request and answer here; kept while an image is taken,
    // the first answer of a request read twice.
    void keepAnswer(const QString &request, const QByteArray &answer);
    // The family's way back: writes `answer` where `request` read it, through the request its
    // family writes there. None by default.
    virtual bool giveBack(const QString &request, const QByteArray &answer);
    // Whether `request`, read again, still answers `answer`; false where it cannot tell. One
    // request, one try: holdsStill asks again.
    virtual bool stillHolds(const QString &request, const QByteArray &answer);
    // The set-up each channel holds in the answer to a read of GetChannel (its codes, as the family
    // keeps them), by channel number; false where the family cannot tell its channels apart in it,
    // and the whole answer is then the set-up of every channel. By default false.
    virtual bool setupOfChannels(const QString &request, const QByteArray &answer,
                                 QMap<quint32, QByteArray> &setup);
    // A set-up reported by `answers` (GetChannelKept) is about to be given back (RestoreChannel): a
    // family whose names are shared by several codes writes the codes these answers hold. Nothing by
    // default.
    virtual void recallSetup(const ReadAnswers &answers);

    // Whether the request under way is one whose answer must not be lost to a later request: the
    // give-back's, a calibration's end's and the coefficient editor's. A request of the protocol
    // layer asks again then (askedAgain) where its answer does not come.
    bool losesNoAnswer() const { return Careful; }
    // Runs `oneTry`, one try of a request, up to LostAnswerTries times while its answer does not
    // come: each try asks the same question (AskAgain), so that an answer coming late answers the
    // try waiting then, not the next request. Unanswered every time, the answers of all may still
    // come and would take the next requests' answers, one by one: they are waited out
    // (LetOwedLapse). Inside another askedAgain it is tried once, the outer one asking again.
    bool askedAgain(const std::function<bool()> &oneTry);
    // Whether the last request went unanswered.
    bool unanswered() const { return lastFailure().kind == FailureKind::NoReply; }
    // The tries of a request whose answer is lost: as many as the settings with tries of the text
    // loggers and the Modbus settings writes make.
    static constexpr int LostAnswerTries = 3;
    // Whether every number of the image is finite; by default those of the channel as read.
    virtual bool finiteImage(const CoefficientImage &image) const;
    // A text that reads as a number reads as a finite one ("nan" and "inf" read as numbers).
    static bool finiteText(const QString &text);

    // A logger that stores record files gives their form once, at construction.
    void readRecordFiles(const RecordFileForm &form);

    // The record file being imported, and the number of its channel columns (OpenCSV sets both).
    int CSVChannelCount = 0;
    RecordFile CSVFile;

private:
    const ModelDescription &model() const;
    // `write` with the rules for what a user types set aside (restoring()), its failure its own.
    bool asRestoring(const std::function<bool()> &write);
    // stillHolds, asked again where its answer is lost (askedAgain).
    bool holdsStill(const QString &request, const QByteArray &answer);
    // Leaves the logger holding what `request` answered: read again first, written (giveBack) only
    // where it answers otherwise, and where the write's answers were all lost, read again to tell
    // whether it took it. False where it does not hold it, or does not answer.
    bool holdsGivenBack(const QString &request, const QByteArray &answer);
    // The channels whose set-up a kept read's answer holds (setupOfChannels), `all` where the family
    // cannot tell them apart.
    QList<quint32> channelsOfRead(const QString &request, const QByteArray &answer,
                                  const QList<quint32> &all);
    // The channels of a kept read's answer whose set-up differs from `now`'s (setupOfChannels),
    // `all` where the family cannot tell them apart; `fitting` the channels whose set-up is to be the
    // one the read was kept with (the others are judged by their names).
    QList<quint32> differingChannels(const QString &request, const QByteArray &then, const QByteArray &now,
                                     const QList<quint32> &all, const QList<quint32> &fitting);
    // GetCoefficientImage; a `closed` channel is first described by closedChannel, its reads kept.
    bool takeImage(const Struct_Channel &channel, bool closed, CoefficientImage &image);
    QString RefusedChoice(const QList<Struct_Channel> &channels);
    // The reads of `held` as SetCoefficientChanging gives them back where the family places every
    // changed field (answerSlots): false where it does not, or where `channel` converts by another
    // function than it was read with (its blocks are others).
    bool changedAnswers(const Struct_Channel &channel, const CoefficientImage &held,
                        const QList<Coefficients::Field> &changed,
                        QList<QPair<QString, QByteArray>> &answers) const;
    // `value` into its slot of `bytes`, in the slot's form, least significant byte first; false
    // for a slot beyond the bytes.
    static bool putNumber(QByteArray &bytes, const AnswerSlot &slot, double value);
    // `channel` through SetCoefficient, then every read of `held` holding none of `changed` as read.
    bool setCoefficientKeepingReads(const Struct_Channel &channel, const CoefficientImage &held,
                                    const QList<Coefficients::Field> &changed);

    const ModelDescription *Description = nullptr;
    bool ReadsRecordFiles = false;
    CoefficientImage *Image = nullptr; // the image being taken
    bool Restoring = false;            // a reported set-up is being given back
    bool Careful = false;              // losesNoAnswer
    bool Asking = false;               // an askedAgain is under way
};
