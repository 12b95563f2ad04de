// The temperature-field controllers against the simulated furnace (pty and TCP) and bath (pty):
// answers and how each is read, set-point read-backs, stability, the start-up commands, replies
// that are bare line ends, split, late or garbled, and opening.
#include "FieldDry.h"
#include "FieldRig.h"
#include "FieldTank.h"
#include "TestMain.h"
#include "Vocabulary.h"

#include <QElapsedTimer>

using namespace tovrel::test;
using Fault = FieldSimState::Fault;
using Link = SimEndpoint::Link;

namespace {
// Drives the furnace and bath field drivers against the field simulator. For each call it checks
// the result, the failure kind recorded and the exact request lines the simulator received. Most
// tests build a FieldRig, set simulator state through change (temperature, fixed replies keyed by
// request text, faults), open it, and run driver calls inside rig.call. perform maps one Call
// value to one driver method and renders the outcome as text. Expected request lists spell out
// retries as repeated lines built by times. Timing tests set the endpoint's delay, ordering and
// chunking directly.
enum class Call { ReadTemp, Stable, SetTemp, Identify, Start };
constexpr double At = 150.02; // where every simulated field stands, settled
// Sentinel for the int fault column meaning no fault is inserted; real faults are stored there as
// int(Fault::...) and cast back before use.
constexpr int NoFault = -1;

// What a call gave, as text: the temperature, "1"/"0" for stable, the identity.
QString perform(FieldRig &rig, Call call, double setpoint, bool &ok)
{
    QString text;
    // ok is the driver call's own success. For ReadTemp and Stable, text is filled only when the
    // call succeeded. For Identify it is whatever GetID left in it, and for SetTemp and Start it
    // stays empty.
    ok = rig.call<bool>([&] {
        Field &field = *rig.driver;
        double t = 0.0;
        bool stable = false;
        bool done = false;
        switch (call) {
        case Call::ReadTemp:
            done = field.ReadTemp(t);
            // Three decimals make a settled reading of At render as "150.020", the form the rows
            // expect.
            text = done ? QString::number(t, 'f', 3) : QString();
            break;
        case Call::Stable:
            done = field.GetStable(stable);
            text = done ? QString::number(int(stable)) : QString();
            break;
        case Call::SetTemp:
            done = field.SetTemp(setpoint);
            break;
        case Call::Identify:
            done = field.GetID(text);
            break;
        case Call::Start:
            done = field.StartOutput();
            break;
        }
        return done;
    });
    return text;
}

// Repeats the whole list count times. For example, times({"s 150.00", "s"}, 3) gives six lines,
// three set commands each followed by a read-back. It is used for the expected lines of retried
// exchanges.
QByteArrayList times(const QByteArrayList &lines, int count)
{
    QByteArrayList all;
    for (int i = 0; i < count; ++i)
        all += lines;
    return all;
}

// The temperature query of a field type.
QString temperatureQuery(const QString &type)
{
    // Brasel queries with "t" and Brasel-R with "READ?". Every other type, the bath types here,
    // queries with "r".
    if (type == QLatin1String("Brasel"))
        return QStringLiteral("t");
    return type == QLatin1String("Brasel-R") ? QStringLiteral("READ?") : QStringLiteral("r");
}
} // namespace

Q_DECLARE_METATYPE(Call)
Q_DECLARE_METATYPE(FailureKind)

class FieldProtocolsTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { noFieldPauses(); }

    void answers_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<Link>("link");
        QTest::addColumn<Call>("call");
        QTest::addColumn<double>("setpoint");
        QTest::addColumn<QString>("request"); // the request whose answer the row changes
        QTest::addColumn<QString>("reply");   // its answer; empty: the simulator's own
        QTest::addColumn<int>("fault");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("value");
        QTest::addColumn<FailureKind>("kind");
        QTest::addColumn<QByteArrayList>("requests");

        // Starts a row with its name, type, link and call. The remaining columns are streamed
        // after it in the order they were added.
        const auto row = [](const char *name, const char *type, Link link, Call call) -> QTestData & {
            return QTest::newRow(name) << QString(type) << link << call;
        };
        const FailureKind none = FailureKind::None;
        const FailureKind bad = FailureKind::BadFrame;
        const FailureKind refused = FailureKind::Refused;
        // A furnace set-point exchange is one set command and one read-back. A refused bath
        // set-point shows one set command and three read-backs per attempt.
        const QByteArrayList furnaceSet{"s 150.00", "s"};
        const QByteArrayList bathSet{"s=25.00", "s", "s", "s"};

        // Furnace
        row("furnace temperature", "Brasel", Link::Pty, Call::ReadTemp)
            << 0.0 << ""
            << "" << NoFault << true << "150.020" << none << QByteArrayList{"t"};
        // The fixed reply replaces the reference input's answer, and the reading is taken as
        // given.
        row("furnace reference input", "Brasel-R", Link::Tcp, Call::ReadTemp)
            << 0.0 << "READ?"
            << "149.987" << NoFault << true << "149.987" << none << QByteArrayList{"READ?"};
        // For the furnace, a reply with no number fails as BadFrame after a single request, while
        // the bath rows below ask three times before failing.
        row("furnace temperature no number", "Brasel", Link::Tcp, Call::ReadTemp)
            << 0.0 << "t"
            << "----" << NoFault << false << "" << bad << QByteArrayList{"t"};
        row("furnace temperature not finite", "Brasel", Link::Pty, Call::ReadTemp)
            << 0.0 << "t"
            << "nan" << NoFault << false << "" << bad << QByteArrayList{"t"};
        // An echoed request is not taken as the answer and fails as BadFrame.
        row("furnace reference echoed", "Brasel-R", Link::Pty, Call::ReadTemp)
            << 0.0 << "READ?"
            << "" << int(Fault::Echo) << false << "" << bad << QByteArrayList{"READ?"};
        row("furnace temperature garbage", "Brasel", Link::Tcp, Call::ReadTemp)
            << 0.0 << "t"
            << "" << int(Fault::Garbage) << false << "" << bad << QByteArrayList{"t"};
        row("furnace stable", "Brasel", Link::Tcp, Call::Stable)
            << 0.0 << ""
            << "" << NoFault << true << "1" << none << QByteArrayList{"SOUR1:STAB:TEST?"};
        // Blanks around the 0 are tolerated, and the reply still reads as not stable.
        row("furnace not stable", "Brasel", Link::Pty, Call::Stable)
            << 0.0 << "SOUR1:STAB:TEST?"
            << " 0 " << NoFault << true << "0" << none << QByteArrayList{"SOUR1:STAB:TEST?"};
        // A one-decimal read-back of 150.0 is accepted for a set-point of 150.0, in one set and
        // one read-back.
        row("furnace set-point with one decimal", "Brasel", Link::Pty, Call::SetTemp)
            << 150.0 << "s"
            << "150.0" << NoFault << true << "" << none << furnaceSet;
        // A read-back 0.01 off is refused only after three full attempts, six lines in all, and
        // the failure is Refused rather than BadFrame.
        row("furnace set-point off by 0.01", "Brasel", Link::Tcp, Call::SetTemp)
            << 150.0 << "s"
            << "150.01" << NoFault << false << "" << refused << times(furnaceSet, 3);
        row("furnace identity", "Brasel", Link::Tcp, Call::Identify)
            << 0.0 << ""
            << "" << NoFault << true << QString(FieldSim::FurnaceIdentity).chopped(2) << none
            << QByteArrayList{"*IDN?"};
        // An identity from another maker fails as BadFrame after three *IDN? requests.
        row("furnace of another maker", "Brasel", Link::Pty, Call::Identify)
            << 0.0 << "*IDN?"
            << "ACME,OVEN" << NoFault << false << "" << bad << times({"*IDN?"}, 3);
        // Nothing is answered: the commands are sent and none is waited for.
        row("furnace start", "Brasel", Link::Pty, Call::Start)
            << 0.0 << ""
            << "" << int(Fault::Silent) << true << "" << none << QByteArrayList{"OUTP:STAT 1", "u C"};

        // Bath
        row("bath temperature", "Vornak", Link::Pty, Call::ReadTemp)
            << 0.0 << ""
            << "" << NoFault << true << "150.020" << none << QByteArrayList{"r"};
        // The bath's "r: <number> C" form yields the number alone.
        row("bath reference input", "Vornak-R", Link::Pty, Call::ReadTemp)
            << 0.0 << "r"
            << "r: 149.987 C" << NoFault << true << "149.987" << none << QByteArrayList{"r"};
        // A bath reply in the right form but with no number is asked for again, three r requests
        // in all, before BadFrame.
        row("bath temperature no number", "Vornak", Link::Pty, Call::ReadTemp)
            << 0.0 << "r"
            << "r: --- C" << NoFault << false << "" << bad << times({"r"}, 3);
        // A reply that belongs to the stability query is not accepted as a temperature, even
        // though it arrives for r.
        row("bath temperature of another query", "Vornak", Link::Pty, Call::ReadTemp)
            << 0.0 << "r"
            << "st:1" << NoFault << false << "" << bad << times({"r"}, 3);
        row("bath temperature echoed", "Vornak-R", Link::Pty, Call::ReadTemp)
            << 0.0 << "r"
            << "" << int(Fault::Echo) << false << "" << bad << times({"r"}, 3);
        row("bath stable", "Vornak", Link::Pty, Call::Stable)
            << 0.0 << ""
            << "" << NoFault << true << "1" << none << QByteArrayList{"st"};
        // With a blank after the colon, "st: 1" is expected to read as not stable, value "0", and
        // the call still succeeds.
        row("bath stable with a blank", "Vornak", Link::Pty, Call::Stable)
            << 0.0 << "st"
            << "st: 1" << NoFault << true << "0" << none << QByteArrayList{"st"};
        // The bath accepts read-backs up to 0.01 from the set-point: 25.009 and 25.01 pass in one
        // set and one read-back.
        row("bath set-point 0.009 off", "Vornak", Link::Pty, Call::SetTemp)
            << 25.0 << "s"
            << "set: 25.009 C" << NoFault << true << "" << none << QByteArrayList{"s=25.00", "s"};
        row("bath set-point 0.01 off", "Vornak", Link::Pty, Call::SetTemp)
            << 25.0 << "s"
            << "set: 25.01 C" << NoFault << true << "" << none << QByteArrayList{"s=25.00", "s"};
        // A read-back 0.02 off is refused after three attempts of bathSet, twelve lines in all.
        row("bath set-point 0.02 off", "Vornak", Link::Pty, Call::SetTemp)
            << 25.0 << "s"
            << "set: 25.02 C" << NoFault << false << "" << refused << times(bathSet, 3);
        // Unlike the furnace identity, the bath identity is expected in full, and is asked for
        // with sn.
        row("bath identity", "Vornak", Link::Pty, Call::Identify)
            << 0.0 << ""
            << "" << NoFault << true << QString(FieldSim::BathIdentity) << none << QByteArrayList{"sn"};
        // Start sends six commands and waits for none, so the Silent fault does not make it fail.
        row("bath start", "Vornak-R", Link::Pty, Call::Start)
            << 0.0 << ""
            << "" << int(Fault::Silent) << true << "" << none
            << QByteArrayList{"lf=on", "u=C", "sa=n", "pc=s", "co=au", "hg=auto"};
    }
    void answers()
    {
        QFETCH(QString, type);
        QFETCH(Link, link);
        QFETCH(Call, call);
        QFETCH(double, setpoint);
        QFETCH(QString, request);
        QFETCH(QString, reply);
        QFETCH(int, fault);
        QFETCH(bool, ok);
        QFETCH(QString, value);
        QFETCH(FailureKind, kind);
        QFETCH(QByteArrayList, requests);

        FieldRig rig(type, link);
        // The temperature is set before opening. Fixed replies and faults are added only after
        // opening, so they act on the call under test.
        rig.change([](FieldSimState &s) { s.setTemperature(At); });
        QVERIFY(rig.open());
        rig.change([&](FieldSimState &s) {
            // An empty reply keeps the simulator's own answer, and NoFault leaves the faults as
            // they are; both are keyed by the row's request text.
            if (!reply.isEmpty())
                s.fixedReplies.insert(request, reply);
            if (fault != NoFault)
                s.faults.insert(request, Fault(fault));
        });
        bool done = false;
        const QString text = perform(rig, call, setpoint, done);
        QCOMPARE(done, ok);
        QCOMPARE(text, value);
        // This is checked on success too: a call that worked must leave FailureKind::None.
        QCOMPARE(rig.driver->lastFailure().kind, kind);
        QTRY_COMPARE(rig.lines(), requests); // unanswered requests may still be on their way
    }

    // Only a number answers the furnace's stability query, "0" not stable and any other number
    // stable; anything else is line noise, asked again up to three times in all.
    void furnaceStability_data()
    {
        QTest::addColumn<QString>("reply");   // empty: the simulator's own ("1")
        QTest::addColumn<int>("garbleEvery"); // 0: no garbage; n: the first and every n-th reply
        QTest::addColumn<bool>("ok");
        QTest::addColumn<bool>("stable");
        QTest::addColumn<int>("requests");
        // The first three rows show that any number is an answer: 0 and 0.00 read as not stable,
        // and 2 reads as stable.
        QTest::newRow("zero") << "0" << 0 << true << false << 1;
        QTest::newRow("zero with decimals") << "0.00" << 0 << true << false << 1;
        QTest::newRow("another number") << "2" << 0 << true << true << 1;
        QTest::newRow("a word") << "OK" << 0 << false << false << 3;
        // Garbage on every reply uses up all three tries and the call fails.
        QTest::newRow("garbage every time") << "" << 1 << false << false << 3;
        // With every second reply garbled, the first is garbage and the second is the simulator's
        // own "1", so two requests and stable.
        QTest::newRow("garbage every second time") << "" << 2 << true << true << 2;
        // With every third reply garbled, the first is garbage and the second is the fixed "0", so
        // two requests and not stable.
        QTest::newRow("garbage every third time, then zero") << "0" << 3 << true << false << 2;
    }
    void furnaceStability()
    {
        QFETCH(QString, reply);
        QFETCH(int, garbleEvery);
        QFETCH(bool, ok);
        QFETCH(bool, stable);
        QFETCH(int, requests);
        FieldRig rig(QStringLiteral("Brasel"), Link::Tcp);
        rig.change([](FieldSimState &s) { s.setTemperature(At); });
        QVERIFY(rig.open());
        const QString query = QStringLiteral("SOUR1:STAB:TEST?");
        rig.change([&](FieldSimState &s) {
            if (!reply.isEmpty())
                s.fixedReplies.insert(query, reply);
            if (garbleEvery > 0) {
                s.faults.insert(query, Fault::Garbage);
                s.faultEvery = garbleEvery;
            }
        });
        bool answered = false;
        const QString text = perform(rig, Call::Stable, 0.0, answered);
        QCOMPARE(answered, ok);
        // The text is checked only on success. On failure the recorded kind must be BadFrame.
        if (ok)
            QCOMPARE(text, QString::number(int(stable)));
        else
            QCOMPARE(rig.driver->lastFailure().kind, FailureKind::BadFrame);
        QTRY_COMPARE(rig.lines(), times({query.toLatin1()}, requests));
    }

    // The simulated field's own read-back: the set-point with its decimals, off by its error.
    void readBacks_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<double>("error");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("requests");
        QTest::newRow("furnace, two decimals") << "Brasel" << 2 << 0.0 << true << 2;
        // The furnace accepts a read-back with one decimal as it accepts two.
        QTest::newRow("furnace, one decimal") << "Brasel-R" << 1 << 0.0 << true << 2;
        // A furnace read-back 0.01 off fails after three attempts of set and read-back, six lines.
        QTest::newRow("furnace, 0.01 off") << "Brasel" << 2 << 0.01 << false << 6;
        QTest::newRow("bath, 0.01 off") << "Vornak" << 3 << 0.01 << true << 2;
        // The bath accepts 0.01 off at three decimals but refuses -0.011, after three attempts of
        // one set and three read-backs, twelve lines.
        QTest::newRow("bath, 0.011 off") << "Vornak-R" << 3 << -0.011 << false << 12;
    }
    void readBacks()
    {
        QFETCH(QString, type);
        QFETCH(int, decimals);
        QFETCH(double, error);
        QFETCH(bool, ok);
        QFETCH(int, requests);
        FieldRig rig(type, Link::Pty);
        QVERIFY(rig.open());
        rig.change([&](FieldSimState &s) {
            s.readBackDecimals = decimals;
            s.readBackError = error;
        });
        QCOMPARE(rig.call<bool>([&] { return rig.driver->SetTemp(37.5); }), ok);
        QCOMPARE(rig.lines().size(), requests);
        double setpoint = 0.0;
        // The simulator's set-point is read under change. It must be 37.5 even in the refused
        // rows, so each set command reached the field whatever the read-back said.
        rig.change([&](FieldSimState &s) { setpoint = s.setpoint; });
        QCOMPARE(setpoint, 37.5);
    }

    // A bare line end is no answer: the call fails, nothing of it is left for the next one.
    void lineEndOnly_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<Link>("link");
        QTest::newRow("furnace pty") << "Brasel" << Link::Pty;
        QTest::newRow("furnace tcp") << "Brasel-R" << Link::Tcp;
        QTest::newRow("bath") << "Vornak" << Link::Pty;
    }
    void lineEndOnly()
    {
        QFETCH(QString, type);
        QFETCH(Link, link);
        FieldRig rig(type, link);
        rig.change([](FieldSimState &s) { s.setTemperature(At); });
        QVERIFY(rig.open());
        const QString query = temperatureQuery(type);
        rig.change([&](FieldSimState &s) { s.faults.insert(query, Fault::LineEndOnly); });
        // The reply starts as a marker, so the check can show that a failed ReadData leaves it
        // unchanged.
        QString reply = QStringLiteral("untouched");
        QVERIFY(!rig.call<bool>(
            [&] { return rig.driver->WriteData(query + "\r\n") && rig.driver->ReadData(reply); }));
        QCOMPARE(reply, QStringLiteral("untouched"));
        // An empty GetData shows the bare line end left nothing buffered to be taken by the next
        // call.
        QVERIFY(rig.driver->GetData().isEmpty());
        QCOMPARE(rig.driver->lastFailure().kind, FailureKind::BadFrame);

        // With the fault cleared, an ordinary ReadTemp must succeed with At, showing the failed
        // exchange left nothing behind.
        rig.change([](FieldSimState &s) { s.faults.clear(); });
        double t = 0.0;
        QVERIFY(rig.call<bool>([&] { return rig.driver->ReadTemp(t); }));
        QCOMPARE(t, At);
    }

    // The same type and link rows as lineEndOnly.
    void splitReplies_data() { lineEndOnly_data(); }
    void splitReplies()
    {
        QFETCH(QString, type);
        QFETCH(Link, link);
        FieldRig rig(type, link);
        rig.change([](FieldSimState &s) { s.setTemperature(At); });
        // The simulator's replies arrive in pieces, so opening, ReadTemp and GetStable must each
        // join the pieces into a whole line.
        rig.peer.endpoint->setChunking(2, 20);
        QString id;
        QVERIFY(rig.open(id));
        QVERIFY(!id.isEmpty());
        double t = 0.0;
        bool stable = false;
        QVERIFY(rig.call<bool>([&] { return rig.driver->ReadTemp(t) && rig.driver->GetStable(stable); }));
        QCOMPARE(t, At);
        QVERIFY(stable);
    }

    // One reader's limit: 300 polls of 10 ms on a furnace, 600 on a bath. A reply later than that
    // is not taken, and the next request does not take it either.
    void lateReply_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<Link>("link");
        QTest::addColumn<int>("limitMs");
        QTest::newRow("furnace") << "Brasel" << Link::Tcp << 3000;
        QTest::newRow("bath") << "Vornak" << Link::Pty << 6000;
    }
    void lateReply()
    {
        QFETCH(QString, type);
        QFETCH(Link, link);
        QFETCH(int, limitMs);
        FieldRig rig(type, link);
        rig.change([](FieldSimState &s) { s.setTemperature(At); });
        QVERIFY(rig.open());
        // The field answers one request after another: the late answer comes first.
        rig.peer.endpoint->setInOrder(true);
        // The delay is 400 ms past the reader's limit, so the reply arrives after the read has
        // given up. For example, a 3000 ms furnace limit gives 3400 ms.
        rig.peer.endpoint->setReplyDelay(limitMs + 400);
        const QString query = temperatureQuery(type);
        QString reply;
        QElapsedTimer timer;
        timer.start();
        QVERIFY(!rig.call<bool>(
            [&] { return rig.driver->WriteData(query + "\r\n") && rig.driver->ReadData(reply); }));
        // Allows 50 ms of timer slack below the limit; the elapsed time is printed if the read
        // gave up too early.
        QVERIFY2(timer.elapsed() >= limitMs - 50, qPrintable(QString::number(timer.elapsed())));
        qInfo() << "no reply after" << timer.elapsed() << "ms of" << limitMs;
        QCOMPARE(rig.driver->lastFailure().kind, FailureKind::NoReply);

        rig.peer.endpoint->setReplyDelay(0);
        // The next request gets a fixed reply. With in-order answers, the late reply to the first
        // request arrives first, so ReadData must pass over it and return this one.
        rig.change([&](FieldSimState &s) {
            s.fixedReplies.insert(query, QStringLiteral("this, not the late one"));
        });
        QVERIFY(rig.call<bool>(
            [&] { return rig.driver->WriteData(query + "\r\n") && rig.driver->ReadData(reply); }));
        QCOMPARE(reply, QStringLiteral("this, not the late one"));
    }

    void opening_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<Link>("link");
        QTest::addColumn<bool>("againOpens"); // a second Open while the link is up
        QTest::addColumn<QByteArrayList>("againSends");
        QTest::newRow("furnace") << "Brasel" << Link::Tcp << true << QByteArrayList{"*IDN?"};
        QTest::newRow("bath") << "Vornak" << Link::Pty << false << QByteArrayList();
    }
    void opening()
    {
        QFETCH(QString, type);
        QFETCH(Link, link);
        QFETCH(bool, againOpens);
        QFETCH(QByteArrayList, againSends);
        FieldRig rig(type, link);
        QVERIFY(rig.open());
        QString result = QStringLiteral("untouched");
        QElapsedTimer timer;
        timer.start();
        // The driver is opened again through the peer while its link is already up. The furnace
        // sends *IDN? again and succeeds. The bath returns false, sends nothing and leaves result
        // untouched.
        QCOMPARE(rig.call<bool>([&] { return rig.peer.open(*rig.driver, result, rig.serialBaud); }),
                 againOpens);
        qInfo() << "opened again in" << timer.elapsed() << "ms";
        QCOMPARE(rig.lines(), againSends);
        if (!againOpens)
            QCOMPARE(result, QStringLiteral("untouched"));
        // Either way, the first link stays open, and one Close closes it.
        QVERIFY(rig.driver->IsOpen());
        QVERIFY(rig.call<bool>([&] { return rig.driver->Close(); }));
        QVERIFY(!rig.driver->IsOpen());
    }

    void openFailures_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<Link>("link");
        QTest::addColumn<QString>("request");
        QTest::addColumn<QByteArrayList>("requests");
        QTest::newRow("furnace of another maker")
            << "Brasel-R" << Link::Pty << "*IDN?" << times({"*IDN?"}, 3);
        QTest::newRow("bath without serial number") << "Vornak-R" << Link::Pty << "sn" << times({"sn"}, 3);
    }
    void openFailures()
    {
        QFETCH(QString, type);
        QFETCH(Link, link);
        QFETCH(QString, request);
        QFETCH(QByteArrayList, requests);
        FieldRig rig(type, link);
        // Set before opening this time, so open's own identity request gets a reply that is no
        // identity. Open fails with "ID Error" after three requests, and the driver stays closed.
        rig.change([&](FieldSimState &s) { s.fixedReplies.insert(request, QStringLiteral("who:?")); });
        QString result;
        QVERIFY(!rig.open(result));
        QCOMPARE(result, QStringLiteral("ID Error"));
        QVERIFY(!rig.driver->IsOpen());
        QCOMPARE(rig.lines(), requests);
    }

    void noLink_data()
    {
        QTest::addColumn<QString>("type");
        QTest::newRow("furnace") << "Brasel";
        QTest::newRow("bath") << "Vornak-R";
    }
    void noLink()
    {
        QFETCH(QString, type);
        const std::unique_ptr<Field> field = CalibrationDevices::createField(type);
        QString result;
        // No port exists at this serial path. Open fails on the worker with "ID Error", and the
        // failure is classed as LinkDown.
        QVERIFY(!onWorker(
            [&] { return field->Open(Vocabulary::Serial, "/dev/tovrel-no-such-port", "9600", result); }));
        QCOMPARE(result, QStringLiteral("ID Error"));
        QCOMPARE(field->lastFailure().kind, FailureKind::LinkDown);
        double t = 0.0;
        // With ||, the result is false only if all three calls fail. The kind then checked is the
        // one the last call, StartOutput, left.
        QVERIFY(
            !onWorker([&] { return field->ReadTemp(t) || field->SetTemp(20.0) || field->StartOutput(); }));
        QCOMPARE(field->lastFailure().kind, FailureKind::LinkDown);
    }

    void lists_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QStringList>("links");
        QTest::addColumn<int>("models");
        const QStringList both{Vocabulary::Serial, Vocabulary::Network};
        const QStringList serial{Vocabulary::Serial};
        QTest::newRow("Brasel") << "Brasel" << both << 2;
        QTest::newRow("Brasel-R") << "Brasel-R" << both << 2;
        QTest::newRow("Vornak") << "Vornak" << serial << 5;
        QTest::newRow("Vornak-R") << "Vornak-R" << serial << 5;
    }
    void lists()
    {
        QFETCH(QString, type);
        QFETCH(QStringList, links);
        QFETCH(int, models);
        const std::unique_ptr<Field> field = CalibrationDevices::createField(type);
        QCOMPARE(field->GetCommunicationList(), links);
        QCOMPARE(field->GetModelList().size(), models);
        // The first model in the list starts with the type's first six characters, so Brasel-R
        // must list a model beginning with Brasel.
        QVERIFY(field->GetModelList().first().startsWith(type.left(6)));
    }

    // The simulated field moves toward its set-point and reports stable once it has stayed there.
    void fieldSettles_data() { lineEndOnly_data(); }
    void fieldSettles()
    {
        QFETCH(QString, type);
        QFETCH(Link, link);
        FieldRig rig(type, link);
        // A rate of 5 and a 300 ms settle time keep the field between 20 and 30 at the first read,
        // and stable only later, within the 5000 ms wait.
        rig.change([](FieldSimState &s) {
            s.setTemperature(20.0);
            s.ratePerSecond = 5.0;
            s.settleMs = 300;
        });
        QVERIFY(rig.open());
        QVERIFY(rig.call<bool>([&] { return rig.driver->StartOutput() && rig.driver->SetTemp(30.0); }));
        double t = 0.0;
        // stable starts true, so the check below shows that GetStable really wrote false.
        bool stable = true;
        QVERIFY(rig.call<bool>([&] { return rig.driver->ReadTemp(t) && rig.driver->GetStable(stable); }));
        QVERIFY2(t >= 20.0 && t < 30.0, qPrintable(QString::number(t)));
        QVERIFY(!stable);
        QTRY_VERIFY_WITH_TIMEOUT(rig.call<bool>([&] { return rig.driver->GetStable(stable); }) && stable,
                                 5000);
        QVERIFY(rig.call<bool>([&] { return rig.driver->ReadTemp(t); }));
        // Once stable, the reading must match the set-point of 30.0.
        QCOMPARE(t, 30.0);
    }
};

TOVREL_TEST_MAIN(FieldProtocolsTest)
#include "tst_fieldprotocols.moc"
