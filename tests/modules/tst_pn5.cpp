// The PN5A, PN5B and PN5C thermometer modules against their simulator models, in RTU over a pty and
// over TCP: identification, the per-channel conversion codes, coefficients as full doubles, scans
// with the measuring speed, settings, and a peer sending garbage.
#include "CollectionPN5A.h"
#include "CollectionPN5B.h"
#include "CollectionPN5C.h"
#include "LanguageScope.h"
#include "ModbusSimModels.h"
#include "MultiChannelScenarios.h"
#include "TestMain.h"

using namespace tovrel::test;
using namespace Coefficients;
namespace Pn5 = ModbusSim::Pn5;

namespace {
const QString Fine = QStringLiteral("1.234567890123E-03");

std::unique_ptr<CollectionMultiChannel> driverOf(const QString &model)
{
    // Any model text other than PN5A or PN5B yields the PN5C driver, so a misspelt model silently
    // tests PN5C.
    if (model == QLatin1String("PN5A"))
        return std::make_unique<CollectionPN5A>();
    if (model == QLatin1String("PN5B"))
        return std::make_unique<CollectionPN5B>();
    return std::make_unique<CollectionPN5C>();
}

std::unique_ptr<ModbusSimProtocol> simOf(const QString &model)
{
    // The simulator model is chosen by the same text as the driver, so each row pairs a driver
    // with its own module.
    return ModbusSim::createMultiChannel(model);
}

// The type and first function of a channel on each module.
Struct_Channel typical(const QString &model, quint32 number, const QString &unit = Celsius)
{
    // Every PN5B channel is platinum, a PN5C only on channel 1, and every other channel is a
    // thermistor; e.g. typical("PN5C", 2) gives Thermistor with Rt and typical("PN5C", 1) gives
    // Platinum with Its90.
    const bool platinum = model == QLatin1String("PN5B") || (model == QLatin1String("PN5C") && number == 1);
    return channel(number, platinum ? Platinum : Thermistor, platinum ? Its90 : Rt, Auto, unit);
}

void addModelRows()
{
    // Six rows in all: each of the three models over a pty and over RTU-over-TCP.
    QTest::addColumn<QString>("model");
    QTest::addColumn<SimEndpoint::Link>("link");
    for (const char *model : {"PN5A", "PN5B", "PN5C"}) {
        QTest::addRow("%s pty", model) << QString::fromLatin1(model) << SimEndpoint::Link::Pty;
        QTest::addRow("%s rtu over tcp", model) << QString::fromLatin1(model) << SimEndpoint::Link::Tcp;
    }
}

// A PN5A module that answers the address probe with one byte, its address, and confirms a write
// with two bytes more than it wrote.
class TerseModule : public ModbusSimProtocol
{
public:
    TerseModule()
    {
        // The module sits at address 5; the only reply it gives to the address probe carries that
        // 5, so the driver must learn the address from the one byte.
        ModbusSimDialect d;
        d.address = 5;
        setDialect(d);
        setText(CommonRegister::ModelText, "PN5AN-8CH", 5);
        // The conversion block starts from the same seeded bytes as the simulator models, so the
        // SetChannel below writes over known content.
        setBytes(Pn5::Conversion, Pn5::seededConversion());
    }

protected:
    bool serveOwn(const QByteArray &pdu, QByteArray &reply) override
    {
        // Function 03, register 0x0001, one register: the address probe. The reply's byte count is
        // 01, not the 02 a register read would carry, followed by the address 05.
        if (pdu == QByteArray::fromHex("0300010001")) {
            reply = QByteArray::fromHex("030105");
            return true;
        }
        // Only function 16 PDUs with at least the six header bytes and one register of data are
        // served here; anything else falls back to the base model.
        if (pdu.at(0) != 0x10 || pdu.size() < 8)
            return false;
        QVector<quint16> values;
        // Register values are taken big-endian from byte 6 on, in pairs; a trailing odd byte is
        // dropped because the loop needs both bytes of a pair.
        for (int at = 6; at + 1 < pdu.size(); at += 2)
            values << quint16((quint8(pdu.at(at)) << 8) | quint8(pdu.at(at + 1)));
        // The start register is bytes 1 and 2 of the PDU, so the write lands where a standard
        // module would put it.
        writeRegisters(quint16((quint8(pdu.at(1)) << 8) | quint8(pdu.at(2))), values);
        // The confirmation is function 10, a byte count of data length plus two, the data itself,
        // then two zero bytes. For one register written (PDU of 8 bytes) the count is 4 and the
        // reply 6 bytes.
        reply = QByteArray(1, char(0x10)) + char(pdu.size() - 6 + 2) + pdu.mid(6) + QByteArray(2, '\0');
        return true;
    }
};
} // namespace

class Pn5Test : public QObject
{
    Q_OBJECT
private slots:
    // Pauses the drivers normally take between module steps are turned off so the rows run
    // quickly.
    void initTestCase() { noModulePauses(); }

    // The fifth letter of the model text names the module: a neighbour's letter is an ID error.
    void identification_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<SimEndpoint::Link>("link");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("result");
        const QList<QPair<const char *, QByteArray>> accepted{
            {"PN5A", "PN5AN-8CH"}, {"PN5B", "PN5BR-8CH"}, {"PN5C", "PN5CM-8CH"}};
        for (const auto &row : accepted) {
            for (const auto link : {SimEndpoint::Link::Pty, SimEndpoint::Link::Tcp}) {
                // The accepted text comes back padded to ten characters: "PN5AN-8CH" is nine, so
                // one space is added.
                QTest::addRow("%s %s", row.first, link == SimEndpoint::Link::Pty ? "pty" : "tcp")
                    << row.first << link << row.second << QString::fromLatin1(row.second).leftJustified(10);
            }
        }
        const QString idError = QStringLiteral("ID Error");
        QTest::newRow("PN5A, platinum letter")
            << "PN5A" << SimEndpoint::Link::Pty << QByteArray("PN5AR-8CH") << idError;
        QTest::newRow("PN5A, mixed letter")
            << "PN5A" << SimEndpoint::Link::Tcp << QByteArray("PN5AM-8CH") << idError;
        QTest::newRow("PN5B, thermistor letter")
            << "PN5B" << SimEndpoint::Link::Pty << QByteArray("PN5BN-8CH") << idError;
        QTest::newRow("PN5B, mixed letter")
            << "PN5B" << SimEndpoint::Link::Tcp << QByteArray("PN5BM-8CH") << idError;
        QTest::newRow("PN5C, thermistor letter")
            << "PN5C" << SimEndpoint::Link::Pty << QByteArray("PN5CN-8CH") << idError;
        QTest::newRow("PN5C, platinum letter")
            << "PN5C" << SimEndpoint::Link::Tcp << QByteArray("PN5CR-8CH") << idError;
        // A text from another device family is refused the same way as a neighbouring letter.
        QTest::newRow("PN5A, logger text")
            << "PN5A" << SimEndpoint::Link::Tcp << QByteArray("DAQ-KV4012") << idError;
    }
    void identification()
    {
        QFETCH(QString, model);
        QFETCH(SimEndpoint::Link, link);
        QFETCH(QByteArray, text);
        QFETCH(QString, result);
        auto sim = simOf(model);
        // Five registers hold the ten bytes of model text, matching the five-register read the
        // driver sends at 0x0011.
        sim->setText(CommonRegister::ModelText, text, 5);
        // The version register is set to 0x0a1b so the lower-case rendering "0a1b" can be checked
        // in the identification result.
        sim->setRegisters(CommonRegister::Version, {0x0a1b});
        ModbusPeer peer(std::move(sim), link);
        auto driver = driverOf(model);
        // Acceptance is judged by the expected text alone; any value other than "ID Error" means
        // the full seven-entry result is expected.
        const bool accepted = result != QLatin1String("ID Error");
        // The module's replies are handed on in lower case.
        QCOMPARE(identified(peer, *driver),
                 accepted ? QStringList({result, result, "0a1b", "01", "9600", "0", "kept"})
                          : QStringList{result});
        // The first two requests are always the broadcast probe at address 00 and the model text
        // read at address 01, for refused and accepted rows alike.
        QCOMPARE(peer.requests().mid(0, 2),
                 (QStringList{rtuRequest("000300010001"), rtuRequest("010300110005")}));
        if (!accepted)
            return;
        // A second Open on a linked driver must fail without writing any result text, leaving
        // again empty.
        QString again;
        QVERIFY(!onWorker([&] {
            return driver->Open(ToolComm::serialKind(), QString(), QString(), again);
        })); // linked already
        QVERIFY(again.isEmpty());
        // Close is called so the driver is released before the peer is destroyed at the end of the
        // row.
        QVERIFY(onWorker([&] { return driver->Close(); }));
    }

    void silentModule_data()
    {
        QTest::addColumn<QString>("model");
        QTest::newRow("PN5A") << "PN5A";
        QTest::newRow("PN5B") << "PN5B";
        QTest::newRow("PN5C") << "PN5C";
    }
    void silentModule()
    {
        QFETCH(QString, model);
        ModbusPeer peer(withDialect(simOf(model),
                                    [](ModbusSimDialect &d) {
                                        // The module sits at 07 and ignores the broadcast probe;
                                        // the driver only tries 00 and 01, so it never reaches it
                                        // and reports an address error.
                                        d.address = 7;
                                        d.answerBroadcast = false;
                                    }),
                        SimEndpoint::Link::Tcp);
        auto driver = driverOf(model);
        QCOMPARE(identified(peer, *driver), QStringList{"Address Error"});
        // No Modbus TCP framing is tried: the module speaks RTU alone.
        QCOMPARE(peer.requests(), (QStringList{rtuRequest("000300010001"), rtuRequest("010300010001")}));
    }

    void answersAt01Alone_data() { addModelRows(); }
    void answersAt01Alone()
    {
        QFETCH(QString, model);
        QFETCH(SimEndpoint::Link, link);
        // With the broadcast probe unanswered, opening succeeds only after the retry at address
        // 01, giving three requests before the model text read.
        Opened<CollectionMultiChannel> o(
            withDialect(simOf(model), [](ModbusSimDialect &d) { d.answerBroadcast = false; }), link,
            driverOf(model));
        QVERIFY2(o.opened, qPrintable(o.openResult));
        QCOMPARE(o.openRequests, (QStringList{rtuRequest("000300010001"), rtuRequest("010300010001"),
                                              rtuRequest("010300110005")}));
        QCOMPARE(o.driver->deviceAddress(), QStringLiteral("01"));
        // The driver keeps RTU framing even over TCP, since the module answers nothing else.
        QVERIFY(o.driver->rtuFraming());
    }

    // A module at address 0A: requests go to it, its replies are taken in lower case.
    void addressInLowerCase()
    {
        Opened<CollectionMultiChannel> o(
            withDialect(simOf("PN5C"), [](ModbusSimDialect &d) { d.address = 0x0a; }), SimEndpoint::Link::Pty,
            driverOf("PN5C"));
        QVERIFY2(o.opened, qPrintable(o.openResult));
        // Address 0x0a is shown as "0a", not "0A", and the same value is used as the first byte of
        // later requests.
        QCOMPARE(o.driver->deviceAddress(), QStringLiteral("0a"));
        QList<Struct_Channel> channels{typical("PN5C", 2)};
        QVERIFY(o.run([&](auto &d) { return d.GetChannel(channels); }));
        // The conversion read goes out once, addressed to 0a rather than 01.
        QCOMPARE(o.peer.requests(), QStringList{rtuRequest("0a0300210004")});
    }

    // Replies longer than asked for are taken, the probe's from one byte of value on.
    void longerRepliesTaken()
    {
        // A custom module needs no driverOf: the Opened helper builds the PN5A driver itself.
        Opened<CollectionPN5A> o(std::make_unique<TerseModule>(), SimEndpoint::Link::Pty);
        QVERIFY2(o.opened, qPrintable(o.openResult));
        // "05" comes from the one-byte probe reply, so a driver that insisted on a two-byte value
        // would fail here.
        QCOMPARE(o.driver->deviceAddress(), QStringLiteral("05"));
        QVERIFY(
            o.run([&](auto &d) { return d.SetScanInfo(QStringLiteral("中速"), 1.0, {typical("PN5A", 1)}); }));
        // The medium rate lands as 0x0200 in the speed register even though the confirmation was
        // longer than a standard one.
        QCOMPARE(o.peer.sim->registers(Pn5::Speed, 1), QVector<quint16>{0x0200});
        QString error;
        QVERIFY2(
            o.run([&](auto &d) { return d.SetChannel({channel(2, Thermistor, Rt, Auto, Celsius)}, error); }),
            qPrintable(error));
        // After the read-modify-write of the conversion block, the first two bytes reflect channel
        // 2's new setting and the six 5a bytes come back unchanged from the seed.
        QCOMPARE(o.peer.sim->bytes(Pn5::Conversion, 4).toHex(), QByteArray("28e15a5a5a5a5a5a"));
        Struct_Channel c = typical("PN5A", 4);
        // A long coefficient text is used so the double goes out whole and the write is not
        // shortened.
        c.A = Fine;
        QVERIFY(o.run([&](auto &d) { return d.SetCoefficient(c); }));
        // One try each: every confirmation was taken at once.
        QCOMPARE(o.peer.requests().size(), 4);
    }

    // Each row gives the module's eight conversion bytes and the function the driver must report
    // for channels 1 to 8.
    void conversionRead_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QByteArray>("block");
        QTest::addColumn<QStringList>("functions");
        const QByteArray seeded = Pn5::seededConversion();
        QTest::newRow("PN5A seeded") << "PN5A" << seeded
                                     << QStringList{Other, Tr, Rt, Other, Tr, Other, Rt, Rt};
        QTest::newRow("PN5B seeded") << "PN5B" << seeded
                                     << QStringList{Pt, Cvd, Its90, Pt, Cvd, Pt, Its90, Its90};
        QTest::newRow("PN5C seeded") << "PN5C" << seeded << QStringList{Pt, Tr, Rt, Other, Tr, Other, Rt, Rt};
        // The PN5C rows with only the first byte set show that byte decides channels 1 and 2,
        // while the zero bytes read as Other for channels 3 to 8.
        QTest::newRow("PN5C 05") << "PN5C" << QByteArray::fromHex("0500000000000000")
                                 << QStringList{Cvd, Tr, Other, Other, Other, Other, Other, Other};
        QTest::newRow("PN5C 0A") << "PN5C" << QByteArray::fromHex("0a00000000000000")
                                 << QStringList{Its90, Rt, Other, Other, Other, Other, Other, Other};
        QTest::newRow("PN5C 0F") << "PN5C" << QByteArray::fromHex("0f00000000000000")
                                 << QStringList{Its90, Rt, Other, Other, Other, Other, Other, Other};
    }
    void conversionRead()
    {
        QFETCH(QString, model);
        QFETCH(QByteArray, block);
        QFETCH(QStringList, functions);
        Opened<CollectionMultiChannel> o(simOf(model), SimEndpoint::Link::Pty, driverOf(model));
        QVERIFY(o.opened);
        // The block is replaced after opening so the single GetChannel read sees the row's bytes.
        o.peer.sim->setBytes(Pn5::Conversion, block);
        QList<Struct_Channel> channels;
        QVERIFY(o.run([&](auto &d) { return d.GetChannel(channels); }));
        // An empty list asks for every channel, yet a single read of four registers (eight bytes)
        // covers all eight channels.
        QCOMPARE(o.peer.requests(), QStringList{rtuRequest("010300210004")});
        QStringList expected;
        for (int n = 1; n <= 8; ++n) {
            const QString type = typical(model, quint32(n)).Type;
            // The type of each expected line comes from typical() so the platinum and thermistor
            // split per model is checked too.
            expected << QStringLiteral("%1 %2 %3 Auto ℃").arg(n).arg(type, functions.at(n - 1));
        }
        QCOMPARE(described(channels), expected);
        // The offset multiplier is filled with 1.0 on every channel read.
        QCOMPARE(channels.first().Offset_M, 1.0f);

        // The channels asked for, with their units; a number the module lacks is left out.
        channels = {typical(model, 3, Ohm), typical(model, 9, Ohm), typical(model, 1)};
        QVERIFY(o.run([&](auto &d) { return d.GetChannel(channels); }));
        // Channel 3 keeps the Ω it was asked with: the expected ℃ line has its last character
        // removed and Ohm appended. Channel 9 is dropped, and order follows the request.
        QCOMPARE(described(channels), (QStringList{expected.at(2).chopped(1) + Ohm, expected.at(0)}));
    }

    void conversionWritten_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QList<Struct_Channel>>("channels");
        // The expected eight-byte block is written in hex as it goes out on the wire.
        QTest::addColumn<QString>("block"); // as sent
        // Seeded: 24 e1 and six 5a bytes, which hold no channel and go back as read.
        QTest::newRow("PN5A 1 R(T), 3 Other, 8 T(R)")
            << "PN5A"
            << QList<Struct_Channel>{channel(1, Thermistor, Rt, Auto, Celsius),
                                     channel(3, Thermistor, Other, Auto, Ohm),
                                     channel(8, Thermistor, Tr, Auto, Celsius)}
            << "0661" + QString("5A").repeated(6);
        QTest::newRow("PN5B 2 PT, 4 CVD") << "PN5B"
                                          << QList<Struct_Channel>{channel(2, Platinum, Pt, Auto, Celsius),
                                                                   channel(4, Platinum, Cvd, Auto, Celsius)}
                                          << "60E1" + QString("5A").repeated(6);
        QTest::newRow("PN5C 1 CVD, 3 Other")
            << "PN5C"
            << QList<Struct_Channel>{channel(1, Platinum, Cvd, Auto, Celsius),
                                     channel(3, Thermistor, Other, Auto, Celsius)}
            << "05E1" + QString("5A").repeated(6);
        QTest::newRow("PN5C 1 ITS90, 2 R(T)")
            << "PN5C"
            << QList<Struct_Channel>{channel(1, Platinum, Its90, Auto, Celsius),
                                     channel(2, Thermistor, Rt, Auto, Ohm)}
            << "2AE1" + QString("5A").repeated(6);
    }
    void conversionWritten()
    {
        QFETCH(QString, model);
        QFETCH(QList<Struct_Channel>, channels);
        QFETCH(QString, block);
        // TCP is used here so the conversion write is checked with RTU framing carried over a
        // socket.
        Opened<CollectionMultiChannel> o(simOf(model), SimEndpoint::Link::Tcp, driverOf(model));
        QVERIFY(o.opened);
        QString error;
        QVERIFY2(o.run([&](auto &d) { return d.SetChannel(channels, error); }), qPrintable(error));
        // SetChannel reads the block first and then writes all four registers (08 bytes) back, so
        // bytes for channels not listed keep their read values.
        QCOMPARE(o.peer.requests(),
                 (QStringList{rtuRequest("010300210004"), rtuRequest("01100021000408" + block)}));
        QList<Struct_Channel> back = channels;
        QVERIFY(o.run([&](auto &d) { return d.GetChannel(back); }));
        // Only Range is compared on read-back, since that is what the conversion block stores.
        for (int i = 0; i < channels.size(); ++i)
            QCOMPARE(back.at(i).Range, channels.at(i).Range);
    }

    // Refused set-ups send nothing, a channel the module lacks included.
    void setupRefused_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QList<Struct_Channel>>("channels");
        QTest::addColumn<QString>("error");
        QTest::newRow("none") << "PN5A" << QList<Struct_Channel>{} << QStringLiteral("No Channel！");
        QTest::newRow("PN5A unit") << "PN5A" << QList<Struct_Channel>{channel(2, Thermistor, Rt, Auto, "K")}
                                   << QStringLiteral("2:Unit Error！");
        QTest::newRow("PN5A wiring") << "PN5A"
                                     << QList<Struct_Channel>{channel(4, Thermistor, Rt, Vocabulary::TwoWire,
                                                                      Celsius)}
                                     << QStringLiteral("4:Wire Error！");
        QTest::newRow("PN5A platinum function")
            << "PN5A" << QList<Struct_Channel>{channel(1, Thermistor, Its90, Auto, Celsius)}
            << QStringLiteral("1:Range Error！");
        QTest::newRow("PN5B thermistor")
            << "PN5B" << QList<Struct_Channel>{channel(2, Thermistor, Rt, Auto, Celsius)}
            << QStringLiteral("2:Type Error！");
        QTest::newRow("PN5B R(T)") << "PN5B" << QList<Struct_Channel>{channel(2, Platinum, Rt, Auto, Celsius)}
                                   << QStringLiteral("2:Range Error！");
        QTest::newRow("PN5C 1 thermistor")
            << "PN5C" << QList<Struct_Channel>{channel(1, Thermistor, Rt, Auto, Celsius)}
            << QStringLiteral("1:Type Error！");
        QTest::newRow("PN5C 3 CVD") << "PN5C"
                                    << QList<Struct_Channel>{channel(3, Thermistor, Cvd, Auto, Celsius)}
                                    << QStringLiteral("3:Range Error！");
        // Channel 9 is refused with a type error even when listed after a valid channel 2, and so
        // is channel 0, on every model.
        for (const char *model : {"PN5A", "PN5B", "PN5C"}) {
            QTest::addRow("%s channel 9", model)
                << model << QList<Struct_Channel>{typical(model, 2), typical(model, 9)}
                << QStringLiteral("9:Type Error！");
            QTest::addRow("%s channel 0", model)
                << model << QList<Struct_Channel>{typical(model, 0)} << QStringLiteral("0:Type Error！");
        }
    }
    void setupRefused()
    {
        QFETCH(QString, model);
        QFETCH(QList<Struct_Channel>, channels);
        QFETCH(QString, error);
        Opened<CollectionMultiChannel> o(simOf(model), SimEndpoint::Link::Pty, driverOf(model));
        QVERIFY(o.opened);
        // refusedSetup returns the error text from SetChannel; the premise above is that nothing
        // is sent for these rows.
        QCOMPARE(refusedSetup(o, channels), error);
    }

    // Coefficients travel as doubles both ways: fourteen significant digits come back as written.
    void coefficients_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<quint32>("number");
        QTest::addColumn<QString>("range");
        // Field order is the order of the doubles inside the channel's block, not the order of the
        // Field enum.
        QTest::addColumn<QList<int>>("fields");    // in block order
        QTest::addColumn<QList<int>>("zeroTexts"); // fields read as "0"
        // Thermistor channels use four doubles in the block and platinum channels six; the fields
        // left out of each list are read back as "0".
        const QList<int> thermistor{A, B, C, D};
        const QList<int> platinum{R0, A, B, C, A4, B4};
        QTest::newRow("PN5A 2") << "PN5A" << 2u << Rt << thermistor << QList<int>{R0, A4, B4};
        QTest::newRow("PN5A 8 Other") << "PN5A" << 8u << Other << thermistor << QList<int>{R0, A4, B4};
        QTest::newRow("PN5B 3") << "PN5B" << 3u << Its90 << platinum << QList<int>{D};
        QTest::newRow("PN5C 1") << "PN5C" << 1u << Cvd << platinum << QList<int>{D};
        QTest::newRow("PN5C 2") << "PN5C" << 2u << Tr << thermistor << QList<int>{R0, A4, B4};
    }
    void coefficients()
    {
        QFETCH(QString, model);
        QFETCH(quint32, number);
        QFETCH(QString, range);
        QFETCH(QList<int>, fields);
        QFETCH(QList<int>, zeroTexts);
        Opened<CollectionMultiChannel> o(simOf(model), SimEndpoint::Link::Pty, driverOf(model));
        QVERIFY(o.opened);
        // Each channel owns 24 registers, six doubles of four registers each; e.g. channel 3
        // starts at Coefficients + 48.
        const quint16 block = quint16(Pn5::Coefficients + 24 * (number - 1));
        Struct_Channel c = typical(model, number);
        c.Range = range;
        QVERIFY(o.run([&](auto &d) { return d.GetCoefficient(c); }));
        // The read always asks for 0x18 (24) registers, the whole block, whatever the range.
        QCOMPARE(o.peer.requests(), QStringList{rtuRequest("0103" + ModbusFrame::hex(block, 4) + "0018")});
        for (int k = 0; k < fields.size(); ++k)
            QCOMPARE(coefficientTexts(c).value(fields.at(k)),
                     Coefficients::text(ModbusSim::channelCoefficient(int(number) - 1, k)));
        for (int field : zeroTexts)
            QCOMPARE(coefficientTexts(c).value(field), QStringLiteral("0"));
        // Both parameter fields are set to the text "NULL" on every read.
        QCOMPARE(QStringList({c.Parameter1, c.Parameter2}), QStringList({"NULL", "NULL"}));

        Struct_Channel written = typical(model, number);
        written.Range = range;
        // All seven fields get 9.0 first; only the fields listed for the range are overwritten
        // below, so any 9.0 reaching the module would show a field sent that the block has no
        // place for.
        for (int k = 0; k < 7; ++k)
            Coefficients::set(written, Field(k), 9.0); // fields the block has no place for stay unsent
        for (int k = 0; k < fields.size(); ++k)
            Coefficients::set(written, Field(fields.at(k)), Coefficients::value(Fine) * (k + 1));
        QVERIFY(o.run([&](auto &d) { return d.SetCoefficient(written); }));
        // The write is exactly one request covering the whole 24-register block.
        QCOMPARE(onlyWrite(o), std::make_pair(block, 24));
        for (int k = 0; k < 6; ++k) {
            // Slots beyond the range's field count must hold 0.0: a thermistor channel writes
            // zeros into its last two doubles instead of the 9.0s set above.
            const double expected = k < fields.size() ? Coefficients::value(Fine) * (k + 1) : 0.0;
            QCOMPARE(o.peer.sim->doubleAt(quint16(block + 4 * k)), expected);
        }
        Struct_Channel back = typical(model, number);
        back.Range = range;
        QVERIFY(o.run([&](auto &d) { return d.GetCoefficient(back); }));
        // Reading back the first field yields the original text, so the double survives both ways
        // without rounding.
        QCOMPARE(coefficientTexts(back).value(fields.first()), Fine);
    }

    // ReadOneScan reads one block for each unit kind asked, up to the highest channel asked.
    void scans_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QStringList>("units"); // of channels 2 and 6
        QTest::addColumn<QStringList>("requests");
        for (const char *model : {"PN5A", "PN5B", "PN5C"}) {
            // 0x0041 holds the ℃ values and 0x0061 the Ω values; 0x18 registers reach through
            // channel 6, four registers per channel.
            QTest::addRow("%s only ℃", model)
                << model << QStringList{Celsius, Celsius} << QStringList{rtuRequest("010300410018")};
            QTest::addRow("%s only Ω", model)
                << model << QStringList{Ohm, Ohm} << QStringList{rtuRequest("010300610018")};
            QTest::addRow("%s both", model)
                << model << QStringList{Ohm, Celsius}
                << QStringList{rtuRequest("010300410018"), rtuRequest("010300610018")};
        }
    }
    void scans()
    {
        QFETCH(QString, model);
        QFETCH(QStringList, units);
        QFETCH(QStringList, requests);
        Opened<CollectionMultiChannel> o(simOf(model), SimEndpoint::Link::Tcp, driverOf(model));
        QVERIFY(o.opened);
        // values starts non-empty to prove that ReadOneScan clears it when no scan has been set
        // up.
        QList<double> values{7.0};
        QVERIFY(o.run([&](auto &d) { return d.ReadOneScan(values); })); // no scan kept yet
        QVERIFY(values.isEmpty());
        QVERIFY(o.run([&](auto &d) {
            return d.SetScanInfo(QStringLiteral("快速"), 1.0,
                                 {typical(model, 2, units.at(0)), typical(model, 6, units.at(1))});
        }));
        // The log is cleared so only the scan reads are compared, not the speed write sent by
        // SetScanInfo.
        o.peer.endpoint->clearLog();
        QVERIFY(o.run([&](auto &d) { return d.ReadOneScan(values); }));
        QCOMPARE(o.peer.requests(), requests);
        const auto valueOf = [](const QString &unit, int index) {
            return unit == Celsius ? ModbusSim::channelTemperature(index)
                                   : ModbusSim::channelResistance(index);
        };
        // Channel 2 maps to simulator index 1 and channel 6 to index 5, each from the block that
        // matches its unit.
        QCOMPARE(values, (QList<double>{valueOf(units.at(0), 1), valueOf(units.at(1), 5)}));

        // Listed out of order the span ends at the last channel listed.
        QVERIFY(o.run([&](auto &d) {
            return d.SetScanInfo(QStringLiteral("快速"), 1.0, {typical(model, 6), typical(model, 2)});
        }));
        // With channel 2 listed last, the block read stops before channel 6, so ReadValues cannot
        // fill it and fails.
        QVERIFY(!o.run([&](auto &d) { return d.ReadValues(values); }));
    }

    // The speed goes with each scan set-up, "标准" as the fastest; the PN5C module has it twice.
    void speed_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("value");
        for (const char *model : {"PN5A", "PN5C"}) {
            QTest::addRow("%s 快速", model) << model << QStringLiteral("快速") << "0300";
            QTest::addRow("%s 中速", model) << model << QStringLiteral("中速") << "0200";
            QTest::addRow("%s 慢速", model) << model << QStringLiteral("慢速") << "0100";
            // The standard rate writes the same 0x0300 as the fast one.
            QTest::addRow("%s 标准", model) << model << QStringLiteral("标准") << "0300";
        }
        // The PN5B is only checked with the standard rate.
        QTest::newRow("PN5B 标准") << "PN5B" << QStringLiteral("标准") << "0300";
    }
    void speed()
    {
        QFETCH(QString, model);
        QFETCH(QString, rate);
        QFETCH(QString, value);
        Opened<CollectionMultiChannel> o(simOf(model), SimEndpoint::Link::Pty, driverOf(model));
        QVERIFY(o.opened);
        QVERIFY(o.run([&](auto &d) { return d.SetScanInfo(rate, 1.0, {typical(model, 1)}); }));
        // Function 16 writes one register, 0x000c, with two bytes: the rate value.
        const QString frame = rtuRequest("0110000c000102" + value);
        // The PN5C sends the identical speed frame twice; the other models send it once.
        const int times = model == QLatin1String("PN5C") ? 2 : 1;
        QCOMPARE(o.peer.requests(), QVector<QString>(times, frame).toList());
        QCOMPARE(o.peer.sim->registers(Pn5::Speed, 1), QVector<quint16>{quint16(value.toUInt(nullptr, 16))});
    }

    // A module that answers the speed write with the standard echo (address, 10, register, count,
    // CRC: eight bytes, whatever the third byte says) has it confirmed with one request.
    void speedEchoed_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<SimEndpoint::Link>("link");
        for (const char *model : {"PN5A", "PN5B", "PN5C"}) {
            QTest::addRow("%s, tcp", model) << model << SimEndpoint::Link::Tcp;
            QTest::addRow("%s, pty", model) << model << SimEndpoint::Link::Pty;
        }
    }
    void speedEchoed()
    {
        QFETCH(QString, model);
        QFETCH(SimEndpoint::Link, link);
        Opened<CollectionMultiChannel> o(
            withDialect(simOf(model), [](ModbusSimDialect &d) { d.writeReply = ModbusSimWriteReply::Echo; }),
            link, driverOf(model));
        QVERIFY(o.opened);
        QVERIFY(
            o.run([&](auto &d) { return d.SetScanInfo(QStringLiteral("快速"), 1.0, {typical(model, 1)}); }));
        // One write, or the two of a PN5C, each sent once.
        QCOMPARE(o.peer.requests().size(), model == QLatin1String("PN5C") ? 2 : 1);
    }

    // A PN5C speed write that is not confirmed ends the set-up before the second: the scan is kept
    // without a block to read.
    void pn5cSpeedRefused()
    {
        Opened<CollectionPN5C> o(simOf("PN5C"), SimEndpoint::Link::Pty);
        QVERIFY(o.opened);
        // Exception code 4 is returned for any write to the speed register.
        o.peer.sim->setException(Pn5::Speed, 4);
        QVERIFY(!o.run(
            [&](auto &d) { return d.SetScanInfo(QStringLiteral("快速"), 1.0, {typical("PN5C", 2)}); }));
        // The tries of the first write alone.
        QCOMPARE(o.peer.requests(), QVector<QString>(3, rtuRequest("0110000c0001020300")).toList());
        o.peer.endpoint->clearLog();
        QList<double> values;
        // The channels were kept but no block was set up, so ReadOneScan fails at once without any
        // request.
        QVERIFY(!o.run([&](auto &d) { return d.ReadOneScan(values); }));
        QVERIFY(o.peer.requests().isEmpty());
        QVERIFY(values.isEmpty());
    }

    // Settings are checked before the first write; the module takes them when it restarts, and
    // the next opening learns the new address.
    void settings_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QStringList>("settings"); // address, baud rate, IP address, mask, port, filter
        QTest::addColumn<bool>("taken");
        const auto settings = [](const char *address, const char *baud, const char *filter) {
            // The IP address, mask and port are fixed across rows; only address, baud and filter
            // vary.
            return QStringList{address, baud, "10.0.0.9", "255.0.0.0", "502", filter};
        };
        QTest::newRow("PN5A taken") << "PN5A" << settings("05", "19200", "3") << true;
        QTest::newRow("PN5C taken") << "PN5C" << settings("0b", "230400", "15") << true;
        // A one-digit address is refused even though its value would be valid as two digits.
        QTest::newRow("PN5B address 5") << "PN5B" << settings("5", "9600", "0") << false;
        // Address "1" is refused as well, so the refusal does not depend on which value is given.
        QTest::newRow("PN5A address 1") << "PN5A" << settings("1", "9600", "0") << false;
        QTest::newRow("PN5B baud not listed") << "PN5B" << settings("05", "14400", "0") << false;
        // Filter 15 is taken and 16 refused.
        QTest::newRow("PN5C filter 16") << "PN5C" << settings("05", "9600", "16") << false;
    }
    void settings()
    {
        QFETCH(QString, model);
        QFETCH(QStringList, settings);
        QFETCH(bool, taken);
        const QString address = settings.at(0), baud = settings.at(1), filtering = settings.at(5);
        Opened<CollectionMultiChannel> o(simOf(model), SimEndpoint::Link::Tcp, driverOf(model));
        QVERIFY(o.opened);
        // applySettings returns whether the settings were taken and the message shown; the two
        // must agree.
        QCOMPARE(applySettings(o, settings), std::make_pair(taken, taken ? SettingsTaken : SettingsRefused));
        if (!taken) {
            // A refused set sends nothing, because the check comes before the first write.
            QVERIFY(o.peer.requests().isEmpty());
            return;
        }
        const uint newAddress = address.toUInt(nullptr, 16);
        // The baud rate goes out as its position in the nine-entry list the driver shares, written
        // as two hex digits.
        const QString baudIndex = ModbusFrame::hex(uint(ModbusFrame::baudRates(9).indexOf(baud)), 2);
        QCOMPARE(
            o.peer.requests(),
            (QStringList{rtuRequest("01100001000102" + ModbusFrame::hex(newAddress, 2) + "00"),
                         rtuRequest("01100002000102" + baudIndex + "00"),
                         rtuRequest("0110000a000102" + ModbusFrame::hex(filtering.toUInt(), 2) + "00")}));
        // The old address until the restart, the new one at the next opening.
        QCOMPARE(addressesAcrossRestart(o),
                 std::make_pair(QStringLiteral("01"), QString(ModbusFrame::hex(newAddress, 2))));
        // The system info is read after the reopening, so it shows the values the module took on
        // restart.
        const SystemInfo info = readSystemInfo(o);
        QVERIFY(info.read);
        QCOMPARE(QStringList({info.address, info.baud, info.filtering}),
                 QStringList({ModbusFrame::hex(newAddress, 2), baud, filtering}));
    }

    // The result texts follow the language the program runs in.
    void settingsMessageTranslated()
    {
        const LanguageScope english(QStringLiteral(TOVREL_QM_DIR), QStringLiteral("DAQ_en"));
        // The check is meaningless unless the English catalogue actually loaded, so that is
        // verified first.
        QVERIFY(english.isReady());
        CollectionPN5B driver;
        QString message;
        // Address "5" is refused before anything is sent, and the driver needs no link to report
        // it.
        QVERIFY(!onWorker([&] { return driver.SetSystemInfo("5", "9600", "", "", "", "0", message); }));
        QCOMPARE(message, QCoreApplication::translate("CollectionModbus", "设置失败，请检查设备连接。"));
        // The translated text must differ from the source text, proving the catalogue was used and
        // not the fallback.
        QVERIFY(message != QStringLiteral("设置失败，请检查设备连接。"));
    }

    // A peer sending bytes without end: every call fails within its limit, nothing crashes.
    void garbagePeer_data()
    {
        QTest::addColumn<QString>("model");
        QTest::newRow("PN5A") << "PN5A";
        QTest::newRow("PN5C") << "PN5C";
    }
    void garbagePeer()
    {
        QFETCH(QString, model);
        Opened<CollectionMultiChannel> o(simOf(model), SimEndpoint::Link::Tcp, driverOf(model));
        QVERIFY(o.opened);
        // The scan is set up while the peer still behaves, so readOneScan below has channels to
        // read.
        QVERIFY(o.run([&](auto &d) {
            return d.SetScanInfo(QStringLiteral("快速"), 1.0, {typical(model, 1), typical(model, 2, Ohm)});
        }));
        const Struct_Channel c = typical(model, 1);
        const auto outcomes =
            againstGarbage(o, {call::getChannel(), call::getCoefficient(c), call::setCoefficient(c),
                               call::readOneScan(), call::setChannel({typical(model, 2)}),
                               call::setScanInfo(QStringLiteral("快速"), {c}), call::getSystemInfo()});
        // The list of calls that succeeded must be empty.
        QCOMPARE(succeeded(outcomes), QStringList());
        // Each read waits at most its 3 s, and no call tries more than three times: the times are
        // logged, and bench_silent_peers bounds them.
        logTimes(outcomes);
    }
};

TOVREL_TEST_MAIN(Pn5Test)
#include "tst_pn5.moc"
