// A logger that answers nonsense: every driver operation fails cleanly and in time, and nothing
// crashes (the sanitizer build watches memory).
#include "ScpiGarbage.h"
#include "ScpiLoggers.h"
#include "TestMain.h"
#include "Vocabulary.h"

using namespace tovrel::test;

namespace {
// Answers the lock and the identification like the logger, everything else with garbage.
std::unique_ptr<GarbageProtocol> garbage(Garbage mode, quint32 seed)
{
    return std::make_unique<GarbageProtocol>(NTC, mode, seed, [](const QByteArray &request, int) {
        return request.startsWith("SYST:KLOC") || request.startsWith("*IDN?");
    });
}

QList<Struct_Channel> twoChannels()
{
    return {
        channel(1, Vocabulary::Thermistor, QStringLiteral("R(T)"), Vocabulary::TwoWire, Vocabulary::Celsius),
        channel(2, Vocabulary::Thermistor, QStringLiteral("T(R)"), Vocabulary::FourWire, Vocabulary::Ohm)};
}

QMap<QString, Operation> operations()
{
    QMap<QString, Operation> table =
        garbageOperations(twoChannels(), {"9600", "10.0.0.2", "255.0.0.0", "5025", "1"});
    table.insert(QStringLiteral("SetTime"),
                 [](Collection &d) { return d.SetTime(QDateTime::currentDateTime()); });
    return table;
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
        GarbageRig rig(garbage(mode, seed), SimEndpoint::Link::Tcp,
                       std::make_unique<CollectionVQ20_NTC_V2>());
        const auto pacing = ScopedPacing::noScpiPauses();
        QVERIFY(rig.open());
        checkOperationsFail(rig, operations(), names, limitMs);
        const auto closed = callOnWorker<bool>([&] { return rig.driver->Close(); }, 8000);
        QVERIFY(closed.has_value());
    }

    // Scan lines of random bytes over a serial port.
    void scanOnNonsense()
    {
        const QString baud = QStringLiteral("19200");
        GarbageRig rig(garbage(Garbage::RandomLines, 11), SimEndpoint::Link::Pty,
                       std::make_unique<CollectionVQ20_NTC_V2>(), baud);
        CollectionVQ20_VS_V2 thermocouples;
        QString result;
        // The identification comes from a thermistor logger: the thermocouple model refuses it.
        QVERIFY(!rig.call<bool>([&] { return rig.peer.open(thermocouples, result, baud); }));
        QCOMPARE(result, QStringLiteral("ID Error"));
        QVERIFY(rig.open(result));
        // The rate is refused, the channels are kept.
        rig.call<bool>([&] { return rig.driver->SetScanInfo(QString(), 1.0, twoChannels()); });
        for (int i = 0; i < 20; ++i) {
            QList<double> values{1.0};
            const auto done = callOnWorker<bool>(
                [&] { return rig.driver->StartScan() && rig.driver->ReadOneScan(values); }, 2000);
            QVERIFY(done.has_value());
            // A line of two fields counts as a scan, its nonsense fields as 0; anything else fails.
            QCOMPARE(values.size(), *done ? 2 : 0);
        }
    }
};

TOVREL_TEST_MAIN(ScpiGarbageTest)
#include "tst_scpigarbage.moc"
