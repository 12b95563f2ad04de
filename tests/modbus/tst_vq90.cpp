// The VQ90 drivers against the simulated VQ90 over a pty and over TCP: identification, channel
// set-up, scans, coefficients and the communication settings.
#include "CollectionVQ90_NTC.h"
#include "ModbusRig.h"
#include "ModbusSimModels.h"
#include "TestMain.h"
#include "Vocabulary.h"

#include <QSignalSpy>

using namespace tovrel::test;

namespace {
// Runs the VQ90 thermistor and platinum drivers against the simulated VQ90 over both a pty and
// TCP, and checks the exact Modbus requests and the register contents the simulator ends up with.
// Vq90Rig pairs a simulator model with the matching driver, and addRows multiplies most cases
// across the two links and both sensor kinds. Each test opens through the rig and runs driver
// calls through rig.run. It then compares the results with rig.sim() contents and rig.requests(),
// and closes at the end. Calls that depend on set-up have to come after openClean, and scans have
// to come after SetScanInfo.
const QString Celsius = Vocabulary::Celsius;
const QString Ohm = Vocabulary::Ohm;
const QString FourWire = Vocabulary::FourWire;
const QString Platinum = Vocabulary::Platinum;
const QString Thermistor = Vocabulary::Thermistor;

// The model's driver on the model's simulator.
struct Vq90Rig : ModbusRig<CollectionVQ90_NTC>
{
    // The one flag picks the simulator variant, the driver class and the sensor type for channels
    // 101 to 120, so all three always match.
    Vq90Rig(bool rtd, SimEndpoint::Link link)
        : ModbusRig(ModbusSim::vq90(rtd), link, driverFor(rtd))
        , measuring(rtd ? Platinum : Thermistor)
    {
    }
    // Returns CollectionVQ90_RTD through a pointer to CollectionVQ90_NTC, which compiles only
    // because the RTD driver derives from the NTC one.
    static std::unique_ptr<CollectionVQ90_NTC> driverFor(bool rtd)
    {
        if (rtd)
            return std::make_unique<CollectionVQ90_RTD>();
        return std::make_unique<CollectionVQ90_NTC>();
    }
    const QString measuring; // the sensors of channels 101 to 120
};

// Adds four rows, one for each link and sensor kind, so every test that uses it runs against the
// pty and the TCP simulator for both models.
void addRows()
{
    QTest::addColumn<SimEndpoint::Link>("link");
    QTest::addColumn<bool>("rtd");
    QTest::newRow("ntc pty") << SimEndpoint::Link::Pty << false;
    QTest::newRow("ntc tcp") << SimEndpoint::Link::Tcp << false;
    QTest::newRow("rtd pty") << SimEndpoint::Link::Pty << true;
    QTest::newRow("rtd tcp") << SimEndpoint::Link::Tcp << true;
}
} // namespace

class Vq90Test : public QObject
{
    Q_OBJECT
private slots:
    void openReturnsModel_data() { addRows(); }
    void openReturnsModel()
    {
        QFETCH(SimEndpoint::Link, link);
        QFETCH(bool, rtd);
        Vq90Rig rig(rtd, link);
        // openClean must succeed before anything else is sent, because all later request indexes
        // assume the open requests are the only earlier traffic.
        QVERIFY(rig.openClean());
        QCOMPARE(rig.openResult, rtd ? QStringLiteral("VQ90-RTD01") : QStringLiteral("VQ90-NTC01"));
        QCOMPARE(rig.driver->deviceAddress(), QStringLiteral("01"));
        // Open sends exactly two requests, the fixed probe frame and then the model read at
        // register 0x0011. Any extra retry would show up here as a third entry.
        QCOMPARE(rig.openRequests, (QStringList{QStringLiteral("000300010001D41B"), hexWithCrc("010300110005")}));

        QString again = QStringLiteral("kept");
        QVERIFY(!rig.open(again)); // already open: nothing sent, nothing changed
        QCOMPARE(again, QStringLiteral("kept"));
        QVERIFY(rig.requests().isEmpty());
        QVERIFY(rig.close());
    }

    void channelSetupLandsAndReadsBack_data() { addRows(); }
    void channelSetupLandsAndReadsBack()
    {
        QFETCH(SimEndpoint::Link, link);
        QFETCH(bool, rtd);
        Vq90Rig rig(rtd, link);
        QVERIFY(rig.openClean());
        QList<Struct_Channel> set{
            channel(1, Platinum, QStringLiteral("ITS90"), FourWire, Celsius),
            channel(101, rig.measuring, rtd ? QStringLiteral("CVD") : QStringLiteral("R(T)"), FourWire, Ohm),
            channel(120, rig.measuring, rtd ? QStringLiteral("PT") : QStringLiteral("R(T)"), FourWire, Celsius),
        };
        QString error;
        // QVERIFY2 prints the driver's error text when the set-up is refused, which is the only
        // diagnostic SetChannel gives.
        QVERIFY2(rig.run([&](auto &d) { return d.SetChannel(set, error); }), qPrintable(error));
        QCOMPARE(rig.sim()->bytes(0x0003, 2).toHex(), QByteArray("03001000")); // bits 0, 1 and 20
        if (rtd) // index 0 ITS90 (10), index 1 CVD (01), index 20 PT (00)
            QCOMPARE(rig.sim()->bytes(0x000D, 4).toHex(), QByteArray("0600000000000000"));

        // The read list starts as a copy of the written one, because GetChannel fills in the
        // channels it is given rather than the whole table.
        QList<Struct_Channel> read = set;
        QVERIFY(rig.run([&](auto &d) { return d.GetChannel(read); }));
        QCOMPARE(read.size(), 3);
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(read.at(i).Number, set.at(i).Number);
            QCOMPARE(read.at(i).Type, set.at(i).Type);
            QCOMPARE(read.at(i).Range, set.at(i).Range);
            QCOMPARE(read.at(i).Unit, set.at(i).Unit);
            // Wiring always reads back as four-wire, whatever was asked for, so it is compared
            // with the constant and not with the written list.
            QCOMPARE(read.at(i).Wire, FourWire);
        }
        QVERIFY(rig.close());
    }

    void setChannelRefuses_data()
    {
        QTest::addColumn<bool>("rtd");
        QTest::addColumn<QList<Struct_Channel>>("channels");
        QTest::addColumn<QString>("error");
        // The expected messages must match exactly, including the full-width exclamation mark and
        // the channel number with no leading zeros.
        QTest::newRow("empty") << false << QList<Struct_Channel>() << "No Channel！";
        QTest::newRow("platinum on 101")
            << false << QList<Struct_Channel>{channel(101, Platinum, "ITS90", FourWire, Celsius)} << "101:Type Error！";
        QTest::newRow("thermistor on 001")
            << false << QList<Struct_Channel>{channel(1, Thermistor, "R(T)", FourWire, Celsius)} << "1:Type Error！";
        QTest::newRow("range") << false << QList<Struct_Channel>{channel(101, Thermistor, "PT", FourWire, Celsius)}
                               << "101:Range Error！";
        QTest::newRow("wire") << true << QList<Struct_Channel>{channel(105, Platinum, "PT", Vocabulary::TwoWire, Celsius)}
                              << "105:Wire Error！";
        QTest::newRow("unit") << true << QList<Struct_Channel>{channel(105, Platinum, "PT", FourWire, "V")}
                              << "105:Unit Error！";
        // A number past the last channel is reported as a type error rather than as a separate
        // kind of message.
        QTest::newRow("no such channel")
            << true << QList<Struct_Channel>{channel(121, Platinum, "PT", FourWire, Celsius)} << "121:Type Error！";
    }
    void setChannelRefuses()
    {
        QFETCH(bool, rtd);
        QFETCH(QList<Struct_Channel>, channels);
        QFETCH(QString, error);
        Vq90Rig rig(rtd, SimEndpoint::Link::Tcp);
        QVERIFY(rig.openClean());
        // expectSetUpRefused checks that SetChannel fails with exactly this message for the given
        // channel list.
        rig.expectSetUpRefused(channels, error);
        QVERIFY(rig.close());
    }

    void scanReturnsSeededValues_data() { addRows(); }
    void scanReturnsSeededValues()
    {
        QFETCH(SimEndpoint::Link, link);
        QFETCH(bool, rtd);
        Vq90Rig rig(rtd, link);
        QVERIFY(rig.openClean());
        const QList<Struct_Channel> two{channel(1, Platinum, "ITS90", FourWire, Celsius),
                                        channel(105, rig.measuring, "R(T)", FourWire, Ohm)};
        QVERIFY(rig.run([&](auto &d) { return d.SetScanInfo(Vocabulary::Standard, 1.0, two); }));
        // Clearing the log makes request 0 the first scan read, so the earlier set-up writes do
        // not shift the indexes below.
        rig.endpoint()->clearLog();
        QList<double> values;
        QVERIFY(rig.run([&](auto &d) { return d.ReadValues(values); }));
        // Channel 1 maps to simulator index 0 and channel 105 to index 5. Its Ohm unit makes the
        // driver return a resistance instead of a temperature.
        QCOMPARE(values, (QList<double>{ModbusSim::vq90Temperature(0), ModbusSim::vq90Resistance(5)}));
        // Six temperatures from register 25, six resistances from register 109.
        QVERIFY(rig.requests().at(0).startsWith(QStringLiteral("010300190018")));
        QVERIFY(rig.requests().at(1).startsWith(QStringLiteral("0103006D0018")));

        const QList<Struct_Channel> first{two.first()};
        // An empty mode and a zero interval are still accepted. With only channel 1 left, the read
        // shrinks to a single four-register value.
        QVERIFY(rig.run([&](auto &d) { return d.SetScanInfo(QString(), 0, first); }));
        QVERIFY(rig.run([&](auto &d) { return d.ReadOneScan(values); }));
        QCOMPARE(values, QList<double>{ModbusSim::vq90Temperature(0)});
        QVERIFY(rig.requests().last().startsWith(QStringLiteral("010300190004")));
        QVERIFY(rig.close());
    }

    void chunkedRepliesAreCollected_data() { addLinkRows(); }
    void chunkedRepliesAreCollected()
    {
        QFETCH(SimEndpoint::Link, link);
        Vq90Rig rig(false, link);
        // Replies arrive split into pieces, so the driver has to gather the fragments of one reply
        // rather than resend the request.
        rig.endpoint()->setChunking(3, 4);
        QString result;
        QVERIFY(rig.open(result));
        QCOMPARE(result, QStringLiteral("VQ90-NTC01"));
        QList<Struct_Channel> all{channel(1, Platinum, "ITS90", FourWire, Celsius)};
        // All twenty measuring channels plus channel 1 give 21 values in one scan read, and the
        // last value maps to simulator index 20.
        for (quint32 number = 101; number <= 120; ++number)
            all << channel(number, Thermistor, "R(T)", FourWire, Celsius);
        QVERIFY(rig.run([&](auto &d) { return d.SetScanInfo(QString(), 0, all); }));
        QList<double> values;
        QVERIFY(rig.run([&](auto &d) { return d.ReadValues(values); }));
        QCOMPARE(values.size(), 21);
        QCOMPARE(values.last(), ModbusSim::vq90Temperature(20));
        QCOMPARE(rig.requests().size(), 3); // probe, model, one scan read: nothing sent twice
        QVERIFY(rig.close());
    }

    void scanSetupValidatesNumbers_data()
    {
        QTest::addColumn<quint32>("number");
        QTest::newRow("0") << 0u;
        QTest::newRow("2") << 2u;
        QTest::newRow("100") << 100u;
        // 0, 2, 100 and 121 lie outside channel 1 and channels 101 to 120, so SetScanInfo must
        // refuse each of them.
        QTest::newRow("121") << 121u;
    }
    void scanSetupValidatesNumbers()
    {
        QFETCH(quint32, number);
        Vq90Rig rig(false, SimEndpoint::Link::Tcp);
        QVERIFY(rig.openClean());
        const auto scanOf = [&rig](quint32 n) {
            return rig.run([n](auto &d) {
                return d.SetScanInfo(QString(), 0, {channel(n, Thermistor, "R(T)", FourWire, Celsius)});
            });
        };
        QVERIFY(scanOf(103));
        // The refused call must leave the channel 103 set-up in place, which the following read
        // then proves.
        QVERIFY(!scanOf(number));
        rig.endpoint()->clearLog();
        QList<double> values;
        QVERIFY(rig.run([&](auto &d) { return d.ReadValues(values); })); // the earlier set-up stands
        QCOMPARE(values, QList<double>{ModbusSim::vq90Temperature(3)});
        QCOMPARE(rig.requests().size(), 1);
        // Channel 103 is index 3, so the read covers indexes 0 to 3: four values of four registers
        // each gives 0x0010 registers from 0x0019.
        QVERIFY(rig.requests().first().startsWith(QStringLiteral("010300190010")));
        QVERIFY(rig.close());
    }

    void coefficientsRoundTrip_data()
    {
        QTest::addColumn<SimEndpoint::Link>("link");
        QTest::addColumn<bool>("rtd");
        QTest::addColumn<quint32>("number");
        QTest::addColumn<QString>("range");
        // Each coefficient takes four registers, so field i sits at start + 4 * i. For example,
        // the "RABC45" row places R0 at 0x00C1 and A at 0x00C5.
        QTest::addColumn<int>("start");     // first register of the block
        // The letters A, B, C, D, R, 4 and 5 stand for A, B, C, D, R0, A4 and B4. A letter missing
        // from the row is never written and reads back as zero.
        QTest::addColumn<QString>("fields"); // order of the doubles in the block
        QTest::newRow("ntc 105 pty") << SimEndpoint::Link::Pty << false << 105u << "R(T)" << 0x0119 << "ABCD";
        QTest::newRow("ntc 001 tcp") << SimEndpoint::Link::Tcp << false << 1u << "ITS90" << 0x00C1 << "RABC45";
        QTest::newRow("rtd 105 tcp") << SimEndpoint::Link::Tcp << true << 105u << "PT" << 0x0139 << "CRAB45";
        QTest::newRow("rtd 001 pty") << SimEndpoint::Link::Pty << true << 1u << "ITS90" << 0x00C1 << "CRAB45";
    }
    void coefficientsRoundTrip()
    {
        QFETCH(SimEndpoint::Link, link);
        QFETCH(bool, rtd);
        QFETCH(quint32, number);
        QFETCH(QString, range);
        QFETCH(int, start);
        QFETCH(QString, fields);
        Vq90Rig rig(rtd, link);
        QVERIFY(rig.openClean());
        const QMap<QChar, double> values{{'A', 3.9083e-3}, {'B', -5.775e-7}, {'C', -4.183e-12},
                                         {'D', 1.25e-9},   {'R', 100.0123},  {'4', 2.5e-5},
                                         {'5', -1.5e-6}};
        QStringList written; // A, B, C, D, R0, A4, B4
        // Seventeen significant digits let the driver parse back exactly the doubles in the map,
        // so any rounding seen later comes from the device block.
        for (const QChar key : QStringLiteral("ABCDR45"))
            written << QString::number(values[key], 'g', 17);
        const Struct_Channel c = withCoefficients(
            channel(number, number == 1 ? Platinum : rig.measuring, range, FourWire, Celsius), written);
        QVERIFY(rig.run([&](auto &d) { return d.SetCoefficient(c); }));
        for (int i = 0; i < fields.size(); ++i)
            QCOMPARE(rig.sim()->doubleAt(quint16(start + 4 * i)), double(float(values[fields.at(i)])));

        Struct_Channel back;
        back.Number = number;
        back.Range = range;
        QVERIFY(rig.run([&](auto &d) { return d.GetCoefficient(back); }));
        const QMap<QChar, QString> texts{{'A', back.A}, {'B', back.B}, {'C', back.C}, {'D', back.D},
                                         {'R', back.R0}, {'4', back.A4}, {'5', back.B4}};
        for (auto it = texts.begin(); it != texts.end(); ++it) {
            const double expected = fields.contains(it.key()) ? double(float(values[it.key()])) : 0.0;
            // The read-back text has twelve digits after the point in E notation, formatted from
            // the float-rounded value.
            QCOMPARE(it.value(), QString::number(expected, 'E', 12));
            // The text must also stay within a relative 1e-7 of the exact written double. Fields
            // absent from the block are compared with zero, where the tolerance still holds.
            QVERIFY(qAbs(it.value().toDouble() - (fields.contains(it.key()) ? values[it.key()] : 0.0)) <=
                    qAbs(values[it.key()]) * 1e-7);
        }
        // GetCoefficient sets the multiplier offset to 1 for every row here.
        QCOMPARE(back.Offset_M, 1.0f);
        QVERIFY(rig.close());
    }

    void coefficientTextThatIsNoNumberIsZero()
    {
        Vq90Rig rig(false, SimEndpoint::Link::Tcp);
        QVERIFY(rig.openClean());
        // Seeding 7.0 first shows that the write really replaces the register rather than leaving
        // it untouched.
        rig.sim()->setDouble(0x0119, 7.0);
        Struct_Channel c = channel(105, Thermistor, "R(T)", FourWire, Celsius);
        c.A = QStringLiteral("abc");
        QVERIFY(rig.run([&](auto &d) { return d.SetCoefficient(c); }));
        // Text that does not parse as a number is written as 0.0 instead of making SetCoefficient
        // fail.
        QCOMPARE(rig.sim()->doubleAt(0x0119), 0.0);
        QVERIFY(rig.close());
    }

    void setSystemInfoChangesTheBlock_data() { addLinkRows(); }
    void setSystemInfoChangesTheBlock()
    {
        QFETCH(SimEndpoint::Link, link);
        Vq90Rig rig(false, link);
        QVERIFY(rig.openClean());
        QString message;
        QVERIFY(rig.run([&](auto &d) {
            return d.SetSystemInfo("05", "19200", "10.0.7.9", "255.255.0.0", "6000", "3", message);
        }));
        QCOMPARE(message, QStringLiteral("设置成功，重启后生效。"));
        // SetSystemInfo writes the whole ten-register settings block starting at register 0x0001.
        QCOMPARE(rig.sim()->bytes(0x0001, 10).toHex(), QByteArray("05000400ffff1f000a000709ffff00007017"
                                                                  "0300"));
        QCOMPARE(rig.driver->deviceAddress(), QStringLiteral("01")); // the new one counts after a restart

        // The read-back already shows the new baud rate and network settings, while the address
        // field is still 01.
        QCOMPARE(rig.systemInfo("kept"),
                 QStringList({"VQ90-NTC01", "0102", "01", "19200", "10.0.7.9", "255.255.0.0", "6000", "3"}));
        QVERIFY(rig.close());

        // After the simulator restarts, a driver that has never been opened has to find the device
        // at the new address 05 during its probe.
        rig.sim()->restart();
        CollectionVQ90_NTC fresh;
        QString result;
        QVERIFY(onWorker([&] { return rig.peer.open(fresh, result); }));
        QCOMPARE(fresh.deviceAddress(), QStringLiteral("05"));
        QVERIFY(onWorker([&] { return fresh.Close(); }));
    }

    void setSystemInfoStopsAtFirstFailure()
    {
        Vq90Rig rig(false, SimEndpoint::Link::Tcp);
        QVERIFY(rig.openClean());
        // The exception on register 0x0002 makes the baud-rate write fail. The sequence stops
        // there and reports failure.
        rig.sim()->setException(0x0002, 4);
        QString message;
        QVERIFY(!rig.run([&](auto &d) {
            return d.SetSystemInfo("01", "9600", "10.0.7.9", "255.255.0.0", "6000", "3", message);
        }));
        QCOMPARE(message, QStringLiteral("设置失败，请检查设备连接。"));
        const QStringList sent = rig.requests();
        QCOMPARE(sent.size(), 4); // the address, then the baud rate three times; nothing after it
        QVERIFY(sent.at(1).startsWith(QStringLiteral("011000020001020300")));
        // The network block keeps its seeded bytes, which shows that no write after the failed one
        // reached the device.
        QCOMPARE(rig.sim()->bytes(0x0005, 2).toHex(), QByteArray("c0a80196"));
        QVERIFY(rig.close());
    }

    void failedProbeSendsNothingMore()
    {
        Vq90Rig rig(false, SimEndpoint::Link::Tcp);
        // The spy confirms that a failed open also emits one close notice, even though the link
        // never reached a usable state.
        QSignalSpy closes(rig.driver.get(), &Device::Close_signals);
        // A two-register answer is no address.
        rig.expectOpenFails(withCrc(QByteArray::fromHex("01030401000000")), QStringLiteral("Address Error"), 1);
        QCOMPARE(closes.count(), 1);
        QCOMPARE(rig.requests(), QStringList{QStringLiteral("000300010001D41B")});
        // After the probe fails, no address is kept, so later calls such as ReadValues fail
        // instead of sending to a stale address.
        QVERIFY(rig.driver->deviceAddress().isEmpty());
        QList<double> values;
        QVERIFY(!rig.run([&](auto &d) { return d.ReadValues(values); }));
    }

    void wrongModelReplyIsIdError()
    {
        Vq90Rig rig(false, SimEndpoint::Link::Tcp);
        // A Modbus exception on the model register makes Open report "ID Error" instead of a model
        // name.
        rig.sim()->setException(0x0011, 2);
        QString result;
        QVERIFY(!rig.open(result));
        QCOMPARE(result, QStringLiteral("ID Error"));
    }

    void openErrorAlsoClosesTheLink()
    {
        CollectionVQ90_NTC driver;
        QSignalSpy closes(&driver, &Device::Close_signals);
        QString result;
        QVERIFY(!onWorker([&] {
            // Opening a serial port that does not exist fails with "Open Error", emits one close
            // notice and leaves the driver closed.
            return driver.Open(ToolComm::serialKind(), QStringLiteral("/dev/tovrel-no-such-port"), "9600", result);
        }));
        QCOMPARE(result, QStringLiteral("Open Error"));
        QCOMPARE(closes.count(), 1);
        QVERIFY(!driver.IsOpen());
    }
};

TOVREL_TEST_MAIN(Vq90Test)
#include "tst_vq90.moc"
