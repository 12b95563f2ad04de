// The VQ70 driver against its simulated logger: opening and closing, choice tables, channel
// set-up read back, scans, coefficients, communication settings and record files.
#include "CategoryWarnings.h"
#include "CollectionVQ70.h"
#include "ScpiLoggers.h"
#include "TestMain.h"
#include "Vocabulary.h"

using namespace tovrel::test;
using Rig = ScpiRig<CollectionVQ70>;

namespace {
// The model name passed to every rig for the simulated VQ70.
const QString &Model = VQ70;
} // namespace

class Vq70Test : public QObject
{
    Q_OBJECT
private slots:
    void openAndClose_data() { addLinkRows(); }
    // Opening locks the front panel and closing unlocks it; state->locked follows both requests,
    // and identification is the only request in between.
    void openAndClose()
    {
        QFETCH(SimEndpoint::Link, link);
        Rig rig(Model, link);
        QString result;
        QVERIFY(rig.open(result));
        QCOMPARE(result, QStringLiteral("VQ702412040004"));
        QVERIFY(rig.state->locked);
        QVERIFY(rig.call<bool>([&] { return rig.driver->Close(); }));
        QVERIFY(!rig.driver->IsOpen());
        QCOMPARE(rig.lines(), (QByteArrayList{"SYST:KLOC 1", "*IDN?", "SYST:KLOC 0"}));
        QVERIFY(!rig.state->locked);
    }

    // Any identification line opens the logger and is handed out whole.
    void anyIdentityOpens()
    {
        // An identity not in the model's own form is still accepted and returned unchanged.
        Rig rig(Model, SimEndpoint::Link::Tcp, [](ScpiSimState &s) { s.identity = "NT2411300008"; });
        QString result;
        QVERIFY(rig.open(result));
        QCOMPARE(result, QStringLiteral("NT2411300008"));
    }

    void openFailures_data()
    {
        openFailureColumns();
        // Both a refusal and a lower-case acknowledgement fail the lock, so the driver matches the
        // acknowledgement case for case.
        QTest::newRow("lock refused") << "SYST:KLOC"
                                      << "ERROR" << false << "Set Lock Error";
        QTest::newRow("lock answered in lower case") << "SYST:KLOC"
                                                     << "set ok" << false << "Set Lock Error";
        // With no head or reply the identity query gets nothing back and open reports ID Error.
        QTest::newRow("no identity") << QString() << QString() << true << "ID Error";
    }
    void openFailures() { checkOpenFails<CollectionVQ70>(Model); }

    void channelSetup_data()
    {
        QTest::addColumn<SimEndpoint::Link>("link");
        QTest::addColumn<QStringList>("rows");
        // The TCP row covers every sensor type with four wiring and unit mixes; the pty row leaves
        // channels 2 and 4 closed.
        QTest::newRow("all types, tcp")
            << SimEndpoint::Link::Tcp
            << QStringList{"1 铂电阻 ITS90 四线制 ℃", "2 热敏电阻 T(R) 二线制 Ω", "3 热电偶 Au-Pt 二线制 mV",
                           "4 热敏电阻 Other 三线制 ℃"};
        QTest::newRow("channels 1 and 3, pty")
            << SimEndpoint::Link::Pty << QStringList{"1 热电偶 K 二线制 ℃", "3 铂电阻 CVD 三线制 Ω"};
    }
    void channelSetup()
    {
        QFETCH(SimEndpoint::Link, link);
        QFETCH(QStringList, rows);
        // Closed channels get no conversion query.
        QCOMPARE(checkSetupRoundTrip<CollectionVQ70>(Model, link, rows).read.size(), 4 + rows.size());
    }

    void channelSetupCommands()
    {
        Rig rig(Model);
        QVERIFY(rig.open());
        QString error;
        QVERIFY(rig.call<bool>([&] {
            return rig.driver->SetChannel(setup({"2 热敏电阻 R(T) 二线制 ℃", "3 热敏电阻 T(R) 四线制 Ω"}),
                                          error);
        }));
        // Settings shared by both channels go once, values in channel order and then the channel
        // list; the NTC conversion goes one channel at a time, R(T) as 2 and T(R) as 1. Channels
        // are switched on last, after everything else is in place.
        QCOMPARE(rig.lines(), (QByteArrayList{"*RST", "TEMP:VOLT 0,1,(@2,3)", "TEMP:TYPE 1,1,(@2,3)",
                                              "WIRE 2,4,(@2,3)", "TEMP:NTC:TYPE 2,(@2)",
                                              "TEMP:NTC:TYPE 1,(@3)", "ROUT:CHAN:STAT 1,1,(@2,3)"}));
    }

    // Each row breaks one reply read by GetChannel: an unknown type code 3, a type list one short
    // for the four channels, and a refused conversion query.
    void readingTypeFailures_data()
    {
        QTest::addColumn<QString>("head");
        QTest::addColumn<QString>("reply");
        QTest::newRow("type code 3") << "TEMP:TYPE?"
                                     << "0,1,2,3";
        QTest::newRow("three types") << "TEMP:TYPE?"
                                     << "0,1,2";
        QTest::newRow("conversion refused") << "TEMP:RTD:TYPE?"
                                            << "ERROR";
    }
    void readingTypeFailures()
    {
        QFETCH(QString, head);
        QFETCH(QString, reply);
        Rig rig(Model, SimEndpoint::Link::Tcp, [&](ScpiSimState &s) {
            s.fixedReplies[head] = reply;
            // Channel 1 is opened so that GetChannel reaches the conversion query.
            s.channels[0].open = true;
        });
        QVERIFY(rig.open());
        // A failed read leaves the caller's list as it was: one entry, channel 9.
        QList<Struct_Channel> read{channel(9, "x", "x", "x", "x")};
        QVERIFY(!rig.call<bool>([&] { return rig.driver->GetChannel(read); }));
        QCOMPARE(read.size(), 1);
        QCOMPARE(read.first().Number, 9u);
    }

    void scans_data() { addLinkRows(); }
    void scans()
    {
        QFETCH(SimEndpoint::Link, link);
        Rig rig(Model, link, [](ScpiSimState &s) {
            // Flat indices 1 and 3 are channels 2 and 4, the two in the set-up below.
            s.channels[1].open = s.channels[3].open = true;
            s.channels[1].value = 21.5;
            s.channels[3].value = -3.25;
        });
        QVERIFY(rig.open());
        const QList<Struct_Channel> channels = setup({"2 铂电阻 PT 四线制 ℃", "4 铂电阻 PT 四线制 ℃"});
        QVERIFY(rig.call<bool>([&] { return rig.driver->SetScanInfo(Vocabulary::Medium, 1.0, channels); }));
        // The medium rate is stored on the logger as MED.
        QCOMPARE(rig.state->rate, QStringLiteral("MED"));
        QList<double> values;
        // ReadOneScan and ReadValues both give the values in the order of the scanned list.
        QVERIFY(rig.call<bool>([&] { return rig.driver->StartScan() && rig.driver->ReadOneScan(values); }));
        QCOMPARE(values, (QList<double>{21.5, -3.25}));
        values.clear();
        QVERIFY(rig.call<bool>([&] { return rig.driver->ReadValues(values); }));
        QCOMPARE(values, (QList<double>{21.5, -3.25}));
    }

    void scanInfoRefusesUnknownChannels()
    {
        Rig rig(Model);
        QVERIFY(rig.open());
        // An empty list and channel 7, past the logger's four, are refused before any request goes
        // out.
        QVERIFY(!rig.call<bool>([&] { return rig.driver->SetScanInfo(Vocabulary::Fast, 1.0, {}); }));
        QVERIFY(!rig.call<bool>(
            [&] { return rig.driver->SetScanInfo(Vocabulary::Fast, 1.0, setup({"7 铂电阻 PT 四线制 ℃"})); }));
        QVERIFY(rig.lines().isEmpty());
    }

    void coefficients_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QStringList>("coefficients"); // A B C D R0 A4 B4
        QTest::addColumn<QString>("parameter1");
        QTest::addColumn<QString>("parameter2");
        QTest::addColumn<QStringList>("expected"); // as read back
        QTest::addColumn<QString>("expectedParameter1");
        QTest::addColumn<QString>("expectedParameter2");
        // The fourth thermistor coefficient has thirteen significant digits and must survive the
        // round trip; empty cells are fields left unset and read back as 0.
        QTest::newRow("thermistor")
            << Vocabulary::Thermistor
            << QStringList{"1.1293e-3", "2.3410e-4", "8.7755e-8", "-1.234567890123e-12", "", "", ""} << "10KΩ"
            << "0" << QStringList{"1.1293e-3", "2.3410e-4", "8.7755e-8", "-1.234567890123e-12", "0", "0", "0"}
            << "10KΩ"
            << "0";
        QTest::newRow("platinum") << Vocabulary::Platinum
                                  << QStringList{"3.9083e-3",      "-5.775e-7", "-4.183e-12", "",
                                                 "100.0123456789", "1.5e-5",    "-2.25e-6"}
                                  << "100Ω"
                                  << "0" << QStringList{"3.9083e-3",      "-5.775e-7", "-4.183e-12", "0",
                                                        "100.0123456789", "1.5e-5",    "-2.25e-6"}
                                  << "100Ω"
                                  << "0";
        // A 1KΩ resistor has no setting on this model, and the logger then reports 25Ω.
        QTest::newRow("platinum, resistor of another logger")
            << Vocabulary::Platinum << QStringList{"1", "2", "3", "", "100", "4", "5"} << "1KΩ"
            << "0" << QStringList{"1", "2", "3", "0", "100", "4", "5"} << "25Ω"
            << "0";
        // Fixed cold-junction mode keeps its temperature, 23.5; an unknown mode sends nothing, so
        // the logger reports its own mode with 0.
        QTest::newRow("thermocouple, fixed cold junction")
            << Vocabulary::Thermocouple << QStringList{"", "", "", "", "", "", ""} << "固定冷端"
            << "23.5" << QStringList{"0", "0", "0", "0", "0", "0", "0"} << "固定冷端"
            << "23.5";
        QTest::newRow("thermocouple, unknown mode sends nothing")
            << Vocabulary::Thermocouple << QStringList{"", "", "", "", "", "", ""} << "auto"
            << "40" << QStringList{"0", "0", "0", "0", "0", "0", "0"} << "外部补偿"
            << "0";
    }
    void coefficients()
    {
        QFETCH(QString, type);
        QFETCH(QStringList, coefficients);
        QFETCH(QString, parameter1);
        QFETCH(QString, parameter2);
        QFETCH(QStringList, expected);
        QFETCH(QString, expectedParameter1);
        QFETCH(QString, expectedParameter2);
        Rig rig(Model);
        QVERIFY(rig.open());
        Struct_Channel written = channel(3, type, QString(), QString(), QString());
        setCoefficients(written, coefficients);
        written.Parameter1 = parameter1;
        written.Parameter2 = parameter2;
        written.Offset_M = 1.00125f;
        written.Offset_B = -0.0625f;
        QVERIFY(rig.call<bool>([&] { return rig.driver->SetCoefficient(written); }));
        Struct_Channel read = channel(3, type, QString(), QString(), QString());
        QVERIFY(rig.call<bool>([&] { return rig.driver->GetCoefficient(read); }));
        const QStringList readFields = coefficientsOf(read);
        for (int i = 0; i < 7; ++i) {
            // A zero field may come back in any form of zero; a non-zero one must be close to the
            // expected value and written with an exponent.
            QVERIFY2(closeTo(readFields[i], expected.at(i).toDouble()) ||
                         (expected.at(i).toDouble() == 0.0 && readFields[i].toDouble() == 0.0),
                     qPrintable(readFields[i] + " vs " + expected.at(i)));
            if (expected.at(i).toDouble() != 0.0)
                QVERIFY2(readFields[i].contains('E'), qPrintable(readFields[i]));
        }
        QCOMPARE(read.Parameter1, expectedParameter1);
        QCOMPARE(read.Parameter2, expectedParameter2);
        QCOMPARE(read.Offset_M, 1.00125f);
        QCOMPARE(read.Offset_B, -0.0625f);
    }

    void coefficientRequests()
    {
        Rig rig(Model);
        QVERIFY(rig.open());
        Struct_Channel c =
            channel(2, Vocabulary::Thermocouple, "K", Vocabulary::TwoWire, Vocabulary::Celsius);
        c.Parameter1 = "固定冷端";
        c.Parameter2 = "25";
        c.Offset_M = 0.5f;
        c.Offset_B = 1234567.0f;
        QVERIFY(rig.call<bool>([&] { return rig.driver->SetCoefficient(c); }));
        // The fixed cold-junction mode goes as code 1 and is followed by its temperature, with no
        // comma before the channel list. The offset goes out with six significant digits, so
        // 1234567 becomes 1.23457e+06.
        QCOMPARE(rig.lines(), (QByteArrayList{"TEMP:TC:COLDTYPE 1,(@2)", "TEMP:TC:COLD 25(@2)",
                                              "CALC:SCAL:GAIN 0.5,(@2)", "CALC:SCAL:OFFS 1.23457e+06,(@2)"}));
        rig.peer.endpoint->clearLog();
        // 100Ω is sent as resistor code 1.
        QVERIFY(rig.call<bool>([&] { return rig.driver->setCalres(2, "100Ω"); }));
        QCOMPARE(rig.lines(), (QByteArrayList{"TEMP:CALRES 1(@2)"}));
    }

    // Coefficients of a channel the logger does not have are neither written nor asked for.
    void coefficientsOfUnknownChannel()
    {
        Rig rig(Model);
        QVERIFY(rig.open());
        Struct_Channel c =
            channel(5, Vocabulary::Thermistor, "R(T)", Vocabulary::TwoWire, Vocabulary::Celsius);
        // Channel 5 is past the four channels, so both calls fail without a request.
        QVERIFY(!rig.call<bool>([&] { return rig.driver->SetCoefficient(c); }));
        QVERIFY(!rig.call<bool>([&] { return rig.driver->GetCoefficient(c); }));
        QVERIFY(rig.lines().isEmpty());
    }

    void numberRepliesThatAreNoNumber_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("head");
        // The type chosen in each row makes GetCoefficient reach the query whose reply is replaced
        // with ERROR.
        QTest::newRow("gain") << Vocabulary::Thermistor << "CALC:SCAL:GAIN?";
        QTest::newRow("offset") << Vocabulary::Platinum << "CALC:SCAL:OFFS?";
        QTest::newRow("cold junction") << Vocabulary::Thermocouple << "TEMP:TC:COLD?";
    }
    void numberRepliesThatAreNoNumber()
    {
        QFETCH(QString, type);
        QFETCH(QString, head);
        Rig rig(Model, SimEndpoint::Link::Tcp, [&](ScpiSimState &s) { s.fixedReplies[head] = "ERROR"; });
        QVERIFY(rig.open());
        Struct_Channel c = channel(1, type, QString(), QString(), QString());
        QVERIFY(!rig.call<bool>([&] { return rig.driver->GetCoefficient(c); }));
    }

    // A refused resistor setting is tried again a second later; the refused try is logged under
    // the setting's tag.
    void calibrationResistorRetry()
    {
        Rig rig(Model);
        QVERIFY(rig.open());
        CategoryWarnings log("tovrel.scpi", QtDebugMsg);
        // The injected BUSY line is taken as the reply to the first try, so the same request, 10KΩ
        // as code 2, goes out twice and the refusal is logged as setCalres:BUSY.
        rig.peer.endpoint->injectGarbage("BUSY\r\n");
        QVERIFY(rig.call<bool>([&] { return rig.driver->setCalres(1, "10KΩ"); }));
        QCOMPARE(rig.lines(), (QByteArrayList{"TEMP:CALRES 2(@1)", "TEMP:CALRES 2(@1)"}));
        QVERIFY2(log.lines().contains(QStringLiteral("setCalres:BUSY")), qPrintable(log.lines().join('\n')));
        rig.peer.endpoint->clearLog();
        // 1KΩ has no code here: nothing is sent, yet the call reports success.
        QVERIFY(rig.call<bool>([&] { return rig.driver->setCalres(1, "1KΩ"); }));
        QVERIFY(rig.lines().isEmpty());
    }

    void setTime()
    {
        Rig rig(Model);
        QVERIFY(rig.open());
        QVERIFY(rig.call<bool>(
            [&] { return rig.driver->SetTime(QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7))); }));
        // Date and time go as six comma-separated fields, each padded to two digits except the
        // year.
        QCOMPARE(rig.lines(), (QByteArrayList{"SYST:DATE 2026,03,04,05,06,07"}));
    }

    void recordFiles_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("channels");
        QTest::addColumn<QStringList>("times");
        QTest::addColumn<QList<QStringList>>("rows");
        QTest::addColumn<bool>("damaged");
        // -1000 in a row is the placeholder for a cell without a reading.
        QTest::newRow("four channels")
            << "vq70.csv" << QStringList{"1 ℃", "2 Ω", "3 mV", "4 ℃"}
            << QStringList{"2026-03-01 10:00:00.000", "2026-03-01 10:00:01.500"}
            << QList<QStringList>{{"21.25", "108.5", "1.203", "-5"}, {"21.26", "-1000", "1.204", "-5.01"}}
            << false;
        // A bad time, or a row shorter than the channel columns, marks the file damaged.
        QTest::newRow("bad time") << "vq70_badtime.csv" << QStringList{"1 ℃", "2 ℃"}
                                  << QStringList{"2026-03-01 10:00:00.000"} << QList<QStringList>{{"1", "2"}}
                                  << true;
        QTest::newRow("short row") << "vq70_short.csv" << QStringList{"1 ℃", "2 ℃", "3 ℃"}
                                   << QStringList{"2026-03-01 10:00:00.000"}
                                   << QList<QStringList>{{"1", "2", "3"}} << true;
    }
    void recordFiles()
    {
        QFETCH(QString, file);
        QFETCH(QStringList, channels);
        QFETCH(QStringList, times);
        QFETCH(QList<QStringList>, rows);
        QFETCH(bool, damaged);
        CollectionVQ70 d;
        // The caller's list keeps what it held; the values follow this file's columns alone.
        QList<Struct_Channel> list{channel(9, "x", "x", "x", "x")};
        // The caller's channel 9 entry is put before the file's own columns in the expected list.
        checkRecordFile(d, recordPath(file), list, QStringList{"9 x"} + channels, times, rows, damaged);
    }

    void foreignRecordFile()
    {
        CollectionVQ70 d;
        QList<Struct_Channel> list;
        // A path that does not open as a record file fails and adds nothing to the list; closing
        // afterwards still succeeds.
        QVERIFY(!d.OpenCSV(recordPath("missing.csv"), list));
        QVERIFY(list.isEmpty());
        QVERIFY(d.CloseCSV());
    }
};

TOVREL_TEST_MAIN(Vq70Test)
#include "tst_vq70.moc"
