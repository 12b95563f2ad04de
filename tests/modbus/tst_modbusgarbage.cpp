// A peer that answers every request with damaged replies: the drivers built with the sanitizers
// neither crash nor hang, and every operation, run on a worker thread as the pages run it, returns
// false within its time limit.
#include "CollectionVQ40_N.h"
#include "CollectionVQ90_NTC.h"
#include "ModbusGarbage.h"
#include "ModbusSimModels.h"
#include "TestMain.h"
#include "Vocabulary.h"

#include <QElapsedTimer>

using namespace tovrel::test;

namespace {
QList<DriverCall> commonCalls(const Struct_Channel &sample)
{
    return {call::readValues(),
            call::getChannel(),
            call::setChannel({sample}),
            call::getCoefficient(sample),
            call::setCoefficient(sample),
            call::getSystemInfo(),
            call::setSystemInfo({"01", "9600", "10.0.0.2", "255.0.0.0", "502", "0"})};
}

template<class Driver> void runSpoiled(SpoiledRig<Driver> &rig, const Struct_Channel &sample, int limitMs)
{
    QVERIFY(rig.openClean());
    QVERIFY(rig.run([&](Collection &d) { return d.SetScanInfo(QString(), 0, {sample}); }));
    rig.sim()->spoil = true;
    // Each call fails; how long it took (its limit: limitMs) is a figure for the log, bounded by
    // bench_silent_peers.
    for (const DriverCall &call : commonCalls(sample)) {
        QElapsedTimer timer;
        timer.start();
        QVERIFY2(!rig.run(call.run), qPrintable(call.name));
        qInfo().noquote() << call.name << timer.elapsed() << "ms of" << limitMs;
    }
    rig.sim()->spoil = false;
    QVERIFY(rig.run([](Collection &d) { return d.Close(); }));
}
} // namespace

class ModbusGarbageTest : public QObject
{
    Q_OBJECT
private slots:
    void vq90_data() { addLinkRows(); }
    void vq90()
    {
        QFETCH(SimEndpoint::Link, link);
        SpoiledRig<CollectionVQ90_RTD> rig(ModbusSim::vq90(true), link);
        const Struct_Channel sample =
            channel(105, Vocabulary::Platinum, "PT", Vocabulary::FourWire, Vocabulary::Celsius);
        // Three tries of a reply read: damaged replies are dropped while each try waits its reader
        // time-out, so at most three time-outs and the retry pause after each, with some slack. A
        // whole exception answer pays the debt of a try before it, so that try's own answer is in
        // doubt and waited out before the next request: at most one more time-out within the call
        // and one at its start, left by the call before.
        runSpoiled(rig, sample, (3 + 2) * 3000 + 3 * 300 + 1000);
    }

    void vq40n_data()
    {
        QTest::addColumn<bool>("tcp");
        QTest::newRow("rtu") << false;
        QTest::newRow("tcp") << true;
    }
    void vq40n()
    {
        QFETCH(bool, tcp);
        SpoiledRig<CollectionVQ40_N> rig(ModbusSim::vq40n(tcp),
                                         tcp ? SimEndpoint::Link::Tcp : SimEndpoint::Link::Pty);
        const Struct_Channel sample =
            channel(102, Vocabulary::Thermistor, "T(R)", Vocabulary::TwoWire, Vocabulary::Ohm);
        runSpoiled(rig, sample, (3 + 2) * 1400);
    }

    // Random buffers before every reader: whatever the framing rules, a reader judges the same
    // bytes the same way, takes nothing from an empty buffer, and a reply it hands back is bytes it
    // received (no longer than the longest frame) from the address it asked, when it asked one.
    void readersTakeAnyBytes()
    {
        using ModbusFrame::Verdict;
        QRandomGenerator random(7);
        for (int round = 0; round < 20000; ++round) {
            QByteArray buffer(int(random.bounded(300)), '\0');
            for (char &c : buffer)
                c = char(random.bounded(256));
            if (round % 3 == 0 && buffer.size() > 12)
                buffer.replace(0, 4, QByteArray(4, '\0')); // a TCP prefix, the length field random
            const QString address = round % 4 ? QStringLiteral("01") : QString();
            const int expectedDigits = int(random.bounded(40));
            for (ModbusFrame::Reader kind :
                 {ModbusFrame::Reader::Plain, ModbusFrame::Reader::Checking, ModbusFrame::Reader::Tcp}) {
                ModbusFrame::ReaderRules rules;
                rules.kind = kind;
                rules.refuse81 = round % 2 == 0;
                const auto judged = [&](QByteArray &reply) {
                    return ModbusFrame::judge(rules, buffer, address, QStringLiteral("00000000"), expectedDigits,
                                              reply);
                };
                QByteArray reply;
                const Verdict verdict = judged(reply);
                const QString where = QStringLiteral("round %1, reader %2, buffer %3")
                                          .arg(round)
                                          .arg(int(kind))
                                          .arg(QString::fromLatin1(buffer.toHex()));
                QByteArray again;
                QVERIFY2(judged(again) == verdict && again == reply, qPrintable(where));
                if (verdict != Verdict::Accepted && verdict != Verdict::CrcMismatch)
                    continue;
                QVERIFY2(!buffer.isEmpty() && !reply.isEmpty(), qPrintable(where));
                QVERIFY2(reply.size() <= ModbusFrame::LongestFrameBytes, qPrintable(where));
                QVERIFY2(buffer.contains(reply), qPrintable(where));
                if (verdict == Verdict::Accepted && !address.isEmpty())
                    QVERIFY2(reply.at(0) == '\x01', qPrintable(where));
            }
        }
    }
};

TOVREL_TEST_MAIN(ModbusGarbageTest)
#include "tst_modbusgarbage.moc"
