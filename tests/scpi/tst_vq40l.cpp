// The VQ40-L card logger driver against its simulated chassis: board discovery at open, channel
// numbers board × 100 + channel, set-up written board by board, real-time scans, coefficients,
// communication settings and record files with board columns.
#include "CollectionVQ40_L.h"
#include "ScpiLoggers.h"
#include "TestMain.h"
#include "Vocabulary.h"

using namespace tovrel::test;
using Rig = ScpiRig<CollectionVQ40_L>;

namespace {
const QString Model = QStringLiteral("VQ40-L");
const QString Records = QStringLiteral(TOVREL_SCPI_RECORDS);

// The simulated chassis holds boards 1 (NTC), 2 (RTD) and 4 (TC) of twelve slots.
QStringList numbersOf(std::initializer_list<int> boards)
{
    QStringList numbers;
    for (int board : boards) {
        for (int n = 1; n <= 8; ++n)
            numbers << QString::number(board * 100 + n);
    }
    return numbers;
}

// The simulated channel of a channel number.
ScpiSimChannel &simChannel(ScpiSimState &s, int number)
{
    return s.channels[(number / 100 - 1) * 8 + number % 100 - 1];
}

const QStringList MixedSetup{"101 热敏电阻 R(T) 四线制 ℃", "102 热敏电阻 Other 二线制 Ω",
                             "203 铂电阻 PT 三线制 ℃", "408 热电偶 S 二线制 V"};
} // namespace

class Vq40LTest : public QObject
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
        QCOMPARE(rig.driver->GetChannelCount(), 96);
        QString result;
        QVERIFY(rig.open(result));
        QCOMPARE(result, QStringLiteral("VQ40L2412060096"));
        QCOMPARE(rig.driver->boardCount(), 12);
        QCOMPARE(rig.driver->boardPresent().mid(0, 5), (QList<bool>{true, true, false, true, false}));
        QCOMPARE(rig.driver->boardTypes().mid(0, 5), (QStringList{"NTC", "RTD", "TC", "TC", "NTC"}));
        QCOMPARE(rig.driver->GetChannelNumbers(), numbersOf({1, 2, 4}));
        QCOMPARE(rig.driver->GetChannelCount(), 24);
        QCOMPARE(rig.driver->GetTypeList(201), (QStringList{Vocabulary::Platinum}));
        QCOMPARE(rig.driver->GetTypeList(408), (QStringList{Vocabulary::Thermocouple}));
        QVERIFY(rig.call<bool>([&] { return rig.driver->Close(); }));
        QVERIFY(!rig.driver->IsOpen());
        QCOMPARE(rig.lines(),
                 (QByteArrayList{"REAL:STAT 0", "*IDN?", "ROUT:CHAN:STAT?", "TYPE:BOARD?", "REAL:STAT 0"}));
    }

    // A chassis reporting fewer slots is taken as it reports.
    void smallChassis()
    {
        Rig rig(Model, SimEndpoint::Link::Tcp, [](ScpiSimState &s) {
            s.settings["boards"] = "1,0,1";
            s.settings["boardTypes"] = "0,7,x";
        });
        QVERIFY(rig.open());
        QCOMPARE(rig.driver->boardCount(), 3);
        QCOMPARE(rig.driver->boardTypes(), (QStringList{"RTD", "NTC", "NTC"}));
        QCOMPARE(rig.driver->GetChannelNumbers(), numbersOf({1, 3}));
        QCOMPARE(rig.driver->GetChannelCount(), 16);
        QCOMPARE(rig.driver->GetTypeList(1301), (QStringList{Vocabulary::Thermistor}));
    }

    void openFailures_data()
    {
        QTest::addColumn<QString>("fixedHead");
        QTest::addColumn<QString>("fixedReply");
        QTest::addColumn<bool>("silentIdentity");
        QTest::addColumn<QString>("result");
        QTest::newRow("real-time mode refused") << "REAL:STAT"
                                                << "ERROR" << false << "Set Scan Error";
        QTest::newRow("no identity") << QString() << QString() << true << "ID Error";
        QTest::newRow("board states refused") << "ROUT:CHAN:STAT?"
                                              << "ERROR" << false << "Card State Error";
        QTest::newRow("board kinds refused") << "TYPE:BOARD?"
                                             << "ERROR" << false << "Card State Error";
        QTest::newRow("kinds of two boards for twelve") << "TYPE:BOARD?"
                                                        << "1,0" << false << "Card State Error";
        QTest::newRow("thirteen boards") << "ROUT:CHAN:STAT?"
                                         << "1,1,1,1,1,1,1,1,1,1,1,1,1" << false << "Card State Error";
    }
    void openFailures()
    {
        QFETCH(QString, fixedHead);
        QFETCH(QString, fixedReply);
        QFETCH(bool, silentIdentity);
        QFETCH(QString, result);
        checkOpenFails<CollectionVQ40_L>(
            Model, fixedHead, fixedReply, silentIdentity, result, [](CollectionVQ40_L &d) {
                // The layout is kept only when both replies made sense.
                QCOMPARE(d.boardCount(), 12);
                QCOMPARE(d.boardPresent(), QList<bool>::fromVector(QVector<bool>(12, true)));
                QCOMPARE(d.boardTypes(),
                         QStringList(QList<QString>::fromVector(QVector<QString>(12, "NTC"))));
            });
    }

    void openWithoutPeer() { checkOpenWithoutPeer<CollectionVQ40_L>(); }

    void channelSetup_data()
    {
        QTest::addColumn<SimEndpoint::Link>("link");
        QTest::newRow("tcp") << SimEndpoint::Link::Tcp;
        QTest::newRow("pty") << SimEndpoint::Link::Pty;
    }
    void channelSetup()
    {
        QFETCH(SimEndpoint::Link, link);
        checkSetupRoundTrip<CollectionVQ40_L>(Model, link, MixedSetup);
    }

    // Boards whose wirings and conversions already match are not written again.
    void setupWritesOnlyChanges()
    {
        Rig rig(Model);
        QVERIFY(rig.open());
        QString error;
        QVERIFY(rig.call<bool>([&] { return rig.driver->SetChannel(setup(MixedSetup), error); }));
        QByteArrayList writes;
        for (const QByteArray &request : rig.lines()) {
            if (request.startsWith("WIRE:BOARD") && request.contains(' '))
                writes << request;
            if (request.startsWith("TEMP:TYPE:BOARD") && request.contains(' '))
                writes << request;
        }
        QCOMPARE(writes, (QByteArrayList{
                             "WIRE:BOARD1 4,2,4,4,4,4,4,4,(@1:8)", "WIRE:BOARD2 4,4,3,4,4,4,4,4,(@1:8)",
                             "WIRE:BOARD4 4,4,4,4,4,4,4,2,(@1:8)", "TEMP:TYPE:BOARD1 2,0,0,0,0,0,0,0,(@1:8)",
                             "TEMP:TYPE:BOARD4 0,0,0,0,0,0,0,2,(@1:8)"}));
        QCOMPARE(rig.lines().mid(0, 3),
                 (QByteArrayList{"*RST", "ROUT:CHAN:STAT:BOARD1 1,(@1)", "TEMP:VOLT:BOARD1 0,(@1)"}));
    }

    void autoWiredBoardKeepsItsWiring()
    {
        Rig rig(Model, SimEndpoint::Link::Tcp, [](ScpiSimState &s) { s.fixedReplies["WIRE:BOARD2?"] = "5"; });
        QVERIFY(rig.open());
        QString error;
        QVERIFY(
            rig.call<bool>([&] { return rig.driver->SetChannel(setup({"203 铂电阻 PT 二线制 ℃"}), error); }));
        QVERIFY(rig.lines().contains("WIRE:BOARD2?(@1)"));
        for (const QByteArray &request : rig.lines())
            QVERIFY2(!request.startsWith("WIRE:BOARD2 "), request.constData());
    }

    void validation_data()
    {
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("error");
        QTest::newRow("empty") << QStringList() << "No Channel！";
        QTest::newRow("board 13") << QStringList{"101 热敏电阻 R(T) 四线制 ℃", "1305 热敏电阻 R(T) 四线制 ℃"}
                                  << "Number Error！";
        QTest::newRow("below 100") << QStringList{"5 热敏电阻 R(T) 四线制 ℃"} << "Number Error！";
        QTest::newRow("channel 9 of a board")
            << QStringList{"109 热敏电阻 R(T) 四线制 ℃"} << "Number Error！";
        QTest::newRow("channel 0 of a board") << QStringList{"200 铂电阻 PT 四线制 ℃"} << "Number Error！";
        QTest::newRow("absent board") << QStringList{"305 热敏电阻 R(T) 四线制 ℃"} << "Card Error！";
        QTest::newRow("type of another board") << QStringList{"101 铂电阻 PT 四线制 ℃"} << "101:Type Error！";
        QTest::newRow("range") << QStringList{"201 铂电阻 PT385 四线制 ℃"} << "201:Range Error！";
        QTest::newRow("wire") << QStringList{"201 铂电阻 PT 五线制 ℃"} << "201:Wire Error！";
        QTest::newRow("unit") << QStringList{"401 热电偶 K 二线制 mV"} << "401:Unit Error！";
    }
    void validation()
    {
        QFETCH(QStringList, rows);
        QFETCH(QString, error);
        checkSetupRefused<CollectionVQ40_L>(Model, rows, error);
    }

    void setupWriteFailures_data()
    {
        QTest::addColumn<QString>("refused");
        QTest::addColumn<QString>("error");
        QTest::newRow("reset") << "*RST"
                               << "set Clean Channel Error！";
        QTest::newRow("state") << "ROUT:CHAN:STAT:BOARD1"
                               << "Set Channel State Error！";
        QTest::newRow("output") << "TEMP:VOLT:BOARD1"
                                << "Set Channel State Error！";
        QTest::newRow("wiring") << "WIRE:BOARD1"
                                << "Set Wire Error！";
        QTest::newRow("conversion read") << "TEMP:TYPE:BOARD2?"
                                         << "Set Range Error！";
    }
    void setupWriteFailures()
    {
        QFETCH(QString, refused);
        QFETCH(QString, error);
        checkSetupWriteFails<CollectionVQ40_L>(Model, refused, refused.endsWith('?') ? "NO BOARD" : "ERROR",
                                               {"102 热敏电阻 T(R) 二线制 ℃"}, error);
    }

    void scans_data()
    {
        QTest::addColumn<SimEndpoint::Link>("link");
        QTest::newRow("tcp") << SimEndpoint::Link::Tcp;
        QTest::newRow("pty") << SimEndpoint::Link::Pty;
    }
    void scans()
    {
        QFETCH(SimEndpoint::Link, link);
        Rig rig(Model, link, [](ScpiSimState &s) {
            simChannel(s, 203).settings["state"] = "1";
            simChannel(s, 408).settings["state"] = "1";
            simChannel(s, 203).value = 99.875;
            simChannel(s, 408).value = -12.5;
        });
        QVERIFY(rig.open());
        const QList<Struct_Channel> channels = setup({"203 铂电阻 PT 三线制 ℃", "408 热电偶 S 二线制 V"});
        QVERIFY(rig.call<bool>([&] { return rig.driver->SetScanInfo(Vocabulary::Standard, 0.1, channels); }));
        QCOMPARE(rig.lines(), (QByteArrayList{"REAL:STAT 1"}));
        rig.peer.endpoint->clearLog();
        QList<double> values;
        QVERIFY(rig.call<bool>([&] { return rig.driver->StartScan(); }));
        QVERIFY(rig.lines().isEmpty());
        QVERIFY(rig.call<bool>([&] { return rig.driver->ReadOneScan(values); }));
        QCOMPARE(values, (QList<double>{99.875, -12.5}));
        values.clear();
        QVERIFY(rig.call<bool>([&] { return rig.driver->ReadValues(values); }));
        QCOMPARE(values, (QList<double>{99.875, -12.5}));
        QCOMPARE(rig.lines(), (QByteArrayList{"DATA?", "DATA?"}));
        QVERIFY(rig.call<bool>([&] { return rig.driver->SetTime(QDateTime::currentDateTime()); }));
        QCOMPARE(rig.lines().size(), 2);
    }

    void scanReplies_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QList<double>>("values");
        QTest::newRow("two values") << "1.5,-2" << true << QList<double>{1.5, -2.0};
        QTest::newRow("field that is no number") << "OFF,2" << true << QList<double>{-1000.0, 2.0};
        QTest::newRow("refused") << "ERROR" << false << QList<double>();
        QTest::newRow("one value less") << "1.5" << false << QList<double>();
        QTest::newRow("one value more") << "1,2,3" << false << QList<double>();
    }
    void scanReplies()
    {
        QFETCH(QString, reply);
        QFETCH(bool, ok);
        QFETCH(QList<double>, values);
        Rig rig(Model, SimEndpoint::Link::Tcp, [&](ScpiSimState &s) { s.fixedReplies["DATA?"] = reply; });
        QVERIFY(rig.open());
        QVERIFY(rig.call<bool>([&] {
            return rig.driver->SetScanInfo(
                Vocabulary::Standard, 1, setup({"101 热敏电阻 R(T) 四线制 ℃", "102 热敏电阻 R(T) 四线制 ℃"}));
        }));
        QList<double> read{5.0};
        QCOMPARE(rig.call<bool>([&] { return rig.driver->ReadValues(read); }), ok);
        QCOMPARE(read, values);
    }

    void scanInfoRefusesUnknownChannels_data()
    {
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("empty") << QStringList();
        QTest::newRow("absent board")
            << QStringList{"101 热敏电阻 R(T) 四线制 ℃", "301 热敏电阻 R(T) 四线制 ℃"};
        QTest::newRow("channel 9") << QStringList{"109 热敏电阻 R(T) 四线制 ℃"};
    }
    void scanInfoRefusesUnknownChannels()
    {
        QFETCH(QStringList, rows);
        Rig rig(Model);
        QVERIFY(rig.open());
        QVERIFY(
            !rig.call<bool>([&] { return rig.driver->SetScanInfo(Vocabulary::Standard, 1, setup(rows)); }));
        QVERIFY(rig.lines().isEmpty());
    }

    void coefficients_data()
    {
        QTest::addColumn<quint32>("number");
        QTest::addColumn<QString>("range");
        QTest::addColumn<QStringList>("written"); // A B C D R0 A4 B4
        QTest::addColumn<QString>("wire");
        QTest::addColumn<QStringList>("read");
        const QStringList all{"3.9083e-3",      "-5.775e-7", "-4.183e-12", "1.5e-9",
                              "100.0123456789", "2.5e-5",    "-1.25e-6"};
        QTest::newRow("ITS90") << 203u << "ITS90" << all
                               << "TEMP:COEF:BOARD2 1.0001234568e+02,3.9083000000e-03,-5.7750000000e-07,"
                                  "-4.1830000000e-12,2.5000000000e-05,-1.2500000000e-06,(@3)"
                               << QStringList{"3.9083e-3",      "-5.775e-7", "-4.183e-12", "0",
                                              "100.0123456789", "2.5e-5",    "-1.25e-6"};
        QTest::newRow("CVD") << 201u << "CVD" << all
                             << "TEMP:COEF:BOARD2 1.0001234568e+02,3.9083000000e-03,-5.7750000000e-07,"
                                "-4.1830000000e-12,0.0000000000e+00,0.0000000000e+00,(@1)"
                             << QStringList{"3.9083e-3",      "-5.775e-7", "-4.183e-12", "0",
                                            "100.0123456789", "0",         "0"};
        QTest::newRow("R(T)") << 105u << "R(T)" << all
                              << "TEMP:COEF:BOARD1 3.9083000000e-03,-5.7750000000e-07,-4.1830000000e-12,"
                                 "1.5000000000e-09,0.0000000000e+00,0.0000000000e+00,(@5)"
                              << QStringList{"3.9083e-3", "-5.775e-7", "-4.183e-12", "1.5e-9", "0", "0", "0"};
        QTest::newRow("Other") << 106u << "Other" << all
                               << "TEMP:COEF:BOARD1 3.9083000000e-03,-5.7750000000e-07,0.0000000000e+00,"
                                  "0.0000000000e+00,0.0000000000e+00,0.0000000000e+00,(@6)"
                               << QStringList{"3.9083e-3", "-5.775e-7", "0", "0", "0", "0", "0"};
        QTest::newRow("thermocouple")
            << 401u << "K" << all << QString() << QStringList{"0", "0", "0", "0", "0", "0", "0"};
    }
    void coefficients()
    {
        QFETCH(quint32, number);
        QFETCH(QString, range);
        QFETCH(QStringList, written);
        QFETCH(QString, wire);
        QFETCH(QStringList, read);
        Rig rig(Model);
        QVERIFY(rig.open());
        Struct_Channel c = channel(number, QString(), range, QString(), QString());
        QString *fields[] = {&c.A, &c.B, &c.C, &c.D, &c.R0, &c.A4, &c.B4};
        for (int i = 0; i < 7; ++i)
            *fields[i] = written.at(i);
        c.Offset_M = 1.0005f;
        c.Offset_B = -0.25f;
        QVERIFY(rig.call<bool>([&] { return rig.driver->SetCoefficient(c); }));
        const QString b = QString::number(number / 100);
        const QString n = QString::number(number % 100);
        QByteArrayList expected;
        if (!wire.isEmpty())
            expected << wire.toLatin1();
        expected << QStringLiteral("CALC:SCAL:GAIN:BOARD%1 1.0005,(@%2)").arg(b, n).toLatin1()
                 << QStringLiteral("CALC:SCAL:OFFS:BOARD%1 -0.25,(@%2)").arg(b, n).toLatin1();
        QCOMPARE(rig.lines(), expected);
        Struct_Channel back = channel(number, QString(), range, QString(), QString());
        QVERIFY(rig.call<bool>([&] { return rig.driver->GetCoefficient(back); }));
        const QString backFields[] = {back.A, back.B, back.C, back.D, back.R0, back.A4, back.B4};
        for (int i = 0; i < 7; ++i) {
            QVERIFY2(backFields[i].contains('E'), qPrintable(backFields[i]));
            if (read.at(i) == QLatin1String("0"))
                QCOMPARE(backFields[i].toDouble(), 0.0);
            else
                QVERIFY2(closeTo(backFields[i], read.at(i).toDouble()),
                         qPrintable(backFields[i] + " vs " + read.at(i)));
        }
        QCOMPARE(back.Offset_M, 1.0005f);
        QCOMPARE(back.Offset_B, -0.25f);
        QCOMPARE(back.Parameter1, QStringLiteral("NULL"));
        QCOMPARE(back.Parameter2, QStringLiteral("NULL"));
    }

    void coefficientFailures_data()
    {
        QTest::addColumn<quint32>("number");
        QTest::addColumn<QString>("head");
        QTest::addColumn<QString>("reply");
        QTest::newRow("absent board") << 305u << QString() << QString();
        QTest::newRow("channel 9") << 109u << QString() << QString();
        QTest::newRow("gain no number") << 101u << "CALC:SCAL:GAIN:BOARD1?"
                                        << "ERROR";
        QTest::newRow("offset no number") << 101u << "CALC:SCAL:OFFS:BOARD1?"
                                          << "";
        QTest::newRow("coefficient no number") << 101u << "TEMP:COEF:BOARD1?"
                                               << "1,2,3,x,5,6";
        QTest::newRow("five coefficients") << 101u << "TEMP:COEF:BOARD1?"
                                           << "1,2,3,4,5";
    }
    void coefficientFailures()
    {
        QFETCH(quint32, number);
        QFETCH(QString, head);
        QFETCH(QString, reply);
        Rig rig(Model, SimEndpoint::Link::Tcp, [&](ScpiSimState &s) {
            if (!head.isEmpty())
                s.fixedReplies[head] = reply.isEmpty() ? QStringLiteral(" ") : reply;
        });
        QVERIFY(rig.open());
        Struct_Channel c =
            channel(number, Vocabulary::Thermistor, "R(T)", Vocabulary::FourWire, Vocabulary::Celsius);
        QVERIFY(!rig.call<bool>([&] { return rig.driver->GetCoefficient(c); }));
        if (head.isEmpty()) {
            QVERIFY(!rig.call<bool>([&] { return rig.driver->SetCoefficient(c); }));
            QVERIFY(rig.lines().isEmpty());
        }
    }

    void systemInfo()
    {
        checkSystemInfoRead<CollectionVQ40_L>(Model, {"VQ40L2412060096", "V2.03.17", "01", "19200",
                                                      "192.168.1.10", "255.255.255.0", "5025", "0"});
    }

    void systemInfoWrites_data()
    {
        QTest::addColumn<SimEndpoint::Link>("link");
        QTest::addColumn<QString>("refused");
        QTest::addColumn<QByteArrayList>("sent");
        const QByteArray net = "SYST:NET:IP 127.0.0.5;255.0.0.0;5025";
        QTest::newRow("tcp") << SimEndpoint::Link::Tcp << QString()
                             << QByteArrayList{"SYST:FILTERING 2", "SYST:COMM:BAND 115200", "SYST:NET:IP?",
                                               net};
        QTest::newRow("filtering refused, pty")
            << SimEndpoint::Link::Pty << "SYST:FILTERING" << QByteArrayList{"SYST:FILTERING 2"};
        QTest::newRow("network refused, pty") << SimEndpoint::Link::Pty << "SYST:NET:IP"
                                              << QByteArrayList{"SYST:FILTERING 2", "SYST:NET:IP?", net};
    }
    void systemInfoWrites()
    {
        QFETCH(SimEndpoint::Link, link);
        QFETCH(QString, refused);
        QFETCH(QByteArrayList, sent);
        checkSystemInfoWrites<CollectionVQ40_L>(Model, link, refused,
                                                {"115200", "127.0.0.5", "255.0.0.0", "5025", "2"}, sent);
    }

    void recordFile()
    {
        CollectionVQ40_L d;
        QList<Struct_Channel> list{channel(1, "x", "x", "x", "x")};
        checkRecordFile(d, Records + "/vq40l.csv", list, {"101 ℃", "102 Ω", "1208 V"},
                        {"2026-05-06 07:08:09.010", "2026-05-06 07:08:10.010"},
                        {{"12.5", "-1000", "0.0125"}, {"-1000", "110.25", "-1000"}}, false);
    }

    void damagedRecordFiles_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("opens");
        QTest::newRow("header of another logger") << "common.csv" << false;
        QTest::newRow("board column without a number") << "vq40l_badcolumn.csv" << false;
        QTest::newRow("board number wrapping to channel 101") << "vq40l_wrappedboard.csv" << false;
        QTest::newRow("board beyond the chassis") << "vq40l_nosuchboard.csv" << false;
        QTest::newRow("empty file") << "empty.csv" << false;
        QTest::newRow("short row") << "vq40l_short.csv" << true;
        QTest::newRow("bad time") << "vq40l_badtime.csv" << true;
    }
    void damagedRecordFiles()
    {
        QFETCH(QString, file);
        QFETCH(bool, opens);
        checkDamagedRecordFile<CollectionVQ40_L>(Records + "/" + file, opens);
    }
};

TOVREL_TEST_MAIN(Vq40LTest)
#include "tst_vq40l.moc"
