// Every reply goes to its own request. A KV logger (a coefficient read and its bulk scan), a PN
// module, a VQ Modbus logger and a SCPI logger on their simulators, over TCP and a pty, while the
// peer answers a request late (in the next request's wait or in the pause before it), sends a stray
// byte while the driver waits, joins a late answer to the next one in one write, pads a reply or
// cuts it. Two calls of one form follow each other, A with the fault and then B: each returns its
// own answer or fails, B takes its prompt answer with its first request, and the log speaks of
// dropped bytes once for each piece that no request read.
#include "CollectionKV40_RTD_36CH.h"
#include "CollectionPN5A.h"
#include "CollectionVQ20_All_V2.h"
#include "CollectionVQ90_NTC.h"
#include "CategoryWarnings.h"
#include "Coefficients.h"
#include "DriverRig.h"
#include "ModbusPacing.h"
#include "MultiChannelSim.h"
#include "ModbusSimModels.h"
#include "ScopedPacing.h"
#include "ScpiSim.h"
#include "TestMain.h"
#include "Vocabulary.h"

#include <QElapsedTimer>
#include <QThread>

using namespace tovrel::test;

namespace {

// One call and what it answered, as texts; false when it failed. `which` (0 or 1) picks the
// request's target, so that A's and B's answers differ where the instrument holds different values.
using Call = std::function<bool(Collection &, int which, QStringList &answer)>;
using Setup = std::function<bool(Collection &)>;

struct Subject
{
    std::function<std::unique_ptr<SimProtocol>()> sim;
    std::function<std::unique_ptr<Collection>()> driver;
    QString serialBaud;
    Setup setup;
    Call call;
    int limitMs = 3000; // the reply limit of the call's requests
    int lineMs = 0;     // added to the limit on a pty, for the reply's time on the line
    bool retries = false; // the call tries again after a failed try
};

QStringList coefficientTexts(const Struct_Channel &c)
{
    return {c.A, c.B, c.C, c.D, c.R0, c.A4, c.B4};
}

Call coefficientOf(const std::function<Struct_Channel(int which)> &make)
{
    return [make](Collection &d, int which, QStringList &answer) {
        Struct_Channel c = make(which);
        if (!d.GetCoefficient(c))
            return false;
        answer = coefficientTexts(c);
        return true;
    };
}

Struct_Channel withA(Struct_Channel c, const QString &a)
{
    c.B = c.C = c.D = c.R0 = c.A4 = c.B4 = QStringLiteral("0");
    c.A = a;
    return c;
}

Subject kvCoefficients()
{
    Subject s;
    s.sim = [] { return ModbusSim::kv40Rtd36(); };
    s.driver = [] { return std::make_unique<CollectionKV40_RTD_36CH>(); };
    s.serialBaud = QStringLiteral("9600");
    s.call = coefficientOf([](int which) {
        return channel(quint32(2 + which), Vocabulary::Platinum, Vocabulary::PlatinumIts90, Vocabulary::FourWire,
                       Vocabulary::Celsius);
    });
    return s;
}

Subject kvBulkScan()
{
    Subject s = kvCoefficients();
    const auto pt = [](quint32 number) {
        return channel(number, Vocabulary::Platinum, Vocabulary::PlatinumIts90, Vocabulary::FourWire,
                       Vocabulary::Celsius);
    };
    s.setup = [pt](Collection &d) { return d.SetScanInfo(Vocabulary::Slow, 1.0, {pt(1), pt(36)}); };
    s.call = [](Collection &d, int, QStringList &answer) {
        QList<double> values;
        if (!d.ReadValues(values))
            return false;
        for (double value : values)
            answer << QString::number(value, 'g', 17);
        return true;
    };
    // One second, on a pty and the 293 bytes of the block at 9600 baud.
    s.limitMs = 1000;
    s.lineMs = 293 * 10 * 1000 / 9600;
    s.retries = true;
    return s;
}

Subject pn5aCoefficients()
{
    Subject s;
    s.sim = [] { return ModbusSim::createMultiChannel(QStringLiteral("PN5A")); };
    s.driver = [] { return std::make_unique<CollectionPN5A>(); };
    s.serialBaud = QStringLiteral("9600");
    s.call = coefficientOf([](int which) {
        return channel(quint32(2 + which), Vocabulary::Thermistor, Vocabulary::ThermistorRt, Vocabulary::Auto,
                       Vocabulary::Celsius);
    });
    return s;
}

Subject vq90Coefficients()
{
    Subject s;
    const auto rt = [](int which) {
        return channel(quint32(105 + which), Vocabulary::Thermistor, QStringLiteral("R(T)"), Vocabulary::FourWire,
                       Vocabulary::Celsius);
    };
    s.sim = [] { return ModbusSim::vq90(false); };
    s.driver = [] { return std::make_unique<CollectionVQ90_NTC>(); };
    s.serialBaud = QStringLiteral("9600");
    // The two channels hold different coefficients.
    s.setup = [rt](Collection &d) {
        return d.SetCoefficient(withA(rt(0), QStringLiteral("1.5"))) &&
               d.SetCoefficient(withA(rt(1), QStringLiteral("2.5")));
    };
    s.call = coefficientOf(rt);
    return s;
}

Subject scpiCoefficients()
{
    Subject s;
    const auto ntc = [](int which) {
        return channel(quint32(2 + which), Vocabulary::Thermistor, QString(), QString(), QString());
    };
    s.sim = [] {
        auto state = ScpiSim::newState(QStringLiteral("VQ20-NTC-V2"));
        for (int i = 0; i < state->channelCount(); ++i)
            state->channels[i].ntcCoefficients = {1.0 + i, 2.0 + i, 3.0 + i, 4.0 + i};
        return ScpiSim::create(QStringLiteral("VQ20-NTC-V2"), state);
    };
    s.driver = [] { return std::make_unique<CollectionVQ20_NTC_V2>(); };
    s.serialBaud = QStringLiteral("19200");
    s.call = coefficientOf(ntc);
    return s;
}

// What the peer does to A's reply.
enum class Fault {
    StrayThenLate, // a stray byte while A waits; A's answer comes in B's wait
    Late,          // A's answer comes in the wait of the next request
    LateInPause,   // A's answer comes after A ended and before B begins
    Joined,        // A's answer leaves in one write with the next answer
    Padded,        // two bytes follow A's answer in the same write
    Cut,           // only the first half of A's answer leaves
};

// Every reply leaves this long after its request, so that a late answer timed to land just after
// the next request is written comes before that request's own answer.
constexpr int ReplyDelayMs = 100;
// How long after the next request is written a late answer lands.
constexpr int IntoWaitMs = 40;
// The pause the tests set between the tries of a request.
constexpr int RetryPauseMs = 100;

// The "dropped" lines of the protocol layers' logs while this lives.
std::unique_ptr<CategoryWarnings> droppedLines()
{
    return std::make_unique<CategoryWarnings>([](QtMsgType, const QString &, const QString &text) {
        return text.startsWith(QLatin1String("dropped"));
    });
}

} // namespace

Q_DECLARE_METATYPE(Subject)
Q_DECLARE_METATYPE(Fault)

class OwnReplyTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        changePacing([](Pacing &p) { p.retryPauseMs = RetryPauseMs; });
        changePacing([](ModbusPacing &p) {
            p.blockRetryPauseMs = RetryPauseMs;
            p.scanGapMs = 0;
        });
    }

    void ownAnswers_data()
    {
        QTest::addColumn<Subject>("subject");
        QTest::addColumn<SimEndpoint::Link>("link");
        QTest::addColumn<Fault>("fault");
        const QList<QPair<const char *, Subject>> subjects{{"KV40-RTD-36CH coefficients", kvCoefficients()},
                                                           {"KV40-RTD-36CH bulk scan", kvBulkScan()},
                                                           {"PN5A coefficients", pn5aCoefficients()},
                                                           {"VQ90 coefficients", vq90Coefficients()},
                                                           {"VQ20-NTC-V2 coefficients", scpiCoefficients()}};
        const QList<QPair<const char *, Fault>> faults{{"stray byte, late", Fault::StrayThenLate},
                                                       {"late", Fault::Late},
                                                       {"late in the pause", Fault::LateInPause},
                                                       {"joined", Fault::Joined},
                                                       {"padded", Fault::Padded},
                                                       {"cut", Fault::Cut}};
        for (const auto &subject : subjects) {
            for (const auto &fault : faults) {
                for (const SimEndpoint::Link link : {SimEndpoint::Link::Tcp, SimEndpoint::Link::Pty}) {
                    QTest::addRow("%s, %s, %s", subject.first, fault.first,
                                  link == SimEndpoint::Link::Tcp ? "tcp" : "pty")
                        << subject.second << link << fault.second;
                }
            }
        }
    }
    void ownAnswers()
    {
        QFETCH(Subject, subject);
        QFETCH(SimEndpoint::Link, link);
        QFETCH(Fault, fault);
        DriverRig<Collection, SimProtocol> rig(subject.sim(), link, subject.driver(), subject.serialBaud);
        SimEndpoint &peer = *rig.peer.endpoint;
        QVERIFY(rig.open());
        Collection &d = *rig.driver;
        if (subject.setup)
            QVERIFY(rig.call<bool>([&] { return subject.setup(d); }));

        // The answers and request counts of A and B with nothing going wrong.
        QStringList own[2];
        int requests[2];
        for (int which : {0, 1}) {
            peer.clearLog();
            QVERIFY(rig.call<bool>([&] { return subject.call(d, which, own[which]); }));
            requests[which] = rig.requests().size();
        }
        QVERIFY2(own[0] != own[1] || subject.retries, "A and B must be told apart by their answers");

        peer.setReplyDelay(ReplyDelayMs);
        // The late answer lands this long after A's first request: after its limit and, where A
        // tries again, its pause, just after the next request is written.
        const int limit = subject.limitMs + (link == SimEndpoint::Link::Pty ? subject.lineMs : 0);
        const int late = limit + (subject.retries ? RetryPauseMs : 0) + IntoWaitMs;
        switch (fault) {
        case Fault::StrayThenLate:
            peer.strayDuringNextWait(QByteArray(1, '\0'), ReplyDelayMs / 2);
            peer.delayNextReply(late);
            break;
        case Fault::Late:
            peer.delayNextReply(late);
            break;
        case Fault::LateInPause:
            // Before A's next try where it tries again; else while the test waits before B.
            peer.delayNextReply(limit + (subject.retries ? RetryPauseMs / 2 : ReplyDelayMs));
            break;
        case Fault::Joined:
            peer.joinNextReply();
            break;
        case Fault::Padded:
            peer.padNextReply(QByteArrayLiteral("\x5a\x5a"));
            break;
        case Fault::Cut:
            peer.cutNextReply();
            break;
        }
        const auto dropped = droppedLines();
        peer.clearLog();
        QStringList answer;
        QElapsedTimer a;
        a.start();
        const bool answeredA = rig.call<bool>([&] { return subject.call(d, 0, answer); });
        const qint64 aMs = a.elapsed();
        const int requestsA = rig.requests().size();
        if (answeredA)
            QCOMPARE(answer, own[0]);
        // A padded answer is whole: it is taken at once.
        if (fault == Fault::Padded) {
            QVERIFY(answeredA);
            QCOMPARE(requestsA, requests[0]);
        }
        // Where A tries again, its next try's prompt answer is its own.
        if (subject.retries && fault != Fault::Cut)
            QVERIFY(answeredA);
        if (fault == Fault::LateInPause && !subject.retries)
            QThread::msleep(2 * ReplyDelayMs + IntoWaitMs);

        peer.clearLog();
        answer.clear();
        QElapsedTimer b;
        b.start();
        QVERIFY(rig.call<bool>([&] { return subject.call(d, 1, answer); }));
        const qint64 bMs = b.elapsed();
        QCOMPARE(answer, own[1]);
        QCOMPARE(rig.requests().size(), requests[1]);
        // The late answer, the padding, or nothing where the answer was cut.
        const QStringList lines = dropped->lines();
        qInfo("A %s in %lld ms with %d requests; B in %lld ms; %d dropped lines%s%s",
              answeredA ? "answered" : "failed", aMs, requestsA, bMs, int(lines.size()),
              lines.isEmpty() ? "" : ": ", qPrintable(lines.join(QStringLiteral(" | "))));
        QCOMPARE(lines.size(), fault == Fault::Cut ? 0 : 1);
    }
};

TOVREL_TEST_MAIN(OwnReplyTest)
#include "tst_ownreply.moc"
