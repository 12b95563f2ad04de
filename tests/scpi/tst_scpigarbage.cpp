// A logger that answers nonsense: every driver operation fails cleanly and in time, and nothing
// crashes (the sanitizer build watches memory).
#include "ScpiGarbage.h"
#include "ScpiLoggers.h"
#include "TestMain.h"
#include "Vocabulary.h"
#include "WorkerCall.h"

using namespace tovrel::test;

namespace {
// Answers the lock and the identification like the logger, everything else with garbage.
std::unique_ptr<SimProtocol> garbage(Garbage mode, quint32 seed)
{
    return std::make_unique<GarbageProtocol>(
        QStringLiteral("VQ20-NTC-V2"), mode, seed, [](const QByteArray &request, int) {
            return request.startsWith("SYST:KLOC") || request.startsWith("*IDN?");
        });
}

using Operation = std::function<bool(ScpiCollection &)>;

QList<Struct_Channel> twoChannels()
{
    return {channel(1, Vocabulary::Thermistor, QStringLiteral("R(T)"), Vocabulary::TwoWire,
                              Vocabulary::Celsius),
            channel(2, Vocabulary::Thermistor, QStringLiteral("T(R)"), Vocabulary::FourWire,
                              Vocabulary::Ohm)};
}

QMap<QString, Operation> operations()
{
    return {
        {QStringLiteral("GetChannel"),
         [](ScpiCollection &d) {
             QList<Struct_Channel> c;
             return d.GetChannel(c);
         }},
        {QStringLiteral("SetChannel"),
         [](ScpiCollection &d) {
             QString e;
             return d.SetChannel(twoChannels(), e);
         }},
        {QStringLiteral("SetScanInfo"),
         [](ScpiCollection &d) { return d.SetScanInfo(Vocabulary::Fast, 1.0, twoChannels()); }},
        {QStringLiteral("ReadValues"),
         [](ScpiCollection &d) {
             QList<double> v;
             return d.ReadValues(v);
         }},
        {QStringLiteral("SetCoefficient"),
         [](ScpiCollection &d) { return d.SetCoefficient(twoChannels().first()); }},
        {QStringLiteral("GetCoefficient"),
         [](ScpiCollection &d) {
             Struct_Channel c = twoChannels().first();
             return d.GetCoefficient(c);
         }},
        {QStringLiteral("GetSystemInfo"),
         [](ScpiCollection &d) {
             QString s, v, a, b, i, m, p, f;
             return d.GetSystemInfo(s, v, a, b, i, m, p, f);
         }},
        {QStringLiteral("SetSystemInfo"),
         [](ScpiCollection &d) {
             QString message;
             return d.SetSystemInfo({}, "9600", "10.0.0.2", "255.0.0.0", "5025", "1", message);
         }},
        {QStringLiteral("SetTime"),
         [](ScpiCollection &d) { return d.SetTime(QDateTime::currentDateTime()); }},
    };
}
} // namespace

class ScpiGarbageTest : public QObject
{
    Q_OBJECT
private slots:
    void everyOperationFails_data()
    {
        QTest::addColumn<Garbage>("mode");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<quint32>("seed");
        QTest::addColumn<int>("limitMs");
        const QStringList all = operations().keys();
        for (quint32 seed : {1u, 2u, 3u})
            QTest::newRow(qPrintable(QStringLiteral("random lines %1").arg(seed)))
                << Garbage::RandomLines << all << seed << 2000;
        QTest::newRow("truncated lines")
            << Garbage::TruncatedLines << QStringList{"GetChannel"} << 7u << 4500;
        QTest::newRow("silence") << Garbage::Silence << QStringList{"ReadValues"} << 7u << 4500;
    }
    void everyOperationFails()
    {
        QFETCH(Garbage, mode);
        QFETCH(QStringList, names);
        QFETCH(quint32, seed);
        QFETCH(int, limitMs);
        SimEndpoint sim(garbage(mode, seed), SimEndpoint::Link::Tcp);
        QVERIFY(sim.isListening());
        CollectionVQ20_NTC_V2 driver;
        const auto pacing = tovrel::test::ScopedPacing::noScpiPauses();
        QString result;
        QVERIFY(driver.Open(ToolComm::networkKind(), sim.address(), QString::number(sim.port()), result));
        const QMap<QString, Operation> table = operations();
        for (const QString &name : names) {
            const Operation operation = table.value(name);
            const auto done = tovrel::test::callOnWorker<bool>([&] { return operation(driver); }, limitMs);
            QVERIFY2(done.has_value(), qPrintable(name + " did not return in time"));
            QVERIFY2(!*done, qPrintable(name + " succeeded on nonsense"));
        }
        const auto closed = tovrel::test::callOnWorker<bool>([&] { return driver.Close(); }, 8000);
        QVERIFY(closed.has_value());
    }

    // Scan lines of random bytes over a serial port.
    void scanOnNonsense()
    {
        SimEndpoint sim(garbage(Garbage::RandomLines, 11), SimEndpoint::Link::Pty);
        QVERIFY(sim.isListening());
        CollectionVQ20_VS_V2 driver;
        QString result;
        // The identification comes from a thermistor logger: the thermocouple model refuses it.
        QVERIFY(!driver.Open(ToolComm::serialKind(), sim.address(), QStringLiteral("19200"), result));
        QCOMPARE(result, QStringLiteral("ID Error"));
        CollectionVQ20_NTC_V2 ntc;
        QVERIFY(ntc.Open(ToolComm::serialKind(), sim.address(), QStringLiteral("19200"), result));
        ntc.SetScanInfo(QString(), 1.0, twoChannels()); // the rate is refused, the channels are kept
        for (int i = 0; i < 20; ++i) {
            QList<double> values{1.0};
            const auto done = tovrel::test::callOnWorker<bool>(
                [&] { return ntc.StartScan() && ntc.ReadOneScan(values); }, 2000);
            QVERIFY(done.has_value());
            // A line of two fields counts as a scan, its nonsense fields as 0; anything else fails.
            QCOMPARE(values.size(), *done ? 2 : 0);
        }
        ntc.Close();
    }
};

TOVREL_TEST_MAIN(ScpiGarbageTest)
#include "tst_scpigarbage.moc"
