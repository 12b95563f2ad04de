// The VQ80 driver against its simulated logger: opening without a lock, choice tables, channel
// set-up written channel by channel, triggered scans whose line follows the acknowledgement,
// coefficients by conversion function, communication settings and record files.
#include "CollectionVQ80.h"
#include "ScpiLoggers.h"
#include "TestMain.h"
#include "Vocabulary.h"

using namespace tovrel::test;
using Rig = ScpiRig<CollectionVQ80>;

namespace {
const QString Model = QStringLiteral("VQ80");
const QString Records = QStringLiteral(TOVREL_SCPI_RECORDS);

// Channels 2 and 5 open with known values.
void twoOpen(ScpiSimState &s)
{
    s.settings["scan"] = "0";
    s.channels[1].open = s.channels[4].open = true;
    s.channels[1].value = 20.5;
    s.channels[4].value = 21.25;
}

const QList<Struct_Channel> TwoChannels = setup({"2 热电阻 PT 四线制 ℃", "5 热电阻 PT 四线制 ℃"});
} // namespace

class Vq80Test : public QObject
{
    Q_OBJECT
private slots:
    void openAndClose_data()
    {
        QTest::addColumn<SimEndpoint::Link>("link");
        QTest::newRow("tcp") << SimEndpoint::Link::Tcp;
        QTest::newRow("pty") << SimEndpoint::Link::Pty;
    }
    void openAndClose()
    {
        QFETCH(SimEndpoint::Link, link);
        Rig rig(Model, link);
        QString result;
        QVERIFY(rig.open(result));
        QCOMPARE(result, QStringLiteral("VQ802412050021"));
        QCOMPARE(rig.state->settings.value("scan"), QStringLiteral("0"));
        QVERIFY(rig.call<bool>([&] { return rig.driver->Close(); }));
        QVERIFY(!rig.driver->IsOpen());
        // No front-panel lock: the scan stop and the identification are all that is said.
        QCOMPARE(rig.lines(), (QByteArrayList{"SCAN 0", "*IDN?"}));
    }

    void openFailures_data()
    {
        QTest::addColumn<QString>("fixedHead");
        QTest::addColumn<QString>("fixedReply");
        QTest::addColumn<bool>("silentIdentity");
        QTest::addColumn<QString>("result");
        QTest::addColumn<QByteArrayList>("sent");
        QTest::newRow("scan stop refused")
            << "SCAN"
            << "ERROR" << false << "Set Scan Error" << QByteArrayList{"SCAN 0"};
        QTest::newRow("no identity") << QString() << QString() << true << "ID Error"
                                     << QByteArrayList{"SCAN 0", "*IDN?"};
    }
    void openFailures()
    {
        QFETCH(QString, fixedHead);
        QFETCH(QString, fixedReply);
        QFETCH(bool, silentIdentity);
        QFETCH(QString, result);
        QFETCH(QByteArrayList, sent);
        QCOMPARE(checkOpenFails<CollectionVQ80>(Model, fixedHead, fixedReply, silentIdentity, result), sent);
    }

    void openWithoutPeer() { checkOpenWithoutPeer<CollectionVQ80>(); }

    void channelSetup_data()
    {
        QTest::addColumn<SimEndpoint::Link>("link");
        QTest::addColumn<QStringList>("rows");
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
        QCOMPARE(checkSetupRoundTrip<CollectionVQ80>(Model, link, rows).size(), 4);
    }

    void channelSetupCommands()
    {
        Rig rig(Model);
        QVERIFY(rig.open());
        QString error;
        QVERIFY(rig.call<bool>([&] {
            return rig.driver->SetChannel(setup({"5 热电阻 NI618 三线制 Ω", "7 热电阻 PT 二线制 ℃"}), error);
        }));
        QCOMPARE(rig.lines(), (QByteArrayList{"*RST", "ROUT:CHAN:STAT 1,(@5)", "TEMP:RES:TYPE 7,(@5)",
                                                 "WIRE 3,(@5)", "TEMP:VOLT 1,(@5)", "ROUT:CHAN:STAT 1,(@7)",
                                                 "TEMP:RES:TYPE 0,(@7)", "WIRE 2,(@7)", "TEMP:VOLT 0,(@7)"}));
    }

    void validation_data()
    {
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("error");
        QTest::newRow("empty") << QStringList() << "No Channel！";
        QTest::newRow("channel 22") << QStringList{"22 热电阻 PT 四线制 ℃"} << "22:Channel Error！";
        QTest::newRow("type") << QStringList{"3 铂电阻 PT 四线制 ℃"} << "3:Type Error！";
        QTest::newRow("range") << QStringList{"3 热电阻 PT385 四线制 ℃"} << "3:Range Error！";
        QTest::newRow("wire") << QStringList{"3 热电阻 PT Auto ℃"} << "3:Wire Error！";
        QTest::newRow("unit") << QStringList{"3 热电阻 PT 四线制 mV"} << "3:Unit Error！";
    }
    void validation()
    {
        QFETCH(QStringList, rows);
        QFETCH(QString, error);
        checkSetupRefused<CollectionVQ80>(Model, rows, error);
    }

    void setupWriteFailures_data()
    {
        QTest::addColumn<QString>("refused");
        QTest::addColumn<QString>("error");
        QTest::newRow("reset") << "*RST"
                               << "Clean Channel Error！";
        QTest::newRow("state") << "ROUT:CHAN:STAT"
                               << "Set State Error！";
        QTest::newRow("range") << "TEMP:RES:TYPE"
                               << "Set Range Error！";
        QTest::newRow("wire") << "WIRE"
                              << "Set Wire Error！";
        QTest::newRow("unit") << "TEMP:VOLT"
                              << "Set Unit Error！";
    }
    void setupWriteFailures()
    {
        QFETCH(QString, refused);
        QFETCH(QString, error);
        checkSetupWriteFails<CollectionVQ80>(Model, refused, "ERROR", describe(TwoChannels), error);
    }

    void functionCodes_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("ok");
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
        rig.peer.endpoint->setChunking(chunkBytes, chunkDelayMs);
        QList<double> values;
        if (oneShot)
            QVERIFY(rig.call<bool>([&] { return rig.driver->ReadValues(values); }));
        else
            QVERIFY(rig.call<bool>([&] { return rig.driver->StartScan() && rig.driver->ReadOneScan(values); }));
        QCOMPARE(values, (QList<double>{20.5, 21.25}));
        QCOMPARE(rig.lines().count("SCAN:ONE"), 1);
    }

    // A garbled value must not pass for a reading: it gives the record files' placeholder.
    void garbledScanField()
    {
        Rig rig(Model, SimEndpoint::Link::Tcp, [](ScpiSimState &s) {
            twoOpen(s);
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
        const qint64 intervalMs =
            qint64(rig.driver->GetMinInterval(Vocabulary::Fast, TwoChannels.size()) * 1000);
        rig.peer.endpoint->setChunking(8, 700); // "SET OK" at once, the line in two pieces 0.7 s apart
        QElapsedTimer pace;
        for (int scan = 0; scan < 3; ++scan) {
            pace.start();
            QList<double> values;
            QVERIFY(rig.call<bool>([&] { return rig.driver->StartScan() && rig.driver->ReadOneScan(values); }));
            QCOMPARE(values, (QList<double>{20.5, 21.25}));
            QTest::qWait(int(std::max<qint64>(0, intervalMs - pace.elapsed())));
        }
        QCOMPARE(rig.lines().count("SCAN:ONE"), 3);
    }

    void scanFailures_data()
    {
        QTest::addColumn<QString>("scanReply");
        QTest::addColumn<int>("channels"); // in ScanChannels
        QTest::addColumn<bool>("started");
        QTest::addColumn<int>("triggers"); // sent by the one-shot read
        QTest::newRow("trigger refused") << "ERROR" << 2 << false << 2;
        QTest::newRow("scan refused") << "SET OK\r\nERROR" << 2 << true << 1;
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
        QCOMPARE(rig.lines().count("SCAN:ONE"), 1 + triggers);
    }

    void coefficients_data()
    {
        QTest::addColumn<QString>("function");
        QTest::addColumn<QStringList>("written"); // A B C D R0 A4 B4
        QTest::addColumn<QString>("wire");        // the coefficient request
        QTest::addColumn<QStringList>("read");    // as read back into a record whose fields hold "kept"
        const QStringList all{"3.9083e-3",      "-5.775e-7", "-4.183e-12", "1.5e-9",
                              "100.0123456789", "2.5e-5",    "-1.25e-6"};
        QTest::newRow("ITS90") << "ITS90" << all
                               << "TEMP:RES:COEF 1.0001234568e+02,3.9083000000e-03,-5.7750000000e-07,"
                                  "-4.1830000000e-12,2.5000000000e-05,-1.2500000000e-06,(@4)"
                               << QStringList{"3.9083e-3",      "-5.775e-7", "-4.183e-12", "kept",
                                              "100.0123456789", "2.5e-5",    "-1.25e-6"};
        QTest::newRow("NTC") << "NTC" << all
                             << "TEMP:RES:COEF 3.9083000000e-03,-5.7750000000e-07,0.0000000000e+00,"
                                "0.0000000000e+00,0.0000000000e+00,0.0000000000e+00,(@4)"
                             << QStringList{"3.9083e-3", "-5.775e-7", "kept", "kept", "kept", "kept", "kept"};
        QTest::newRow("NI618") << "NI618" << all
                               << "TEMP:RES:COEF 1.0001234568e+02,3.9083000000e-03,-5.7750000000e-07,"
                                  "-4.1830000000e-12,1.5000000000e-09,0.0000000000e+00,(@4)"
                               << QStringList{"3.9083e-3",      "-5.775e-7", "-4.183e-12", "1.5e-9",
                                              "100.0123456789", "kept",      "kept"};
        QTest::newRow("3916") << "3916" << all
                              << "TEMP:RES:COEF 1.0001234568e+02,0.0000000000e+00,0.0000000000e+00,"
                                 "0.0000000000e+00,0.0000000000e+00,0.0000000000e+00,(@4)"
                              << QStringList{"kept",           "kept", "kept", "kept",
                                             "100.0123456789", "kept", "kept"};
        QTest::newRow("unknown function")
            << "K" << all
            << "TEMP:RES:COEF 0.0000000000e+00,0.0000000000e+00,0.0000000000e+00,"
               "0.0000000000e+00,0.0000000000e+00,0.0000000000e+00,(@4)"
            << QStringList{"kept", "kept", "kept", "kept", "kept", "kept", "kept"};
    }
    void coefficients()
    {
        QFETCH(QString, function);
        QFETCH(QStringList, written);
        QFETCH(QString, wire);
        QFETCH(QStringList, read);
        Rig rig(Model);
        QVERIFY(rig.open());
        Struct_Channel c =
            channel(4, Vocabulary::ResistanceSensor, function, Vocabulary::FourWire, Vocabulary::Celsius);
        QString *fields[] = {&c.A, &c.B, &c.C, &c.D, &c.R0, &c.A4, &c.B4};
        for (int i = 0; i < 7; ++i)
            *fields[i] = written.at(i);
        c.Offset_M = 0.999875f;
        c.Offset_B = 0.125f;
        c.Parameter1 = "1KΩ";
        c.Parameter2 = "0.5";
        QVERIFY(rig.call<bool>([&] { return rig.driver->SetCoefficient(c); }));
        QCOMPARE(rig.lines(),
                 (QByteArrayList{wire.toLatin1(), "CALC:SCAL:GAIN 0.999875,(@4)", "CALC:SCAL:OFFS 0.125,(@4)",
                                 "TEMP:CALRES 2(@4)", "TEMP:RES:EXCI 0.5(@4)"}));
        Struct_Channel back =
            channel(4, Vocabulary::ResistanceSensor, function, Vocabulary::FourWire, Vocabulary::Celsius);
        QString *backFields[] = {&back.A, &back.B, &back.C, &back.D, &back.R0, &back.A4, &back.B4};
        for (QString *field : backFields)
            *field = "kept";
        QVERIFY(rig.call<bool>([&] { return rig.driver->GetCoefficient(back); }));
        for (int i = 0; i < 7; ++i) {
            if (read.at(i) == QLatin1String("kept"))
                QCOMPARE(*backFields[i], QStringLiteral("kept"));
            else
                QVERIFY2(closeTo(*backFields[i], read.at(i).toDouble()) && backFields[i]->contains('E'),
                         qPrintable(*backFields[i] + " vs " + read.at(i)));
        }
        QCOMPARE(back.Offset_M, 0.999875f);
        QCOMPARE(back.Offset_B, 0.125f);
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
        c.Offset_M = -1000.0f;
        c.Parameter1 = "2.5KΩ";
        c.Parameter2 = "no number";
        QVERIFY(rig.call<bool>([&] { return rig.driver->SetCoefficient(c); }));
        QCOMPARE(rig.lines().size(), 3);
        QCOMPARE(rig.lines().at(1), QByteArray("TEMP:CALRES 0(@6)"));
        QCOMPARE(rig.lines().at(2), QByteArray("TEMP:RES:EXCI 0(@6)"));
        Struct_Channel back =
            channel(6, Vocabulary::ResistanceSensor, "PT", Vocabulary::FourWire, Vocabulary::Celsius);
        QVERIFY(rig.call<bool>([&] { return rig.driver->GetCoefficient(back); }));
        QCOMPARE(back.Parameter1, QStringLiteral("25Ω"));
        QCOMPARE(back.Offset_M, 1.0f);
        rig.peer.endpoint->clearLog();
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
            s.fixedReplies[head] = head.startsWith("TEMP:RES:COEF") ? "1,2,x,4,5,6" : "ERROR";
        });
        QVERIFY(rig.open());
        Struct_Channel c =
            channel(1, Vocabulary::ResistanceSensor, "ITS90", Vocabulary::FourWire, Vocabulary::Celsius);
        QVERIFY(!rig.call<bool>([&] { return rig.driver->GetCoefficient(c); }));
    }

    void excitationRetry()
    {
        Rig rig(Model);
        QVERIFY(rig.open());
        rig.peer.endpoint->injectGarbage("BUSY\r\n");
        QVERIFY(rig.call<bool>([&] { return rig.driver->setExcl(3, 1.5f); }));
        QCOMPARE(rig.lines(), (QByteArrayList{"TEMP:RES:EXCI 1.5(@3)", "TEMP:RES:EXCI 1.5(@3)"}));
    }

    void systemInfo()
    {
        checkSystemInfoRead<CollectionVQ80>(Model, {"VQ802412050021", "V2.03.17", "01", "19200",
                                                    "192.168.1.10", "255.255.255.0", "5025", "untouched"});
    }

    // No filter setting; the setting that moves the link in use goes last.
    void systemInfoWrites_data()
    {
        QTest::addColumn<SimEndpoint::Link>("link");
        QTest::addColumn<QString>("refused");
        QTest::addColumn<QByteArrayList>("sent");
        const QByteArray net = "SYST:NET:IP 127.0.0.7;255.255.0.0;502";
        QTest::newRow("tcp") << SimEndpoint::Link::Tcp << QString()
                             << QByteArrayList{"SYST:COMM:BAND 57600", "SYST:NET:IP?", net};
        QTest::newRow("pty") << SimEndpoint::Link::Pty << QString()
                             << QByteArrayList{"SYST:NET:IP?", net, "SYST:COMM:BAND 57600"};
        QTest::newRow("baud rate refused")
            << SimEndpoint::Link::Tcp << "SYST:COMM:BAND" << QByteArrayList{"SYST:COMM:BAND 57600"};
    }
    void systemInfoWrites()
    {
        QFETCH(SimEndpoint::Link, link);
        QFETCH(QString, refused);
        QFETCH(QByteArrayList, sent);
        checkSystemInfoWrites<CollectionVQ80>(Model, link, refused,
                                              {"57600", "127.0.0.7", "255.255.0.0", "502", "5"}, sent);
    }

    // Each file's channels alone, also when the caller's list held another file's.
    void recordFiles()
    {
        CollectionVQ80 d;
        QList<Struct_Channel> list;
        QVERIFY(d.OpenCSV(Records + "/vq70.csv", list));
        QCOMPARE(list.size(), 4);
        checkRecordFile(d, Records + "/vq80.csv", list, {"3 ℃", "21 Ω"},
                        {"2026-04-02 08:30:00.250", "2026-04-02 08:30:05.250"},
                        {{"20.5", "109.75"}, {"-1000", "109.76"}}, false);
    }

    void damagedRecordFiles_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("opens");
        QTest::newRow("bad time") << "vq70_badtime.csv" << true;
        QTest::newRow("short row") << "vq70_short.csv" << true;
        QTest::newRow("no header") << "vq80_noheader.csv" << false;
        QTest::newRow("empty") << "empty.csv" << false;
    }
    void damagedRecordFiles()
    {
        QFETCH(QString, file);
        QFETCH(bool, opens);
        checkDamagedRecordFile<CollectionVQ80>(Records + "/" + file, opens);
    }
};

TOVREL_TEST_MAIN(Vq80Test)
#include "tst_vq80.moc"
