// A reply cut short on the link, against the PN3A module and the KV40 thermocouple logger on
// their simulator models. Its beginning cannot be told from noise that copies an answer's start,
// so the cut answer stays owed up to its end: the answers that follow may pay it and the tries
// that sent them may be lost, but no call returns another's answer, and once the cut answer's
// late window is over the call is answered at once again.
#include "CollectionKV40_NTC_16CH.h"
#include "CollectionKV40_TC_68CH.h"
#include "CollectionPN3A.h"
#include "Kv40TcNtcSim.h"
#include "MultiChannelScenarios.h"
#include "TestMain.h"

#include <QElapsedTimer>
#include <QThread>

using namespace tovrel::test;

namespace {

using MakeDriver = std::function<std::unique_ptr<CollectionMultiChannel>()>;
using MakeSim = std::function<std::unique_ptr<ModbusSimProtocol>()>;
// The call under test, after whatever set-up it needs (sending nothing).
using Call = std::function<bool(CollectionMultiChannel &)>;

Call getCoefficient()
{
    return [](CollectionMultiChannel &d) {
        Struct_Channel c = channel(2, Thermistor, Other, Auto, Celsius);
        return d.GetCoefficient(c) && !c.A.isEmpty();
    };
}

// A scan of the first and the last channel.
Call readValues(const Struct_Channel &first, const Struct_Channel &last)
{
    return [first, last](CollectionMultiChannel &d) {
        QList<double> values;
        return d.SetScanInfo(Vocabulary::Standard, 1.0, {first, last}) && d.ReadValues(values) &&
               values.size() == 2;
    };
}

} // namespace

Q_DECLARE_METATYPE(MakeDriver)
Q_DECLARE_METATYPE(MakeSim)
Q_DECLARE_METATYPE(Call)

class CutReplyTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { noModulePauses(); }

    // The peer sends only the first half of one reply and answers every later request at once. The
    // call with the cut reply and the one after it may fail; once the late windows of their tries
    // are over the call succeeds with its usual requests.
    void nextAnswerTaken_data()
    {
        QTest::addColumn<MakeDriver>("driver");
        QTest::addColumn<MakeSim>("sim");
        QTest::addColumn<SimEndpoint::Link>("link");
        QTest::addColumn<Call>("call");
        QTest::addColumn<bool>("triesAgain");
        const MakeDriver pn3a = [] { return std::make_unique<CollectionPN3A>(); };
        const MakeDriver kvTc = [] { return std::make_unique<CollectionKV40_TC_68CH>(); };
        const MakeDriver kvNtc = [] { return std::make_unique<CollectionKV40_NTC_16CH>(); };
        const MakeSim pn3aSim = [] { return ModbusSim::pn3a(); };
        const MakeSim kvTcSim = [] { return ModbusSim::kv40Tc68(); };
        const MakeSim kvNtcSim = [] { return ModbusSim::kv40Ntc16(); };
        const Call tcScan = readValues(channel(1, Thermocouple, QStringLiteral("K"), Auto, Celsius),
                                       channel(68, Thermocouple, QStringLiteral("K"), Auto, Celsius));
        const Call ntcScan =
            readValues(channel(1, Thermistor, Rt, Auto, Celsius), channel(16, Thermistor, Rt, Auto, Celsius));
        for (const SimEndpoint::Link link : {SimEndpoint::Link::Tcp, SimEndpoint::Link::Pty}) {
            const char *on = link == SimEndpoint::Link::Tcp ? "tcp" : "pty";
            QTest::addRow("PN3A coefficients, %s", on)
                << pn3a << pn3aSim << link << getCoefficient() << false;
            QTest::addRow("KV40-TC scan, %s", on) << kvTc << kvTcSim << link << tcScan << false;
            QTest::addRow("KV40-NTC scan, %s", on) << kvNtc << kvNtcSim << link << ntcScan << true;
        }
    }
    void nextAnswerTaken()
    {
        QFETCH(MakeDriver, driver);
        QFETCH(MakeSim, sim);
        QFETCH(SimEndpoint::Link, link);
        QFETCH(Call, call);
        QFETCH(bool, triesAgain);
        Opened<CollectionMultiChannel> o(sim(), link, driver());
        QVERIFY2(o.opened, qPrintable(o.openResult));
        QVERIFY(o.run(call));
        const int requests = o.peer.requests().size(); // of one call answered whole
        o.peer.endpoint->clearLog();

        o.peer.endpoint->cutNextReply();
        QElapsedTimer cut;
        cut.start();
        const bool answeredCut = o.run(call);
        qInfo("the call with the cut reply %s in %lld ms (tries again: %d)",
              answeredCut ? "answered" : "failed", cut.elapsed(), int(triesAgain));
        // The longest reply limit of these calls, a coefficient read's, and the line's time.
        QThread::msleep(3500);
        // The next answer completes the cut one, which was still owed: that try may be lost too.
        const bool answeredNext = o.run(call);
        qInfo("the call after it %s", answeredNext ? "answered" : "failed");
        QThread::msleep(3500);
        o.peer.endpoint->clearLog();

        QElapsedTimer answered;
        answered.start();
        QVERIFY(o.run(call));
        QCOMPARE(o.peer.requests().size(), requests);
        qInfo("the call after the cut reply took %lld ms", answered.elapsed());
    }
};

TOVREL_TEST_MAIN(CutReplyTest)
#include "tst_cutreply.moc"
