// The first-generation VQ20 drivers against the simulated logger (RTU frames with the CRC high byte
// first, over a pty and over TCP): the five models, opening, channel set-up per model, scans,
// coefficients, the communication settings, the clock and the record files.
#include "CollectionVQ20_All_V1.h"
#include "ModbusRig.h"
#include "ModbusSimModels.h"
#include "PlainModbusSim.h"
#include "RecordImport.h"
#include "TestMain.h"
#include "Vocabulary.h"

using namespace tovrel::test;

namespace {
// Short names for the vocabulary strings the channel lists and expected values use.
const QString Celsius = Vocabulary::Celsius;
const QString Ohm = Vocabulary::Ohm;
const QString TwoWire = Vocabulary::TwoWire;
const QString FourWire = Vocabulary::FourWire;
const QString Thermistor = Vocabulary::Thermistor;

// The request after the address 01, with the family's CRC.
QString request(const QString &frame)
{
    // The family puts the CRC high byte first, so expected frames are built with that order. For
    // example, request("0310000005") is "01", those bytes and the CRC.
    return hexWithCrc(QStringLiteral("01") + frame, CrcOrder::HighFirst);
}

// Passes an expected message through driverText for the VQ20 base class, so it matches the text
// that driver reports.
constexpr auto vq20Text = &driverText<CollectionVQ20_All_V1>;

using Factory = std::unique_ptr<CollectionVQ20_All_V1> (*)();

// Each instantiation returns its concrete driver as the base pointer, which lets every one fit the
// Factory type.
template<class Driver> std::unique_ptr<CollectionVQ20_All_V1> make()
{
    return std::make_unique<Driver>();
}

// The driver class of each model string of the family, created directly.
std::unique_ptr<CollectionVQ20_All_V1> made(const QString &model)
{
    // "VQ20-TC-V1" and "VQ20-TC" both map to the same thermocouple class.
    static const QHash<QString, Factory> factories{
        {"VQ20-NTC-V1", &make<CollectionVQ20_NTC_V1>}, {"VQ20-NTC-V1.1", &make<CollectionVQ20_NTC_V1_1>},
        {"VQ20-PCR", &make<CollectionVQ20_PCR_V1>},    {"VQ20-RTD-V1", &make<CollectionVQ20_RTD_V1>},
        {"VQ20-TC-V1", &make<CollectionVQ20_TC_V1>},   {"VQ20-TC", &make<CollectionVQ20_TC_V1>}};
    const Factory factory = factories.value(model);
    // A model missing from the table yields a null Factory and so a null driver, which
    // modelsGiveClass checks with QVERIFY(driver).
    return factory ? factory() : nullptr;
}

// The model's driver on the family's simulator.
struct Vq20Rig : ModbusRig<CollectionVQ20_All_V1, Vq20V1Sim>
{
    // Defaults to the pty link. The driver comes from made(model), not from the rig's own default.
    explicit Vq20Rig(const QString &model, SimEndpoint::Link link = SimEndpoint::Link::Pty)
        : ModbusRig(ModbusSim::vq20v1(), link, made(model))
    {
    }
};

// Both ends are included, so numbers(1, 16) gives the sixteen numbers 1 to 16.
QList<quint32> numbers(quint32 first, quint32 last)
{
    QList<quint32> list;
    for (quint32 number = first; number <= last; ++number)
        list << number;
    return list;
}

// Thermistor two-wire channels that all share one range, each with its own number and unit.
QList<Struct_Channel> twoWire(const QString &range,
                              std::initializer_list<QPair<quint32, QString>> numbersUnits)
{
    QList<Struct_Channel> list;
    for (const auto &entry : numbersUnits)
        list << channel(entry.first, Thermistor, range, TwoWire, entry.second);
    return list;
}
} // namespace

class Vq20V1Test : public QObject
{
    Q_OBJECT
private slots:
    // The model strings of the family and the classes the tests create for them.
    void modelsGiveClass_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("className");
        QTest::newRow("NTC-V1") << "VQ20-NTC-V1" << "CollectionVQ20_NTC_V1";
        QTest::newRow("NTC-V1.1") << "VQ20-NTC-V1.1" << "CollectionVQ20_NTC_V1_1";
        QTest::newRow("PCR") << "VQ20-PCR" << "CollectionVQ20_PCR_V1";
        QTest::newRow("RTD-V1") << "VQ20-RTD-V1" << "CollectionVQ20_RTD_V1";
        QTest::newRow("TC-V1") << "VQ20-TC-V1" << "CollectionVQ20_TC_V1";
        QTest::newRow("TC") << "VQ20-TC" << "CollectionVQ20_TC_V1";
    }
    void modelsGiveClass()
    {
        QFETCH(QString, model);
        QFETCH(QString, className);
        const auto driver = made(model);
        QVERIFY(driver);
        // The class name comes from the Qt meta-object, so the check is on the created object's
        // runtime class, not just on the pointer being set.
        QCOMPARE(QString::fromLatin1(driver->metaObject()->className()), className);
    }

    // Runs the test once for each link row that addLinkRows adds.
    void openIdentifies_data() { addLinkRows(); }
    void openIdentifies()
    {
        QFETCH(SimEndpoint::Link, link);
        Vq20Rig rig(QStringLiteral("VQ20-RTD-V1"), link);
        QVERIFY(rig.openClean());
        QCOMPARE(rig.openResult, QStringLiteral("DAQ2024001"));
        // Opening sends two requests. The first goes to address 00 and is written out whole with
        // its CRC; the second reads five registers from 0x1000 at address 01.
        QCOMPARE(rig.openRequests, QStringList({"0003000100011BD4", request("0310000005")}));
        QVERIFY(rig.close());
    }

    void openFails_data()
    {
        QTest::addColumn<QByteArray>("idText");
        addOpenFailureColumns();
        // The id text is compared by case, so a lower-case id is refused.
        QTest::newRow("lower-case id") << QByteArray("daq2024001") << QByteArray() << "ID Error" << 2;
        // Our own CRC in the order Modbus RTU uses: not this family's, so never accepted.
        QTest::newRow("low-first CRC peer")
            << QByteArray("DAQ2024001") << withCrc(QByteArray::fromHex("01030101")) << "Address Error" << 1;
        // This reply uses the family's CRC order and is valid, but its data names no address.
        QTest::newRow("probe without address")
            << QByteArray("DAQ2024001") << withCrc(QByteArray::fromHex("0103020100"), CrcOrder::HighFirst)
            << "Address Error" << 1;
    }
    void openFails()
    {
        QFETCH(QByteArray, idText);
        QFETCH(QString, error);
        Vq20Rig rig(QStringLiteral("VQ20-NTC-V1"), SimEndpoint::Link::Tcp);
        // Replaces the five registers at 0x1000, the same block the id read in openIdentifies asks
        // for.
        rig.sim()->setText(0x1000, idText, 5);
        rig.expectOpenFailsAsRowSays();
        // When the failure is at the id check, the probe has already given an address. For every
        // other failure the address must stay empty.
        QVERIFY(rig.driver->deviceAddress().isEmpty() || error == QLatin1String("ID Error"));
    }

    void setUpRefusals_data()
    {
        QTest::addColumn<QList<Struct_Channel>>("channels");
        QTest::addColumn<QString>("error");
        // An empty list is refused with this fixed text rather than with a translated one.
        QTest::newRow("empty") << QList<Struct_Channel>() << "No Channel！";
        // Four-wire set-ups allow only the low channel numbers, so channel 9 is refused.
        QTest::newRow("four-wire channel 9")
            << QList<Struct_Channel>{channel(1, Thermistor, "R(T)", FourWire, Celsius),
                                     channel(9, Thermistor, "R(T)", FourWire, Celsius)}
            << vq20Text("四线制下通道编号超限！");
        // All channels must share one range, and all must share one wiring.
        QTest::newRow("two functions") << twoWire("R(T)", {{1, Celsius}}) + twoWire("5kΩ", {{2, Celsius}})
                                       << vq20Text("通道功能不许超过1个！");
        QTest::newRow("two wirings")
            << QList<Struct_Channel>{channel(1, Thermistor, "R(T)", TwoWire, Celsius),
                                     channel(2, Thermistor, "R(T)", FourWire, Celsius)}
            << vq20Text("接线方式不许超过1个！");
    }
    void setUpRefusals()
    {
        QFETCH(QList<Struct_Channel>, channels);
        QFETCH(QString, error);
        Vq20Rig rig(QStringLiteral("VQ20-NTC-V1.1"));
        QVERIFY(rig.openClean());
        rig.expectSetUpRefused(channels, error);
        // The scan of a four-wire set-up has eight positions only.
        if (channels.size() == 2 && channels.first().Wire == FourWire && channels.at(1).Number == 9)
            QVERIFY(!rig.run([&](auto &d) { return d.SetScanInfo(Vocabulary::Fast, 1.0, channels); }));
        QVERIFY(rig.close());
    }

    void channelsPerModel_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<quint16>("characteristic"); // register 0x000D as seeded
        QTest::addColumn<QString>("range");          // what GetChannel reports
        QTest::addColumn<QString>("wire");
        QTest::addColumn<QString>("newRange");
        QTest::addColumn<QStringList>("writes"); // requests SetChannel sends after the address
        QTest::newRow("NTC-V1") << "VQ20-NTC-V1" << quint16(3) << "R(T)" << FourWire << "R(T)"
                                << QStringList{"06000C0000"};
        QTest::newRow("NTC-V1.1") << "VQ20-NTC-V1.1" << quint16(3) << "10kΩ" << FourWire << "5kΩ"
                                  << QStringList{"06000D0002", "06000C0000"};
        QTest::newRow("PCR") << "VQ20-PCR" << quint16(3) << "R(T)" << TwoWire << "R(T)" << QStringList();
        QTest::newRow("RTD-V1") << "VQ20-RTD-V1" << quint16(3) << "ITS90" << FourWire << "ITS90"
                                << QStringList{"06000C0000"};
        QTest::newRow("TC M") << "VQ20-TC" << quint16(0x000a) << "M" << FourWire << "Pt_Pd"
                              << QStringList{"06000D0014"};
    }
    void channelsPerModel()
    {
        QFETCH(QString, model);
        QFETCH(quint16, characteristic);
        QFETCH(QString, range);
        QFETCH(QString, wire);
        QFETCH(QString, newRange);
        QFETCH(QStringList, writes);
        Vq20Rig rig(model);
        // Seeds 2 at 0x000C and the row's characteristic at 0x000D before opening, so the very
        // first reads see them.
        rig.sim()->setRegisters(0x000C, {2, characteristic});
        QVERIFY(rig.openClean());
        QList<Struct_Channel> read;
        QVERIFY(rig.run([&](auto &d) { return d.GetChannel(read); }));
        // Asked with an empty list, GetChannel fills in all sixteen channels, numbered 1 to 16.
        QCOMPARE(read.size(), 16);
        QCOMPARE(read.at(15).Number, quint32(16));
        QCOMPARE(read.first().Range, range);
        QCOMPARE(read.first().Wire, wire);
        QCOMPARE(read.first().Unit, Celsius);

        // Channel 20 lies past the sixteen and is dropped. Channel 5 is kept, and the Ohm unit it
        // was asked with stays in place.
        QList<Struct_Channel> asked{channel(5, QString(), QString(), QString(), Ohm),
                                    channel(20, {}, {}, {}, {})};
        QVERIFY(rig.run([&](auto &d) { return d.GetChannel(asked); }));
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked.first().Unit, Ohm);

        // Clears the log so that requests() afterwards holds only what SetChannel sends.
        rig.endpoint()->clearLog();
        QString error;
        QList<Struct_Channel> set = twoWire(newRange, {{1, Celsius}, {2, Ohm}});
        QVERIFY2(rig.run([&](auto &d) { return d.SetChannel(set, error); }), qPrintable(error));
        QStringList expected;
        for (const QString &frame : writes)
            expected << request(frame);
        // The writes must match in order. For NTC-V1.1 the range write at 0x000D comes before the
        // write at 0x000C, and PCR sends nothing at all.
        QCOMPARE(rig.requests(), expected);
        QVERIFY(rig.close());
    }

    void scanPicksTheBlocks_data() { addLinkRows(); }
    void scanPicksTheBlocks()
    {
        QFETCH(SimEndpoint::Link, link);
        Vq20Rig rig(QStringLiteral("VQ20-NTC-V1"), link);
        QVERIFY(rig.openClean());
        QList<double> values;
        const auto readOneScan = [&] { return rig.run([&](auto &d) { return d.ReadOneScan(values); }); };
        QVERIFY(!readOneScan()); // no scan set up yet: nothing to ask for
        QVERIFY(rig.requests().isEmpty());

        QVERIFY(rig.run([](auto &d) {
            return d.SetScanInfo(Vocabulary::Medium, 5.0, twoWire("R(T)", {{5, Ohm}, {3, Celsius}}));
        }));
        // The Medium speed is stored as 2 at 0x000E.
        QCOMPARE(rig.sim()->registers(0x000E, 1).value(0), quint16(2));
        QVERIFY(readOneScan());
        // Values follow the order of the set-up list, not channel order. Channel 5 in Ohm gives
        // rawValue(4), and channel 3 in Celsius gives celsiusValue(2), so the simulator's index is
        // the number minus one.
        QCOMPARE(values, QList<double>({Vq20V1Sim::celsiusValue(2), Vq20V1Sim::rawValue(4)}));

        QVERIFY(rig.run([](auto &d) { return d.SetScanInfo(Vocabulary::Fast, 1.0, twoWire("R(T)", {{3, Ohm}})); }));
        QVERIFY(rig.run([&](auto &d) { return d.ReadValues(values); }));
        // ReadValues gives the same per-channel value that ReadOneScan would give.
        QCOMPARE(values, QList<double>{Vq20V1Sim::rawValue(2)});

        rig.endpoint()->clearLog();
        QVERIFY(rig.run([](auto &d) {
            return d.SetScanInfo(Vocabulary::Slow, 1.0, {channel(8, Thermistor, "R(T)", FourWire, Celsius)});
        }));
        QVERIFY(readOneScan());
        // The four-wire channel 8 reads the simulator's index 7.
        QCOMPARE(values, QList<double>{Vq20V1Sim::celsiusValue(7)});
        QCOMPARE(rig.requests().at(1), request("0301000010")); // eight positions, sixteen registers
        QVERIFY(rig.close());
    }

    void coefficientsPerFunction_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("range");
        QTest::addColumn<QString>("frame"); // the write after the address, without the floats
        QTest::addColumn<QList<float>>("stored");
        QTest::newRow("R(T)") << "VQ20-NTC-V1"
                              << "R(T)"
                              << "100012000810" << QList<float>{1.5f, -2.0f, 0.25f, 8.0f};
        QTest::newRow("5k") << "VQ20-NTC-V1.1"
                            << "5kΩ"
                            << "100012000810" << QList<float>{1.5f, -2.0f, 0.25f, 8.0f};
        QTest::newRow("PT385") << "VQ20-RTD-V1"
                               << "PT385"
                               << "100012000204" << QList<float>{100.0f};
        QTest::newRow("ITS90") << "VQ20-RTD-V1"
                               << "ITS90"
                               << "100012000C18" << QList<float>{100.0f, 1.5f, -2.0f, 0.25f, 0.5f, -0.125f};
        QTest::newRow("thermocouple gain and offset") << "VQ20-TC-V1"
                                                      << "K"
                                                      << "100012000408" << QList<float>{1.25f, -0.5f};
        QTest::newRow("T(R): nothing") << "VQ20-NTC-V1"
                                       << "T(R)" << QString() << QList<float>();
    }
    void coefficientsPerFunction()
    {
        QFETCH(QString, model);
        QFETCH(QString, range);
        QFETCH(QString, frame);
        QFETCH(QList<float>, stored);
        Vq20Rig rig(model, SimEndpoint::Link::Tcp);
        QVERIFY(rig.openClean());
        // Every coefficient slot is filled, and which of them get written depends on the range.
        // The offsets are set as well for the thermocouple row.
        Struct_Channel c = withCoefficients(channel(2, QString(), range, TwoWire, Celsius),
                                            {"1.5", "-2", "0.25", "8", "100", "0.5", "-0.125"});
        c.Offset_M = 1.25f;
        c.Offset_B = -0.5f;
        QVERIFY(rig.run([&](auto &d) { return d.SetCoefficient(c); }));
        // T(R) has no coefficients to write, yet SetCoefficient still succeeds without sending
        // anything.
        QCOMPARE(rig.requests().size(), frame.isEmpty() ? 0 : 1);
        if (frame.isEmpty())
            return;
        QVERIFY(rig.requests().first().startsWith(QStringLiteral("01") + frame));
        // The floats are stored two registers apart, starting at 0x0012.
        for (int k = 0; k < stored.size(); ++k)
            QCOMPARE(rig.sim()->floatAt(quint16(0x0012 + 2 * k)), stored.at(k));

        Struct_Channel read = channel(2, QString(), range, TwoWire, Celsius);
        QVERIFY(rig.run([&](auto &d) { return d.GetCoefficient(read); }));
        // Parameter1 always reads back as the text "NULL".
        QCOMPARE(read.Parameter1, QStringLiteral("NULL"));
        if (model == QLatin1String("VQ20-TC-V1")) {
            QCOMPARE(read.Offset_M, 1.25f);
            QCOMPARE(read.Offset_B, -0.5f);
            QCOMPARE(read.A, QStringLiteral("0"));
        } else {
            // For R(T) and ohm ranges the first stored value comes back in A, and for PT385 and
            // ITS90 it comes back in R0. Offset_M reads 1 on non-thermocouple models even though
            // 1.25 was set.
            QCOMPARE(Coefficients::value(range == QLatin1String("R(T)") || range.endsWith(Vocabulary::Ohm)
                                             ? read.A
                                             : read.R0),
                     double(stored.first()));
            QCOMPARE(read.Offset_M, 1.0f);
        }
        QVERIFY(rig.close());
    }

    void thermocoupleWriteNeverClaimsSuccessWithoutStoring()
    {
        Vq20Rig rig(QStringLiteral("VQ20-TC-V1"));
        // Refusing writes at 0x0010 makes the thermocouple gain write fail.
        rig.sim()->setException(0x0010, 4);
        QVERIFY(rig.openClean());
        Struct_Channel c = channel(1, Vocabulary::Thermocouple, QStringLiteral("K"), TwoWire, Celsius);
        c.Offset_M = 2.0f;
        QVERIFY(!rig.run([&](auto &d) { return d.SetCoefficient(c); }));
        QCOMPARE(rig.requests().size(), 3);
        // After three refused tries, nothing may be stored in the simulator.
        QVERIFY(rig.sim()->writes().isEmpty());
        QVERIFY(rig.close());
    }

    void systemInfoSequence()
    {
        Vq20Rig rig(QStringLiteral("VQ20-RTD-V1"), SimEndpoint::Link::Tcp);
        QVERIFY(rig.openClean());
        // The eighth entry stays as the passed "kept", so the driver does not fill it.
        QCOMPARE(rig.systemInfo("kept"),
                 QStringList({"DAQ2024001", "1", "01", "9600", "192.168.1.150", "255.255.255.0", "5000", "kept"}));
        // System info takes five reads, in this order.
        QCOMPARE(rig.requests(),
                 QStringList({request("0310000005"), request("0300020001"), request("0300040002"),
                              request("0300060002"), request("0300030001")}));

        QString message;
        const auto setSystemInfo = [&](const QString &address, const QString &baud) {
            return rig.run([&](auto &d) {
                return d.SetSystemInfo(address, baud, "10.0.0.2", "255.0.0.0", "502", "0", message);
            });
        };
        rig.endpoint()->clearLog();
        // A one-digit address is refused before any request goes out.
        QVERIFY(!setSystemInfo("1", "9600"));
        QCOMPARE(message, vq20Text("设置失败，请检查设备连接。"));
        QVERIFY(rig.requests().isEmpty());
        QVERIFY(!setSystemInfo("02", "115200"));
        QCOMPARE(message, vq20Text("设置失败，请检查设备连接。"));
        QVERIFY(rig.requests().isEmpty()); // an unknown rate is found before the address goes out
        QVERIFY(setSystemInfo("03", "19200"));
        QCOMPARE(message, vq20Text("设置成功，重启后生效。"));
        // Address 3, rate index 3 and port 502 land in the three registers from 0x0001.
        QCOMPARE(rig.sim()->registers(0x0001, 3), QVector<quint16>({0x0003, 3, 502}));
        // The IP and the mask follow as four bytes each, starting at 0x0004.
        QCOMPARE(rig.sim()->bytes(0x0004, 4).toHex(), QByteArray("0a000002ff000000"));
        // The clock is written at 0x1010 and checked byte by byte. The 1999 time is also passed to
        // the helper.
        rig.expectClock(0x1010, QDateTime(QDate(2031, 12, 24), QTime(23, 5, 0)), "1f0c18170500",
                        QDateTime(QDate(1999, 1, 1), QTime(0, 0)));
        QVERIFY(rig.close());
    }

    void recordFiles_data()
    {
        addRecordFileColumns();
        QStringList sixteen{"2.531000E+01"};
        // Fills in the fourteen middle values as 'E' format with six digits, for example 1 gives
        // "1.000000E+00".
        for (int i = 1; i <= 14; ++i)
            sixteen << QString::number(double(i), 'E', 6);
        sixteen << QStringLiteral("-5.000000E-01");
        QTest::newRow("crlf, sixteen channels")
            << "vq20v1_crlf.csv" << true << numbers(1, 16) << QList<QStringList>{sixteen} << true;
        QTest::newRow("short name, short line")
            << "vq20v1_short_name_short_line.csv" << true << numbers(2, 8)
            << QList<QStringList>{{"1.000000E+00", "2.000000E+00", "3.000000E+00", "4.000000E+00",
                                   "5.000000E+00", "6.000000E+00", "7.000000E+00"}}
            << false;
        // A file with fewer than nine columns is refused and yields no channels.
        QTest::newRow("fewer than nine columns")
            << "vq20v1_few_columns.csv" << false << QList<quint32>() << QList<QStringList>() << false;
    }
    void recordFiles()
    {
        QFETCH(QString, file);
        // Records are read through a thermocouple driver that is never opened, because import
        // needs no link.
        CollectionVQ20_TC_V1 driver;
        const RecordImport import(driver, QStringLiteral(RECORDS_DIR "/") + file);
        compareWithRow(import);
    }

    void garbagePeerNeverCrashes()
    {
        Vq20Rig rig(QStringLiteral("VQ20-TC-V1"));
        QVERIFY(rig.openClean());
        QVERIFY(rig.run([](auto &d) {
            return d.SetScanInfo(Vocabulary::Fast, 1.0, {channel(1, Vocabulary::Thermocouple, "K", TwoWire, Celsius)});
        }));
        QList<double> values;
        rig.endpoint()->injectGarbage(withCrc(QByteArray::fromHex("01ff"), CrcOrder::HighFirst));
        // The second of four tries gets the real block.
        QVERIFY(rig.run([&](auto &d) { return d.ReadOneScan(values); }));
        // Refusing the read at 0x000D makes GetChannel fail, and the list is left empty.
        rig.sim()->setException(0x000D, 2);
        QList<Struct_Channel> read;
        QVERIFY(!rig.run([&](auto &d) { return d.GetChannel(read); }));
        QVERIFY(read.isEmpty());
        QVERIFY(rig.close());
    }
};

TOVREL_TEST_MAIN(Vq20V1Test)
#include "tst_vq20v1.moc"
