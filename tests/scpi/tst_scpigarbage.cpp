// A logger that answers nonsense: every driver operation fails cleanly and in time, and nothing
// crashes (the sanitizer build watches memory).
#include "ScpiRig.h"
#include "TestMain.h"
#include "WorkerCall.h"

#include <QRandomGenerator>

namespace {
enum class Mode { RandomLines, TruncatedLines, Silence };

// Answers the lock and the identification like the logger, everything else by `mode`.
class GarbageProtocol : public SimProtocol
{
public:
    GarbageProtocol(Mode mode, quint32 seed)
        : m_mode(mode)
        , m_random(seed)
        , m_logger(ScpiSim::create(QStringLiteral("VQ20-NTC-V2")))
    {
    }

    QList<SimExchange> take(QByteArray &input) override
    {
        QList<SimExchange> exchanges = m_logger->take(input);
        for (SimExchange &exchange : exchanges) {
            if (exchange.request.startsWith("SYST:KLOC") || exchange.request.startsWith("*IDN?"))
                continue;
            exchange.reply = nonsense();
        }
        return exchanges;
    }

private:
    QByteArray nonsense()
    {
        QByteArray bytes(int(m_random.bounded(1, 200)), '\0');
        for (char &byte : bytes)
            byte = char(m_random.bounded(256));
        switch (m_mode) {
        case Mode::RandomLines:
            return bytes + '\n';
        case Mode::TruncatedLines:
            return bytes.replace('\n', ' ').left(12);
        case Mode::Silence:
            break;
        }
        return QByteArray();
    }

    Mode m_mode;
    QRandomGenerator m_random;
    std::unique_ptr<ScpiSimProtocol> m_logger;
};

using Operation = std::function<bool(ScpiCollection &)>;

QList<Struct_Channel> twoChannels()
{
    return {scpitest::channel(1, QStringLiteral("热敏电阻"), QStringLiteral("R(T)"), QStringLiteral("二线制"),
                              QStringLiteral("℃")),
            scpitest::channel(2, QStringLiteral("热敏电阻"), QStringLiteral("T(R)"), QStringLiteral("四线制"),
                              QStringLiteral("Ω"))};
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
         [](ScpiCollection &d) { return d.SetScanInfo(QStringLiteral("快速"), 1.0, twoChannels()); }},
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

Q_DECLARE_METATYPE(Mode)

class ScpiGarbageTest : public QObject
{
    Q_OBJECT
private slots:
    void everyOperationFails_data()
    {
        QTest::addColumn<Mode>("mode");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<quint32>("seed");
        QTest::addColumn<int>("limitMs");
        const QStringList all = operations().keys();
        for (quint32 seed : {1u, 2u, 3u})
            QTest::newRow(qPrintable(QStringLiteral("random lines %1").arg(seed)))
                << Mode::RandomLines << all << seed << 2000;
        QTest::newRow("truncated lines") << Mode::TruncatedLines << QStringList{"GetChannel"} << 7u << 4500;
        QTest::newRow("silence") << Mode::Silence << QStringList{"ReadValues"} << 7u << 4500;
    }
    void everyOperationFails()
    {
        QFETCH(Mode, mode);
        QFETCH(QStringList, names);
        QFETCH(quint32, seed);
        QFETCH(int, limitMs);
        SimEndpoint sim(std::make_unique<GarbageProtocol>(mode, seed), SimEndpoint::Link::Tcp);
        QVERIFY(sim.isListening());
        CollectionVQ20_NTC_V2 driver;
        driver.SetPauses(0, 0);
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
        SimEndpoint sim(std::make_unique<GarbageProtocol>(Mode::RandomLines, 11), SimEndpoint::Link::Pty);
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
