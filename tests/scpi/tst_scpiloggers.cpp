// What the SCPI loggers have in common, every model in one table: opening without a peer, the
// channel set-ups they refuse, replies to a scan, the communication settings read and written,
// and damaged record files.
#include "ScpiLoggers.h"
#include "TestMain.h"
#include "Vocabulary.h"

using namespace tovrel::test;

namespace {
// A row named after its model and `name`.
QTestData &modelRow(const QString &model, const char *name)
{
    return QTest::newRow(qPrintable((model + QLatin1Char(' ') + QLatin1String(name)).trimmed())) << model;
}

// A scan of two channels at `rate`, whose values the logger gives in reply to `head`; `stale` is
// what the caller's list held before the read.
struct TwoChannelScan
{
    QString rate;
    QStringList rows;
    QString head;
    double stale;
};

TwoChannelScan twoChannelScan(const QString &model)
{
    const QMap<QString, TwoChannelScan> scans{
        {VQ70, {Vocabulary::Fast, {"1 铂电阻 PT 四线制 ℃", "2 铂电阻 PT 四线制 ℃"}, "DATA:OFFS?", 9.0}},
        {VQ40L,
         {Vocabulary::Standard, {"101 热敏电阻 R(T) 四线制 ℃", "102 热敏电阻 R(T) 四线制 ℃"}, "DATA?", 5.0}}};
    return scans.value(model);
}
} // namespace

class ScpiLoggersTest : public QObject
{
    Q_OBJECT
private slots:
    // No peer listens: "Open Error", nothing else.
    void openWithoutPeer_data()
    {
        QTest::addColumn<QString>("model");
        for (const QString &model : {VQ70, VQ80, VQ40L})
            modelRow(model, "");
    }
    void openWithoutPeer()
    {
        QFETCH(QString, model);
        const auto driver = driverFor(model)();
        QString result;
        const auto opened = callOnWorker<bool>(
            [&] { return driver->Open(ToolComm::networkKind(), QStringLiteral("127.0.0.1"), "1", result); });
        QVERIFY(opened.has_value() && !*opened);
        QCOMPARE(result, QStringLiteral("Open Error"));
        QVERIFY(!driver->IsOpen());
    }

    // The error of a set-up the driver refuses before it sends anything.
    void validation_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("error");
        modelRow(NTC, "empty") << QStringList{} << "No Channel！";
        modelRow(NTC, "unknown channel")
            << QStringList{"1 热敏电阻 R(T) 二线制 ℃", "9 热敏电阻 R(T) 二线制 ℃"} << "9:Channel Error！";
        modelRow(RTD, "channel 0") << QStringList{"0 铂电阻 PT 二线制 ℃"} << "0:Channel Error！";
        modelRow(TC, "channel 70") << QStringList{"70 热电偶 K 二线制 ℃"} << "70:Channel Error！";
        modelRow(HT, "type") << QStringList{"3 湿度 Auto 四线制 %RH"} << "3:Type Error！";
        modelRow(NTC, "range") << QStringList{"4 热敏电阻 PT 二线制 ℃"} << "4:Range Error！";
        modelRow(VS, "pressure range") << QStringList{"69 压力 K 二线制 KPa"} << "69:Range Error！";
        modelRow(NTC, "wire") << QStringList{"1 热敏电阻 R(T) 三线制 ℃"} << "1:Wire Error！";
        modelRow(RTD, "unit") << QStringList{"2 铂电阻 PT 二线制 mV"} << "2:Unit Error！";
        const QString humidity = QStringLiteral("The humidity channel should be opened simultaneously with "
                                                "the corresponding temperature channel！");
        modelRow(HT8, "odd count") << QStringList{"1 温度 Auto Auto ℃", "2 湿度 Auto Auto %RH",
                                                  "4 湿度 Auto Auto %RH"}
                                   << humidity;
        modelRow(HT8, "even first") << QStringList{"2 湿度 Auto Auto %RH", "1 温度 Auto Auto ℃"} << humidity;
        modelRow(HT8, "other probe") << QStringList{"1 温度 Auto Auto ℃", "4 湿度 Auto Auto %RH"} << humidity;

        modelRow(VQ70, "empty") << QStringList() << "No Channel！";
        modelRow(VQ70, "unknown channel")
            << QStringList{"1 铂电阻 PT 四线制 ℃", "5 铂电阻 PT 四线制 ℃"} << "5:Channel Error！";
        modelRow(VQ70, "channel 0") << QStringList{"0 铂电阻 PT 四线制 ℃"} << "0:Channel Error！";
        modelRow(VQ70, "type") << QStringList{"2 湿度 Auto 四线制 ℃"} << "2:Type Error！";
        modelRow(VQ70, "VQ20 thermistor range")
            << QStringList{"3 热敏电阻 2.252kΩ 二线制 ℃"} << "3:Range Error！";
        modelRow(VQ70, "wire") << QStringList{"4 铂电阻 PT Auto ℃"} << "4:Wire Error！";
        modelRow(VQ70, "unit") << QStringList{"1 热敏电阻 R(T) 二线制 mV"} << "1:Unit Error！";

        modelRow(VQ80, "empty") << QStringList() << "No Channel！";
        modelRow(VQ80, "channel 22") << QStringList{"22 热电阻 PT 四线制 ℃"} << "22:Channel Error！";
        modelRow(VQ80, "type") << QStringList{"3 铂电阻 PT 四线制 ℃"} << "3:Type Error！";
        modelRow(VQ80, "range") << QStringList{"3 热电阻 PT385 四线制 ℃"} << "3:Range Error！";
        modelRow(VQ80, "wire") << QStringList{"3 热电阻 PT Auto ℃"} << "3:Wire Error！";
        modelRow(VQ80, "unit") << QStringList{"3 热电阻 PT 四线制 mV"} << "3:Unit Error！";

        // Channel numbers are board × 100 + channel; the simulated chassis holds boards 1 (NTC),
        // 2 (RTD) and 4 (TC) of twelve slots.
        modelRow(VQ40L, "empty") << QStringList() << "No Channel！";
        modelRow(VQ40L, "board 13") << QStringList{"101 热敏电阻 R(T) 四线制 ℃",
                                                   "1305 热敏电阻 R(T) 四线制 ℃"}
                                    << "Number Error！";
        modelRow(VQ40L, "below 100") << QStringList{"5 热敏电阻 R(T) 四线制 ℃"} << "Number Error！";
        modelRow(VQ40L, "channel 9 of a board")
            << QStringList{"109 热敏电阻 R(T) 四线制 ℃"} << "Number Error！";
        modelRow(VQ40L, "channel 0 of a board") << QStringList{"200 铂电阻 PT 四线制 ℃"} << "Number Error！";
        modelRow(VQ40L, "absent board") << QStringList{"305 热敏电阻 R(T) 四线制 ℃"} << "Card Error！";
        modelRow(VQ40L, "type of another board")
            << QStringList{"101 铂电阻 PT 四线制 ℃"} << "101:Type Error！";
        modelRow(VQ40L, "range") << QStringList{"201 铂电阻 PT385 四线制 ℃"} << "201:Range Error！";
        modelRow(VQ40L, "wire") << QStringList{"201 铂电阻 PT 五线制 ℃"} << "201:Wire Error！";
        modelRow(VQ40L, "unit") << QStringList{"401 热电偶 K 二线制 mV"} << "401:Unit Error！";
    }
    void validation()
    {
        QFETCH(QString, model);
        QFETCH(QStringList, rows);
        QFETCH(QString, error);
        ScpiRig<> rig(model);
        QVERIFY(rig.open());
        QString text;
        QVERIFY(!rig.call<bool>([&] { return rig.driver->SetChannel(setup(rows), text); }));
        QCOMPARE(text, error);
        QVERIFY(rig.lines().isEmpty());
    }

    // The set-up stops with `error` at the command `refused` that the logger answers `reply`.
    void setupWriteFailures_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("refused");
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("error");
        const QString refusal = QStringLiteral("ERROR");
        const QStringList thermistor{"1 热敏电阻 R(T) 二线制 ℃"};
        modelRow(NTC, "reset refused") << thermistor << "*RST" << refusal << "Clean Channel Error！";
        modelRow(NTC, "wire refused") << thermistor << "WIRE" << refusal << "Set Wire Error！";
        modelRow(RTD, "unit refused")
            << QStringList{"1 铂电阻 PT 二线制 ℃"} << "TEMP:RTD:RES" << refusal << "Set Unit Error！";
        modelRow(NTC, "range refused") << thermistor << "TEMP:NTC:TYPE" << refusal << "Set Range Error！";
        modelRow(VS, "thermocouple refused")
            << QStringList{"1 热电偶 K 二线制 ℃"} << "TEMP:TC:TYPE" << refusal << "Set Range Error！";
        modelRow(HT, "state refused")
            << QStringList{"1 铂电阻 Auto 四线制 ℃"} << "ROUT:CHAN:STAT" << refusal << "Set State Error！";

        const QStringList platinum{"1 铂电阻 PT 四线制 ℃"};
        modelRow(VQ70, "reset") << platinum << "*RST" << refusal << "Clean Channel Error！";
        modelRow(VQ70, "unit") << platinum << "TEMP:VOLT" << refusal << "Set Unit Error！";
        modelRow(VQ70, "type") << platinum << "TEMP:TYPE" << refusal << "Set Type Error！";
        modelRow(VQ70, "wire") << platinum << "WIRE" << refusal << "Set Wire Error！";
        modelRow(VQ70, "range") << platinum << "TEMP:RTD:TYPE" << refusal << "Set Range Error！";
        modelRow(VQ70, "state") << platinum << "ROUT:CHAN:STAT" << refusal << "Set State Error！";

        const QStringList resistors{"2 热电阻 PT 四线制 ℃", "5 热电阻 PT 四线制 ℃"};
        modelRow(VQ80, "reset") << resistors << "*RST" << refusal << "Clean Channel Error！";
        modelRow(VQ80, "state") << resistors << "ROUT:CHAN:STAT" << refusal << "Set State Error！";
        modelRow(VQ80, "range") << resistors << "TEMP:RES:TYPE" << refusal << "Set Range Error！";
        modelRow(VQ80, "wire") << resistors << "WIRE" << refusal << "Set Wire Error！";
        modelRow(VQ80, "unit") << resistors << "TEMP:VOLT" << refusal << "Set Unit Error！";

        // A query about a board is refused as about an absent board.
        const QStringList board1{"102 热敏电阻 T(R) 二线制 ℃"};
        modelRow(VQ40L, "reset") << board1 << "*RST" << refusal << "set Clean Channel Error！";
        modelRow(VQ40L, "state") << board1 << "ROUT:CHAN:STAT:BOARD1" << refusal
                                 << "Set Channel State Error！";
        modelRow(VQ40L, "output") << board1 << "TEMP:VOLT:BOARD1" << refusal << "Set Channel State Error！";
        modelRow(VQ40L, "wiring") << board1 << "WIRE:BOARD1" << refusal << "Set Wire Error！";
        modelRow(VQ40L, "conversion read") << board1 << "TEMP:TYPE:BOARD2?"
                                           << "NO BOARD"
                                           << "Set Range Error！";
    }
    void setupWriteFailures()
    {
        QFETCH(QString, model);
        QFETCH(QStringList, rows);
        QFETCH(QString, refused);
        QFETCH(QString, reply);
        QFETCH(QString, error);
        ScpiRig<> rig(model, SimEndpoint::Link::Tcp,
                      [&](ScpiSimState &s) { s.fixedReplies[refused] = reply; });
        QVERIFY(rig.open());
        QString text;
        QVERIFY(!rig.call<bool>([&] { return rig.driver->SetChannel(setup(rows), text); }));
        QCOMPARE(text, error);
        QVERIFY(rig.lines().last().startsWith(refused.toLatin1()));
    }

    // A two-channel scan answered `reply`: read as `values`, or refused and the list emptied.
    void scanReplies_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("reply");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QList<double>>("values");
        modelRow(VQ70, "two values") << "1.5,2.5" << true << QList<double>{1.5, 2.5};
        modelRow(VQ70, "a field that is no number") << "1.5,----" << true << QList<double>{1.5, -1000.0};
        modelRow(VQ70, "a garbled number") << "13.01.,2.5" << true << QList<double>{-1000.0, 2.5};
        modelRow(VQ70, "refused") << "ERROR" << false << QList<double>();
        modelRow(VQ70, "refused with a text") << "ERROR,1" << false << QList<double>();
        modelRow(VQ70, "one value too many") << "1,2,3" << false << QList<double>();

        modelRow(VQ40L, "two values") << "1.5,-2" << true << QList<double>{1.5, -2.0};
        modelRow(VQ40L, "field that is no number") << "OFF,2" << true << QList<double>{-1000.0, 2.0};
        modelRow(VQ40L, "refused") << "ERROR" << false << QList<double>();
        modelRow(VQ40L, "one value less") << "1.5" << false << QList<double>();
        modelRow(VQ40L, "one value more") << "1,2,3" << false << QList<double>();
    }
    void scanReplies()
    {
        QFETCH(QString, model);
        QFETCH(QString, reply);
        QFETCH(bool, ok);
        QFETCH(QList<double>, values);
        const TwoChannelScan scan = twoChannelScan(model);
        ScpiRig<> rig(model, SimEndpoint::Link::Tcp,
                      [&](ScpiSimState &s) { s.fixedReplies[scan.head] = reply; });
        QVERIFY(rig.open());
        QVERIFY(rig.call<bool>([&] { return rig.driver->SetScanInfo(scan.rate, 1.0, setup(scan.rows)); }));
        QList<double> read{scan.stale};
        QCOMPARE(rig.call<bool>([&] { return rig.driver->ReadValues(read); }), ok);
        QCOMPARE(read, values);
    }

    // Serial, version, address, baud rate, IP, mask, port and filtering ("untouched" where the
    // model has no filter setting) as the logger reports them.
    void systemInfo_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QStringList>("expected");
        const QStringList settings{"V2.03.17", "01", "19200", "192.168.1.10", "255.255.255.0", "5025"};
        modelRow(VQ70, "") << QStringList{"VQ702412040004"} + settings + QStringList{"0"};
        modelRow(VQ80, "") << QStringList{"VQ802412050021"} + settings + QStringList{"untouched"};
        modelRow(VQ40L, "") << QStringList{"VQ40L2412060096"} + settings + QStringList{"0"};
    }
    void systemInfo()
    {
        QFETCH(QString, model);
        QFETCH(QStringList, expected);
        ScpiRig<> rig(model);
        QVERIFY(rig.open());
        QString serial, version, address, baud, ip, mask, port, filtering = QStringLiteral("untouched");
        QVERIFY(rig.call<bool>([&] {
            return rig.driver->GetSystemInfo(serial, version, address, baud, ip, mask, port, filtering);
        }));
        QCOMPARE((QStringList{serial, version, address, baud, ip, mask, port, filtering}), expected);
    }

    // The link settings `values` (baud rate, IP, mask, port, filtering) written on `link` in
    // `sent` order: the setting that moves the link in use goes last; `refused` (if any) is
    // answered "ERROR" and ends the write. The VQ80 has no filter setting.
    void systemInfoWrites_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<SimEndpoint::Link>("link");
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QString>("refused");
        QTest::addColumn<QByteArrayList>("sent");
        const auto tcp = SimEndpoint::Link::Tcp;
        const auto pty = SimEndpoint::Link::Pty;

        QStringList values{"38400", "127.0.0.9", "255.0.0.0", "5026", "3"};
        QByteArray net = "SYST:NET:IP 127.0.0.9;255.0.0.0;5026";
        modelRow(VQ70, "tcp: baud rate first")
            << tcp << values << QString()
            << QByteArrayList{"SYST:FILTERING 3", "SYST:COMM:BAND 38400", "SYST:NET:IP?", net};
        modelRow(VQ70, "pty: network first")
            << pty << values << QString()
            << QByteArrayList{"SYST:FILTERING 3", "SYST:NET:IP?", net, "SYST:COMM:BAND 38400"};
        modelRow(VQ70, "filtering refused")
            << tcp << values << "SYST:FILTERING" << QByteArrayList{"SYST:FILTERING 3"};
        modelRow(VQ70, "baud rate refused, tcp")
            << tcp << values << "SYST:COMM:BAND"
            << QByteArrayList{"SYST:FILTERING 3", "SYST:COMM:BAND 38400"};
        modelRow(VQ70, "network refused, pty")
            << pty << values << "SYST:NET:IP" << QByteArrayList{"SYST:FILTERING 3", "SYST:NET:IP?", net};

        values = QStringList{"57600", "127.0.0.7", "255.255.0.0", "502", "5"};
        net = "SYST:NET:IP 127.0.0.7;255.255.0.0;502";
        modelRow(VQ80, "tcp") << tcp << values << QString()
                              << QByteArrayList{"SYST:COMM:BAND 57600", "SYST:NET:IP?", net};
        modelRow(VQ80, "pty") << pty << values << QString()
                              << QByteArrayList{"SYST:NET:IP?", net, "SYST:COMM:BAND 57600"};
        modelRow(VQ80, "baud rate refused")
            << tcp << values << "SYST:COMM:BAND" << QByteArrayList{"SYST:COMM:BAND 57600"};

        values = QStringList{"115200", "127.0.0.5", "255.0.0.0", "5025", "2"};
        net = "SYST:NET:IP 127.0.0.5;255.0.0.0;5025";
        modelRow(VQ40L, "tcp") << tcp << values << QString()
                               << QByteArrayList{"SYST:FILTERING 2", "SYST:COMM:BAND 115200", "SYST:NET:IP?",
                                                 net};
        modelRow(VQ40L, "filtering refused, pty")
            << pty << values << "SYST:FILTERING" << QByteArrayList{"SYST:FILTERING 2"};
        modelRow(VQ40L, "network refused, pty")
            << pty << values << "SYST:NET:IP" << QByteArrayList{"SYST:FILTERING 2", "SYST:NET:IP?", net};
    }
    void systemInfoWrites()
    {
        QFETCH(QString, model);
        QFETCH(SimEndpoint::Link, link);
        QFETCH(QStringList, values);
        QFETCH(QString, refused);
        QFETCH(QByteArrayList, sent);
        ScpiRig<> rig(model, link, [&](ScpiSimState &s) {
            if (!refused.isEmpty())
                s.fixedReplies[refused] = QStringLiteral("ERROR");
        });
        QVERIFY(rig.open());
        QString message;
        const bool ok = rig.call<bool>([&] {
            return rig.driver->SetSystemInfo(QString(), values.at(0), values.at(1), values.at(2),
                                             values.at(3), values.at(4), message);
        });
        QCOMPARE(ok, refused.isEmpty());
        QCOMPARE(message, ok ? QStringLiteral("设置成功,请断开连接重连。") : QStringLiteral("设置失败。"));
        // A setting that moves the link is not awaited: its request may still be on its way.
        QTRY_COMPARE(rig.lines(), sent);
    }

    // A damaged record file of the fixtures folder: it does not open (the list stays empty), or it
    // `opens` and its second row fails.
    void damagedRecordFiles_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("opens");
        modelRow(VQ80, "bad time") << "vq70_badtime.csv" << true;
        modelRow(VQ80, "short row") << "vq70_short.csv" << true;
        modelRow(VQ80, "no header") << "vq80_noheader.csv" << false;
        modelRow(VQ80, "empty") << "empty.csv" << false;

        modelRow(VQ40L, "header of another logger") << "common.csv" << false;
        modelRow(VQ40L, "board column without a number") << "vq40l_badcolumn.csv" << false;
        modelRow(VQ40L, "board number wrapping to channel 101") << "vq40l_wrappedboard.csv" << false;
        modelRow(VQ40L, "board beyond the chassis") << "vq40l_nosuchboard.csv" << false;
        modelRow(VQ40L, "empty file") << "empty.csv" << false;
        modelRow(VQ40L, "short row") << "vq40l_short.csv" << true;
        modelRow(VQ40L, "bad time") << "vq40l_badtime.csv" << true;
    }
    void damagedRecordFiles()
    {
        QFETCH(QString, model);
        QFETCH(QString, file);
        QFETCH(bool, opens);
        const auto driver = driverFor(model)();
        QList<Struct_Channel> list;
        QCOMPARE(driver->OpenCSV(recordPath(file), list), opens);
        if (opens) {
            QDateTime time;
            QStringList values;
            QVERIFY(driver->GetCSVData(time, values));
            QCOMPARE(values.size(), list.size());
            QVERIFY(!driver->GetCSVData(time, values));
        } else {
            QVERIFY(list.isEmpty());
        }
        QVERIFY(driver->CloseCSV());
    }
};

TOVREL_TEST_MAIN(ScpiLoggersTest)
#include "tst_scpiloggers.moc"
