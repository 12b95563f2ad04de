// The PN3A and PN3B thermometer modules against their simulator models over a pty and over TCP:
// identification, the module-wide conversion method, coefficients, scans and settings.
#include "CollectionPN3A.h"
#include "CollectionPN3B.h"
#include "ModbusSimModels.h"
#include "MultiChannelScenarios.h"
#include "TestMain.h"

using namespace tovrel::test;
using namespace ModbusSim::MultiChannel;

namespace {
// Runs the PN3A thermistor driver and the PN3B platinum driver against their simulator models over
// a pty and TCP. The tests check model recognition, framing and address detection, and the single
// conversion method the PN3A shares across all four channels. They also cover coefficient blocks,
// scans, refused set-ups and settings writes. Most tests build an Opened rig, run driver calls
// through run, and compare the results with the simulator's registers and the logged requests,
// which they compare as RTU frames. ntc and pt build channels with automatic wiring, the only
// wiring these modules accept.
Struct_Channel ntc(quint32 number, const QString &method, const QString &unit = Celsius)
{
    return channel(number, Thermistor, method, Auto, unit);
}

// Platinum channels on the PN3B always use the CVD range. Any other range is refused, as
// pn3bChannelsNeedNoModule shows.
Struct_Channel pt(quint32 number, const QString &unit = Celsius)
{
    return channel(number, Platinum, Cvd, Auto, unit);
}
} // namespace

class Pn3Test : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { noModulePauses(); }

    // Identification: the fifth letter names the sensor the driver is for.
    void identification_data()
    {
        QTest::addColumn<bool>("platinum");
        QTest::addColumn<SimEndpoint::Link>("link");
        QTest::addColumn<QByteArray>("model");
        QTest::addColumn<bool>("accepted");
        // The PN3A accepts only a model whose fifth letter is N, and the PN3B only one whose fifth
        // letter is R. Any other text, even a known logger's, gives "ID Error".
        QTest::newRow("PN3A pty") << false << SimEndpoint::Link::Pty << QByteArray("PN3AN-4CH") << true;
        QTest::newRow("PN3A tcp") << false << SimEndpoint::Link::Tcp << QByteArray("PN3AN-4CH") << true;
        QTest::newRow("PN3A, platinum letter")
            << false << SimEndpoint::Link::Tcp << QByteArray("PN3AR-4CH") << false;
        QTest::newRow("PN3A, logger text")
            << false << SimEndpoint::Link::Tcp << QByteArray("DAQ-KV4012") << false;
        QTest::newRow("PN3B pty") << true << SimEndpoint::Link::Pty << QByteArray("PN3BR-4CH") << true;
        QTest::newRow("PN3B tcp") << true << SimEndpoint::Link::Tcp << QByteArray("PN3BR-4CH") << true;
        QTest::newRow("PN3B, thermistor letter")
            << true << SimEndpoint::Link::Tcp << QByteArray("PN3BN-4CH") << false;
    }
    void identification()
    {
        QFETCH(bool, platinum);
        QFETCH(SimEndpoint::Link, link);
        QFETCH(QByteArray, model);
        QFETCH(bool, accepted);
        auto sim = platinum ? ModbusSim::pn3b() : ModbusSim::pn3a();
        sim->setText(CommonRegister::ModelText, model, 5);
        ModbusPeer peer(std::move(sim), link);
        std::unique_ptr<CollectionMultiChannel> driver;
        if (platinum)
            driver = std::make_unique<CollectionPN3B>();
        else
            driver = std::make_unique<CollectionPN3A>();
        const QString text = QString::fromLatin1(model).leftJustified(10); // the simulator pads with blanks
        // The last expected field differs between the two drivers: the PN3A reports an address,
        // while the PN3B row expects the value the helper passes in.
        const QString ip = platinum ? QStringLiteral("kept") : QStringLiteral("192.168.1.150");
        QCOMPARE(identified(peer, *driver), accepted
                                                ? QStringList({text, text, "0102", "01", "9600", "0", ip})
                                                : QStringList{"ID Error"});
        // Only an accepted open leaves the link open, so only then does the test close it.
        if (accepted)
            QVERIFY(onWorker([&] { return driver->Close(); }));
    }

    void framingAndAddress_data()
    {
        QTest::addColumn<int>("framing");
        QTest::addColumn<bool>("broadcast");
        QTest::addColumn<bool>("rtuFraming");
        // A simulator that answers only MBAP frames makes the driver keep TCP framing. One that
        // accepts either framing but answers only at address 01 leaves the driver on RTU framing.
        QTest::newRow("mbap only") << int(ModbusSimFraming::Tcp) << true << false;
        QTest::newRow("answers at 01 alone") << int(ModbusSimFraming::Auto) << false << true;
    }
    void framingAndAddress()
    {
        QFETCH(int, framing);
        QFETCH(bool, broadcast);
        QFETCH(bool, rtuFraming);
        Opened<CollectionPN3A> o(withDialect(ModbusSim::pn3a(),
                                             [&](ModbusSimDialect &d) {
                                                 d.framing = ModbusSimFraming(framing);
                                                 d.answerBroadcast = broadcast;
                                             }),
                                 SimEndpoint::Link::Tcp);
        QVERIFY2(o.opened, qPrintable(o.openResult));
        QCOMPARE(o.driver->rtuFraming(), rtuFraming);
        QCOMPARE(o.driver->deviceAddress(), QStringLiteral("01"));
        QList<double> values;
        QVERIFY(o.run([&](auto &d) { return d.SetScanInfo(QStringLiteral("标准"), 1.0, {ntc(2, Rt)}); }));
        QVERIFY(o.run([&](auto &d) { return d.ReadValues(values); }));
        // Channel numbers start at 1 while simulator indexes start at 0, so channel 2 reads
        // channelTemperature(1).
        QCOMPARE(values, QList<double>{ModbusSim::channelTemperature(1)});
    }

    void methodReadBack_data()
    {
        QTest::addColumn<quint16>("code");
        QTest::addColumn<QString>("method");
        // The high byte of the conversion register selects the method: 01 reads as Other and 02 as
        // T(R). 00, 03 and 04 all read as R(T).
        QTest::newRow("00") << quint16(0x0000) << Rt;
        QTest::newRow("01") << quint16(0x0100) << Other;
        QTest::newRow("02") << quint16(0x0200) << Tr;
        QTest::newRow("03") << quint16(0x0300) << Rt;
        QTest::newRow("04") << quint16(0x0400) << Rt;
    }
    void methodReadBack()
    {
        QFETCH(quint16, code);
        QFETCH(QString, method);
        Opened<CollectionPN3A> o(ModbusSim::pn3a(), SimEndpoint::Link::Tcp);
        QVERIFY(o.opened);
        o.peer.sim->setRegisters(Conversion, {code});
        QList<Struct_Channel> channels;
        QVERIFY(o.run([&](auto &d) { return d.GetChannel(channels); }));
        QCOMPARE(described(channels),
                 (QStringList{"1 热敏电阻 " + method + " Auto ℃", "2 热敏电阻 " + method + " Auto ℃",
                              "3 热敏电阻 " + method + " Auto ℃", "4 热敏电阻 " + method + " Auto ℃"}));
        // The method is module-wide, so a single one-register read of the conversion register
        // serves all four channels.
        QCOMPARE(o.peer.requests(), QStringList{rtuRequest("0103000b0001")});
        // When the list is not empty, GetChannel keeps the given channels and their units and
        // fills in only the shared method.
        channels = {ntc(2, Rt, Ohm), ntc(4, Rt)};
        QVERIFY(o.run([&](auto &d) { return d.GetChannel(channels); }));
        QCOMPARE(described(channels),
                 (QStringList{"2 热敏电阻 " + method + " Auto Ω", "4 热敏电阻 " + method + " Auto ℃"}));
    }

    void methodWritten_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<quint16>("code");
        QTest::newRow("R(T)") << Rt << quint16(0x0300);
        QTest::newRow("Other") << Other << quint16(0x0100);
        QTest::newRow("T(R)") << Tr << quint16(0x0200);
        // The method name is matched case-sensitively, so lower-case "other" does not match Other
        // and writes the R(T) code, 0x0300.
        QTest::newRow("other, lower case") << QStringLiteral("other") << quint16(0x0300);
    }
    void methodWritten()
    {
        QFETCH(QString, method);
        QFETCH(quint16, code);
        Opened<CollectionPN3A> o(ModbusSim::pn3a(), SimEndpoint::Link::Pty);
        QVERIFY(o.opened);
        o.peer.sim->setRegisters(Conversion, {0});
        QVERIFY(o.run([&](auto &d) { return d.setConversion(method); }));
        QCOMPARE(o.peer.sim->registers(Conversion, 1), QVector<quint16>{code});
        // SetChannel writes the same conversion code as setConversion, which is checked only for
        // the method names the driver matches.
        if (method != QLatin1String("other")) {
            QString error;
            o.peer.sim->setRegisters(Conversion, {0});
            const QList<Struct_Channel> set{ntc(1, method), ntc(3, method, Ohm)};
            QVERIFY2(o.run([&](auto &d) { return d.SetChannel(set, error); }), qPrintable(error));
            QCOMPARE(o.peer.sim->registers(Conversion, 1), QVector<quint16>{code});
        }
    }

    void setupRefused_data()
    {
        QTest::addColumn<QList<Struct_Channel>>("channels");
        QTest::addColumn<QString>("error");
        // One module holds only one conversion method, so a set-up that mixes two methods is
        // refused as a whole.
        QTest::newRow("two methods") << QList<Struct_Channel>{ntc(1, Rt), ntc(2, Tr)}
                                     << QStringLiteral("通道功能不许超过1个！");
        QTest::newRow("platinum") << QList<Struct_Channel>{ntc(1, Rt),
                                                           channel(3, Platinum, Rt, Auto, Celsius)}
                                  << QStringLiteral("3:Type Error！");
        QTest::newRow("wiring") << QList<Struct_Channel>{channel(2, Thermistor, Rt, Vocabulary::FourWire,
                                                                 Celsius)}
                                << QStringLiteral("2:Wire Error！");
        // The module has four channels, so channel 5 is refused with a type error.
        QTest::newRow("channel 5") << QList<Struct_Channel>{ntc(5, Rt)} << QStringLiteral("5:Type Error！");
        QTest::newRow("none") << QList<Struct_Channel>{} << QStringLiteral("No Channel！");
    }
    void setupRefused()
    {
        QFETCH(QList<Struct_Channel>, channels);
        QFETCH(QString, error);
        Opened<CollectionPN3A> o(ModbusSim::pn3a(), SimEndpoint::Link::Tcp);
        QVERIFY(o.opened);
        QCOMPARE(refusedSetup(o, channels), error);
    }

    void pn3aCoefficients_data() { addLinkRows(); }
    void pn3aCoefficients()
    {
        QFETCH(SimEndpoint::Link, link);
        Opened<CollectionPN3A> o(ModbusSim::pn3a(), link);
        QVERIFY(o.opened);
        o.peer.sim->setFloat(0x00a9, 1.5f);
        o.peer.sim->setFloat(0x00ab, -0.25f);
        Struct_Channel c = ntc(2, Other);
        QVERIFY(o.run([&](auto &d) { return d.GetCoefficient(c); }));
        // Channel 2 under Other reads its two coefficients with one four-register request from
        // 0x00a9.
        QCOMPARE(o.peer.requests(), QStringList{rtuRequest("010300a90004")});
        // Other has only A and B. C, D and R0 come back as "0", and Parameter1 as "NULL".
        QCOMPARE(QStringList({c.A, c.B, c.C, c.D, c.R0, c.Parameter1}),
                 QStringList({Coefficients::text(1.5), Coefficients::text(-0.25), "0", "0", "0", "NULL"}));

        c = withTexts(c, {"2.5", "0.125"});
        QVERIFY(o.run([&](auto &d) { return d.SetCoefficient(c); }));
        // The write covers the same four registers the read used, so A and B round-trip through
        // one block.
        QCOMPARE(lastWrite(o), std::make_pair(quint16(0x00a9), 4));
        Struct_Channel back = ntc(2, Other);
        QVERIFY(o.run([&](auto &d) { return d.GetCoefficient(back); }));
        QCOMPARE(coefficientTexts(back).mid(0, 2),
                 QStringList({Coefficients::text(2.5), Coefficients::text(0.125)}));

        // Under R(T), channel 3 reads a separate block that holds simulator index 2's seeded
        // polynomial coefficients.
        Struct_Channel poly = ntc(3, Rt);
        QVERIFY(o.run([&](auto &d) { return d.GetCoefficient(poly); }));
        QCOMPARE(poly.A, Coefficients::text(ModbusSim::channelCoefficient(2, 0)));
        QCOMPARE(poly.D, Coefficients::text(ModbusSim::channelCoefficient(2, 3)));
        poly.A = QStringLiteral("1E-3");
        QVERIFY(o.run([&](auto &d) { return d.SetCoefficient(poly); }));
        QVERIFY(o.run([&](auto &d) { return d.GetCoefficient(poly); }));
        QCOMPARE(poly.A, Coefficients::text(1e-3));

        o.peer.endpoint->clearLog();
        Struct_Channel outside = ntc(5, Rt);
        QVERIFY(!o.run([&](auto &d) { return d.GetCoefficient(outside); }));
        QVERIFY(!o.run([&](auto &d) { return d.SetCoefficient(outside); }));
        // An out-of-range channel makes both calls fail before any request is sent.
        QVERIFY(o.peer.requests().isEmpty());
        // The editable columns follow the method: two for Other and four for T(R).
        QCOMPARE(o.driver->GetEditableColumns(Other),
                 Coefficients::editable({Coefficients::A, Coefficients::B}));
        QCOMPARE(
            o.driver->GetEditableColumns(Tr),
            Coefficients::editable({Coefficients::A, Coefficients::B, Coefficients::C, Coefficients::D}));
    }

    void pn3aScans()
    {
        Opened<CollectionPN3A> o(ModbusSim::pn3a(), SimEndpoint::Link::Pty);
        QVERIFY(o.opened);
        QList<double> values{7.0};
        // With no scan set up, ReadValues succeeds, empties the list and sends nothing.
        QVERIFY(o.run([&](auto &d) { return d.ReadValues(values); })); // nothing kept yet
        QVERIFY(values.isEmpty());
        QVERIFY(o.peer.requests().isEmpty());

        QVERIFY(o.run([&](auto &d) {
            return d.SetScanInfo(QStringLiteral("标准"), 1.0, {ntc(1, Rt), ntc(3, Rt, Ohm)});
        }));
        QVERIFY(o.run([&](auto &d) { return d.ReadOneScan(values); }));
        QCOMPARE(values, (QList<double>{ModbusSim::channelTemperature(0), ModbusSim::channelResistance(2)}));
        // A mixed scan needs two reads, one from the temperature block and one from the resistance
        // block, and both start at the first channel.
        QCOMPARE(o.peer.requests(), (QStringList{rtuRequest("01030019000c"), rtuRequest("01030059000c")}));

        QVERIFY(o.run([&](auto &d) {
            return d.SetScanInfo(QStringLiteral("标准"), 1.0, {ntc(3, Rt), ntc(1, Rt)});
        }));
        // The channels are kept in the given order, so a descending list leaves an empty span and
        // the read fails.
        QVERIFY(!o.run([&](auto &d) { return d.ReadValues(values); })); // the span ends at channel 1
        QVERIFY(!o.run([&](auto &d) { return d.SetScanInfo(QStringLiteral("标准"), 1.0, {ntc(5, Rt)}); }));
    }

    // The PN3B channel table is fixed, so GetChannel and SetChannel work without an open link and
    // only check the request locally.
    void pn3bChannelsNeedNoModule()
    {
        CollectionPN3B driver;
        QList<Struct_Channel> channels;
        QVERIFY(onWorker([&] { return driver.GetChannel(channels); }));
        QCOMPARE(described(channels), (QStringList{"1 铂电阻 CVD Auto ℃", "2 铂电阻 CVD Auto ℃",
                                                   "3 铂电阻 CVD Auto ℃", "4 铂电阻 CVD Auto ℃"}));
        QString error = QStringLiteral("kept");
        QVERIFY(onWorker([&] { return driver.SetChannel({pt(1), pt(4, Ohm)}, error); }));
        // A successful SetChannel leaves the error text untouched.
        QCOMPARE(error, QStringLiteral("kept"));
        QVERIFY(
            !onWorker([&] { return driver.SetChannel({channel(2, Platinum, Rt, Auto, Celsius)}, error); }));
        QCOMPARE(error, QStringLiteral("2:Range Error！"));
        QVERIFY(!onWorker([&] {
            return driver.SetChannel({channel(3, Platinum, Cvd, Vocabulary::TwoWire, Celsius)}, error);
        }));
        QCOMPARE(error, QStringLiteral("3:Wire Error！"));
    }

    void pn3bSetupSendsNothing()
    {
        Opened<CollectionPN3B> o(ModbusSim::pn3b(), SimEndpoint::Link::Tcp);
        QVERIFY(o.opened);
        QString error;
        QVERIFY(o.run([&](auto &d) { return d.SetChannel({pt(1), pt(2, Ohm)}, error); }));
        QList<Struct_Channel> channels{pt(2, Ohm)};
        QVERIFY(o.run([&](auto &d) { return d.GetChannel(channels); }));
        // The PN3B keeps its set-up inside the driver, so neither call sends a request.
        QVERIFY(o.peer.requests().isEmpty());
    }

    void pn3bCoefficients_data() { addLinkRows(); }
    void pn3bCoefficients()
    {
        QFETCH(SimEndpoint::Link, link);
        Opened<CollectionPN3B> o(ModbusSim::pn3b(), link);
        QVERIFY(o.opened);
        Struct_Channel c = pt(1);
        QVERIFY(o.run([&](auto &d) { return d.GetCoefficient(c); }));
        // Channel 1's coefficients come from a single sixteen-register read starting at 0x0099.
        QCOMPARE(o.peer.requests(), QStringList{rtuRequest("010300990010")});
        // R0, A, B and C are the seeded values for index 0, and D reads as "0".
        QCOMPARE(QStringList({c.R0, c.A, c.B, c.C, c.D}), (seededCoefficientTexts(0, 4) + QStringList{"0"}));

        Struct_Channel four = withTexts(pt(4), {"3.9083E-03", "-5.775E-07", "-4.183E-12", "9", "100"});
        QVERIFY(o.run([&](auto &d) { return d.SetCoefficient(four); }));
        // Channel 4's block starts at 0x00c9, and the driver writes all sixteen registers in one
        // request.
        QCOMPARE(lastWrite(o), std::make_pair(quint16(0x00c9), 16));
        QCOMPARE(o.peer.sim->bytes(0x00c9, 4).toHex(),
                 QByteArray::fromHex(Collection::DoubleToHex(100).toLatin1()).toHex());
        Struct_Channel back = pt(4);
        QVERIFY(o.run([&](auto &d) { return d.GetCoefficient(back); }));
        QCOMPARE(QStringList({back.R0, back.A, back.B, back.C}),
                 QStringList({Coefficients::text(100), Coefficients::text(3.9083e-3),
                              Coefficients::text(-5.775e-7), Coefficients::text(-4.183e-12)}));
    }

    // A peer sending bytes without end: every call fails, nothing crashes.
    void garbagePeer()
    {
        Opened<CollectionPN3A> a(ModbusSim::pn3a(), SimEndpoint::Link::Tcp);
        Opened<CollectionPN3B> b(ModbusSim::pn3b(), SimEndpoint::Link::Tcp);
        QVERIFY(a.opened && b.opened);
        QVERIFY(b.run(
            [&](auto &d) { return d.SetScanInfo(QStringLiteral("标准"), 1.0, {pt(1)}); })); // sends nothing
        // No call on either driver succeeds against the garbage peer, and succeeded lists the
        // names of the calls that did, so the list is empty.
        QCOMPARE(succeeded(againstGarbage(a, {call::getChannel(), call::getCoefficient(ntc(1, Other))})),
                 QStringList());
        QCOMPARE(succeeded(againstGarbage(b, {call::getCoefficient(pt(1)), call::readValues()})),
                 QStringList());
    }

    void pn3bSettingsPair()
    {
        Opened<CollectionPN3B> o(ModbusSim::pn3b(), SimEndpoint::Link::Pty);
        QVERIFY(o.opened);
        // The settings are accepted with the message SettingsTaken.
        QCOMPARE(applySettings(o, {"05", "19200", "10.0.0.9", "255.0.0.0", "70000", "2"}),
                 std::make_pair(true, SettingsTaken));
        // Only registers 0x0001, 0x0002 and 0x000a are written, so the network block at 0x0005
        // keeps its seeded bytes.
        QCOMPARE(writtenRegisters(o), (QList<quint16>{0x0001, 0x0002, 0x000a}));
        QCOMPARE(o.peer.sim->bytes(0x0005, 2).toHex(), QByteArray("c0a80196"));
    }
};

TOVREL_TEST_MAIN(Pn3Test)
#include "tst_pn3.moc"
