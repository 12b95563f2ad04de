// The VQ30 driver against the simulated VQ30 over a pty and over TCP: opening and identification,
// function words, the channel mask, coefficient blocks and cold junction, scans, clock, the
// communication settings and the logger's record files.
#include "ModbusPacing.h"
#include "CollectionVQ30.h"
#include "ModbusRig.h"
#include "ModbusSimModels.h"
#include "PlainModbusSim.h"
#include "RecordImport.h"
#include "ScopedPacing.h"
#include "TestMain.h"
#include "Vocabulary.h"

using namespace tovrel::test;

namespace {
const QString Celsius = Vocabulary::Celsius;
const QString TwoWire = Vocabulary::TwoWire;
const QString FourWire = Vocabulary::FourWire;
const QString Platinum = Vocabulary::Platinum;
const QString Thermistor = Vocabulary::Thermistor;
const QString Thermocouple = Vocabulary::Thermocouple;
// The Parameter1 text that junctionChannel gives every channel it builds.
const QString Fixed = QStringLiteral("固定冷端");

// Unlike Vq20Rig, no driver is passed in, so the rig supplies the VQ30 driver itself.
struct Vq30Rig : ModbusRig<CollectionVQ30, Vq30Sim>
{
    explicit Vq30Rig(SimEndpoint::Link link)
        : ModbusRig(ModbusSim::vq30(), link)
    {
    }
};

QString record(const QString &name)
{
    return QStringLiteral(RECORDS_DIR "/") + name;
}

// A two-wire K thermocouple channel with the fixed cold-junction text and the given Parameter2.
Struct_Channel junctionChannel(quint32 number, const QString &parameter2)
{
    Struct_Channel c = channel(number, Thermocouple, QStringLiteral("K"), TwoWire, Celsius);
    c.Parameter1 = Fixed;
    c.Parameter2 = parameter2;
    return c;
}

// Passes an expected message through driverText for CollectionVQ30.
constexpr auto vq30Text = &driverText<CollectionVQ30>;
} // namespace

class Vq30Test : public QObject
{
    Q_OBJECT
private slots:
    void openStopsAndIdentifies_data() { addLinkRows(); }
    void openStopsAndIdentifies()
    {
        QFETCH(SimEndpoint::Link, link);
        Vq30Rig rig(link);
        QVERIFY(rig.openClean());
        QCOMPARE(rig.openResult, QStringLiteral("DAQ30B2024"));
        QCOMPARE(rig.driver->deviceAddress(), QStringLiteral("01"));
        // Opening sends the probe written out with its CRC, then writes 0 to 0x1018, then reads
        // the id. The write stops any scan before identification, which the simulator's stopped()
        // flag confirms.
        QCOMPARE(rig.openRequests, QStringList({QStringLiteral("000300010001D41B"), hexWithCrc("010610180000"),
                                                hexWithCrc("010310000005")}));
        QVERIFY(rig.sim()->stopped());
        QVERIFY(rig.close());
    }

    void openFails_data()
    {
        QTest::addColumn<QByteArray>("idText");
        QTest::addColumn<int>("stopException");
        addOpenFailureColumns();
        // The id is accepted only with the upper-case "DAQ" and a 'B' as the sixth character.
        QTest::newRow("sixth character not B")
            << QByteArray("DAQ30C2024") << 0 << QByteArray() << "ID Error" << 3;
        QTest::newRow("no DAQ") << QByteArray("daq30B2024") << 0 << QByteArray() << "ID Error" << 3;
        // If the stop write is refused, opening fails even though the id would be valid.
        QTest::newRow("stop refused")
            << QByteArray("DAQ30B2024") << 2 << QByteArray() << "Set Scan Error" << 4;
        // A valid probe reply of two data bytes names no address: nothing more may be sent.
        QTest::newRow("probe without address")
            << QByteArray("DAQ30B2024") << 0 << withCrc(QByteArray::fromHex("0103020100")) << "Set Scan Error" << 1;
    }
    void openFails()
    {
        QFETCH(QByteArray, idText);
        QFETCH(int, stopException);
        Vq30Rig rig(SimEndpoint::Link::Tcp);
        rig.sim()->setText(0x1000, idText, 5);
        rig.sim()->setException(0x1018, quint8(stopException));
        rig.expectOpenFailsAsRowSays();
        // QTRY_VERIFY polls, so the driver may finish closing after the failure has been reported.
        QTRY_VERIFY(!rig.driver->IsOpen());
    }

    void functionWords_data()
    {
        QTest::addColumn<Struct_Channel>("set");
        QTest::addColumn<quint16>("word");
        QTest::newRow("PT100-385 4-wire")
            << channel(1, Platinum, "PT100-385", FourWire, Celsius) << quint16(0x8220);
        QTest::newRow("K fixed junction") << junctionChannel(3, QStringLiteral("0")) << quint16(0xa740);
        QTest::newRow("100mA-24V") << channel(25, Vocabulary::DcCurrent, "100mA-24V", TwoWire, "A")
                                   << quint16(0x1041);
        QTest::newRow("R(T) 4-wire in ohms")
            << channel(11, Thermistor, "R(T)", FourWire, Vocabulary::Ohm) << quint16(0x93af);
        QTest::newRow("voltage 100mV")
            << channel(2, Vocabulary::DcVoltage, "100mV", TwoWire, "V") << quint16(0x0003);
        QTest::newRow("resistance auto 3-wire")
            << channel(4, Vocabulary::Resistance, "Auto", Vocabulary::ThreeWire, Vocabulary::Ohm)
            << quint16(0x201f);
    }
    void functionWords()
    {
        QFETCH(Struct_Channel, set);
        QFETCH(quint16, word);
        Vq30Rig rig(SimEndpoint::Link::Pty);
        QVERIFY(rig.openClean());
        QString error;
        QVERIFY2(rig.run([&](auto &d) { return d.SetChannel({set}, error); }), qPrintable(error));
        // Each channel has one function word at 0x1020 plus its number minus one, and one mask bit
        // at its number minus one. For example, channel 25 uses 0x1038 and bit 24.
        QCOMPARE(rig.sim()->registers(quint16(0x1020 + set.Number - 1), 1).value(0), word);
        QCOMPARE(rig.sim()->channelMask(), quint64(1) << (set.Number - 1));

        QList<Struct_Channel> read;
        QVERIFY(rig.run([&](auto &d) { return d.GetChannel(read); }));
        QCOMPARE(read.size(), 1);
        QCOMPARE(read.first().Number, set.Number);
        QCOMPARE(read.first().Type, set.Type);
        QCOMPARE(read.first().Range, set.Range);
        QCOMPARE(read.first().Wire, set.Wire);
        QCOMPARE(read.first().Unit, set.Unit);
        QCOMPARE(read.first().Parameter1,
                 set.Parameter1.isEmpty() ? QStringLiteral("内部补偿") : set.Parameter1);
        QVERIFY(rig.close());
    }

    void maskEnablesTheListedChannels()
    {
        Vq30Rig rig(SimEndpoint::Link::Tcp);
        QVERIFY(rig.openClean());
        const QList<Struct_Channel> set{channel(1, Platinum, "ITS90", TwoWire, Celsius),
                                        channel(3, Vocabulary::Frequency, "Auto", TwoWire, "Auto")};
        QString error;
        QVERIFY(rig.run([&](auto &d) { return d.SetChannel(set, error); }));
        // Channels 1 and 3 set bits 0 and 2 of the mask, which makes the final byte 05.
        QVERIFY(rig.requests().last().startsWith(QStringLiteral("011010170004080000000000000005")));
        QList<Struct_Channel> read;
        QVERIFY(rig.run([&](auto &d) { return d.GetChannel(read); }));
        QCOMPARE(read.size(), 2);
        // A frequency channel reads back without a unit, and so is refused when written unchanged.
        QCOMPARE(read.at(1).Unit, QString());
        QVERIFY(!rig.run([&](auto &d) { return d.SetChannel(read, error); }));
        QCOMPARE(error, QStringLiteral("3:Unit Error！"));
        QVERIFY(rig.close());
    }

    void setChannelRefuses_data()
    {
        QTest::addColumn<QList<Struct_Channel>>("channels");
        QTest::addColumn<QString>("error");
        QTest::newRow("empty") << QList<Struct_Channel>() << "No Channel！";
        // Each error starts with the offending channel's number. Resistance is refused on channel
        // 25.
        QTest::newRow("resistance on 25")
            << QList<Struct_Channel>{channel(25, Vocabulary::Resistance, "Auto", TwoWire, Vocabulary::Ohm)}
            << "25:Type Error！";
        QTest::newRow("range") << QList<Struct_Channel>{channel(2, Platinum, "R(T)", TwoWire, Celsius)}
                               << "2:Range Error！";
        QTest::newRow("wire") << QList<Struct_Channel>{channel(2, Thermistor, "R(T)", Vocabulary::ThreeWire,
                                                               Celsius)}
                              << "2:Wire Error！";
        QTest::newRow("unit") << QList<Struct_Channel>{channel(2, Vocabulary::DcVoltage, "1V", TwoWire,
                                                               Celsius)}
                              << "2:Unit Error！";
        // A four-wire channel 1 occupies channel 13, so listing 13 as well is refused with 13
        // named.
        QTest::newRow("partner taken")
            << QList<Struct_Channel>{channel(1, Platinum, "ITS90", FourWire, Celsius),
                                     channel(13, Platinum, "ITS90", TwoWire, Celsius)}
            << QStringLiteral("13") + vq30Text("已被占用！");
        // At most two different units may appear across the channels.
        QTest::newRow("three units")
            << QList<Struct_Channel>{channel(1, Platinum, "ITS90", TwoWire, Celsius),
                                     channel(2, Platinum, "ITS90", TwoWire, Vocabulary::Ohm),
                                     channel(3, Vocabulary::DcVoltage, "1V", TwoWire, "V")}
            << vq30Text("通道单位不许超过2个！");
    }
    void setChannelRefuses()
    {
        QFETCH(QList<Struct_Channel>, channels);
        QFETCH(QString, error);
        Vq30Rig rig(SimEndpoint::Link::Tcp);
        QVERIFY(rig.openClean());
        rig.expectSetUpRefused(channels, error);
        QVERIFY(rig.close());
    }

    void coefficientBlocksStayPerChannel_data() { addLinkRows(); }
    void coefficientBlocksStayPerChannel()
    {
        QFETCH(SimEndpoint::Link, link);
        Vq30Rig rig(link);
        // Seeded before opening, so that writing channel 1 can be shown to leave this block alone.
        rig.sim()->setBlock(2, {138.5f}); // channel 2's R0 block
        QVERIFY(rig.openClean());

        // The fourth string is empty, and that coefficient later reads back as "0" in D.
        Struct_Channel its90 = withCoefficients(channel(1, Platinum, "ITS90", FourWire, Celsius),
                                                {"0.0039083", "-5.775e-7", "0", QString(), "100", "1e-5", "-2e-6"});
        its90.Parameter1 = QStringLiteral("内部补偿");
        its90.Parameter2 = QStringLiteral("12.5");
        its90.Offset_M = 1.5f;
        its90.Offset_B = -0.25f;
        QVERIFY(rig.run([&](auto &d) { return d.SetCoefficient(its90); }));
        QCOMPARE(rig.sim()->block(1, 12).value(0), 100.0f);
        QCOMPARE(rig.sim()->block(2, 2), QList<float>{138.5f}); // the neighbour's block is untouched
        // Parameter2 is stored as a float at 0x01F0, the same address coldJunctionExceptionFails
        // refuses.
        QCOMPARE(rig.sim()->floatAt(0x01F0), 12.5f);

        Struct_Channel read = channel(1, Platinum, "ITS90", FourWire, Celsius);
        QVERIFY(rig.run([&](auto &d) { return d.GetCoefficient(read); }));
        QCOMPARE(read.R0, QStringLiteral("1.000000000000E+02"));
        // 0.0039083 passes through a float and comes back as 3.908299840987E-03 when printed with
        // twelve digits.
        QCOMPARE(read.A, QStringLiteral("3.908299840987E-03"));
        QCOMPARE(read.D, QStringLiteral("0"));
        QCOMPARE(read.Offset_M, 1.5f);
        QCOMPARE(read.Offset_B, -0.25f);
        QCOMPARE(read.Parameter2, QStringLiteral("12.5"));

        Struct_Channel neighbour = channel(2, Platinum, "PT100-385", TwoWire, Celsius);
        QVERIFY(rig.run([&](auto &d) { return d.GetCoefficient(neighbour); }));
        // Channel 2's seeded 138.5 comes back as R0, and its A is "0".
        QCOMPARE(neighbour.R0, QStringLiteral("1.385000000000E+02"));
        QCOMPARE(neighbour.A, QStringLiteral("0"));
        QVERIFY(rig.close());
    }

    void coldJunctionExceptionFails()
    {
        Vq30Rig rig(SimEndpoint::Link::Pty);
        rig.sim()->setException(0x01F0, 4);
        QVERIFY(rig.openClean());
        QVERIFY(!rig.run([](auto &d) { return d.SetCoefficient(junctionChannel(3, QStringLiteral("21"))); }));
        // The cold-junction write at 0x01F0 goes before the block write, so refusing it leaves
        // channel 3's block at zero.
        QCOMPARE(rig.sim()->block(3, 4), QList<float>({0.0f, 0.0f})); // nothing after the refusal
        QVERIFY(rig.close());
    }

    void checkParameter2_data()
    {
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QString>("message");
        // Values are compared as numbers, so "0", "0.0" and "0e0" count as equal.
        QTest::newRow("same") << QStringList{"0", "0.0", "0e0"} << QString();
        QTest::newRow("differ") << QStringList{"0", "0.5"} << "Parameter2参数需要相同！";
        QTest::newRow("no number") << QStringList{"0", "x"} << "请检查Parameter2参数是否合规！";
        // An empty list fails with the same message as values that differ.
        QTest::newRow("empty list") << QStringList() << "Parameter2参数需要相同！";
    }
    void checkParameter2()
    {
        QFETCH(QStringList, values);
        QFETCH(QString, message);
        QList<Struct_Channel> channels;
        for (const QString &value : values)
            channels << junctionChannel(quint32(channels.size() + 1), value);
        CollectionVQ30 driver;
        QString text;
        QCOMPARE(driver.CheckParameter2(channels, text), message.isEmpty());
        QCOMPARE(text, message.isEmpty() ? QString() : vq30Text(qPrintable(message)));
    }

    void scanSetUpAndRead_data() { addLinkRows(); }
    void scanSetUpAndRead()
    {
        QFETCH(SimEndpoint::Link, link);
        Vq30Rig rig(link);
        QVERIFY(rig.openClean());
        const QList<Struct_Channel> set{channel(1, Platinum, "ITS90", TwoWire, Celsius),
                                        channel(3, Platinum, "ITS90", TwoWire, Celsius),
                                        channel(26, Vocabulary::DcCurrent, "Auto", TwoWire, "A")};
        QString error;
        QVERIFY(rig.run([&](auto &d) { return d.SetChannel(set, error); }));
        QVERIFY(rig.run([&](auto &d) { return d.SetScanInfo(Vocabulary::Medium, 1.5, set); }));
        QCOMPARE(rig.sim()->registers(0x000E, 1).value(0), quint16(2));
        // Medium is stored as 2 at 0x000E, and the interval goes into its own four bytes.
        QCOMPARE(rig.sim()->interval().toHex(), QByteArray("00000132"));
        QVERIFY(rig.run([&](auto &d) { return d.SetScanInfo(Vocabulary::Slow, 0.29, set); }));
        QCOMPARE(rig.sim()->interval().toHex(), QByteArray("0000001c")); // 28 hundredths

        const QList<double> expected{Vq30Sim::scanValue(1), Vq30Sim::scanValue(3), Vq30Sim::scanValue(26)};
        QVERIFY(rig.run([](auto &d) { return d.StartScan(); }));
        QList<double> values;
        QVERIFY(rig.run([&](auto &d) { return d.ReadOneScan(values); }));
        QCOMPARE(values, expected);
        QVERIFY(rig.run([&](auto &d) { return d.ReadValues(values); }));
        QCOMPARE(values, expected);
        QCOMPARE(rig.sim()->scanTriggers(), 2);
        QVERIFY(rig.close());
    }

    void scanReplyOfAnotherLengthOrNone()
    {
        Vq30Rig rig(SimEndpoint::Link::Tcp);
        rig.sim()->setChannelMask(0x3); // the logger scans two channels, the driver expects three
        QVERIFY(rig.openClean());
        const QList<Struct_Channel> three{channel(1, Platinum, "ITS90", TwoWire, Celsius),
                                          channel(2, Platinum, "ITS90", TwoWire, Celsius),
                                          channel(3, Platinum, "ITS90", TwoWire, Celsius)};
        QVERIFY(rig.run([&](auto &d) { return d.SetScanInfo(Vocabulary::Fast, 1.0, three); }));
        QList<double> values;
        // Two passes, each answered with the wrong length.
        QVERIFY(!rig.run([&](auto &d) { return d.ReadValues(values); }));
        QCOMPARE(rig.sim()->scanTriggers(), 2);

        // For this scope each scan waits for one reply time only. The endpoint is silenced next,
        // so the read fails after that single wait.
        const ScopedPacing oneReply([](ModbusPacing &pacing) { pacing.scanReplies = 1; });
        rig.endpoint()->setSilent(true);
        QVERIFY(rig.run([](auto &d) { return d.StartScan(); }));
        QVERIFY(!rig.run([&](auto &d) { return d.ReadOneScan(values); }));
        // A failed read leaves the values list empty.
        QVERIFY(values.isEmpty());
        QVERIFY(rig.close());
    }

    void clockAndIntervalLimits_data()
    {
        QTest::addColumn<QDateTime>("time");
        QTest::addColumn<double>("interval");
        QTest::addColumn<bool>("sent");
        // 255 hours is the longest interval accepted and 256 hours is refused, while years 1999
        // and 2256 fall outside the clock's range. Each row either sends both writes or sends
        // neither.
        QTest::newRow("in range") << QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)) << 255.0 * 3600 << true;
        QTest::newRow("year 1999") << QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59)) << 256.0 * 3600
                                   << false;
        QTest::newRow("year 2256") << QDateTime(QDate(2256, 1, 1), QTime(0, 0)) << 1.0e9 << false;
    }
    void clockAndIntervalLimits()
    {
        QFETCH(QDateTime, time);
        QFETCH(double, interval);
        QFETCH(bool, sent);
        Vq30Rig rig(SimEndpoint::Link::Pty);
        QVERIFY(rig.openClean());
        QCOMPARE(rig.run([&](auto &d) { return d.SetTime(time); }), sent);
        QCOMPARE(rig.run([&](auto &d) { return d.setInterval(interval); }), sent);
        QCOMPARE(rig.requests().size(), sent ? 2 : 0);
        if (sent) {
            // 2024-03-05 14:07:09 is written as one byte each: 0x18 for 24, 03, 05, 0x0e for 14,
            // 07 and 09.
            QCOMPARE(rig.sim()->bytes(0x1010, 3).toHex(), QByteArray("1803050e0709"));
            // The 255-hour interval puts ff in the first byte.
            QCOMPARE(rig.sim()->interval().toHex(), QByteArray("ff000000"));
        }
        QVERIFY(rig.close());
    }

    void systemInfoRoundTrip()
    {
        Vq30Rig rig(SimEndpoint::Link::Tcp);
        QVERIFY(rig.openClean());
        QCOMPARE(rig.systemInfo("kept"),
                 QStringList({"DAQ30B2024", "1", "01", "9600", "192.168.1.150", "255.255.255.0", "5000", "kept"}));
        // Five of the six settings apply to the VQ30, and the sixth does not.
        QCOMPARE(rig.driver->GetSettingMask(), QList<bool>({true, true, true, true, true, false}));

        QString message;
        QVERIFY(!rig.run([&](auto &d) {
            return d.SetSystemInfo("1", "19200", "10.0.0.2", "255.0.0.0", "502", "0", message);
        }));
        QCOMPARE(message, vq30Text("设置失败，请检查设备连接。"));
        QCOMPARE(rig.requests().size(), 5); // the reads only: the short address went nowhere
        QVERIFY(rig.run([&](auto &d) {
            return d.SetSystemInfo("05", "19200", "10.0.0.2", "255.0.0.0", "502", "0", message);
        }));
        QCOMPARE(message, vq30Text("设置成功，重启后生效。"));
        // Register values here are byte-swapped against the VQ20 layout. Address 5 sits in the
        // high byte, and port 502, which is 0x01F6, is stored as 0xf601.
        QCOMPARE(rig.sim()->registers(0x0001, 3), QVector<quint16>({0x0500, 0x0400, 0xf601}));
        QCOMPARE(rig.sim()->bytes(0x0004, 4).toHex(), QByteArray("0a000002ff000000"));
        QVERIFY(rig.close());
    }

    void recordFiles_data()
    {
        addRecordFileColumns();
        QTest::newRow("crlf") << "vq30_crlf.csv" << true << QList<quint32>{1, 2, 5}
                              << QList<QStringList>{{"2.531000E+01", "-1.500000E+00", "1.000000E+02"},
                                                    {"2.532000E+01", "-1.250000E+00", "1.010000E+02"}}
                              << true;
        QTest::newRow("columns end at a short name")
            << "vq30_stops_at_short_name.csv" << true << QList<quint32>{1, 2}
            << QList<QStringList>{{"2.531000E+01", "2.650000E+01"}} << true;
        QTest::newRow("short line fails")
            << "vq30_short_line.csv" << true << QList<quint32>{1, 2, 3}
            << QList<QStringList>{{"1.000000E+00", "2.000000E+00", "3.000000E+00"}} << false;
        QTest::newRow("bad time fails")
            << "vq30_bad_time.csv" << true << QList<quint32>{1, 2} << QList<QStringList>() << false;
        QTest::newRow("foreign header")
            << "vq30_foreign.csv" << false << QList<quint32>() << QList<QStringList>() << false;
        QTest::newRow("missing file")
            << "none.csv" << false << QList<quint32>() << QList<QStringList>() << false;
    }
    void recordFiles()
    {
        QFETCH(QString, file);
        CollectionVQ30 driver;
        const RecordImport import(driver, record(file));
        compareWithRow(import);
        // Every imported channel's unit is "Auto".
        for (const Struct_Channel &c : import.channels)
            QCOMPARE(c.Unit, QStringLiteral("Auto"));
        // Each file that yields times starts at 2024-05-01 12:00.
        if (!import.times.isEmpty())
            QCOMPARE(import.times.first(), QDateTime(QDate(2024, 5, 1), QTime(12, 0)));
    }

    void garbagePeerNeverCrashes()
    {
        Vq30Rig rig(SimEndpoint::Link::Tcp);
        QVERIFY(rig.openClean());
        Struct_Channel c = channel(1, Platinum, "ITS90", TwoWire, Celsius);
        QVERIFY(rig.run([&](auto &d) { return d.SetScanInfo(Vocabulary::Fast, 1.0, {c}); }));
        // Replies with a valid CRC but nothing a scan or a block read could use.
        const QByteArray junk = withCrc(QByteArray::fromHex("01ff"));
        QList<double> values;
        // A reply that does not fit the request is dropped and the wait goes on, as in silence:
        // one reply time instead of the scan's full budget of them.
        const ScopedPacing oneReply([](ModbusPacing &pacing) { pacing.scanReplies = 1; });
        rig.endpoint()->injectGarbage(junk);
        QVERIFY(rig.run([](auto &d) { return d.StartScan(); }));
        QVERIFY(!rig.run([&](auto &d) { return d.ReadOneScan(values); }));
        rig.endpoint()->injectGarbage(junk);
        // A block read given a reply that does not fit must also fail, not crash.
        QVERIFY(!rig.run([&](auto &d) { return d.getITS90Coefficient(0, c); }));
        QVERIFY(rig.close());
    }
};

TOVREL_TEST_MAIN(Vq30Test)
#include "tst_vq30.moc"
