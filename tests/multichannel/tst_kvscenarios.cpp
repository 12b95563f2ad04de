// One scenario over the KV loggers, keyed by model string, against each model's simulator over a
// pty and over TCP: the opening gives the model text, the settings read equal the seeded ones, a
// channel set-up reads back as written with its bits in the logger, the coefficients of a channel
// round-trip, and a scan gives each channel's seeded value in scan order.
#include "CollectionKV40_12NTC_4RH.h"
#include "CollectionKV40_NTC_32CH.h"
#include "CollectionKV40_RTD_36CH.h"
#include "CollectionKV40_TC_68CH.h"
#include "Kv40TcNtcSim.h"
#include "ModbusPeer.h"
#include "MultiChannelRig.h"
#include "MultiChannelSim.h"
#include "TestMain.h"
#include "Vocabulary.h"

using namespace tovrel::test;

namespace {
// Short names for the two units that most set-ups and scans below use, taken from the shared
// vocabulary.
const QString Celsius = Vocabulary::Celsius;
const QString Ohm = Vocabulary::Ohm;

// One model's expectations for each step of scenario(): make builds the driver, modelText is what
// opening reports, settings match the GetSystemInfo fields in order, bitmap and bitmapBytes are
// checked after SetChannel, and scan lists channels whose readings must equal values position by
// position.
struct Scenario
{
    std::function<std::unique_ptr<CollectionMultiChannel>()> make;
    QString modelText;
    QStringList settings; // serial, version, address, baud rate, IP address, mask, port, filter
    QList<Struct_Channel> setup;
    quint16 bitmap;              // where the on/off bitmap starts
    QByteArray bitmapBytes;      // as the set-up leaves it
    // scenario() runs the coefficient round trip only when this channel's Number is non-zero.
    Struct_Channel coefficients; // A to D (or R0, A, B, C) to write and read back; empty: none kept
    QList<Struct_Channel> scan;
    QList<double> values;
};

// Returns a factory rather than a driver, so each test row calls make() once and the pty and tcp
// rows of a model never share a driver.
template<class Driver> std::function<std::unique_ptr<CollectionMultiChannel>()> maker()
{
    return [] { return std::make_unique<Driver>(); };
}

// Only the model text and the baud rate vary across these loggers; the fields are in the order
// scenario() passes GetSystemInfo's outputs.
QStringList familySettings(const QString &model, const QString &baud)
{
    return {model, "0102", "01", baud, "192.168.1.150", "255.255.255.0", "5000", "0"};
}

// Copies the first five texts into A, B, C, D and R0; QStringList::value leaves a field empty when
// the list is shorter.
Struct_Channel withCoefficients(Struct_Channel c, const QStringList &texts)
{
    c.A = texts.value(0);
    c.B = texts.value(1);
    c.C = texts.value(2);
    c.D = texts.value(3);
    c.R0 = texts.value(4);
    return c;
}

// Rounds each value through float, so an exact QCOMPARE holds for loggers that report single
// precision and drop digits past about seven significant figures.
QList<double> asFloats(const QList<double> &values)
{
    QList<double> out;
    for (double value : values)
        out << double(float(value));
    return out;
}

Scenario scenario(const QString &model)
{
    using namespace ModbusSim;
    const QString thermistor = Vocabulary::Thermistor;
    const QString rt = Vocabulary::ThermistorRt;
    // The fifth text only reaches R0, which is compared solely for the KV40-RTD-36CH row.
    const QStringList coefficientTexts{"1.234567890123E-03", "-2.345678901234E-04", "3.456789012345E-07",
                                       "-4.567890123456E-10", "100.25"};
    // Scan channels are 1-based while the simulator's seeded-value helpers take 0-based indices:
    // channel 1 in Ω expects channelResistance(0), and channel 14 in %RH expects
    // channelTemperature(13).
    if (model == QLatin1String("KV40-12-4")) {
        return {maker<CollectionKV40_12NTC_4RH>(),
                "DAQ-KV4012",
                familySettings("DAQ-KV4012", "9600"),
                {channel(2, thermistor, rt, Vocabulary::Auto, Celsius),
                 channel(5, thermistor, Vocabulary::ThermistorTr, Vocabulary::Auto, Ohm)},
                0x0003,
                QByteArray::fromHex("12000000"),
                withCoefficients(channel(3, thermistor, rt, Vocabulary::Auto, Celsius), coefficientTexts),
                {channel(1, thermistor, rt, Vocabulary::Auto, Ohm),
                 channel(4, thermistor, rt, Vocabulary::Auto, Celsius),
                 channel(14, Vocabulary::Humidity, Vocabulary::Auto, Vocabulary::Auto,
                         Vocabulary::RelativeHumidity)},
                {channelResistance(0), channelTemperature(3), channelTemperature(13)}};
    }
    if (model == QLatin1String("KV40-RTD-36CH")) {
        const QString pt = Vocabulary::Platinum;
        return {maker<CollectionKV40_RTD_36CH>(),
                "DAQ-RTD36C",
                familySettings("DAQ-RTD36C", "9600"),
                {channel(1, pt, Vocabulary::PlatinumCvd, Vocabulary::ThreeWire, Celsius),
                 channel(36, pt, Vocabulary::PlatinumIts90, Vocabulary::FourWire, Ohm)},
                0x000D,
                QByteArray::fromHex("0100000008000000"),
                withCoefficients(channel(7, pt, Vocabulary::PlatinumPt, Vocabulary::FourWire, Celsius),
                                 coefficientTexts),
                {channel(2, pt, Vocabulary::PlatinumIts90, Vocabulary::FourWire, Celsius),
                 channel(30, pt, Vocabulary::PlatinumIts90, Vocabulary::FourWire, Ohm)},
                {channelTemperature(1), channelResistance(29)}};
    }
    // The thermocouple logger differs in version and filter, keeps no coefficients, and reports
    // scan values as floats.
    if (model == QLatin1String("KV40-TC")) {
        const QString tc = Vocabulary::Thermocouple;
        return {
            maker<CollectionKV40_TC_68CH>(),
            "DAQ-TC68CH",
            {"DAQ-TC68CH", "0203", "01", "9600", "192.168.1.150", "255.255.255.0", "5000", "3"},
            {channel(1, tc, "J", Vocabulary::Auto, Celsius), channel(68, tc, "J", Vocabulary::Auto, "mV")},
            Kv40Tc::ChannelState,
            QByteArray::fromHex("01000000000000000800"),
            Struct_Channel(),
            {channel(3, tc, "K", Vocabulary::Auto, "mV"), channel(60, tc, "K", Vocabulary::Auto, Celsius)},
            asFloats({channelVoltage(2), channelTemperature(59)})};
    }
    // Any model string not matched above falls through to the KV40-NTC-32CH scenario, which runs
    // at 115200 baud and reports floats.
    return {maker<CollectionKV40_NTC_32CH>(),
            "DAQ-NA32CH",
            familySettings("DAQ-NA32CH", "115200"),
            {channel(4, thermistor, rt, Vocabulary::FourWire, Celsius),
             channel(32, thermistor, rt, Vocabulary::TwoWire, Ohm)},
            0x0003,
            QByteArray::fromHex("08000080"),
            withCoefficients(channel(9, thermistor, rt, Vocabulary::TwoWire, Celsius), coefficientTexts),
            {channel(6, thermistor, rt, Vocabulary::TwoWire, Ohm),
             channel(20, thermistor, rt, Vocabulary::TwoWire, Celsius)},
            asFloats({channelResistance(5), channelTemperature(19)})};
}

} // namespace

class KvScenariosTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { noLoggerPauses(); }

    void scenario_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<SimEndpoint::Link>("link");
        // Each of the four models becomes two rows, one over a pty and one over TCP.
        for (const char *model : {"KV40-12-4", "KV40-RTD-36CH", "KV40-TC", "KV40-NTC-32CH"}) {
            QTest::addRow("%s pty", model) << QString::fromLatin1(model) << SimEndpoint::Link::Pty;
            QTest::addRow("%s tcp", model) << QString::fromLatin1(model) << SimEndpoint::Link::Tcp;
        }
    }
    void scenario()
    {
        QFETCH(QString, model);
        QFETCH(SimEndpoint::Link, link);
        // The leading :: is needed because the slot scenario() hides the free function of the same
        // name.
        const Scenario s = ::scenario(model);
        // The thermocouple set-up pause is zeroed only while opening and setting channels, then
        // the saved pacing is restored so the other steps keep their usual pacing.
        const Pacing saved = Pacing::instance();
        Pacing quick = saved;
        quick.thermocoupleSetupPauseMs = 0;
        Pacing::setInstance(quick);
        // Opening must happen inside the quick pacing, since the driver may pause during its open.
        Opened<CollectionMultiChannel> o(ModbusSim::createMultiChannel(model), link, s.make());
        Pacing::setInstance(saved);
        QVERIFY2(o.opened, qPrintable(o.result));
        QCOMPARE(o.result, s.modelText);

        QString serial, version, address, baud, ip, mask, port, filtering;
        // The out-parameters are passed in the same order as Scenario::settings, so the list
        // comparison checks each field in place.
        QVERIFY(o.driver->GetSystemInfo(serial, version, address, baud, ip, mask, port, filtering));
        QCOMPARE(QStringList({serial, version, address, baud, ip, mask, port, filtering}), s.settings);

        Pacing::setInstance(quick);
        QString error;
        const bool set = o.driver->SetChannel(s.setup, error);
        Pacing::setInstance(saved);
        QVERIFY2(set, qPrintable(error));
        // The byte count is halved to get a register count: "12000000" is four bytes, so two
        // 16-bit registers are read from bitmap.
        QCOMPARE(o.peer.sim->bytes(s.bitmap, s.bitmapBytes.size() / 2).toHex(), s.bitmapBytes.toHex());
        QList<Struct_Channel> back = s.setup;
        QVERIFY(o.driver->GetChannel(back));
        QStringList read;
        // GetChannel can return more channels than were set up; only lines whose first field
        // equals a set-up channel number are kept, in the order described(back) gives them, so
        // that order must also match the set-up.
        for (const QString &line : described(back)) {
            const QStringList fields = line.split(QLatin1Char(' '));
            for (const Struct_Channel &c : s.setup) {
                if (fields.first() == QString::number(c.Number))
                    read << line;
            }
        }
        QCOMPARE(read, described(s.setup));

        if (s.coefficients.Number != 0) {
            QVERIFY(o.driver->SetCoefficient(s.coefficients));
            Struct_Channel c = s.coefficients;
            // Clearing the coefficient fields makes every compared value come from the logger
            // rather than from the request.
            c.A = c.B = c.C = c.D = c.R0 = QString();
            QVERIFY(o.driver->GetCoefficient(c));
            // The RTD-36CH logger keeps R0, A, B and C; every other row compares A to D, so R0 is
            // left unchecked there.
            const QList<Coefficients::Field> fields =
                model == QLatin1String("KV40-RTD-36CH")
                    ? QList<Coefficients::Field>{Coefficients::R0, Coefficients::A, Coefficients::B,
                                                 Coefficients::C}
                    : QList<Coefficients::Field>{Coefficients::A, Coefficients::B, Coefficients::C,
                                                 Coefficients::D};
            for (Coefficients::Field field : fields)
                QCOMPARE(Coefficients::get(c, field), Coefficients::get(s.coefficients, field));
        }

        // Scans at the first rate the driver offers, with an interval of 1.0, over the scenario's
        // scan channels in their listed order.
        QVERIFY(o.driver->SetScanInfo(o.driver->GetRateList().first(), 1.0, s.scan));
        QList<double> values;
        QVERIFY(o.driver->ReadValues(values));
        // The comparison is exact, which is why the float-reporting rows wrap their expectations
        // in asFloats.
        QCOMPARE(values, s.values);
    }
};

TOVREL_TEST_MAIN(KvScenariosTest)
#include "tst_kvscenarios.moc"
