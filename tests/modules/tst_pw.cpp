// The PW transmitters (PW4A, PW1A, PW4B, PW1B) against their simulator models over a pty and over
// TCP: identification, the conversion and wiring blocks, the channel set-up, coefficients with the
// range and excitation, scans, settings and the faults mended on the way.
#include "CollectionPW4A.h"
#include "CollectionPW4B.h"
#include "ModbusSimModels.h"
#include "MultiChannelScenarios.h"
#include "TestMain.h"

using namespace tovrel::test;
using namespace ModbusSim::Transmitter;

namespace {
// The scan mode passed to SetScanInfo in scans and garbagePeer; it is read once here so every call
// hands over the same text.
const QString Standard = Vocabulary::Standard;

// A model name ending in B (PW4B, PW1B) gets the platinum simulator and platinum channel records;
// every other name gets the thermistor ones.
bool isPlatinum(const QString &model)
{
    return model.endsWith(QLatin1Char('B'));
}

// Only names starting with PW4 count four channels; PW1A and PW1B count one. This sizes the
// simulator and the expected record and request lists.
int channelsOf(const QString &model)
{
    return model.startsWith(QLatin1String("PW4")) ? 4 : 1;
}

// Any name other than PW4A, PW1A or PW4B, a misspelt one included, falls through to the PW1B
// driver, so the row names must match exactly.
std::unique_ptr<CollectionMultiChannel> makeDriver(const QString &model)
{
    if (model == QLatin1String("PW4A"))
        return std::make_unique<CollectionPW4A>();
    if (model == QLatin1String("PW1A"))
        return std::make_unique<CollectionPW1A>();
    if (model == QLatin1String("PW4B"))
        return std::make_unique<CollectionPW4B>();
    return std::make_unique<CollectionPW1B>();
}

// The simulator's sensor kind and channel count come from the same two helpers as the test's
// expectations, so driver, simulator and expectations agree on the model.
std::unique_ptr<ModbusSimProtocol> makeSim(const QString &model)
{
    return ModbusSim::pw(isPlatinum(model), channelsOf(model));
}

// The opened fixture for one model: the first constructor builds the model's own simulator, and
// the second takes a prepared one (LongBlockSim, or one changed by withDialect) but still picks
// the driver by model name.
struct OpenedPw : Opened<CollectionMultiChannel>
{
    OpenedPw(const QString &model, SimEndpoint::Link link)
        : Opened<CollectionMultiChannel>(makeSim(model), link, makeDriver(model))
    {
    }
    OpenedPw(std::unique_ptr<ModbusSimProtocol> sim, const QString &model, SimEndpoint::Link link)
        : Opened<CollectionMultiChannel>(std::move(sim), link, makeDriver(model))
    {
    }
};

// A record of the model's sensor type.
Struct_Channel pw(const QString &model, quint32 number, const QString &function, const QString &wire,
                  const QString &unit = Celsius)
{
    // The sensor type follows the model letter so that the type check passes; setupRefused calls
    // channel() directly when it needs a mismatched type.
    return channel(number, isPlatinum(model) ? Platinum : Thermistor, function, wire, unit);
}

QByteArray hexBytes(const char *digits)
{
    // Reads pairs of hex digits into raw bytes. It serves both as block contents for the simulator
    // and as PDU pieces to match in LongBlockSim.
    return QByteArray::fromHex(digits);
}

// Adds one data row per model, named after it, in a single column called model.
void addModelRows(const QStringList &models)
{
    QTest::addColumn<QString>("model");
    for (const QString &model : models)
        QTest::newRow(qPrintable(model)) << model;
}

// The transmitter answering block reads of the wiring and conversion registers with ten bytes
// where eight were asked for.
class LongBlockSim : public ModbusSimProtocol
{
public:
    // Starts from the PW4A simulator's dialect and copies its first 0xe0 registers, so everything
    // other than the two block reads behaves as in the plain model.
    LongBlockSim()
        : ModbusSimProtocol(ModbusSim::pw(false, 4)->dialect())
    {
        const auto seed = ModbusSim::pw(false, 4);
        setRegisters(0, seed->registers(0, 0x00e0));
        setBytes(WireBlock, hexBytes("2400000000000000"));
        setBytes(Conversion, hexBytes("0001020500000000"));
        // 0x0021 is the fifth register of a read at 0x001d, so the conversion read's two extra
        // bytes are 0xffff. longerBlockReplies checks that this value survives a SetChannel. For a
        // read at 0x0019 the fifth register is 0x001d, the first of the conversion block.
        setRegisters(0x0021, {0xffff});
    }

protected:
    // Takes only function 03 reads of four registers starting at 0x0019 or 0x001d, and returns
    // false for every other PDU.
    bool serveOwn(const QByteArray &pdu, QByteArray &reply) override
    {
        // The size check comes before at(1) through at(4) are read, so a short PDU is passed over
        // rather than read out of range.
        if (pdu.size() < 5 || quint8(pdu.at(0)) != 0x03 ||
            (pdu.mid(1, 4) != hexBytes("00190004") && pdu.mid(1, 4) != hexBytes("001d0004")))
            return false;
        QVector<quint16> values;
        // The start address is rebuilt high byte first from PDU bytes 1 and 2, and five registers
        // are read where four were asked for.
        readRegisters(quint16((quint8(pdu.at(1)) << 8) | quint8(pdu.at(2))), 5, values);
        // Byte count 0x0a announces ten data bytes, the five registers just read, after the
        // function code 0x03.
        reply = hexBytes("030a") + registerBytes(values);
        return true;
    }
};
} // namespace

class PwTest : public QObject
{
    Q_OBJECT
private slots:
    // Runs once before every other slot, so the shortened pacing holds for each test below.
    void initTestCase() { noLoggerPauses(); }

    // The third letter of the identification text names the sensor the driver is for.
    void identification_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<SimEndpoint::Link>("link");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("accepted");
        const auto pty = SimEndpoint::Link::Pty;
        const auto tcp = SimEndpoint::Link::Tcp;
        QTest::newRow("PW4A pty") << "PW4A" << pty << QByteArray("PWN4-T01") << true;
        QTest::newRow("PW4A tcp") << "PW4A" << tcp << QByteArray("PWN4-T01") << true;
        QTest::newRow("PW1A pty") << "PW1A" << pty << QByteArray("PWN1-T01") << true;
        // The third letter N alone decides acceptance here; the dash in second place shows the
        // second letter is never checked.
        QTest::newRow("PW1A, any second letter") << "PW1A" << tcp << QByteArray("P-N") << true;
        QTest::newRow("PW4B pty") << "PW4B" << pty << QByteArray("PWR4-T01") << true;
        QTest::newRow("PW4B tcp") << "PW4B" << tcp << QByteArray("PWR4-T01") << true;
        QTest::newRow("PW1B tcp") << "PW1B" << tcp << QByteArray("PWR1-T01") << true;
        QTest::newRow("PW4A, platinum letter") << "PW4A" << tcp << QByteArray("PWR4-T01") << false;
        QTest::newRow("PW1A, platinum letter") << "PW1A" << pty << QByteArray("PWR1-T01") << false;
        QTest::newRow("PW4B, thermistor letter") << "PW4B" << tcp << QByteArray("PWN4-T01") << false;
        QTest::newRow("PW1B, thermistor letter") << "PW1B" << pty << QByteArray("PWN1-T01") << false;
        // The third letter of this text is Q, which names neither sensor, so the driver refuses it
        // as it refuses a wrong letter.
        QTest::newRow("PW4A, logger text") << "PW4A" << tcp << QByteArray("DAQ-KV4012") << false;
        // A two-character text has no third letter at all and is refused.
        QTest::newRow("PW4B, two letters") << "PW4B" << tcp << QByteArray("PW") << false;
    }
    void identification()
    {
        QFETCH(QString, model);
        QFETCH(SimEndpoint::Link, link);
        QFETCH(QByteArray, text);
        QFETCH(bool, accepted);
        auto sim = makeSim(model);
        // The model text is planted before the peer is built, so the driver reads it during its
        // very first identification.
        sim->setText(CommonRegister::ModelText, text, 5);
        ModbusPeer peer(std::move(sim), link);
        const auto driver = makeDriver(model);
        const QString padded = QString::fromLatin1(text).leftJustified(10); // the simulator pads with blanks
        // An accepted text appears twice in the result, padded to ten characters, ahead of the
        // remaining fields. A refused one reduces the whole result to the single entry "ID Error".
        QCOMPARE(identified(peer, *driver),
                 accepted ? QStringList({padded, padded, "0102", "01", "9600", "2", "kept"})
                          : QStringList{"ID Error"});
        // Close is checked only for accepted rows, the only ones in which the driver ended up
        // open.
        if (accepted)
            QVERIFY(onWorker([&] { return driver->Close(); }));
    }

    // The model text is changed after a successful opening, so the sensor letter is checked again
    // on each system-info read and not only when the device is opened.
    void systemInfoChecksTheSensorLetter()
    {
        OpenedPw o(QStringLiteral("PW4A"), SimEndpoint::Link::Tcp);
        QVERIFY(o.opened);
        o.peer.sim->setText(CommonRegister::ModelText, "PWR4-T01", 5);
        QVERIFY(!readSystemInfo(o).read);
    }

    void silentTransmitter()
    {
        ModbusPeer peer(makeSim(QStringLiteral("PW4B")), SimEndpoint::Link::Tcp);
        peer.endpoint->setSilent(true);
        CollectionPW4B driver;
        // With no answer in either framing at either address, identification yields only "Address
        // Error".
        QCOMPARE(identified(peer, driver), QStringList{"Address Error"});
        QCOMPARE(peer.requests().size(), 4); // RTU to 00 and 01, then Modbus TCP to 00 and 01
    }

    void framingAndAddress_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<SimEndpoint::Link>("link");
        QTest::addColumn<int>("framing");
        QTest::addColumn<bool>("broadcast");
        QTest::addColumn<bool>("rtuFraming");
        const auto tcp = SimEndpoint::Link::Tcp;
        const int mbap = int(ModbusSimFraming::Tcp);
        const int any = int(ModbusSimFraming::Auto);
        QTest::newRow("PW4A, mbap only") << "PW4A" << tcp << mbap << true << false;
        QTest::newRow("PW1B, mbap only") << "PW1B" << tcp << mbap << true << false;
        QTest::newRow("PW4A, at 01 alone, pty") << "PW4A" << SimEndpoint::Link::Pty << any << false << true;
        QTest::newRow("PW4B, at 01 alone, tcp") << "PW4B" << tcp << any << false << true;
    }
    void framingAndAddress()
    {
        QFETCH(QString, model);
        QFETCH(SimEndpoint::Link, link);
        QFETCH(int, framing);
        QFETCH(bool, broadcast);
        QFETCH(bool, rtuFraming);
        // withDialect also rewrites register 0x0001 to the dialect's address, so the address the
        // driver reads back agrees with the framing set here.
        OpenedPw o(withDialect(makeSim(model),
                               [&](ModbusSimDialect &d) {
                                   d.framing = ModbusSimFraming(framing);
                                   d.answerBroadcast = broadcast;
                               }),
                   model, link);
        QVERIFY2(o.opened, qPrintable(o.openResult));
        // A simulator that answers only MBAP framing, with broadcasts answered, leaves the driver
        // in TCP framing. Auto framing without broadcast answers leaves it in RTU. Either way the
        // address found is 01.
        QCOMPARE(o.driver->rtuFraming(), rtuFraming);
        QCOMPARE(o.driver->deviceAddress(), QStringLiteral("01"));
        QList<Struct_Channel> channels;
        QVERIFY(o.run([&](auto &d) { return d.GetChannel(channels); }));
        QCOMPARE(channels.size(), channelsOf(model));
    }

    // The wiring and conversion blocks as GetChannel reads them.
    void blocksReadBack_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<SimEndpoint::Link>("link");
        QTest::addColumn<QByteArray>("wires");
        QTest::addColumn<QByteArray>("conversions");
        QTest::addColumn<QStringList>("records");
        QTest::newRow("PW4A pty") << "PW4A" << SimEndpoint::Link::Pty << hexBytes("2400000000000000")
                                  << hexBytes("0001020500000000")
                                  << QStringList{"1 热敏电阻 Other 二线制 ℃", "2 热敏电阻 T(R) 三线制 ℃",
                                                 "3 热敏电阻 R(T) 四线制 ℃", "4 热敏电阻 R(T) 二线制 ℃"};
        QTest::newRow("PW4B tcp") << "PW4B" << SimEndpoint::Link::Tcp << hexBytes("e400000000000000")
                                  << hexBytes("0001020700000000")
                                  << QStringList{"1 铂电阻 PT 二线制 ℃", "2 铂电阻 CVD 三线制 ℃",
                                                 "3 铂电阻 ITS90 四线制 ℃", "4 铂电阻 ITS90 四线制 ℃"};
        QTest::newRow("PW1A tcp") << "PW1A" << SimEndpoint::Link::Tcp << hexBytes("2700000000000000")
                                  << hexBytes("0100000000000000") << QStringList{"1 热敏电阻 T(R) 四线制 ℃"};
        QTest::newRow("PW1B pty") << "PW1B" << SimEndpoint::Link::Pty << hexBytes("fd00000000000000")
                                  << hexBytes("ff00000000000000") << QStringList{"1 铂电阻 ITS90 三线制 ℃"};
    }
    void blocksReadBack()
    {
        QFETCH(QString, model);
        QFETCH(SimEndpoint::Link, link);
        QFETCH(QByteArray, wires);
        QFETCH(QByteArray, conversions);
        QFETCH(QStringList, records);
        OpenedPw o(model, link);
        QVERIFY(o.opened);
        // The blocks are planted after opening, so the records below come from the GetChannel
        // reads themselves and not from anything the opening read.
        o.peer.sim->setBytes(WireBlock, wires);
        o.peer.sim->setBytes(Conversion, conversions);
        QList<Struct_Channel> channels;
        QVERIFY(o.run([&](auto &d) { return d.GetChannel(channels); }));
        QCOMPARE(described(channels), records);
        // GetChannel reads wiring (0x0019), then conversion (0x001d), then the on/off state
        // (0x000d), each as four registers (eight bytes) with function 03.
        QCOMPARE(o.peer.requests(), (QStringList{rtuRequest("010300190004"), rtuRequest("0103001d0004"),
                                                 rtuRequest("0103000d0004")}));
        // GetChannel always sets the offset pair to the identity, slope 1 and intercept 0.
        for (const Struct_Channel &c : channels)
            QCOMPARE((QPair<float, float>(c.Offset_M, c.Offset_B)), (QPair<float, float>(1.0f, 0.0f)));

        // Channel 1 alone on; the caller's unit stands.
        o.peer.sim->setBytes(ChannelState, hexBytes("0100000000000000"));
        // The caller asks for channels 1 and 7, both in Ω. Only channel 1 is on, so only its
        // record comes back, and it keeps the caller's Ω instead of ℃. Channel 7, beyond the
        // model, is dropped.
        channels = {pw(model, 1, Rt, TwoWire, Ohm), pw(model, 7, Rt, TwoWire, Ohm)};
        QVERIFY(o.run([&](auto &d) { return d.GetChannel(channels); }));
        // records.first() is edited in place here; this is the last use of records, so that is
        // harmless.
        QCOMPARE(described(channels), QStringList{records.first().replace(QStringLiteral("℃"), Ohm)});
    }

    void stateHoldsChannel2Only()
    {
        OpenedPw o(QStringLiteral("PW4A"), SimEndpoint::Link::Tcp);
        QVERIFY(o.opened);
        o.peer.sim->setBytes(ChannelState, hexBytes("0200000000000000"));
        QList<Struct_Channel> channels;
        QVERIFY(o.run([&](auto &d) { return d.GetChannel(channels); }));
        // Wiring and conversion come from the simulator's defaults, so channel 2's record is the
        // default one; the other three channels are left out because they are off.
        QCOMPARE(described(channels), QStringList{"2 热敏电阻 R(T) 四线制 ℃"});
    }

    // SetChannel writes the conversion block, the wiring block, then the on/off bitmap.
    void setChannel_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<SimEndpoint::Link>("link");
        QTest::addColumn<QList<Struct_Channel>>("channels");
        QTest::addColumn<QByteArray>("wiresBefore");
        QTest::addColumn<QByteArray>("conversionsBefore");
        QTest::addColumn<QByteArray>("wires");
        QTest::addColumn<QByteArray>("conversions");
        QTest::addColumn<QByteArray>("state");
        QTest::newRow("PW4A channel 2, pty")
            << "PW4A" << SimEndpoint::Link::Pty << QList<Struct_Channel>{pw("PW4A", 2, Tr, FourWire)}
            << hexBytes("2400000000000000") << hexBytes("0202020200000000") << hexBytes("2800000000000000")
            << hexBytes("0201020200000000") << hexBytes("0200000000000000");
        QTest::newRow("PW4A channel 2, tcp")
            << "PW4A" << SimEndpoint::Link::Tcp << QList<Struct_Channel>{pw("PW4A", 2, Tr, FourWire)}
            << hexBytes("2400000000000000") << hexBytes("0202020200000000") << hexBytes("2800000000000000")
            << hexBytes("0201020200000000") << hexBytes("0200000000000000");
        QTest::newRow("PW4B channels 1 and 3")
            << "PW4B" << SimEndpoint::Link::Tcp
            << QList<Struct_Channel>{pw("PW4B", 1, Cvd, TwoWire), pw("PW4B", 3, Its90, ThreeWire, Ohm)}
            << hexBytes("ff00000000000000") << hexBytes("0000050700000000") << hexBytes("dc00000000000000")
            << hexBytes("0100020700000000") << hexBytes("0500000000000000");
        QTest::newRow("PW1A Other") << "PW1A" << SimEndpoint::Link::Pty
                                    << QList<Struct_Channel>{pw("PW1A", 1, Other, ThreeWire)}
                                    << hexBytes("aa00000000000000") << hexBytes("0202020200000000")
                                    << hexBytes("a900000000000000") << hexBytes("0002020200000000")
                                    << hexBytes("0100000000000000");
        QTest::newRow("PW1B PT") << "PW1B" << SimEndpoint::Link::Tcp
                                 << QList<Struct_Channel>{pw("PW1B", 1, Pt, FourWire)}
                                 << hexBytes("0000000000000000") << hexBytes("0202020200000000")
                                 << hexBytes("0200000000000000") << hexBytes("0002020200000000")
                                 << hexBytes("0100000000000000");
    }
    void setChannel()
    {
        QFETCH(QString, model);
        QFETCH(SimEndpoint::Link, link);
        QFETCH(QList<Struct_Channel>, channels);
        QFETCH(QByteArray, wiresBefore);
        QFETCH(QByteArray, conversionsBefore);
        QFETCH(QByteArray, wires);
        QFETCH(QByteArray, conversions);
        QFETCH(QByteArray, state);
        OpenedPw o(model, link);
        QVERIFY(o.opened);
        o.peer.sim->setBytes(WireBlock, wiresBefore);
        o.peer.sim->setBytes(Conversion, conversionsBefore);
        QString error = QStringLiteral("kept");
        QVERIFY2(o.run([&](auto &d) { return d.SetChannel(channels, error); }), qPrintable(error));
        // On success SetChannel leaves the caller's error text as it was.
        QCOMPARE(error, QStringLiteral("kept"));
        // bytes(…, 4) fetches the four registers, that is eight bytes, of each block after the
        // writes.
        QCOMPARE(o.peer.sim->bytes(WireBlock, 4).toHex(), wires.toHex());
        QCOMPARE(o.peer.sim->bytes(Conversion, 4).toHex(), conversions.toHex());
        // The state block is written whole from the requested channels, not merged with what was
        // there. In the PW4B row, channels 1 and 3 give bits 0 and 1<<2, which is 0x05.
        QCOMPARE(o.peer.sim->bytes(ChannelState, 4).toHex(), state.toHex());
        const QString data = QString::fromLatin1(conversions.toHex());
        // Conversion and wiring are each read, then written back whole with function 0x10, four
        // registers and eight bytes. The state is written without a read. In the PW4A rows only
        // channel 2's conversion byte changes (02 to 01), showing the read bytes are kept.
        QCOMPARE(o.peer.requests(),
                 (QStringList{rtuRequest("0103001d0004"), rtuRequest("0110001d000408" + data),
                              rtuRequest("010300190004"),
                              rtuRequest("01100019000408" + QString::fromLatin1(wires.toHex())),
                              rtuRequest("0110000d000408" + QString::fromLatin1(state.toHex()))}));
    }

    void setupRefused_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QList<Struct_Channel>>("channels");
        QTest::addColumn<QString>("error");
        // An empty list is refused as a whole, with no channel number in front of the message.
        QTest::newRow("none") << "PW4A" << QList<Struct_Channel>{} << "No Channel！";
        QTest::newRow("PW4A platinum type")
            << "PW4A" << QList<Struct_Channel>{channel(3, Platinum, Rt, TwoWire, Celsius)}
            << "3:Type Error！";
        // Channel 2 passes and channel 3 fails, so the message names the first failing channel and
        // carries its number.
        QTest::newRow("PW4A platinum function")
            << "PW4A" << QList<Struct_Channel>{pw("PW4A", 2, Tr, TwoWire), pw("PW4A", 3, Its90, TwoWire)}
            << "3:Range Error！";
        QTest::newRow("PW4B thermistor function")
            << "PW4B" << QList<Struct_Channel>{pw("PW4B", 1, Rt, TwoWire)} << "1:Range Error！";
        QTest::newRow("PW4B Auto wiring")
            << "PW4B" << QList<Struct_Channel>{pw("PW4B", 4, Pt, Vocabulary::Auto)} << "4:Wire Error！";
        QTest::newRow("PW4A kelvin") << "PW4A"
                                     << QList<Struct_Channel>{pw("PW4A", 1, Rt, TwoWire, QStringLiteral("K"))}
                                     << "1:Unit Error！";
        // A channel number the model lacks, 5 on a four-channel model or 2 on a single-channel
        // one, is reported as a type error, not a range error.
        QTest::newRow("PW4A channel 5")
            << "PW4A" << QList<Struct_Channel>{pw("PW4A", 5, Rt, TwoWire)} << "5:Type Error！";
        QTest::newRow("PW1B channel 2")
            << "PW1B" << QList<Struct_Channel>{pw("PW1B", 2, Pt, TwoWire)} << "2:Type Error！";
    }
    void setupRefused()
    {
        QFETCH(QString, model);
        QFETCH(QList<Struct_Channel>, channels);
        QFETCH(QString, error);
        OpenedPw o(model, SimEndpoint::Link::Tcp);
        QVERIFY(o.opened);
        // Every row uses TCP, since these refusals depend only on the records and not on the link.
        QCOMPARE(refusedSetup(o, channels), error);
    }

    // A step whose write is refused ends the set-up with its message; the steps before stay written.
    void setupStepFails_data()
    {
        QTest::addColumn<quint16>("refused");
        QTest::addColumn<QString>("error");
        QTest::addColumn<int>("requests");
        QTest::newRow("conversion") << quint16(Conversion) << "Set Range Error！" << 3;
        QTest::newRow("wiring") << quint16(WireBlock) << "Set Wire Error！" << 5;
        QTest::newRow("state") << quint16(ChannelState) << "Set State Error！" << 7;
    }
    void setupStepFails()
    {
        QFETCH(quint16, refused);
        QFETCH(QString, error);
        QFETCH(int, requests);
        OpenedPw o(QStringLiteral("PW4A"), SimEndpoint::Link::Tcp);
        QVERIFY(o.opened);
        // The simulator answers requests touching the refused block with an exception, so
        // SetChannel stops at the step that owns that block.
        o.peer.sim->setException(refused, 4);
        QString got;
        QVERIFY(!o.run([&](auto &d) { return d.SetChannel({pw("PW4A", 1, Tr, TwoWire)}, got); }));
        // The message names the failed step: range for the conversion block, wire for the wiring
        // block, state for the on/off block.
        QCOMPARE(got, error);
        // The request count grows with each step reached before the refusal, which shows that
        // later steps are never attempted.
        QCOMPARE(o.peer.requests().size(), requests);
    }

    // The transmitters may answer a block read with more bytes than asked for: the block is the
    // first eight, and nothing beyond it is ever written back.
    void longerBlockReplies()
    {
        // The custom simulator takes the constructor that accepts a prepared simulator; the driver
        // is still chosen from the name PW4A.
        OpenedPw o(std::make_unique<LongBlockSim>(), QStringLiteral("PW4A"), SimEndpoint::Link::Pty);
        QVERIFY2(o.opened, qPrintable(o.openResult));
        QList<Struct_Channel> channels;
        QVERIFY(o.run([&](auto &d) { return d.GetChannel(channels); }));
        // The records match the PW4A row of blocksReadBack, because the first eight bytes of each
        // long reply are those same blocks.
        QCOMPARE(described(channels), (QStringList{"1 热敏电阻 Other 二线制 ℃", "2 热敏电阻 T(R) 三线制 ℃",
                                                   "3 热敏电阻 R(T) 四线制 ℃", "4 热敏电阻 R(T) 二线制 ℃"}));
        QString error;
        QVERIFY2(o.run([&](auto &d) { return d.SetChannel({pw("PW4A", 2, Tr, FourWire)}, error); }),
                 qPrintable(error));
        // The wiring block ends as in the PW4A rows of setChannel, so the long read did not shift
        // the bytes that were written.
        QCOMPARE(o.peer.sim->bytes(WireBlock, 4).toHex(), QByteArray("2800000000000000"));
        // Five registers are read back; the trailing ffff shows that the write covered four
        // registers and never copied the reply's extra bytes into register 0x0021.
        QCOMPARE(o.peer.sim->bytes(Conversion, 5).toHex(), QByteArray("0001020500000000ffff"));
    }

    void filter()
    {
        OpenedPw o(QStringLiteral("PW4A"), SimEndpoint::Link::Pty);
        QVERIFY(o.opened);
        QVERIFY(o.run([&](auto &d) { return d.setFiltering(QStringLiteral("3")); }));
        // Filter level 3 goes out as a single-register write at 0x000B with the value in the high
        // byte (0x0300).
        QCOMPARE(o.peer.requests(), QStringList{rtuRequest("0110000B0001020300")});
        QString filtering;
        QVERIFY(o.run([&](auto &d) { return d.getFiltering(filtering); }));
        QCOMPARE(filtering, QStringLiteral("3"));
        o.peer.endpoint->clearLog();
        // The log is cleared first, so the empty check proves that level 16 is refused before any
        // request goes out.
        QVERIFY(!o.run([&](auto &d) { return d.setFiltering(QStringLiteral("16")); }));
        QVERIFY(o.peer.requests().isEmpty());
    }

    void settingsWritten_data() { addModelRows({"PW4A", "PW1B"}); }
    void settingsWritten()
    {
        QFETCH(QString, model);
        OpenedPw o(model, SimEndpoint::Link::Pty);
        QVERIFY(o.opened);
        // The three network fields (x, y, z) are not written for this transmitter; only address,
        // baud rate and filter reach the device.
        QCOMPARE(applySettings(o, {"05", "19200", "x", "y", "z", "3"}), std::make_pair(true, SettingsTaken));
        // The writes go in a fixed order: address register 0x0001, baud register 0x0002, then the
        // filter register.
        QCOMPARE(writtenRegisters(o), (QList<quint16>{0x0001, 0x0002, Filter}));
        // The address 05 sits in the high byte of register 0x0001 (0x0500), the same layout
        // withDialect uses when it writes the dialect's address.
        QCOMPARE(o.peer.sim->registers(0x0001, 2), (QVector<quint16>{0x0500, 0x0400}));
        QCOMPARE(o.peer.sim->registers(Filter, 1), QVector<quint16>{0x0300});
        QCOMPARE(o.driver->deviceAddress(), QStringLiteral("01")); // the new address after the restart
    }

    // Settings the transmitter cannot take are refused before the first write.
    void settingsRefused_data()
    {
        QTest::addColumn<QStringList>("settings");
        const QString none;
        // A one-digit address, address 01, a non-hex address, an unlisted baud rate and filter 16
        // are each refused. The network fields are empty, as on a serial-only device.
        QTest::newRow("address 5") << QStringList{"5", "9600", none, none, none, "0"};
        QTest::newRow("address 1") << QStringList{"1", "9600", none, none, none, "0"};
        QTest::newRow("address G1") << QStringList{"G1", "9600", none, none, none, "0"};
        QTest::newRow("baud 1234") << QStringList{"05", "1234", none, none, none, "0"};
        QTest::newRow("filter 16") << QStringList{"05", "9600", none, none, none, "16"};
    }
    void settingsRefused()
    {
        QFETCH(QStringList, settings);
        OpenedPw o(QStringLiteral("PW4B"), SimEndpoint::Link::Tcp);
        QVERIFY(o.opened);
        // The shared check is given PW4B over TCP and each row's settings; no write may reach the
        // simulator.
        checkSettingsRefused(o, settings);
    }

    // The same object reopens a transmitter whose address it changed and restarted.
    void reopenAfterAddressChange_data() { addModelRows({"PW4A", "PW4B"}); }
    void reopenAfterAddressChange()
    {
        QFETCH(QString, model);
        OpenedPw o(model, SimEndpoint::Link::Tcp);
        QVERIFY(o.opened);
        // Only success is checked here; which registers are written is covered by settingsWritten.
        QVERIFY(applySettings(o, {"2A", "9600", QString(), QString(), QString(), "1"}).first);
        // The old address until the restart, the new one at the next opening.
        QCOMPARE(addressesAcrossRestart(o), std::make_pair(QStringLiteral("01"), QStringLiteral("2A")));
        QList<Struct_Channel> channels;
        // GetChannel succeeding after the restart shows the same driver object now talks to the
        // transmitter at address 2A.
        QVERIFY(o.run([&](auto &d) { return d.GetChannel(channels); }));
        QVERIFY(o.run([&](auto &d) { return d.Close(); }));
    }

    void thermistorCoefficients_data() { addLinkRows(); }
    void thermistorCoefficients()
    {
        QFETCH(SimEndpoint::Link, link);
        OpenedPw o(QStringLiteral("PW4A"), link);
        QVERIFY(o.opened);
        Struct_Channel c = pw("PW4A", 3, Other, TwoWire);
        // Parameter1 is set beforehand so that the NULL read back below is shown to come from
        // GetCoefficient.
        c.Parameter1 = QStringLiteral("x");
        QVERIFY(o.run([&](auto &d) { return d.GetCoefficient(c); }));
        // Channel 3's coefficients come in one read of 0x18 (24) registers at 0x00a5, which is
        // 0x0075 + 2 × 24. Each channel owns 24 registers, six doubles of four registers each.
        QCOMPARE(o.peer.requests(), QStringList{rtuRequest("010300a50018")});
        // A thermistor record gets four seeded coefficients, zeros for R0, A4 and B4, and NULL for
        // both parameters.
        QCOMPARE(QStringList({c.A, c.B, c.C, c.D, c.R0, c.A4, c.B4, c.Parameter1, c.Parameter2}),
                 (seededCoefficientTexts(2, 4) + QStringList{"0", "0", "0", "NULL", "NULL"}));

        Struct_Channel four = withTexts(pw("PW4A", 4, Rt, TwoWire),
                                        {"1.234567890123E-03", "2.5E-04", "-3E-07", "4", "9", "9", "9"});
        QVERIFY(o.run([&](auto &d) { return d.SetCoefficient(four); }));
        // Channel 4 is index 3, so its block starts 3 × 24 registers after Calibration. D is the
        // fourth double, at base + 12.
        const quint16 base = Calibration + 3 * 24;
        QCOMPARE(lastWrite(o), std::make_pair(base, 24));
        QCOMPARE(o.peer.sim->doubleAt(base), 1.234567890123e-3);
        QCOMPARE(o.peer.sim->doubleAt(base + 12), 4.0);
        // The fifth and sixth doubles are zeroed by the write, so the 24-register write replaces
        // the whole block even though only four coefficients were given.
        QCOMPARE(o.peer.sim->doubleAt(base + 16), 0.0); // seeded otherwise
        QCOMPARE(o.peer.sim->doubleAt(base + 20), 0.0);
        Struct_Channel back = pw("PW4A", 4, Rt, TwoWire);
        QVERIFY(o.run([&](auto &d) { return d.GetCoefficient(back); }));
        // Reading back through GetCoefficient formats each stored double with Coefficients::text,
        // so the comparison is made against that formatting and not against the original strings.
        QCOMPARE(coefficientTexts(back).mid(0, 4),
                 QStringList({Coefficients::text(1.234567890123e-3), Coefficients::text(2.5e-4),
                              Coefficients::text(-3e-7), Coefficients::text(4)}));
        // A T(R) channel can edit A through D, while Other allows only A and B.
        QCOMPARE(
            o.driver->GetEditableColumns(Tr),
            Coefficients::editable({Coefficients::A, Coefficients::B, Coefficients::C, Coefficients::D}));
        QCOMPARE(o.driver->GetEditableColumns(Other),
                 Coefficients::editable({Coefficients::A, Coefficients::B}));
    }

    // The platinum transmitters: six coefficients, D as handed in, the range and excitation named
    // by the channel's wiring code.
    void platinumCoefficients_data()
    {
        QTest::addColumn<SimEndpoint::Link>("link");
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("range");
        QTest::addColumn<QString>("excitation");
        QTest::newRow("1 pty") << SimEndpoint::Link::Pty << 1 << "25Ω"
                               << "1mA";
        QTest::newRow("2 tcp") << SimEndpoint::Link::Tcp << 2 << "100Ω"
                               << "100uA";
        QTest::newRow("3 pty") << SimEndpoint::Link::Pty << 3 << "1kΩ"
                               << "10uA";
        QTest::newRow("4 tcp") << SimEndpoint::Link::Tcp << 4 << "10kΩ"
                               << "2uA";
    }
    void platinumCoefficients()
    {
        QFETCH(SimEndpoint::Link, link);
        QFETCH(int, number);
        QFETCH(QString, range);
        QFETCH(QString, excitation);
        OpenedPw o(QStringLiteral("PW4B"), link);
        QVERIFY(o.opened);
        // The wiring code planted here sets each channel's range and excitation. The rows give the
        // expected pair for channels 1 to 4.
        o.peer.sim->setBytes(WireBlock, hexBytes("e400000000000000"));
        Struct_Channel c = pw("PW4B", quint32(number), Its90, TwoWire);
        c.D = QStringLiteral("as passed");
        QVERIFY(o.run([&](auto &d) { return d.GetCoefficient(c); }));
        const int i = number - 1;
        // One 24-register read at 0x0075 + 24 × index fetches the coefficients, followed by two
        // reads of the wiring block, presumably one for the range and one for the excitation.
        QCOMPARE(o.peer.requests(),
                 (QStringList{rtuRequest("0103" + ModbusFrame::hex(0x0075 + 24 * uint(i), 4) + "0018"),
                              rtuRequest("010300190004"), rtuRequest("010300190004")}));
        QStringList expected;
        for (int k = 0; k < 6; ++k)
            expected << Coefficients::text(ModbusSim::channelCoefficient(i, k));
        QCOMPARE(QStringList({c.R0, c.A, c.B, c.C, c.A4, c.B4}), expected);
        QCOMPARE(QStringList({c.D, c.Parameter1, c.Parameter2}),
                 QStringList({"as passed", range, excitation}));
        QCOMPARE((QPair<float, float>(c.Offset_M, c.Offset_B)), (QPair<float, float>(1.0f, 0.0f)));

        Struct_Channel written = pw("PW4B", quint32(number), Pt, TwoWire);
        const QStringList texts{"100", "3.9083E-03", "-5.775E-07", "-4.183E-12", "1.5E-05", "-2.5E-10"};
        // The texts are rearranged into the record's A, B, C, D, R0, A4, B4 order, so that double
        // k at base + 4k should equal texts[k]. For channel 2, R0 (100) goes to Calibration + 24
        // and A to Calibration + 28. The 7 handed in as D is not among the six doubles checked.
        written = withTexts(
            written, {texts.at(1), texts.at(2), texts.at(3), "7", texts.at(0), texts.at(4), texts.at(5)});
        QVERIFY(o.run([&](auto &d) { return d.SetCoefficient(written); }));
        const quint16 base = quint16(Calibration + 24 * i);
        QCOMPARE(lastWrite(o).first, base);
        for (int k = 0; k < 6; ++k)
            QCOMPARE(o.peer.sim->doubleAt(quint16(base + 4 * k)), texts.at(k).toDouble());
    }

    void platinumCoefficientFailureLeavesRecord()
    {
        OpenedPw o(QStringLiteral("PW4B"), SimEndpoint::Link::Tcp);
        QVERIFY(o.opened);
        // A refused wiring read makes GetCoefficient fail after the coefficient read.
        o.peer.sim->setException(WireBlock, 4);
        Struct_Channel c = pw("PW4B", 2, Pt, TwoWire);
        c.A = c.R0 = c.Parameter1 = QStringLiteral("kept");
        QVERIFY(!o.run([&](auto &d) { return d.GetCoefficient(c); }));
        // None of the fields is changed, so a platinum record is filled only once every read has
        // succeeded.
        QCOMPARE(QStringList({c.A, c.R0, c.Parameter1}), QStringList({"kept", "kept", "kept"}));
    }

    void scans_data() { addModelRows({"PW4A", "PW1A", "PW4B", "PW1B"}); }
    void scans()
    {
        QFETCH(QString, model);
        OpenedPw o(model, SimEndpoint::Link::Pty);
        QVERIFY(o.opened);
        QList<double> values{7.0};
        // Before SetScanInfo, ReadValues clears the list, here removing the 7.0, reports success
        // and sends nothing.
        QVERIFY(o.run([&](auto &d) { return d.ReadValues(values); })); // nothing kept yet
        QVERIFY(values.isEmpty());
        QVERIFY(o.peer.requests().isEmpty());
        const int n = channelsOf(model);
        QList<Struct_Channel> channels{pw(model, 1, Rt, TwoWire)};
        if (n == 4)
            channels << pw(model, 3, Rt, TwoWire, Ohm);
        // On a four-channel model, channel 3 is asked for in Ω, so its value is the simulator's
        // resistance while channel 1 gives a temperature.
        QVERIFY(o.run([&](auto &d) { return d.SetScanInfo(Standard, 1.0, channels); }));
        QVERIFY(o.run([&](auto &d) { return d.ReadOneScan(values); }));
        QList<double> expected{ModbusSim::channelTemperature(0)};
        if (n == 4)
            expected << ModbusSim::channelResistance(2);
        QCOMPARE(values, expected);
        // Four-channel models read 0x000c registers at 0x0041 and, when a channel is in Ω, the
        // same count at 0x0051. Single-channel models read four registers at 0x0041 only.
        const QString count = n == 4 ? "000c" : "0004";
        QStringList requests{rtuRequest("01030041" + count)};
        if (n == 4)
            requests << rtuRequest("01030051" + count);
        QCOMPARE(o.peer.requests(), requests);
        // A channel number one past the model's count is refused by SetScanInfo.
        QVERIFY(!o.run(
            [&](auto &d) { return d.SetScanInfo(Standard, 1.0, {pw(model, quint32(n + 1), Rt, TwoWire)}); }));
    }

    // A channel the model does not have is refused by the block writers before anything is sent.
    void blockWritersRefuseOtherChannels_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<int>("number");
        QTest::newRow("PW4A channel 5") << "PW4A" << 5;
        QTest::newRow("PW4A channel 0") << "PW4A" << 0;
        QTest::newRow("PW1A channel 2") << "PW1A" << 2;
        QTest::newRow("PW4B channel 8") << "PW4B" << 8;
        QTest::newRow("PW1B channel 4") << "PW1B" << 4;
    }
    void blockWritersRefuseOtherChannels()
    {
        QFETCH(QString, model);
        QFETCH(int, number);
        OpenedPw o(model, SimEndpoint::Link::Tcp);
        QVERIFY(o.opened);
        // A valid channel 1 comes first, so each writer must check the whole list and not stop
        // after the first record.
        const QList<Struct_Channel> outside{pw(model, 1, Rt, TwoWire),
                                            pw(model, quint32(number), Rt, TwoWire)};
        QVERIFY(!o.run([&](auto &d) { return d.setConversion(outside); }));
        QVERIFY(!o.run([&](auto &d) { return d.setWireBlock(outside); }));
        QVERIFY(!o.run([&](auto &d) { return d.setChannelState(outside); }));
        Struct_Channel c = outside.last();
        QVERIFY(!o.run([&](auto &d) { return d.GetCoefficient(c); }));
        QVERIFY(!o.run([&](auto &d) { return d.SetCoefficient(c); }));
        // No requests and no simulator writes: every check runs before anything is sent.
        QVERIFY(o.peer.requests().isEmpty());
        QVERIFY(o.peer.sim->writes().isEmpty());
    }

    // A peer sending bytes without end: every call fails, nothing crashes.
    void garbagePeer_data() { addModelRows({"PW4A", "PW1B"}); }
    void garbagePeer()
    {
        QFETCH(QString, model);
        OpenedPw o(model, SimEndpoint::Link::Tcp);
        QVERIFY(o.opened);
        const Struct_Channel c = pw(model, 1, Rt, TwoWire);
        // Only SetScanInfo is run against the well-behaved peer; it sends nothing, so the scan is
        // armed before the garbage starts.
        QVERIFY(o.run([&](auto &d) { return d.SetScanInfo(Standard, 1.0, {c}); })); // sends nothing
        const auto outcomes =
            againstGarbage(o, {call::getChannel(), call::setChannel({c}), call::getCoefficient(c),
                               call::setCoefficient(c), call::readValues(), call::getSystemInfo()});
        // Every call made against the endless byte stream must report failure, so the list of
        // calls that succeeded is empty.
        QCOMPARE(succeeded(outcomes), QStringList());
    }
};

TOVREL_TEST_MAIN(PwTest)
#include "tst_pw.moc"
