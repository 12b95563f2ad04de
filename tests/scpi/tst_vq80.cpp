// The VQ80 driver against its simulated logger: opening without a lock, choice tables, channel
// set-up written channel by channel, triggered scans whose line follows the acknowledgement,
// coefficients by conversion function, communication settings and record files.
#include "CategoryWarnings.h"
#include "CollectionVQ80.h"
#include "ScpiLoggers.h"
#include "TestMain.h"
#include "Vocabulary.h"

using namespace tovrel::test;
using Rig = ScpiRig<CollectionVQ80>;

namespace {
// The model name for the simulated VQ80 used by every rig.
const QString &Model = VQ80;

// Channels 2 and 5 open with known values.
void twoOpen(ScpiSimState &s)
{
    // Scanning starts stopped, and flat indices 1 and 4 are channels 2 and 5, the two channels of
    // TwoChannels.
    s.settings["scan"] = "0";
    s.channels[1].open = s.channels[4].open = true;
    s.channels[1].value = 20.5;
    s.channels[4].value = 21.25;
}

// Two four-wire platinum channels, 2 and 5, used by every scan row.
const QList<Struct_Channel> TwoChannels = setup({"2 热电阻 PT 四线制 ℃", "5 热电阻 PT 四线制 ℃"});
} // namespace

class Vq80Test : public QObject
{
    Q_OBJECT
private slots:
    void openAndClose_data() { addLinkRows(); }
    void openAndClose()
    {
        QFETCH(SimEndpoint::Link, link);
        Rig rig(Model, link);
        QString result;
        QVERIFY(rig.open(result));
        QCOMPARE(result, QStringLiteral("VQ802412050021"));
        // Opening leaves the logger's scan stopped.
        QCOMPARE(rig.state->settings.value("scan"), QStringLiteral("0"));
        QVERIFY(rig.call<bool>([&] { return rig.driver->Close(); }));
        QVERIFY(!rig.driver->IsOpen());
        // No front-panel lock: the scan stop and the identification are all that is said.
        QCOMPARE(rig.lines(), (QByteArrayList{"SCAN 0", "*IDN?"}));
    }

    void openFailures_data()
    {
        openFailureColumns();
        // This model's rows also give the requests checkOpenFails must find sent: a refused scan
        // stop ends open before identity is asked.
        QTest::addColumn<QByteArrayList>("sent");
        QTest::newRow("scan stop refused")
            << "SCAN"
            << "ERROR" << false << "Set Scan Error" << QByteArrayList{"SCAN 0"};
        QTest::newRow("no identity") << QString() << QString() << true << "ID Error"
                                     << QByteArrayList{"SCAN 0", "*IDN?"};
    }
    void openFailures()
    {
        QFETCH(QByteArrayList, sent);
        QCOMPARE(checkOpenFails<CollectionVQ80>(Model), sent);
    }

    void channelSetup_data()
    {
        QTest::addColumn<SimEndpoint::Link>("link");
        QTest::addColumn<QStringList>("rows");
        // The TCP row spans four conversion functions and reaches channels 20 and 21; the pty row
        // writes a single channel.
        QTest::newRow("tcp") << SimEndpoint::Link::Tcp
                             << QStringList{"1 热电阻 ITS90 四线制 ℃", "2 热电阻 NI618 二线制 Ω",
                                            "20 热电阻 CU428 三线制 ℃", "21 热电阻 NTC 二线制 Ω"};
        QTest::newRow("pty") << SimEndpoint::Link::Pty << QStringList{"5 热电阻 T(R) 三线制 ℃"};
    }
    void channelSetup()
    {
        QFETCH(SimEndpoint::Link, link);
        QFETCH(QStringList, rows);
        // Four list queries, nothing per channel.
        QCOMPARE(checkSetupRoundTrip<CollectionVQ80>(Model, link, rows).read.size(), 4);
    }

    void channelSetupCommands()
    {
        Rig rig(Model);
        QVERIFY(rig.open());
        QString error;
        QVERIFY(rig.call<bool>([&] {
            return rig.driver->SetChannel(setup({"5 热电阻 NI618 三线制 Ω", "7 热电阻 PT 二线制 ℃"}), error);
        }));
        // Each channel is written in full before the next: state, function code, wiring, then
        // voltage setting. NI618 goes as function 7 and PT as 0; Ω gives voltage 1 and ℃ 0.
        QCOMPARE(rig.lines(), (QByteArrayList{"*RST", "ROUT:CHAN:STAT 1,(@5)", "TEMP:RES:TYPE 7,(@5)",
                                              "WIRE 3,(@5)", "TEMP:VOLT 1,(@5)", "ROUT:CHAN:STAT 1,(@7)",
                                              "TEMP:RES:TYPE 0,(@7)", "WIRE 2,(@7)", "TEMP:VOLT 0,(@7)"}));
    }

    void functionCodes_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("ok");
        // A function code read back must be known: 10 reads as CU428, while 11 makes GetChannel
        // fail and leaves the list empty.
        QTest::newRow("10 is CU428") << "10" << true;
        QTest::newRow("11 is unknown") << "11" << false;
    }
    void functionCodes()
    {
        QFETCH(QString, code);
        QFETCH(bool, ok);
        Rig rig(Model, SimEndpoint::Link::Tcp, [&](ScpiSimState &s) {
            s.channels[0].open = true;
            s.channels[0].settings["res"] = code;
        });
        QVERIFY(rig.open());
        QList<Struct_Channel> read;
        QCOMPARE(rig.call<bool>([&] { return rig.driver->GetChannel(read); }), ok);
        QCOMPARE(read.size(), ok ? 1 : 0);
        if (ok)
            QCOMPARE(read.first().Range, QStringLiteral("CU428"));
    }

    void scanInfo_data()
    {
        QTest::addColumn<QString>("rate");
        QTest::addColumn<double>("interval");
        QTest::addColumn<QByteArrayList>("sent");
        // The interval is cut to whole seconds, not rounded, so 2.9 s goes as INTERVAL 2. Fast is
        // rate 1 and standard rate 4; STORE:TIME 1 goes out in both rows.
        QTest::newRow("half a second, fast")
            << Vocabulary::Fast << 0.5 << QByteArrayList{"INTERVAL 0", "STORE:TIME 1", "RATE 1"};
        QTest::newRow("2.9 s, standard")
            << Vocabulary::Standard << 2.9 << QByteArrayList{"INTERVAL 2", "STORE:TIME 1", "RATE 4"};
    }
    void scanInfo()
    {
        QFETCH(QString, rate);
        QFETCH(double, interval);
        QFETCH(QByteArrayList, sent);
        Rig rig(Model);
        QVERIFY(rig.open());
        QVERIFY(rig.call<bool>([&] { return rig.driver->SetScanInfo(rate, interval, TwoChannels); }));
        QCOMPARE(rig.lines(), sent);
        rig.peer.endpoint->clearLog();
        // After a valid set-up, an empty list and channel 0 are refused without a request.
        QVERIFY(!rig.call<bool>([&] { return rig.driver->SetScanInfo(rate, interval, {}); }));
        QVERIFY(!rig.call<bool>(
            [&] { return rig.driver->SetScanInfo(rate, interval, setup({"0 热电阻 PT 四线制 ℃"})); }));
        QVERIFY(rig.lines().isEmpty());
    }

    // The scan line follows the acknowledgement: at once, in the same chunk, or in pieces spread
    // over several of the driver's one-second waiting periods.
    void triggeredScan_data()
    {
        QTest::addColumn<SimEndpoint::Link>("link");
        QTest::addColumn<int>("chunkBytes");
        QTest::addColumn<int>("chunkDelayMs");
        QTest::addColumn<bool>("oneShot");
        // chunkBytes and chunkDelayMs split the logger's output: 0 and 0 send the acknowledgement
        // and the scan line together, 8 bytes each 300 ms bring the line after the
        // acknowledgement, and 4 bytes each 700 ms spread it over several one-second waits.
        // oneShot reads with ReadValues instead of StartScan and ReadOneScan.
        QTest::newRow("together with SET OK, tcp") << SimEndpoint::Link::Tcp << 0 << 0 << false;
        QTest::newRow("together with SET OK, one shot") << SimEndpoint::Link::Tcp << 0 << 0 << true;
        QTest::newRow("after SET OK, pty") << SimEndpoint::Link::Pty << 8 << 300 << false;
        QTest::newRow("after SET OK, one shot") << SimEndpoint::Link::Tcp << 8 << 300 << true;
        QTest::newRow("in pieces over seconds") << SimEndpoint::Link::Tcp << 4 << 700 << false;
    }
    void triggeredScan()
    {
        QFETCH(SimEndpoint::Link, link);
        QFETCH(int, chunkBytes);
        QFETCH(int, chunkDelayMs);
        QFETCH(bool, oneShot);
        Rig rig(Model, link, twoOpen);
        QVERIFY(rig.open());
        QVERIFY(rig.call<bool>([&] { return rig.driver->SetScanInfo(Vocabulary::Fast, 4.0, TwoChannels); }));
        // Chunking is set only after scan set-up, so that acknowledgement arrives whole.
        rig.peer.endpoint->setChunking(chunkBytes, chunkDelayMs);
        QList<double> values;
        if (oneShot)
            QVERIFY(rig.call<bool>([&] { return rig.driver->ReadValues(values); }));
        else
            QVERIFY(
                rig.call<bool>([&] { return rig.driver->StartScan() && rig.driver->ReadOneScan(values); }));
        QCOMPARE(values, (QList<double>{20.5, 21.25}));
        // Either read path triggers the logger exactly once.
        QCOMPARE(rig.lines().count("SCAN:ONE"), 1);
    }

    // A garbled value must not pass for a reading: it gives the record files' placeholder.
    void garbledScanField()
    {
        Rig rig(Model, SimEndpoint::Link::Tcp, [](ScpiSimState &s) {
            twoOpen(s);
            // The scan line alternates channel number and value; 13.01. is not a number, so
            // channel 2 gets -1000 while channel 5 keeps 21.25.
            s.fixedReplies["SCAN:ONE"] = "SET OK\r\n2,13.01.,5,21.25";
        });
        QVERIFY(rig.open());
        QVERIFY(rig.call<bool>([&] { return rig.driver->SetScanInfo("快速", 4.0, TwoChannels); }));
        QList<double> values;
        QVERIFY(rig.call<bool>([&] { return rig.driver->ReadValues(values); }));
        QCOMPARE(values, (QList<double>{-1000.0, 21.25}));
    }

    // The on-line run triggers every minimum interval; a scan whose line takes most of that
    // interval to come is read in time for the next trigger.
    void scansAtMinimumInterval()
    {
        Rig rig(Model, SimEndpoint::Link::Tcp, twoOpen);
        QVERIFY(rig.open());
        QVERIFY(rig.call<bool>([&] { return rig.driver->SetScanInfo(Vocabulary::Fast, 2.0, TwoChannels); }));
        // GetMinInterval gives seconds for the rate and channel count; each pass waits out
        // whatever of that interval the scan left, so the three triggers come at the pace of an
        // on-line run.
        const qint64 intervalMs =
            qint64(rig.driver->GetMinInterval(Vocabulary::Fast, TwoChannels.size()) * 1000);
        rig.peer.endpoint->setChunking(8, 700); // "SET OK" at once, the line in two pieces 0.7 s apart
        QElapsedTimer pace;
        for (int scan = 0; scan < 3; ++scan) {
            pace.start();
            QList<double> values;
            QVERIFY(
                rig.call<bool>([&] { return rig.driver->StartScan() && rig.driver->ReadOneScan(values); }));
            QCOMPARE(values, (QList<double>{20.5, 21.25}));
            QTest::qWait(int(std::max<qint64>(0, intervalMs - pace.elapsed())));
        }
        QCOMPARE(rig.lines().count("SCAN:ONE"), 3);
    }

    // The reply replaces the whole output to each trigger; triggers counts the SCAN:ONE requests
    // the one-shot read sends on top of the one from StartScan.
    void scanFailures_data()
    {
        QTest::addColumn<QString>("scanReply");
        QTest::addColumn<int>("channels"); // in ScanChannels
        QTest::addColumn<bool>("started");
        QTest::addColumn<int>("triggers"); // sent by the one-shot read
        // A refused trigger fails StartScan, and the one-shot read then sends two triggers; in the
        // other rows it sends one.
        QTest::newRow("trigger refused") << "ERROR" << 2 << false << 2;
        QTest::newRow("scan refused") << "SET OK\r\nERROR" << 2 << true << 1;
        // Values without channel numbers, and a line with two channels where three were scanned,
        // fail the read.
        QTest::newRow("values without channel numbers") << "SET OK\r\n20.5,21.25" << 2 << true << 1;
        QTest::newRow("one channel more than scanned") << "SET OK\r\n2,20.5,5,21.25" << 3 << true << 1;
    }
    void scanFailures()
    {
        QFETCH(QString, scanReply);
        QFETCH(int, channels);
        QFETCH(bool, started);
        QFETCH(int, triggers);
        Rig rig(Model, SimEndpoint::Link::Tcp, [&](ScpiSimState &s) {
            twoOpen(s);
            s.fixedReplies["SCAN:ONE"] = scanReply;
        });
        QVERIFY(rig.open());
        QList<Struct_Channel> scanned = TwoChannels;
        // Channel 9 is added as a third scanned channel that the two-pair reply never answers.
        if (channels == 3)
            scanned << channel(9, Vocabulary::ResistanceSensor, "PT", Vocabulary::FourWire,
                               Vocabulary::Celsius);
        QVERIFY(rig.call<bool>([&] { return rig.driver->SetScanInfo(Vocabulary::Fast, 4.0, scanned); }));
        rig.peer.endpoint->clearLog();
        QCOMPARE(rig.call<bool>([&] { return rig.driver->StartScan(); }), started);
        QList<double> values{7.0};
        if (started)
            QVERIFY(!rig.call<bool>([&] { return rig.driver->ReadOneScan(values); }));
        QVERIFY(!rig.call<bool>([&] { return rig.driver->ReadValues(values); }));
        // StartScan's trigger plus those of the one-shot read.
        QCOMPARE(rig.lines().count("SCAN:ONE"), 1 + triggers);
    }

    void coefficients_data()
    {
        QTest::addColumn<QString>("function");
        QTest::addColumn<QString>("wire");     // the coefficient request
        QTest::addColumn<QStringList>("read"); // as read back into a record whose fields hold "kept"
        const QString head = QStringLiteral("TEMP:RES:COEF");
        // Every request goes to channel 4 with six fields in the function's order, unused ones 0,
        // and an unknown function sends six zeros; readBack names the fields that come back, the
        // rest still holding "kept".
        QTest::newRow("ITS90") << "ITS90" << coefficientRequest(head, "R0 A B C A4 B4", 4)
                               << readBack("A B C R0 A4 B4", "kept");
        QTest::newRow("NTC") << "NTC" << coefficientRequest(head, "A B 0 0 0 0", 4)
                             << readBack("A B", "kept");
        QTest::newRow("NI618") << "NI618" << coefficientRequest(head, "R0 A B C D 0", 4)
                               << readBack("A B C D R0", "kept");
        QTest::newRow("3916") << "3916" << coefficientRequest(head, "R0 0 0 0 0 0", 4)
                              << readBack("R0", "kept");
        QTest::newRow("unknown function")
            << "K" << coefficientRequest(head, "0 0 0 0 0 0", 4) << readBack("", "kept");
    }
    void coefficients()
    {
        QFETCH(QString, function);
        QFETCH(QString, wire);
        QFETCH(QStringList, read);
        Rig rig(Model);
        QVERIFY(rig.open());
        Struct_Channel c =
            channel(4, Vocabulary::ResistanceSensor, function, Vocabulary::FourWire, Vocabulary::Celsius);
        setCoefficients(c, writtenCoefficients());
        c.Offset_M = 0.999875f;
        c.Offset_B = 0.125f;
        c.Parameter1 = "1KΩ";
        c.Parameter2 = "0.5";
        QVERIFY(rig.call<bool>([&] { return rig.driver->SetCoefficient(c); }));
        // After the coefficient request come gain, offset, the resistor with 1KΩ as code 2, and
        // the excitation 0.5.
        QCOMPARE(rig.lines(),
                 (QByteArrayList{wire.toLatin1(), "CALC:SCAL:GAIN 0.999875,(@4)", "CALC:SCAL:OFFS 0.125,(@4)",
                                 "TEMP:CALRES 2(@4)", "TEMP:RES:EXCI 0.5(@4)"}));
        Struct_Channel back =
            channel(4, Vocabulary::ResistanceSensor, function, Vocabulary::FourWire, Vocabulary::Celsius);
        // Presetting every field to kept shows which ones GetCoefficient leaves alone.
        setCoefficients(back, QVector<QString>(7, QStringLiteral("kept")).toList());
        QVERIFY(rig.call<bool>([&] { return rig.driver->GetCoefficient(back); }));
        const QStringList backFields = coefficientsOf(back);
        for (int i = 0; i < 7; ++i) {
            // Fields the function has are overwritten with a number in exponent form; the others
            // must still read kept.
            if (read.at(i) == QLatin1String("kept"))
                QCOMPARE(backFields.at(i), QStringLiteral("kept"));
            else
                QVERIFY2(closeTo(backFields.at(i), read.at(i).toDouble()) && backFields.at(i).contains('E'),
                         qPrintable(backFields.at(i) + " vs " + read.at(i)));
        }
        QCOMPARE(back.Offset_M, 0.999875f);
        QCOMPARE(back.Offset_B, 0.125f);
        // Resistor and excitation read back as they were written.
        QCOMPARE(back.Parameter1, QStringLiteral("1KΩ"));
        QCOMPARE(back.Parameter2, QStringLiteral("0.5"));
    }

    // A record without gain and offset (-1000) keeps the logger's; an unknown resistor is 25Ω.
    void coefficientSpecialValues()
    {
        Rig rig(Model);
        QVERIFY(rig.open());
        Struct_Channel c =
            channel(6, Vocabulary::ResistanceSensor, "PT", Vocabulary::FourWire, Vocabulary::Celsius);
        // A gain of -1000 means neither gain nor offset is written; 2.5KΩ has no code and goes as
        // 0, and an excitation that is no number goes as 0.
        c.Offset_M = -1000.0f;
        c.Parameter1 = "2.5KΩ";
        c.Parameter2 = "no number";
        QVERIFY(rig.call<bool>([&] { return rig.driver->SetCoefficient(c); }));
        // Three requests remain: the coefficient request, the resistor and the excitation.
        QCOMPARE(rig.lines().size(), 3);
        QCOMPARE(rig.lines().at(1), QByteArray("TEMP:CALRES 0(@6)"));
        QCOMPARE(rig.lines().at(2), QByteArray("TEMP:RES:EXCI 0(@6)"));
        Struct_Channel back =
            channel(6, Vocabulary::ResistanceSensor, "PT", Vocabulary::FourWire, Vocabulary::Celsius);
        QVERIFY(rig.call<bool>([&] { return rig.driver->GetCoefficient(back); }));
        // Read back, resistor code 0 shows as 25Ω and the logger's own gain is 1.
        QCOMPARE(back.Parameter1, QStringLiteral("25Ω"));
        QCOMPARE(back.Offset_M, 1.0f);
        rig.peer.endpoint->clearLog();
        // Channel 22 is not a channel of this logger; both calls fail and send nothing.
        c.Number = 22;
        QVERIFY(!rig.call<bool>([&] { return rig.driver->SetCoefficient(c); }));
        QVERIFY(!rig.call<bool>([&] { return rig.driver->GetCoefficient(c); }));
        QVERIFY(rig.lines().isEmpty());
    }

    void numberRepliesThatAreNoNumber_data()
    {
        QTest::addColumn<QString>("head");
        QTest::newRow("gain") << "CALC:SCAL:GAIN?";
        QTest::newRow("offset") << "CALC:SCAL:OFFS?";
        QTest::newRow("excitation") << "TEMP:RES:EXCI?";
        QTest::newRow("coefficient") << "TEMP:RES:COEF?";
    }
    void numberRepliesThatAreNoNumber()
    {
        QFETCH(QString, head);
        Rig rig(Model, SimEndpoint::Link::Tcp, [&](ScpiSimState &s) {
            // Each row makes one reply not a number: ERROR for gain, offset or excitation, and a
            // six-field list with x in third place for the coefficients.
            s.fixedReplies[head] = head.startsWith("TEMP:RES:COEF") ? "1,2,x,4,5,6" : "ERROR";
        });
        QVERIFY(rig.open());
        Struct_Channel c =
            channel(1, Vocabulary::ResistanceSensor, "ITS90", Vocabulary::FourWire, Vocabulary::Celsius);
        QVERIFY(!rig.call<bool>([&] { return rig.driver->GetCoefficient(c); }));
    }

    // A refused resistor or excitation setting is tried again; each refused try is logged under
    // the setting's tag.
    void settingRetries_data()
    {
        QTest::addColumn<bool>("excitation");
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<QString>("logged");
        // After the injected BUSY the resistor or excitation request goes out twice, and the
        // refused try is logged under its setter's name.
        QTest::newRow("resistor") << false << QByteArray("TEMP:CALRES 1(@3)") << "setCalres:BUSY";
        QTest::newRow("excitation") << true << QByteArray("TEMP:RES:EXCI 1.5(@3)") << "setExcl:BUSY";
    }
    void settingRetries()
    {
        QFETCH(bool, excitation);
        QFETCH(QByteArray, request);
        QFETCH(QString, logged);
        Rig rig(Model);
        QVERIFY(rig.open());
        CategoryWarnings log("tovrel.scpi", QtDebugMsg);
        rig.peer.endpoint->injectGarbage("BUSY\r\n");
        QVERIFY(rig.call<bool>(
            [&] { return excitation ? rig.driver->setExcl(3, 1.5f) : rig.driver->setCalres(3, "100Ω"); }));
        QCOMPARE(rig.lines(), (QByteArrayList{request, request}));
        QVERIFY2(log.lines().contains(logged), qPrintable(log.lines().join('\n')));
    }

    // Each file's channels alone, also when the caller's list held another file's.
    void recordFiles()
    {
        CollectionVQ80 d;
        QList<Struct_Channel> list;
        // The first file leaves four channels in the list; opening the second must replace them
        // with its own two columns, 3 and 21.
        QVERIFY(d.OpenCSV(recordPath("vq70.csv"), list));
        QCOMPARE(list.size(), 4);
        // Row two's -1000 is the placeholder for channel 3 having no reading.
        checkRecordFile(d, recordPath("vq80.csv"), list, {"3 ℃", "21 Ω"},
                        {"2026-04-02 08:30:00.250", "2026-04-02 08:30:05.250"},
                        {{"20.5", "109.75"}, {"-1000", "109.76"}}, false);
    }
};

TOVREL_TEST_MAIN(Vq80Test)
#include "tst_vq80.moc"
