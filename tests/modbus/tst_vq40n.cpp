// The VQ40_N card logger driver against the simulated instrument: framing choice at Open, cards,
// scans, and the exact bytes of what it writes (code blocks, coefficient blocks, settings).
#include "CollectionVQ40_N.h"
#include "ModbusRig.h"
#include "ModbusSimModels.h"
#include "ScopedPacing.h"
#include "TestMain.h"
#include "Vocabulary.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QThread>

using namespace tovrel::test;

namespace {
// Shorthands for the vocabulary strings that the channel set-ups and expected results in this file
// use throughout.
const QString Celsius = Vocabulary::Celsius;
const QString Ohm = Vocabulary::Ohm;
const QString Thermistor = Vocabulary::Thermistor;
const QString Platinum = Vocabulary::Platinum;
const QString Thermocouple = Vocabulary::Thermocouple;
const QString FourWire = Vocabulary::FourWire;

// An instrument that sends one register less than asked for in its value blocks.
class ShortValuesSim : public ModbusSimProtocol
{
public:
    using ModbusSimProtocol::ModbusSimProtocol;

protected:
    // Only a 64-register read is cut, which is the size of one card's value block. That reply then
    // holds 63 values. Opening and settings reads keep full data, and the base class's exception
    // code passes through unchanged.
    quint8 readRegisters(quint16 start, quint16 count, QVector<quint16> &values) override
    {
        const quint8 code = ModbusSimProtocol::readRegisters(start, count, values);
        if (count == 64)
            values.removeLast();
        return code;
    }
};

using Vq40Rig = ModbusRig<CollectionVQ40_N>;

// Renders one recorded write as "start:HEX", sending each register high byte first in upper case.
// For example, {0x98AA, 0xAAAA} at 857 becomes "857:98AAAAAA", so the tests can compare exact
// register bytes as strings.
QString written(const QPair<quint16, QVector<quint16>> &write)
{
    QByteArray bytes;
    for (quint16 value : write.second)
        bytes.append(char(value >> 8)).append(char(value & 0xff));
    return QStringLiteral("%1:%2").arg(write.first).arg(QString::fromLatin1(bytes.toHex()).toUpper());
}
} // namespace

// Each slot builds its own rig around a fresh simulated instrument, so no instrument state passes
// from one slot to the next.
class Vq40nTest : public QObject
{
    Q_OBJECT
private slots:
    // Over the default serial link the driver learns RTU framing, returns the model text as the
    // open result and finds 24 channels. They are numbered card by card, so 108 ends the first
    // card and 201 starts the next.
    void openOverRtu()
    {
        Vq40Rig rig(ModbusSim::vq40n());
        QVERIFY(rig.openClean());
        QCOMPARE(rig.openResult, QStringLiteral("M40N-12C01"));
        QVERIFY(rig.driver->rtuFraming());
        QCOMPARE(rig.driver->GetChannelCount(), 24);
        QCOMPARE(rig.driver->GetChannelNumbers().mid(7, 3), (QStringList{"108", "201", "202"}));
        // GetTypeList answers per channel number, and here 305 and 1301 each give a single type.
        QCOMPARE(rig.driver->GetTypeList(305), QStringList{Thermocouple});
        QCOMPARE(rig.driver->GetTypeList(1301), QStringList{Thermistor});
        QVERIFY(rig.close());
    }

    void tcpOnlyInstrumentIsReachedWithTheTcpHeader()
    {
        // vq40n(true) gives an instrument that answers only TCP framing, reached here over a TCP
        // link.
        Vq40Rig rig(ModbusSim::vq40n(true), SimEndpoint::Link::Tcp);
        rig.endpoint()->setChunking(5, 2); // headers and frames split across reads
        QVERIFY(rig.openClean());
        QCOMPARE(rig.openResult, QStringLiteral("M40N-12C01"));
        QVERIFY(!rig.driver->rtuFraming());
        const QStringList sent = rig.openRequests;
        // The probe order is RTU at address 00, then RTU at 01, each with its CRC, then the same
        // read of register 1 behind a TCP header (transaction 0, length 6, unit 00). The fourth
        // request reads five registers from 0x11 under unit 01.
        QCOMPARE(sent.mid(0, 3), (QStringList{"000300010001D41B", "010300010001D5CA", "000000000006000300010001"}));
        QCOMPARE(sent.at(3), QStringLiteral("000000000006010300110005"));

        // Refused while up: nothing sent, the framing stays as learned.
        QString again = QStringLiteral("kept");
        // A second Open while the link is up must fail without sending anything or touching its
        // text argument, even with a serial kind and a port that does not exist.
        QVERIFY(!rig.run([&](auto &d) {
            return d.Open(ToolComm::serialKind(), QStringLiteral("/dev/tovrel-no-such-port"), "9600", again);
        }));
        QCOMPARE(again, QStringLiteral("kept"));
        QVERIFY(!rig.driver->rtuFraming());
        QVERIFY(rig.requests().isEmpty());
        QList<double> values;
        // A scan after the refused Open still works over TCP, which shows the learned framing was
        // kept.
        QVERIFY(rig.run([](auto &d) {
            return d.SetScanInfo(QString(), 0, {channel(102, Thermistor, "R(T)", FourWire, Celsius)});
        }));
        QVERIFY(rig.run([&](auto &d) { return d.ReadValues(values); }));
        QCOMPARE(values, QList<double>{ModbusSim::vq40Value(0, 1)});
        QVERIFY(rig.close());
    }

    // Replies that come 1.2 s after their request, past the reader's 1 s. The late answer to the
    // broadcast probe cannot be told from the answer to the probe at 01 and holds the instrument's
    // true address; every other late answer is owed by the request that timed out and is taken by
    // no later one. Where each lands depends on when the machine wakes the driver, so the opening
    // may fail at any of its steps, with the step's own text, or even succeed when every wake-up
    // came after the reply; it never learns another address. Once the replies are prompt and the
    // late ones' time is over, the next opening works.
    void lateProbeReplies()
    {
        Vq40Rig rig(ModbusSim::vq40n());
        // Every reply now arrives 1.2 s after its request.
        rig.endpoint()->setReplyDelay(1200);
        QString text;
        if (!rig.open(text)) {
            const QStringList steps{QStringLiteral("Address Error"), QStringLiteral("ID Error"),
                                    QStringLiteral("Card State Error")};
            QVERIFY2(steps.contains(text), qPrintable(text));
        } else {
            QCOMPARE(text, QStringLiteral("M40N-12C01"));
            QVERIFY(rig.close());
        }
        // Whatever happened, the only address the driver may hold is 01, or none at all.
        QVERIFY(rig.driver->deviceAddress().isEmpty() || rig.driver->deviceAddress() == QLatin1String("01"));
        // QTRY_VERIFY polls until the driver reports closed instead of checking once.
        QTRY_VERIFY(!rig.driver->IsOpen());
        rig.endpoint()->setReplyDelay(0);
        // The late answers' time: one reply limit after the last request's.
        QThread::msleep(1200);
        QVERIFY(rig.open(text));
        QCOMPARE(text, QStringLiteral("M40N-12C01"));
        QVERIFY(rig.close());
    }

    // Each row breaks one step of opening and gives the expected result text and the number of
    // requests sent before the driver gives up.
    void openFailures_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("result");
        QTest::addColumn<int>("requests");
        // An exception on register 1 refuses every probe, and four requests go out before Address
        // Error.
        QTest::newRow("no address in either framing") << "probe" << "Address Error" << 4;
        // Two requests are sent: the answered probe and the model read, whose text fails the M..N
        // check.
        QTest::newRow("model not M..N") << "model" << "ID Error" << 2;
        // Opening reaches the kind check after five requests. Register 842+312 lies one
        // 312-register stride past 842, the same stride that separates the wiring writes at 857
        // and 1169.
        QTest::newRow("kind code 0") << "kind" << "Card State Error" << 5;
    }
    void openFailures()
    {
        QFETCH(QString, fault);
        QFETCH(QString, result);
        QFETCH(int, requests);
        Vq40Rig rig(ModbusSim::vq40n());
        if (fault == QLatin1String("probe"))
            rig.sim()->setException(0x0001, 2);
        else if (fault == QLatin1String("model"))
            rig.sim()->setText(0x0011, "X40N-12C01", 5);
        else
            rig.sim()->setRegisters(842 + 312, {0});
        // Every failed opening must emit Close_signals exactly once.
        QSignalSpy closes(rig.driver.get(), &Device::Close_signals);
        rig.expectOpenFails(QByteArray(), result, requests);
        QCOMPARE(closes.count(), 1);
    }

    void fewerCards()
    {
        // Only the cards at places 0 and 2 are fitted, leaving 16 channels with no 2xx numbers, so
        // 108 is followed by 301.
        auto sim = ModbusSim::vq40n();
        ModbusSim::setVq40Cards(*sim, {{0, 1}, {2, 3}});
        Vq40Rig rig(std::move(sim));
        QVERIFY(rig.openClean());
        QCOMPARE(rig.driver->GetChannelCount(), 16);
        QCOMPARE(rig.driver->GetChannelNumbers().mid(7, 2), (QStringList{"108", "301"}));
        // Both scan set-up and channel set-up refuse channel 201 on the missing card, and only
        // SetChannel reports a text.
        QVERIFY(!rig.run([&](auto &d) {
            return d.SetScanInfo(QString(), 0, {channel(201, Platinum, "PT", FourWire, Celsius)});
        }));
        QString error;
        QVERIFY(!rig.run([&](auto &d) {
            return d.SetChannel({channel(201, Platinum, "PT", FourWire, Celsius)}, error);
        }));
        QCOMPARE(error, QStringLiteral("Card Error！"));
        QVERIFY(rig.close());
    }

    void scanFollowsThePlan()
    {
        Vq40Rig rig(ModbusSim::vq40n());
        QVERIFY(rig.openClean());
        // The plan lists its cards out of order and mixes units, and the values come back in the
        // listed order.
        QVERIFY(rig.run([](auto &d) {
            return d.SetScanInfo(QString(), 0,
                                 {channel(305, Thermocouple, "K", FourWire, Celsius),
                                  channel(101, Thermistor, "R(T)", FourWire, Ohm),
                                  channel(301, Thermocouple, "K", FourWire, Celsius)});
        }));
        QList<double> values;
        QVERIFY(rig.run([&](auto &d) { return d.ReadOneScan(values); }));
        QCOMPARE(values, (QList<double>{ModbusSim::vq40Value(0, 8), ModbusSim::vq40Value(2, 4),
                                        ModbusSim::vq40Value(2, 0)}));
        // Blocks are fetched per card in card order, not plan order. Card 0 reads 64 registers
        // from 29 (0x1D) and card 2 from 165 (0xA5), and the two plan entries on card 2 share one
        // block.
        QCOMPARE(rig.requests().size(), 2); // one 64-register block per card
        QVERIFY(rig.requests().at(0).startsWith(QStringLiteral("0103001D0040")));
        QVERIFY(rig.requests().at(1).startsWith(QStringLiteral("010300A50040")));
        QVERIFY(rig.close());
    }

    // A value block that comes past the reader's limit is never read as the block of the card
    // asked next, though both have the same length.
    void lateValueBlockIsNotTheNextCards()
    {
        Vq40Rig rig(ModbusSim::vq40n());
        QVERIFY(rig.openClean());
        QVERIFY(rig.run([](auto &d) {
            return d.SetScanInfo(QString(), 0,
                                 {channel(101, Thermistor, "R(T)", FourWire, Celsius),
                                  channel(201, Platinum, "PT", FourWire, Celsius)});
        }));
        // The delay starts only after the scan set-up, so the set-up itself gets prompt replies.
        rig.endpoint()->setReplyDelay(1200);
        const QList<double> truth{ModbusSim::vq40Value(0, 0), ModbusSim::vq40Value(1, 0)};
        QList<double> values;
        // Each try's block comes during a later try: the scan may succeed, but only with true values.
        if (rig.run([&](auto &d) { return d.ReadOneScan(values); }))
            QCOMPARE(values, truth);
        // With prompt replies again, the next scan must succeed with the same truth, so no stale
        // block is taken by it.
        rig.endpoint()->setReplyDelay(0);
        QVERIFY(rig.run([&](auto &d) { return d.ReadOneScan(values); }));
        QCOMPARE(values, truth);
        QVERIFY(rig.close());
    }

    void shortValueBlockFails()
    {
        // A bare ShortValuesSim is seeded with the model and a single card, so opening passes and
        // only the value blocks come up short.
        auto sim = std::make_unique<ShortValuesSim>();
        ModbusSim::SettingsBlock block;
        block.model = "M40N-12C01";
        ModbusSim::seedSettings(*sim, block);
        ModbusSim::setVq40Cards(*sim, {{0, 1}});
        Vq40Rig rig(std::move(sim));
        QVERIFY(rig.openClean());
        QVERIFY(rig.run([&](auto &d) {
            return d.SetScanInfo(QString(), 0, {channel(108, Thermistor, "R(T)", FourWire, Ohm)});
        }));
        QList<double> values;
        // The short block makes ReadValues fail and leaves values empty, and three requests are
        // sent for the failed read.
        QVERIFY(!rig.run([&](auto &d) { return d.ReadValues(values); }));
        QVERIFY(values.isEmpty());
        QCOMPARE(rig.requests().size(), 3);
        QVERIFY(rig.close());
    }

    void functionCodesDecode()
    {
        auto sim = ModbusSim::vq40n();
        // Function codes sit two bits per channel from register 859, with the first channel in the
        // low bits. 0xC6 is 11 00 01 10, which read from the bottom gives 2, 1, 0, 3. The 0xAA
        // bytes give code 2 to every later channel.
        sim->setBytes(859, QByteArray::fromHex("c6aaaaaa")); // codes 2, 1, 0, 3 on channels 1..4
        Vq40Rig rig(std::move(sim));
        QVERIFY(rig.openClean());
        QStringList functions;
        QVERIFY(rig.run([&](auto &d) { return d.getFunctions(0, functions); }));
        // Codes 2 and 3 both name "R(T)", code 1 is "T(R)" and code 0 is "Other", so channel 5
        // with code 2 reads "R(T)".
        QCOMPARE(functions.mid(0, 5), (QStringList{"R(T)", "T(R)", "Other", "R(T)", "R(T)"}));
        QVERIFY(rig.close());
    }

    // Rows give the list passed in, the list size expected back and the unit expected on channel
    // 102.
    void getChannelKeepsStoredUnits_data()
    {
        QTest::addColumn<QList<Struct_Channel>>("stored");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("unit");
        QTest::newRow("nothing stored") << QList<Struct_Channel>() << 24 << Celsius;
        // A stored channel 102 in ohm comes back as a single entry with its unit kept.
        QTest::newRow("102 in ohm") << QList<Struct_Channel>{channel(102, Thermistor, "", "", Ohm)} << 1 << Ohm;
        // A stored channel 102 in volt is replaced by the full 24 channels, with 102 in the
        // default Celsius.
        QTest::newRow("102 in volt") << QList<Struct_Channel>{channel(102, Thermistor, "", "", "V")} << 24 << Celsius;
    }
    void getChannelKeepsStoredUnits()
    {
        QFETCH(QList<Struct_Channel>, stored);
        QFETCH(int, count);
        QFETCH(QString, unit);
        Vq40Rig rig(ModbusSim::vq40n());
        QVERIFY(rig.openClean());
        QList<Struct_Channel> channels = stored;
        QVERIFY(rig.run([&](auto &d) { return d.GetChannel(channels); }));
        QCOMPARE(channels.size(), count);
        // Channel 102 is the only entry of a one-entry result and the second entry of a full one.
        const Struct_Channel &c102 = channels.at(count == 1 ? 0 : 1);
        QCOMPARE(c102.Number, 102u);
        QCOMPARE(c102.Unit, unit);
        QCOMPARE(c102.Type, Thermistor);
        QCOMPARE(c102.Range, QStringLiteral("R(T)"));
        QCOMPARE(c102.Wire, FourWire);
        // In a full list, positions 8 and 16 start the next two cards, whose defaults are a
        // platinum ITS90 and a thermocouple K.
        if (count == 24) {
            QCOMPARE(channels.at(8).Range, QStringLiteral("ITS90"));
            QCOMPARE(channels.at(16).Range, QStringLiteral("K"));
            QCOMPARE(channels.at(16).Unit, Celsius);
        }
        QVERIFY(rig.close());
    }

    void setChannelWritesExactCodes()
    {
        Vq40Rig rig(ModbusSim::vq40n());
        QVERIFY(rig.openClean());
        QString error;
        // Two thermistor channels on card 0 and one platinum channel on card 1 change both wiring
        // and function codes.
        const QList<Struct_Channel> set{channel(101, Thermistor, "T(R)", Vocabulary::TwoWire, Celsius),
                                        channel(103, Thermistor, "Other", Vocabulary::ThreeWire, Ohm),
                                        channel(201, Platinum, "CVD", "Auto", Celsius)};
        QVERIFY2(rig.run([&](auto &d) { return d.SetChannel(set, error); }), qPrintable(error));
        QStringList writes;
        for (const auto &write : rig.sim()->writes())
            writes << written(write);
        // Wirings of cards 0 and 1, then functions; card 2 has nothing listed and is not written.
        QCOMPARE(writes, (QStringList{"857:98AAAAAA", "1169:ABAAAAAA", "859:89AAAAAA", "1171:A9AAAAAA"}));
        QVERIFY(rig.close());
    }

    // Codes 2 and 3 of a thermistor card share the name "R(T)": what the set-up does not change
    // goes back with its code as read, positions 8-15 and the unlisted channels included.
    void unchangedCodesAreKept()
    {
        auto sim = ModbusSim::vq40n();
        sim->setBytes(859, QByteArray::fromHex("e4e4e4e4")); // codes 0, 1, 2, 3 over and over
        sim->setBytes(857, QByteArray::fromHex("24e4e4e4")); // wirings 2-, 3-, 4-wire, 2-wire, ...
        Vq40Rig rig(std::move(sim));
        QVERIFY(rig.openClean());
        QString error;
        QVERIFY2(rig.run([&](auto &d) {
            return d.SetChannel({channel(101, Thermistor, "T(R)", FourWire, Celsius)}, error);
        }),
                 qPrintable(error));
        QStringList writes;
        for (const auto &write : rig.sim()->writes())
            writes << written(write);
        // Only channel 101's two bits change. Wiring 0x24 becomes 0x26 (00 two-wire to 10
        // four-wire) and function 0xE4 becomes 0xE5 (0 to 1 for T(R)). Channels 103 and 104 keep
        // codes 2 and 3 as read.
        QCOMPARE(writes, (QStringList{"857:26E4E4E4", "859:E5E4E4E4"}));
        QVERIFY(rig.close());
    }

    void autoWiredCardKeepsItsWiring()
    {
        auto sim = ModbusSim::vq40n();
        // 0xAB puts 3 in channel 101's low bits, which reads back as "Auto".
        sim->setBytes(857, QByteArray::fromHex("abaaaaaa")); // channel 101 reads "Auto"
        Vq40Rig rig(std::move(sim));
        QVERIFY(rig.openClean());
        QString error;
        QVERIFY(rig.run([&](auto &d) {
            return d.SetChannel({channel(102, Thermistor, "R(T)", Vocabulary::TwoWire, Celsius)}, error);
        }));
        // Asking for two-wire on a card whose wiring reads Auto sends no wiring write. R(T)
        // matches the default function code, so nothing is written at all.
        QVERIFY(rig.sim()->writes().isEmpty()); // no wiring write, and the function is unchanged
        QVERIFY(rig.close());
    }

    void setChannelRefuses_data()
    {
        QTest::addColumn<QList<Struct_Channel>>("channels");
        QTest::addColumn<QString>("error");
        // Refusal texts end in a full-width exclamation mark, and per-channel errors start with
        // the channel number.
        QTest::newRow("empty") << QList<Struct_Channel>() << "No Channel！";
        // 1301 is refused as a number, even though GetTypeList(1301) answers in openOverRtu.
        QTest::newRow("1301") << QList<Struct_Channel>{channel(1301, Thermistor, "R(T)", FourWire, Celsius)}
                              << "Number Error！";
        QTest::newRow("absent card") << QList<Struct_Channel>{channel(501, Thermistor, "R(T)", FourWire, Celsius)}
                                     << "Card Error！";
        QTest::newRow("thermistor on TC card")
            << QList<Struct_Channel>{channel(301, Thermistor, "R(T)", FourWire, Celsius)} << "301:Type Error！";
        QTest::newRow("range") << QList<Struct_Channel>{channel(201, Platinum, "K", FourWire, Celsius)}
                               << "201:Range Error！";
        QTest::newRow("unit") << QList<Struct_Channel>{channel(301, Thermocouple, "K", FourWire, Ohm)}
                              << "301:Unit Error！";
    }
    void setChannelRefuses()
    {
        QFETCH(QList<Struct_Channel>, channels);
        QFETCH(QString, error);
        Vq40Rig rig(ModbusSim::vq40n());
        QVERIFY(rig.openClean());
        rig.expectSetUpRefused(channels, error);
        QVERIFY(rig.close());
    }

    void coefficientRead()
    {
        auto sim = ModbusSim::vq40n();
        // Four doubles go into four-register slots from 1229. That address is 861 plus one 312
        // stride plus two 28-register channel blocks, in line with channel 203.
        const double cvd[] = {100.0, 3.9083e-3, -5.775e-7, -4.183e-12};
        for (int i = 0; i < 4; ++i)
            sim->setDouble(quint16(1229 + 4 * i), cvd[i]);
        Vq40Rig rig(std::move(sim));
        QVERIFY(rig.openClean());
        Struct_Channel c = channel(203, Platinum, "PT", FourWire, Celsius);
        QVERIFY(rig.run([&](auto &d) { return d.GetCoefficient(c); }));
        // The read asks for 20 registers from 1229 (0x04CD), which is five doubles, so D reads the
        // zero left in the fifth slot.
        QVERIFY(rig.requests().first().startsWith(QStringLiteral("010304CD0014")));
        // Coefficients come back as exponent text with twelve decimals, and those the block does
        // not hold read as zero.
        QCOMPARE(QStringList({c.R0, c.A, c.B, c.C, c.D, c.A4, c.B4}),
                 QStringList({"1.000000000000E+02", "3.908300000000E-03", "-5.775000000000E-07", "-4.183000000000E-12",
                              "0.000000000000E+00", "0.000000000000E+00", "0.000000000000E+00"}));
        // For this platinum channel, Parameter1 reads "NULL" and Offset_M reads 1.
        QCOMPARE(c.Parameter1, QStringLiteral("NULL"));
        QCOMPARE(c.Offset_M, 1.0f);
        QVERIFY(rig.close());
    }

    // Rows give the set-up, the register the write must start at and the doubles expected there in
    // order.
    void coefficientWrites_data()
    {
        QTest::addColumn<Struct_Channel>("channel");
        QTest::addColumn<int>("start");
        QTest::addColumn<QList<double>>("doubles");
        // Two doubles make 2×4+4 = 12 registers, which is 24 bytes.
        QTest::newRow("Other, 24 bytes")
            << withCoefficients(channel(101, Thermistor, "Other", FourWire, Celsius), {"1.5", "-2.25"}) << 861
            << QList<double>{1.5, -2.25};
        // Seven strings, one unparseable and one empty, are expected to land as the six doubles
        // listed in the row.
        const Struct_Channel its90 = withCoefficients(channel(201, Platinum, "ITS90", FourWire, Celsius),
                                                      {"-1e-4", "2e-5", "x", QString(), "100.01", "3e-6", "-4e-7"});
        // 6×4+4 = 28 registers, which is 56 bytes, from 1173, one 312 stride past 861 for channel
        // 201.
        QTest::newRow("ITS90, 56 bytes") << its90 << 1173 << QList<double>{100.01, -1e-4, 2e-5, 0, 3e-6, -4e-7};
        Struct_Channel k = channel(308, Thermocouple, "K", FourWire, Celsius);
        k.Offset_M = 1.5f;
        k.Offset_B = -0.25f;
        // A thermocouple writes its two offsets. The start 861+624+196 is two 312 strides plus
        // seven 28-register blocks, which puts it at the eighth channel, 308.
        QTest::newRow("thermocouple offsets") << k << 861 + 624 + 196 << QList<double>{1.5, -0.25};
    }
    void coefficientWrites()
    {
        QFETCH(Struct_Channel, channel);
        QFETCH(int, start);
        QFETCH(QList<double>, doubles);
        Vq40Rig rig(ModbusSim::vq40n());
        QVERIFY(rig.openClean());
        QVERIFY(rig.run([&](auto &d) { return d.SetCoefficient(channel); }));
        // Each double takes four registers and the two trailing floats take two each. The head is
        // address 01, function 0x10, start, register count and byte count in upper-case hex, for
        // example 0110035D000C18 for the first row.
        const int registers = 4 * doubles.size() + 4;
        const QString head = QStringLiteral("0110%1%2%3")
                                 .arg(start, 4, 16, QLatin1Char('0'))
                                 .arg(registers, 4, 16, QLatin1Char('0'))
                                 .arg(2 * registers, 2, 16, QLatin1Char('0'))
                                 .toUpper();
        QVERIFY2(rig.requests().first().startsWith(head), qPrintable(rig.requests().first()));
        for (int i = 0; i < doubles.size(); ++i)
            QCOMPARE(rig.sim()->doubleAt(quint16(start + 4 * i)), doubles.at(i));
        // Every row ends with the floats -100 and 700 right after its doubles.
        QCOMPARE(rig.sim()->floatAt(quint16(start + 4 * doubles.size())), -100.0f);
        QCOMPARE(rig.sim()->floatAt(quint16(start + 4 * doubles.size() + 2)), 700.0f);

        Struct_Channel back = channel;
        // Reading back after the write must succeed; the values themselves are not compared.
        QVERIFY(rig.run([&](auto &d) { return d.GetCoefficient(back); }));
        QCOMPARE(QList<double>({back.A.toDouble(), back.Offset_M}).size(), 2);
        QVERIFY(rig.close());
    }

    void refusedCoefficientWriteFails()
    {
        Vq40Rig rig(ModbusSim::vq40n());
        QVERIFY(rig.openClean());
        // Exception code 4 at 861 refuses the coefficient write for channel 101.
        rig.sim()->setException(861, 4);
        QVERIFY(!rig.run([&](auto &d) {
            return d.SetCoefficient(channel(101, Thermistor, "R(T)", FourWire, Celsius));
        }));
        // Three requests are sent for the refused write, and a later coefficient read of the same
        // channel also fails.
        QCOMPARE(rig.requests().size(), 3);
        Struct_Channel c = channel(101, Thermistor, "R(T)", FourWire, Celsius);
        QVERIFY(!rig.run([&](auto &d) { return d.GetCoefficient(c); }));
        QVERIFY(rig.close());
    }

    void settingsWritesAreFiveAndNoFilter()
    {
        Vq40Rig rig(ModbusSim::vq40n(), SimEndpoint::Link::Tcp);
        QVERIFY(rig.openClean());
        QString message;
        QVERIFY(rig.run([&](auto &d) {
            // The arguments are address, baud, IP, mask, port and a last value "9".
            return d.SetSystemInfo("07", "115200", "10.1.2.3", "255.0.0.0", "502", "9", message);
        }));
        QCOMPARE(message, QStringLiteral("设置成功，重启后生效。"));
        QStringList writes;
        for (const auto &write : rig.sim()->writes())
            writes << written(write);
        QCOMPARE(writes, (QStringList{"1:0700", "2:0700", "5:0A010203", "7:FF000000", "9:F601"}));

        // The read-back shows the new baud, IP, mask and port, while the address field still reads
        // 01 and the last field reads 0.
        QCOMPARE(rig.systemInfo("x"),
                 QStringList({"M40N-12C01", "0102", "01", "115200", "10.1.2.3", "255.0.0.0", "502", "0"}));
        QVERIFY(rig.close());
    }

    // The five settings writes go out a settle pause apart: the product's second by default,
    // none when a test shortens the pacing before it creates the driver.
    void settingsPacing_data()
    {
        QTest::addColumn<int>("settleMs");
        QTest::newRow("shortened") << 0;
        QTest::newRow("defaults") << Pacing().settlePauseMs;
    }
    void settingsPacing()
    {
        QFETCH(int, settleMs);
        // The ScopedPacing is built before the rig, so the driver created inside it uses the
        // changed pause.
        const ScopedPacing pacing([settleMs](Pacing &p) { p.settlePauseMs = settleMs; });
        Vq40Rig rig(ModbusSim::vq40n(), SimEndpoint::Link::Tcp);
        QVERIFY(rig.openClean());
        QString message;
        QElapsedTimer clock;
        clock.start();
        QVERIFY(rig.run([&](auto &d) {
            return d.SetSystemInfo("07", "115200", "10.1.2.3", "255.0.0.0", "502", "9", message);
        }));
        const qint64 elapsed = clock.elapsed();
        const QList<SimLogEntry> log = rig.endpoint()->log();
        // The endpoint log holds exactly the five writes.
        QCOMPARE(log.size(), 5);
        if (settleMs == 0) {
            // With no pause, the five writes finish well inside 500 ms.
            QVERIFY2(elapsed < 500, qPrintable(QString::number(elapsed)));
            return;
        }
        // With the default pause, each gap must lie between 20 ms short of it and 500 ms over it,
        // to allow for scheduling.
        for (int i = 1; i < log.size(); ++i) {
            const qint64 gap = log.at(i).atMs - log.at(i - 1).atMs;
            QVERIFY2(gap >= settleMs - 20 && gap < settleMs + 500, qPrintable(QString::number(gap)));
        }
    }

};

TOVREL_TEST_MAIN(Vq40nTest)
#include "tst_vq40n.moc"
