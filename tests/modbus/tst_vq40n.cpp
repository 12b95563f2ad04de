// The VQ40_N card logger driver against the simulated instrument: framing choice at Open, cards,
// scans, and the exact bytes of what it writes (code blocks, coefficient blocks, settings).
#include "CollectionVQ40_N.h"
#include "DriverRig.h"
#include "ModbusSimModels.h"
#include "ScopedPacing.h"
#include "TestMain.h"
#include "Vocabulary.h"

#include <QElapsedTimer>
#include <QSignalSpy>

using namespace tovrel::test;

namespace {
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
    quint8 readRegisters(quint16 start, quint16 count, QVector<quint16> &values) override
    {
        const quint8 code = ModbusSimProtocol::readRegisters(start, count, values);
        if (count == 64)
            values.removeLast();
        return code;
    }
};

using OpenedVq40 = tovrel::test::Opened<CollectionVQ40_N>;

QString written(const QPair<quint16, QVector<quint16>> &write)
{
    QByteArray bytes;
    for (quint16 value : write.second)
        bytes.append(char(value >> 8)).append(char(value & 0xff));
    return QStringLiteral("%1:%2").arg(write.first).arg(QString::fromLatin1(bytes.toHex()).toUpper());
}
} // namespace

class Vq40nTest : public QObject
{
    Q_OBJECT
private slots:
    void openOverRtu()
    {
        OpenedVq40 o(ModbusSim::vq40n());
        QVERIFY(o.opened);
        QCOMPARE(o.result, QStringLiteral("M40N-12C01"));
        QVERIFY(o.driver->rtuFraming());
        QCOMPARE(o.driver->GetChannelCount(), 24);
        QCOMPARE(o.driver->GetChannelNumbers().mid(7, 3), (QStringList{"108", "201", "202"}));
        QCOMPARE(o.driver->GetTypeList(305), QStringList{Thermocouple});
        QCOMPARE(o.driver->GetTypeList(1301), QStringList{Thermistor});
        QVERIFY(o.driver->Close());
    }

    void tcpOnlyInstrumentIsReachedWithTheTcpHeader()
    {
        ModbusPeer peer(ModbusSim::vq40n(true), SimEndpoint::Link::Tcp);
        peer.endpoint->setChunking(5, 2); // headers and frames split across reads
        CollectionVQ40_N driver;
        QString result;
        QVERIFY(peer.open(driver, result));
        QCOMPARE(result, QStringLiteral("M40N-12C01"));
        QVERIFY(!driver.rtuFraming());
        const QStringList sent = peer.requests();
        QCOMPARE(sent.mid(0, 3), (QStringList{"000300010001D41B", "010300010001D5CA", "000000000006000300010001"}));
        QCOMPARE(sent.at(3), QStringLiteral("000000000006010300110005"));

        // Refused while up: nothing sent, the framing stays as learned.
        peer.endpoint->clearLog();
        QString again = QStringLiteral("kept");
        QVERIFY(!driver.Open(ToolComm::serialKind(), QStringLiteral("/dev/tovrel-no-such-port"), "9600", again));
        QCOMPARE(again, QStringLiteral("kept"));
        QVERIFY(!driver.rtuFraming());
        QVERIFY(peer.requests().isEmpty());
        QList<double> values;
        QVERIFY(driver.SetScanInfo(QString(), 0, {channel(102, Thermistor, "R(T)", FourWire, Celsius)}));
        QVERIFY(driver.ReadValues(values));
        QCOMPARE(values, QList<double>{ModbusSim::vq40Value(0, 1)});
        QVERIFY(driver.Close());
    }

    // Replies that come 1.2 s after their probe, past the reader's 1 s: each is let pass before
    // the next probe goes out, never taken as that probe's reply.
    void lateProbeReplies()
    {
        ModbusPeer peer(ModbusSim::vq40n(), SimEndpoint::Link::Pty);
        peer.endpoint->setReplyDelay(1200);
        CollectionVQ40_N driver;
        QString text;
        QVERIFY(!peer.open(driver, text));
        QCOMPARE(text, QStringLiteral("Address Error"));
        QCOMPARE(peer.requests().size(), 4);
        QTRY_VERIFY(!driver.IsOpen());
        peer.endpoint->setReplyDelay(0);
        QVERIFY(peer.open(driver, text));
        QCOMPARE(text, QStringLiteral("M40N-12C01"));
        QVERIFY(driver.Close());
    }

    void openFailures_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("result");
        QTest::addColumn<int>("requests");
        QTest::newRow("no address in either framing") << "probe" << "Address Error" << 4;
        QTest::newRow("model not M..N") << "model" << "ID Error" << 2;
        QTest::newRow("kind code 0") << "kind" << "Card State Error" << 5;
    }
    void openFailures()
    {
        QFETCH(QString, fault);
        QFETCH(QString, result);
        QFETCH(int, requests);
        ModbusPeer peer(ModbusSim::vq40n(), SimEndpoint::Link::Pty);
        if (fault == QLatin1String("probe"))
            peer.sim->setException(0x0001, 2);
        else if (fault == QLatin1String("model"))
            peer.sim->setText(0x0011, "X40N-12C01", 5);
        else
            peer.sim->setRegisters(842 + 312, {0});
        CollectionVQ40_N driver;
        QSignalSpy closes(&driver, &Device::Close_signals);
        QString text;
        QVERIFY(!peer.open(driver, text));
        QCOMPARE(text, result);
        QCOMPARE(closes.count(), 1);
        QCOMPARE(peer.requests().size(), requests);
    }

    void fewerCards()
    {
        auto sim = ModbusSim::vq40n();
        ModbusSim::setVq40Cards(*sim, {{0, 1}, {2, 3}});
        OpenedVq40 o(std::move(sim));
        QVERIFY(o.opened);
        QCOMPARE(o.driver->GetChannelCount(), 16);
        QCOMPARE(o.driver->GetChannelNumbers().mid(7, 2), (QStringList{"108", "301"}));
        QVERIFY(!o.driver->SetScanInfo(QString(), 0, {channel(201, Platinum, "PT", FourWire, Celsius)}));
        QString error;
        QVERIFY(!o.driver->SetChannel({channel(201, Platinum, "PT", FourWire, Celsius)}, error));
        QCOMPARE(error, QStringLiteral("Card Error！"));
        QVERIFY(o.driver->Close());
    }

    void scanFollowsThePlan()
    {
        OpenedVq40 o(ModbusSim::vq40n());
        QVERIFY(o.driver->SetScanInfo(QString(), 0,
                                     {channel(305, Thermocouple, "K", FourWire, Celsius),
                                      channel(101, Thermistor, "R(T)", FourWire, Ohm),
                                      channel(301, Thermocouple, "K", FourWire, Celsius)}));
        QList<double> values;
        QVERIFY(o.driver->ReadOneScan(values));
        QCOMPARE(values, (QList<double>{ModbusSim::vq40Value(0, 8), ModbusSim::vq40Value(2, 4),
                                        ModbusSim::vq40Value(2, 0)}));
        QCOMPARE(o.peer.requests().size(), 2); // one 64-register block per card
        QVERIFY(o.peer.requests().at(0).startsWith(QStringLiteral("0103001D0040")));
        QVERIFY(o.peer.requests().at(1).startsWith(QStringLiteral("010300A50040")));
        QVERIFY(o.driver->Close());
    }

    // A value block that comes past the reader's limit is let pass, never read as the block of the
    // card asked next: both have the same length.
    void lateValueBlockIsNotTheNextCards()
    {
        OpenedVq40 o(ModbusSim::vq40n());
        QVERIFY(o.driver->SetScanInfo(QString(), 0,
                                      {channel(101, Thermistor, "R(T)", FourWire, Celsius),
                                       channel(201, Platinum, "PT", FourWire, Celsius)}));
        o.peer.endpoint->setReplyDelay(1200);
        QList<double> values;
        QVERIFY(!o.driver->ReadOneScan(values));
        o.peer.endpoint->setReplyDelay(0);
        QVERIFY(o.driver->ReadOneScan(values));
        QCOMPARE(values, (QList<double>{ModbusSim::vq40Value(0, 0), ModbusSim::vq40Value(1, 0)}));
        QVERIFY(o.driver->Close());
    }

    void shortValueBlockFails()
    {
        auto sim = std::make_unique<ShortValuesSim>();
        ModbusSim::SettingsBlock block;
        block.model = "M40N-12C01";
        ModbusSim::seedSettings(*sim, block);
        ModbusSim::setVq40Cards(*sim, {{0, 1}});
        OpenedVq40 o(std::move(sim));
        QVERIFY(o.opened);
        QVERIFY(o.driver->SetScanInfo(QString(), 0, {channel(108, Thermistor, "R(T)", FourWire, Ohm)}));
        QList<double> values;
        QVERIFY(!o.driver->ReadValues(values));
        QVERIFY(values.isEmpty());
        QCOMPARE(o.peer.requests().size(), 3);
        QVERIFY(o.driver->Close());
    }

    void functionCodesDecode()
    {
        auto sim = ModbusSim::vq40n();
        sim->setBytes(859, QByteArray::fromHex("c6aaaaaa")); // codes 2, 1, 0, 3 on channels 1..4
        OpenedVq40 o(std::move(sim));
        QStringList functions;
        QVERIFY(o.driver->getFunctions(0, functions));
        QCOMPARE(functions.mid(0, 5), (QStringList{"R(T)", "T(R)", "Other", "R(T)", "R(T)"}));
        QVERIFY(o.driver->Close());
    }

    void getChannelKeepsStoredUnits_data()
    {
        QTest::addColumn<QList<Struct_Channel>>("stored");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("unit");
        QTest::newRow("nothing stored") << QList<Struct_Channel>() << 24 << Celsius;
        QTest::newRow("102 in ohm") << QList<Struct_Channel>{channel(102, Thermistor, "", "", Ohm)} << 1 << Ohm;
        QTest::newRow("102 in volt") << QList<Struct_Channel>{channel(102, Thermistor, "", "", "V")} << 24 << Celsius;
    }
    void getChannelKeepsStoredUnits()
    {
        QFETCH(QList<Struct_Channel>, stored);
        QFETCH(int, count);
        QFETCH(QString, unit);
        OpenedVq40 o(ModbusSim::vq40n());
        QList<Struct_Channel> channels = stored;
        QVERIFY(o.driver->GetChannel(channels));
        QCOMPARE(channels.size(), count);
        const Struct_Channel &c102 = channels.at(count == 1 ? 0 : 1);
        QCOMPARE(c102.Number, 102u);
        QCOMPARE(c102.Unit, unit);
        QCOMPARE(c102.Type, Thermistor);
        QCOMPARE(c102.Range, QStringLiteral("R(T)"));
        QCOMPARE(c102.Wire, FourWire);
        if (count == 24) {
            QCOMPARE(channels.at(8).Range, QStringLiteral("ITS90"));
            QCOMPARE(channels.at(16).Range, QStringLiteral("K"));
            QCOMPARE(channels.at(16).Unit, Celsius);
        }
        QVERIFY(o.driver->Close());
    }

    void setChannelWritesExactCodes()
    {
        OpenedVq40 o(ModbusSim::vq40n());
        QString error;
        QVERIFY2(o.driver->SetChannel({channel(101, Thermistor, "T(R)", Vocabulary::TwoWire, Celsius),
                                      channel(103, Thermistor, "Other", Vocabulary::ThreeWire, Ohm),
                                      channel(201, Platinum, "CVD", "Auto", Celsius)},
                                     error),
                 qPrintable(error));
        QStringList writes;
        for (const auto &write : o.peer.sim->writes())
            writes << written(write);
        // Wirings of cards 0 and 1, then functions; card 2 has nothing listed and is not written.
        QCOMPARE(writes, (QStringList{"857:98AAAAAA", "1169:ABAAAAAA", "859:89AAAAAA", "1171:A9AAAAAA"}));
        QVERIFY(o.driver->Close());
    }

    // Codes 2 and 3 of a thermistor card share the name "R(T)": what the set-up does not change
    // goes back with its code as read, positions 8-15 and the unlisted channels included.
    void unchangedCodesAreKept()
    {
        auto sim = ModbusSim::vq40n();
        sim->setBytes(859, QByteArray::fromHex("e4e4e4e4")); // codes 0, 1, 2, 3 over and over
        sim->setBytes(857, QByteArray::fromHex("24e4e4e4")); // wirings 2-, 3-, 4-wire, 2-wire, ...
        OpenedVq40 o(std::move(sim));
        QString error;
        QVERIFY2(o.driver->SetChannel({channel(101, Thermistor, "T(R)", FourWire, Celsius)}, error),
                 qPrintable(error));
        QStringList writes;
        for (const auto &write : o.peer.sim->writes())
            writes << written(write);
        QCOMPARE(writes, (QStringList{"857:26E4E4E4", "859:E5E4E4E4"}));
        QVERIFY(o.driver->Close());
    }

    void autoWiredCardKeepsItsWiring()
    {
        auto sim = ModbusSim::vq40n();
        sim->setBytes(857, QByteArray::fromHex("abaaaaaa")); // channel 101 reads "Auto"
        OpenedVq40 o(std::move(sim));
        QString error;
        QVERIFY(o.driver->SetChannel({channel(102, Thermistor, "R(T)", Vocabulary::TwoWire, Celsius)}, error));
        QVERIFY(o.peer.sim->writes().isEmpty()); // no wiring write, and the function is unchanged
        QVERIFY(o.driver->Close());
    }

    void setChannelRefuses_data()
    {
        QTest::addColumn<QList<Struct_Channel>>("channels");
        QTest::addColumn<QString>("error");
        QTest::newRow("empty") << QList<Struct_Channel>() << "No Channel！";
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
        OpenedVq40 o(ModbusSim::vq40n());
        QString message;
        QVERIFY(!o.driver->SetChannel(channels, message));
        QCOMPARE(message, error);
        QVERIFY(o.peer.requests().isEmpty());
        QVERIFY(o.driver->Close());
    }

    void coefficientRead()
    {
        auto sim = ModbusSim::vq40n();
        const double cvd[] = {100.0, 3.9083e-3, -5.775e-7, -4.183e-12};
        for (int i = 0; i < 4; ++i)
            sim->setDouble(quint16(1229 + 4 * i), cvd[i]);
        OpenedVq40 o(std::move(sim));
        Struct_Channel c = channel(203, Platinum, "PT", FourWire, Celsius);
        QVERIFY(o.driver->GetCoefficient(c));
        QVERIFY(o.peer.requests().first().startsWith(QStringLiteral("010304CD0014")));
        QCOMPARE(QStringList({c.R0, c.A, c.B, c.C, c.D, c.A4, c.B4}),
                 QStringList({"1.000000000000E+02", "3.908300000000E-03", "-5.775000000000E-07", "-4.183000000000E-12",
                              "0.000000000000E+00", "0.000000000000E+00", "0.000000000000E+00"}));
        QCOMPARE(c.Parameter1, QStringLiteral("NULL"));
        QCOMPARE(c.Offset_M, 1.0f);
        QVERIFY(o.driver->Close());
    }

    void coefficientWrites_data()
    {
        QTest::addColumn<Struct_Channel>("channel");
        QTest::addColumn<int>("start");
        QTest::addColumn<QList<double>>("doubles");
        Struct_Channel other = channel(101, Thermistor, "Other", FourWire, Celsius);
        other.A = "1.5";
        other.B = "-2.25";
        QTest::newRow("Other, 24 bytes") << other << 861 << QList<double>{1.5, -2.25};
        Struct_Channel its90 = channel(201, Platinum, "ITS90", FourWire, Celsius);
        its90.R0 = "100.01";
        its90.A = "-1e-4";
        its90.B = "2e-5";
        its90.C = "x";
        its90.A4 = "3e-6";
        its90.B4 = "-4e-7";
        QTest::newRow("ITS90, 56 bytes") << its90 << 1173 << QList<double>{100.01, -1e-4, 2e-5, 0, 3e-6, -4e-7};
        Struct_Channel k = channel(308, Thermocouple, "K", FourWire, Celsius);
        k.Offset_M = 1.5f;
        k.Offset_B = -0.25f;
        QTest::newRow("thermocouple offsets") << k << 861 + 624 + 196 << QList<double>{1.5, -0.25};
    }
    void coefficientWrites()
    {
        QFETCH(Struct_Channel, channel);
        QFETCH(int, start);
        QFETCH(QList<double>, doubles);
        OpenedVq40 o(ModbusSim::vq40n());
        QVERIFY(o.driver->SetCoefficient(channel));
        const int registers = 4 * doubles.size() + 4;
        const QString head = QStringLiteral("0110%1%2%3")
                                 .arg(start, 4, 16, QLatin1Char('0'))
                                 .arg(registers, 4, 16, QLatin1Char('0'))
                                 .arg(2 * registers, 2, 16, QLatin1Char('0'))
                                 .toUpper();
        QVERIFY2(o.peer.requests().first().startsWith(head), qPrintable(o.peer.requests().first()));
        for (int i = 0; i < doubles.size(); ++i)
            QCOMPARE(o.peer.sim->doubleAt(quint16(start + 4 * i)), doubles.at(i));
        QCOMPARE(o.peer.sim->floatAt(quint16(start + 4 * doubles.size())), -100.0f);
        QCOMPARE(o.peer.sim->floatAt(quint16(start + 4 * doubles.size() + 2)), 700.0f);

        Struct_Channel back = channel;
        QVERIFY(o.driver->GetCoefficient(back));
        QCOMPARE(QList<double>({back.A.toDouble(), back.Offset_M}).size(), 2);
        QVERIFY(o.driver->Close());
    }

    void refusedCoefficientWriteFails()
    {
        OpenedVq40 o(ModbusSim::vq40n());
        o.peer.sim->setException(861, 4);
        QVERIFY(!o.driver->SetCoefficient(channel(101, Thermistor, "R(T)", FourWire, Celsius)));
        QCOMPARE(o.peer.requests().size(), 3);
        Struct_Channel c = channel(101, Thermistor, "R(T)", FourWire, Celsius);
        QVERIFY(!o.driver->GetCoefficient(c));
        QVERIFY(o.driver->Close());
    }

    void settingsWritesAreFiveAndNoFilter()
    {
        OpenedVq40 o(ModbusSim::vq40n(), SimEndpoint::Link::Tcp);
        QString message;
        QVERIFY(o.driver->SetSystemInfo("07", "115200", "10.1.2.3", "255.0.0.0", "502", "9", message));
        QCOMPARE(message, QStringLiteral("设置成功，重启后生效。"));
        QStringList writes;
        for (const auto &write : o.peer.sim->writes())
            writes << written(write);
        QCOMPARE(writes, (QStringList{"1:0700", "2:0700", "5:0A010203", "7:FF000000", "9:F601"}));

        QString serial, version, address, baud, ip, mask, port, filtering = QStringLiteral("x");
        QVERIFY(o.driver->GetSystemInfo(serial, version, address, baud, ip, mask, port, filtering));
        QCOMPARE(QStringList({serial, version, address, baud, ip, mask, port, filtering}),
                 QStringList({"M40N-12C01", "0102", "01", "115200", "10.1.2.3", "255.0.0.0", "502", "0"}));
        QVERIFY(o.driver->Close());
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
        const ScopedPacing pacing([settleMs](Pacing &p) { p.settlePauseMs = settleMs; });
        OpenedVq40 o(ModbusSim::vq40n(), SimEndpoint::Link::Tcp);
        QString message;
        QElapsedTimer clock;
        clock.start();
        QVERIFY(o.driver->SetSystemInfo("07", "115200", "10.1.2.3", "255.0.0.0", "502", "9", message));
        const qint64 elapsed = clock.elapsed();
        const QList<SimLogEntry> log = o.peer.endpoint->log();
        QCOMPARE(log.size(), 5);
        if (settleMs == 0) {
            QVERIFY2(elapsed < 500, qPrintable(QString::number(elapsed)));
            return;
        }
        for (int i = 1; i < log.size(); ++i) {
            const qint64 gap = log.at(i).atMs - log.at(i - 1).atMs;
            QVERIFY2(gap >= settleMs - 20 && gap < settleMs + 500, qPrintable(QString::number(gap)));
        }
    }

};

TOVREL_TEST_MAIN(Vq40nTest)
#include "tst_vq40n.moc"
