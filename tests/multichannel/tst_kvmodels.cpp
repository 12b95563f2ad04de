// Every KV logger through one table keyed by its model string: the driver the registry builds for
// the model, against the model's simulator map, opened over a pty, over TCP with RTU frames and
// over TCP with Modbus TCP frames where it speaks them (identification, settings, channel set-up
// with the bits it leaves in the logger, coefficients, a scan). A logger joins by adding a row to
// scenarioRows(), and its choice lists a row to tests/drivers/tst_modeldescriptions.cpp.
#include "CollectionRegistry.h"
#include "Kv40TcNtcSim.h"
#include "ModbusPacing.h"
#include "ModbusSimModels.h"
#include "MultiChannelScenarios.h"
#include "TestMain.h"

using namespace tovrel::test;
using namespace ModbusSim::MultiChannel;
using namespace Coefficients;

namespace {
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

// Channels are written as they read back: "number type function wiring unit".
struct ScenarioRow
{
    QString model; // the model string the registry builds the driver for, and its simulator map
    QList<Reach> reaches;
    // GetSystemInfo: serial, version, address, baud rate, IP address, mask, port, filter.
    QStringList systemInfo;
    QStringList setup;                           // SetChannel, then GetChannel reads it back
    QList<QPair<quint16, QByteArray>> setupBits; // simulator registers after SetChannel, as hex
    QList<CoefficientCase> coefficients;
    QStringList scan;           // a value each: the temperature for ℃ and %RH, else what the unit names
    bool singleValues = false;  // the logger hands its values back as floats
    QStringList alsoReadBack{}; // channels GetChannel reads back beyond the set-up
};

QStringList seededInfo(const QString &modelText)
{
    return {modelText, "0102", "01", "9600", "192.168.1.150", "255.255.255.0", "5000", "0"};
}

QList<Struct_Channel> records(const QStringList &texts)
{
    QList<Struct_Channel> channels;
    for (const QString &text : texts) {
        const QStringList f = text.split(QLatin1Char(' '));
        channels << channel(f.at(0).toUInt(), f.at(1), f.at(2), f.at(3), f.at(4));
    }
    return channels;
}

// The simulator's seeded value for a scanned channel.
double scanValue(const Struct_Channel &c, bool single)
{
    const int index = int(c.Number) - 1;
    const double value = c.Unit == Ohm         ? ModbusSim::channelResistance(index)
                         : c.Unit == MilliVolt ? ModbusSim::channelVoltage(index)
                                               : ModbusSim::channelTemperature(index);
    return single ? double(float(value)) : value;
}

const QList<QPair<Field, double>> FourDoubles{{A, 3.9083e-3}, {B, -5.775e-7}, {C, -4.183e-12}, {D, 1.0e-15}};
const QList<QPair<Field, double>> TwoFloats{{A, 1.0009765625}, {B, -0.123456789}};
const QList<QPair<Field, double>> SixDoubles{{R0, 100.0123456789}, {A, 3.9083e-3}, {B, -5.775e-7},
                                             {C, -4.183e-12},      {A4, 1.5e-5},   {B4, -2.5e-6}};

const QList<ScenarioRow> &scenarioRows()
{
    static const QList<ScenarioRow> rows{
        {"KV40-12-4",
         EveryReach,
         seededInfo("DAQ-KV4012"),
         {"3 热敏电阻 T(R) Auto ℃", "5 热敏电阻 Other Auto Ω", "13 湿度 Auto Auto %RH"},
         {{Conversion, "9aa8aaaa00000000"}, {ChannelState32, "14100000"}},
         {{2, Rt, FourDoubles, 0x00A9, 16}, {4, Other, {{OffsetM, 1.25}, {OffsetB, -0.5}}, 0x00C9, 16}},
         {"1 热敏电阻 R(T) Auto ℃", "2 热敏电阻 R(T) Auto Ω", "13 湿度 Auto Auto %RH"},
         false,
         {"14 湿度 Auto Auto %RH", "15 湿度 Auto Auto %RH", "16 湿度 Auto Auto %RH"}},
        {"KV40-RTD-36CH",
         EveryReach,
         seededInfo("DAQ-RTD36C"),
         {"1 铂电阻 PT 二线制 ℃", "5 铂电阻 CVD 三线制 Ω", "36 铂电阻 ITS90 四线制 ℃"},
         {{WireBlock, "a8a9aaaa"}, {TypeBlock, "a8a9aaaa"}, {ChannelState64, "1100000008000000"}},
         {{3, Its90, SixDoubles, 0x0191, 24}},
         {"1 铂电阻 ITS90 四线制 ℃", "3 铂电阻 ITS90 四线制 Ω", "36 铂电阻 ITS90 四线制 ℃"}},
        {"KV40-NTC",
         EveryReach,
         seededInfo("DAQ-NTC16C"),
         {"2 热敏电阻 T(R) Auto ℃", "9 热敏电阻 T(R) Auto Ω", "16 热敏电阻 T(R) Auto ℃"},
         {{Conversion, "0200"}, {ChannelState32, "02810000"}},
         {{3, Rt, FourDoubles, 0x00B9, 16}, {3, Other, TwoFloats, 0x00B9, 4, true}},
         {"2 热敏电阻 R(T) Auto ℃", "3 热敏电阻 R(T) Auto Ω", "16 热敏电阻 R(T) Auto ℃"}},
        {"KV40-NTC-36CH",
         EveryReach,
         seededInfo("DAQ-NTC36C"),
         {"1 热敏电阻 R(T) 二线制 ℃", "5 热敏电阻 Other 三线制 Ω", "36 热敏电阻 R(T) 四线制 ℃"},
         {{WireBlock, "a8a9aaaa"}, {TypeBlock, "55545555"}, {ChannelState64, "1100000008000000"}},
         {{2, Rt, FourDoubles, 0x0171, 16}, {2, Other, TwoFloats, 0x0171, 4, true}},
         {"1 热敏电阻 R(T) 四线制 ℃", "5 热敏电阻 R(T) 四线制 Ω", "36 热敏电阻 R(T) 四线制 ℃"}},
        {"KV40-RTD",
         EveryReach,
         seededInfo("DAQ-RTD16C"),
         {"1 铂电阻 PT Auto ℃", "6 铂电阻 CVD Auto Ω", "16 铂电阻 ITS90 Auto ℃"},
         {{Conversion, "a8a6aaaa00000000"}, {ChannelState32, "21800000"}},
         {{2, Its90, SixDoubles, 0x00B1, 24}},
         {"1 铂电阻 ITS90 Auto ℃", "6 铂电阻 ITS90 Auto Ω", "16 铂电阻 ITS90 Auto ℃"}},
        {"KV50-RTD-32CH",
         EveryReach,
         seededInfo("DAQ-RTD32C"),
         {"9 铂电阻 CVD 四线制 ℃", "20 铂电阻 PT 四线制 Ω", "32 铂电阻 ITS90 四线制 ℃"},
         {{Conversion, "aaaaa9aa2aaaaaaa"}, {ChannelState32, "00010880"}},
         {{1, Pt, SixDoubles, 0x0119, 24}},
         {"9 铂电阻 ITS90 四线制 ℃", "20 铂电阻 ITS90 四线制 Ω", "32 铂电阻 ITS90 四线制 ℃"}},
        {"KV50-NTC-32CH",
         EveryReach,
         seededInfo("DAQ-NTC32C"),
         {"6 热敏电阻 T(R) Auto ℃", "7 热敏电阻 Other Auto Ω", "32 热敏电阻 R(T) Auto ℃"},
         {{Conversion, "aa86aaaaaaaaaaaa"}, {ChannelState32, "60000080"}},
         {{2, Tr, FourDoubles, 0x0129, 16}, {2, Other, TwoFloats, 0x0129, 4, true}},
         {"6 热敏电阻 R(T) Auto ℃", "7 热敏电阻 R(T) Auto Ω", "32 热敏电阻 R(T) Auto ℃"}},
        {"KV40-TC",
         RtuOnly,
         {"DAQ-TC68CH", "0203", "01", "9600", "192.168.1.150", "255.255.255.0", "5000", "3"},
         {"1 热电偶 J Auto ℃", "68 热电偶 J Auto mV"},
         {{ModbusSim::Kv40Tc::ChannelState, "01000000000000000800"}},
         {},
         {"3 热电偶 K Auto mV", "60 热电偶 K Auto ℃"},
         true},
        {"KV40-NTC-32CH",
         EveryReach,
         {"DAQ-NA32CH", "0102", "01", "115200", "192.168.1.150", "255.255.255.0", "5000", "0"},
         {"4 热敏电阻 R(T) 四线制 ℃", "32 热敏电阻 R(T) 二线制 Ω"},
         {{ModbusSim::Kv40Ntc32::WireMask, "08000000"}, {ChannelState32, "08000080"}},
         {{9, Rt, FourDoubles, 0x0199, 16}},
         {"6 热敏电阻 R(T) 二线制 Ω", "20 热敏电阻 R(T) 二线制 ℃"},
         true},
        {"KV70-NTC",
         RtuOnly,
         {"KV70-NTC  ", "0102", "01", "9600", "", "", "", "0"},
         {"1 热敏电阻 R(T) 四线制 Ω"},
         {},
         {{1, Rt, FourDoubles, 0x0099, 16}},
         {"1 热敏电阻 R(T) 四线制 ℃"}},
        {"KV70-RTD",
         RtuOnly,
         {"KV70-RTD  ", "0102", "01", "9600", "", "", "", "0"},
         {"1 铂电阻 ITS90 四线制 ℃"},
         {},
         {{1, Its90, SixDoubles, 0x0099, 24}},
         {"1 铂电阻 ITS90 四线制 Ω"}},
    };
    return rows;
}

// The driver for `model`, opened on its simulator map as `reach` says.
struct OpenedModel : Opened<Collection>
{
    OpenedModel(const QString &model, Reach reach)
        : Opened<Collection>(withDialect(ModbusSim::createMultiChannel(model),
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
        changePacing([](ModbusPacing &pacing) { pacing.thermocoupleSetupPauseMs = 0; });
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
        OpenedModel o(r.model, reach);
        QVERIFY2(o.driver, "the registry builds no driver for the model");
        QVERIFY2(o.opened, qPrintable(o.openResult));
        QCOMPARE(o.openResult, r.systemInfo.first());

        QCOMPARE(systemInfoFields(o), r.systemInfo);

        QString error;
        QVERIFY2(o.run([&](auto &d) { return d.SetChannel(records(r.setup), error); }), qPrintable(error));
        for (const auto &bits : r.setupBits)
            QCOMPARE(o.peer.sim->bytes(bits.first, bits.second.size() / 4).toHex(), bits.second);
        QList<Struct_Channel> read = records(r.setup);
        QVERIFY(o.run([&](auto &d) { return d.GetChannel(read); }));
        QCOMPARE(described(read), r.setup + r.alsoReadBack);

        for (const CoefficientCase &k : r.coefficients) {
            Struct_Channel written = channel(k.number, QString(), k.function, QString(), Celsius);
            for (const auto &value : k.values)
                Coefficients::set(written, value.first, value.second);
            o.peer.sim->clearWrites();
            QVERIFY2(o.run([&](auto &d) { return d.SetCoefficient(written); }), qPrintable(k.function));
            QCOMPARE(onlyWrite(o), std::make_pair(k.firstRegister, k.registers));
            Struct_Channel back = channel(k.number, QString(), k.function, QString(), Celsius);
            QVERIFY(o.run([&](auto &d) { return d.GetCoefficient(back); }));
            for (const auto &value : k.values) {
                const double expected = k.floats ? double(float(value.second)) : value.second;
                QCOMPARE(Coefficients::text(Coefficients::get(back, value.first)),
                         Coefficients::text(expected));
            }
            QCOMPARE(back.Parameter1, QStringLiteral("NULL"));
        }

        const QList<Struct_Channel> scan = records(r.scan);
        QVERIFY(o.run([&](auto &d) { return d.SetScanInfo(d.GetRateList().first(), 1.0, scan); }));
        QList<double> values;
        QVERIFY(o.run([&](auto &d) { return d.ReadValues(values); }));
        QList<double> expected;
        for (const Struct_Channel &c : scan)
            expected << scanValue(c, r.singleValues);
        QCOMPARE(values, expected);
        QVERIFY(o.run([&](auto &d) { return d.Close(); }));
    }
};

TOVREL_TEST_MAIN(KvModelsTest)
#include "tst_kvmodels.moc"
