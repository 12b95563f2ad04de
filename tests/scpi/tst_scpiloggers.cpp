// What the SCPI loggers have in common, every model in one table: opening without a peer, the
// channel set-ups they refuse, replies to a scan, the communication settings read and written,
// damaged record files, and the number forms of their settings.
#include "ScpiLoggers.h"
#include "TestMain.h"
#include "Vocabulary.h"

#include <cstring>

using namespace tovrel::test;

namespace {
// A row named after its model and `name`.
QTestData &modelRow(const QString &model, const char *name)
{
    // Joins the model and `name` with a space and trims the result, so a row with an empty name is
    // named after its model alone. It then streams the model as the row's first value, so every
    // data function that uses it must declare "model" as its first column.
    return QTest::newRow(qPrintable((model + QLatin1Char(' ') + QLatin1String(name)).trimmed())) << model;
}

// A scan of two channels at `rate`, whose values the logger gives in reply to `head`; `stale` is
// what the caller's list held before the read.
struct TwoChannelScan
{
    // The scan rate passed to SetScanInfo.
    QString rate;
    // The set-up rows of the two channels, one text row per channel.
    QStringList rows;
    // The request whose reply the test fixes, so the logger answers it with the row's reply.
    QString head;
    // Put into the read list before ReadValues. A success must replace it and a failure must leave
    // the list empty, so a driver that appends or keeps old values shows up.
    double stale;
};

// Only VQ70 and VQ40L have a scan here. For any other model, QMap::value returns a
// value-initialised struct: empty texts and stale 0.0.
TwoChannelScan twoChannelScan(const QString &model)
{
    const QMap<QString, TwoChannelScan> scans{
        {VQ70, {Vocabulary::Fast, {"1 铂电阻 PT 四线制 ℃", "2 铂电阻 PT 四线制 ℃"}, "DATA:OFFS?", 9.0}},
        {VQ40L,
         {Vocabulary::Standard, {"101 热敏电阻 R(T) 四线制 ℃", "102 热敏电阻 R(T) 四线制 ℃"}, "DATA?", 5.0}}};
    return scans.value(model);
}

// Prepares a logger's state before it is served.
using Plant = std::function<void(ScpiSimState &)>;

// Coefficients as a user types them or a file brings them, in the order A, B, C, D, R0, A4, B4:
// most with more digits than the families' form of ten decimals, a negative zero.
const QStringList TypedCoefficients{
    "3.90829894316851e-03", "-5.775e-7", "-1.234567890123e-12", "-0", "100.0123456789", "2.5e-4", "-1.25e-6"};

// Builds a four-wire Celsius channel that carries the typed coefficient texts. The gain goes into
// Offset_M and the offset into Offset_B, as the driver reads them.
Struct_Channel typedChannel(quint32 number, const QString &type, const QString &range, float gain,
                            float offset)
{
    // withCoefficients takes the texts in TypedCoefficients' order A, B, C, D, R0, A4, B4.
    Struct_Channel c = withCoefficients(
        channel(number, type, range, Vocabulary::FourWire, Vocabulary::Celsius), TypedCoefficients);
    c.Offset_M = gain;
    c.Offset_B = offset;
    return c;
}

// A platinum channel's six coefficients as a logger prints them (twelve decimals), some with more
// digits than the families' form carries, in the order R0, A, B, C, A4, B4.
const QList<double> PrintedPlatinum{100.0123456789, 3.908298943169e-3, -5.775e-7, -4.183e-12,
                                    2.5e-5,         -1.25e-6};

// Formats each of PrintedPlatinum in 'e' form with twelve decimals and joins them with commas. For
// example, 100.0123456789 becomes "1.000123456789e+02" and -5.775e-7 becomes
// "-5.775000000000e-07". The result is planted as a channel's "coef" setting for the models that
// keep it as text.
QString printedPlatinum()
{
    QStringList texts;
    // Order is kept, so the result stays in R0, A, B, C, A4, B4 order.
    for (double value : PrintedPlatinum)
        texts << QString::number(value, 'e', 12);
    return texts.join(QLatin1Char(','));
}

// PrintedPlatinum given back: each in the family's form, with the digits it needs beyond it.
const QByteArray GivenBackPlatinum = "1.000123456789e+02,3.908298943169e-03,-5.7750000000e-07,"
                                     "-4.1830000000e-12,2.5000000000e-05,-1.2500000000e-06";
// The same with A typed as TypedCoefficients has it: the typed number in the form, the others as printed.
const QByteArray ChangedPlatinum = "1.000123456789e+02,3.9082989432e-03,-5.7750000000e-07,-4.1830000000e-12,"
                                   "2.5000000000e-05,-1.2500000000e-06";

// The settings among a logger's requests (the queries left out).
QByteArrayList settingsOf(const QByteArrayList &lines)
{
    // Any line holding a '?' anywhere counts as a query. For example, "TEMP:NTC:COEF?(@1)" is
    // dropped and "CALC:SCAL:GAIN 1.000123,(@1)" is kept.
    QByteArrayList settings;
    for (const QByteArray &line : lines) {
        if (!line.contains('?'))
            settings << line;
    }
    return settings;
}
} // namespace

// Registering the std::function type lets QTest::addColumn<Plant> and QFETCH carry a planting step
// per row.
Q_DECLARE_METATYPE(Plant)

class ScpiLoggersTest : public QObject
{
    Q_OBJECT
private slots:
    // No peer listens: "Open Error", nothing else.
    void openWithoutPeer_data()
    {
        // The rows name the model only. Each model is opened with no logger listening.
        QTest::addColumn<QString>("model");
        for (const QString &model : {VQ70, VQ80, VQ40L})
            modelRow(model, "");
    }
    // Needs no rig or simulator: the driver is built bare and pointed at an address with nothing
    // behind it.
    void openWithoutPeer()
    {
        QFETCH(QString, model);
        // driverFor returns a factory, which is called at once to get a fresh driver.
        const auto driver = driverFor(model)();
        QString result;
        // callOnWorker returns an optional. It must hold a value before the bool inside is read,
        // which is why the check below tests has_value first.
        const auto opened = callOnWorker<bool>(
            [&] { return driver->Open(ToolComm::networkKind(), QStringLiteral("127.0.0.1"), "1", result); });
        QVERIFY(opened.has_value() && !*opened);
        QCOMPARE(result, QStringLiteral("Open Error"));
        // A failed Open must leave the driver closed as well as report the error text.
        QVERIFY(!driver->IsOpen());
    }

    // The error of a set-up the driver refuses before it sends anything.
    void validation_data()
    {
        // Each row is a model, text set-up rows ("number type range wire unit") and the exact
        // error text. The texts end in a full-width exclamation mark, so the comparison is exact
        // to that character.
        QTest::addColumn<QString>("model");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("error");
        // An empty set-up is refused as a whole, with no channel number in the text.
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
        // These three rows each break the humidity pairing differently: three channels, a humidity
        // channel listed before its temperature channel, and humidity on 4 paired with temperature
        // on 1.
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
        // A range text that another family accepts is refused here as a range error, not a type
        // error.
        modelRow(VQ70, "VQ20 thermistor range")
            << QStringList{"3 热敏电阻 2.252kΩ 二线制 ℃"} << "3:Range Error！";
        modelRow(VQ70, "wire") << QStringList{"4 铂电阻 PT Auto ℃"} << "4:Wire Error！";
        modelRow(VQ70, "unit") << QStringList{"1 热敏电阻 R(T) 二线制 mV"} << "1:Unit Error！";

        modelRow(VQ80, "empty") << QStringList() << "No Channel！";
        modelRow(VQ80, "channel 22") << QStringList{"22 热电阻 PT 四线制 ℃"} << "22:Channel Error！";
        // The VQ80 refuses the type text that the VQ70 accepts for the same PT range, so type
        // texts are per model.
        modelRow(VQ80, "type") << QStringList{"3 铂电阻 PT 四线制 ℃"} << "3:Type Error！";
        modelRow(VQ80, "range") << QStringList{"3 热电阻 PT385 四线制 ℃"} << "3:Range Error！";
        modelRow(VQ80, "wire") << QStringList{"3 热电阻 PT Auto ℃"} << "3:Wire Error！";
        modelRow(VQ80, "unit") << QStringList{"3 热电阻 PT 四线制 mV"} << "3:Unit Error！";

        // Channel numbers are board × 100 + channel; the simulated chassis holds boards 1 (NTC),
        // 2 (RTD) and 4 (TC) of twelve slots.
        modelRow(VQ40L, "empty") << QStringList() << "No Channel！";
        // A valid channel comes first here as well. Board 13 lies beyond the twelve slots, and the
        // error carries no channel number, unlike the per-channel errors.
        modelRow(VQ40L, "board 13") << QStringList{"101 热敏电阻 R(T) 四线制 ℃",
                                                   "1305 热敏电阻 R(T) 四线制 ℃"}
                                    << "Number Error！";
        // Numbers below 100 have no board part, so they are refused as numbers, not as channels.
        modelRow(VQ40L, "below 100") << QStringList{"5 热敏电阻 R(T) 四线制 ℃"} << "Number Error！";
        // 109 is board 1, channel 9, which is refused as a number.
        modelRow(VQ40L, "channel 9 of a board")
            << QStringList{"109 热敏电阻 R(T) 四线制 ℃"} << "Number Error！";
        modelRow(VQ40L, "channel 0 of a board") << QStringList{"200 铂电阻 PT 四线制 ℃"} << "Number Error！";
        // Board 3 is a valid number but is absent from the simulated chassis, so it gets a
        // different error from a malformed number.
        modelRow(VQ40L, "absent board") << QStringList{"305 热敏电阻 R(T) 四线制 ℃"} << "Card Error！";
        // 101 lies on board 1, which the comment above names as NTC, so a platinum type there is
        // refused.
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
        // ScpiRig<> with only a model uses its default link and an unplanted simulator.
        ScpiRig<> rig(model);
        QVERIFY(rig.open());
        QString text;
        // The set-up rows become channels through setup() and are sent to the driver, which must
        // fail and fill `text`.
        QVERIFY(!rig.call<bool>([&] { return rig.driver->SetChannel(setup(rows), text); }));
        QCOMPARE(text, error);
        // An empty request log after the call proves the refusal came before any request reached
        // the logger.
        QVERIFY(rig.lines().isEmpty());
    }

    // The set-up stops with `error` at the command `refused` that the logger answers `reply`.
    void setupWriteFailures_data()
    {
        // `refused` is the text the simulator's fixed reply is keyed on, and `reply` is what it
        // answers.
        QTest::addColumn<QString>("model");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("refused");
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("error");
        // Every row but the last uses the simulator's plain refusal text.
        const QString refusal = QStringLiteral("ERROR");
        const QStringList thermistor{"1 热敏电阻 R(T) 二线制 ℃"};
        // The reset is refused first, so no channel command should follow it.
        modelRow(NTC, "reset refused") << thermistor << "*RST" << refusal << "Clean Channel Error！";
        modelRow(NTC, "wire refused") << thermistor << "WIRE" << refusal << "Set Wire Error！";
        modelRow(RTD, "unit refused")
            << QStringList{"1 铂电阻 PT 二线制 ℃"} << "TEMP:RTD:RES" << refusal << "Set Unit Error！";
        modelRow(NTC, "range refused") << thermistor << "TEMP:NTC:TYPE" << refusal << "Set Range Error！";
        modelRow(VS, "thermocouple refused")
            << QStringList{"1 热电偶 K 二线制 ℃"} << "TEMP:TC:TYPE" << refusal << "Set Range Error！";
        modelRow(HT, "state refused")
            << QStringList{"1 铂电阻 Auto 四线制 ℃"} << "ROUT:CHAN:STAT" << refusal << "Set State Error！";

        // The VQ70 rows refuse each step of one platinum set-up in turn. Each step maps to its own
        // error text.
        const QStringList platinum{"1 铂电阻 PT 四线制 ℃"};
        modelRow(VQ70, "reset") << platinum << "*RST" << refusal << "Clean Channel Error！";
        modelRow(VQ70, "unit") << platinum << "TEMP:VOLT" << refusal << "Set Unit Error！";
        modelRow(VQ70, "type") << platinum << "TEMP:TYPE" << refusal << "Set Type Error！";
        modelRow(VQ70, "wire") << platinum << "WIRE" << refusal << "Set Wire Error！";
        modelRow(VQ70, "range") << platinum << "TEMP:RTD:TYPE" << refusal << "Set Range Error！";
        modelRow(VQ70, "state") << platinum << "ROUT:CHAN:STAT" << refusal << "Set State Error！";

        // Two channels, so the refusal must stop the driver before it moves on to the second
        // channel.
        const QStringList resistors{"2 热电阻 PT 四线制 ℃", "5 热电阻 PT 四线制 ℃"};
        modelRow(VQ80, "reset") << resistors << "*RST" << refusal << "Clean Channel Error！";
        modelRow(VQ80, "state") << resistors << "ROUT:CHAN:STAT" << refusal << "Set State Error！";
        modelRow(VQ80, "range") << resistors << "TEMP:RES:TYPE" << refusal << "Set Range Error！";
        modelRow(VQ80, "wire") << resistors << "WIRE" << refusal << "Set Wire Error！";
        modelRow(VQ80, "unit") << resistors << "TEMP:VOLT" << refusal << "Set Unit Error！";

        // A query about a board is refused as about an absent board.
        const QStringList board1{"102 热敏电阻 T(R) 二线制 ℃"};
        // This VQ40L error starts with a lower-case "set", and the exact comparison holds the
        // driver to it.
        modelRow(VQ40L, "reset") << board1 << "*RST" << refusal << "set Clean Channel Error！";
        modelRow(VQ40L, "state") << board1 << "ROUT:CHAN:STAT:BOARD1" << refusal
                                 << "Set Channel State Error！";
        // The output command shares its error text with the state command on this model.
        modelRow(VQ40L, "output") << board1 << "TEMP:VOLT:BOARD1" << refusal << "Set Channel State Error！";
        modelRow(VQ40L, "wiring") << board1 << "WIRE:BOARD1" << refusal << "Set Wire Error！";
        // The only refused query in the table. Its reply is not the plain refusal but the
        // board-absent answer, and the driver reports it as a range failure.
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
        // The refused command must be the last request logged, so the driver sends nothing after
        // it.
        QVERIFY(rig.lines().last().startsWith(refused.toLatin1()));
    }

    // A two-channel scan answered `reply`: read as `values`, or refused and the list emptied.
    void scanReplies_data()
    {
        // `ok` is ReadValues' result, and `values` the list it must leave behind: empty on
        // failure.
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("reply");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QList<double>>("values");
        modelRow(VQ70, "two values") << "1.5,2.5" << true << QList<double>{1.5, 2.5};
        // A field that is not a number still counts: the scan succeeds and that field reads
        // -1000.0.
        modelRow(VQ70, "a field that is no number") << "1.5,----" << true << QList<double>{1.5, -1000.0};
        // A garbled number counts as no number too, and reads -1000.0 in its own place.
        modelRow(VQ70, "a garbled number") << "13.01.,2.5" << true << QList<double>{-1000.0, 2.5};
        modelRow(VQ70, "refused") << "ERROR" << false << QList<double>();
        // Two fields are not enough to pass when the first is the refusal.
        modelRow(VQ70, "refused with a text") << "ERROR,1" << false << QList<double>();
        // Three values for two configured channels fail the whole scan rather than dropping the
        // extra one.
        modelRow(VQ70, "one value too many") << "1,2,3" << false << QList<double>();

        modelRow(VQ40L, "two values") << "1.5,-2" << true << QList<double>{1.5, -2.0};
        modelRow(VQ40L, "field that is no number") << "OFF,2" << true << QList<double>{-1000.0, 2.0};
        modelRow(VQ40L, "refused") << "ERROR" << false << QList<double>();
        // Too few values fail on the VQ40L as well.
        modelRow(VQ40L, "one value less") << "1.5" << false << QList<double>();
        modelRow(VQ40L, "one value more") << "1,2,3" << false << QList<double>();
    }
    void scanReplies()
    {
        QFETCH(QString, model);
        QFETCH(QString, reply);
        QFETCH(bool, ok);
        QFETCH(QList<double>, values);
        // Picks the rate, rows, reply head and stale value for the model. Only VQ70 and VQ40L rows
        // exist in this table.
        const TwoChannelScan scan = twoChannelScan(model);
        ScpiRig<> rig(model, SimEndpoint::Link::Tcp,
                      [&](ScpiSimState &s) { s.fixedReplies[scan.head] = reply; });
        QVERIFY(rig.open());
        // The scan must be set up first, so the driver knows to expect two channels and which
        // request to send.
        QVERIFY(rig.call<bool>([&] { return rig.driver->SetScanInfo(scan.rate, 1.0, setup(scan.rows)); }));
        // For example, on VQ70 the list starts as {9.0}. The reply "1.5,2.5" must leave {1.5,
        // 2.5}, not {9.0, 1.5, 2.5}, and "ERROR" must leave it empty.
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
        // Version, address, baud rate, IP, mask and port are the same for all three rows. Serial
        // and filtering differ per model.
        const QStringList settings{"V2.03.17", "01", "19200", "192.168.1.10", "255.255.255.0", "5025"};
        modelRow(VQ70, "") << QStringList{"VQ702412040004"} + settings + QStringList{"0"};
        // The VQ80 row expects filtering still to read "untouched", the value preset below, so its
        // driver must not write that argument.
        modelRow(VQ80, "") << QStringList{"VQ802412050021"} + settings + QStringList{"untouched"};
        modelRow(VQ40L, "") << QStringList{"VQ40L2412060096"} + settings + QStringList{"0"};
    }
    void systemInfo()
    {
        QFETCH(QString, model);
        QFETCH(QStringList, expected);
        ScpiRig<> rig(model);
        QVERIFY(rig.open());
        // The preset filtering text shows whether GetSystemInfo writes that argument at all.
        QString serial, version, address, baud, ip, mask, port, filtering = QStringLiteral("untouched");
        QVERIFY(rig.call<bool>([&] {
            return rig.driver->GetSystemInfo(serial, version, address, baud, ip, mask, port, filtering);
        }));
        // The eight outputs are compared in one list, so a value in the wrong argument fails too.
        QCOMPARE((QStringList{serial, version, address, baud, ip, mask, port, filtering}), expected);
    }

    // The link settings `values` (baud rate, IP, mask, port, filtering) written on `link` in
    // `sent` order: the setting that moves the link in use goes last; `refused` (if any) is
    // answered "ERROR" and ends the write. The VQ80 has no filter setting.
    void systemInfoWrites_data()
    {
        // `link` decides the order: the setting that moves the link in use must be sent last.
        QTest::addColumn<QString>("model");
        QTest::addColumn<SimEndpoint::Link>("link");
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QString>("refused");
        QTest::addColumn<QByteArrayList>("sent");
        const auto tcp = SimEndpoint::Link::Tcp;
        const auto pty = SimEndpoint::Link::Pty;

        // The values are in the order baud rate, IP, mask, port, filtering, matching the argument
        // order of SetSystemInfo below.
        QStringList values{"38400", "127.0.0.9", "255.0.0.0", "5026", "3"};
        // The network setting carries IP, mask and port in one request, separated by semicolons.
        QByteArray net = "SYST:NET:IP 127.0.0.9;255.0.0.0;5026";
        // On TCP the baud rate goes before the network setting, because the network setting moves
        // the TCP link. The network query always comes just before it.
        modelRow(VQ70, "tcp: baud rate first")
            << tcp << values << QString()
            << QByteArrayList{"SYST:FILTERING 3", "SYST:COMM:BAND 38400", "SYST:NET:IP?", net};
        // On a serial link the order flips, and the baud rate goes last.
        modelRow(VQ70, "pty: network first")
            << pty << values << QString()
            << QByteArrayList{"SYST:FILTERING 3", "SYST:NET:IP?", net, "SYST:COMM:BAND 38400"};
        // A refused filtering setting ends the write, so nothing after it is sent.
        modelRow(VQ70, "filtering refused")
            << tcp << values << "SYST:FILTERING" << QByteArrayList{"SYST:FILTERING 3"};
        modelRow(VQ70, "baud rate refused, tcp")
            << tcp << values << "SYST:COMM:BAND"
            << QByteArrayList{"SYST:FILTERING 3", "SYST:COMM:BAND 38400"};
        // On a serial link a refused network setting means the baud rate, which would come last,
        // is never sent.
        modelRow(VQ70, "network refused, pty")
            << pty << values << "SYST:NET:IP" << QByteArrayList{"SYST:FILTERING 3", "SYST:NET:IP?", net};

        values = QStringList{"57600", "127.0.0.7", "255.255.0.0", "502", "5"};
        net = "SYST:NET:IP 127.0.0.7;255.255.0.0;502";
        // The VQ80 rows have no filtering request, so each log starts with the link settings.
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
        // On VQ40L filtering is sent first on a serial link too, and its refusal stops everything.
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
        // A row with no refused command plants nothing, and the simulator answers as usual.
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
        // The driver reports success or failure through two fixed message texts, chosen by its
        // result.
        QCOMPARE(message, ok ? QStringLiteral("设置成功,请断开连接重连。") : QStringLiteral("设置失败。"));
        // A setting that moves the link is not awaited: its request may still be on its way.
        QTRY_COMPARE(rig.lines(), sent);
    }

    // A damaged record file of the fixtures folder: it does not open (the list stays empty), or it
    // `opens` and its second row fails.
    // What a user types, a file brings or a fit computes goes out in the family's number form,
    // rounded to its digits, also where the number's own text has more: a logger that takes only
    // its form takes it. The requests as the logger got them.
    void typedNumbers_data()
    {
        // Each row gives a channel holding typed values and the exact setting requests it must
        // produce.
        QTest::addColumn<QString>("model");
        QTest::addColumn<Struct_Channel>("typed");
        QTest::addColumn<QByteArrayList>("sent");
        // TypedCoefficients reordered to R0, A, B, C, A4, B4, each with ten decimals in 'e' form.
        // For example, 100.0123456789 rounds to 1.0001234568e+02 and -1.234567890123e-12 to
        // -1.2345678901e-12.
        const QByteArray platinum = "1.0001234568e+02,3.9082989432e-03,-5.7750000000e-07,-1.2345678901e-12,"
                                    "2.5000000000e-04,-1.2500000000e-06";
        // Fixed with six decimals.
        modelRow(NTC, "thermistor coefficients, gain and offset")
            << typedChannel(1, Vocabulary::Thermistor, "R(T)", 1.0001237f, -0.0625f)
            << QByteArrayList{"TEMP:NTC:COEF 3.9082989432e-03,-5.7750000000e-07,-1.2345678901e-12,"
                              "-0.0000000000e+00,(@1)",
                              "CALC:SCAL:GAIN 1.000124,(@1)", "CALC:SCAL:OFFS -0.062500,(@1)"};
        // Gain and offset go out with six fixed decimals, as the thermistor row above shows, for
        // example 1.0001237f as 1.000124 and -0.0625f as -0.062500. The offset expects
        // 12345.679000, the float's shortest text 12345.679 padded, not its exact binary value
        // 12345.6787109375, which would print 12345.678711.
        modelRow(RTD, "platinum coefficients, gain, offset beyond a float")
            << typedChannel(2, Vocabulary::Platinum, "PT", 0.9998766f, 12345.678901f)
            << QByteArrayList{"TEMP:RTD:COEF " + platinum + ",(@2)", "CALC:SCAL:GAIN 0.999877,(@2)",
                              "CALC:SCAL:OFFS 12345.679000,(@2)"};
        // Six significant digits.
        Struct_Channel vq70 = typedChannel(2, Vocabulary::Platinum, "PT", 1.0001237f, 1234567.0f);
        // The row expects this Parameter1 text to go out as "TEMP:CALRES 1".
        vq70.Parameter1 = QStringLiteral("100Ω");
        // In the six-significant-digit form, 1.0001237 becomes 1.00012 and 1234567 becomes
        // 1.23457e+06.
        modelRow(VQ70, "platinum coefficients, gain and offset")
            << vq70
            << QByteArrayList{"TEMP:RTD:COEF " + platinum + ",(@2)", "TEMP:CALRES 1(@2)",
                              "CALC:SCAL:GAIN 1.00012,(@2)", "CALC:SCAL:OFFS 1.23457e+06,(@2)"};
        // A thermocouple row sends no coefficient request, only cold-junction settings, gain and
        // offset. In six significant digits the gain and offset print as 0.5 and -0.25.
        Struct_Channel cold = typedChannel(3, Vocabulary::Thermocouple, "K", 0.5f, -0.25f);
        cold.Parameter1 = QStringLiteral("固定冷端");
        // The typed cold-junction temperature 23.456789 must go out as 23.4568, six significant
        // digits.
        cold.Parameter2 = QStringLiteral("23.456789");
        modelRow(VQ70, "cold junction")
            << cold
            << QByteArrayList{"TEMP:TC:COLDTYPE 1,(@3)", "TEMP:TC:COLD 23.4568(@3)",
                              "CALC:SCAL:GAIN 0.5,(@3)", "CALC:SCAL:OFFS -0.25,(@3)"};
        // Coefficients go first on this model, then gain, offset, CALRES and excitation, as the
        // expected list orders them.
        Struct_Channel vq80 = typedChannel(4, Vocabulary::ResistanceSensor, "ITS90", 1.0001237f, -0.0625f);
        vq80.Parameter1 = QStringLiteral("1KΩ");
        // The excitation text 0.1234567 must go out as 0.123457.
        vq80.Parameter2 = QStringLiteral("0.1234567");
        modelRow(VQ80, "coefficients, gain, offset and excitation")
            << vq80
            << QByteArrayList{"TEMP:RES:COEF " + platinum + ",(@4)", "CALC:SCAL:GAIN 1.00012,(@4)",
                              "CALC:SCAL:OFFS -0.0625,(@4)", "TEMP:CALRES 2(@4)",
                              "TEMP:RES:EXCI 0.123457(@4)"};
        // Channel 203 goes out as board 2 in the command and channel 3 in the selector. The type
        // is left empty here.
        modelRow(VQ40L, "board coefficients, gain and offset")
            << typedChannel(203, QString(), "ITS90", 1.0001237f, -0.0625f)
            << QByteArrayList{"TEMP:COEF:BOARD2 " + platinum + ",(@3)", "CALC:SCAL:GAIN:BOARD2 1.00012,(@3)",
                              "CALC:SCAL:OFFS:BOARD2 -0.0625,(@3)"};
    }
    void typedNumbers()
    {
        QFETCH(QString, model);
        QFETCH(Struct_Channel, typed);
        QFETCH(QByteArrayList, sent);
        ScpiRig<> rig(model);
        QVERIFY(rig.open());
        // SetCoefficient must succeed, and the whole log, queries included, must equal the
        // expected requests.
        QVERIFY(rig.call<bool>([&] { return rig.driver->SetCoefficient(typed); }));
        QCOMPARE(rig.lines(), sent);
    }

    // What the logger printed goes back as it printed it, digits beyond the family's form
    // included: the give-back of a calibration's image, and, in a write changing one cell, every
    // number the user left. The typed one goes in the form; afterwards the logger answers what it
    // answered before, but for that cell.
    void givenBackAsPrinted_data()
    {
        // `plant` puts printed values into the simulator before it serves. `read` is the channel
        // whose image is taken.
        QTest::addColumn<QString>("model");
        QTest::addColumn<Plant>("plant");
        QTest::addColumn<Struct_Channel>("read");
        // Only settings are compared, so any queries the driver makes during the give-back do not
        // matter.
        QTest::addColumn<QByteArrayList>("givenBack"); // the settings of the give-back
        QTest::addColumn<QByteArray>("changed");       // the coefficient setting of the changing write
        // channels[1] is the simulator's entry for channel 2, which `read` names.
        modelRow(RTD, "") << Plant([](ScpiSimState &s) {
            s.channels[1].rtdCoefficients = PrintedPlatinum.toVector();
            s.channels[1].gain = 0.999877;
            // A negative zero offset must go back as "-0.000000", keeping its sign.
            s.channels[1].offset = -0.0;
        }) << channel(2, Vocabulary::Platinum, "PT", Vocabulary::FourWire, Vocabulary::Celsius)
                          << QByteArrayList{"TEMP:RTD:COEF " + GivenBackPlatinum + ",(@2)",
                                            "CALC:SCAL:GAIN 0.999877,(@2)", "CALC:SCAL:OFFS -0.000000,(@2)"}
                          << "TEMP:RTD:COEF " + ChangedPlatinum + ",(@2)";
        // Gains printed with seven digits, where the family writes six.
        modelRow(VQ70, "") << Plant([](ScpiSimState &s) {
            // channels[0] is channel 1 on this model.
            s.channels[0].rtdCoefficients = PrintedPlatinum.toVector();
            // Seven digits where the VQ70 writes six significant digits, so the give-back must
            // keep 1.000123 instead of rounding to 1.00012.
            s.channels[0].gain = 1.000123;
            s.channels[0].offset = -0.25;
        }) << channel(1, Vocabulary::Platinum, "PT", Vocabulary::FourWire, Vocabulary::Celsius)
                           << QByteArrayList{"TEMP:RTD:COEF " + GivenBackPlatinum + ",(@1)",
                                             "CALC:SCAL:GAIN 1.000123,(@1)", "CALC:SCAL:OFFS -0.25,(@1)"}
                           << "TEMP:RTD:COEF " + ChangedPlatinum + ",(@1)";
        // The give-back order on this model is gain, coefficients, CALRES, excitation, unlike the
        // typed write order tested above.
        modelRow(VQ80, "") << Plant([](ScpiSimState &s) {
            s.channels[3].gain = 1.000123;
            // Planted as text, because this model keeps its coefficients as strings.
            s.channels[3].settings["coef"] = printedPlatinum();
            s.channels[3].settings["calres"] = "2";
            // An excitation with one digit more than the six-significant-digit form must also go
            // back unchanged.
            s.channels[3].settings["exci"] = "0.1234567";
        }) << channel(4, Vocabulary::ResistanceSensor, "ITS90", Vocabulary::FourWire, Vocabulary::Celsius)
                           << QByteArrayList{"CALC:SCAL:GAIN 1.000123,(@4)",
                                             "TEMP:RES:COEF " + GivenBackPlatinum + ",(@4)",
                                             "TEMP:CALRES 2(@4)", "TEMP:RES:EXCI 0.1234567(@4)"}
                           << "TEMP:RES:COEF " + ChangedPlatinum + ",(@4)";
        // Entry 10 of the simulator's list is the one read back here as channel 203.
        modelRow(VQ40L, "") << Plant([](ScpiSimState &s) {
            s.channels[10].settings["coef"] = printedPlatinum();
            s.channels[10].settings["gain"] = "1.000123";
        }) << channel(203, QString(), "ITS90", QString(), QString())
                            << QByteArrayList{"TEMP:COEF:BOARD2 " + GivenBackPlatinum + ",(@3)",
                                              "CALC:SCAL:GAIN:BOARD2 1.000123,(@3)"}
                            << "TEMP:COEF:BOARD2 " + ChangedPlatinum + ",(@3)";
    }
    void givenBackAsPrinted()
    {
        QFETCH(QString, model);
        QFETCH(Plant, plant);
        QFETCH(Struct_Channel, read);
        QFETCH(QByteArrayList, givenBack);
        QFETCH(QByteArray, changed);
        ScpiRig<> rig(model, SimEndpoint::Link::Tcp, plant);
        QVERIFY(rig.open());
        Collection &logger = *rig.driver;
        CoefficientImage image;
        // The image holds the logger's answers and the channel they describe. Both are needed for
        // the give-back and for the changing write.
        QVERIFY(rig.call<bool>([&] { return logger.GetCoefficientImage(read, image); }));
        // Resetting the channels makes the give-back actually rewrite state, so the rereads below
        // prove it restored the values.
        rig.edit([](ScpiSimState &s) { s.resetChannels(); });
        // The log is cleared so only the give-back's requests are compared.
        rig.peer.endpoint->clearLog();
        QVERIFY(rig.call<bool>([&] { return logger.SetCoefficientImage(image); }));
        QCOMPARE(settingsOf(rig.lines()), givenBack);

        CoefficientImage held;
        QVERIFY(rig.call<bool>([&] { return logger.GetCoefficientImage(read, held); }));
        // Identical answers after the reset show the give-back restored every printed text
        // exactly.
        QCOMPARE(held.answers, image.answers);
        Struct_Channel edited = held.channel;
        // Only A gets the typed text with more digits. Naming only Field::A below marks every
        // other cell as left by the user.
        edited.A = TypedCoefficients.first();
        rig.peer.endpoint->clearLog();
        QVERIFY(rig.call<bool>(
            [&] { return logger.SetCoefficientChanging(edited, held, {Coefficients::Field::A}); }));
        // On failure the whole request log is printed to show what was sent instead.
        QVERIFY2(rig.lines().contains(changed), rig.lines().join('\n').constData());
        CoefficientImage after;
        QVERIFY(rig.call<bool>([&] { return logger.GetCoefficientImage(read, after); }));
        // The same number of answers shows the changing write did not drop a setting.
        QCOMPARE(after.answers.size(), held.answers.size());
        for (int i = 0; i < held.answers.size(); ++i) {
            // Every answer must be unchanged except the coefficient answers. There, field 1 must
            // read A as a twelve-decimal print of the ten-decimal value: "3.908298943200e-03".
            QList<QByteArray> fields = held.answers.at(i).second.split(',');
            if (held.answers.at(i).first.contains(QLatin1String(":COEF")))
                fields[1] = QByteArray::number(3.9082989432e-03, 'e', 12); // A, in every family's order here
            QCOMPARE(after.answers.at(i).second, fields.join(','));
        }
    }

    // The simulated loggers take a number in their family's form, and one with more digits only
    // where it gives back a number they printed, as a logger that takes its documented form does.
    void simulatorForms_data()
    {
        // Each row asks the simulator directly, with no driver: optionally a read first, then one
        // setting, whose answer is compared.
        QTest::addColumn<QString>("model");
        QTest::addColumn<Plant>("plant");
        QTest::addColumn<QString>("read"); // asked before the setting, if any
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("answer");
        // An empty std::function, which the test skips rather than calls.
        const Plant none;
        // Plants a printed A with twelve decimals and a gain with seven digits on channel 1.
        const Plant printed = [](ScpiSimState &s) {
            s.channels[0].ntcCoefficients[0] = 3.908298943169e-3;
            s.channels[0].gain = 1.000123;
        };
        // The other three coefficients in form, and the channel selector.
        const QString zeros = QStringLiteral(",0.0000000000e+00,0.0000000000e+00,0.0000000000e+00,(@1)");
        modelRow(NTC, "coefficient in form")
            << none << QString() << "TEMP:NTC:COEF 3.9082989432e-03" + zeros << "SET OK";
        modelRow(NTC, "negative zero")
            << none << QString() << "TEMP:NTC:COEF -0.0000000000e+00" + zeros << "SET OK";
        // The typed text with more digits is refused when nothing was printed.
        modelRow(NTC, "coefficient with more digits")
            << none << QString() << "TEMP:NTC:COEF 3.90829894316851e-03" + zeros << "ERROR";
        // Planted but not yet read: the longer text is still refused, so acceptance needs a print,
        // not just a stored value.
        modelRow(NTC, "more digits, not printed yet")
            << printed << QString() << "TEMP:NTC:COEF 3.908298943169e-03" + zeros << "ERROR";
        // After the logger has answered the coefficient query, the same long text is taken.
        modelRow(NTC, "more digits, as printed") << printed << "TEMP:NTC:COEF?(@1)"
                                                 << "TEMP:NTC:COEF 3.908298943169e-03" + zeros << "SET OK";
        modelRow(NTC, "gain in form") << none << QString() << "CALC:SCAL:GAIN 1.000124,(@1)"
                                      << "SET OK";
        // The thermistor family's gain form is six fixed decimals, so seven decimals are refused.
        modelRow(NTC, "gain with seven decimals") << none << QString() << "CALC:SCAL:GAIN 1.0001237,(@1)"
                                                  << "ERROR";
        // Six significant digits is another family's form, and this one refuses it.
        modelRow(NTC, "gain in another form") << none << QString() << "CALC:SCAL:GAIN 1.00012,(@1)"
                                              << "ERROR";
        // The VQ70 takes the six-significant-digit exponent form and refuses the plain integer
        // with more digits.
        modelRow(VQ70, "offset in form") << none << QString() << "CALC:SCAL:OFFS 1.23457e+06,(@1)"
                                         << "SET OK";
        modelRow(VQ70, "offset with more digits") << none << QString() << "CALC:SCAL:OFFS 1234567,(@1)"
                                                  << "ERROR";
        // The seven-digit gain is accepted only after the gain query printed it.
        modelRow(VQ70, "gain as printed") << printed << "CALC:SCAL:GAIN?(@1)"
                                          << "CALC:SCAL:GAIN 1.000123,(@1)"
                                          << "SET OK";
        modelRow(VQ80, "excitation in form") << none << QString() << "TEMP:RES:EXCI 0.123457(@1)"
                                             << "SET OK";
        modelRow(VQ80, "excitation with more digits") << none << QString() << "TEMP:RES:EXCI 0.1234567(@1)"
                                                      << "ERROR";
        // VQ40L gains use six significant digits, so 1.000123 is refused when it has not been
        // printed.
        modelRow(VQ40L, "gain in form") << none << QString() << "CALC:SCAL:GAIN:BOARD1 1.00012,(@1)"
                                        << "SET OK";
        modelRow(VQ40L, "gain with more digits") << none << QString() << "CALC:SCAL:GAIN:BOARD1 1.000123,(@1)"
                                                 << "ERROR";
    }
    void simulatorForms()
    {
        QFETCH(QString, model);
        QFETCH(Plant, plant);
        QFETCH(QString, read);
        QFETCH(QString, setting);
        QFETCH(QString, answer);
        // The state is built and planted before the logger is created, so the logger starts from
        // the planted values.
        auto state = ScpiSim::newState(model);
        if (plant)
            plant(*state);
        const auto logger = ScpiSim::create(model, state);
        if (!read.isEmpty())
            QVERIFY(!logger->answer(read).startsWith(QLatin1String("ERROR")));
        QCOMPARE(logger->answer(setting), answer);
    }

    // `opens` is OpenCSV's expected result. An opening file must still fail on its second row.
    void damagedRecordFiles_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("opens");
        // Files are shared between models. Here the VQ80 reads files named for another model.
        modelRow(VQ80, "bad time") << "vq70_badtime.csv" << true;
        modelRow(VQ80, "short row") << "vq70_short.csv" << true;
        modelRow(VQ80, "no header") << "vq80_noheader.csv" << false;
        modelRow(VQ80, "empty") << "empty.csv" << false;

        modelRow(VQ40L, "header of another logger") << "common.csv" << false;
        modelRow(VQ40L, "board column without a number") << "vq40l_badcolumn.csv" << false;
        // A board number that would wrap into channel 101 must be refused, not read as another
        // channel.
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
        // OpenCSV fills `list` with the file's channels.
        QCOMPARE(driver->OpenCSV(recordPath(file), list), opens);
        if (opens) {
            QDateTime time;
            QStringList values;
            // The first row reads with one value per channel.
            QVERIFY(driver->GetCSVData(time, values));
            QCOMPARE(values.size(), list.size());
            // The second row holds the damage, so this read must fail.
            QVERIFY(!driver->GetCSVData(time, values));
        } else {
            // A file that does not open must leave the list empty.
            QVERIFY(list.isEmpty());
        }
        // CloseCSV must succeed whether or not the file opened.
        QVERIFY(driver->CloseCSV());
    }
};

TOVREL_TEST_MAIN(ScpiLoggersTest)
#include "tst_scpiloggers.moc"
