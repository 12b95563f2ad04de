// The VQ70, VQ80 and VQ40-L drivers against a logger that opens normally and then answers
// nonsense: every operation fails cleanly and within its reply limits, and nothing crashes (the
// sanitizer build watches memory).
#include "ScpiGarbage.h"
#include "ScpiLoggers.h"
#include "TestMain.h"
#include "Vocabulary.h"

using namespace tovrel::test;

namespace {

struct Logger
{
    QString model;
    int openRequests;
    Struct_Channel valid;
};

// The operations of a driver, with a channel that the model has.
QMap<QString, Operation> operations(const Struct_Channel &valid)
{
    QMap<QString, Operation> table =
        garbageOperations({valid}, {"9600", "127.0.0.2", "255.0.0.0", "5025", "0"});
    table.insert(QStringLiteral("Scan"), [](Collection &d) {
        QList<double> v;
        return d.StartScan() && d.ReadOneScan(v);
    });
    return table;
}

QList<Logger> loggers()
{
    Struct_Channel rtd = channel(2, Vocabulary::Platinum, "ITS90", Vocabulary::FourWire, Vocabulary::Celsius);
    rtd.Parameter1 = "100Ω";
    return {{"VQ70", 2, rtd},
            {"VQ80", 2,
             channel(3, Vocabulary::ResistanceSensor, "ITS90", Vocabulary::FourWire, Vocabulary::Celsius)},
            {"VQ40-L", 4,
             channel(102, Vocabulary::Thermistor, "R(T)", Vocabulary::FourWire, Vocabulary::Celsius)}};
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
        GarbageRig rig(std::make_unique<GarbageProtocol>(which.model, mode, seed, opening),
                       SimEndpoint::Link::Tcp, driverFor(which.model)());
        const auto pacing = ScopedPacing::noScpiPauses();
        QVERIFY(rig.open());
        checkOperationsFail(rig, operations(which.valid), names, limitMs);
        // A close waits for its unlock reply; against a peer that never answers that only costs
        // time, so there the driver goes unclosed.
        if (mode == Garbage::RandomLines) {
            const auto closed = callOnWorker<bool>([&] { return rig.driver->Close(); }, 6000);
            QVERIFY(closed.has_value());
        } else {
            rig.driver.reset();
        }
    }
};

TOVREL_TEST_MAIN(LoggerGarbageTest)
#include "tst_loggergarbage.moc"
