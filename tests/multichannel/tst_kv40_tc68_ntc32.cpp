// The KV40 68-channel thermocouple logger and the KV40 32-channel thermistor logger against their
// simulator models over a pty and over TCP (the thermocouple logger in RTU frames on both): the
// opening, the float bulk reads and their faults, the channel set-up with its bitmaps, the
// coefficients and the settings at their registers.
#include "CollectionKV40_NTC_32CH.h"
#include "CollectionKV40_TC_68CH.h"
#include "Kv40TcNtcSim.h"
#include "ModbusPacing.h"
#include "ModbusSimModels.h"
#include "MultiChannelScenarios.h"
#include "ScopedPacing.h"
#include "TestMain.h"

#include <QRegularExpression>

using namespace tovrel::test;

namespace {
using OpenedTc = Opened<CollectionKV40_TC_68CH>;
using OpenedNtc = Opened<CollectionKV40_NTC_32CH>;

// A thermocouple channel, type K in ℃ unless given otherwise; its wire is always Auto.
Struct_Channel tc(quint32 number, const QString &unit = Celsius, const QString &type = QStringLiteral("K"))
{
    return channel(number, Thermocouple, type, Vocabulary::Auto, unit);
}

// A thermistor channel with function Rt, in ℃ and two-wire unless given otherwise.
Struct_Channel ntc(quint32 number, const QString &unit = Celsius, const QString &wire = TwoWire)
{
    return channel(number, Thermistor, Rt, wire, unit);
}

// The thermocouple simulator model, with its dialect changed by the optional callback.
std::unique_ptr<ModbusSimProtocol> tcSim(const std::function<void(ModbusSimDialect &)> &change = {})
{
    return withDialect(ModbusSim::kv40Tc68(), change);
}

// The thermistor simulator model, with its dialect changed by the optional callback.
std::unique_ptr<ModbusSimProtocol> ntcSim(const std::function<void(ModbusSimDialect &)> &change = {})
{
    return withDialect(ModbusSim::kv40Ntc32(), change);
}

// The seeded values as the loggers keep them, in floats.
QList<double> seeded(const QList<int> &numbers, double (*value)(int))
{
    // The true flag rounds each value through float, as the bulk reads return it; the mixed rows
    // do the same by hand with double(float(...)).
    return seededValues(numbers, value, true);
}

std::unique_ptr<CollectionMultiChannel> driverOf(const QString &model)
{
    // Any model name other than KV40-TC gets the 32-channel thermistor driver.
    if (model == QLatin1String("KV40-TC"))
        return std::make_unique<CollectionKV40_TC_68CH>();
    return std::make_unique<CollectionKV40_NTC_32CH>();
}

// A driver whose link is brought up without the opening's probe: no address known.
template<class Driver> struct LinkedOnly : Driver
{
    bool linkUp(const SimEndpoint &endpoint, QString &result)
    {
        // Opens the driver's link straight over the network kind, using the endpoint's address and
        // port, and skips the probe, so no device address is ever set.
        return this->openModbusLink(ToolComm::networkKind(), endpoint.address(),
                                    QString::number(endpoint.port()), result);
    }
};

// A request's frame without its CRC, as the log shows it.
QStringList frames(const QStringList &requests)
{
    QStringList out;
    for (const QString &request : requests)
        out << request.left(request.size() - 4);
    return out;
}
} // namespace

class Kv40TcNtc32Test : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { noLoggerPauses(); }

    // ---- the 68-channel thermocouple logger ----

    // RTU frames on both links, the address learned from any reply, the model at 0x0014.
    void tcOpen_data()
    {
        QTest::addColumn<SimEndpoint::Link>("link");
        QTest::addColumn<int>("address");
        QTest::newRow("pty") << SimEndpoint::Link::Pty << 1;
        QTest::newRow("tcp, rtu frames") << SimEndpoint::Link::Tcp << 1;
        QTest::newRow("tcp, logger at 05") << SimEndpoint::Link::Tcp << 5;
    }
    void tcOpen()
    {
        QFETCH(SimEndpoint::Link, link);
        QFETCH(int, address);
        OpenedTc o(tcSim([&](ModbusSimDialect &d) { d.address = quint8(address); }), link);
        QVERIFY2(o.opened, qPrintable(o.openResult));
        QCOMPARE(o.openResult, QStringLiteral("DAQ-TC68CH"));
        QVERIFY(o.driver->rtuFraming());
        const QString at = QString::asprintf("%02X", address);
        // The open first reads one register at 0x0001 from address 00, then the model as five
        // registers at 0x0014 from the address that answered, so a logger at 05 gets its model
        // request at 05.
        QCOMPARE(o.openRequests, (QStringList{rtuRequest("000300010001"), rtuRequest(at + "0300140005")}));
    }

    // No answer in RTU: no Modbus TCP probe follows.
    void tcOpenNeverProbesInTcp()
    {
        ModbusPeer peer(tcSim(), SimEndpoint::Link::Tcp);
        // The peer never answers, so each probe runs out without a reply.
        peer.endpoint->setSilent(true);
        CollectionKV40_TC_68CH driver;
        QCOMPARE(identified(peer, driver), QStringList{"Address Error"});
        // After the 00 probe gets no answer the driver tries 01 once and then stops, and the
        // result reads Address Error.
        QCOMPARE(peer.requests(), (QStringList{rtuRequest("000300010001"), rtuRequest("010300010001")}));
    }

    // The last channel 68 asks for 0x88 registers, a reply of 277 bytes; ℃ from 0x00B3, mV from
    // 0x002B, the temperatures first.
    void tcBulkRead_data()
    {
        QTest::addColumn<SimEndpoint::Link>("link");
        QTest::addColumn<QList<Struct_Channel>>("channels");
        QTest::addColumn<QStringList>("requests");
        QTest::addColumn<QList<double>>("values");
        // Each case runs on both links, since the thermocouple driver keeps RTU frames on TCP as
        // well.
        for (const auto &[name, link] :
             {std::pair<const char *, SimEndpoint::Link>{"pty", SimEndpoint::Link::Pty},
              {"tcp", SimEndpoint::Link::Tcp}}) {
            // All 68 in ℃ is one request of 0x88 = 136 registers from 0x00B3, two per float; the
            // reply is 3 + 272 + 2 = 277 bytes. Only the two first and two last values are
            // compared.
            QTest::addRow("%s, all 68 in ℃", name)
                << link << channelsUpTo(68, [](quint32 n) { return tc(n); }) << QStringList{"010300B30088"}
                << seeded({1, 2, 67, 68}, ModbusSim::channelTemperature);
            // mV only, channels 3 and 9: 0x12 = 18 registers from 0x002B, two per float up to
            // channel 9. 0x00B3 − 0x002B = 0x88, so the ℃ block starts one full 68-channel block
            // later.
            QTest::addRow("%s, mV only", name)
                << link << QList<Struct_Channel>{tc(3, MilliVolt), tc(9, MilliVolt)}
                << QStringList{"0103002B0012"} << seeded({3, 9}, ModbusSim::channelVoltage);
            // In the mixed case both requests span up to channel 4, the last in the list, at
            // 0x0008 = 4 × 2 registers, with the temperatures asked first. The values keep the
            // list's order.
            QTest::addRow("%s, mixed", name)
                << link << QList<Struct_Channel>{tc(2, MilliVolt), tc(4)}
                << QStringList{"010300B30008", "0103002B0008"}
                << QList<double>{double(float(ModbusSim::channelVoltage(1))),
                                 double(float(ModbusSim::channelTemperature(3)))};
        }
    }
    void tcBulkRead()
    {
        QFETCH(SimEndpoint::Link, link);
        QFETCH(QList<Struct_Channel>, channels);
        QFETCH(QStringList, requests);
        QFETCH(QList<double>, values);
        OpenedTc o(tcSim(), link);
        QVERIFY2(o.opened, qPrintable(o.openResult));
        QVERIFY(o.run([&](auto &d) { return d.SetScanInfo(Vocabulary::Standard, 1.0, channels); }));
        QVERIFY(o.peer.requests().isEmpty()); // the set-up sends nothing
        QList<double> got;
        QVERIFY(o.run([&](auto &d) { return d.ReadValues(got); }));
        // The frames without their CRC must match the expected list exactly and in order.
        QCOMPARE(frames(o.peer.requests()), requests);
        if (channels.size() == 68) // the first two and the last two
            got = {got.at(0), got.at(1), got.at(66), got.at(67)};
        QCOMPARE(got, values);
    }

    // Handed as 5, 2: the requests cover two channels, so channel 5 has no value.
    void tcDescendingListFails()
    {
        OpenedTc o(tcSim(), SimEndpoint::Link::Pty);
        QVERIFY(o.opened);
        QVERIFY(o.run([&](auto &d) { return d.SetScanInfo(Vocabulary::Standard, 1.0, {tc(5), tc(2)}); }));
        QList<double> values;
        QVERIFY(!o.run([&](auto &d) { return d.ReadOneScan(values); }));
        // Only the temperature request goes out, 0x0004 registers, two floats.
        QCOMPARE(frames(o.peer.requests()), QStringList{"010300B30004"});
    }

    // A bulk reply whose CRC is wrong, or that comes from another address, is never a scan.
    void tcFaultyBulkReply_data()
    {
        QTest::addColumn<bool>("badCrc");
        QTest::addColumn<bool>("from01");
        QTest::addColumn<QString>("log");
        // Each row names the debug line that the driver logs for its fault; ignoreMessage fails
        // the test if that line never comes.
        QTest::newRow("wrong crc") << true << false << QStringLiteral("^Crc失败：");
        QTest::newRow("reply from 01, logger at 05") << false << true << QStringLiteral("^读取失败：");
    }
    void tcFaultyBulkReply()
    {
        QFETCH(bool, badCrc);
        QFETCH(bool, from01);
        QFETCH(QString, log);
        OpenedTc o(tcSim([&](ModbusSimDialect &d) {
                       // from01 puts the logger at 05 and makes its bulk reply come from 01, while
                       // badCrc spoils the CRC of replies that start at the temperature block.
                       d.address = from01 ? 5 : 1;
                       d.blockFrom01 = from01;
                       if (badCrc)
                           d.badCrcStarts = {ModbusSim::Kv40Tc::Temperatures};
                   }),
                   SimEndpoint::Link::Tcp);
        QVERIFY2(o.opened, qPrintable(o.openResult));
        QVERIFY(o.run([&](auto &d) { return d.SetScanInfo(Vocabulary::Standard, 1.0, {tc(1), tc(68)}); }));
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression(log));
        QVERIFY(!o.run([&](auto &d) { return call::readValues().run(d); }));
        QCOMPARE(o.peer.requests().size(), 1); // one try
    }

    // At 2400 baud the 277 bytes take 1.15 s on the line: the wait counts them.
    void tcSlowLinkFullRead()
    {
        // All 68 channels are read over the slow line; the last value is seed index 67, rounded
        // through float.
        const QList<double> values = slowLineFullRead<CollectionKV40_TC_68CH>(
            tcSim(), Vocabulary::Standard, channelsUpTo(68, [](quint32 n) { return tc(n); }));
        QCOMPARE(values.size(), 68);
        QCOMPARE(values.last(), double(float(ModbusSim::channelTemperature(67))));
    }

    void tcGetChannel_data()
    {
        QTest::addColumn<quint16>("code");
        QTest::addColumn<QString>("range");
        // The type lies in the high byte of the TcType register: 0x00 gives B, 0x03 gives K and
        // 0x07 gives T. A code of 0x08 or a nonzero low byte gives no type, which is an empty
        // Range.
        QTest::newRow("0300 K") << quint16(0x0300) << QStringLiteral("K");
        QTest::newRow("0000 B") << quint16(0x0000) << QStringLiteral("B");
        QTest::newRow("0700 T") << quint16(0x0700) << QStringLiteral("T");
        QTest::newRow("0800 unknown") << quint16(0x0800) << QString();
        QTest::newRow("0301 unknown") << quint16(0x0301) << QString();
    }
    void tcGetChannel()
    {
        QFETCH(quint16, code);
        QFETCH(QString, range);
        OpenedTc o(tcSim(), SimEndpoint::Link::Pty);
        QVERIFY(o.opened);
        o.peer.sim->setRegisters(ModbusSim::Kv40Tc::TcType, {code});
        // Channels 1, 9 and 68 on; 69 to 80 set too, which the logger does not have.
        o.peer.sim->setBytes(ModbusSim::Kv40Tc::ChannelState, QByteArray::fromHex("010100000000000018ff"));
        QList<Struct_Channel> channels{tc(9, MilliVolt), tc(20, MilliVolt)};
        // GetChannel rebuilds the list from the bitmap. Channel 20 is off and drops out, channel 9
        // keeps the mV of its passed entry, and channels 1 and 68, which were not passed, come
        // back in ℃; all of them share the one type.
        QVERIFY(o.run([&](auto &d) { return d.GetChannel(channels); }));
        QCOMPARE(described(channels),
                 (QStringList{"1 热电偶 " + range + " Auto ℃", "9 热电偶 " + range + " Auto mV",
                              "68 热电偶 " + range + " Auto ℃"}));
        // The type is read first, one register at 0x000E, and then the bitmap, five registers at
        // 0x0003.
        QCOMPARE(frames(o.peer.requests()), (QStringList{"0103000E0001", "010300030005"}));
    }

    void tcSetChannel_data() { addLinkRows(); }
    void tcSetChannel()
    {
        QFETCH(SimEndpoint::Link, link);
        OpenedTc o(tcSim(), link);
        QVERIFY(o.opened);
        QString error;
        const QString t = QStringLiteral("T");
        // Both channels take type T, because a set-up with two types is refused.
        const QList<Struct_Channel> set{tc(1, Celsius, t), tc(9, MilliVolt, t)};
        QVERIFY2(o.run([&](auto &d) { return d.SetChannel(set, error); }), qPrintable(error));
        // Type T is written alone with function 06 as 0x0700. The bitmap follows with function 16
        // as five registers, 0x0A bytes, with channels 1 and 9 on.
        QCOMPARE(frames(o.peer.requests()), (QStringList{"0106000E0700", "011000030005"
                                                                         "0A"
                                                                         "01010000000000000000"}));
        QCOMPARE(o.peer.sim->registers(ModbusSim::Kv40Tc::TcType, 1), QVector<quint16>{0x0700});
        QCOMPARE(o.peer.sim->bytes(ModbusSim::Kv40Tc::ChannelState, 5).toHex(),
                 QByteArray("01010000000000000000"));

        // Read back, the set-up passes its own check.
        QList<Struct_Channel> back{tc(9, MilliVolt)};
        QVERIFY(o.run([&](auto &d) { return d.GetChannel(back); }));
        QCOMPARE(described(back), (QStringList{"1 热电偶 T Auto ℃", "9 热电偶 T Auto mV"}));
        QVERIFY2(o.run([&](auto &d) { return d.SetChannel(back, error); }), qPrintable(error));
    }

    // The logger takes its set-up in the pause after the bitmap write; a failed write has none.
    void tcPauseAfterSetChannel()
    {
        // The pacing is changed so that the thermocouple set-up pause lasts 400 ms for this test.
        const ScopedPacing pause([](ModbusPacing &p) { p.thermocoupleSetupPauseMs = 400; });
        OpenedTc o(tcSim(), SimEndpoint::Link::Tcp);
        QVERIFY(o.opened);
        QString error;
        QElapsedTimer timer;
        timer.start();
        QVERIFY(o.run([&](auto &d) { return d.SetChannel({tc(1)}, error); }));
        const qint64 elapsed = timer.elapsed();
        // The call returns only after the pause, so at least 400 ms pass; the bitmap write is the
        // last of its two requests.
        QVERIFY2(elapsed >= 400, qPrintable(QString::number(elapsed)));
        const QList<SimLogEntry> log = o.peer.endpoint->log();
        QCOMPARE(log.size(), 2);
        QVERIFY(QString::fromLatin1(log.last().request.toHex()).startsWith(QStringLiteral("011000030005")));

        // With the bitmap write refused by exception 04, the call fails as Set State Error.
        o.peer.sim->setException(ModbusSim::Kv40Tc::ChannelState, 0x04);
        timer.restart();
        QVERIFY(!o.run([&](auto &d) { return d.SetChannel({tc(1)}, error); }));
        QCOMPARE(error, QStringLiteral("Set State Error！"));
        qInfo() << "refused set-up in" << timer.elapsed() << "ms";
        // The bitmap's exception is cleared, and the type write is refused instead.
        o.peer.sim->setException(ModbusSim::Kv40Tc::ChannelState, 0);
        o.peer.sim->setException(ModbusSim::Kv40Tc::TcType, 0x04);
        o.peer.endpoint->clearLog();
        QVERIFY(!o.run([&](auto &d) { return d.SetChannel({tc(1)}, error); }));
        QCOMPARE(error, QStringLiteral("Set Range Error！"));
        QCOMPARE(o.peer.requests().size(), 4); // four tries of the type write, no bitmap write
    }

    void tcCoefficientsAreFixed()
    {
        OpenedTc o(tcSim(), SimEndpoint::Link::Pty);
        QVERIFY(o.opened);
        Struct_Channel c = tc(5);
        c.A = QStringLiteral("1.5");
        // A coefficient text and an offset are set here, so the read shows that neither is kept.
        c.Offset_M = 2.0f;
        // Both calls succeed without sending a request. The read resets every text to 0 or NULL
        // and the offsets to 1 and 0.
        QVERIFY(o.run([&](auto &d) { return d.SetCoefficient(c); }));
        QVERIFY(o.run([&](auto &d) { return d.GetCoefficient(c); }));
        QCOMPARE(QStringList({c.A, c.B, c.C, c.D, c.R0, c.A4, c.B4, c.Parameter1, c.Parameter2}),
                 QStringList({"0", "0", "0", "0", "0", "0", "0", "NULL", "NULL"}));
        QCOMPARE(c.Offset_M, 1.0f);
        QCOMPARE(c.Offset_B, 0.0f);
        QVERIFY(o.peer.requests().isEmpty());
    }

    // The settings at their own registers: IP 0x0008, mask 0x000A, port 0x000C low byte first,
    // filter 0x000D, model 0x0014, version 0x0019.
    void tcSystemInfo_data() { addLinkRows(); }
    void tcSystemInfo()
    {
        QFETCH(SimEndpoint::Link, link);
        OpenedTc o(tcSim(), link);
        QVERIFY(o.opened);
        // The defaults read as eight fields in GetSystemInfo order.
        QCOMPARE(systemInfoFields(o), QStringList({"DAQ-TC68CH", "0203", "01", "9600", "192.168.1.150",
                                                   "255.255.255.0", "5000", "3"}));
        // Port 5000 is 0x1388, kept low byte first as 88 13.
        QCOMPARE(o.peer.sim->bytes(ModbusSim::Kv40Tc::NetPort, 1).toHex(), QByteArray("8813"));

        QVERIFY(applySettings(o, {"07", "57600", "10.0.0.9", "255.255.0.0", "4660", "15"}).first);
        // Address 07 and 57600 land as 0x0700 at 0x0001 and 0x0600 at 0x0002, each value in the
        // high byte, so 57600 is index 6.
        QCOMPARE(o.peer.sim->registers(0x0001, 2), (QVector<quint16>{0x0700, 0x0600}));
        QCOMPARE(o.peer.sim->bytes(ModbusSim::Kv40Tc::NetIP, 4).toHex(), QByteArray("0a000009ffff0000"));
        // Port 4660 = 0x1234 lands as 34 12, and filter 15 as 0f 00 in the register after it.
        QCOMPARE(o.peer.sim->bytes(ModbusSim::Kv40Tc::NetPort, 2).toHex(), QByteArray("3412"
                                                                                      "0f00"));
        QCOMPARE(o.driver->deviceAddress(), QStringLiteral("01")); // taken at the next opening
        // setNetPort writes only the port register, putting back 88 13.
        QVERIFY(o.run([&](auto &d) { return d.setNetPort(QStringLiteral("5000")); }));
        QCOMPARE(o.peer.sim->bytes(ModbusSim::Kv40Tc::NetPort, 1).toHex(), QByteArray("8813"));

        // A baud index beyond the list of seven.
        o.peer.sim->setRegisters(0x0002, {0x0700});
        QVERIFY(!readSystemInfo(o).read);
    }

    // A value the logger cannot take is refused before the first write.
    void tcSettingsCheckedFirst()
    {
        OpenedTc o(tcSim(), SimEndpoint::Link::Pty);
        QVERIFY(o.opened);
        // An octet of 256 is refused, and 115200 is not in this logger's baud list.
        checkSettingsRefused(o, {"02", "9600", "192.168.1.256", "255.255.255.0", "5000", "0"});
        checkSettingsRefused(o, {"02", "115200", "192.168.1.2", "255.255.255.0", "5000", "0"});
    }

    // ---- the 32-channel thermistor logger ----

    void ntcOpen_data()
    {
        QTest::addColumn<SimEndpoint::Link>("link");
        QTest::addColumn<int>("framing");
        QTest::addColumn<QByteArray>("model");
        QTest::addColumn<QString>("result");
        QTest::addColumn<bool>("rtu");
        // The model text passes when it starts as DAQ and its sixth character is A, so DAQxyA
        // passes. DAQ-NB32CH and KAQ-NA32CH fail, and DAQ-A has only five characters.
        QTest::newRow("pty") << SimEndpoint::Link::Pty << int(ModbusSimFraming::Auto)
                             << QByteArray("DAQ-NA32CH") << "DAQ-NA32CH" << true;
        QTest::newRow("tcp rtu frames") << SimEndpoint::Link::Tcp << int(ModbusSimFraming::Auto)
                                        << QByteArray("DAQxyA") << "DAQxyA" << true;
        QTest::newRow("tcp mbap") << SimEndpoint::Link::Tcp << int(ModbusSimFraming::Tcp)
                                  << QByteArray("DAQ-NA32CH") << "DAQ-NA32CH" << false;
        QTest::newRow("sixth not A") << SimEndpoint::Link::Pty << int(ModbusSimFraming::Auto)
                                     << QByteArray("DAQ-NB32CH") << "ID Error" << true;
        QTest::newRow("five characters") << SimEndpoint::Link::Pty << int(ModbusSimFraming::Auto)
                                         << QByteArray("DAQ-A") << "ID Error" << true;
        QTest::newRow("not DAQ") << SimEndpoint::Link::Tcp << int(ModbusSimFraming::Auto)
                                 << QByteArray("KAQ-NA32CH") << "ID Error" << true;
    }
    void ntcOpen()
    {
        QFETCH(SimEndpoint::Link, link);
        QFETCH(int, framing);
        QFETCH(QByteArray, model);
        QFETCH(QString, result);
        QFETCH(bool, rtu);
        auto sim = ntcSim([&](ModbusSimDialect &d) { d.framing = ModbusSimFraming(framing); });
        // The model text is written at 0x0011, padded with NUL bytes to 10 bytes, which is five
        // registers.
        sim->setBytes(0x0011, model.leftJustified(10, '\0'));
        ModbusPeer peer(std::move(sim), link);
        CollectionKV40_NTC_32CH driver;
        QString got;
        // The open succeeds exactly when the expected result is the model text itself; otherwise
        // the result reads ID Error.
        QCOMPARE(onWorker([&] { return peer.open(driver, got); }), result == QString::fromLatin1(model));
        QCOMPARE(got, result);
        // With Tcp framing the driver drops RTU framing; with Auto framing it keeps RTU frames on
        // either link.
        QCOMPARE(driver.rtuFraming(), rtu);
    }

    // The last channel 32: 0xC0 registers from 0x0019, 389 bytes, the float at 11 + 12 (j − 1);
    // resistances as floats from 0x00D9 after the 30 ms gap.
    void ntcBulkRead_data()
    {
        QTest::addColumn<SimEndpoint::Link>("link");
        QTest::addColumn<int>("framing");
        QTest::addColumn<int>("address");
        QTest::addColumn<QList<Struct_Channel>>("channels");
        QTest::addColumn<QStringList>("pdus");
        QTest::addColumn<QList<double>>("values");
        const auto all = channelsUpTo(32, [](quint32 n) { return ntc(n); });
        const QList<double> ends = seeded({1, 2, 31, 32}, ModbusSim::channelTemperature);
        // All 32 is 0xC0 = 192 registers from 0x0019, six per channel, giving a reply of 3 + 384 +
        // 2 = 389 bytes. The resistance block at 0x00D9 begins right after it, since 0x0019 + 0xC0
        // = 0x00D9.
        QTest::newRow("pty, all 32") << SimEndpoint::Link::Pty << int(ModbusSimFraming::Auto) << 1 << all
                                     << QStringList{"0300190 0C0"} << ends;
        QTest::newRow("tcp rtu, all 32") << SimEndpoint::Link::Tcp << int(ModbusSimFraming::Auto) << 1 << all
                                         << QStringList{"0300190 0C0"} << ends;
        QTest::newRow("tcp mbap, all 32") << SimEndpoint::Link::Tcp << int(ModbusSimFraming::Tcp) << 1 << all
                                          << QStringList{"0300190 0C0"} << ends;
        QTest::newRow("pty, logger at 05") << SimEndpoint::Link::Pty << int(ModbusSimFraming::Auto) << 5
                                           << all << QStringList{"0300190 0C0"} << ends;
        // Ω only, up to channel 7: 0x0E = 14 registers from 0x00D9, two per float.
        QTest::newRow("ohm only") << SimEndpoint::Link::Tcp << int(ModbusSimFraming::Auto) << 1
                                  << QList<Struct_Channel>{ntc(2, Ohm), ntc(7, Ohm)}
                                  << QStringList{"0300D9 000E"}
                                  << seeded({2, 7}, ModbusSim::channelResistance);
        // In the mixed case both blocks span up to channel 5: 0x1E = 30 = 5 × 6 temperature
        // registers, then 0x0A = 10 = 5 × 2 resistance registers. The values follow the list
        // order.
        QTest::newRow("mixed") << SimEndpoint::Link::Pty << int(ModbusSimFraming::Auto) << 1
                               << QList<Struct_Channel>{ntc(3, Ohm), ntc(5)}
                               << QStringList{"030019 001E", "0300D9 000A"}
                               << QList<double>{double(float(ModbusSim::channelResistance(2))),
                                                double(float(ModbusSim::channelTemperature(4)))};
    }
    void ntcBulkRead()
    {
        QFETCH(SimEndpoint::Link, link);
        QFETCH(int, framing);
        QFETCH(int, address);
        QFETCH(QList<Struct_Channel>, channels);
        QFETCH(QStringList, pdus);
        QFETCH(QList<double>, values);
        OpenedNtc o(ntcSim([&](ModbusSimDialect &d) {
                        d.framing = ModbusSimFraming(framing);
                        d.address = quint8(address);
                    }),
                    link);
        QVERIFY2(o.opened, qPrintable(o.openResult));
        QVERIFY(o.run([&](auto &d) { return d.SetScanInfo(Vocabulary::Standard, 0.1, channels); }));
        QList<double> got;
        QVERIFY(o.run([&](auto &d) { return d.ReadValues(got); }));
        QStringList expected;
        for (QString pdu : pdus) {
            // The spaces in the PDU text are only for reading. The row's address goes in front,
            // and the frame is built in whatever framing the driver settled on.
            const QString frame = QString::asprintf("%02X", address) + pdu.remove(QLatin1Char(' '));
            expected << framedRequest(o.driver->rtuFraming(), frame);
        }
        QCOMPARE(o.peer.requests(), expected);
        if (channels.size() == 32)
            got = {got.at(0), got.at(1), got.at(30), got.at(31)};
        QCOMPARE(got, values);
    }

    // The temperatures first, then the gap, then the resistances.
    void ntcScanGap()
    {
        // The pacing is changed so that the scan gap lasts 300 ms.
        const ScopedPacing gap([](ModbusPacing &p) { p.scanGapMs = 300; });
        OpenedNtc o(ntcSim(), SimEndpoint::Link::Tcp);
        QVERIFY(o.opened);
        QVERIFY(o.run([&](auto &d) {
            return d.SetScanInfo(Vocabulary::Standard, 0.1, {ntc(1), ntc(2, Ohm)});
        }));
        QList<double> values;
        QVERIFY(o.run([&](auto &d) { return d.ReadValues(values); }));
        const QList<SimLogEntry> log = o.peer.endpoint->log();
        QCOMPARE(log.size(), 2);
        // The log's timestamps show at least the 300 ms gap between the temperature request and
        // the resistance request.
        QVERIFY(log.at(1).atMs - log.at(0).atMs >= 300);
    }

    void ntcChannelSetup_data() { addLinkRows(); }
    void ntcChannelSetup()
    {
        QFETCH(SimEndpoint::Link, link);
        OpenedNtc o(ntcSim(), link);
        QVERIFY(o.opened);
        // These are channels 1 to 12; channels 1 and 10 become four-wire, and channel 5 is
        // switched to Ω.
        QList<Struct_Channel> channels = channelsUpTo(12, [](quint32 n) { return ntc(n); });
        channels[0].Wire = FourWire;
        channels[9].Wire = FourWire;
        channels[4].Unit = Ohm;
        QString error;
        QVERIFY2(o.run([&](auto &d) { return d.SetChannel(channels, error); }), qPrintable(error));
        QCOMPARE(o.peer.sim->bytes(ModbusSim::Kv40Ntc32::WireMask, 2).toHex(), QByteArray("01020000"));
        QCOMPARE(o.peer.sim->bytes(0x0003, 2).toHex(), QByteArray("ff0f0000"));
        // There are exactly two writes, with the wire mask sent before the state bitmap.
        QCOMPARE(o.peer.sim->writes().size(), 2);
        QCOMPARE(o.peer.sim->writes().first().first, quint16(ModbusSim::Kv40Ntc32::WireMask));

        QList<Struct_Channel> back{ntc(5, Ohm)};
        QVERIFY(o.run([&](auto &d) { return d.GetChannel(back); }));
        // All 12 enabled channels come back. Channel 5 keeps the Ω of its passed entry, and
        // channel 10 is four-wire, as read from the mask.
        QCOMPARE(back.size(), 12);
        QCOMPARE(
            described(back.mid(0, 5)),
            (QStringList{"1 热敏电阻 R(T) 四线制 ℃", "2 热敏电阻 R(T) 二线制 ℃", "3 热敏电阻 R(T) 二线制 ℃",
                         "4 热敏电阻 R(T) 二线制 ℃", "5 热敏电阻 R(T) 二线制 Ω"}));
        QCOMPARE(back.at(9).Wire, FourWire);
        // The set-up that was read back passes SetChannel's own checks.
        QVERIFY2(o.run([&](auto &d) { return d.SetChannel(back, error); }), qPrintable(error));
    }

    // A wiring reply whose CRC fails is no wiring, whatever its length.
    void ntcWireMaskWithBadCrc()
    {
        OpenedNtc o(ntcSim([](ModbusSimDialect &d) { d.badCrcStarts = {ModbusSim::Kv40Ntc32::WireMask}; }),
                    SimEndpoint::Link::Pty);
        QVERIFY(o.opened);
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^Crc失败："));
        QStringList wires{QStringLiteral("kept")};
        // getWireMask fails and leaves the passed list untouched.
        QVERIFY(!o.run([&](auto &d) { return d.getWireMask(wires); }));
        QCOMPARE(wires, QStringList{QStringLiteral("kept")});
        QList<Struct_Channel> channels{ntc(1)};
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^Crc失败："));
        // GetChannel fails on the same bad reply and leaves the list at its passed size; each
        // failure logs its own CRC line.
        QVERIFY(!o.run([&](auto &d) { return d.GetChannel(channels); }));
        QCOMPARE(channels.size(), 1);
    }

    // Channel 2 at 0x0129, channel 32 at 0x0309; doubles round-trip exactly, whatever the Range.
    void ntcCoefficients_data() { addLinkRows(); }
    void ntcCoefficients()
    {
        QFETCH(SimEndpoint::Link, link);
        OpenedNtc o(ntcSim(), link);
        QVERIFY(o.opened);
        Struct_Channel c = ntc(32);
        QVERIFY(o.run([&](auto &d) { return d.GetCoefficient(c); }));
        // Channel 32's coefficients are 0x10 = 16 registers from 0x0309, which is four doubles.
        // Channel 2 lies at 0x0129, 0x1E0 = 480 = 30 × 16 registers earlier.
        QCOMPARE(frames(o.peer.requests()), QStringList{"010303090010"});
        // A and D are coefficients 0 and 3 of seed index 31, while R0 reads 0 and Parameter1 reads
        // NULL.
        QCOMPARE(QStringList({c.A, c.D, c.R0, c.Parameter1}),
                 QStringList({Coefficients::text(ModbusSim::channelCoefficient(31, 0)),
                              Coefficients::text(ModbusSim::channelCoefficient(31, 3)), "0", "NULL"}));

        Struct_Channel two = ntc(2);
        two.Range = QStringLiteral("Other");
        // Range Other does not move the coefficients. The fourth text, x, is not a number and is
        // written as 0.0.
        two = withTexts(two, {"1.234567890123E-03", "2.345678901234E-04", "-8.765432109876E-08", "x"});
        QVERIFY(o.run([&](auto &d) { return d.SetCoefficient(two); }));
        // onlyWrite gives the start and size of the one write: 16 registers at 0x0129.
        QCOMPARE(onlyWrite(o), std::make_pair(quint16(0x0129), 16));
        // The first double sits at +0, the third at +8 and the fourth at +12, four registers each.
        QCOMPARE(o.peer.sim->doubleAt(0x0129), 1.234567890123e-3);
        QCOMPARE(o.peer.sim->doubleAt(0x0129 + 8), -8.765432109876e-8);
        QCOMPARE(o.peer.sim->doubleAt(0x0129 + 12), 0.0);
        Struct_Channel back = ntc(2);
        QVERIFY(o.run([&](auto &d) { return d.GetCoefficient(back); }));
        QCOMPARE(coefficientTexts(back).mid(0, 4),
                 QStringList({Coefficients::text(1.234567890123e-3), Coefficients::text(2.345678901234e-4),
                              Coefficients::text(-8.765432109876e-8), Coefficients::text(0.0)}));
    }

    void ntcSystemInfo_data() { addLinkRows(); }
    void ntcSystemInfo()
    {
        QFETCH(SimEndpoint::Link, link);
        OpenedNtc o(ntcSim(), link);
        QVERIFY(o.opened);
        QCOMPARE(systemInfoFields(o), QStringList({"DAQ-NA32CH", "0102", "01", "115200", "192.168.1.150",
                                                   "255.255.255.0", "5000", "0"}));
        QVERIFY(applySettings(o, {"03", "230400", "10.1.2.3", "255.0.0.0", "502", "7"}).first);
        // Address 03 and 230400 land as 0x0300 and 0x0800.
        QCOMPARE(o.peer.sim->registers(0x0001, 2), (QVector<quint16>{0x0300, 0x0800}));
        QCOMPARE(o.peer.sim->bytes(0x0005, 4).toHex(), QByteArray("0a010203ff000000"));
        // Port 502 = 0x01F6 goes in as f6 01 at 0x0009, and filter 7 as 0x0700 in the next
        // register.
        QCOMPARE(o.peer.sim->registers(0x0009, 2), (QVector<quint16>{0xf601, 0x0700}));
    }

    // ---- both ----

    // No model request while no address is known: the link up, nothing probed yet.
    void noAddressNoRequest_data()
    {
        QTest::addColumn<QString>("model");
        QTest::newRow("KV40-TC") << QStringLiteral("KV40-TC");
        QTest::newRow("KV40-NTC-32CH") << QStringLiteral("KV40-NTC-32CH");
    }
    void noAddressNoRequest()
    {
        QFETCH(QString, model);
        ModbusPeer peer(ModbusSim::createMultiChannel(model), SimEndpoint::Link::Tcp);
        std::unique_ptr<CollectionMultiChannel> driver;
        QString result;
        if (model == QLatin1String("KV40-TC")) {
            auto linked = std::make_unique<LinkedOnly<CollectionKV40_TC_68CH>>();
            // linkUp opens the link without the probe, so the driver has no address.
            QVERIFY(onWorker([&] { return linked->linkUp(*peer.endpoint, result); }));
            driver = std::move(linked);
        } else {
            auto linked = std::make_unique<LinkedOnly<CollectionKV40_NTC_32CH>>();
            QVERIFY(onWorker([&] { return linked->linkUp(*peer.endpoint, result); }));
            driver = std::move(linked);
        }
        QVERIFY(driver->IsOpen());
        SystemInfo kept;
        kept.serial = QStringLiteral("kept");
        kept.address = QStringLiteral("x");
        // With no address, readSystemInfo sends nothing and fails. It clears the address and
        // leaves the other fields it was handed as they were.
        const SystemInfo info = onWorker([&] { return readSystemInfo(*driver, kept); });
        QVERIFY(!info.read);
        QVERIFY(info.address.isEmpty());
        QCOMPARE(info.serial, QStringLiteral("kept"));
        QList<double> values;
        // ReadValues fails as well, and not a single request reaches the peer.
        QVERIFY(!onWorker([&] { return driver->ReadValues(values); }));
        QVERIFY(peer.requests().isEmpty());
        onWorker([&] { return driver->Close(); });
    }

    void setChannelRefused_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QList<Struct_Channel>>("channels");
        QTest::addColumn<QString>("error");
        const QString tc68 = QStringLiteral("KV40-TC");
        // Two thermocouple types in one set-up are refused, since the logger holds a single type.
        QTest::newRow("KV40-TC K and J")
            << tc68 << QList<Struct_Channel>{tc(1), tc(2, Celsius, QStringLiteral("J"))}
            << QStringLiteral("通道功能不许超过1个！");
        QTest::newRow("KV40-TC unknown type")
            << tc68 << QList<Struct_Channel>{tc(3, Celsius, QStringLiteral("X"))}
            << QStringLiteral("3:Range Error！");
        // A thermocouple channel takes ℃ or mV, and Ω is refused as a unit error.
        QTest::newRow("KV40-TC ohm") << tc68 << QList<Struct_Channel>{tc(4, Ohm)}
                                     << QStringLiteral("4:Unit Error！");
        QTest::newRow("KV40-TC channel 69")
            << tc68 << QList<Struct_Channel>{tc(69)} << QStringLiteral("69:Type Error！");
        // An empty set-up is refused as a whole, without a channel number.
        QTest::newRow("KV40-TC empty") << tc68 << QList<Struct_Channel>{} << QStringLiteral("No Channel！");
        const QString ntc32 = QStringLiteral("KV40-NTC-32CH");
        Struct_Channel tr = ntc(2);
        tr.Range = Tr;
        // The thermistor logger refuses T(R), three-wire and channel 33, each error naming the
        // first channel at fault.
        QTest::newRow("KV40-NTC-32CH T(R)")
            << ntc32 << QList<Struct_Channel>{ntc(1), tr} << QStringLiteral("2:Range Error！");
        QTest::newRow("KV40-NTC-32CH three-wire")
            << ntc32 << QList<Struct_Channel>{ntc(3, Celsius, ThreeWire)} << QStringLiteral("3:Wire Error！");
        QTest::newRow("KV40-NTC-32CH channel 33")
            << ntc32 << QList<Struct_Channel>{ntc(33)} << QStringLiteral("33:Type Error！");
    }
    void setChannelRefused()
    {
        QFETCH(QString, model);
        QFETCH(QList<Struct_Channel>, channels);
        QFETCH(QString, error);
        // The simulator comes from the model name and the driver from driverOf, so one body covers
        // both loggers.
        Opened<CollectionMultiChannel> o(ModbusSim::createMultiChannel(model), SimEndpoint::Link::Pty,
                                         driverOf(model));
        QVERIFY(o.opened);
        QCOMPARE(refusedSetup(o, channels), error);
    }

    // A peer sending bytes without end: every call fails within its limit, nothing crashes.
    void garbagePeer_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<SimEndpoint::Link>("link");
        QTest::newRow("KV40-TC tcp") << QStringLiteral("KV40-TC") << SimEndpoint::Link::Tcp;
        QTest::newRow("KV40-TC pty") << QStringLiteral("KV40-TC") << SimEndpoint::Link::Pty;
        QTest::newRow("KV40-NTC-32CH tcp") << QStringLiteral("KV40-NTC-32CH") << SimEndpoint::Link::Tcp;
    }
    void garbagePeer()
    {
        QFETCH(QString, model);
        QFETCH(SimEndpoint::Link, link);
        const bool thermocouple = model == QLatin1String("KV40-TC");
        Opened<CollectionMultiChannel> o(ModbusSim::createMultiChannel(model), link, driverOf(model));
        QVERIFY2(o.opened, qPrintable(o.openResult));
        const Struct_Channel first = thermocouple ? tc(1) : ntc(1);
        // The last channel's unit is mV or Ω, so the scan touches both value blocks.
        const Struct_Channel last = thermocouple ? tc(68, MilliVolt) : ntc(32, Ohm);
        QVERIFY(o.run([&](auto &d) { return d.SetScanInfo(Vocabulary::Standard, 1.0, {first, last}); }));
        QList<DriverCall> calls{call::readValues(), call::getChannel(), call::setChannel({first}),
                                call::getSystemInfo()};
        // Only the thermistor logger reads coefficients from the device; the thermocouple driver
        // sends nothing for them.
        if (!thermocouple)
            calls << call::getCoefficient(ntc(2));
        const auto outcomes = againstGarbage(o, calls);
        // Every call fails against the garbage peer, and logTimes records how long each one took.
        QCOMPARE(succeeded(outcomes), QStringList());
        logTimes(outcomes);
    }
};

TOVREL_TEST_MAIN(Kv40TcNtc32Test)
#include "tst_kv40_tc68_ntc32.moc"
