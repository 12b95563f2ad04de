// The KV loggers with 16 to 36 thermistor or platinum channels against their simulator maps: what
// each model does of its own (requests, reply lengths, code blocks, coefficient blocks), the
// 32-channel platinum logger reading its set-up back, one conversion coding both ways on the
// 36-channel thermistor logger, replies with a bad CRC never used, and a garbage peer.
#include "CollectionKV40_NTC_16CH.h"
#include "CollectionKV40_NTC_36CH.h"
#include "CollectionKV40_RTD_16CH.h"
#include "CollectionKV40_RTD_36CH.h"
#include "CollectionKV50_NTC_32CH.h"
#include "CollectionKV50_RTD_32CH.h"
#include "ModbusPacing.h"
#include "ModbusSimModels.h"
#include "MultiChannelScenarios.h"
#include "TestMain.h"

using namespace tovrel::test;
using namespace ModbusSim::MultiChannel;

namespace {
// Builds a thermistor channel; the defaults give an R(T) channel in Celsius with Auto wiring. The
// parameters come as range, unit, wire, but channel() takes range, wire, unit, so the order is
// swapped when they are passed on.
Struct_Channel ntc(quint32 number, const QString &range = Rt, const QString &unit = Celsius,
                   const QString &wire = Auto)
{
    return channel(number, Thermistor, range, wire, unit);
}
// Platinum channels have no default range or wiring, because each model accepts its own set of
// wirings. Only the unit defaults, to Celsius.
Struct_Channel pt(quint32 number, const QString &range, const QString &wire, const QString &unit = Celsius)
{
    return channel(number, Platinum, range, wire, unit);
}
// Gives each channel as "number range wire", for example "3 ITS90 四线制". The unit is left out, so
// tests that care about the unit compare it separately.
QStringList ranges(const QList<Struct_Channel> &channels)
{
    QStringList list;
    for (const Struct_Channel &c : channels)
        list << QStringLiteral("%1 %2 %3").arg(c.Number).arg(c.Range, c.Wire);
    return list;
}

// The KV50 thermistor functions: the code bits channel 6 takes in the conversion block, and the
// registers a coefficient write takes.
void addKv50NtcFunctionRows()
{
    QTest::addColumn<QString>("range");
    QTest::addColumn<int>("bits");
    QTest::addColumn<int>("registers");
    QTest::newRow("T(R)") << Tr << 0x04 << 16;
    QTest::newRow("R(T)") << Rt << 0x08 << 16;
    QTest::newRow("Other") << Other << 0x00 << 4;
}

// A bulk request and the whole reply it gets: the reply of `expectedBytes` is taken, CRC checked.
bool wholeBulkReply(CollectionMultiChannel &driver, const QString &request, int expectedBytes)
{
    QByteArray frame;
    return driver.WriteData(request) && driver.ReadChannelRTU(expectedBytes, frame) &&
           frame.size() == expectedBytes - 2;
}
} // namespace

class KvLoggersTest : public QObject
{
    Q_OBJECT
private slots:
    // Runs once before every test, so loggers that would pause between steps do not slow the
    // suite.
    void initTestCase() { noLoggerPauses(); }

    // KV50 32-channel platinum logger.

    void kv50Rtd32Requests()
    {
        // The simulator stands behind a pseudo-terminal here. Other tests use TCP, so both links
        // get exercised.
        Opened<CollectionKV50_RTD_32CH> o(ModbusSim::kv50Rtd32(), SimEndpoint::Link::Pty);
        QVERIFY2(o.opened, qPrintable(o.openResult));
        QString error;
        // Channel 9 is the first channel of the third conversion byte. Its two low bits must read
        // 1 after it is set to CVD, which matches the two-bits-per-channel coding that
        // kv50Rtd32ReadsItsSetupBack reads.
        QVERIFY2(
            o.run([&](auto &d) { return d.SetChannel({pt(9, QStringLiteral("CVD"), FourWire)}, error); }),
            qPrintable(error));
        QCOMPARE(quint8(o.peer.sim->bytes(Conversion, 4).at(2)) & 0x03, 1);

        // The log is cleared so the next assertion sees only what the refused SetChannel sent.
        o.peer.endpoint->clearLog();
        // Three-wire is refused on this model. The error names the channel number, and the check
        // happens before anything is sent, so the request list stays empty.
        QVERIFY(!o.run([&](auto &d) {
            return d.SetChannel({pt(3, QStringLiteral("PT"), Vocabulary::ThreeWire)}, error);
        }));
        QCOMPARE(error, QStringLiteral("3:Wire Error！"));
        QVERIFY(o.peer.requests().isEmpty());

        // On this model, SetScanInfo only records the rate and channels locally. The empty request
        // list afterwards shows that it sends nothing.
        QVERIFY(o.run([&](auto &d) {
            return d.SetScanInfo(Vocabulary::Standard, 1.0, channelsUpTo(32, [](quint32 n) {
                                     return pt(n, QStringLiteral("ITS90"), FourWire);
                                 }));
        }));
        QVERIFY(o.peer.requests().isEmpty());
        QList<double> values;
        // The 32 values come from one bulk read of 0x80 registers starting at 0x0019. The last
        // value matches the simulator's temperature for index 31, so channel n maps to index n-1.
        QVERIFY(o.run([&](auto &d) { return d.ReadValues(values); }));
        QCOMPARE(values.size(), 32);
        QCOMPARE(values.last(), ModbusSim::channelTemperature(31));
        QCOMPARE(o.peer.requests(), QStringList{rtuRequest("010300190080")});
        // Sends the same bulk request by hand and checks that the full 261-byte reply comes back.
        QVERIFY(o.run([&](auto &d) { return wholeBulkReply(d, QStringLiteral("010300190080"), 261); }));

        o.peer.endpoint->clearLog();
        Struct_Channel c = pt(1, QStringLiteral("PT"), FourWire);
        // A coefficient read for channel 1 asks for 0x18 (24) registers at 0x0119, in a single
        // request.
        QVERIFY(o.run([&](auto &d) { return d.GetCoefficient(c); }));
        QCOMPARE(o.peer.requests(), QStringList{rtuRequest("010301190018")});
    }

    // The set-up reads back from the function codes and the bitmap SetChannel writes, four-wire,
    // and what it reads passes SetChannel again.
    void kv50Rtd32ReadsItsSetupBack()
    {
        // By the test's expectations, the conversion block holds two bits per channel, lowest bits
        // first. Byte 0xe4 gives codes 0, 1, 2, 3 for channels 1 to 4, which read as PT, CVD,
        // ITS90 and ITS90, so codes 2 and 3 both read as ITS90. The bitmap 0f000080 enables
        // channels 1 to 4 and channel 32, whose code 3 comes from the top bits of 0xc0.
        Opened<CollectionKV50_RTD_32CH> o(ModbusSim::kv50Rtd32(), SimEndpoint::Link::Tcp);
        QVERIFY(o.opened);
        o.peer.sim->setBytes(Conversion, QByteArray::fromHex("e4000000000000c0"));
        o.peer.sim->setBytes(ChannelState32, QByteArray::fromHex("0f000080"));
        QList<Struct_Channel> read;
        QVERIFY(o.run([&](auto &d) { return d.GetChannel(read); }));
        QCOMPARE(ranges(read), (QStringList{"1 PT 四线制", "2 CVD 四线制", "3 ITS90 四线制", "4 ITS90 四线制",
                                            "32 ITS90 四线制"}));
        QCOMPARE(read.first().Type, Platinum);
        // The eight conversion bytes are read as four registers at 0x000B, and the four bitmap
        // bytes as two registers at 0x0003.
        QVERIFY(o.peer.requests().contains(rtuRequest("0103000B0004")));
        QVERIFY(o.peer.requests().contains(rtuRequest("010300030002")));
        QString error;
        // Read-back wiring is four-wire, which SetChannel accepts. So the set-up that was read can
        // be written again unchanged.
        QVERIFY2(o.run([&](auto &d) { return d.SetChannel(read, error); }), qPrintable(error));
    }

    // KV40 16-channel thermistor logger.

    void kv40Ntc16Scan()
    {
        Opened<CollectionKV40_NTC_16CH> o(ModbusSim::kv40Ntc16(), SimEndpoint::Link::Pty);
        QVERIFY(o.opened);
        // Channels 2 and 16 give the temperatures of indexes 1 and 15. Both come from a single
        // 0x40-register read at 0x0019.
        QVERIFY(o.run([&](auto &d) { return d.SetScanInfo(Vocabulary::Standard, 1.0, {ntc(2), ntc(16)}); }));
        QVERIFY(o.peer.requests().isEmpty());
        QList<double> values;
        QVERIFY(o.run([&](auto &d) { return d.ReadValues(values); }));
        QCOMPARE(values,
                 (QList<double>{ModbusSim::channelTemperature(1), ModbusSim::channelTemperature(15)}));
        QCOMPARE(o.peer.requests(), QStringList{rtuRequest("010300190040")});
        QString reply;
        // ReadData returns the reply as text. The test pins its length at 262 characters for this
        // request.
        QVERIFY(
            o.run([&](auto &d) { return d.WriteData(QStringLiteral("010300190040")) && d.ReadData(reply); }));
        QCOMPARE(reply.size(), 262);

        o.peer.endpoint->clearLog();
        // Once channel 3 is in Ohm, the reads change: two reads of 0x14 registers each, at 0x0019
        // and at 0x0059 (0x19 + 0x40). The Ohm channel is read from the second block.
        QVERIFY(o.run([&](auto &d) {
            return d.SetScanInfo(Vocabulary::Standard, 1.0, {ntc(3, Rt, Ohm), ntc(5)});
        }));
        QVERIFY(o.run([&](auto &d) { return d.ReadValues(values); }));
        QCOMPARE(values, (QList<double>{ModbusSim::channelResistance(2), ModbusSim::channelTemperature(4)}));
        const QList<SimLogEntry> log = o.peer.endpoint->log();
        QCOMPARE(log.size(), 2);
        QCOMPARE(QString::fromLatin1(log.at(0).request.toHex()).toUpper(), rtuRequest("010300190014"));
        QCOMPARE(QString::fromLatin1(log.at(1).request.toHex()).toUpper(), rtuRequest("010300590014"));
        // The two requests must be at least the configured scan gap apart, measured from their log
        // timestamps.
        QVERIFY(log.at(1).atMs - log.at(0).atMs >= ModbusPacing::instance().scanGapMs);
    }

    // Maps the method register to the range expected back: 0x0200 is T(R), 0x0100 is Other, and
    // 0x0000, 0x0300 and 0x0400 all read as R(T).
    void kv40Ntc16Method_data()
    {
        QTest::addColumn<quint16>("code");
        QTest::addColumn<QString>("method");
        QTest::newRow("0x0200") << quint16(0x0200) << Tr;
        QTest::newRow("0x0100") << quint16(0x0100) << Other;
        QTest::newRow("0x0300") << quint16(0x0300) << Rt;
        QTest::newRow("0x0000") << quint16(0x0000) << Rt;
        QTest::newRow("0x0400") << quint16(0x0400) << Rt;
    }
    // Bitmap 05800000 sets bits 0 and 2 of the first byte and bit 7 of the second, so channels 1,
    // 3 and 16 are read. One method register applies to every channel. Channel 3 was already in
    // the list with unit Ohm, and it keeps that unit after GetChannel.
    void kv40Ntc16Method()
    {
        QFETCH(quint16, code);
        QFETCH(QString, method);
        Opened<CollectionKV40_NTC_16CH> o(ModbusSim::kv40Ntc16(), SimEndpoint::Link::Tcp);
        QVERIFY(o.opened);
        o.peer.sim->setRegisters(Conversion, {code});
        o.peer.sim->setBytes(ChannelState32, QByteArray::fromHex("05800000"));
        QList<Struct_Channel> read{ntc(3, Rt, Ohm)};
        QVERIFY(o.run([&](auto &d) { return d.GetChannel(read); }));
        QCOMPARE(ranges(read),
                 (QStringList{"1 " + method + " Auto", "3 " + method + " Auto", "16 " + method + " Auto"}));
        QCOMPARE(read.at(1).Unit, Ohm);
    }

    // Setting all 16 channels to T(R) sends exactly two writes: the method 0x0200 to the
    // conversion register first, then the channel bitmap.
    void kv40Ntc16Setup()
    {
        Opened<CollectionKV40_NTC_16CH> o(ModbusSim::kv40Ntc16(), SimEndpoint::Link::Pty);
        QVERIFY(o.opened);
        QString error;
        const QList<Struct_Channel> set = channelsUpTo(16, [](quint32 n) { return ntc(n, Tr); });
        QVERIFY2(o.run([&](auto &d) { return d.SetChannel(set, error); }), qPrintable(error));
        const auto writes = o.peer.sim->writes();
        QCOMPARE(writes.size(), 2);
        QCOMPARE(writes.at(0).first, quint16(Conversion));
        QCOMPARE(writes.at(0).second, QVector<quint16>{0x0200});
        QCOMPARE(writes.at(1).first, quint16(ChannelState32));

        // This model keeps one function for all channels, so mixing R(T) and Other is refused
        // before any write.
        o.peer.sim->clearWrites();
        QVERIFY(!o.run([&](auto &d) { return d.SetChannel({ntc(1, Rt), ntc(2, Other)}, error); }));
        QCOMPARE(error, QStringLiteral("通道功能不许超过1个！"));
        QVERIFY(o.peer.sim->writes().isEmpty());

        // For Other, only coefficients A and B can be edited. A coefficient read therefore leaves
        // C and D at "0".
        QCOMPARE(o.driver->GetEditableColumns(Other),
                 Coefficients::editable({Coefficients::A, Coefficients::B}));
        Struct_Channel c = ntc(4, Other);
        QVERIFY(o.run([&](auto &d) { return d.GetCoefficient(c); }));
        QCOMPARE(QStringList({c.C, c.D}), QStringList({"0", "0"}));
    }

    // The method register is judged by the whole reply, its CRC included: a reply with a bad CRC is
    // never taken as the method.
    void kv40Ntc16BadCrcNotUsed()
    {
        Opened<CollectionKV40_NTC_16CH> o(ModbusSim::kv40Ntc16(), SimEndpoint::Link::Pty);
        QVERIFY(o.opened);
        // Swapping the CRC byte order makes every reply fail its CRC. GetChannel must fail, and
        // the list it was given must still hold its single channel. The test expects exactly three
        // requests to have gone out by then.
        ModbusSimDialect dialect = o.peer.sim->dialect();
        dialect.crcOrder = ModbusSimCrcOrder::HighFirst;
        o.peer.sim->setDialect(dialect);
        QList<Struct_Channel> read{ntc(1)};
        QVERIFY(!o.run([&](auto &d) { return d.GetChannel(read); }));
        QCOMPARE(read.size(), 1);
        QCOMPARE(o.peer.requests().size(), 3);
    }

    // KV40 36-channel thermistor logger.

    void kv40Ntc36Requests()
    {
        // The Fast rate is written as 0x0300 to the rate register. Here SetScanInfo does talk to
        // the logger, unlike the KV50 and 16-channel cases above.
        Opened<CollectionKV40_NTC_36CH> o(ModbusSim::kv40Ntc36(), SimEndpoint::Link::Pty);
        QVERIFY(o.opened);
        QVERIFY(o.run([&](auto &d) {
            return d.SetScanInfo(Vocabulary::Fast, 1.0, {ntc(1), ntc(5, Rt, Ohm), ntc(36)});
        }));
        QCOMPARE(o.peer.sim->registers(Rate, 1), QVector<quint16>{0x0300});
        o.peer.endpoint->clearLog();
        QList<double> values;
        // Two bulk reads of 0x90 registers are made, at 0x0041 and at 0x00D1 (0x41 + 0x90). Each
        // full reply is 3 + 288 + 2 = 293 bytes.
        QVERIFY(o.run([&](auto &d) { return d.ReadValues(values); }));
        QCOMPARE(values, (QList<double>{ModbusSim::channelTemperature(0), ModbusSim::channelResistance(4),
                                        ModbusSim::channelTemperature(35)}));
        QCOMPARE(o.peer.requests(), (QStringList{rtuRequest("010300410090"), rtuRequest("010300D10090")}));
        QVERIFY(o.run([&](auto &d) { return wholeBulkReply(d, QStringLiteral("010300D10090"), 293); }));

        QString error;
        // This model refuses Auto wiring for a thermistor channel, naming channel 4 in the error.
        QVERIFY(!o.run([&](auto &d) { return d.SetChannel({ntc(4, Rt, Celsius, Auto)}, error); }));
        QCOMPARE(error, QStringLiteral("4:Wire Error！"));
    }

    void kv40Ntc36OtherCoefficients()
    {
        Opened<CollectionKV40_NTC_36CH> o(ModbusSim::kv40Ntc36(), SimEndpoint::Link::Tcp);
        QVERIFY(o.opened);
        // Coefficient blocks are 16 registers per channel, so channel 3 starts 32 registers past
        // the base. For Other, only the first 4 registers are written, which means two 32-bit
        // floats, 1.5 and -2.25. The remaining 12 registers must keep their seeded values.
        const quint16 block = quint16(BlockCoefficients + 16 * 2);
        const QVector<quint16> kept = o.peer.sim->registers(quint16(block + 4), 12);
        Struct_Channel c = withTexts(ntc(3, Other, Celsius, FourWire), {"1.5", "-2.25", "7", "8"});
        QVERIFY(o.run([&](auto &d) { return d.SetCoefficient(c); }));
        QCOMPARE(onlyWrite(o), std::make_pair(block, 4));
        QCOMPARE(o.peer.sim->floatAt(block), 1.5f);
        QCOMPARE(o.peer.sim->registers(quint16(block + 4), 12), kept);
        Struct_Channel back = ntc(3, Other, Celsius, FourWire);
        // Reading back gives the two written values, with the third and fourth coefficients as
        // "0"; the "7" and "8" that were set are not stored.
        QVERIFY(o.run([&](auto &d) { return d.GetCoefficient(back); }));
        QCOMPARE(coefficientTexts(back).mid(0, 4),
                 QStringList({Coefficients::text(1.5), Coefficients::text(-2.25), "0", "0"}));
    }

    // One coding of the conversion block both ways: "Other" 0, "R(T)" 1, every higher code "R(T)";
    // a channel set to "R(T)" reads back "R(T)".
    void kv40Ntc36ConversionCoding()
    {
        // In this block, code 0 reads as Other and codes 1, 2 and 3 (from 0xe4) read as R(T).
        // Bitmap 0x0f enables channels 1 to 4.
        Opened<CollectionKV40_NTC_36CH> o(ModbusSim::kv40Ntc36(), SimEndpoint::Link::Pty);
        QVERIFY(o.opened);
        o.peer.sim->setBytes(TypeBlock, QByteArray::fromHex("e4000000000000000000000000000000"));
        o.peer.sim->setBytes(ChannelState64, QByteArray::fromHex("0f00000000000000"));
        QList<Struct_Channel> read;
        QVERIFY(o.run([&](auto &d) { return d.GetChannel(read); }));
        QCOMPARE(ranges(read),
                 (QStringList{"1 Other 四线制", "2 R(T) 四线制", "3 R(T) 四线制", "4 R(T) 四线制"}));

        // Setting channel 1 to R(T) and channel 2 to Other puts code 1 and code 0 in the low
        // nibble, giving 0x01. Reading it back returns the same functions.
        QString error;
        const QList<Struct_Channel> set{ntc(1, Rt, Celsius, FourWire), ntc(2, Other, Celsius, FourWire)};
        QVERIFY2(o.run([&](auto &d) { return d.SetChannel(set, error); }), qPrintable(error));
        QCOMPARE(quint8(o.peer.sim->bytes(TypeBlock, 1).at(0)) & 0x0f, 0x01);
        QVERIFY(o.run([&](auto &d) { return d.GetChannel(read); }));
        QCOMPARE(ranges(read), (QStringList{"1 R(T) 四线制", "2 Other 四线制"}));
    }

    // The 36-channel loggers write the wiring, then the functions, then the bitmap: a refused
    // wiring fails as such and leaves the functions untouched.
    void kv40Channels36SetupOrder_data()
    {
        // One row per 36-channel model. Each row sets channel 2 to two-wire, with a function valid
        // for that model.
        QTest::addColumn<QString>("model");
        QTest::addColumn<Struct_Channel>("set");
        QTest::newRow("KV40-RTD-36CH") << QStringLiteral("KV40-RTD-36CH") << pt(2, Cvd, TwoWire);
        QTest::newRow("KV40-NTC-36CH") << QStringLiteral("KV40-NTC-36CH") << ntc(2, Other, Celsius, TwoWire);
    }
    void kv40Channels36SetupOrder()
    {
        QFETCH(QString, model);
        QFETCH(Struct_Channel, set);
        // The driver is built from the model name, so both rows go through the same generic
        // Collection interface.
        Opened<Collection> o(ModbusSim::createMultiChannel(model), SimEndpoint::Link::Pty, driverFor(model));
        QVERIFY(o.opened);
        QString error;
        QVERIFY2(o.run([&](auto &d) { return d.SetChannel({set}, error); }), qPrintable(error));
        // An accepted set-up writes three blocks in a fixed order: wiring, functions, then the
        // channel bitmap.
        QCOMPARE(writtenRegisters(o), (QList<quint16>{WireBlock, TypeBlock, ChannelState64}));

        // A fresh simulator and driver are used, so writes from the first half cannot affect this
        // log.
        Opened<Collection> refusing(ModbusSim::createMultiChannel(model), SimEndpoint::Link::Pty,
                                    driverFor(model));
        QVERIFY(refusing.opened);
        // The function bytes are saved before the wiring write is answered with exception 0x04.
        // The set-up must then stop with "Set Wire Error！", record no written registers, and leave
        // these bytes as they were.
        const QByteArray functions = refusing.peer.sim->bytes(TypeBlock, 8);
        refusing.peer.sim->setException(WireBlock, 0x04);
        QVERIFY(!refusing.run([&](auto &d) { return d.SetChannel({set}, error); }));
        QCOMPARE(error, QStringLiteral("Set Wire Error！"));
        QCOMPARE(writtenRegisters(refusing), QList<quint16>{});
        QCOMPARE(refusing.peer.sim->bytes(TypeBlock, 8), functions);
    }

    // The settings are checked before the first write: a baud rate not in the list sends nothing.
    void settingsCheckedFirst_data()
    {
        // Covers every model whose settings are checked.
        QTest::addColumn<QString>("model");
        QTest::newRow("KV40-NTC") << QStringLiteral("KV40-NTC");
        QTest::newRow("KV40-NTC-36CH") << QStringLiteral("KV40-NTC-36CH");
        QTest::newRow("KV40-RTD") << QStringLiteral("KV40-RTD");
        QTest::newRow("KV50-RTD-32CH") << QStringLiteral("KV50-RTD-32CH");
        QTest::newRow("KV50-NTC-32CH") << QStringLiteral("KV50-NTC-32CH");
    }
    void settingsCheckedFirst()
    {
        QFETCH(QString, model);
        std::unique_ptr<Collection> made = driverFor(model);
        Opened<Collection> o(ModbusSim::createMultiChannel(model), SimEndpoint::Link::Tcp, std::move(made));
        QVERIFY(o.opened);
        // The rate 460800 is not in the list of accepted rates. The helper expects the call to
        // fail before anything is sent.
        checkSettingsRefused(o, {"02", "460800", "192.168.1.151", "255.255.255.0", "5000", "0"});
    }

    // KV40 16-channel platinum logger.

    void kv40Rtd16Requests()
    {
        // Odd channels use Celsius and even channels Ohm. Channel 2, at index 1, therefore carries
        // the simulator's resistance for index 1.
        Opened<CollectionKV40_RTD_16CH> o(ModbusSim::kv40Rtd16(), SimEndpoint::Link::Pty);
        QVERIFY(o.opened);
        QVERIFY(o.run([&](auto &d) {
            return d.SetScanInfo(Vocabulary::Fast, 1.0, channelsUpTo(16, [](quint32 n) {
                                     return pt(n, QStringLiteral("ITS90"), Auto, n % 2 ? Celsius : Ohm);
                                 }));
        }));
        // Fast scanning needs no request here either. The values come from two 0x40-register
        // reads, at 0x0019 and at 0x0059, and a full reply is 3 + 128 + 2 = 133 bytes.
        QVERIFY(o.peer.requests().isEmpty());
        QList<double> values;
        QVERIFY(o.run([&](auto &d) { return d.ReadValues(values); }));
        QCOMPARE(values.size(), 16);
        QCOMPARE(values.at(1), ModbusSim::channelResistance(1));
        QCOMPARE(o.peer.requests(), (QStringList{rtuRequest("010300190040"), rtuRequest("010300590040")}));
        QVERIFY(o.run([&](auto &d) { return wholeBulkReply(d, QStringLiteral("010300590040"), 133); }));

        // With every conversion bit set, channel 1 reads as ITS90, so the highest code also means
        // ITS90 on this model.
        o.peer.sim->setBytes(Conversion, QByteArray::fromHex("ff00000000000000"));
        QList<Struct_Channel> read;
        QVERIFY(o.run([&](auto &d) { return d.GetChannel(read); }));
        QCOMPARE(ranges(read).first(), QStringLiteral("1 ITS90 Auto"));

        QString error;
        // Four-wire is refused on this model, and the error names channel 2.
        QVERIFY(
            !o.run([&](auto &d) { return d.SetChannel({pt(2, QStringLiteral("PT"), FourWire)}, error); }));
        QCOMPARE(error, QStringLiteral("2:Wire Error！"));

        o.peer.sim->clearWrites();
        // A CVD write for channel 2 is one write of 24 registers at 0x00B1, holding 64-bit doubles
        // with R0 first. D is set to "42" but reads back "0", and A reads back in the standard
        // coefficient text form.
        Struct_Channel c = pt(2, QStringLiteral("CVD"), Auto);
        c.R0 = QStringLiteral("100");
        c.A = QStringLiteral("3.9083E-03");
        c.D = QStringLiteral("42");
        QVERIFY(o.run([&](auto &d) { return d.SetCoefficient(c); }));
        QCOMPARE(onlyWrite(o), std::make_pair(quint16(0x00B1), 24));
        QCOMPARE(o.peer.sim->doubleAt(0x00B1), 100.0);
        Struct_Channel back = pt(2, QStringLiteral("CVD"), Auto);
        QVERIFY(o.run([&](auto &d) { return d.GetCoefficient(back); }));
        QCOMPARE(back.D, QStringLiteral("0"));
        QCOMPARE(back.A, Coefficients::text(3.9083e-3));
    }

    // KV50 32-channel thermistor logger.

    void kv50Ntc32Requests()
    {
        // Only channel 32 is in Ohm, so the last value is the resistance for index 31. The values
        // come from reads of 0x80 registers at 0x0019 and at 0x0099 (0x19 + 0x80).
        Opened<CollectionKV50_NTC_32CH> o(ModbusSim::kv50Ntc32(), SimEndpoint::Link::Pty);
        QVERIFY(o.opened);
        QVERIFY(o.run([&](auto &d) {
            return d.SetScanInfo(Vocabulary::Standard, 1.0, channelsUpTo(32, [](quint32 n) {
                                     return ntc(n, Rt, n == 32 ? Ohm : Celsius);
                                 }));
        }));
        QList<double> values;
        QVERIFY(o.run([&](auto &d) { return d.ReadValues(values); }));
        QCOMPARE(values.last(), ModbusSim::channelResistance(31));
        QCOMPARE(o.peer.requests(), (QStringList{rtuRequest("010300190080"), rtuRequest("010300990080")}));
        QVERIFY(o.run([&](auto &d) { return wholeBulkReply(d, QStringLiteral("010300990080"), 261); }));
    }

    // Shares its rows with kv50Ntc32Coefficients_data.
    void kv50Ntc32Channel6_data() { addKv50NtcFunctionRows(); }
    // Channel 6 uses bits 2 and 3 of the second conversion byte. T(R) sets 0x04, R(T) sets 0x08,
    // and Other sets 0x00. The seeded bits 0xa2 of channels 5, 7 and 8, and the whole first byte
    // 0xaa, must be left as they were.
    void kv50Ntc32Channel6()
    {
        QFETCH(QString, range);
        QFETCH(int, bits);
        Opened<CollectionKV50_NTC_32CH> o(ModbusSim::kv50Ntc32(), SimEndpoint::Link::Tcp);
        QVERIFY(o.opened);
        QString error;
        QVERIFY2(o.run([&](auto &d) { return d.SetChannel({ntc(6, range)}, error); }), qPrintable(error));
        const QByteArray block = o.peer.sim->bytes(Conversion, 4);
        QCOMPARE(quint8(block.at(1)), quint8(0xa2 | bits)); // channels 5, 7, 8 as seeded
        QCOMPARE(block.left(1).toHex(), QByteArray("aa"));

        QList<Struct_Channel> read;
        QVERIFY(o.run([&](auto &d) { return d.GetChannel(read); }));
        QCOMPARE(ranges(read), QStringList{"6 " + range + " Auto"});
        // Code 3 in channel 1's bits reads as R(T), which is the same result as code 2.
        o.peer.sim->setBytes(Conversion, QByteArray::fromHex("0300000000000000"));
        o.peer.sim->setBytes(ChannelState32, QByteArray::fromHex("01000000"));
        QVERIFY(o.run([&](auto &d) { return d.GetChannel(read); }));
        QCOMPARE(ranges(read), QStringList{"1 R(T) Auto"});
    }

    void kv50Ntc32Coefficients_data() { addKv50NtcFunctionRows(); }
    // All three functions write at 0x0129. T(R) and R(T) write 16 registers, while Other writes
    // only 4.
    void kv50Ntc32Coefficients()
    {
        QFETCH(QString, range);
        QFETCH(int, registers);
        Opened<CollectionKV50_NTC_32CH> o(ModbusSim::kv50Ntc32(), SimEndpoint::Link::Pty);
        QVERIFY(o.opened);
        Struct_Channel c = withTexts(ntc(2, range), {"1.25", "2.5", "3.75", "5"});
        QVERIFY(o.run([&](auto &d) { return d.SetCoefficient(c); }));
        QCOMPARE(onlyWrite(o), std::make_pair(quint16(0x0129), registers));
    }

    // A peer sending bytes without end: every call fails within its limit, nothing crashes.
    void garbagePeer_data()
    {
        // Every model runs twice, once with RTU framing and once with MBAP framing, against a peer
        // that never stops sending bytes.
        QTest::addColumn<QString>("model");
        QTest::addColumn<int>("framing");
        const QStringList models{"KV40-NTC", "KV40-NTC-36CH", "KV40-RTD", "KV50-RTD-32CH", "KV50-NTC-32CH"};
        for (const QString &model : models) {
            QTest::newRow(qPrintable(model + " rtu")) << model << int(ModbusSimFraming::Auto);
            QTest::newRow(qPrintable(model + " mbap")) << model << int(ModbusSimFraming::Tcp);
        }
    }
    void garbagePeer()
    {
        QFETCH(QString, model);
        QFETCH(int, framing);
        Opened<Collection> o(withDialect(ModbusSim::createMultiChannel(model),
                                         [&](ModbusSimDialect &d) { d.framing = ModbusSimFraming(framing); }),
                             SimEndpoint::Link::Tcp, driverFor(model));
        QVERIFY(o.opened);
        const QString rate = o.driver->GetRateList().first();
        // An empty channel list is refused whatever the peer sends.
        QVERIFY(o.run([&](auto &d) { return d.SetScanInfo(rate, 1.0, {}); }) == false);
        // These channels have no type, range or wiring. Only their units differ, so one reads in
        // Celsius and the other in Ohm.
        const Struct_Channel first = channel(1, QString(), QString(), QString(), Celsius);
        const Struct_Channel second = channel(2, QString(), QString(), QString(), Ohm);
        Struct_Channel withFunction = first;
        // The channel given to the coefficient call is given the first function of the first type
        // the driver lists. This keeps the call valid for every model.
        withFunction.Range = o.driver->GetFunctionList(o.driver->GetTypeList(1).value(0)).value(0);
        const auto outcomes = againstGarbage(o, {call::setScanInfo(rate, {first, second}), call::readValues(),
                                                 call::getChannel(), call::getCoefficient(withFunction),
                                                 call::getSystemInfo()});
        // The first outcome, the scan set-up, may succeed or fail. Every later call must fail, and
        // the time each one took is logged.
        QCOMPARE(succeeded(outcomes.mid(1)), QStringList()); // the scan set-up may write its rate, or not
        logTimes(outcomes);
    }

private:
    // Any name not matched above, including "KV50-NTC-32CH", gets the KV50 32-channel thermistor
    // driver.
    static std::unique_ptr<Collection> driverFor(const QString &model)
    {
        if (model == QLatin1String("KV40-NTC"))
            return std::make_unique<CollectionKV40_NTC_16CH>();
        if (model == QLatin1String("KV40-NTC-36CH"))
            return std::make_unique<CollectionKV40_NTC_36CH>();
        if (model == QLatin1String("KV40-RTD"))
            return std::make_unique<CollectionKV40_RTD_16CH>();
        if (model == QLatin1String("KV40-RTD-36CH"))
            return std::make_unique<CollectionKV40_RTD_36CH>();
        if (model == QLatin1String("KV50-RTD-32CH"))
            return std::make_unique<CollectionKV50_RTD_32CH>();
        return std::make_unique<CollectionKV50_NTC_32CH>();
    }
};

TOVREL_TEST_MAIN(KvLoggersTest)
#include "tst_kvloggers.moc"
