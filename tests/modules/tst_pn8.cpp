// The PN8 thermometer modules (PN8C, PN8A, PN8B) against their simulator models over a pty and
// over TCP: identification, per-channel methods and states, the acquisition rate, coefficients,
// scans and settings.
#include "CollectionPN8C.h"
#include "ModbusSimModels.h"
#include "MultiChannelScenarios.h"
#include "TestMain.h"

using namespace tovrel::test;
using namespace ModbusSim::MultiChannel;

namespace {
Struct_Channel ntc(quint32 number, const QString &method, const QString &unit = Celsius)
{
    return channel(number, Thermistor, method, FourWire, unit);
}

// Picks the driver by channel count: 2 gives a PN8A, 4 a PN8B, and any other count, 8 included, a
// PN8C. All three come back as CollectionPN8C, so every test drives them through one interface.
std::unique_ptr<CollectionPN8C> pn8Driver(int channels)
{
    if (channels == 2)
        return std::make_unique<CollectionPN8A>();
    if (channels == 4)
        return std::make_unique<CollectionPN8B>();
    return std::make_unique<CollectionPN8C>();
}

// A PN8C whose answer to the conversion block read carries more bytes than asked: the block
// followed by register 0x000F.
class LongerBlockReply : public ModbusSimProtocol
{
public:
    // Auto framing and seeded settings let the driver open this model like the stock PN8C. The
    // channel bitmap ff000000 is the one under which the "24 00, all on" row lists all eight
    // channels.
    LongerBlockReply()
    {
        ModbusSimDialect dialect;
        dialect.framing = ModbusSimFraming::Auto;
        setDialect(dialect);
        ModbusSim::SettingsBlock block;
        block.model = "PN8C-NTC";
        ModbusSim::seedSettings(*this, block);
        setBytes(ChannelState32, QByteArray::fromHex("ff000000"));
    }

protected:
    // Only the PDU that reads four registers from 0x000b with function 03 is answered here.
    // Returning false hands every other request back to the base protocol. The reply's byte count
    // 0x0a carries five registers, one more than asked.
    bool serveOwn(const QByteArray &pdu, QByteArray &reply) override
    {
        if (pdu != QByteArray::fromHex("03000b0004"))
            return false;
        QVector<quint16> values;
        readRegisters(Conversion, 5, values);
        reply = QByteArray::fromHex("030a") + registerBytes(values);
        return true;
    }
};

// Opens a fresh simulator of the given channel count with the driver that pn8Driver pairs with it.
// With no arguments it opens eight channels over TCP.
struct OpenedPn8 : Opened<CollectionPN8C>
{
    explicit OpenedPn8(int channels = 8, SimEndpoint::Link link = SimEndpoint::Link::Tcp)
        : Opened<CollectionPN8C>(ModbusSim::pn8(channels), link, pn8Driver(channels))
    {
    }
};
} // namespace

// Each private slot is a QtTest case, and each _data slot fills the rows its case reads with
// QFETCH. Most cases open their own simulator, so no module state carries from one case to the
// next.
class Pn8Test : public QObject
{
    Q_OBJECT
private slots:
    // QtTest runs initTestCase once, before the first case, so this call is made before every case
    // below.
    void initTestCase() { noModulePauses(); }

    // Any 26-digit model reply opens the module; its text ends at the first zero byte.
    void identification_data()
    {
        QTest::addColumn<int>("channels");
        QTest::addColumn<SimEndpoint::Link>("link");
        QTest::addColumn<QByteArray>("model");
        QTest::addColumn<QString>("result");
        // Ten bytes, as long as the other model texts. The expected text stops at the first zero,
        // giving "PN8C".
        const QByteArray padded = QByteArray("PN8C") + QByteArray(6, '\0');
        QTest::newRow("PN8C pty") << 8 << SimEndpoint::Link::Pty << QByteArray("PN8C-NTC  ") << "PN8C-NTC  ";
        QTest::newRow("PN8C tcp") << 8 << SimEndpoint::Link::Tcp << QByteArray("PN8C-NTC  ") << "PN8C-NTC  ";
        QTest::newRow("PN8A tcp") << 2 << SimEndpoint::Link::Tcp << QByteArray("PN8A-NTC  ") << "PN8A-NTC  ";
        QTest::newRow("PN8B pty") << 4 << SimEndpoint::Link::Pty << QByteArray("PN8B-NTC  ") << "PN8B-NTC  ";
        QTest::newRow("any text") << 8 << SimEndpoint::Link::Tcp << QByteArray("DAQ-KV4012") << "DAQ-KV4012";
        QTest::newRow("zero padded") << 8 << SimEndpoint::Link::Tcp << padded << "PN8C";
        // A later non-zero tail ("XYZ12") does not extend the text, and the blank before the zero
        // is kept.
        QTest::newRow("zero after a blank")
            << 4 << SimEndpoint::Link::Pty << (QByteArray("AB C") + QByteArray(1, '\0') + "XYZ12") << "AB C";
    }
    void identification()
    {
        QFETCH(int, channels);
        QFETCH(SimEndpoint::Link, link);
        QFETCH(QByteArray, model);
        QFETCH(QString, result);
        auto sim = ModbusSim::pn8(channels);
        sim->setBytes(CommonRegister::ModelText, model);
        ModbusPeer peer(std::move(sim), link);
        auto driver = pn8Driver(channels);
        QString got;
        QVERIFY2(onWorker([&] { return peer.open(*driver, got); }), qPrintable(got));
        QCOMPARE(got, result);
        // The last open request reads five registers, ten bytes, from 0x0011, which is where the
        // model text is seeded.
        QCOMPARE(peer.requests().last(), rtuRequest("010300110005"));
        QCOMPARE(onWorker([&] { return serialLineInfo(*driver); }),
                 QStringList({result, "0102", "01", "9600", "0", "kept"}));
        QVERIFY(onWorker([&] { return driver->Close(); }));
    }

    void openFailures_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::newRow("silent module") << QStringLiteral("Address Error");
        QTest::newRow("short model reply") << QStringLiteral("ID Error");
    }
    // The helper gets the model text register together with the expected message. Each row expects
    // that message as the only outcome.
    void openFailures()
    {
        QFETCH(QString, failure);
        ModbusPeer peer(ModbusSim::pn8(8), SimEndpoint::Link::Pty);
        CollectionPN8C driver;
        QCOMPARE(faultedOpening(peer, driver, failure, CommonRegister::ModelText), QStringList{failure});
    }

    void framingAndAddress_data()
    {
        QTest::addColumn<int>("framing");
        QTest::addColumn<bool>("broadcast");
        QTest::addColumn<bool>("rtuFraming");
        QTest::addColumn<QStringList>("probes");
        // Probe order for an MBAP-only module that answers broadcasts: RTU at address 00, then RTU
        // at 01, then MBAP at 00. The driver ends up without RTU framing but still reports address
        // 01.
        QTest::newRow("mbap only") << int(ModbusSimFraming::Tcp) << true << false
                                   << QStringList{rtuRequest("000300010001"), rtuRequest("010300010001"),
                                                  tcpRequest("000300010001")};
        // With Auto framing and no answer to broadcast, the RTU probe at 01 is the second and
        // last. RTU framing is kept.
        QTest::newRow("answers at 01 alone")
            << int(ModbusSimFraming::Auto) << false << true
            << QStringList{rtuRequest("000300010001"), rtuRequest("010300010001")};
    }
    void framingAndAddress()
    {
        QFETCH(int, framing);
        QFETCH(bool, broadcast);
        QFETCH(bool, rtuFraming);
        QFETCH(QStringList, probes);
        Opened<CollectionPN8C> o(withDialect(ModbusSim::pn8(8),
                                             [&](ModbusSimDialect &d) {
                                                 d.framing = ModbusSimFraming(framing);
                                                 d.answerBroadcast = broadcast;
                                             }),
                                 SimEndpoint::Link::Tcp);
        QVERIFY2(o.opened, qPrintable(o.openResult));
        QCOMPARE(o.openRequests.mid(0, probes.size()), probes);
        QCOMPARE(o.driver->rtuFraming(), rtuFraming);
        QCOMPARE(o.driver->deviceAddress(), QStringLiteral("01"));
        QList<double> values;
        QVERIFY(o.run([&](auto &d) {
            return d.SetScanInfo(QStringLiteral("2"), 1.0, {ntc(2, Rt), ntc(3, Rt, Ohm)});
        }));
        QVERIFY(o.run([&](auto &d) { return d.ReadValues(values); }));
        // The simulator helpers count channels from zero. Channel 2 in ℃ therefore reads
        // channelTemperature(1), and channel 3 in Ω reads channelResistance(2).
        QCOMPARE(values, (QList<double>{ModbusSim::channelTemperature(1), ModbusSim::channelResistance(2)}));
    }

    // Methods and states read back; the wiring reported is the one the set-up takes.
    void channelsRead_data()
    {
        QTest::addColumn<int>("channels");
        QTest::addColumn<QByteArray>("block");
        QTest::addColumn<QByteArray>("bitmap");
        QTest::addColumn<QList<Struct_Channel>>("asked");
        QTest::addColumn<QStringList>("read");
        QTest::addColumn<QByteArray>("written");
        // Each channel is described as its number, then 热敏电阻, the method (%1), 四线制 and the unit
        // (%2).
        const QString w = QStringLiteral(" 热敏电阻 %1 四线制 %2");
        // These rows match two bits per channel in the block's first byte, channel 1 lowest. 0x24
        // gives channel 1 00 (Other), channel 2 01 (Tr) and channel 3 10 (Rt).
        QTest::newRow("24 00, all on")
            << 8 << QByteArray::fromHex("2400000000000000") << QByteArray::fromHex("ff000000")
            << QList<Struct_Channel>{}
            << QStringList{"1" + w.arg(Other, Celsius), "2" + w.arg(Tr, Celsius),
                           "3" + w.arg(Rt, Celsius),    "4" + w.arg(Other, Celsius),
                           "5" + w.arg(Other, Celsius), "6" + w.arg(Other, Celsius),
                           "7" + w.arg(Other, Celsius), "8" + w.arg(Other, Celsius)}
            << QByteArray::fromHex("ff000000");
        // 0xaa puts Rt on every channel, but bitmap 05 turns on only channels 1 and 3, so only
        // those two are listed.
        QTest::newRow("bitmap 05") << 8 << QByteArray::fromHex("aa00000000000000")
                                   << QByteArray::fromHex("05000000") << QList<Struct_Channel>{}
                                   << QStringList{"1" + w.arg(Rt, Celsius), "3" + w.arg(Rt, Celsius)}
                                   << QByteArray::fromHex("05000000");
        // The Ω asked for channel 3 survives the read, so the unit comes from the list passed in.
        // Channel 2 is off in the bitmap and is dropped, even though it was asked.
        QTest::newRow("channel 3 in ohms")
            << 8 << QByteArray::fromHex("2400000000000000") << QByteArray::fromHex("05000000")
            << QList<Struct_Channel>{ntc(3, Rt, Ohm), ntc(2, Rt, Ohm)}
            << QStringList{"1" + w.arg(Other, Celsius), "3" + w.arg(Rt, Ohm)}
            << QByteArray::fromHex("05000000");
        // Bitmap ff still lists only two channels on a PN8A. Sending the list back writes 03, with
        // just the two bits that exist.
        QTest::newRow("PN8A lists two at most")
            << 2 << QByteArray::fromHex("6600000000000000") << QByteArray::fromHex("ff000000")
            << QList<Struct_Channel>{} << QStringList{"1" + w.arg(Rt, Celsius), "2" + w.arg(Tr, Celsius)}
            << QByteArray::fromHex("03000000");
    }
    void channelsRead()
    {
        QFETCH(int, channels);
        QFETCH(QByteArray, block);
        QFETCH(QByteArray, bitmap);
        QFETCH(QList<Struct_Channel>, asked);
        QFETCH(QStringList, read);
        QFETCH(QByteArray, written);
        OpenedPn8 o(channels);
        QVERIFY(o.opened);
        o.peer.sim->setBytes(Conversion, block);
        o.peer.sim->setBytes(ChannelState32, bitmap);
        QVERIFY(o.run([&](auto &d) { return d.GetChannel(asked); }));
        QCOMPARE(described(asked), read);
        // GetChannel sends exactly two reads: four registers from 0x000b (the block), then two
        // from 0x0003 (the bitmap).
        QCOMPARE(o.peer.requests(), (QStringList{rtuRequest("0103000b0004"), rtuRequest("010300030002")}));
        // A set-up read back can be sent back unchanged.
        QString error;
        QVERIFY2(o.run([&](auto &d) { return d.SetChannel(asked, error); }), qPrintable(error));
        QCOMPARE(o.peer.sim->bytes(Conversion, 4), block);
        QCOMPARE(o.peer.sim->bytes(ChannelState32, 2).toHex(), written.toHex());
    }

    // When the bitmap read raises an exception, GetChannel fails and leaves the caller's list
    // exactly as it was passed in.
    void channelsReadFail()
    {
        OpenedPn8 o;
        QVERIFY(o.opened);
        o.peer.sim->setException(ChannelState32, 2);
        QList<Struct_Channel> kept{ntc(1, Rt)};
        QVERIFY(!o.run([&](auto &d) { return d.GetChannel(kept); }));
        QCOMPARE(described(kept), QStringList{described(ntc(1, Rt))});
    }

    // SetChannel first reads the block, then writes it back with only the asked channels' bits
    // changed. In the expected frames, 0xff becomes 0xf6: channel 1 10 (Rt), channel 2 01 (Tr),
    // the rest kept. Then it writes bitmap 03. On success the error text is left alone.
    void channelsWritten()
    {
        OpenedPn8 o(8, SimEndpoint::Link::Pty);
        QVERIFY(o.opened);
        o.peer.sim->setBytes(Conversion, QByteArray::fromHex("ffffffffffffffff"));
        QString error = QStringLiteral("kept");
        QVERIFY(o.run([&](auto &d) { return d.SetChannel({ntc(1, Rt), ntc(2, Tr, Ohm)}, error); }));
        QCOMPARE(error, QStringLiteral("kept"));
        QCOMPARE(o.peer.requests(),
                 (QStringList{rtuRequest("0103000b0004"), rtuRequest("0110000b000408F6FFFFFFFFFFFFFF"),
                              rtuRequest("01100003000204"
                                         "03000000")}));
        QList<Struct_Channel> back;
        QVERIFY(o.run([&](auto &d) { return d.GetChannel(back); }));
        // The list read back is empty, so no unit carries over. Channel 2, set with Ω, comes back
        // in ℃.
        QCOMPARE(described(back), (QStringList{"1 热敏电阻 R(T) 四线制 ℃", "2 热敏电阻 T(R) 四线制 ℃"}));
    }

    // A conversion block reply longer than asked is taken; the write covers the block alone.
    void longerBlockReply()
    {
        auto made = std::make_unique<LongerBlockReply>();
        // Ten bytes from Conversion at 0x000b reach 0x000f, so abcd lands in the extra register
        // that the reply adds.
        made->setBytes(Conversion, QByteArray::fromHex("2400000000000000abcd"));
        Opened<CollectionPN8C> o(std::move(made), SimEndpoint::Link::Tcp);
        QVERIFY2(o.opened, qPrintable(o.openResult));
        QList<Struct_Channel> channels;
        QVERIFY(o.run([&](auto &d) { return d.GetChannel(channels); }));
        QCOMPARE(channels.size(), 8);
        QCOMPARE(channels.at(2).Range, Rt);
        QString error;
        const QList<Struct_Channel> set{ntc(1, Tr), ntc(3, Other)};
        QVERIFY2(o.run([&](auto &d) { return d.SetChannel(set, error); }), qPrintable(error));
        // Request 3 is the block write, after GetChannel's two reads and SetChannel's block read.
        // From 0x24, channel 1 becomes 01 and channel 3 becomes 00, giving 0x05. Only eight bytes
        // are sent, so 0x000f keeps abcd.
        QCOMPARE(o.peer.requests().at(3), rtuRequest("0110000b000408"
                                                     "0500000000000000"));
        QCOMPARE(o.peer.sim->bytes(0x000f, 1), QByteArray::fromHex("abcd"));
    }

    // The set-up is checked before anything is sent, channel numbers included.
    void setupRefused_data()
    {
        QTest::addColumn<int>("channels");
        QTest::addColumn<QList<Struct_Channel>>("asked");
        QTest::addColumn<QString>("error");
        QTest::newRow("none") << 8 << QList<Struct_Channel>{} << "No Channel！";
        QTest::newRow("wiring Auto") << 8
                                     << QList<Struct_Channel>{channel(2, Thermistor, Rt, "Auto", Celsius)}
                                     << "2:Wire Error！";
        QTest::newRow("platinum") << 8 << QList<Struct_Channel>{channel(1, "铂电阻", Rt, FourWire, Celsius)}
                                  << "1:Type Error！";
        QTest::newRow("method") << 8 << QList<Struct_Channel>{ntc(1, "CVD")} << "1:Range Error！";
        QTest::newRow("unit") << 8 << QList<Struct_Channel>{ntc(1, Rt, "V")} << "1:Unit Error！";
        // Channel 1 is valid. The message names the bad channel 9 and reports it as a type error.
        QTest::newRow("PN8C channel 9")
            << 8 << QList<Struct_Channel>{ntc(1, Rt), ntc(9, Rt)} << "9:Type Error！";
        QTest::newRow("PN8A channel 3") << 2 << QList<Struct_Channel>{ntc(3, Rt)} << "3:Type Error！";
    }
    void setupRefused()
    {
        QFETCH(int, channels);
        QFETCH(QList<Struct_Channel>, asked);
        QFETCH(QString, error);
        OpenedPn8 o(channels);
        QVERIFY(o.opened);
        QCOMPARE(refusedSetup(o, asked), error);
    }

    // The block writers refuse a channel the module does not have before anything is sent.
    void blockWritersKeepToTheChannels_data()
    {
        QTest::addColumn<int>("channels");
        QTest::addColumn<quint32>("number");
        QTest::newRow("PN8C 9") << 8 << quint32(9);
        QTest::newRow("PN8C 0") << 8 << quint32(0);
        QTest::newRow("PN8A 3") << 2 << quint32(3);
        QTest::newRow("PN8B 5") << 4 << quint32(5);
    }
    // Channel numbers 0 and those above the module's count are refused by all four calls. The
    // empty request log proves that none of them reached the wire.
    void blockWritersKeepToTheChannels()
    {
        QFETCH(int, channels);
        QFETCH(quint32, number);
        OpenedPn8 o(channels);
        QVERIFY(o.opened);
        QVERIFY(!o.run([&](auto &d) { return d.setConversion({ntc(1, Rt), ntc(number, Tr)}); }));
        QVERIFY(!o.run([&](auto &d) { return d.SetScanInfo(QStringLiteral("1"), 1.0, {ntc(number, Rt)}); }));
        Struct_Channel c = ntc(number, Rt);
        QVERIFY(!o.run([&](auto &d) { return d.GetCoefficient(c); }));
        QVERIFY(!o.run([&](auto &d) { return d.SetCoefficient(c); }));
        QVERIFY(o.peer.requests().isEmpty());
    }

    void setupSteps_data()
    {
        QTest::addColumn<quint16>("failing");
        QTest::addColumn<QString>("error");
        QTest::addColumn<int>("requests");
        QTest::newRow("block not read") << quint16(Conversion) << "Set Range Error！" << 3;
        QTest::newRow("bitmap not taken") << quint16(ChannelState32) << "Set State Error！" << 3 + 2;
    }
    // The request counts fit three tries of the failing request. A failed block read gives 3. A
    // refused bitmap comes after one block read and one block write, giving 2 + 3.
    void setupSteps()
    {
        QFETCH(quint16, failing);
        QFETCH(QString, error);
        QFETCH(int, requests);
        OpenedPn8 o;
        QVERIFY(o.opened);
        o.peer.sim->setException(failing, 2);
        QString got;
        QVERIFY(!o.run([&](auto &d) { return d.SetChannel({ntc(1, Other)}, got); }));
        QCOMPARE(got, error);
        QCOMPARE(o.peer.requests().size(), requests);
    }

    // The rate goes to 0x0009 in the register's first byte at every SetScanInfo.
    void rateWritten_data()
    {
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("data");
        QTest::newRow("5") << "5"
                           << "0500";
        QTest::newRow("10") << "10"
                            << "0A00";
        QTest::newRow("标准") << "标准"
                              << "0000";
    }
    // SetScanInfo sends nothing but one write to register 0x0009: "5" gives 05, "10" gives 0A and
    // 标准 gives 00, in the first byte.
    void rateWritten()
    {
        QFETCH(QString, rate);
        QFETCH(QString, data);
        OpenedPn8 o(8, SimEndpoint::Link::Pty);
        QVERIFY(o.opened);
        QVERIFY(o.run([&](auto &d) { return d.SetScanInfo(rate, 1.0, {ntc(1, Rt), ntc(3, Rt, Ohm)}); }));
        QCOMPARE(o.peer.requests(), QStringList{rtuRequest("0110000900010"
                                                           "2" +
                                                           data)});
        QCOMPARE(o.peer.sim->bytes(AcquisitionRate, 1).toHex().toUpper(), data.toLatin1());
        o.peer.endpoint->clearLog();
        QList<double> values;
        QVERIFY(o.run([&](auto &d) { return d.ReadOneScan(values); }));
        QCOMPARE(values, (QList<double>{ModbusSim::channelTemperature(0), ModbusSim::channelResistance(2)}));
        // Channels 1 and 3 are in both units, so a scan reads ℃ from 0x0019 and Ω from 0x0059.
        // Each read takes four registers per channel up to channel 3: 12 registers.
        QCOMPARE(o.peer.requests(), (QStringList{rtuRequest("01030019000c"), rtuRequest("01030059000c")}));
    }

    // A refused rate fails the set-up after three tries and leaves the units a scan reads as they
    // were: on a fresh module nothing is read, after a set-up in Ω only the resistance block.
    void rateNotTaken_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QStringList>("scanRequests");
        QTest::newRow("fresh") << QString() << QStringList{};
        QTest::newRow("after Ω") << Ohm << QStringList{rtuRequest("010300590004")};
    }
    // The failed set-up's ℃ request is never applied. After the Ω row, the scan still reads four Ω
    // registers for channel 1. The scan's own result is ignored; only its requests are checked.
    void rateNotTaken()
    {
        QFETCH(QString, before);
        QFETCH(QStringList, scanRequests);
        OpenedPn8 o(8, SimEndpoint::Link::Pty);
        QVERIFY(o.opened);
        if (!before.isEmpty())
            QVERIFY(o.run(
                [&](auto &d) { return d.SetScanInfo(QStringLiteral("2"), 1.0, {ntc(1, Rt, before)}); }));
        o.peer.sim->setException(AcquisitionRate, 2);
        o.peer.endpoint->clearLog();
        QVERIFY(!o.run([&](auto &d) { return d.SetScanInfo(QStringLiteral("5"), 1.0, {ntc(1, Rt)}); }));
        QCOMPARE(o.peer.requests().size(), 3);
        o.peer.endpoint->clearLog();
        QList<double> values;
        o.run([&](auto &d) { return d.ReadOneScan(values); });
        QCOMPARE(o.peer.requests(), scanRequests);
    }

    void coefficients_data() { addLinkRows(); }
    // The same coefficient texts come back for every method, and a write made with Other is read
    // back with Rt. Channel n's 16 registers begin at 0x0099 + 16·(n−1): channel 6 is at 0x00e9
    // and channel 2 at 0x00a9.
    void coefficients()
    {
        QFETCH(SimEndpoint::Link, link);
        OpenedPn8 o(8, link);
        QVERIFY(o.opened);
        for (const QString &method : {Rt, Tr, Other}) {
            Struct_Channel c = ntc(6, method);
            QVERIFY(o.run([&](auto &d) { return d.GetCoefficient(c); }));
            QCOMPARE(QStringList({c.A, c.B, c.C, c.D, c.R0, c.A4, c.B4, c.Parameter1, c.Parameter2}),
                     (seededCoefficientTexts(5, 4) + QStringList{"0", "0", "0", "NULL", "NULL"}));
        }
        QCOMPARE(o.peer.requests().first(), rtuRequest("010300e90010"));
        // "not a number" is stored as 0, -2.5 and 7 come back in Coefficients::text form, and the
        // long first text comes back exactly as written.
        Struct_Channel w = withTexts(ntc(2, Other), {"1.234567890123E-03", "-2.5", "not a number", "7"});
        QVERIFY(o.run([&](auto &d) { return d.SetCoefficient(w); }));
        QCOMPARE(lastWrite(o).first, quint16(0x00a9));
        Struct_Channel back = ntc(2, Rt);
        QVERIFY(o.run([&](auto &d) { return d.GetCoefficient(back); }));
        QCOMPARE(coefficientTexts(back).mid(0, 4),
                 QStringList({"1.234567890123E-03", Coefficients::text(-2.5), Coefficients::text(0),
                              Coefficients::text(7)}));
    }

    // Settings: checked before the first write; a module at its new address is found again.
    void settingsRefused_data() { addRefusedSettingsRows(); }
    // The helper checks each refused row against this freshly opened PN8C.
    void settingsRefused()
    {
        QFETCH(QStringList, settings);
        OpenedPn8 o;
        QVERIFY(o.opened);
        checkSettingsRefused(o, settings);
    }

    // Only the address (0x0001), the rate of 19200 (0x0002) and the last field (0x000a) are
    // written. The three "ignored" fields send nothing, as the three expected frames show.
    void settingsWrittenAndFoundAgain()
    {
        OpenedPn8 o(4, SimEndpoint::Link::Pty);
        QVERIFY(o.opened);
        QCOMPARE(applySettings(o, {"05", "19200", "ignored", "ignored", "ignored", "2"}),
                 std::make_pair(true, SettingsTaken));
        QCOMPARE(o.peer.requests(),
                 (QStringList{rtuRequest("011000010001020500"), rtuRequest("011000020001020400"),
                              rtuRequest("0110000a0001020200")}));
        // The old address until the restart, the new one at the next opening.
        QCOMPARE(addressesAcrossRestart(o), std::make_pair(QStringLiteral("01"), QStringLiteral("05")));
        QList<double> values;
        QVERIFY(o.run([&](auto &d) { return d.SetScanInfo(QStringLiteral("1"), 1.0, {ntc(4, Rt)}); }));
        QVERIFY(o.run([&](auto &d) { return d.ReadValues(values); }));
        // The module reopened at address 05 still scans. Channel 4 reads channelTemperature(3),
        // four registers in.
        QCOMPARE(values, QList<double>{ModbusSim::channelTemperature(3)});
    }

    // A peer sending bytes without end: every call fails, nothing crashes.
    void garbagePeer()
    {
        // Every call in the list runs against a peer that sends bytes without end. None may report
        // success.
        OpenedPn8 o;
        QVERIFY(o.opened);
        const Struct_Channel c = ntc(1, Rt);
        QString error;
        const auto outcomes =
            againstGarbage(o, {call::getChannel(), call::setChannel({c}, &error), call::getCoefficient(c),
                               call::setCoefficient(c), call::setScanInfo(QStringLiteral("3"), {c}),
                               call::readValues(), call::getSystemInfo()});
        QCOMPARE(succeeded(outcomes), QStringList());
        // SetChannel fails at its first step, the block read, so the error reports the range step.
        QCOMPARE(error, QStringLiteral("Set Range Error！"));
    }
};

// Pn8Test is declared with Q_OBJECT in this .cpp file, so the moc output included just below is
// needed to build it.
TOVREL_TEST_MAIN(Pn8Test)
#include "tst_pn8.moc"
