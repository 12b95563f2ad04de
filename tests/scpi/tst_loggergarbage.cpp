// The VQ70, VQ80 and VQ40-L drivers against a logger that opens normally and then answers
// nonsense: every operation fails cleanly and within its reply limits, and nothing crashes (the
// sanitizer build watches memory).
#include "CollectionVQ40_L.h"
#include "CollectionVQ70.h"
#include "CollectionVQ80.h"
#include "ScpiLoggers.h"
#include "ScpiGarbage.h"
#include "TestMain.h"
#include "Vocabulary.h"

using namespace tovrel::test;

namespace {

using Operation = std::function<bool(Collection &)>;

// The operations of a driver, with channels that the model has.
QMap<QString, Operation> operations(const Struct_Channel &valid)
{
    const QList<Struct_Channel> channels{valid};
    return {
        {"GetChannel",
         [](Collection &d) {
             QList<Struct_Channel> c;
             return d.GetChannel(c);
         }},
        {"SetChannel",
         [channels](Collection &d) {
             QString e;
             return d.SetChannel(channels, e);
         }},
        {"SetScanInfo", [channels](Collection &d) { return d.SetScanInfo(Vocabulary::Fast, 1.0, channels); }},
        {"ReadValues",
         [](Collection &d) {
             QList<double> v;
             return d.ReadValues(v);
         }},
        {"Scan",
         [](Collection &d) {
             QList<double> v;
             return d.StartScan() && d.ReadOneScan(v);
         }},
        {"SetCoefficient", [valid](Collection &d) { return d.SetCoefficient(valid); }},
        {"GetCoefficient",
         [valid](Collection &d) {
             Struct_Channel c = valid;
             return d.GetCoefficient(c);
         }},
        {"GetSystemInfo",
         [](Collection &d) {
             QString s, v, a, b, i, m, p, f;
             return d.GetSystemInfo(s, v, a, b, i, m, p, f);
         }},
        {"SetSystemInfo",
         [](Collection &d) {
             QString message;
             return d.SetSystemInfo({}, "9600", "127.0.0.2", "255.0.0.0", "5025", "0", message);
         }},
    };
}

struct Logger
{
    QString model;
    int openRequests;
    std::function<std::unique_ptr<ScpiCollection>()> create;
    Struct_Channel valid;
};

QList<Logger> loggers()
{
    Struct_Channel rtd =
        channel(2, Vocabulary::Platinum, "ITS90", Vocabulary::FourWire, Vocabulary::Celsius);
    rtd.Parameter1 = "100Ω";
    return {{"VQ70", 2, [] { return std::make_unique<CollectionVQ70>(); }, rtd},
            {"VQ80", 2, [] { return std::make_unique<CollectionVQ80>(); },
             channel(3, Vocabulary::ResistanceSensor, "ITS90", Vocabulary::FourWire,
                                 Vocabulary::Celsius)},
            {"VQ40-L", 4, [] { return std::make_unique<CollectionVQ40_L>(); },
             channel(102, Vocabulary::Thermistor, "R(T)", Vocabulary::FourWire,
                                 Vocabulary::Celsius)}};
}
} // namespace

class LoggerGarbageTest : public QObject
{
    Q_OBJECT
private slots:
    void everyOperationFails_data()
    {
        QTest::addColumn<int>("logger");
        QTest::addColumn<Garbage>("mode");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<quint32>("seed");
        QTest::addColumn<int>("limitMs");
        const QList<Logger> all = loggers();
        for (int i = 0; i < all.size(); ++i) {
            const QString model = all.at(i).model;
            const QStringList names = operations(all.at(i).valid).keys();
            for (quint32 seed : {1u, 2u})
                QTest::newRow(qPrintable(QStringLiteral("%1 random lines %2").arg(model).arg(seed)))
                    << i << Garbage::RandomLines << names << seed << 2500;
            // Nothing complete ever arrives: one reply limit and the operation gives up.
            QTest::newRow(qPrintable(model + " truncated lines"))
                << i << Garbage::TruncatedLines << QStringList{"GetChannel"} << 7u << 6500;
        }
        // The one-shot scan of the VQ80 triggers twice before it gives up; after the first trigger
        // went unanswered, the second waits up to one reply limit for a late answer to pass.
        QTest::newRow("VQ80 silence") << 1 << Garbage::Silence << QStringList{"ReadValues"} << 7u << 13500;
    }
    void everyOperationFails()
    {
        QFETCH(int, logger);
        QFETCH(Garbage, mode);
        QFETCH(QStringList, names);
        QFETCH(quint32, seed);
        QFETCH(int, limitMs);
        const Logger which = loggers().at(logger);
        // The open's requests are answered properly, everything after them is garbage.
        const auto opening = [open = which.openRequests](const QByteArray &, int index) {
            return index < open;
        };
        SimEndpoint sim(std::make_unique<GarbageProtocol>(which.model, mode, seed, opening),
                        SimEndpoint::Link::Tcp);
        QVERIFY(sim.isListening());
        const std::unique_ptr<ScpiCollection> driver = which.create();
        const auto pacing = tovrel::test::ScopedPacing::noScpiPauses();
        QString result;
        const auto opened = tovrel::test::callOnWorker<bool>([&] {
            return driver->Open(ToolComm::networkKind(), sim.address(), QString::number(sim.port()), result);
        });
        QVERIFY(opened.has_value() && *opened);
        const QMap<QString, Operation> table = operations(which.valid);
        for (const QString &name : names) {
            const Operation operation = table.value(name);
            const auto done = tovrel::test::callOnWorker<bool>([&] { return operation(*driver); }, limitMs);
            QVERIFY2(done.has_value(), qPrintable(name + " did not return in time"));
            QVERIFY2(!*done, qPrintable(name + " succeeded on nonsense"));
        }
        // A close waits for its unlock reply; against a peer that never answers that only costs time.
        if (mode == Garbage::RandomLines) {
            const auto closed = tovrel::test::callOnWorker<bool>([&] { return driver->Close(); }, 6000);
            QVERIFY(closed.has_value());
        }
    }
};

TOVREL_TEST_MAIN(LoggerGarbageTest)
#include "tst_loggergarbage.moc"
