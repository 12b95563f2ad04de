// The choices of the landed driver classes, before any instrument is opened: each model's lists as
// its row gives them, and invariants over every class (the lists the pages build their choices from
// must fit together for every model).
#include "ChannelRecord.h"
#include "Coefficients.h"
#include "CollectionKV40_12NTC_4RH.h"
#include "CollectionKV40_NTC_16CH.h"
#include "CollectionKV40_NTC_32CH.h"
#include "CollectionKV40_NTC_36CH.h"
#include "CollectionKV40_RTD_16CH.h"
#include "CollectionKV40_RTD_36CH.h"
#include "CollectionKV40_TC_68CH.h"
#include "CollectionKV50_NTC_32CH.h"
#include "CollectionKV50_RTD_32CH.h"
#include "CollectionKV70.h"
#include "CollectionPN3A.h"
#include "CollectionPN3B.h"
#include "CollectionPN5A.h"
#include "CollectionPN5B.h"
#include "CollectionPN5C.h"
#include "CollectionPN7A.h"
#include "CollectionPN8C.h"
#include "CollectionPW4A.h"
#include "CollectionPW4B.h"
#include "CollectionRegistry.h"
#include "CollectionVQ20_All_V1.h"
#include "CollectionVQ20_All_V2.h"
#include "CollectionVQ30.h"
#include "CollectionVQ40_L.h"
#include "CollectionVQ40_N.h"
#include "CollectionVQ60.h"
#include "CollectionVQ70.h"
#include "CollectionVQ80.h"
#include "CollectionVQ90_NTC.h"
#include "KvRows.h"
#include "ModuleRows.h"
#include "TestMain.h"
#include "Vocabulary.h"

#include <functional>
#include <memory>
#include <typeinfo>

using Factory = std::function<std::unique_ptr<Collection>()>;
// Registers the factory type with Qt's meta-type system, so that QTest::addColumn<Factory> and
// QFETCH can store it in a data row and take it back out.
Q_DECLARE_METATYPE(Factory)
using RowFactory = std::function<MultiChannelProfile()>;
// Registers the row factory type for the same reason. A row factory returns a new
// MultiChannelProfile by value each time it is called, so a change made for a broken row applies
// only to that copy.
Q_DECLARE_METATYPE(RowFactory)

namespace {
// Builds a factory that constructs the driver class directly and does not go through the model
// registry. Each call gives a new instance with its own owner, so no row's probes see state left
// by another row's driver.
template<class Driver> Factory make()
{
    // The raw pointer is put into a unique_ptr at once. choices() and invariants() hold the driver
    // through it, and it is freed when the test row ends.
    return [] { return std::unique_ptr<Collection>(new Driver); };
}
// The driver the model registry builds for `model`; none unless it is exactly a `Driver`.
template<class Driver> Factory registered(const char *model)
{
    // Captures only the pointer. Every call in this file passes a string literal, which lives for
    // the whole program, so the lambda can run after registered() has returned.
    return [model] {
        // The unique_ptr takes ownership of what the registry returns, so the driver is freed
        // whether or not it passes the class check below.
        std::unique_ptr<Collection> driver(CreateCollection(QString::fromLatin1(model)));
        // typeid on the dereferenced object compares the driver's dynamic class exactly. A class
        // derived from Driver fails just as an unrelated class does, and so does a null result
        // from the registry.
        if (!driver || typeid(*driver) != typeid(Driver))
            driver.reset();
        return driver;
    };
}

// One question a page asks a driver about its model, and the answer expected.
enum class Ask {
    // Answered with GetRateList(). The list is compared whole or by Part.
    Rates,
    Links,
    Filters,
    // The list from GetBaudRateList(). The default that the same call writes into its
    // out-parameter is a separate ask.
    Bauds,
    // Only the default that GetBaudRateList() writes back is compared, as a QString. The list
    // itself is thrown away.
    DefaultBaud,
    // GetMinInterval(probe.text, probe.number). Here the number is a channel count, not a channel
    // number, and the answer is compared as a double.
    MinInterval,
    // GetChannelCount(), compared as an int.
    Count,
    Numbers,
    // GetTypeList(probe.number), where the number is one of the model's channel numbers. An
    // unknown channel is expected to give an empty list on the KV loggers.
    Types,
    // Units, wirings and functions are all asked for the type held in probe.text. The type can be
    // empty or unknown, to see what a driver falls back to.
    Units,
    Wires,
    Functions,
    // GetEditableColumns(probe.text) for a function, turned into a 0/1 text by bits() so that a
    // mismatch prints readably.
    Editable,
    // GetSettingMask(), turned into a 0/1 text. invariants() requires it to hold exactly six
    // flags.
    Mask,
    // Parameter1 and Parameter2 hand probe.start to the driver. They compare either the pair
    // {offered, final list} or, under Part::Ok, the offered flag alone.
    Parameter1,
    Parameter2,
    // CheckParameter2() over probe.channels. Only its bool result is compared, and the message it
    // writes is thrown away.
    CheckParameter2,
    // Without a link: the time set, the scan started, a record file opened.
    SetTime,
    // StartScan() on a driver that was never opened. Only its bool result is compared.
    StartScan,
    // OpenCSV() with probe.text as the file name and an empty channel list. Only its bool result
    // is compared.
    OpenRecordFile
};
// Which part of a list answer is compared; Ok: only whether a parameter list is offered.
enum class Part { Whole, Size, First, Last, Ok };

// One question and its expected answer. A row's probes run in list order against the same driver
// instance, so probes that act, such as SetTime and StartScan, run on whatever state the earlier
// probes left.
struct Probe
{
    // Picks the driver method that answer() calls.
    Ask ask;
    QString text; // the rate, type or function asked about
    int number;   // the channel number, or the channel count of a minimum interval
    // Compared with QVariant equality to what answer() returns. Lists must match in both content
    // and order, and flag texts must match character for character.
    QVariant expected;
    // Defaults to Whole, so a list ask compares the entire list unless a helper asks for its size,
    // first item or last item.
    Part part = Part::Whole;
    QStringList start = {QStringLiteral("x")}; // a parameter list before the driver fills it
    QList<Struct_Channel> channels = {};       // the channels whose second parameters are checked
};

// For asks that need neither a type nor a channel. The text stays empty and the number stays 0.
// Through the Part argument it also covers list parts, as in ask(Ask::Numbers, "101",
// Part::First).
Probe ask(Ask what, const QVariant &expected, Part part = Part::Whole)
{
    return {what, QString(), 0, expected, part};
}
// For asks that name a rate, type or function in the text, such as ask(Ask::Units, "x", ...),
// which checks what a driver offers for a type it does not know.
Probe ask(Ask what, const QString &text, const QVariant &expected, Part part = Part::Whole)
{
    return {what, text, 0, expected, part};
}
// For the channel-number asks. ask(Ask::Types, 17, QStringList{}) expects channel 17 to take no
// type.
Probe ask(Ask what, int number, const QVariant &expected)
{
    return {what, QString(), number, expected};
}
// Expected seconds for a rate at a channel count. interval(Fast, 8, 0.35) expects
// GetMinInterval(Fast, 8) == 0.35.
Probe interval(const QString &rate, int channels, double seconds)
{
    return {Ask::MinInterval, rate, channels, seconds};
}
// Flags A, B, C, D, R0, A4, B4, Offset_M, Offset_B, Parameter1, Parameter2 as a 0/1 text.
QString bits(const QList<bool> &flags)
{
    // Characters follow the list's order, so {true, false, true, true} becomes "1011". An empty
    // list gives an empty text.
    QString text;
    for (bool flag : flags)
        text += flag ? QLatin1Char('1') : QLatin1Char('0');
    return text;
}
// The flag text is written out by hand, in the order given in the comment on bits(), and compared
// with the driver's answer exactly.
Probe editable(const QString &function, const char *flags)
{
    return {Ask::Editable, function, 0, QString::fromLatin1(flags)};
}
// Derives the expected text through Coefficients::editable(). The expectation therefore follows
// the same field-to-flag mapping the driver code can use, not a text written by hand.
Probe editableOf(const QString &function, const QList<Coefficients::Field> &fields)
{
    return {Ask::Editable, function, 0, bits(Coefficients::editable(fields))};
}
// Expects the list to be offered, and the list to end up equal to items after the driver has been
// handed start. The pair is compared as one QVariantList.
Probe parameters(Ask which, const QString &type, const QStringList &items, const QStringList &start = {"x"})
{
    return {which, type, 0, QVariantList{true, items}, Part::Whole, start};
}
// Part::Ok makes answer() return only the offered flag. Whatever the driver does to the list is
// not checked; the probe only requires that nothing is offered.
Probe noParameters(Ask which, const QString &type, const QStringList &start = {"x"})
{
    return {which, type, 0, false, Part::Ok, start};
}
// No parameter list offered, and the list handed in left as it was.
Probe keeps(Ask which, const QString &type)
{
    // The same one-item list is both the starting list and the expected final list. Any change the
    // driver makes to it, such as clearing it, makes the probe fail.
    const QStringList kept{QStringLiteral("kept")};
    return {which, type, 0, QVariantList{false, kept}, Part::Whole, kept};
}
// Checks a single channel and expects CheckParameter2() to accept it. The message the driver
// writes is not looked at.
Probe checked(const Struct_Channel &channel)
{
    return {Ask::CheckParameter2, QString(), 0, true, Part::Whole, {"x"}, {channel}};
}
// numbered(3) gives "1","2","3". numbered(16, 0) gives "0" to "15". A count of 0 or less gives an
// empty list.
QStringList numbered(int count, int first = 1)
{
    QStringList numbers;
    for (int n = first; n < first + count; ++n)
        numbers << QString::number(n);
    return numbers;
}

// Sends the probe to one driver method. Single-value asks return directly, and the list asks fill
// `list` and then fall through to the part selection at the end.
QVariant answer(Collection &driver, const Probe &probe)
{
    // Stays empty unless a list ask fills it.
    QStringList list;
    // The out-parameter GetBaudRateList() writes its default into.
    QString defaultBaud;
    switch (probe.ask) {
    case Ask::Rates:
        list = driver.GetRateList();
        break;
    case Ask::Links:
        list = driver.GetCommunicationList();
        break;
    case Ask::Filters:
        list = driver.GetFilteringList();
        break;
    case Ask::Bauds:
        list = driver.GetBaudRateList(defaultBaud);
        break;
    case Ask::DefaultBaud:
        // The list is thrown away. Only what the call writes into defaultBaud is returned.
        driver.GetBaudRateList(defaultBaud);
        return defaultBaud;
    case Ask::MinInterval:
        return driver.GetMinInterval(probe.text, probe.number);
    case Ask::Count:
        return driver.GetChannelCount();
    case Ask::Numbers:
        list = driver.GetChannelNumbers();
        break;
    case Ask::Types:
        // probe.number is a channel number here, which can be one the model does not have, such as
        // count + 1.
        list = driver.GetTypeList(probe.number);
        break;
    case Ask::Units:
        list = driver.GetUnitList(probe.text);
        break;
    case Ask::Wires:
        list = driver.GetWireList(probe.text);
        break;
    case Ask::Functions:
        list = driver.GetFunctionList(probe.text);
        break;
    case Ask::Editable:
        return bits(driver.GetEditableColumns(probe.text));
    case Ask::Mask:
        return bits(driver.GetSettingMask());
    case Ask::Parameter1:
    case Ask::Parameter2: {
        // The driver fills a local copy, because the Probe is const. The same probe therefore
        // starts from the same list every time it runs.
        QStringList items = probe.start;
        const bool offered = probe.ask == Ask::Parameter1 ? driver.GetParameter1List(probe.text, items)
                                                          : driver.GetParameter2List(probe.text, items);
        // For noParameters() probes only the offered flag counts, so the final list is not
        // returned.
        if (probe.part == Part::Ok)
            return offered;
        // The shape that parameters() and keeps() build as their expected value: the bool first,
        // then the list as the driver left it.
        return QVariantList{offered, items};
    }
    case Ask::CheckParameter2: {
        QString message;
        // Only the bool reaches the comparison. The message is dropped.
        return driver.CheckParameter2(probe.channels, message);
    }
    case Ask::SetTime:
        // The time passed does not matter to the probe, because only the bool result is compared.
        return driver.SetTime(QDateTime::currentDateTime());
    case Ask::StartScan:
        return driver.StartScan();
    case Ask::OpenRecordFile: {
        QList<Struct_Channel> channels;
        // The channel list stays empty. The KV70 rows expect "any.csv" to give false before any
        // link is made.
        return driver.OpenCSV(probe.text, channels);
    }
    }
    // Reached only by the list asks. QStringList::value() returns an empty QString when the index
    // is out of range, so Last on an empty list (index -1) gives "", not a crash.
    switch (probe.part) {
    case Part::Size:
        return list.size();
    case Part::First:
        return list.value(0);
    case Part::Last:
        return list.value(list.size() - 1);
    case Part::Whole:
    case Part::Ok:
        break;
    }
    // Whole and Ok both return the entire list. Ok has a meaning of its own only for the parameter
    // asks above.
    return list;
}

// Renders a QVariant through QDebug into a string for failure messages, so the type and the
// contents of a mismatched answer both appear.
QString shown(const QVariant &value)
{
    QString text;
    QDebug(&text) << value;
    return text;
}
} // namespace

// Declares the probe list as a meta-type once Probe is complete, so that
// QTest::addColumn<QList<Probe>> and QFETCH can use it.
Q_DECLARE_METATYPE(QList<Probe>)

namespace {
using namespace Vocabulary;
using Coefficients::Field;

// The baud lists are built by appending to each other, so each longer list keeps the shorter one's
// order and adds the next rate at the end. For example, NineBauds ends "115200", "230400".
const QStringList SevenBauds{"1200", "2400", "4800", "9600", "19200", "38400", "57600"};
const QStringList EightBauds = SevenBauds + QStringList{"115200"};
const QStringList NineBauds = EightBauds + QStringList{"230400"};
// The unit list most loggers and modules give for temperature types, compared in this order.
const QStringList TwoUnits{Celsius, Ohm};
// Order matters, because function lists are compared whole.
const QStringList ThermistorFunctions{ThermistorRt, ThermistorTr, LinearOther};
const QList<Field> Polynomial{Coefficients::A, Coefficients::B, Coefficients::C, Coefficients::D};
const QList<Field> Linear{Coefficients::A, Coefficients::B};
const QList<Field> CvdFields{Coefficients::A, Coefficients::B, Coefficients::C, Coefficients::R0};
const QList<Field> Its90Fields{Coefficients::A,  Coefficients::B,  Coefficients::C,
                               Coefficients::R0, Coefficients::A4, Coefficients::B4};
// The mask text shared by the serial-only KV70, PN and PW rows. invariants() checks the six-flag
// length for every model.
const Probe SerialSettings = ask(Ask::Mask, "110001");

// The KV loggers, built through the model registry: each row also checks that its model string
// builds the row's class.
void addKvRows()
{
    // This order must match the drivers' function lists exactly. It differs from the PN5 order
    // used further down.
    const QStringList platinumFunctions{PlatinumIts90, PlatinumPt, PlatinumCvd};
    // Includes a thermistor function, to pin down what these platinum loggers report for a
    // function they do not list.
    const QList<Probe> platinumEditable{editableOf(PlatinumPt, CvdFields), editableOf(PlatinumCvd, CvdFields),
                                        editableOf(PlatinumIts90, Its90Fields), editableOf(ThermistorRt, {})};
    const QList<Probe> thermistorEditable{editableOf(ThermistorRt, Polynomial),
                                          editableOf(ThermistorTr, Polynomial),
                                          editableOf(LinearOther, Linear)};
    // Both links, all six settings, and no channel past the last.
    const auto logger = [](int count, const QStringList &bauds, const QString &defaultBaud,
                           const QList<Probe> &own) {
        // The model's own probes come first, then the shared ones. For example, logger(16, ...)
        // expects numbers "1" to "16" and an empty type list for channel 17.
        return own + QList<Probe>{ask(Ask::Count, count),
                                  ask(Ask::Numbers, numbered(count)),
                                  ask(Ask::Types, count + 1, QStringList{}),
                                  ask(Ask::Links, QStringList{Serial, Network}),
                                  ask(Ask::Bauds, bauds),
                                  ask(Ask::DefaultBaud, defaultBaud),
                                  ask(Ask::Mask, "111111")};
    };
    // One type on every channel, asked at the first and the last.
    const auto everyChannel = [](int count, const QString &type) {
        // everyChannel(36, Platinum) asks channels 1 and 36 and expects only Platinum on both.
        return QList<Probe>{ask(Ask::Types, 1, QStringList{type}), ask(Ask::Types, count, QStringList{type})};
    };
    // The standard rate alone, and its interval whatever rate is asked for.
    const auto oneRate = [](int count, const QString &other, double seconds) {
        // For example, oneRate(16, Fast, 0.1) expects the rate list {Standard} and 0.1 s for both
        // Standard and Fast at 16 channels.
        return QList<Probe>{ask(Ask::Rates, QStringList{Standard}), interval(Standard, count, seconds),
                            interval(other, count, seconds)};
    };
    const auto threeRates = [](int count) {
        // Standard is not among the listed rates, yet it is still expected to answer 1.0, the same
        // as Slow. Fast expects 0.34 and Medium 0.5.
        return QList<Probe>{ask(Ask::Rates, QStringList{Slow, Medium, Fast}), interval(Fast, count, 0.34),
                            interval(Medium, count, 0.5), interval(Slow, count, 1.0),
                            interval(Standard, count, 1.0)};
    };
    const auto sensor = [](const QString &type, const QStringList &wires, const QStringList &functions) {
        // Every temperature sensor on these loggers is expected to give Celsius and Ohm. Only the
        // wirings and functions vary.
        return QList<Probe>{ask(Ask::Units, type, TwoUnits), ask(Ask::Wires, type, wires),
                            ask(Ask::Functions, type, functions)};
    };

    // Sixteen channels, 1 to 12 thermistor and 13 to 16 humidity, asked at both ends of each
    // range. The offset fields are editable for LinearOther and for the humidity channels' Auto
    // function.
    QTest::newRow("KV40_12NTC_4RH")
        << registered<CollectionKV40_12NTC_4RH>("KV40-12-4")
        << logger(16, EightBauds, "9600",
                  QList<Probe>{ask(Ask::Types, 1, QStringList{Thermistor}),
                               ask(Ask::Types, 12, QStringList{Thermistor}),
                               ask(Ask::Types, 13, QStringList{Humidity}),
                               ask(Ask::Types, 16, QStringList{Humidity}),
                               ask(Ask::Units, Humidity, QStringList{RelativeHumidity}),
                               ask(Ask::Wires, Humidity, QStringList{Auto}),
                               ask(Ask::Functions, Humidity, QStringList{Auto}),
                               editableOf(ThermistorRt, Polynomial), editableOf(ThermistorTr, Polynomial),
                               editableOf(LinearOther, {Coefficients::OffsetM, Coefficients::OffsetB}),
                               editableOf(Auto, {Coefficients::OffsetM, Coefficients::OffsetB})} +
                      sensor(Thermistor, {Auto}, ThermistorFunctions) + oneRate(16, Fast, 0.1));
    // Three wirings and the three platinum functions. The three-speed rates are checked at 36
    // channels.
    QTest::newRow("KV40_RTD_36CH") << registered<CollectionKV40_RTD_36CH>("KV40-RTD-36CH")
                                   << logger(36, NineBauds, "9600",
                                             everyChannel(36, Platinum) +
                                                 sensor(Platinum, {FourWire, ThreeWire, TwoWire},
                                                        platinumFunctions) +
                                                 threeRates(36) + platinumEditable);
    // Fills Slow in as the other rate, so Slow must also answer 0.1 while only Standard is listed.
    // A platinum function on this thermistor model still reports the A and B fields.
    QTest::newRow("KV40_NTC_16CH") << registered<CollectionKV40_NTC_16CH>("KV40-NTC")
                                   << logger(16, EightBauds, "9600",
                                             everyChannel(16, Thermistor) +
                                                 sensor(Thermistor, {Auto}, ThermistorFunctions) +
                                                 oneRate(16, Slow, 0.1) + thermistorEditable +
                                                 QList<Probe>{editableOf(PlatinumPt, Linear)});
    // Offers three wirings but only two functions. ThermistorTr, which is not listed, is expected
    // to report no editable fields.
    QTest::newRow("KV40_NTC_36CH") << registered<CollectionKV40_NTC_36CH>("KV40-NTC-36CH")
                                   << logger(36, NineBauds, "9600",
                                             everyChannel(36, Thermistor) +
                                                 sensor(Thermistor, {FourWire, ThreeWire, TwoWire},
                                                        {ThermistorRt, LinearOther}) +
                                                 threeRates(36) +
                                                 QList<Probe>{editableOf(ThermistorRt, Polynomial),
                                                              editableOf(LinearOther, Linear),
                                                              editableOf(ThermistorTr, {})});
    // The only KV row with three rates that expects them at one second: Standard and Fast both
    // answer 1.0 at 16 channels.
    QTest::newRow("KV40_RTD_16CH") << registered<CollectionKV40_RTD_16CH>("KV40-RTD")
                                   << logger(16, NineBauds, "9600",
                                             everyChannel(16, Platinum) +
                                                 sensor(Platinum, {Auto}, platinumFunctions) +
                                                 oneRate(16, Fast, 1.0) + platinumEditable);
    // Thirty-two platinum channels with four-wire wiring only.
    QTest::newRow("KV50_RTD_32CH") << registered<CollectionKV50_RTD_32CH>("KV50-RTD-32CH")
                                   << logger(32, NineBauds, "9600",
                                             everyChannel(32, Platinum) +
                                                 sensor(Platinum, {FourWire}, platinumFunctions) +
                                                 oneRate(32, Fast, 1.0) + platinumEditable);
    // A platinum function on this thermistor model is expected to report no editable fields,
    // unlike KV40_NTC_16CH.
    QTest::newRow("KV50_NTC_32CH") << registered<CollectionKV50_NTC_32CH>("KV50-NTC-32CH")
                                   << logger(32, NineBauds, "9600",
                                             everyChannel(32, Thermistor) +
                                                 sensor(Thermistor, {Auto}, ThermistorFunctions) +
                                                 oneRate(32, Fast, 1.0) + thermistorEditable +
                                                 QList<Probe>{editableOf(PlatinumPt, {})});
    // The only KV logger with seven baud rates. An unknown rate ("other") at one channel is
    // expected to give 1.0, there are sixteen filter choices, and neither parameter list is
    // offered.
    QTest::newRow("KV40_TC_68CH")
        << registered<CollectionKV40_TC_68CH>("KV40-TC")
        << logger(68, SevenBauds, "9600",
                  everyChannel(68, Thermocouple) + oneRate(68, Fast, 1.0) +
                      QList<Probe>{ask(Ask::Units, Thermocouple, QStringList{Celsius, "mV"}),
                                   ask(Ask::Wires, Thermocouple, QStringList{Auto}),
                                   ask(Ask::Functions, Thermocouple,
                                       QStringList{"T", "K", "B", "E", "J", "N", "R", "S"}),
                                   interval("other", 1, 1.0), ask(Ask::Filters, 16, Part::Size),
                                   editableOf("T", {}), editableOf("K", {}), editableOf(LinearOther, {}),
                                   noParameters(Ask::Parameter1, Thermocouple, {}),
                                   noParameters(Ask::Parameter2, Thermocouple, {})});
    // The only KV logger that defaults to 115200 baud. Its thermistors offer just R(T), and an
    // unknown rate at one channel answers 0.1.
    QTest::newRow("KV40_NTC_32CH") << registered<CollectionKV40_NTC_32CH>("KV40-NTC-32CH")
                                   << logger(32, NineBauds, "115200",
                                             everyChannel(32, Thermistor) +
                                                 sensor(Thermistor, {TwoWire, FourWire}, {ThermistorRt}) +
                                                 oneRate(32, Slow, 0.1) + thermistorEditable +
                                                 QList<Probe>{interval("other", 1, 0.1),
                                                              ask(Ask::Filters, 16, Part::Size),
                                                              noParameters(Ask::Parameter1, Thermistor, {}),
                                                              noParameters(Ask::Parameter2, Thermistor, {})});

    // The one-channel KV70: the platinum functions for every type but the thermistor, on either
    // variant; nothing to set up without a link.
    const auto kv70 = [](const QString &type, const QString &function) {
        // A single channel, so channel 2 has no type. The thermistor type lists only R(T), the
        // record file is expected to fail to open, and setting the time and starting a scan are
        // expected to succeed without a link.
        QList<Probe> probes{ask(Ask::Count, 1),
                            ask(Ask::Numbers, numbered(1)),
                            ask(Ask::Types, 1, QStringList{type}),
                            ask(Ask::Types, 2, QStringList{}),
                            ask(Ask::Units, type, TwoUnits),
                            ask(Ask::Wires, type, QStringList{FourWire}),
                            ask(Ask::Functions, Thermistor, QStringList{ThermistorRt}),
                            ask(Ask::Rates, QStringList{Standard}),
                            ask(Ask::Links, QStringList{Serial}),
                            ask(Ask::Bauds, SevenBauds),
                            ask(Ask::DefaultBaud, "9600"),
                            ask(Ask::Filters, numbered(16, 0)),
                            interval(Standard, 1, 0.01),
                            interval(Fast, 20, 0.01),
                            editableOf(ThermistorRt, Polynomial),
                            editableOf(PlatinumIts90, Its90Fields),
                            editableOf(PlatinumCvd, {}),
                            SerialSettings,
                            keeps(Ask::Parameter1, type),
                            keeps(Ask::Parameter2, type),
                            checked(tovrel::test::channel(1, type, function, FourWire, Celsius)),
                            ask(Ask::SetTime, true),
                            ask(Ask::StartScan, true),
                            ask(Ask::OpenRecordFile, "any.csv", false)};
        // Any type other than the thermistor, including an empty type or an unknown one, is
        // expected to give the platinum function list.
        for (const QString &other :
             {QString(Platinum), QString(), QStringLiteral("anything"), QString(Thermocouple)})
            probes << ask(Ask::Functions, other, QStringList{PlatinumIts90});
        return probes;
    };
    // The function handed to kv70() builds the channel passed to CheckParameter2(), so each
    // variant checks a channel of its own type.
    QTest::newRow("KV70_NTC") << registered<CollectionKV70_NTC>("KV70-NTC") << kv70(Thermistor, ThermistorRt);
    QTest::newRow("KV70_RTD") << registered<CollectionKV70_RTD>("KV70-RTD") << kv70(Platinum, PlatinumIts90);
}

// The thermometer modules and transmitters: the serial link alone, three settings.
void addModuleRows()
{
    // Any function name, even an unknown one, is expected to give the CVD editable fields.
    QTest::newRow("PN3B") << make<CollectionPN3B>()
                          << QList<Probe>{SerialSettings, editableOf("anything", CvdFields),
                                          ask(Ask::Links, QStringList{Serial})};

    const QStringList pn5Platinum{PlatinumIts90, PlatinumCvd, PlatinumPt};
    // Intervals are asked at varying channel counts: 8 for Fast, 1 for Medium and 3 for Standard.
    // The expected values stay 0.35, 0.5 and 1.0 regardless.
    const auto pn5 = [](const QList<Probe> &own) {
        return own + QList<Probe>{ask(Ask::Rates, QStringList{Fast, Medium, Slow}),
                                  ask(Ask::Links, QStringList{Serial}),
                                  interval(Fast, 8, 0.35),
                                  interval(Medium, 1, 0.5),
                                  interval(Standard, 3, 1.0),
                                  ask(Ask::Bauds, NineBauds),
                                  ask(Ask::DefaultBaud, "9600"),
                                  ask(Ask::Filters, 16, Part::Size),
                                  ask(Ask::Count, 8),
                                  ask(Ask::Numbers, numbered(8)),
                                  SerialSettings,
                                  ask(Ask::Units, Thermistor, TwoUnits),
                                  ask(Ask::Wires, Platinum, QStringList{Auto}),
                                  keeps(Ask::Parameter1, Thermistor)};
    };
    // Asking the functions for Platinum is expected to give the thermistor list on this model.
    QTest::newRow("PN5A") << make<CollectionPN5A>()
                          << pn5({ask(Ask::Types, 1, QStringList{Thermistor}),
                                  ask(Ask::Functions, Platinum, ThermistorFunctions),
                                  editableOf(ThermistorRt, Polynomial), editableOf(LinearOther, Linear),
                                  editableOf(PlatinumIts90, {})});
    // The reverse of PN5A: channel 8 is platinum, and asking with Thermistor gives the platinum
    // functions.
    QTest::newRow("PN5B") << make<CollectionPN5B>()
                          << pn5({ask(Ask::Types, 8, QStringList{Platinum}),
                                  ask(Ask::Functions, Thermistor, pn5Platinum),
                                  editableOf(PlatinumPt, CvdFields), editableOf(PlatinumIts90, Its90Fields),
                                  editableOf(ThermistorRt, {})});
    // Channel 1 is platinum and channel 2 is thermistor. Here each type gives its own function
    // list.
    QTest::newRow("PN5C") << make<CollectionPN5C>()
                          << pn5({ask(Ask::Types, 1, QStringList{Platinum}),
                                  ask(Ask::Types, 2, QStringList{Thermistor}),
                                  ask(Ask::Functions, Thermistor, ThermistorFunctions),
                                  ask(Ask::Functions, Platinum, pn5Platinum),
                                  editableOf(PlatinumCvd, CvdFields), editableOf(PlatinumIts90, Its90Fields),
                                  editableOf(ThermistorTr, Polynomial), editableOf(LinearOther, Linear),
                                  editableOf("K", {})});

    // Any rate name at 4 channels is expected to answer 0.1. LinearOther is expected to expose the
    // full polynomial fields, unlike the Linear pair on other models.
    QTest::newRow("PN7A") << make<CollectionPN7A>()
                          << QList<Probe>{ask(Ask::Rates, QStringList{Standard}),
                                          interval("anything", 4, 0.1),
                                          ask(Ask::Links, QStringList{Serial}),
                                          ask(Ask::Filters, 16, Part::Size),
                                          ask(Ask::Bauds, 8, Part::Size),
                                          ask(Ask::DefaultBaud, "9600"),
                                          ask(Ask::Count, 4),
                                          ask(Ask::Numbers, numbered(4)),
                                          ask(Ask::Types, 1, QStringList{Thermistor}),
                                          ask(Ask::Units, Thermistor, TwoUnits),
                                          ask(Ask::Wires, Thermistor, QStringList{Auto}),
                                          ask(Ask::Functions, Thermistor, QStringList{ThermistorRt}),
                                          SerialSettings,
                                          editableOf(ThermistorRt, Polynomial),
                                          editableOf(LinearOther, Polynomial)};

    // The PN8 modules differ in their channel count alone.
    const auto pn8 = [](int count) {
        // The rate list is "1" to "10". The parameter lists are left untouched, and the acting
        // calls (CheckParameter2, SetTime and StartScan) are expected to succeed.
        return QList<Probe>{ask(Ask::Count, count),
                            ask(Ask::Numbers, numbered(count)),
                            ask(Ask::Rates, numbered(10)),
                            ask(Ask::Links, QStringList{Serial}),
                            ask(Ask::Filters, 16, Part::Size),
                            ask(Ask::Bauds, 8, Part::Size),
                            ask(Ask::DefaultBaud, "9600"),
                            ask(Ask::Types, 1, QStringList{Thermistor}),
                            ask(Ask::Units, Thermistor, TwoUnits),
                            ask(Ask::Wires, Thermistor, QStringList{FourWire}),
                            ask(Ask::Functions, Thermistor, ThermistorFunctions),
                            SerialSettings,
                            keeps(Ask::Parameter1, Thermistor),
                            keeps(Ask::Parameter2, Thermistor),
                            ask(Ask::CheckParameter2, true),
                            editableOf(ThermistorRt, Polynomial),
                            editableOf(ThermistorTr, Polynomial),
                            editableOf(LinearOther, Linear),
                            ask(Ask::SetTime, true),
                            ask(Ask::StartScan, true)};
    };
    // The rate is the number of scans a second, from 1 to 10; the channel count plays no part.
    QList<Probe> pn8Intervals;
    // Each expected value is 1/rate rounded up to the next hundredth. For example, 1/7 = 0.1428...
    // gives 0.15 and 1/3 gives 0.34. "0", "11" and Standard, which are outside 1 to 10, fall back
    // to 1.0.
    const QList<QPair<QString, double>> rates{
        {"1", 1.0},  {"2", 0.5},  {"3", 0.34}, {"4", 0.25}, {"5", 0.2},  {"6", 0.17},    {"7", 0.15},
        {"8", 0.13}, {"9", 0.12}, {"10", 0.1}, {"0", 1.0},  {"11", 1.0}, {Standard, 1.0}};
    // Each rate is asked at 8 channels and at 1 channel with the same expectation. Any dependence
    // on the count would fail one of the pair.
    for (const auto &rate : rates)
        pn8Intervals << interval(rate.first, 8, rate.second) << interval(rate.first, 1, rate.second);
    // Only PN8C gets the interval table. PN8A and PN8B are checked on the shared lists with their
    // own channel counts.
    QTest::newRow("PN8C") << make<CollectionPN8C>() << pn8(8) + pn8Intervals;
    QTest::newRow("PN8A") << make<CollectionPN8A>() << pn8(2);
    QTest::newRow("PN8B") << make<CollectionPN8B>() << pn8(4);

    // The PW transmitters: a type for every channel, any wiring.
    const auto pw = [](int count, const QString &type, const QStringList &functions) {
        // Numbers, count, wirings and intervals are shared. The type and function list are given
        // per model.
        QList<Probe> probes{ask(Ask::Numbers, numbered(count)),
                            ask(Ask::Count, count),
                            ask(Ask::Functions, type, functions),
                            ask(Ask::Wires, type, QStringList{TwoWire, ThreeWire, FourWire}),
                            ask(Ask::Units, type, TwoUnits),
                            ask(Ask::Rates, QStringList{Standard}),
                            ask(Ask::Links, QStringList{Serial}),
                            interval(Standard, 4, 0.1),
                            ask(Ask::Bauds, NineBauds),
                            ask(Ask::DefaultBaud, "9600"),
                            ask(Ask::Filters, 16, Part::Size),
                            ask(Ask::Filters, "15", Part::Last),
                            SerialSettings,
                            keeps(Ask::Parameter1, type),
                            keeps(Ask::Parameter2, type),
                            ask(Ask::CheckParameter2, true)};
        // Every channel, not just the first and last, must offer exactly the model's one type.
        for (int number = 1; number <= count; ++number)
            probes << ask(Ask::Types, number, QStringList{type});
        return probes;
    };
    // Listed in the PW transmitters' own order. Function lists are compared whole, so this order
    // must match.
    const QStringList pwPlatinum{PlatinumIts90, PlatinumPt, PlatinumCvd};
    // LinearOther is expected to report no editable fields on the platinum transmitters.
    const QList<Probe> pwPlatinumEditable{editableOf(PlatinumIts90, Its90Fields),
                                          editableOf(PlatinumCvd, CvdFields),
                                          editableOf(PlatinumPt, CvdFields), editableOf(LinearOther, {})};
    // The 1- and 4-channel variants of each type share one probe list and differ only in the
    // count.
    QTest::newRow("PW4A") << make<CollectionPW4A>() << pw(4, Thermistor, ThermistorFunctions);
    QTest::newRow("PW1A") << make<CollectionPW1A>() << pw(1, Thermistor, ThermistorFunctions);
    QTest::newRow("PW4B") << make<CollectionPW4B>() << pw(4, Platinum, pwPlatinum) + pwPlatinumEditable;
    QTest::newRow("PW1B") << make<CollectionPW1B>() << pw(1, Platinum, pwPlatinum) + pwPlatinumEditable;
}
// A register range of a row and what it holds.
struct Span
{
    QString what;
    // The first register of the range.
    uint from = 0;
    uint to = 0; // one past the last register

    // Treats the ranges as half-open. {0,5} and {5,8} give 0 < 8 && 5 < 5, which is false, so
    // blocks that only touch do not count as overlapping.
    bool overlaps(const Span &other) const { return from < other.to && other.from < to; }
};

// What is wrong with a KV, PN or PW row: no dialect, a code block too short for the channels, register blocks
// running into each other, a function no coefficient layout serves, a channel's coefficients
// running into the next channel's.
QStringList rowFaults(const MultiChannelProfile &row)
{
    // Every fault found is collected, not just the first, so that rows() can print them all.
    QStringList faults;
    const ModelDescription &d = row.choices;
    // The channel count here is the length of the number list in the choices. The block sizes and
    // value ranges below all scale with it.
    const int channels = int(d.channelNumbers.size());
    // With no channels, every size check below would be meaningless, so this is the only fault
    // reported.
    if (channels == 0)
        return {QStringLiteral("no channels")};
    if (row.dialect == MultiChannelDialect::None)
        faults << QStringLiteral("no dialect");
    // The model text takes five registers starting at its base.
    QList<Span> spans{{QStringLiteral("model text"), row.settings.modelText, row.settings.modelText + 5}};
    // Only rows with switched channels have a bitmap. Its length is channelMapBits / 16 in integer
    // division, so 36 bits give 2 registers.
    if (row.switchedChannels)
        spans << Span{QStringLiteral("bitmap"), row.settings.channelMap,
                      row.settings.channelMap + uint(row.settings.channelMapBits) / 16};
    // A block with zero registers is skipped entirely: it gets no capacity check and no span.
    const auto codes = [&](const QString &what, const CodeBlock &block) {
        if (block.registers == 0)
            return;
        // Channels the block can hold: registers × 2 × (1 with byte codes, otherwise 4). Four
        // registers hold 32 channels without byte codes or 8 with them. Either way the broken
        // 36-channel row fails.
        const int held = int(block.registers) * 2 * (block.byteCodes ? 1 : 4);
        // A block with no names is reported the same way as a block that is too short.
        if (held < channels || block.names.isEmpty())
            faults << what + QStringLiteral(" holds %1 of %2 channels").arg(held).arg(channels);
        // A short block still gets its span, so an overlap is reported alongside the capacity
        // fault.
        spans << Span{what, block.reg, block.reg + block.registers};
    };
    codes(QStringLiteral("functions"), row.functionBlock);
    codes(QStringLiteral("wiring"), row.wireBlock);
    const MultiChannelRegisters &v = row.values;
    // Half the record size is the per-channel stride when values come in bulk.
    const uint record = uint(v.record.size) / 2;
    // Temperatures advance by the whole record in bulk rows and otherwise by registersPerValue().
    const uint temperatures = v.bulk ? record : v.registersPerValue();
    // Resistances use the record stride only when they are also in the bulk record.
    const uint resistances = v.bulk && v.resistancesInBulk ? record : v.registersPerValue();
    // Each value range runs from its base for channels × stride. For example, 8 channels at a
    // stride of 2 cover base to base + 16.
    spans << Span{QStringLiteral("temperatures"), v.temperatures,
                  v.temperatures + temperatures * uint(channels)}
          << Span{QStringLiteral("resistances"), v.resistances, v.resistances + resistances * uint(channels)};
    // Layouts with no fields are skipped. They get no stride check and no span, and they cannot
    // satisfy the function check below, because only layoutOf() decides that.
    for (const CoefficientLayout &layout : row.coefficients) {
        if (layout.fields.isEmpty())
            continue;
        // Checked only with more than one channel, since a single channel has no next channel to
        // run into.
        if (channels > 1 && layout.registers() > layout.stride)
            faults << QStringLiteral("coefficients at %1 longer than their stride").arg(layout.base, 0, 16);
        // firstChannel is clamped to at least 1 and made zero-based, and lastChannel is clamped to
        // the channel count. Taking 0 to 100 with 8 channels gives first 0 and last 8, so the span
        // is base to base + stride × 7 + registers.
        const uint first = uint(qMax(layout.firstChannel, 1)) - 1;
        const uint last = uint(qMin(layout.lastChannel, channels));
        spans << Span{QStringLiteral("coefficients"), layout.base + layout.stride * first,
                      layout.base + layout.stride * (last - 1) + layout.registers()};
    }
    // Every pair of spans is compared once, so one overlap produces a single fault naming both
    // spans.
    for (int i = 0; i < spans.size(); ++i) {
        for (int j = i + 1; j < spans.size(); ++j) {
            // Layouts of different functions may share a channel's block.
            const bool coefficients =
                spans.at(i).what == spans.at(j).what && spans.at(i).what == QLatin1String("coefficients");
            // Only two coefficient spans are exempt. A coefficient span that overlaps the
            // temperatures or a code block is still a fault.
            if (!coefficients && spans.at(i).overlaps(spans.at(j)))
                faults << spans.at(i).what + QStringLiteral(" overlap ") + spans.at(j).what;
        }
    }
    // Every channel, every type of that channel and every function of that type must find a
    // layout. A type without its own entry falls back to the model-wide function list.
    for (const QString &number : d.channelNumbers) {
        for (const QString &type : d.typesOf(number.toInt())) {
            for (const QString &function : d.functionsByType.value(type, d.functions)) {
                // Looks up a layout by function name and numeric channel number. Each combination
                // without one adds its own fault.
                if (!row.layoutOf(function, number.toUInt()))
                    faults << QStringLiteral("no coefficients for %1 on %2").arg(function, number);
            }
        }
    }
    return faults;
}

// Each profile is captured by pointer and copied when the factory runs. Rows from the row tables
// are expected to report no faults.
void addRows(const QList<std::pair<QString, const MultiChannelProfile *>> &rows)
{
    for (const auto &row : rows) {
        const MultiChannelProfile *profile = row.second;
        QTest::newRow(qPrintable(row.first)) << RowFactory([profile] { return *profile; }) << false;
    }
}
// A row changed by `change`, which must break it.
void addBroken(const char *tag, const MultiChannelProfile &row,
               const std::function<void(MultiChannelProfile &)> &change)
{
    // Copies the row, applies the change to the copy, and marks the test row as expected to report
    // at least one fault.
    QTest::newRow(tag) << RowFactory([&row, change] {
        MultiChannelProfile broken = row;
        change(broken);
        return broken;
    }) << true;
}
} // namespace

// Three data-driven tests: the choices each driver offers, whether the register rows hold
// together, and invariants every driver class must keep.
class ModelDescriptionsTest : public QObject
{
    Q_OBJECT

private slots:
    // Each model's choices as the settings pages offer them.
    void choices_data()
    {
        // Each choices row pairs a driver factory with the probes to run on it, in order.
        QTest::addColumn<Factory>("create");
        QTest::addColumn<QList<Probe>>("probes");
        using namespace Vocabulary;
        // The two link kinds shared by the VQ models that take both links.
        const QStringList scpiLinks{Serial, Network};
        const QStringList speeds{Fast, Medium, Slow};
        // A function whose eleven flags are all off. It is used where a model is expected to
        // expose no coefficient for R(T).
        const Probe none = editable("R(T)", "00000000000");

        // The second-generation VQ20 models share the link settings.
        const auto vq20v2 = [&](const QList<Probe> &own) {
            // The shared probes include Standard at 8 channels answering 1.0, sixteen filter
            // choices ending "15", eight baud rates with a default of 19200, and no first
            // parameter list for thermocouples.
            return own + QList<Probe>{interval(Standard, 8, 1.0),
                                      ask(Ask::Links, scpiLinks),
                                      ask(Ask::Filters, 16, Part::Size),
                                      ask(Ask::Filters, "15", Part::Last),
                                      ask(Ask::Bauds, 8, Part::Size),
                                      ask(Ask::DefaultBaud, "19200"),
                                      noParameters(Ask::Parameter1, Thermocouple)};
        };
        // Sixteen channels. Channel 7 takes one type and channel 8 takes Humidity, and an unknown
        // type "x" is expected to fall back to the humidity unit.
        QTest::newRow("VQ20_HT_8CH_V2")
            << make<CollectionVQ20_HT_8CH_V2>()
            << vq20v2({ask(Ask::Count, 16), ask(Ask::Numbers, numbered(16)),
                       ask(Ask::Rates, QStringList{"默认"}), ask(Ask::Types, 7, QStringList{"温度"}),
                       ask(Ask::Types, 8, QStringList{Humidity}),
                       ask(Ask::Units, "温度", QStringList{Celsius}),
                       ask(Ask::Units, Humidity, QStringList{"%RH"}),
                       ask(Ask::Units, "x", QStringList{"%RH"}), ask(Ask::Wires, "x", QStringList{"Auto"}),
                       ask(Ask::Functions, "温度", QStringList{"Auto"}), interval(Fast, 8, 0.35),
                       interval(Medium, 8, 0.5), ask(Ask::Mask, "011110"), none});
        // Nineteen channels, with 15 platinum and 16 to 19 humidity. An unknown type falls back to
        // Celsius and four-wire wiring.
        QTest::newRow("VQ20_HT_V2")
            << make<CollectionVQ20_HT_V2>()
            << vq20v2({ask(Ask::Count, 19), ask(Ask::Numbers, numbered(19)),
                       ask(Ask::Rates, QStringList{"默认"}), ask(Ask::Types, 15, QStringList{Platinum}),
                       ask(Ask::Types, 16, QStringList{Humidity}), ask(Ask::Types, 19, QStringList{Humidity}),
                       ask(Ask::Units, Humidity, QStringList{"%RH"}),
                       ask(Ask::Units, Platinum, QStringList{Celsius}),
                       ask(Ask::Units, "x", QStringList{Celsius}),
                       ask(Ask::Wires, "x", QStringList{FourWire}),
                       ask(Ask::Functions, Platinum, QStringList{"Auto"}), interval(Fast, 8, 0.35),
                       interval(Medium, 8, 0.5), ask(Ask::Mask, "011110"), editable("ITS90", "00000000000")});
        // Uses the three-speed rates. The thermistor functions include fixed-resistance entries,
        // whose editable flags are narrower than those of R(T) and T(R).
        QTest::newRow("VQ20_NTC_V2")
            << make<CollectionVQ20_NTC_V2>()
            << vq20v2({ask(Ask::Count, 8), ask(Ask::Numbers, numbered(8)), ask(Ask::Rates, speeds),
                       ask(Ask::Types, 1, QStringList{Thermistor}),
                       ask(Ask::Types, 8, QStringList{Thermistor}),
                       ask(Ask::Units, Thermistor, QStringList{Celsius, Ohm}),
                       ask(Ask::Wires, "x", QStringList{TwoWire, FourWire}),
                       ask(Ask::Functions, Thermistor,
                           QStringList{"R(T)", "T(R)", "2.252kΩ", "5kΩ", "10kΩ", "Other"}),
                       interval(Fast, 8, 0.35), interval(Medium, 8, 0.5), ask(Ask::Mask, "011111"),
                       editable("R(T)", "11110001100"), editable("T(R)", "11110001100"),
                       editable("5kΩ", "01000001100"), editable("Other", "11000001100")});
        // Fast answers 0.1 at 8 channels here, where most VQ20 V2 models expect 0.35.
        QTest::newRow("VQ20_RTD_V2")
            << make<CollectionVQ20_RTD_V2>()
            << vq20v2({ask(Ask::Count, 8), ask(Ask::Numbers, numbered(8)), ask(Ask::Rates, speeds),
                       ask(Ask::Types, 3, QStringList{Platinum}),
                       ask(Ask::Units, Platinum, QStringList{Celsius, Ohm}),
                       ask(Ask::Wires, "x", QStringList{TwoWire, FourWire}),
                       ask(Ask::Functions, Platinum, QStringList{"ITS90", "CVD", "PT392", "PT385", "PT"}),
                       interval(Fast, 8, 0.1), interval(Medium, 8, 0.5), ask(Ask::Mask, "011111"),
                       editable("ITS90", "11101111100"), editable("CVD", "11101001100")});
        // The VS and TC variants share every probe. Channels 1 to 68 are thermocouples, and
        // channel 69 alone is a pressure channel with its own units.
        const QList<Probe> thermocouple = vq20v2(
            {ask(Ask::Count, 69), ask(Ask::Numbers, numbered(69)), ask(Ask::Rates, QStringList{"默认"}),
             ask(Ask::Types, 1, QStringList{Thermocouple}), ask(Ask::Types, 68, QStringList{Thermocouple}),
             ask(Ask::Types, 69, QStringList{Pressure}),
             ask(Ask::Units, Thermocouple, QStringList{Celsius, "mV"}),
             ask(Ask::Units, Pressure, QStringList{"KPa", "V"}),
             ask(Ask::Units, "x", QStringList{Celsius, "mV"}), ask(Ask::Wires, "x", QStringList{TwoWire}),
             ask(Ask::Functions, Thermocouple, QStringList{"B", "E", "J", "K", "N", "R", "S", "T"}),
             ask(Ask::Functions, Pressure, QStringList{"Auto"}), interval(Fast, 8, 0.35),
             interval(Medium, 8, 0.5), ask(Ask::Mask, "011111"), editable("K", "00000001100")});
        QTest::newRow("VQ20_VS_V2") << make<CollectionVQ20_VS_V2>() << thermocouple;
        QTest::newRow("VQ20_TC_V2") << make<CollectionVQ20_TC_V2>() << thermocouple;

        // Ninety-six channels numbered "101" to "1208", not from 1. Channel 1301 and channel 5,
        // neither of them in that list, are still expected to answer Thermistor.
        QTest::newRow("VQ40_L")
            << make<CollectionVQ40_L>()
            << QList<Probe>{ask(Ask::Rates, QStringList{Standard}),
                            ask(Ask::Links, scpiLinks),
                            ask(Ask::Filters, QStringList{"0"}),
                            ask(Ask::Bauds, QStringList{"1200", "2400", "4800", "9600", "19200", "38400",
                                                        "57600", "115200", "230400"}),
                            ask(Ask::DefaultBaud, "9600"),
                            interval(Standard, 96, 0.1),
                            interval("x", 1, 0.1),
                            ask(Ask::Mask, "011111"),
                            ask(Ask::Numbers, 96, Part::Size),
                            ask(Ask::Numbers, "101", Part::First),
                            ask(Ask::Numbers, "1208", Part::Last),
                            ask(Ask::Types, 1301, QStringList{Thermistor}),
                            ask(Ask::Types, 5, QStringList{Thermistor}),
                            ask(Ask::Units, Thermocouple, QStringList{Celsius, "V"}),
                            ask(Ask::Units, Platinum, QStringList{Celsius, Ohm}),
                            ask(Ask::Units, "x", QStringList{Celsius, Ohm}),
                            ask(Ask::Wires, "x", QStringList{TwoWire, ThreeWire, FourWire, "Auto"}),
                            ask(Ask::Functions, Thermistor, QStringList{"R(T)", "T(R)", "Other"}),
                            ask(Ask::Functions, Platinum, QStringList{"ITS90", "PT", "CVD"}),
                            ask(Ask::Functions, Thermocouple, QStringList{"K", "R", "S", "T"}),
                            ask(Ask::Functions, Humidity, QStringList{"Auto"}),
                            noParameters(Ask::Parameter1, Thermistor),
                            noParameters(Ask::Parameter2, Thermistor),
                            editable("ITS90", "11101111100"),
                            editable("CVD", "11101001100"),
                            editable("T(R)", "11110001100"),
                            editable("Other", "11000001100"),
                            editable("K", "00000001100")};

        // Every one of the four channels offers all three types, compared in this order.
        const QStringList vq70Types{Platinum, Thermistor, Thermocouple};
        // The only row with parameter lists filled in. Parameter2 for a thermocouple is offered
        // but ends empty when started empty, while platinum offers none. The last four flags of
        // each function are set.
        QTest::newRow("VQ70")
            << make<CollectionVQ70>()
            << QList<Probe>{
                   ask(Ask::Count, 4), ask(Ask::Numbers, numbered(4)), ask(Ask::Types, 1, vq70Types),
                   ask(Ask::Types, 2, vq70Types), ask(Ask::Types, 3, vq70Types),
                   ask(Ask::Types, 4, vq70Types), ask(Ask::Rates, speeds), ask(Ask::Links, scpiLinks),
                   ask(Ask::Filters, 16, Part::Size),
                   ask(Ask::Bauds,
                       QStringList{"1200", "2400", "4800", "9600", "19200", "38400", "57600", "115200"}),
                   ask(Ask::DefaultBaud, "9600"), ask(Ask::Units, Thermocouple, QStringList{Celsius, "mV"}),
                   ask(Ask::Units, Thermistor, QStringList{Celsius, Ohm}),
                   ask(Ask::Units, Platinum, QStringList{Celsius, Ohm}),
                   ask(Ask::Units, "All", QStringList{Celsius, Ohm, "mV"}),
                   ask(Ask::Units, "", QStringList{Celsius, Ohm, "mV"}),
                   ask(Ask::Wires, Thermocouple, QStringList{TwoWire, ThreeWire, FourWire}),
                   ask(Ask::Functions, Thermocouple,
                       QStringList{"B", "E", "J", "K", "N", "R", "S", "T", "Au-Pt"}),
                   ask(Ask::Functions, Thermistor, QStringList{"R(T)", "T(R)", "Other"}),
                   ask(Ask::Functions, Platinum, QStringList{"ITS90", "PT", "CVD"}),
                   ask(Ask::Functions, Humidity, QStringList{"Auto"}), interval(Fast, 4, 0.35),
                   interval(Medium, 4, 0.5), interval(Standard, 4, 1.0), ask(Ask::Mask, "011111"),
                   parameters(Ask::Parameter1, Thermocouple, {"外部补偿", "固定冷端"}),
                   parameters(Ask::Parameter1, Platinum, {"25Ω", "100Ω", "10KΩ"}),
                   parameters(Ask::Parameter1, Humidity, {"10KΩ"}),
                   // The cold-junction temperature of a thermocouple is typed in; the other
                   // types have none.
                   parameters(Ask::Parameter2, Thermocouple, {}, {}), noParameters(Ask::Parameter2, Platinum),
                   ask(Ask::CheckParameter2, true), editable("ITS90", "11101111111"),
                   editable("PT", "11101001111"), editable("CVD", "11101001111"),
                   editable("R(T)", "11110001111"), editable("T(R)", "11110001111"),
                   editable("Other", "10000001111"), editable("K", "00000001111")};

        // The function list is expected regardless of the type asked. The second Functions probe
        // with "x" checks exactly that.
        const QStringList vq80Functions{"PT",   "CVD",   "ITS90", "3916",  "NTC",  "T(R)",
                                        "R(T)", "NI618", "NI672", "CU427", "CU428"};
        // Intervals scale with channel count. Fast is 1 s per channel (4 gives 4.0), Medium 2 s
        // (10 gives 20.0), Slow 3 s (2 gives 6.0), Standard 4 s (21 gives 84.0), and the unlisted
        // rate 1 s (3 gives 3.0). Parameter2 is offered but leaves the list as it was.
        QTest::newRow("VQ80")
            << make<CollectionVQ80>()
            << QList<Probe>{ask(Ask::Count, 21),
                            ask(Ask::Numbers, numbered(21)),
                            ask(Ask::Types, 7, QStringList{ResistanceSensor}),
                            ask(Ask::Units, "anything", QStringList{Celsius, Ohm}),
                            ask(Ask::Wires, ResistanceSensor, QStringList{TwoWire, ThreeWire, FourWire}),
                            ask(Ask::Functions, ResistanceSensor, vq80Functions),
                            ask(Ask::Functions, "x", vq80Functions),
                            ask(Ask::Rates, QStringList{Fast, Medium, Slow, Standard}),
                            ask(Ask::Links, scpiLinks),
                            ask(Ask::Filters, QStringList{"0"}),
                            ask(Ask::Bauds, 8, Part::Size),
                            ask(Ask::DefaultBaud, "9600"),
                            ask(Ask::Mask, "011110"),
                            parameters(Ask::Parameter1, ResistanceSensor, {"25Ω", "100Ω", "1KΩ", "10KΩ"}),
                            parameters(Ask::Parameter2, ResistanceSensor, {"kept"}, {"kept"}),
                            interval(Fast, 4, 4.0),
                            interval(Medium, 10, 20.0),
                            interval(Slow, 2, 6.0),
                            interval(Standard, 21, 84.0),
                            interval("默认", 3, 3.0),
                            editable("PT", "11101001111"),
                            editable("CU428", "11101001111"),
                            editable("ITS90", "11101111111"),
                            editable("3916", "00001001111"),
                            editable("NTC", "11000001111"),
                            editable("R(T)", "11110001111"),
                            editable("NI618", "11111001111"),
                            editable("K", "00000001111")};

        // The first-generation VQ20 models: the per-type lists do not look at the type asked for.
        const auto vq20v1 = [&](const QStringList &types, const QStringList &units, int wires, int functions,
                                const QList<Probe> &own) {
            // Wirings and functions are checked only by size, with Thermistor and an empty type.
            // Channel 7's type and the unknown type's units must match. An empty rate at 16
            // channels answers 2.4.
            return own + QList<Probe>{ask(Ask::Types, 7, types),
                                      ask(Ask::Units, "x", units),
                                      ask(Ask::Wires, Thermistor, wires, Part::Size),
                                      ask(Ask::Functions, "", functions, Part::Size),
                                      ask(Ask::Count, 16),
                                      ask(Ask::Numbers, "16", Part::Last),
                                      ask(Ask::Links, scpiLinks),
                                      interval("", 16, 2.4)};
        };
        // The unit list that the thermistor, PCR and RTD variants all expect for an unknown type.
        const QStringList ntcUnits{Celsius, Ohm};
        // The counts passed are wirings and then functions. Here there are 2 and 1, and the 10kΩ
        // function exposes no field.
        QTest::newRow("VQ20_NTC_V1") << make<CollectionVQ20_NTC_V1>()
                                     << vq20v1({Thermistor}, ntcUnits, 2, 1,
                                               {editable("10kΩ", "00000000000")});
        // Differs from V1 only in offering four functions and exposing the first flag for 10kΩ.
        QTest::newRow("VQ20_NTC_V1_1")
            << make<CollectionVQ20_NTC_V1_1>()
            << vq20v1({Thermistor}, ntcUnits, 2, 4, {editable("10kΩ", "10000000000")});
        // No model-specific probes, so only the shared V1 checks apply.
        QTest::newRow("VQ20_PCR_V1") << make<CollectionVQ20_PCR_V1>()
                                     << vq20v1({Thermistor}, ntcUnits, 1, 1, {});
        // The PT385 function exposes only the one flag set at the fifth position.
        QTest::newRow("VQ20_RTD_V1") << make<CollectionVQ20_RTD_V1>()
                                     << vq20v1({Platinum}, ntcUnits, 3, 1,
                                               {editable("PT385", "00001000000")});
        // Twenty thermocouple functions. An empty function name is expected to expose the same two
        // flags as the other thermocouple rows.
        QTest::newRow("VQ20_TC_V1") << make<CollectionVQ20_TC_V1>()
                                    << vq20v1({Thermocouple}, {Celsius, "mV"}, 1, 20,
                                              {editable("", "00000001100")});

        // Twenty-six channels. At 26 channels, Slow answers 26.0 and Standard 0.26, and a
        // frequency type takes the "Auto" unit.
        QTest::newRow("VQ30") << make<CollectionVQ30>()
                              << QList<Probe>{
                                     ask(Ask::Numbers, 26, Part::Size),
                                     ask(Ask::Types, 25, QStringList{DcCurrent}),
                                     ask(Ask::Units, Frequency, QStringList{"Auto"}),
                                     ask(Ask::Wires, Thermistor, QStringList{TwoWire, FourWire}),
                                     interval(Slow, 26, 26.0),
                                     interval(Standard, 26, 0.26),
                                     editable("PT100-385", "00001001111"),
                                     editable("R(T)", "11110001111"),
                                     parameters(Ask::Parameter1, Thermocouple, {"内部补偿", "固定冷端"})};
        // Before it is opened: twelve thermistor cards.
        QTest::newRow("VQ40_N") << make<CollectionVQ40_N>()
                                << QList<Probe>{
                                       ask(Ask::Count, 96),
                                       ask(Ask::Functions, Thermistor, QStringList{"R(T)", "T(R)", "Other"}),
                                       ask(Ask::Functions, Humidity, QStringList{"Auto"}),
                                       ask(Ask::Units, Thermocouple, QStringList{Celsius, "V"}),
                                       editable("Other", "11000000000"),
                                       editable("K", "00000001100"),
                                       ask(Ask::Mask, "111110")};
        // Twenty-one numbers, running from "001" to "120". Channel 101 is asked by its numeric
        // value.
        QTest::newRow("VQ90_NTC") << make<CollectionVQ90_NTC>()
                                  << QList<Probe>{ask(Ask::Count, 21),
                                                  ask(Ask::Numbers, 21, Part::Size),
                                                  ask(Ask::Numbers, "001", Part::First),
                                                  ask(Ask::Numbers, "120", Part::Last),
                                                  ask(Ask::Types, 101, QStringList{Thermistor}),
                                                  editable("R(T)", "11110000000"),
                                                  ask(Ask::Filters, 16, Part::Size)};
        // Asking the functions for Thermistor is expected to give the platinum list.
        QTest::newRow("VQ90_RTD") << make<CollectionVQ90_RTD>()
                                  << QList<Probe>{
                                         ask(Ask::Types, 101, QStringList{Platinum}),
                                         ask(Ask::Functions, Thermistor, QStringList{"ITS90", "PT", "CVD"}),
                                         editable("CVD", "11101000000")};
        // The KV and module rows are added to the same table, after the VQ rows.
        addKvRows();
        addModuleRows();
    }
    // Runs every probe of the row, in order, on one driver, and stops at the first mismatch.
    void choices()
    {
        QFETCH(Factory, create);
        QFETCH(QList<Probe>, probes);
        // Rows built through registered() can yield an empty pointer, which the check below
        // reports.
        const std::unique_ptr<Collection> driver = create();
        QVERIFY2(driver, "the model string builds another class");
        for (const Probe &probe : probes) {
            const QVariant actual = answer(*driver, probe);
            // The ask is printed as its enum position: Rates is 0, Count 6, Editable 12, Mask 13
            // and OpenRecordFile 19. Both answers are rendered through shown().
            QVERIFY2(actual == probe.expected, qPrintable(QStringLiteral("ask %1 (%2, %3): %4, expected %5")
                                                              .arg(int(probe.ask))
                                                              .arg(probe.text)
                                                              .arg(probe.number)
                                                              .arg(shown(actual), shown(probe.expected))));
        }
    }

    // The rows of the KV loggers, PN modules and PW transmitters hold together; rows broken on
    // purpose (a wrong register base, a block too short, a missing dialect, a function without
    // coefficients) do not.
    void rows_data()
    {
        // Each row yields a fresh profile, together with whether faults are expected.
        QTest::addColumn<RowFactory>("row");
        QTest::addColumn<bool>("broken");
        // Every profile in both tables must come out with no faults.
        addRows(KvRows::all());
        addRows(ModuleRows::all());
        // Four registers hold at most 32 channels (or 8 with byte codes), fewer than 36, so the
        // capacity check must fire.
        addBroken("KV40_RTD_36CH functions in 4 registers", KvRows::kv40Rtd36(),
                  [](MultiChannelProfile &p) { p.functionBlock.registers = 4; });
        // Moves the resistances base; the row is expected to report at least one fault.
        addBroken("KV50_RTD_32CH resistances at the temperatures' end", KvRows::kv50Rtd32(),
                  [](MultiChannelProfile &p) { p.values.resistances = 0x0089; });
        // Moves the last coefficient layout's base; the row is expected to report at least one
        // fault.
        addBroken("PN5C coefficients from 0x0061", ModuleRows::pn5c(),
                  [](MultiChannelProfile &p) { p.coefficients.last().base = 0x0061; });
        // Moves the wiring block's base; the row is expected to report at least one fault.
        addBroken("PW4B wiring over the bitmap", ModuleRows::pw4b(),
                  [](MultiChannelProfile &p) { p.wireBlock.reg = 0x000F; });
        // Triggers the "no dialect" fault directly.
        addBroken("PN7A without its dialect", ModuleRows::pn7a(),
                  [](MultiChannelProfile &p) { p.dialect = MultiChannelDialect::None; });
        // Narrows the first layout to a single function, so that some function the channels offer
        // is left without a layout.
        addBroken("PN8C no coefficients for Other", ModuleRows::pn8c(), [](MultiChannelProfile &p) {
            p.coefficients.first().functions = QStringList{Vocabulary::ThermistorRt};
        });
    }
    // A broken row needs only one fault. A clean row prints all its faults, joined, when any
    // appear.
    void rows()
    {
        QFETCH(RowFactory, row);
        QFETCH(bool, broken);
        // Calling the factory builds the profile anew, so the changes made for a broken row never
        // leak into another row.
        const QStringList faults = rowFaults(row());
        if (broken)
            QVERIFY(!faults.isEmpty());
        else
            QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
    }

    // Lists every driver class, built directly, including VQ60 and PN3A, which have no row in
    // choices_data().
    void invariants_data()
    {
        QTest::addColumn<Factory>("create");
        QTest::newRow("VQ20_NTC_V1") << make<CollectionVQ20_NTC_V1>();
        QTest::newRow("VQ20_NTC_V1_1") << make<CollectionVQ20_NTC_V1_1>();
        QTest::newRow("VQ20_PCR_V1") << make<CollectionVQ20_PCR_V1>();
        QTest::newRow("VQ20_RTD_V1") << make<CollectionVQ20_RTD_V1>();
        QTest::newRow("VQ20_TC_V1") << make<CollectionVQ20_TC_V1>();
        QTest::newRow("VQ30") << make<CollectionVQ30>();
        QTest::newRow("VQ40_N") << make<CollectionVQ40_N>();
        QTest::newRow("VQ60") << make<CollectionVQ60>();
        QTest::newRow("VQ90_NTC") << make<CollectionVQ90_NTC>();
        QTest::newRow("VQ90_RTD") << make<CollectionVQ90_RTD>();
        QTest::newRow("VQ20_HT_8CH_V2") << make<CollectionVQ20_HT_8CH_V2>();
        QTest::newRow("KV40_TC_68CH") << make<CollectionKV40_TC_68CH>();
        QTest::newRow("KV40_NTC_32CH") << make<CollectionKV40_NTC_32CH>();
        QTest::newRow("VQ20_HT_V2") << make<CollectionVQ20_HT_V2>();
        QTest::newRow("VQ20_NTC_V2") << make<CollectionVQ20_NTC_V2>();
        QTest::newRow("VQ20_RTD_V2") << make<CollectionVQ20_RTD_V2>();
        QTest::newRow("VQ20_VS_V2") << make<CollectionVQ20_VS_V2>();
        QTest::newRow("VQ20_TC_V2") << make<CollectionVQ20_TC_V2>();
        QTest::newRow("VQ40_L") << make<CollectionVQ40_L>();
        QTest::newRow("VQ70") << make<CollectionVQ70>();
        QTest::newRow("VQ80") << make<CollectionVQ80>();
        QTest::newRow("KV40_12NTC_4RH") << make<CollectionKV40_12NTC_4RH>();
        QTest::newRow("KV40_RTD_36CH") << make<CollectionKV40_RTD_36CH>();
        QTest::newRow("KV40_NTC_16CH") << make<CollectionKV40_NTC_16CH>();
        QTest::newRow("KV40_NTC_36CH") << make<CollectionKV40_NTC_36CH>();
        QTest::newRow("KV40_RTD_16CH") << make<CollectionKV40_RTD_16CH>();
        QTest::newRow("KV50_NTC_32CH") << make<CollectionKV50_NTC_32CH>();
        QTest::newRow("KV50_RTD_32CH") << make<CollectionKV50_RTD_32CH>();
        QTest::newRow("KV70_NTC") << make<CollectionKV70_NTC>();
        QTest::newRow("KV70_RTD") << make<CollectionKV70_RTD>();
        QTest::newRow("PN3A") << make<CollectionPN3A>();
        QTest::newRow("PN3B") << make<CollectionPN3B>();
        QTest::newRow("PN5A") << make<CollectionPN5A>();
        QTest::newRow("PN5B") << make<CollectionPN5B>();
        QTest::newRow("PN5C") << make<CollectionPN5C>();
        QTest::newRow("PN7A") << make<CollectionPN7A>();
        QTest::newRow("PN8A") << make<CollectionPN8A>();
        QTest::newRow("PN8B") << make<CollectionPN8B>();
        QTest::newRow("PN8C") << make<CollectionPN8C>();
        QTest::newRow("PW4A") << make<CollectionPW4A>();
        QTest::newRow("PW1A") << make<CollectionPW1A>();
        QTest::newRow("PW4B") << make<CollectionPW4B>();
        QTest::newRow("PW1B") << make<CollectionPW1B>();
    }
    // Checks, for every model, that the lists the pages combine agree with each other, without
    // expecting particular values.
    void invariants()
    {
        QFETCH(Factory, create);
        const std::unique_ptr<Collection> driver = create();

        // Every rate has a minimum interval.
        const QStringList rates = driver->GetRateList();
        // An empty rate list would leave nothing to choose, so it fails here before the per-rate
        // loop.
        QVERIFY(!rates.isEmpty());
        // Each rate is asked at the model's full channel count and must give a positive interval.
        for (const QString &rate : rates)
            QVERIFY2(driver->GetMinInterval(rate, driver->GetChannelCount()) > 0.0, qPrintable(rate));

        // The link kinds are the program's own words.
        const QStringList links = driver->GetCommunicationList();
        // An empty link list fails here, so the loop below cannot pass vacuously.
        QVERIFY(!links.isEmpty());
        // Bluetooth is accepted here, although no choices row expects it.
        for (const QString &link : links)
            QVERIFY2(
                QStringList({Vocabulary::Serial, Vocabulary::Network, Vocabulary::Bluetooth}).contains(link),
                qPrintable(link));

        // Six settings; where the settings dialog shows the baud rate, its default is a choice.
        const QList<bool> mask = driver->GetSettingMask();
        // Flags 1 and 5 are read below, so the mask must have exactly six entries.
        QCOMPARE(mask.size(), 6);
        QString defaultBaud;
        const QStringList bauds = driver->GetBaudRateList(defaultBaud);
        // The default baud is checked only where flag 1 is set. Models without it may return any
        // default.
        if (mask.at(1))
            QVERIFY2(bauds.contains(defaultBaud), qPrintable(defaultBaud));
        // Flag 5 gates the filter check in the same way.
        if (mask.at(5))
            QVERIFY(!driver->GetFilteringList().isEmpty());

        // One number per channel, and every channel takes at least one type, each type at least
        // one unit, wiring and function, each function eleven editable-column flags.
        const QStringList numbers = driver->GetChannelNumbers();
        // The number texts need not start at 1 or be consecutive. VQ40_L, for example, uses "101"
        // to "1208". Only their count must match.
        QCOMPARE(numbers.size(), driver->GetChannelCount());
        for (const QString &number : numbers) {
            // Numbers are turned into ints before asking, so "001" asks channel 1. A text that is
            // not a number would ask channel 0.
            const QStringList types = driver->GetTypeList(number.toInt());
            QVERIFY2(!types.isEmpty(), qPrintable(number));
            for (const QString &type : types) {
                QVERIFY2(!driver->GetUnitList(type).isEmpty(), qPrintable(number + type));
                QVERIFY2(!driver->GetWireList(type).isEmpty(), qPrintable(number + type));
                const QStringList functions = driver->GetFunctionList(type);
                QVERIFY2(!functions.isEmpty(), qPrintable(number + type));
                // Eleven flags, in the order given in the comment on bits(), for every function of
                // every type of every channel.
                for (const QString &function : functions)
                    QCOMPARE(driver->GetEditableColumns(function).size(), 11);
            }
        }
    }
};

// Registers the test class with the entry macro from TestMain.h, which builds the program that
// runs all three tests.
TOVREL_TEST_MAIN(ModelDescriptionsTest)
#include "tst_modeldescriptions.moc"
