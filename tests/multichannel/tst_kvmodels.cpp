// Every KV logger through one table keyed by its model string: the driver the registry builds for
// the model, against the model's simulator map, opened over a pty, over TCP with RTU frames and
// over TCP with Modbus TCP frames where it speaks them (identification, settings, channel set-up
// with the bits it leaves in the logger, coefficients, a scan). A logger joins by adding a row to
// scenarioRows(), and its choice lists a row to tests/drivers/tst_modeldescriptions.cpp.
#include "CollectionRegistry.h"
#include "DriverRig.h"
#include "Kv40TcNtcSim.h"
#include "ModbusSimModels.h"
#include "MultiChannelRig.h"
#include "MultiChannelSim.h"
#include "TestMain.h"
#include "Vocabulary.h"

using namespace tovrel::test;
using namespace ModbusSim::MultiChannel;
using namespace Coefficients;

namespace {
const QString Celsius = Vocabulary::Celsius;
const QString Ohm = Vocabulary::Ohm;
const QString Rh = Vocabulary::RelativeHumidity;
const QString Thermistor = Vocabulary::Thermistor;
const QString Platinum = Vocabulary::Platinum;
const QString Humidity = Vocabulary::Humidity;
const QString Thermocouple = Vocabulary::Thermocouple;
const QString MilliVolt = QStringLiteral("mV");
const QString Auto = Vocabulary::Auto;
const QString TwoWire = Vocabulary::TwoWire;
const QString ThreeWire = Vocabulary::ThreeWire;
const QString FourWire = Vocabulary::FourWire;
const QString Rt = Vocabulary::ThermistorRt;
const QString Tr = Vocabulary::ThermistorTr;
const QString Other = Vocabulary::LinearOther;
const QString Pt = Vocabulary::PlatinumPt;
const QString Cvd = Vocabulary::PlatinumCvd;
const QString Its90 = Vocabulary::PlatinumIts90;

// How the test reaches the simulator: a pty, TCP with the logger answering RTU frames, or TCP with
// the logger answering Modbus TCP frames only.
enum class Reach { Pty, TcpRtu, TcpMbap };
const QList<Reach> EveryReach{Reach::Pty, Reach::TcpRtu, Reach::TcpMbap};
const QList<Reach> RtuOnly{Reach::Pty, Reach::TcpRtu};

QString reachName(Reach reach)
{
    return reach == Reach::Pty      ? QStringLiteral("pty")
           : reach == Reach::TcpRtu ? QStringLiteral("tcp rtu")
                                    : QStringLiteral("tcp mbap");
}

// One coefficient round trip: the values written for a function, where the write lands, and
// whether the logger keeps them as floats.
struct CoefficientCase
{
    quint32 number;
    QString function;
    QList<QPair<Field, double>> values;
    quint16 firstRegister;
    int registers;
    bool floats = false;
};

struct ScenarioRow
{
    QString model;     // the model string the registry builds the driver for
    QString simulator; // the simulator map
    QList<Reach> reaches;
    // GetSystemInfo: serial, version, address, baud rate, IP address, mask, port, filter.
    QStringList systemInfo;
    QList<Struct_Channel> setup;
    QList<QPair<quint16, QByteArray>> setupBits; // simulator registers after SetChannel, as hex
    QStringList readBack;                        // GetChannel of `setup`: "number type range wire unit"
    QList<CoefficientCase> coefficients;
    QList<Struct_Channel> scan;
    QList<double> scanValues;
};

QStringList seededInfo(const QString &modelText)
{
    return {modelText, "0102", "01", "9600", "192.168.1.150", "255.255.255.0", "5000", "0"};
}

double temperature(int number)
{
    return ModbusSim::channelTemperature(number - 1);
}
double resistance(int number)
{
    return ModbusSim::channelResistance(number - 1);
}
// The value as the loggers that keep floats hand it back.
double single(double value)
{
    return double(float(value));
}

const QList<QPair<Field, double>> FourDoubles{{A, 3.9083e-3}, {B, -5.775e-7}, {C, -4.183e-12}, {D, 1.0e-15}};
const QList<QPair<Field, double>> TwoFloats{{A, 1.0009765625}, {B, -0.123456789}};
const QList<QPair<Field, double>> SixDoubles{{R0, 100.0123456789}, {A, 3.9083e-3}, {B, -5.775e-7},
                                             {C, -4.183e-12},      {A4, 1.5e-5},   {B4, -2.5e-6}};

const QList<ScenarioRow> &scenarioRows()
{
    static const QList<ScenarioRow> rows{
        {"KV40-12-4",
         "KV40-12-4",
         EveryReach,
         seededInfo("DAQ-KV4012"),
         {channel(3, Thermistor, Tr, Auto, Celsius), channel(5, Thermistor, Other, Auto, Ohm),
          channel(13, Humidity, Auto, Auto, Rh)},
         {{Conversion, "9aa8aaaa00000000"}, {ChannelState32, "14100000"}},
         {"3 热敏电阻 T(R) Auto ℃", "5 热敏电阻 Other Auto Ω", "13 湿度 Auto Auto %RH",
          "14 湿度 Auto Auto %RH", "15 湿度 Auto Auto %RH", "16 湿度 Auto Auto %RH"},
         {{2, Rt, FourDoubles, 0x00A9, 16}, {4, Other, {{OffsetM, 1.25}, {OffsetB, -0.5}}, 0x00C9, 16}},
         {channel(1, Thermistor, Rt, Auto, Celsius), channel(2, Thermistor, Rt, Auto, Ohm),
          channel(13, Humidity, Auto, Auto, Rh)},
         {temperature(1), resistance(2), temperature(13)}},
        {"KV40-RTD-36CH",
         "KV40-RTD-36CH",
         EveryReach,
         seededInfo("DAQ-RTD36C"),
         {channel(1, Platinum, Pt, TwoWire, Celsius), channel(5, Platinum, Cvd, ThreeWire, Ohm),
          channel(36, Platinum, Its90, FourWire, Celsius)},
         {{WireBlock, "a8a9aaaa"}, {TypeBlock, "a8a9aaaa"}, {ChannelState64, "1100000008000000"}},
         {"1 铂电阻 PT 二线制 ℃", "5 铂电阻 CVD 三线制 Ω", "36 铂电阻 ITS90 四线制 ℃"},
         {{3, Its90, SixDoubles, 0x0191, 24}},
         {channel(1, Platinum, Its90, FourWire, Celsius), channel(3, Platinum, Its90, FourWire, Ohm),
          channel(36, Platinum, Its90, FourWire, Celsius)},
         {temperature(1), resistance(3), temperature(36)}},
        {"KV40-NTC",
         "KV40-NTC",
         EveryReach,
         seededInfo("DAQ-NTC16C"),
         {channel(2, Thermistor, Tr, Auto, Celsius), channel(9, Thermistor, Tr, Auto, Ohm),
          channel(16, Thermistor, Tr, Auto, Celsius)},
         {{Conversion, "0200"}, {ChannelState32, "02810000"}},
         {"2 热敏电阻 T(R) Auto ℃", "9 热敏电阻 T(R) Auto Ω", "16 热敏电阻 T(R) Auto ℃"},
         {{3, Rt, FourDoubles, 0x00B9, 16}, {3, Other, TwoFloats, 0x00B9, 4, true}},
         {channel(2, Thermistor, Rt, Auto, Celsius), channel(3, Thermistor, Rt, Auto, Ohm),
          channel(16, Thermistor, Rt, Auto, Celsius)},
         {temperature(2), resistance(3), temperature(16)}},
        {"KV40-NTC-36CH",
         "KV40-NTC-36CH",
         EveryReach,
         seededInfo("DAQ-NTC36C"),
         {channel(1, Thermistor, Rt, TwoWire, Celsius), channel(5, Thermistor, Other, ThreeWire, Ohm),
          channel(36, Thermistor, Rt, FourWire, Celsius)},
         {{WireBlock, "a8a9aaaa"}, {TypeBlock, "55545555"}, {ChannelState64, "1100000008000000"}},
         {"1 热敏电阻 R(T) 二线制 ℃", "5 热敏电阻 Other 三线制 Ω", "36 热敏电阻 R(T) 四线制 ℃"},
         {{2, Rt, FourDoubles, 0x0171, 16}, {2, Other, TwoFloats, 0x0171, 4, true}},
         {channel(1, Thermistor, Rt, FourWire, Celsius), channel(5, Thermistor, Rt, FourWire, Ohm),
          channel(36, Thermistor, Rt, FourWire, Celsius)},
         {temperature(1), resistance(5), temperature(36)}},
        {"KV40-RTD",
         "KV40-RTD",
         EveryReach,
         seededInfo("DAQ-RTD16C"),
         {channel(1, Platinum, Pt, Auto, Celsius), channel(6, Platinum, Cvd, Auto, Ohm),
          channel(16, Platinum, Its90, Auto, Celsius)},
         {{Conversion, "a8a6aaaa00000000"}, {ChannelState32, "21800000"}},
         {"1 铂电阻 PT Auto ℃", "6 铂电阻 CVD Auto Ω", "16 铂电阻 ITS90 Auto ℃"},
         {{2, Its90, SixDoubles, 0x00B1, 24}},
         {channel(1, Platinum, Its90, Auto, Celsius), channel(6, Platinum, Its90, Auto, Ohm),
          channel(16, Platinum, Its90, Auto, Celsius)},
         {temperature(1), resistance(6), temperature(16)}},
        {"KV50-RTD-32CH",
         "KV50-RTD-32CH",
         EveryReach,
         seededInfo("DAQ-RTD32C"),
         {channel(9, Platinum, Cvd, FourWire, Celsius), channel(20, Platinum, Pt, FourWire, Ohm),
          channel(32, Platinum, Its90, FourWire, Celsius)},
         {{Conversion, "aaaaa9aa2aaaaaaa"}, {ChannelState32, "00010880"}},
         {"9 铂电阻 CVD 四线制 ℃", "20 铂电阻 PT 四线制 Ω", "32 铂电阻 ITS90 四线制 ℃"},
         {{1, Pt, SixDoubles, 0x0119, 24}},
         {channel(9, Platinum, Its90, FourWire, Celsius), channel(20, Platinum, Its90, FourWire, Ohm),
          channel(32, Platinum, Its90, FourWire, Celsius)},
         {temperature(9), resistance(20), temperature(32)}},
        {"KV50-NTC-32CH",
         "KV50-NTC-32CH",
         EveryReach,
         seededInfo("DAQ-NTC32C"),
         {channel(6, Thermistor, Tr, Auto, Celsius), channel(7, Thermistor, Other, Auto, Ohm),
          channel(32, Thermistor, Rt, Auto, Celsius)},
         {{Conversion, "aa86aaaaaaaaaaaa"}, {ChannelState32, "60000080"}},
         {"6 热敏电阻 T(R) Auto ℃", "7 热敏电阻 Other Auto Ω", "32 热敏电阻 R(T) Auto ℃"},
         {{2, Tr, FourDoubles, 0x0129, 16}, {2, Other, TwoFloats, 0x0129, 4, true}},
         {channel(6, Thermistor, Rt, Auto, Celsius), channel(7, Thermistor, Rt, Auto, Ohm),
          channel(32, Thermistor, Rt, Auto, Celsius)},
         {temperature(6), resistance(7), temperature(32)}},
        {"KV40-TC",
         "KV40-TC",
         RtuOnly,
         {"DAQ-TC68CH", "0203", "01", "9600", "192.168.1.150", "255.255.255.0", "5000", "3"},
         {channel(1, Thermocouple, "J", Auto, Celsius), channel(68, Thermocouple, "J", Auto, MilliVolt)},
         {{ModbusSim::Kv40Tc::ChannelState, "01000000000000000800"}},
         {"1 热电偶 J Auto ℃", "68 热电偶 J Auto mV"},
         {},
         {channel(3, Thermocouple, "K", Auto, MilliVolt), channel(60, Thermocouple, "K", Auto, Celsius)},
         {single(ModbusSim::channelVoltage(2)), single(temperature(60))}},
        {"KV40-NTC-32CH",
         "KV40-NTC-32CH",
         EveryReach,
         {"DAQ-NA32CH", "0102", "01", "115200", "192.168.1.150", "255.255.255.0", "5000", "0"},
         {channel(4, Thermistor, Rt, FourWire, Celsius), channel(32, Thermistor, Rt, TwoWire, Ohm)},
         {{ModbusSim::Kv40Ntc32::WireMask, "08000000"}, {ChannelState32, "08000080"}},
         {"4 热敏电阻 R(T) 四线制 ℃", "32 热敏电阻 R(T) 二线制 Ω"},
         {{9, Rt, FourDoubles, 0x0199, 16}},
         {channel(6, Thermistor, Rt, TwoWire, Ohm), channel(20, Thermistor, Rt, TwoWire, Celsius)},
         {single(resistance(6)), single(temperature(20))}},
        {"KV70-NTC",
         "KV70-NTC",
         RtuOnly,
         {"KV70-NTC  ", "0102", "01", "9600", "", "", "", "0"},
         {channel(1, Thermistor, Rt, FourWire, Ohm)},
         {},
         {"1 热敏电阻 R(T) 四线制 Ω"},
         {{1, Rt, FourDoubles, 0x0099, 16}},
         {channel(1, Thermistor, Rt, FourWire, Celsius)},
         {temperature(1)}},
        {"KV70-RTD",
         "KV70-RTD",
         RtuOnly,
         {"KV70-RTD  ", "0102", "01", "9600", "", "", "", "0"},
         {channel(1, Platinum, Its90, FourWire, Celsius)},
         {},
         {"1 铂电阻 ITS90 四线制 ℃"},
         {{1, Its90, SixDoubles, 0x0099, 24}},
         {channel(1, Platinum, Its90, FourWire, Ohm)},
         {resistance(1)}},
    };
    return rows;
}

QString describe(const Struct_Channel &c)
{
    return QStringLiteral("%1 %2 %3 %4 %5").arg(c.Number).arg(c.Type, c.Range, c.Wire, c.Unit);
}

// The driver for `model`, opened on its simulator map as `reach` says.
struct OpenedModel : Opened<Collection>
{
    OpenedModel(const QString &model, const QString &simulator, Reach reach)
        : Opened<Collection>(withDialect(ModbusSim::createMultiChannel(simulator),
                                         [reach](ModbusSimDialect &d) {
                                             if (reach == Reach::TcpMbap)
                                                 d.framing = ModbusSimFraming::Tcp;
                                         }),
                             reach == Reach::Pty ? SimEndpoint::Link::Pty : SimEndpoint::Link::Tcp,
                             std::unique_ptr<Collection>(CreateCollection(model)))
    {
    }
};
} // namespace

Q_DECLARE_METATYPE(Reach)

class KvModelsTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        noLoggerPauses();
        // The thermocouple logger's pause after its set-up is its own test's matter.
        Pacing pacing = Pacing::instance();
        pacing.thermocoupleSetupPauseMs = 0;
        Pacing::setInstance(pacing);
    }

    void scenario_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<Reach>("reach");
        for (int i = 0; i < scenarioRows().size(); ++i) {
            for (Reach reach : scenarioRows().at(i).reaches)
                QTest::newRow(qPrintable(scenarioRows().at(i).model + " " + reachName(reach))) << i << reach;
        }
    }
    void scenario()
    {
        QFETCH(int, row);
        QFETCH(Reach, reach);
        const ScenarioRow &r = scenarioRows().at(row);
        OpenedModel o(r.model, r.simulator, reach);
        QVERIFY2(o.driver, "the registry builds no driver for the model");
        QVERIFY2(o.opened, qPrintable(o.result));
        QCOMPARE(o.result, r.systemInfo.first());

        QString serial, version, address, baud, ip, mask, port, filtering;
        QVERIFY(o.driver->GetSystemInfo(serial, version, address, baud, ip, mask, port, filtering));
        QCOMPARE(QStringList({serial, version, address, baud, ip, mask, port, filtering}), r.systemInfo);

        QString error;
        QVERIFY2(o.driver->SetChannel(r.setup, error), qPrintable(error));
        for (const auto &bits : r.setupBits)
            QCOMPARE(o.peer.sim->bytes(bits.first, bits.second.size() / 4).toHex(), bits.second);
        QList<Struct_Channel> read = r.setup;
        QVERIFY(o.driver->GetChannel(read));
        QStringList described;
        for (const Struct_Channel &c : read)
            described << describe(c);
        QCOMPARE(described, r.readBack);

        for (const CoefficientCase &k : r.coefficients) {
            Struct_Channel written = channel(k.number, QString(), k.function, QString(), Celsius);
            for (const auto &value : k.values)
                Coefficients::set(written, value.first, value.second);
            o.peer.sim->clearWrites();
            QVERIFY2(o.driver->SetCoefficient(written), qPrintable(k.function));
            const auto writes = o.peer.sim->writes();
            QCOMPARE(writes.size(), 1);
            QCOMPARE(writes.first().first, k.firstRegister);
            QCOMPARE(writes.first().second.size(), k.registers);
            Struct_Channel back = channel(k.number, QString(), k.function, QString(), Celsius);
            QVERIFY(o.driver->GetCoefficient(back));
            for (const auto &value : k.values) {
                const double expected = k.floats ? double(float(value.second)) : value.second;
                QCOMPARE(Coefficients::text(Coefficients::get(back, value.first)),
                         Coefficients::text(expected));
            }
            QCOMPARE(back.Parameter1, QStringLiteral("NULL"));
        }

        QVERIFY(o.driver->SetScanInfo(o.driver->GetRateList().first(), 1.0, r.scan));
        QList<double> values;
        QVERIFY(o.driver->ReadValues(values));
        QCOMPARE(values, r.scanValues);
        QVERIFY(o.driver->Close());
    }
};

TOVREL_TEST_MAIN(KvModelsTest)
#include "tst_kvmodels.moc"
