// The KV40 36-channel RTD logger against its simulator model over a pty and over TCP: the bulk
// read in both framings and its faults, the rate, the code blocks, the 64-channel bitmap, the
// six-double coefficients and the baud list.
#include "CollectionKV40_RTD_36CH.h"
#include "ModbusSimModels.h"
#include "MultiChannelScenarios.h"
#include "TestMain.h"

using namespace tovrel::test;
using namespace ModbusSim::MultiChannel;

namespace {
using OpenedRtd = Opened<CollectionKV40_RTD_36CH>;

// Builds a platinum channel; with only a number it is in ℃, uses the ITS90 function and four-wire,
// which is what the bulk reads use.
Struct_Channel pt(quint32 number, const QString &unit = Celsius, const QString &function = Its90,
                  const QString &wire = FourWire)
{
    return channel(number, Platinum, function, wire, unit);
}

// Gives the RTD simulator model, with its dialect (framing, address, injected faults) changed by
// the optional callback before it is used.
std::unique_ptr<ModbusSimProtocol> rtdSim(const std::function<void(ModbusSimDialect &)> &change = {})
{
    return withDialect(ModbusSim::kv40Rtd36(), change);
}

// Gives the simulator's seeded temperatures for the given channel numbers, in list order, for
// comparison with a read.
QList<double> temperatures(const QList<int> &numbers)
{
    return seededValues(numbers, ModbusSim::channelTemperature);
}
} // namespace

class KvRtd36Test : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { noLoggerPauses(); }

    // One request covers channels 1 to 36: 144 registers, a reply of 293 bytes.
    void bulkRead_data()
    {
        // Auto framing yields RTU frames on both links, and Tcp framing yields MBAP; rtuFraming is
        // what the driver must settle on after opening. The rows at 05 check that the request
        // carries the logger's address.
        QTest::addColumn<SimEndpoint::Link>("link");
        QTest::addColumn<int>("framing");
        QTest::addColumn<int>("address");
        QTest::addColumn<bool>("rtuFraming");
        QTest::newRow("pty rtu") << SimEndpoint::Link::Pty << int(ModbusSimFraming::Auto) << 1 << true;
        QTest::newRow("tcp rtu frames") << SimEndpoint::Link::Tcp << int(ModbusSimFraming::Auto) << 1 << true;
        QTest::newRow("tcp mbap") << SimEndpoint::Link::Tcp << int(ModbusSimFraming::Tcp) << 1 << false;
        QTest::newRow("pty rtu, logger at 05")
            << SimEndpoint::Link::Pty << int(ModbusSimFraming::Auto) << 5 << true;
        QTest::newRow("tcp mbap, logger at 05")
            << SimEndpoint::Link::Tcp << int(ModbusSimFraming::Tcp) << 5 << false;
    }
    void bulkRead()
    {
        QFETCH(SimEndpoint::Link, link);
        QFETCH(int, framing);
        QFETCH(int, address);
        QFETCH(bool, rtuFraming);
        // Opened builds the simulator with this dialect, serves it on the chosen link and opens
        // the driver against it, keeping the open's result in openResult.
        OpenedRtd o(rtdSim([&](ModbusSimDialect &d) {
                        d.framing = ModbusSimFraming(framing);
                        d.address = quint8(address);
                    }),
                    link);
        QVERIFY2(o.opened, qPrintable(o.openResult));
        QCOMPARE(o.driver->rtuFraming(), rtuFraming);
        QVERIFY(o.run([&](auto &d) { return d.SetScanInfo(Vocabulary::Slow, 1.0, {pt(1), pt(2), pt(36)}); }));
        // Clearing the log leaves only the read's own requests to compare.
        o.peer.endpoint->clearLog();
        QList<double> values;
        QVERIFY(o.run([&](auto &d) { return d.ReadValues(values); }));
        QCOMPARE(values, temperatures({1, 2, 36}));
        // The request reads 0x0090 = 144 registers from 0x0041: the span runs to channel 36 at
        // four registers per double, 36 × 4 = 144. The reply is 3 + 288 + 2 = 293 bytes.
        const QString request = QString::asprintf("%02X", address) + QStringLiteral("0300410090");
        // framedRequest puts the PDU in RTU or MBAP form, so every row expects exactly one request
        // in its own framing.
        QCOMPARE(o.peer.requests(), QStringList{framedRequest(rtuFraming, request)});

        // Mixed units: temperatures first, then resistances.
        QVERIFY(o.run([&](auto &d) { return d.SetScanInfo(Vocabulary::Slow, 1.0, {pt(3, Ohm), pt(4)}); }));
        o.peer.endpoint->clearLog();
        QVERIFY(o.run([&](auto &d) { return d.ReadOneScan(values); }));
        // The seed functions take a zero-based index, so channel 3 is index 2 and channel 4 is
        // index 3.
        QCOMPARE(values, (QList<double>{ModbusSim::channelResistance(2), ModbusSim::channelTemperature(3)}));
        const QStringList requests = o.peer.requests();
        QCOMPARE(requests.size(), 2);
        QVERIFY(requests.at(0).contains(QStringLiteral("03004100")));
        QVERIFY(requests.at(1).contains(QStringLiteral("0300D100")));
    }

    void replyInPieces()
    {
        OpenedRtd o(rtdSim(), SimEndpoint::Link::Pty);
        QVERIFY(o.opened);
        // The simulator sends its reply in pieces, as set by setChunking, so the driver must
        // gather them until the 293-byte frame is whole.
        o.peer.endpoint->setChunking(100, 30);
        QVERIFY(o.run([&](auto &d) { return d.SetScanInfo(Vocabulary::Slow, 1.0, {pt(36)}); }));
        QList<double> values;
        QVERIFY(o.run([&](auto &d) { return d.ReadValues(values); }));
        QCOMPARE(values, temperatures({36}));
    }

    void descendingListFails()
    {
        OpenedRtd o(rtdSim(), SimEndpoint::Link::Tcp);
        QVERIFY(o.opened);
        // SetScanInfo accepts a list in descending order; only the read refuses it.
        QVERIFY(o.run([&](auto &d) { return d.SetScanInfo(Vocabulary::Slow, 1.0, {pt(3), pt(1)}); }));
        QList<double> values;
        QVERIFY(!o.run([&](auto &d) { return d.ReadValues(values); }));
    }

    // Faulty bulk replies fail their tries: never zeros as values.
    void faultyReplies_data()
    {
        // Every row runs over TCP. Auto framing there means RTU frames and Tcp means MBAP; cut
        // shortens the MBAP reply, and lengthError makes its length field overstate the bytes.
        QTest::addColumn<int>("framing");
        QTest::addColumn<int>("address");
        QTest::addColumn<bool>("from01");
        QTest::addColumn<int>("cut");
        QTest::addColumn<int>("lengthError");
        QTest::newRow("rtu reply from 01, logger at 05")
            << int(ModbusSimFraming::Auto) << 5 << true << 0 << 0;
        QTest::newRow("tcp frame cut short") << int(ModbusSimFraming::Tcp) << 1 << false << 16 << 0;
        QTest::newRow("tcp length too long") << int(ModbusSimFraming::Tcp) << 1 << false << 0 << 4;
    }
    void faultyReplies()
    {
        QFETCH(int, framing);
        QFETCH(int, address);
        QFETCH(bool, from01);
        QFETCH(int, cut);
        QFETCH(int, lengthError);
        OpenedRtd o(rtdSim([&](ModbusSimDialect &d) {
                        d.framing = ModbusSimFraming(framing);
                        d.address = quint8(address);
                        d.blockFrom01 = from01;
                        d.blockTcpCut = cut;
                        d.blockLengthError = lengthError;
                    }),
                    SimEndpoint::Link::Tcp);
        QVERIFY2(o.opened, qPrintable(o.openResult));
        QVERIFY(o.run([&](auto &d) { return d.SetScanInfo(Vocabulary::Slow, 1.0, {pt(1), pt(36)}); }));
        o.peer.endpoint->clearLog();
        QElapsedTimer timer;
        timer.start();
        // call::readValues wraps ReadValues as a driver call; it has to fail without filling in
        // any values.
        QVERIFY(!o.run([&](auto &d) { return call::readValues().run(d); }));
        // Each faulty reply costs one try, so the read makes three requests before it gives up.
        QCOMPARE(o.peer.requests().size(), 3);
        // The time is only logged against 3 × (1000 + 500) + 2 × 100 = 4700 ms and never compared,
        // so timing cannot fail the test.
        qInfo() << "three tries in" << timer.elapsed() << "ms of" << 3 * (1000 + 500) + 2 * 100;
    }

    void droppedLinkEndsTheRead()
    {
        OpenedRtd o(rtdSim(), SimEndpoint::Link::Tcp);
        QVERIFY(o.opened);
        QVERIFY(o.run([&](auto &d) { return d.SetScanInfo(Vocabulary::Slow, 1.0, {pt(1)}); }));
        o.peer.endpoint->clearLog();
        // The peer stays silent and drops the connection once the request arrives, so the read
        // ends at once: one request and no further tries.
        o.peer.endpoint->setSilent(true);
        o.peer.endpoint->disconnectAfterNextRequest();
        QList<double> values;
        QVERIFY(!o.run([&](auto &d) { return d.ReadValues(values); }));
        QCOMPARE(o.peer.requests().size(), 1);
    }

    // At 2400 baud the 293 bytes take 1.2 s on the line: the wait counts them.
    void slowLinkFullRead()
    {
        // All 36 channels are read over the slow line; the last value is seed index 35, which is
        // channel 36.
        const QList<double> values = slowLineFullRead<CollectionKV40_RTD_36CH>(
            rtdSim(), Vocabulary::Slow, channelsUpTo(36, [](quint32 n) { return pt(n); }));
        QCOMPARE(values.size(), 36);
        QCOMPARE(values.last(), ModbusSim::channelTemperature(35));
    }

    void rate_data()
    {
        QTest::addColumn<QString>("rate");
        QTest::addColumn<quint16>("code");
        QTest::addColumn<double>("interval");
        // The rows give each rate name's code, written to 0x000c, and the interval GetMinInterval
        // reports for 36 channels. A name outside the three falls back to the slow code 0x0100 and
        // 1.0 s.
        QTest::newRow("fast") << QString(Vocabulary::Fast) << quint16(0x0300) << 0.34;
        QTest::newRow("medium") << QString(Vocabulary::Medium) << quint16(0x0200) << 0.5;
        QTest::newRow("slow") << QString(Vocabulary::Slow) << quint16(0x0100) << 1.0;
        QTest::newRow("other") << QStringLiteral("标准") << quint16(0x0100) << 1.0;
    }
    void rate()
    {
        QFETCH(QString, rate);
        QFETCH(quint16, code);
        QFETCH(double, interval);
        OpenedRtd o(rtdSim(), SimEndpoint::Link::Tcp);
        QVERIFY(o.opened);
        // Zeroing the rate register first proves that SetScanInfo wrote the code read back below.
        o.peer.sim->setRegisters(0x000c, {0});
        QVERIFY(o.run([&](auto &d) { return d.SetScanInfo(rate, 1.0, {pt(1)}); }));
        QCOMPARE(o.peer.sim->registers(0x000c, 1), QVector<quint16>{code});
        QCOMPARE(o.driver->GetMinInterval(rate, 36), interval);
        // From here the logger answers the rate register with exception 04, so the same set-up
        // must now fail.
        o.peer.sim->setException(0x000c, 0x04);
        QVERIFY(
            !o.run([&](auto &d) { return d.SetScanInfo(rate, 1.0, {pt(1)}); })); // the rate write's result
    }

    // addLinkRows adds one row for each link, pty and TCP.
    void channelSetup_data() { addLinkRows(); }
    void channelSetup()
    {
        QFETCH(SimEndpoint::Link, link);
        OpenedRtd o(rtdSim(), link);
        QVERIFY(o.opened);
        QString error;
        // The set mixes functions, wires and units across channels 1, 5 and 36.
        const QList<Struct_Channel> set{pt(1, Celsius, Pt, TwoWire), pt(5, Ohm, Cvd, ThreeWire), pt(36)};
        QVERIFY2(o.run([&](auto &d) { return d.SetChannel(set, error); }), qPrintable(error));
        QCOMPARE(o.peer.sim->bytes(WireBlock, 2).toHex(), QByteArray("a8a9aaaa"));
        QCOMPARE(o.peer.sim->bytes(TypeBlock, 2).toHex(), QByteArray("a8a9aaaa"));
        // The state block covers 64 channels in 8 bytes, so it is compared as four registers.
        QCOMPARE(o.peer.sim->bytes(ChannelState64, 4).toHex(), QByteArray("1100000008000000"));

        QList<Struct_Channel> read{pt(5, Ohm)};
        // The list holds only channel 5, but GetChannel answers with all three enabled channels,
        // taking their function, wire and unit from the logger.
        QVERIFY(o.run([&](auto &d) { return d.GetChannel(read); }));
        QCOMPARE(described(read),
                 (QStringList{"1 铂电阻 PT 二线制 ℃", "5 铂电阻 CVD 三线制 Ω", "36 铂电阻 ITS90 四线制 ℃"}));
        // The state block is read as four registers at 0x000D, which is 64 bits; the log may show
        // the hex in either case.
        QVERIFY(o.peer.requests().contains(rtuRequest("0103000d0004")) ||
                o.peer.requests().contains(rtuRequest("0103000D0004")));

        o.peer.endpoint->clearLog();
        // Channel 40 lies past the logger's 36. It is refused as a type error named by its number
        // before any write, which is why the log stays empty.
        QVERIFY(!o.run([&](auto &d) { return d.SetChannel({pt(1), pt(40)}, error); }));
        QCOMPARE(error, QStringLiteral("40:Type Error！"));
        QVERIFY(o.peer.requests().isEmpty());
    }

    void coefficients_data() { addLinkRows(); }
    void coefficients()
    {
        QFETCH(SimEndpoint::Link, link);
        OpenedRtd o(rtdSim(), link);
        QVERIFY(o.opened);
        Struct_Channel c = pt(3);
        QVERIFY(o.run([&](auto &d) { return d.GetCoefficient(c); }));
        // Channel 3's coefficients are one read of 0x18 = 24 registers from 0x0191, that is six
        // doubles of four registers.
        QCOMPARE(o.peer.requests(), QStringList{rtuRequest("010301910018")});
        // R0, A and B4 are coefficients 0, 1 and 5 of seed index 2; D is not among the six and
        // reads 0, and Parameter2 reads NULL.
        QCOMPARE(QStringList({c.R0, c.A, c.B4, c.D, c.Parameter2}),
                 QStringList({Coefficients::text(ModbusSim::channelCoefficient(2, 0)),
                              Coefficients::text(ModbusSim::channelCoefficient(2, 1)),
                              Coefficients::text(ModbusSim::channelCoefficient(2, 5)), "0", "NULL"}));
        c.R0 = QStringLiteral("100.5");
        c.A = QStringLiteral("3.9E-03");
        c.B = QStringLiteral("-5.7E-07");
        c.C = QStringLiteral("-4.1E-12");
        c.A4 = QStringLiteral("1.5E-05");
        c.B4 = QStringLiteral("-2.5E-06");
        // All six texts are written as doubles, and reading them back gives Coefficients::text of
        // the same numbers.
        QVERIFY(o.run([&](auto &d) { return d.SetCoefficient(c); }));
        Struct_Channel back = pt(3);
        QVERIFY(o.run([&](auto &d) { return d.GetCoefficient(back); }));
        QCOMPARE(QStringList({back.R0, back.A, back.B, back.C, back.A4, back.B4}),
                 QStringList({Coefficients::text(100.5), Coefficients::text(3.9e-3),
                              Coefficients::text(-5.7e-7), Coefficients::text(-4.1e-12),
                              Coefficients::text(1.5e-5), Coefficients::text(-2.5e-6)}));
    }

    // A peer sending bytes without end: every call fails within its limit, nothing crashes.
    void garbagePeer_data()
    {
        QTest::addColumn<int>("framing");
        QTest::newRow("rtu") << int(ModbusSimFraming::Auto);
        QTest::newRow("mbap") << int(ModbusSimFraming::Tcp);
    }
    void garbagePeer()
    {
        QFETCH(int, framing);
        OpenedRtd o(rtdSim([&](ModbusSimDialect &d) { d.framing = ModbusSimFraming(framing); }),
                    SimEndpoint::Link::Tcp);
        QVERIFY(o.opened);
        // One channel in ℃ and one in Ω give ReadValues a scan to attempt against the garbage.
        QVERIFY(o.run([&](auto &d) { return d.SetScanInfo(Vocabulary::Slow, 1.0, {pt(1), pt(36, Ohm)}); }));
        const auto outcomes =
            againstGarbage(o, {call::readValues(), call::getChannel(), call::getCoefficient(pt(2))});
        QCOMPARE(succeeded(outcomes), QStringList());
        logTimes(outcomes);
    }

    void baudList()
    {
        OpenedRtd o(rtdSim(), SimEndpoint::Link::Tcp);
        QVERIFY(o.opened);
        QString message;
        QVERIFY(o.run([&](auto &d) {
            // The baud 230400 is stored as 0x0800 at 0x0002, with the index in the high byte, and
            // reads back as the same text.
            return d.SetSystemInfo("01", "230400", "192.168.1.150", "255.255.255.0", "5000", "0", message);
        }));
        QCOMPARE(o.peer.sim->registers(0x0002, 1), QVector<quint16>{0x0800});
        QString serial, version, address, baud, ip, mask, port, filtering;
        QVERIFY(o.run([&](auto &d) {
            return d.GetSystemInfo(serial, version, address, baud, ip, mask, port, filtering);
        }));
        QCOMPARE(baud, QStringLiteral("230400"));
        QCOMPARE(serial, QStringLiteral("DAQ-RTD36C"));
    }
};

TOVREL_TEST_MAIN(KvRtd36Test)
#include "tst_kv40_rtd36.moc"
