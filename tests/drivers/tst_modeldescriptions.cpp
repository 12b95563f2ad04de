// The choices of the landed driver classes, before any instrument is opened: each model's lists as
// its row gives them, and invariants over every class (the lists the pages build their choices from
// must fit together for every model).
#include "Coefficients.h"
#include "CollectionKV40_NTC_16CH.h"
#include "CollectionKV40_NTC_32CH.h"
#include "CollectionKV40_NTC_36CH.h"
#include "CollectionKV40_RTD_16CH.h"
#include "CollectionKV40_TC_68CH.h"
#include "CollectionKV50_NTC_32CH.h"
#include "CollectionKV50_RTD_32CH.h"
#include "CollectionKV70.h"
#include "CollectionPN5A.h"
#include "CollectionPN5B.h"
#include "CollectionPN5C.h"
#include "CollectionPW4A.h"
#include "CollectionPW4B.h"
#include "CollectionVQ20_All_V1.h"
#include "CollectionVQ20_All_V2.h"
#include "CollectionVQ30.h"
#include "CollectionVQ40_L.h"
#include "CollectionVQ40_N.h"
#include "CollectionVQ60.h"
#include "CollectionVQ70.h"
#include "CollectionVQ80.h"
#include "CollectionVQ90_NTC.h"
#include "TestMain.h"
#include "Vocabulary.h"

#include <functional>
#include <memory>

using Factory = std::function<std::unique_ptr<Collection>()>;
Q_DECLARE_METATYPE(Factory)

namespace {
template<class Driver> Factory make()
{
    return [] { return std::unique_ptr<Collection>(new Driver); };
}

// One question a page asks a driver about its model, and the answer expected.
enum class Ask {
    Rates, Links, Filters, Bauds, DefaultBaud, MinInterval, Count, Numbers, Types, Units, Wires, Functions,
    Editable, Mask, Parameter1, Parameter2, CheckParameter2
};
// Which part of a list answer is compared; Ok: only whether a parameter list is offered.
enum class Part { Whole, Size, First, Last, Ok };

struct Probe
{
    Ask ask;
    QString text; // the rate, type or function asked about
    int number;   // the channel number, or the channel count of a minimum interval
    QVariant expected;
    Part part = Part::Whole;
    QStringList start = {QStringLiteral("x")}; // a parameter list before the driver fills it
};

Probe ask(Ask what, const QVariant &expected, Part part = Part::Whole)
{
    return {what, QString(), 0, expected, part};
}
Probe ask(Ask what, const QString &text, const QVariant &expected, Part part = Part::Whole)
{
    return {what, text, 0, expected, part};
}
Probe ask(Ask what, int number, const QVariant &expected)
{
    return {what, QString(), number, expected};
}
Probe interval(const QString &rate, int channels, double seconds)
{
    return {Ask::MinInterval, rate, channels, seconds};
}
// Flags A, B, C, D, R0, A4, B4, Offset_M, Offset_B, Parameter1, Parameter2 as a 0/1 text.
QString bits(const QList<bool> &flags)
{
    QString text;
    for (bool flag : flags)
        text += flag ? QLatin1Char('1') : QLatin1Char('0');
    return text;
}
Probe editable(const QString &function, const char *flags)
{
    return {Ask::Editable, function, 0, QString::fromLatin1(flags)};
}
Probe parameters(Ask which, const QString &type, const QStringList &items, const QStringList &start = {"x"})
{
    return {which, type, 0, QVariantList{true, items}, Part::Whole, start};
}
Probe noParameters(Ask which, const QString &type)
{
    return {which, type, 0, false, Part::Ok};
}
QStringList numbered(int count)
{
    QStringList numbers;
    for (int n = 1; n <= count; ++n)
        numbers << QString::number(n);
    return numbers;
}

QVariant answer(Collection &driver, const Probe &probe)
{
    QStringList list;
    QString defaultBaud;
    switch (probe.ask) {
    case Ask::Rates: list = driver.GetRateList(); break;
    case Ask::Links: list = driver.GetCommunicationList(); break;
    case Ask::Filters: list = driver.GetFilteringList(); break;
    case Ask::Bauds: list = driver.GetBaudRateList(defaultBaud); break;
    case Ask::DefaultBaud: driver.GetBaudRateList(defaultBaud); return defaultBaud;
    case Ask::MinInterval: return driver.GetMinInterval(probe.text, probe.number);
    case Ask::Count: return driver.GetChannelCount();
    case Ask::Numbers: list = driver.GetChannelNumbers(); break;
    case Ask::Types: list = driver.GetTypeList(probe.number); break;
    case Ask::Units: list = driver.GetUnitList(probe.text); break;
    case Ask::Wires: list = driver.GetWireList(probe.text); break;
    case Ask::Functions: list = driver.GetFunctionList(probe.text); break;
    case Ask::Editable: return bits(driver.GetEditableColumns(probe.text));
    case Ask::Mask: return bits(driver.GetSettingMask());
    case Ask::Parameter1:
    case Ask::Parameter2: {
        QStringList items = probe.start;
        const bool offered = probe.ask == Ask::Parameter1 ? driver.GetParameter1List(probe.text, items)
                                                          : driver.GetParameter2List(probe.text, items);
        if (probe.part == Part::Ok)
            return offered;
        return QVariantList{offered, items};
    }
    case Ask::CheckParameter2: {
        QString message;
        return driver.CheckParameter2({}, message);
    }
    }
    switch (probe.part) {
    case Part::Size: return list.size();
    case Part::First: return list.value(0);
    case Part::Last: return list.value(list.size() - 1);
    case Part::Whole:
    case Part::Ok: break;
    }
    return list;
}

QString shown(const QVariant &value)
{
    QString text;
    QDebug(&text) << value;
    return text;
}
} // namespace

Q_DECLARE_METATYPE(QList<Probe>)

class ModelDescriptionsTest : public QObject
{
    Q_OBJECT

private slots:
    // Each model's choices as the settings pages offer them.
    void choices_data()
    {
        QTest::addColumn<Factory>("create");
        QTest::addColumn<QList<Probe>>("probes");
        using namespace Vocabulary;
        const QStringList scpiLinks{Serial, Network};
        const QStringList speeds{Fast, Medium, Slow};
        const Probe none = editable("R(T)", "00000000000");

        // The second-generation VQ20 models share the link settings.
        const auto vq20v2 = [&](const QList<Probe> &own) {
            return own
                   + QList<Probe>{interval(Standard, 8, 1.0), ask(Ask::Links, scpiLinks),
                                  ask(Ask::Filters, 16, Part::Size), ask(Ask::Filters, "15", Part::Last),
                                  ask(Ask::Bauds, 8, Part::Size), ask(Ask::DefaultBaud, "19200"),
                                  noParameters(Ask::Parameter1, Thermocouple)};
        };
        QTest::newRow("VQ20_HT_8CH_V2")
            << make<CollectionVQ20_HT_8CH_V2>()
            << vq20v2({ask(Ask::Count, 16), ask(Ask::Numbers, numbered(16)), ask(Ask::Rates, QStringList{"默认"}),
                       ask(Ask::Types, 7, QStringList{"温度"}), ask(Ask::Types, 8, QStringList{Humidity}),
                       ask(Ask::Units, "温度", QStringList{Celsius}), ask(Ask::Units, Humidity, QStringList{"%RH"}),
                       ask(Ask::Units, "x", QStringList{"%RH"}), ask(Ask::Wires, "x", QStringList{"Auto"}),
                       ask(Ask::Functions, "温度", QStringList{"Auto"}), interval(Fast, 8, 0.35),
                       interval(Medium, 8, 0.5), ask(Ask::Mask, "011110"), none});
        QTest::newRow("VQ20_HT_V2")
            << make<CollectionVQ20_HT_V2>()
            << vq20v2({ask(Ask::Count, 19), ask(Ask::Numbers, numbered(19)), ask(Ask::Rates, QStringList{"默认"}),
                       ask(Ask::Types, 15, QStringList{Platinum}), ask(Ask::Types, 16, QStringList{Humidity}),
                       ask(Ask::Types, 19, QStringList{Humidity}), ask(Ask::Units, Humidity, QStringList{"%RH"}),
                       ask(Ask::Units, Platinum, QStringList{Celsius}), ask(Ask::Units, "x", QStringList{Celsius}),
                       ask(Ask::Wires, "x", QStringList{FourWire}),
                       ask(Ask::Functions, Platinum, QStringList{"Auto"}), interval(Fast, 8, 0.35),
                       interval(Medium, 8, 0.5), ask(Ask::Mask, "011110"), editable("ITS90", "00000000000")});
        QTest::newRow("VQ20_NTC_V2")
            << make<CollectionVQ20_NTC_V2>()
            << vq20v2({ask(Ask::Count, 8), ask(Ask::Numbers, numbered(8)), ask(Ask::Rates, speeds),
                       ask(Ask::Types, 1, QStringList{Thermistor}), ask(Ask::Types, 8, QStringList{Thermistor}),
                       ask(Ask::Units, Thermistor, QStringList{Celsius, Ohm}),
                       ask(Ask::Wires, "x", QStringList{TwoWire, FourWire}),
                       ask(Ask::Functions, Thermistor, QStringList{"R(T)", "T(R)", "2.252kΩ", "5kΩ", "10kΩ", "Other"}),
                       interval(Fast, 8, 0.35), interval(Medium, 8, 0.5), ask(Ask::Mask, "011111"),
                       editable("R(T)", "11110001100"), editable("T(R)", "11110001100"),
                       editable("5kΩ", "01000001100"), editable("Other", "11000001100")});
        QTest::newRow("VQ20_RTD_V2")
            << make<CollectionVQ20_RTD_V2>()
            << vq20v2({ask(Ask::Count, 8), ask(Ask::Numbers, numbered(8)), ask(Ask::Rates, speeds),
                       ask(Ask::Types, 3, QStringList{Platinum}),
                       ask(Ask::Units, Platinum, QStringList{Celsius, Ohm}),
                       ask(Ask::Wires, "x", QStringList{TwoWire, FourWire}),
                       ask(Ask::Functions, Platinum, QStringList{"ITS90", "CVD", "PT392", "PT385", "PT"}),
                       interval(Fast, 8, 0.1), interval(Medium, 8, 0.5), ask(Ask::Mask, "011111"),
                       editable("ITS90", "11101111100"), editable("CVD", "11101001100")});
        const QList<Probe> thermocouple = vq20v2(
            {ask(Ask::Count, 69), ask(Ask::Numbers, numbered(69)), ask(Ask::Rates, QStringList{"默认"}),
             ask(Ask::Types, 1, QStringList{Thermocouple}), ask(Ask::Types, 68, QStringList{Thermocouple}),
             ask(Ask::Types, 69, QStringList{Pressure}), ask(Ask::Units, Thermocouple, QStringList{Celsius, "mV"}),
             ask(Ask::Units, Pressure, QStringList{"KPa", "V"}), ask(Ask::Units, "x", QStringList{Celsius, "mV"}),
             ask(Ask::Wires, "x", QStringList{TwoWire}),
             ask(Ask::Functions, Thermocouple, QStringList{"B", "E", "J", "K", "N", "R", "S", "T"}),
             ask(Ask::Functions, Pressure, QStringList{"Auto"}), interval(Fast, 8, 0.35), interval(Medium, 8, 0.5),
             ask(Ask::Mask, "011111"), editable("K", "00000001100")});
        QTest::newRow("VQ20_VS_V2") << make<CollectionVQ20_VS_V2>() << thermocouple;
        QTest::newRow("VQ20_TC_V2") << make<CollectionVQ20_TC_V2>() << thermocouple;

        QTest::newRow("VQ40_L")
            << make<CollectionVQ40_L>()
            << QList<Probe>{ask(Ask::Rates, QStringList{Standard}), ask(Ask::Links, scpiLinks),
                            ask(Ask::Filters, QStringList{"0"}),
                            ask(Ask::Bauds, QStringList{"1200", "2400", "4800", "9600", "19200", "38400", "57600",
                                                        "115200", "230400"}),
                            ask(Ask::DefaultBaud, "9600"), interval(Standard, 96, 0.1), interval("x", 1, 0.1),
                            ask(Ask::Mask, "011111"), ask(Ask::Numbers, 96, Part::Size),
                            ask(Ask::Numbers, "101", Part::First), ask(Ask::Numbers, "1208", Part::Last),
                            ask(Ask::Types, 1301, QStringList{Thermistor}), ask(Ask::Types, 5, QStringList{Thermistor}),
                            ask(Ask::Units, Thermocouple, QStringList{Celsius, "V"}),
                            ask(Ask::Units, Platinum, QStringList{Celsius, Ohm}),
                            ask(Ask::Units, "x", QStringList{Celsius, Ohm}),
                            ask(Ask::Wires, "x", QStringList{TwoWire, ThreeWire, FourWire, "Auto"}),
                            ask(Ask::Functions, Thermistor, QStringList{"R(T)", "T(R)", "Other"}),
                            ask(Ask::Functions, Platinum, QStringList{"ITS90", "PT", "CVD"}),
                            ask(Ask::Functions, Thermocouple, QStringList{"K", "R", "S", "T"}),
                            ask(Ask::Functions, Humidity, QStringList{"Auto"}),
                            noParameters(Ask::Parameter1, Thermistor), noParameters(Ask::Parameter2, Thermistor),
                            editable("ITS90", "11101111100"), editable("CVD", "11101001100"),
                            editable("T(R)", "11110001100"), editable("Other", "11000001100"),
                            editable("K", "00000001100")};

        const QStringList vq70Types{Platinum, Thermistor, Thermocouple};
        QTest::newRow("VQ70")
            << make<CollectionVQ70>()
            << QList<Probe>{ask(Ask::Count, 4), ask(Ask::Numbers, numbered(4)), ask(Ask::Types, 1, vq70Types),
                            ask(Ask::Types, 2, vq70Types), ask(Ask::Types, 3, vq70Types),
                            ask(Ask::Types, 4, vq70Types), ask(Ask::Rates, speeds), ask(Ask::Links, scpiLinks),
                            ask(Ask::Filters, 16, Part::Size),
                            ask(Ask::Bauds, QStringList{"1200", "2400", "4800", "9600", "19200", "38400", "57600",
                                                        "115200"}),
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
                            parameters(Ask::Parameter2, Thermocouple, {}, {}),
                            noParameters(Ask::Parameter2, Platinum), ask(Ask::CheckParameter2, true),
                            editable("ITS90", "11101111111"), editable("PT", "11101001111"),
                            editable("CVD", "11101001111"), editable("R(T)", "11110001111"),
                            editable("T(R)", "11110001111"), editable("Other", "10000001111"),
                            editable("K", "00000001111")};

        const QStringList vq80Functions{"PT",   "CVD",   "ITS90", "3916",  "NTC",  "T(R)",
                                        "R(T)", "NI618", "NI672", "CU427", "CU428"};
        QTest::newRow("VQ80")
            << make<CollectionVQ80>()
            << QList<Probe>{ask(Ask::Count, 21), ask(Ask::Numbers, numbered(21)),
                            ask(Ask::Types, 7, QStringList{ResistanceSensor}),
                            ask(Ask::Units, "anything", QStringList{Celsius, Ohm}),
                            ask(Ask::Wires, ResistanceSensor, QStringList{TwoWire, ThreeWire, FourWire}),
                            ask(Ask::Functions, ResistanceSensor, vq80Functions),
                            ask(Ask::Functions, "x", vq80Functions),
                            ask(Ask::Rates, QStringList{Fast, Medium, Slow, Standard}), ask(Ask::Links, scpiLinks),
                            ask(Ask::Filters, QStringList{"0"}), ask(Ask::Bauds, 8, Part::Size),
                            ask(Ask::DefaultBaud, "9600"), ask(Ask::Mask, "011110"),
                            parameters(Ask::Parameter1, ResistanceSensor, {"25Ω", "100Ω", "1KΩ", "10KΩ"}),
                            parameters(Ask::Parameter2, ResistanceSensor, {"kept"}, {"kept"}),
                            interval(Fast, 4, 4.0), interval(Medium, 10, 20.0), interval(Slow, 2, 6.0),
                            interval(Standard, 21, 84.0), interval("默认", 3, 3.0),
                            editable("PT", "11101001111"), editable("CU428", "11101001111"),
                            editable("ITS90", "11101111111"), editable("3916", "00001001111"),
                            editable("NTC", "11000001111"), editable("R(T)", "11110001111"),
                            editable("NI618", "11111001111"), editable("K", "00000001111")};

        // The first-generation VQ20 models: the per-type lists do not look at the type asked for.
        const auto vq20v1 = [&](const QStringList &types, const QStringList &units, int wires, int functions,
                                const QList<Probe> &own) {
            return own
                   + QList<Probe>{ask(Ask::Types, 7, types), ask(Ask::Units, "x", units),
                                  ask(Ask::Wires, Thermistor, wires, Part::Size),
                                  ask(Ask::Functions, "", functions, Part::Size), ask(Ask::Count, 16),
                                  ask(Ask::Numbers, "16", Part::Last), ask(Ask::Links, scpiLinks),
                                  interval("", 16, 2.4)};
        };
        const QStringList ntcUnits{Celsius, Ohm};
        QTest::newRow("VQ20_NTC_V1") << make<CollectionVQ20_NTC_V1>()
                                     << vq20v1({Thermistor}, ntcUnits, 2, 1, {editable("10kΩ", "00000000000")});
        QTest::newRow("VQ20_NTC_V1_1") << make<CollectionVQ20_NTC_V1_1>()
                                       << vq20v1({Thermistor}, ntcUnits, 2, 4, {editable("10kΩ", "10000000000")});
        QTest::newRow("VQ20_PCR_V1") << make<CollectionVQ20_PCR_V1>() << vq20v1({Thermistor}, ntcUnits, 1, 1, {});
        QTest::newRow("VQ20_RTD_V1") << make<CollectionVQ20_RTD_V1>()
                                     << vq20v1({Platinum}, ntcUnits, 3, 1, {editable("PT385", "00001000000")});
        QTest::newRow("VQ20_TC_V1") << make<CollectionVQ20_TC_V1>()
                                    << vq20v1({Thermocouple}, {Celsius, "mV"}, 1, 20, {editable("", "00000001100")});

        QTest::newRow("VQ30")
            << make<CollectionVQ30>()
            << QList<Probe>{ask(Ask::Numbers, 26, Part::Size), ask(Ask::Types, 25, QStringList{DcCurrent}),
                            ask(Ask::Units, Frequency, QStringList{"Auto"}),
                            ask(Ask::Wires, Thermistor, QStringList{TwoWire, FourWire}), interval(Slow, 26, 26.0),
                            interval(Standard, 26, 0.26), editable("PT100-385", "00001001111"),
                            editable("R(T)", "11110001111"),
                            parameters(Ask::Parameter1, Thermocouple, {"内部补偿", "固定冷端"})};
        // Before it is opened: twelve thermistor cards.
        QTest::newRow("VQ40_N") << make<CollectionVQ40_N>()
                                << QList<Probe>{ask(Ask::Count, 96),
                                                ask(Ask::Functions, Thermistor, QStringList{"R(T)", "T(R)", "Other"}),
                                                ask(Ask::Functions, Humidity, QStringList{"Auto"}),
                                                ask(Ask::Units, Thermocouple, QStringList{Celsius, "V"}),
                                                editable("Other", "11000000000"), editable("K", "00000001100"),
                                                ask(Ask::Mask, "111110")};
        QTest::newRow("VQ90_NTC") << make<CollectionVQ90_NTC>()
                                  << QList<Probe>{ask(Ask::Count, 21), ask(Ask::Numbers, 21, Part::Size),
                                                  ask(Ask::Numbers, "001", Part::First),
                                                  ask(Ask::Numbers, "120", Part::Last),
                                                  ask(Ask::Types, 101, QStringList{Thermistor}),
                                                  editable("R(T)", "11110000000"), ask(Ask::Filters, 16, Part::Size)};
        QTest::newRow("VQ90_RTD") << make<CollectionVQ90_RTD>()
                                  << QList<Probe>{ask(Ask::Types, 101, QStringList{Platinum}),
                                                  ask(Ask::Functions, Thermistor, QStringList{"ITS90", "PT", "CVD"}),
                                                  editable("CVD", "11101000000")};
    }
    void choices()
    {
        QFETCH(Factory, create);
        QFETCH(QList<Probe>, probes);
        const std::unique_ptr<Collection> driver = create();
        for (const Probe &probe : probes) {
            const QVariant actual = answer(*driver, probe);
            QVERIFY2(actual == probe.expected,
                     qPrintable(QStringLiteral("ask %1 (%2, %3): %4, expected %5")
                                    .arg(int(probe.ask))
                                    .arg(probe.text)
                                    .arg(probe.number)
                                    .arg(shown(actual), shown(probe.expected))));
        }
    }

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
        QTest::newRow("KV40_NTC_16CH") << make<CollectionKV40_NTC_16CH>();
        QTest::newRow("KV40_NTC_36CH") << make<CollectionKV40_NTC_36CH>();
        QTest::newRow("KV40_RTD_16CH") << make<CollectionKV40_RTD_16CH>();
        QTest::newRow("KV50_NTC_32CH") << make<CollectionKV50_NTC_32CH>();
        QTest::newRow("KV50_RTD_32CH") << make<CollectionKV50_RTD_32CH>();
        QTest::newRow("KV70_NTC") << make<CollectionKV70_NTC>();
        QTest::newRow("KV70_RTD") << make<CollectionKV70_RTD>();
        QTest::newRow("PN5A") << make<CollectionPN5A>();
        QTest::newRow("PN5B") << make<CollectionPN5B>();
        QTest::newRow("PN5C") << make<CollectionPN5C>();
        QTest::newRow("PW4A") << make<CollectionPW4A>();
        QTest::newRow("PW1A") << make<CollectionPW1A>();
        QTest::newRow("PW4B") << make<CollectionPW4B>();
        QTest::newRow("PW1B") << make<CollectionPW1B>();
    }
    void invariants()
    {
        QFETCH(Factory, create);
        const std::unique_ptr<Collection> driver = create();

        // Every rate has a minimum interval.
        const QStringList rates = driver->GetRateList();
        QVERIFY(!rates.isEmpty());
        for (const QString &rate : rates)
            QVERIFY2(driver->GetMinInterval(rate, driver->GetChannelCount()) > 0.0, qPrintable(rate));

        // The link kinds are the program's own words.
        const QStringList links = driver->GetCommunicationList();
        QVERIFY(!links.isEmpty());
        for (const QString &link : links)
            QVERIFY2(
                QStringList({Vocabulary::Serial, Vocabulary::Network, Vocabulary::Bluetooth}).contains(link),
                qPrintable(link));

        // Six settings; where the settings dialog shows the baud rate, its default is a choice.
        const QList<bool> mask = driver->GetSettingMask();
        QCOMPARE(mask.size(), 6);
        QString defaultBaud;
        const QStringList bauds = driver->GetBaudRateList(defaultBaud);
        if (mask.at(1))
            QVERIFY2(bauds.contains(defaultBaud), qPrintable(defaultBaud));
        if (mask.at(5))
            QVERIFY(!driver->GetFilteringList().isEmpty());

        // One number per channel, and every channel takes at least one type, each type at least
        // one unit, wiring and function, each function eleven editable-column flags.
        const QStringList numbers = driver->GetChannelNumbers();
        QCOMPARE(numbers.size(), driver->GetChannelCount());
        for (const QString &number : numbers) {
            const QStringList types = driver->GetTypeList(number.toInt());
            QVERIFY2(!types.isEmpty(), qPrintable(number));
            for (const QString &type : types) {
                QVERIFY2(!driver->GetUnitList(type).isEmpty(), qPrintable(number + type));
                QVERIFY2(!driver->GetWireList(type).isEmpty(), qPrintable(number + type));
                const QStringList functions = driver->GetFunctionList(type);
                QVERIFY2(!functions.isEmpty(), qPrintable(number + type));
                for (const QString &function : functions)
                    QCOMPARE(driver->GetEditableColumns(function).size(), 11);
            }
        }
    }
};

TOVREL_TEST_MAIN(ModelDescriptionsTest)
#include "tst_modeldescriptions.moc"
