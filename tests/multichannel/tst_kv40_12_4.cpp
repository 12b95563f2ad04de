// The multi-channel link and the KV40 12-thermistor 4-humidity logger against the simulated logger
// over a pty and over TCP: the opening with its framing fallback, the register operations, the
// channel set-up, coefficients, scans and the communication settings.
#include "CollectionKV40_12NTC_4RH.h"
#include "CollectionKV40_RTD_36CH.h"
#include "CollectionVQ90_NTC.h"
#include "ModbusBlockFrame.h"
#include "ModbusPacing.h"
#include "ModbusSimModels.h"
#include "MultiChannelScenarios.h"
#include "ScopedPacing.h"
#include "TestMain.h"

#include <QRegularExpression>
#include <QTcpServer>

using namespace tovrel::test;
using namespace ModbusSim::MultiChannel;

namespace {
using OpenedKv = Opened<CollectionKV40_12NTC_4RH>;

// The KV40 12-thermistor 4-humidity simulator model with `change` applied to its dialect through
// withDialect; open() uses that to set the framing the logger answers in, whether it answers the
// broadcast probe at 00, and its own address.
std::unique_ptr<ModbusSimProtocol> kvSim(const std::function<void(ModbusSimDialect &)> &change = {})
{
    return withDialect(ModbusSim::kv40_12ntc_4rh(), change);
}

// A thermistor record with Auto wiring. The unit picks what a scan reads: Celsius reads the
// temperature block, while Ohm or an empty unit reads the resistance block, as the scans rows
// show.
Struct_Channel thermistor(quint32 number, const QString &function, const QString &unit = Celsius)
{
    return channel(number, Thermistor, function, Auto, unit);
}

// The simulated logger answering value reads with a frame two digits short, its byte count agreeing.
class ShortValueSim : public ModbusSimProtocol
{
public:
    // It takes the dialect of the same KV40 model and seeds the settings registers with the model
    // text that the opening returns as its result, so the logger opens as usual and only value
    // reads differ.
    ShortValueSim()
        : ModbusSimProtocol(ModbusSim::kv40_12ntc_4rh()->dialect())
    {
        ModbusSim::SettingsBlock block;
        block.model = "DAQ-KV4012";
        ModbusSim::seedSettings(*this, block);
    }

protected:
    // Only a function 0x03 read starting at register 0x0019, the temperature block, is answered
    // here; a false return leaves every other request to the base simulator. Five bytes is the
    // shortest such PDU: function, start and count.
    bool serveOwn(const QByteArray &pdu, QByteArray &reply) override
    {
        if (pdu.size() < 5 || quint8(pdu.at(0)) != 0x03 || pdu.mid(1, 2) != QByteArray::fromHex("0019"))
            return false;
        // The reply carries one byte fewer than the request asks for. For getTemp(0, 12) the count
        // is 0x0030 = 48 registers, so 2 * 48 - 1 = 95 bytes. The byte count field says 95 too, so
        // only the length check against the request can catch it.
        const int bytes = 2 * ((quint8(pdu.at(3)) << 8) | quint8(pdu.at(4))) - 1;
        // Function code, byte count, then filler bytes of 0x11.
        reply = QByteArray(1, char(0x03)) + char(bytes) + QByteArray(bytes, char(0x11));
        return true;
    }
};
// The simulated logger answering the address probe with two registers instead of one.
class TwoRegisterProbeSim : public ShortValueSim
{
protected:
    // This matches only the exact probe PDU, a read of one register at 0x0001, whatever address
    // framed it. Because this override replaces ShortValueSim's, value reads get normal replies;
    // only the seeded model text is inherited.
    bool serveOwn(const QByteArray &pdu, QByteArray &reply) override
    {
        if (pdu != QByteArray::fromHex("0300010001"))
            return false;
        // Byte count 4 with two registers, where the probe asked for one.
        reply = QByteArray::fromHex("0304") + QByteArray::fromHex("01000300");
        return true;
    }
};
} // namespace

// Each slot builds its own simulator and driver, so no simulator state carries from one slot to
// the next.
class Kv40_12_4Test : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { noLoggerPauses(); }

    // CRCs as a frame appends them. An empty input leaves the register at its Modbus starting
    // value 0xFFFF.
    void frames_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("crc");
        QTest::newRow("01 03 00 01 00 01")
            << QByteArray::fromHex("010300010001") << QByteArray::fromHex("d5ca");
        QTest::newRow("00 03 00 01 00 01")
            << QByteArray::fromHex("000300010001") << QByteArray::fromHex("d41b");
        QTest::newRow("nothing") << QByteArray() << QByteArray::fromHex("ffff");
    }
    // The text helpers are checked on the same frame. The RTU form adds the CRC in uppercase hex.
    // The TCP form adds a header of transaction 0000, protocol 0000 and length 0006, the six bytes
    // of the frame.
    void frames()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, crc);
        QCOMPARE(ModbusFrame::calcCrc(bytes), crc);
        QCOMPARE(rtuRequest(QStringLiteral("010300010001")), QStringLiteral("010300010001D5CA"));
        QCOMPARE(tcpRequest(QStringLiteral("010300010001")), QStringLiteral("000000000006010300010001"));
    }

    // The framing is learned from the instrument's answer, whatever the link.
    void open_data()
    {
        QTest::addColumn<SimEndpoint::Link>("link");
        QTest::addColumn<int>("framing");
        QTest::addColumn<bool>("broadcast");
        QTest::addColumn<int>("address");
        QTest::addColumn<bool>("rtuFraming");
        QTest::addColumn<QStringList>("probes");
        // The read that follows a successful probe: 5 registers from 0x0011, sent to address 05.
        const QString modelAt05 = QStringLiteral("050300110005");
        // On the pty the logger at 05 answers the broadcast RTU probe, so the second request
        // already goes to 05.
        QTest::newRow("pty rtu at 05")
            << SimEndpoint::Link::Pty << int(ModbusSimFraming::Auto) << true << 5 << true
            << QStringList{rtuRequest("000300010001"), rtuRequest(modelAt05)};
        // With Auto framing the simulator answers RTU frames even over TCP, so the driver keeps
        // RTU framing on a socket.
        QTest::newRow("tcp, rtu frames stay rtu")
            << SimEndpoint::Link::Tcp << int(ModbusSimFraming::Auto) << true << 1 << true
            << QStringList{rtuRequest("000300010001"), rtuRequest("010300110005")};
        // An MBAP-only logger ignores both RTU probes. The driver then retries the probe at 00
        // with an MBAP header, and the model read follows in that framing.
        QTest::newRow("tcp, mbap only")
            << SimEndpoint::Link::Tcp << int(ModbusSimFraming::Tcp) << true << 1 << false
            << QStringList{rtuRequest("000300010001"), rtuRequest("010300010001"), tcpRequest("000300010001"),
                           tcpRequest("010300110005")};
        // Without broadcast answering, the MBAP probe at 00 also goes unanswered, so one more
        // probe at 01 comes before the model read.
        QTest::newRow("tcp, mbap only, answers at 01 alone")
            << SimEndpoint::Link::Tcp << int(ModbusSimFraming::Tcp) << false << 1 << false
            << QStringList{rtuRequest("000300010001"), rtuRequest("010300010001"), tcpRequest("000300010001"),
                           tcpRequest("010300010001"), tcpRequest("010300110005")};
    }
    // The address is reported as two uppercase hex digits, so address 5 appears as "05".
    // openRequests lists every frame the opening sent, in order.
    void open()
    {
        QFETCH(SimEndpoint::Link, link);
        QFETCH(int, framing);
        QFETCH(bool, broadcast);
        QFETCH(int, address);
        QFETCH(bool, rtuFraming);
        QFETCH(QStringList, probes);
        auto sim = kvSim([&](ModbusSimDialect &d) {
            d.framing = ModbusSimFraming(framing);
            d.answerBroadcast = broadcast;
            d.address = quint8(address);
        });
        OpenedKv o(std::move(sim), link);
        QVERIFY2(o.opened, qPrintable(o.openResult));
        QCOMPARE(o.openResult, QStringLiteral("DAQ-KV4012"));
        QCOMPARE(o.driver->deviceAddress(), QString::asprintf("%02X", address));
        QCOMPARE(o.driver->rtuFraming(), rtuFraming);
        QCOMPARE(o.openRequests, probes);

        // Open while up: nothing sent, result and framing untouched.
        QString again = QStringLiteral("kept");
        // A second Open on a driver that is already up returns false, writes nothing into `again`
        // and keeps the learned framing.
        QVERIFY(!o.open(again));
        QCOMPARE(again, QStringLiteral("kept"));
        QCOMPARE(o.driver->rtuFraming(), rtuFraming);
        QVERIFY(o.peer.requests().isEmpty());
        // This closes on the worker thread, like every driver call.
        QVERIFY(o.run([&](auto &d) { return d.Close(); }));
    }

    void openFailures_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("result");
        QTest::newRow("silent peer") << "silent"
                                     << "Address Error";
        QTest::newRow("foreign model") << "model"
                                       << "ID Error";
    }
    // The model text is replaced with "XYZ" in both rows. A silent peer refuses the opening before
    // the model is read, while an answering one refuses at the model check.
    void openFailures()
    {
        QFETCH(QString, fault);
        QFETCH(QString, result);
        auto sim = kvSim();
        sim->setText(CommonRegister::ModelText, "XYZ", 5);
        ModbusPeer peer(std::move(sim), SimEndpoint::Link::Tcp);
        peer.endpoint->setSilent(fault == QLatin1String("silent"));
        CollectionKV40_12NTC_4RH driver;
        QCOMPARE(identified(peer, driver), QStringList{result}); // closed as the refusal requested
        // A silent peer is probed four times before the opening gives up with "Address Error".
        if (fault == QLatin1String("silent"))
            QCOMPARE(peer.requests().size(), 4);
    }

    // A probe reply with a register count other than one is not accepted as an address, so the
    // opening fails and the driver keeps no address.
    void twoRegisterProbeReplyIsNoAddress()
    {
        ModbusPeer peer(std::make_unique<TwoRegisterProbeSim>(), SimEndpoint::Link::Tcp);
        CollectionKV40_12NTC_4RH driver;
        QCOMPARE(identified(peer, driver), QStringList{"Address Error"});
        QVERIFY(driver.deviceAddress().isEmpty());
    }

    // Listening and then closing gives a local port that nothing listens on, so the connection is
    // refused and Open reports "Open Error".
    void openWithoutListener()
    {
        QTcpServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost));
        const quint16 port = server.serverPort();
        server.close();
        CollectionKV40_12NTC_4RH driver;
        QString result;
        QVERIFY(!onWorker([&] {
            return driver.Open(ToolComm::networkKind(), QStringLiteral("127.0.0.1"), QString::number(port),
                               result);
        }));
        QCOMPARE(result, QStringLiteral("Open Error"));
    }

    // The same object reopens a logger whose address it changed and restarted.
    void reopenAfterAddressChange_data()
    {
        QTest::addColumn<bool>("vq90");
        QTest::newRow("KV40-12-4") << false;
        QTest::newRow("VQ90") << true;
    }
    // Both driver types keep the address learned at opening through a settings write, and take the
    // new one only when the same object opens the restarted logger.
    void reopenAfterAddressChange()
    {
        QFETCH(bool, vq90);
        std::unique_ptr<CollectionModbus> driver;
        if (vq90)
            driver = std::make_unique<CollectionVQ90_NTC>();
        else
            driver = std::make_unique<CollectionKV40_12NTC_4RH>();
        Opened<CollectionModbus> o(vq90 ? ModbusSim::vq90(false) : kvSim(), SimEndpoint::Link::Tcp,
                                   std::move(driver));
        QVERIFY(o.opened);
        // The settings order is address, baud rate, IP, mask, port and the last field. The address
        // changes here from 01 to 05.
        QVERIFY(applySettings(o, {"05", "9600", "192.168.1.150", "255.255.255.0", "5000", "0"}).first);
        // The old address until the restart, the new one at the next opening.
        QCOMPARE(addressesAcrossRestart(o), std::make_pair(QStringLiteral("01"), QStringLiteral("05")));
        QVERIFY(o.run([&](auto &d) { return d.Close(); }));
    }

    // The pty link uses RTU frames. getTemp(0, 12) asks for 0x0030 = 48 registers from 0x0019,
    // four registers per channel, and each value must equal the seeded one exactly.
    void valueRead()
    {
        OpenedKv o(kvSim(), SimEndpoint::Link::Pty);
        QVERIFY(o.opened);
        QList<double> values;
        QVERIFY(o.run([&](auto &d) { return d.getTemp(0, 12, values); }));
        QCOMPARE(o.peer.requests(), QStringList{rtuRequest("010300190030")});
        QCOMPARE(values.size(), 12);
        for (int i = 0; i < 12; ++i)
            QCOMPARE(values.at(i), ModbusSim::channelTemperature(i));
        // getResistance replaces the earlier contents of `values`; index 2 is the third channel.
        QVERIFY(o.run([&](auto &d) { return d.getResistance(2, 1, values); }));
        QCOMPARE(values, QList<double>{ModbusSim::channelResistance(2)});
    }

    // The driver tries three times, and each try logs one length mismatch. QTest fails the slot if
    // any of the three expected messages is missing, and `values` must end up empty rather than
    // holding its old contents.
    void shortValueRepliesFail()
    {
        OpenedKv o(std::make_unique<ShortValueSim>(), SimEndpoint::Link::Tcp);
        QVERIFY(o.opened);
        for (int i = 0; i < 3; ++i)
            QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("^长度匹配失败：")));
        QList<double> values{1.0};
        QVERIFY(!o.run([&](auto &d) { return d.getTemp(0, 12, values); }));
        QVERIFY(values.isEmpty());
        QCOMPARE(o.peer.requests().size(), 3);
    }

    // A reply whose CRC fails is never data: the read takes the fresh reply of its next try.
    void crcFailureIsNoData()
    {
        OpenedKv o(kvSim(), SimEndpoint::Link::Pty);
        QVERIFY(o.opened);
        const QByteArray badCrc =
            QByteArray::fromHex("010308") + QByteArray(8, '\x11') + QByteArray::fromHex("0000");
        o.peer.endpoint->injectGarbage(badCrc);
        QList<double> values;
        QVERIFY(o.run([&](auto &d) { return d.getTemp(4, 1, values); }));
        QCOMPARE(values, QList<double>{ModbusSim::channelTemperature(4)});
        // A damaged reply is its try's own answer: the try fails and owes nothing, and the retry
        // takes its own.
        QCOMPARE(o.peer.requests().size(), 2);

        o.peer.endpoint->clearLog();
        o.peer.endpoint->injectGarbage(QByteArray::fromHex("010320") + QByteArray(32, '\x11') +
                                       QByteArray::fromHex("0000"));
        double c = 7.0;
        // All four outputs share `c`, so 7.0 surviving shows that nothing was written back. The
        // injected frame has byte count 0x20, 32 bytes for 16 registers. A calibration read gets
        // one try only, so one request is sent.
        QVERIFY(!o.run([&](auto &d) { return d.getCalibration(0, c, c, c, c); })); // one try
        QCOMPARE(c, 7.0);
        QCOMPARE(o.peer.requests().size(), 1);
    }

    // One bit per channel across two registers, with channel 1 at bit 0. Channels 1 and 2 make
    // byte 0 = 0x03, and channel 9 is bit 0 of byte 1, so the bytes are 01, 00, 00.
    void channelState32()
    {
        OpenedKv o(kvSim(), SimEndpoint::Link::Tcp);
        QVERIFY(o.opened);
        QVERIFY(o.run([&](auto &d) {
            return d.setChannelState({thermistor(1, Rt), thermistor(2, Rt), thermistor(9, Rt)});
        }));
        QCOMPARE(o.peer.sim->bytes(ChannelState32, 2).toHex(), QByteArray("03010000"));
    }

    // Two bits per channel and four channels per byte, with channel 1 at bits 0-1. The 36-channel
    // logger fills 9 bytes of 0xaa, and the 8-register block holds 16 bytes. Channel 5 is byte 1
    // bits 0-1, and Three-wire, code 1, turns 0xaa into 0xa9.
    void wireBlockKeepsOtherChannels()
    {
        // The 36-channel logger keeps a wiring block.
        Opened<CollectionKV40_RTD_36CH> o(ModbusSim::kv40Rtd36(), SimEndpoint::Link::Tcp);
        QVERIFY(o.opened);
        QVERIFY(o.run([&](auto &d) {
            return d.setWireBlock({channel(5, QString(), QString(), Vocabulary::ThreeWire, Celsius)});
        }));
        QByteArray expected = QByteArray::fromHex("aaaaaaaaaaaaaaaaaa00000000000000");
        expected[1] = char(0xa9); // channel 5: low bit set, high bit cleared
        QCOMPARE(o.peer.sim->bytes(WireBlock, 8).toHex(), expected.toHex());
        QByteArray read;
        QVERIFY(o.run([&](auto &d) { return d.getWireBlock(read); }));
        QCOMPARE(read, expected);
        // A channel beyond the block, or one the logger does not have: nothing sent.
        o.peer.endpoint->clearLog();
        // Channel 65 falls beyond the 64 channels the 16-byte block can hold. Channel 37 fits the
        // block but is past the logger's 36. Each is refused before anything is sent.
        QVERIFY(!o.run([&](auto &d) {
            return d.setWireBlock({channel(65, QString(), QString(), Vocabulary::TwoWire, Celsius)});
        }));
        QVERIFY(!o.run([&](auto &d) {
            return d.setWireBlock({channel(37, QString(), QString(), Vocabulary::TwoWire, Celsius)});
        }));
        QCOMPARE(o.peer.requests().size(), 0);
    }

    // Each kind of block names the same code differently: code 3 is Four-wire in a wiring block
    // and ITS90 in a platinum type block.
    void codeNames()
    {
        const CodeBlock wiring = CodeBlock::wiring(WireBlock, 8);
        const CodeBlock platinum = CodeBlock::platinum(TypeBlock, 8);
        QCOMPARE(wiring.nameOf(3), QString(Vocabulary::FourWire));
        QCOMPARE(platinum.nameOf(3), QStringLiteral("ITS90"));
        QCOMPARE(wiring.nameOf(1), QString(Vocabulary::ThreeWire));
        QCOMPARE(platinum.nameOf(1), QStringLiteral("CVD"));
    }

    // Against a silent peer the link comes up but no address is learned. Every register call after
    // that must fail without sending a byte, and the log is cleared first so only these calls
    // count.
    void withoutAddressNothingIsSent()
    {
        ModbusPeer peer(kvSim(), SimEndpoint::Link::Tcp);
        peer.endpoint->setSilent(true);
        CollectionKV40_12NTC_4RH driver;
        QString result;
        QVERIFY(
            !onWorker([&] { return peer.open(driver, result); })); // the link came up, no address was learned
        peer.endpoint->clearLog();
        QList<double> values;
        QByteArray bytes;
        double c = 0;
        QVERIFY(!onWorker([&] { return driver.getTemp(0, 1, values); }));
        QVERIFY(!onWorker([&] { return driver.getConversion(bytes); }));
        QVERIFY(!onWorker([&] { return driver.getCalibration(0, c, c, c, c); }));
        QVERIFY(!onWorker([&] { return driver.setCalibration(0, c, c, c, c); }));
        QVERIFY(!onWorker([&] { return driver.setWireBlock({thermistor(1, Rt)}); }));
        QVERIFY(!onWorker([&] { return driver.setChannelState({thermistor(1, Rt)}); }));
        QVERIFY(!onWorker([&] { return driver.ReadValues(values); }));
        QVERIFY(peer.requests().isEmpty());
    }

    // Rows come from addLinkRows and are fetched as `link`.
    void systemInfo_data() { addLinkRows(); }
    void systemInfo()
    {
        QFETCH(SimEndpoint::Link, link);
        OpenedKv o(kvSim(), link);
        QVERIFY(o.opened);
        QCOMPARE(systemInfoFields(o), QStringList({"DAQ-KV4012", "0102", "01", "9600", "192.168.1.150",
                                                   "255.255.255.0", "5000", "0"}));

        QCOMPARE(applySettings(o, {"07", "19200", "10.0.0.2", "255.0.0.0", "502", "3"}),
                 std::make_pair(true, SettingsTaken));
        QCOMPARE(o.peer.sim->registers(0x0001, 2), QVector<quint16>({0x0700, 0x0400}));
        QCOMPARE(o.peer.sim->bytes(0x0005, 4).toHex(), QByteArray("0a000002ff000000"));
        QCOMPARE(o.peer.sim->registers(0x0009, 2), QVector<quint16>({0xf601, 0x0300}));
        QCOMPARE(o.driver->deviceAddress(), QStringLiteral("01"));
    }

    // An exception at the baud register 0x0002 ends the settings. The address at 0x0001 was
    // already written, so exactly one write is recorded and the failure message comes back.
    void refusedBaudWriteKeepsTheAddress()
    {
        OpenedKv o(kvSim(), SimEndpoint::Link::Pty);
        QVERIFY(o.opened);
        o.peer.sim->setException(0x0002, 0x04);
        QCOMPARE(applySettings(o, {"07", "19200", "10.0.0.2", "255.0.0.0", "502", "3"}),
                 std::make_pair(false, SettingsRefused));
        QCOMPARE(o.peer.sim->registers(0x0001, 1), QVector<quint16>({0x0700}));
        QCOMPARE(o.peer.sim->writes().size(), 1);
    }

    // A value the logger cannot take is found before the first write.
    void badSettingSendsNothing_data()
    {
        QTest::addColumn<QStringList>("settings");
        // Each row breaks one field: port 65536 needs more than 16 bits, IP has an octet of 256,
        // mask has three parts, 230400 is not a baud rate the logger takes, filter 16 is out of
        // range, and "7" is not two digits.
        QTest::newRow("port") << QStringList{"07", "19200", "10.0.0.2", "255.0.0.0", "65536", "3"};
        QTest::newRow("ip") << QStringList{"07", "19200", "10.0.0.256", "255.0.0.0", "502", "3"};
        QTest::newRow("mask") << QStringList{"07", "19200", "10.0.0.2", "255.0.0", "502", "3"};
        QTest::newRow("baud") << QStringList{"07", "230400", "10.0.0.2", "255.0.0.0", "502", "3"};
        QTest::newRow("filter") << QStringList{"07", "19200", "10.0.0.2", "255.0.0.0", "502", "16"};
        QTest::newRow("address") << QStringList{"7", "19200", "10.0.0.2", "255.0.0.0", "502", "3"};
    }
    void badSettingSendsNothing()
    {
        QFETCH(QStringList, settings);
        OpenedKv o(kvSim(), SimEndpoint::Link::Tcp);
        QVERIFY(o.opened);
        checkSettingsRefused(o, settings);
    }

    void channelSetup_data() { addLinkRows(); }
    // Channel 4 is not in `set`, so its code stays as read.
    void channelSetup()
    {
        QFETCH(SimEndpoint::Link, link);
        OpenedKv o(kvSim(), link);
        QVERIFY(o.opened);
        QString error;
        const QList<Struct_Channel> set{thermistor(1, Rt), thermistor(3, Tr), thermistor(5, Other, Ohm),
                                        channel(14, Humidity, Auto, Auto, Rh)};
        QVERIFY2(o.run([&](auto &d) { return d.SetChannel(set, error); }), qPrintable(error));
        // Channel 3 code 1 in byte 0 bits 4-5, channel 5 code 0 in byte 1 bits 0-1, the others as read.
        QCOMPARE(o.peer.sim->bytes(Conversion, 4).toHex(), QByteArray("9aa8aaaa00000000"));
        // One bit per enabled channel. 0x15 is channels 1, 3 and 5, and 0x20 in byte 1 is bit 5,
        // channel 8 + 5 + 1 = 14.
        QCOMPARE(o.peer.sim->bytes(ChannelState32, 2).toHex(), QByteArray("15200000"));

        QList<Struct_Channel> read{channel(5, QString(), QString(), QString(), Ohm)};
        // GetChannel fills the list from the logger rather than from `read`'s one record: the
        // thermistors set up plus all four humidity channels 13 to 16.
        QVERIFY(o.run([&](auto &d) { return d.GetChannel(read); }));
        QCOMPARE(described(read),
                 (QStringList{"1 热敏电阻 R(T) Auto ℃", "3 热敏电阻 T(R) Auto ℃", "5 热敏电阻 Other Auto Ω",
                              "13 湿度 Auto Auto %RH", "14 湿度 Auto Auto %RH", "15 湿度 Auto Auto %RH",
                              "16 湿度 Auto Auto %RH"}));
    }

    void channelSetupRefused_data()
    {
        QTest::addColumn<Struct_Channel>("record");
        QTest::addColumn<QString>("error");
        QTest::newRow("13 as thermistor") << thermistor(13, Rt) << "13:Type Error！";
        QTest::newRow("17, no such channel") << thermistor(17, Rt) << "17:Type Error！";
        QTest::newRow("0, no such channel") << thermistor(0, Rt) << "0:Type Error！";
        QTest::newRow("function") << thermistor(2, QStringLiteral("ITS90")) << "2:Range Error！";
        QTest::newRow("wiring") << channel(2, Thermistor, Rt, Vocabulary::FourWire, Celsius)
                                << "2:Wire Error！";
        QTest::newRow("unit") << thermistor(2, Rt, Rh) << "2:Unit Error！";
    }
    // The valid channel 1 comes before the bad record, and refusedSetup reports "sent, then:" if
    // anything went out, so the whole list is checked before the first request. The error names
    // the channel of the first bad record.
    void channelSetupRefused()
    {
        QFETCH(Struct_Channel, record);
        QFETCH(QString, error);
        OpenedKv o(kvSim(), SimEndpoint::Link::Tcp);
        QVERIFY(o.opened);
        QCOMPARE(refusedSetup(o, {thermistor(1, Rt), record}), error);
        QCOMPARE(refusedSetup(o, {}), QStringLiteral("No Channel！"));
    }

    void coefficients_data() { addLinkRows(); }
    // Channel 3's coefficient block is 0x10 = 16 registers from 0x00b9.
    void coefficients()
    {
        QFETCH(SimEndpoint::Link, link);
        OpenedKv o(kvSim(), link);
        QVERIFY(o.opened);
        Struct_Channel c = thermistor(3, Rt);
        QVERIFY(o.run([&](auto &d) { return d.GetCoefficient(c); }));
        QCOMPARE(o.peer.requests(), QStringList{link == SimEndpoint::Link::Pty ? rtuRequest("010300b90010")
                                                                               : rtuRequest("010300b90010")});
        QCOMPARE(c.A, Coefficients::text(ModbusSim::channelCoefficient(2, 0)));
        QCOMPARE(c.D, Coefficients::text(ModbusSim::channelCoefficient(2, 3)));
        QCOMPARE(c.R0, QStringLiteral("0"));
        QCOMPARE(c.Parameter1, QStringLiteral("NULL"));

        // Four texts in A, B, C, D order. Reading them back under T(R) on the same channel gives
        // the same four values, formatted by Coefficients::text.
        c = withTexts(c, {"1.125E-03", "-2.5E-04", "3.0E-07", "0"});
        QVERIFY(o.run([&](auto &d) { return d.SetCoefficient(c); }));
        Struct_Channel back = thermistor(3, Tr);
        QVERIFY(o.run([&](auto &d) { return d.GetCoefficient(back); }));
        QCOMPARE(coefficientTexts(back).mid(0, 4),
                 QStringList({Coefficients::text(1.125e-3), Coefficients::text(-2.5e-4),
                              Coefficients::text(3.0e-7), Coefficients::text(0)}));

        Struct_Channel line = thermistor(4, Other);
        line.Offset_M = 1.5f;
        line.Offset_B = -0.25f;
        QVERIFY(o.run([&](auto &d) { return d.SetCoefficient(line); }));
        // Channel 4's block starts 0x10 registers after channel 3's: 0x00b9 + 0x10 = 0x00c9.
        QCOMPARE(o.peer.sim->registers(0x00c9, 8), QVector<quint16>(8, 0)); // 0, 0 before M and B
        Struct_Channel lineBack = thermistor(4, Other);
        QVERIFY(o.run([&](auto &d) { return d.GetCoefficient(lineBack); }));
        QCOMPARE(lineBack.Offset_M, 1.5f);
        QCOMPARE(lineBack.Offset_B, -0.25f);
        QCOMPARE(lineBack.A, QStringLiteral("0"));

        o.peer.endpoint->clearLog();
        // Channel 17 is past the logger's 16, so both calls fail with nothing sent.
        Struct_Channel outside = thermistor(17, Rt);
        QVERIFY(!o.run([&](auto &d) { return d.GetCoefficient(outside); }));
        QVERIFY(!o.run([&](auto &d) { return d.SetCoefficient(outside); }));
        QVERIFY(o.peer.requests().isEmpty());
    }

    // Temperatures start at 0x0019 and resistances at 0x0059, 0x40 registers further, with four
    // registers per channel. Each block is read from channel 1 up to the highest channel scanned.
    // Channels 1 and 13 give 13 * 4 = 0x34 registers, and channel 13's humidity value comes from
    // the temperature block.
    void scans_data()
    {
        QTest::addColumn<QList<Struct_Channel>>("scanned");
        QTest::addColumn<QStringList>("requests");
        QTest::addColumn<QList<double>>("values");
        QTest::newRow("℃ and %RH: temperatures only")
            << QList<Struct_Channel>{thermistor(1, Rt), channel(13, Humidity, Auto, Auto, Rh)}
            << QStringList{rtuRequest("010300190034")}
            << QList<double>{ModbusSim::channelTemperature(0), ModbusSim::channelTemperature(12)};
        QTest::newRow("℃ and Ω: both blocks")
            << QList<Struct_Channel>{thermistor(2, Rt), thermistor(4, Rt, Ohm)}
            << QStringList{rtuRequest("010300190010"), rtuRequest("010300590010")}
            << QList<double>{ModbusSim::channelTemperature(1), ModbusSim::channelResistance(3)};
        QTest::newRow("Ω alone") << QList<Struct_Channel>{thermistor(3, Rt, Ohm)}
                                 << QStringList{rtuRequest("01030059000c")}
                                 << QList<double>{ModbusSim::channelResistance(2)};
        QTest::newRow("no unit reads resistance")
            << QList<Struct_Channel>{thermistor(1, Rt), thermistor(2, Rt, QString())}
            << QStringList{rtuRequest("010300190008"), rtuRequest("010300590008")}
            << QList<double>{ModbusSim::channelTemperature(0), ModbusSim::channelResistance(1)};
    }
    // The pacing sets a 30 ms gap between a scan's requests. It is checked only when the scan sent
    // two requests, as the two-block rows do.
    void scans()
    {
        QFETCH(QList<Struct_Channel>, scanned);
        QFETCH(QStringList, requests);
        QFETCH(QList<double>, values);
        ScopedPacing gap([](ModbusPacing &p) { p.scanGapMs = 30; });
        OpenedKv o(kvSim(), SimEndpoint::Link::Pty);
        QVERIFY(o.opened);
        QList<double> read;
        // With no scan set, ReadValues succeeds and returns nothing.
        QVERIFY(o.run([&](auto &d) { return d.ReadValues(read); })); // nothing to scan yet
        QVERIFY(read.isEmpty());
        QVERIFY(o.run([&](auto &d) { return d.SetScanInfo(QStringLiteral("标准"), 1.0, scanned); }));
        QVERIFY(o.run([&](auto &d) { return d.ReadValues(read); }));
        QCOMPARE(read, values);
        QCOMPARE(o.peer.requests(), requests);
        const QList<SimLogEntry> log = o.peer.endpoint->log();
        if (log.size() == 2)
            QVERIFY(log.at(1).atMs - log.at(0).atMs >= 30);
        // An empty scan list and a channel the logger lacks are both refused.
        QVERIFY(!o.run([&](auto &d) { return d.SetScanInfo(QStringLiteral("标准"), 1.0, {}); }));
        QVERIFY(!o.run(
            [&](auto &d) { return d.SetScanInfo(QStringLiteral("标准"), 1.0, {thermistor(17, Rt)}); }));
    }

    // The scan is set up first, so readValues has a request to send into the garbage stream; no
    // call may succeed against it.
    void garbageNeverCrashes()
    {
        OpenedKv o(kvSim(), SimEndpoint::Link::Tcp);
        QVERIFY(o.opened);
        QVERIFY(
            o.run([&](auto &d) { return d.SetScanInfo(QStringLiteral("标准"), 1.0, {thermistor(1, Rt)}); }));
        QCOMPARE(succeeded(againstGarbage(o, {call::readValues(), call::getSystemInfo()})), QStringList());
    }
};

TOVREL_TEST_MAIN(Kv40_12_4Test)
#include "tst_kv40_12_4.moc"
