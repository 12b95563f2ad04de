// The PN7A thermometer module against its simulator model over a pty and as RTU over TCP:
// identification by Read Device Identification, settings by function 06, coefficients, scans and
// the fixed channel set-up.
#include "CollectionPN7A.h"
#include "ModbusSimModels.h"
#include "MultiChannelScenarios.h"
#include "Pn7aSim.h"
#include "TestMain.h"

using namespace tovrel::test;
using namespace ModbusSim;

namespace {
// PN7A channels are only ever thermistors with R(T) and Auto wiring, so only number and unit vary.
Struct_Channel ntc(quint32 number, const QString &unit = Celsius)
{
    return channel(number, Thermistor, Rt, Auto, unit);
}

// The broadcast probe reads register 0x0000, where the module keeps its address.
const QString Probe00 = rtuRequest("000300000001");
const QString Probe01 = rtuRequest("010300000001");
// Function 2b, MEI type 0e, read code 01 and object 00: a Read Device Identification request for
// the basic objects.
const QString Identify = rtuRequest("012b0e0100");
// The model text is five registers at 0x0010.
const QString Model = rtuRequest("010300100005");

struct OpenedPn7a : Opened<CollectionPN7A, Pn7aSim>
{
    // Defaults to a pty, the link most rows use.
    explicit OpenedPn7a(SimEndpoint::Link link = SimEndpoint::Link::Pty)
        : Opened<CollectionPN7A, Pn7aSim>(ModbusSim::pn7a(), link)
    {
    }
};
} // namespace

class Pn7aTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { noModulePauses(); }

    // The identity rests on the vendor and product texts at their fixed places in a reply of
    // exactly 58 digits; the model text itself is not tested and ends at its first zero byte.
    void identification_data()
    {
        QTest::addColumn<SimEndpoint::Link>("link");
        QTest::addColumn<QByteArray>("vendor");
        QTest::addColumn<QByteArray>("product");
        QTest::addColumn<QByteArray>("revision");
        QTest::addColumn<QByteArray>("model");
        QTest::addColumn<QString>("result");
        QTest::addColumn<QStringList>("requests");
        // An accepted opening reads the model text after identification; a refused one stops after
        // the identification request.
        const QStringList opening{Probe00, Identify, Model};
        const QStringList refused{Probe00, Identify};
        const QByteArray text("PN7A-NTC  ");
        QTest::newRow("pty") << SimEndpoint::Link::Pty << QByteArray("LOSKE") << QByteArray("5127Q")
                             << QByteArray("V2.10") << text << "PN7A-NTC  " << opening;
        QTest::newRow("rtu over tcp") << SimEndpoint::Link::Tcp << QByteArray("LOSKE") << QByteArray("5127Q")
                                      << QByteArray("V2.10") << text << "PN7A-NTC  " << opening;
        // The model text is never compared with anything, so any text is accepted once vendor and
        // product match.
        QTest::newRow("any model text") << SimEndpoint::Link::Tcp << QByteArray("LOSKE") << QByteArray("5127Q")
                                        << QByteArray("V2.10") << QByteArray("DAQ-XYZ123") << "DAQ-XYZ123"
                                        << opening;
        // The text is cut at the first zero byte, so six trailing zeros leave "PN7A".
        QTest::newRow("model text zero padded")
            << SimEndpoint::Link::Pty << QByteArray("LOSKE") << QByteArray("5127Q") << QByteArray("V2.10")
            << (QByteArray("PN7A") + QByteArray(6, '\0')) << "PN7A" << opening;
        QTest::newRow("wrong vendor") << SimEndpoint::Link::Pty << QByteArray("LOSKF") << QByteArray("5127Q")
                                      << QByteArray("V2.10") << text << "Version Error" << refused;
        QTest::newRow("wrong product") << SimEndpoint::Link::Tcp << QByteArray("LOSKE") << QByteArray("5127R")
                                       << QByteArray("V2.10") << text << "Version Error" << refused;
        // One revision character more adds two digits to the 58, which is enough for refusal even
        // though vendor and product match.
        QTest::newRow("60 digits") << SimEndpoint::Link::Tcp << QByteArray("LOSKE") << QByteArray("5127Q")
                                   << QByteArray("V2.100") << text << "Version Error" << refused;
        // Moving one letter from vendor to product keeps the length but shifts the fixed places,
        // so the check fails.
        QTest::newRow("vendor shifted") << SimEndpoint::Link::Pty << QByteArray("LOSK") << QByteArray("E5127Q")
                                        << QByteArray("V2.10") << text << "Version Error" << refused;
        // One revision character fewer gives 56 digits and is refused the same way.
        QTest::newRow("56 digits") << SimEndpoint::Link::Pty << QByteArray("LOSKE") << QByteArray("5127Q")
                                   << QByteArray("V2.1") << text << "Version Error" << refused;
    }
    void identification()
    {
        QFETCH(SimEndpoint::Link, link);
        QFETCH(QByteArray, vendor);
        QFETCH(QByteArray, product);
        QFETCH(QByteArray, revision);
        QFETCH(QByteArray, model);
        QFETCH(QString, result);
        QFETCH(QStringList, requests);
        Served<Pn7aSim> peer(ModbusSim::pn7a(), link);
        peer.sim->setIdentity(vendor, product, revision);
        peer.sim->setBytes(Pn7a::ModelText, model);
        CollectionPN7A driver;
        QString got;
        const bool accepted = result != QLatin1String("Version Error");
        QCOMPARE(onWorker([&] { return peer.open(driver, got); }), accepted);
        QCOMPARE(got, result);
        QCOMPARE(peer.requests(), requests);
        if (!accepted) {
            // The driver asks for its close in the background, so the check waits rather than
            // testing right away.
            QTRY_VERIFY(!driver.IsOpen()); // the close was requested
            return;
        }
        QCOMPARE(driver.deviceAddress(), QStringLiteral("01"));
        peer.endpoint->clearLog();
        // serialLineInfo returns the model text, the revision from identification, the address,
        // baud, filter and the "kept" marker.
        QCOMPARE(onWorker([&] { return serialLineInfo(driver); }),
                 QStringList({result, "V2.10", "01", "9600", "0", "kept"}));
        // Gathering that info reads the model text again, repeats identification, then reads
        // registers 0x0001 and 0x0009.
        QCOMPARE(peer.requests(), (QStringList{Model, Identify, rtuRequest("010300010001"),
                                               rtuRequest("010300090001")}));
        QVERIFY(onWorker([&] { return driver.Close(); }));
    }

    void openFailures_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<int>("requests");
        // A silent module gets only the 00 and 01 probes; a refused model text shows up after
        // probe, identify and model read.
        QTest::newRow("silent module") << QStringLiteral("Address Error") << 2;
        QTest::newRow("model text refused") << QStringLiteral("ID Error") << 3;
    }
    void openFailures()
    {
        QFETCH(QString, failure);
        QFETCH(int, requests);
        Served<Pn7aSim> peer(ModbusSim::pn7a(), SimEndpoint::Link::Tcp);
        CollectionPN7A driver;
        // faultedOpening makes the module fail at the named stage, with the model text register
        // used for the ID case.
        QCOMPARE(faultedOpening(peer, driver, failure, Pn7a::ModelText), QStringList{failure});
        // RTU only: no Modbus TCP probe follows.
        QCOMPARE(peer.requests().size(), requests);
        // Even over TCP the first request is the RTU broadcast probe.
        QCOMPARE(peer.requests().first(), Probe00);
    }

    // The address is the low byte of register 0x0000, from whichever address answers.
    void address_data()
    {
        QTest::addColumn<bool>("broadcast");
        QTest::addColumn<int>("address");
        QTest::addColumn<QString>("learned");
        QTest::addColumn<QStringList>("probes");
        QTest::newRow("00 05") << true << 5 << "05" << QStringList{Probe00};
        QTest::newRow("answers at 01 alone") << false << 1 << "01" << QStringList{Probe00, Probe01};
    }
    void address()
    {
        QFETCH(bool, broadcast);
        QFETCH(int, address);
        QFETCH(QString, learned);
        QFETCH(QStringList, probes);
        Served<Pn7aSim> peer(ModbusSim::pn7a(), SimEndpoint::Link::Pty);
        ModbusSimDialect d = peer.sim->dialect();
        // The module answers at the address its register holds, so both are set to the same value.
        d.address = quint8(address);
        d.answerBroadcast = broadcast;
        peer.sim->setDialect(d);
        peer.sim->setRegisters(Pn7a::Address, {quint16(address)});
        CollectionPN7A driver;
        QString result;
        QVERIFY2(onWorker([&] { return peer.open(driver, result); }), qPrintable(result));
        QCOMPARE(driver.deviceAddress(), learned);
        QCOMPARE(peer.requests().mid(0, probes.size()), probes);
        // The request after the probes, the identification, goes to the learned address, not to
        // 00.
        QCOMPARE(peer.requests().at(probes.size()), rtuRequest(learned + "2b0e0100"));
    }

    void channelsNeedNoModule()
    {
        OpenedPn7a o;
        QVERIFY(o.opened);
        QList<Struct_Channel> channels;
        QVERIFY(o.run([&](auto &d) { return d.GetChannel(channels); }));
        // The four channels are reported from fixed data; the check at the end shows no request
        // was sent.
        QCOMPARE(described(channels), (QStringList{"1 热敏电阻 R(T) Auto ℃", "2 热敏电阻 R(T) Auto ℃",
                                                   "3 热敏电阻 R(T) Auto ℃", "4 热敏电阻 R(T) Auto ℃"}));
        channels = {ntc(3, Ohm), ntc(1)};
        QVERIFY(o.run([&](auto &d) { return d.GetChannel(channels); }));
        QCOMPARE(described(channels), (QStringList{"3 热敏电阻 R(T) Auto Ω", "1 热敏电阻 R(T) Auto ℃"}));
        QString error = QStringLiteral("kept");
        // An accepted set-up leaves error untouched, so a preset text proves nothing was written
        // into it.
        QVERIFY(o.run([&](auto &d) { return d.SetChannel({ntc(1), ntc(2, Ohm)}, error); }));
        QCOMPARE(error, QStringLiteral("kept"));
        QVERIFY(!o.run([&](auto &d) {
            return d.SetChannel({ntc(1), channel(4, Thermistor, Rt, Vocabulary::TwoWire, Celsius)}, error);
        }));
        QCOMPARE(error, QStringLiteral("4:Wire Error！"));
        QVERIFY(!o.run([&](auto &d) {
            // Only R(T) is allowed; T(R) is refused as a range error.
            return d.SetChannel({channel(2, Thermistor, QStringLiteral("T(R)"), Auto, Celsius)}, error);
        }));
        QCOMPARE(error, QStringLiteral("2:Range Error！"));
        QVERIFY(!o.run([&](auto &d) { return d.SetChannel({}, error); }));
        QCOMPARE(error, QStringLiteral("No Channel！"));
        // Neither reads nor refused or accepted set-ups reached the module.
        QVERIFY(o.peer.requests().isEmpty());
    }

    void scans_data() { addLinkRows(); }
    void scans()
    {
        QFETCH(SimEndpoint::Link, link);
        OpenedPn7a o(link);
        QVERIFY2(o.opened, qPrintable(o.openResult));
        QList<double> values{7.0};
        // Before any set-up there is nothing to read: the call succeeds and clears values.
        QVERIFY(o.run([&](auto &d) { return d.ReadValues(values); })); // nothing kept yet
        QVERIFY(values.isEmpty());
        QVERIFY(o.run([&](auto &d) {
            return d.SetScanInfo(QStringLiteral("标准"), 0.1, {ntc(1), ntc(3, Ohm)});
        }));
        QVERIFY(o.run([&](auto &d) { return d.ReadOneScan(values); }));
        QCOMPARE(values, (QList<double>{channelTemperature(0), channelResistance(2)}));
        // ℃ values sit at 0x0018 and Ω values at 0x0058; 0x0c registers cover channels 1 to 3,
        // four per channel.
        QCOMPARE(o.peer.requests(), (QStringList{rtuRequest("01030018000c"), rtuRequest("01030058000c")}));
        QVERIFY(o.run([&](auto &d) { return d.SetScanInfo(QStringLiteral("标准"), 0.1, {ntc(3), ntc(1)}); }));
        // With channel 1 last the span stops at channel 1, so channel 3 cannot be read.
        QVERIFY(!o.run([&](auto &d) { return d.ReadValues(values); })); // the span ends at channel 1
    }

    void coefficients_data() { addLinkRows(); }
    void coefficients()
    {
        QFETCH(SimEndpoint::Link, link);
        OpenedPn7a o(link);
        QVERIFY(o.opened);
        Struct_Channel c = ntc(2);
        QVERIFY(o.run([&](auto &d) { return d.GetCoefficient(c); }));
        // Channel 2's block is at 0x00a8, sixteen registers (four doubles); channels are 0x10
        // apart, so channel 4 is at 0x00c8.
        QCOMPARE(o.peer.requests(), QStringList{rtuRequest("010300a80010")});
        QCOMPARE(QStringList({c.A, c.B, c.C, c.D, c.R0, c.Parameter1, c.Parameter2}),
                 (seededCoefficientTexts(1, 4) + QStringList{"0", "NULL", "NULL"}));
        // The unreadable text "x" is written as 0, the other texts as their values.
        Struct_Channel w = withTexts(ntc(4), {"1.234567890123E-03", "-2.5", "x", "4"});
        QVERIFY(o.run([&](auto &d) { return d.SetCoefficient(w); }));
        QCOMPARE(lastWrite(o).first, quint16(0x00c8));
        Struct_Channel back = ntc(4);
        QVERIFY(o.run([&](auto &d) { return d.GetCoefficient(back); }));
        // Only the first four fields are compared, since the block holds four doubles.
        QCOMPARE(coefficientTexts(back).mid(0, 4),
                 QStringList({"1.234567890123E-03", Coefficients::text(-2.5), Coefficients::text(0),
                              Coefficients::text(4)}));
    }

    // A coefficient write's reply is whole by its byte count, however it arrives.
    void coefficientReplyInPieces_data()
    {
        QTest::addColumn<int>("chunk");
        QTest::newRow("8 bytes") << 8;
        QTest::newRow("3 bytes") << 3;
    }
    void coefficientReplyInPieces()
    {
        QFETCH(int, chunk);
        OpenedPn7a o;
        QVERIFY(o.opened);
        // Replies arrive in pieces of chunk bytes, spaced apart, so the driver must wait until the
        // byte count says the reply is complete.
        o.peer.endpoint->setChunking(chunk, 30);
        Struct_Channel w = withTexts(ntc(1), {"2", "3", "4", "5"});
        QVERIFY(o.run([&](auto &d) { return d.SetCoefficient(w); }));
        // One request means the split reply was accepted without a retry.
        QCOMPARE(o.peer.requests().size(), 1);
        // Offset 12 is the fourth double of channel 1's block, which holds the fourth text, 5.
        QCOMPARE(o.peer.sim->doubleAt(Pn7a::Coefficients + 12), 5.0);
    }

    // Settings go to the old address one register at a time; the module is found at its new
    // address at the next opening.
    void settingsWrittenAndFoundAgain()
    {
        OpenedPn7a o;
        QVERIFY(o.opened);
        // Only address, baud and filter are used; the three network fields are ignored.
        QCOMPARE(applySettings(o, {"05", "9600", "ignored", "ignored", "ignored", "2"}),
                 std::make_pair(true, SettingsTaken));
        // Function 06 writes register 0x0000 with the address, 0x0001 with the baud code and
        // 0x0009 with the filter, all sent to the old address 01.
        QCOMPARE(o.peer.requests(), (QStringList{rtuRequest("010600000005"), rtuRequest("010600010003"),
                                                 rtuRequest("010600090002")}));
        // The old address until the restart, the new one at the next opening.
        QCOMPARE(addressesAcrossRestart(o), std::make_pair(QStringLiteral("01"), QStringLiteral("05")));
        QList<double> values;
        // Scanning after the reopening proves the driver now talks to address 05.
        QVERIFY(o.run([&](auto &d) { return d.SetScanInfo(QStringLiteral("标准"), 0.1, {ntc(2)}); }));
        QVERIFY(o.run([&](auto &d) { return d.ReadValues(values); }));
        QCOMPARE(values, QList<double>{channelTemperature(1)});
    }

    void settingsRefused_data() { addRefusedSettingsRows(); }
    void settingsRefused()
    {
        QFETCH(QStringList, settings);
        OpenedPn7a o;
        QVERIFY(o.opened);
        // checkSettingsRefused applies the row's settings and checks that they are refused.
        checkSettingsRefused(o, settings);
    }

    void settingNotEchoed()
    {
        OpenedPn7a o;
        QVERIFY(o.opened);
        // Exception 2 is returned for writes to the baud register only, so the address write
        // before it succeeds.
        o.peer.sim->setException(Pn7a::Baud, 2);
        QCOMPARE(applySettings(o, serialSettings("01", "19200", "0")),
                 std::make_pair(false, SettingsRefused));
        // The address write, then three tries of the baud rate; the filter is not written.
        QCOMPARE(o.peer.requests().size(), 1 + 3);
    }

    // A peer sending bytes without end: every call fails, nothing crashes.
    void garbagePeer()
    {
        OpenedPn7a o(SimEndpoint::Link::Tcp);
        QVERIFY(o.opened);
        QVERIFY(o.run(
            [&](auto &d) { return d.SetScanInfo(QStringLiteral("标准"), 0.1, {ntc(1)}); })); // sends nothing
        const auto outcomes = againstGarbage(o, {call::getCoefficient(ntc(1)), call::setCoefficient(ntc(1)),
                                                 call::readValues(), call::getSystemInfo(),
                                                 call::setSystemInfo(serialSettings("02", "9600", "0"))});
        // The list of calls that succeeded must be empty for this model too.
        QCOMPARE(succeeded(outcomes), QStringList());
    }
};

TOVREL_TEST_MAIN(Pn7aTest)
#include "tst_pn7a.moc"
