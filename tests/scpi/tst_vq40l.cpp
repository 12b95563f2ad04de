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
// The model name handed to every rig and to checkOpenFails, so each slot below drives the
// simulated VQ40-L chassis.
const QString &Model = VQ40L;

// The simulated chassis holds boards 1 (NTC), 2 (RTD) and 4 (TC) of twelve slots.
QStringList numbersOf(std::initializer_list<int> boards)
{
    // Eight channel numbers per board, board × 100 + 1..8: boards {1, 2, 4} give 101–108, 201–208
    // and 401–408, twenty-four entries in board order, the order GetChannelNumbers is expected to
    // return.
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
    // The simulated channels sit eight per slot, absent slots included, so 203 maps to (2 − 1) × 8
    // + 3 − 1 = 10 and 408 to 3 × 8 + 7 = 31; a channel part above 8 would land on the next slot's
    // entries.
    return s.channels[(number / 100 - 1) * 8 + number % 100 - 1];
}

// Four channels on the three present boards, two on board 1 and one each on boards 2 and 4, so a
// set-up touches every board with a different mix of wiring, conversion and unit.
const QStringList MixedSetup{"101 热敏电阻 R(T) 四线制 ℃", "102 热敏电阻 Other 二线制 Ω",
                             "203 铂电阻 PT 三线制 ℃", "408 热电偶 S 二线制 V"};
} // namespace

class Vq40LTest : public QObject
{
    Q_OBJECT
private slots:
    void openAndClose_data() { addLinkRows(); }
    void openAndClose()
    {
        QFETCH(SimEndpoint::Link, link);
        Rig rig(Model, link);
        // Before open the driver counts all twelve slots, 12 × 8 = 96; after discovery only the
        // three present boards remain, 3 × 8 = 24.
        QCOMPARE(rig.driver->GetChannelCount(), 96);
        QString result;
        QVERIFY(rig.open(result));
        QCOMPARE(result, QStringLiteral("VQ40L2412060096"));
        QCOMPARE(rig.driver->boardCount(), 12);
        // Only the first five slots are compared: boards 1, 2 and 4 present, and the kinds that
        // decide the type lists, RTD on board 2 and TC on board 4, so 201 offers only platinum and
        // 408 only thermocouple.
        QCOMPARE(rig.driver->boardPresent().mid(0, 5), (QList<bool>{true, true, false, true, false}));
        QCOMPARE(rig.driver->boardTypes().mid(0, 5), (QStringList{"NTC", "RTD", "TC", "TC", "NTC"}));
        QCOMPARE(rig.driver->GetChannelNumbers(), numbersOf({1, 2, 4}));
        QCOMPARE(rig.driver->GetChannelCount(), 24);
        QCOMPARE(rig.driver->GetTypeList(201), (QStringList{Vocabulary::Platinum}));
        QCOMPARE(rig.driver->GetTypeList(408), (QStringList{Vocabulary::Thermocouple}));
        QVERIFY(rig.call<bool>([&] { return rig.driver->Close(); }));
        QVERIFY(!rig.driver->IsOpen());
        // Real-time mode is switched off both at open and at close; between them open asks
        // identity, board states and board kinds once each.
        QCOMPARE(rig.lines(),
                 (QByteArrayList{"REAL:STAT 0", "*IDN?", "ROUT:CHAN:STAT?", "TYPE:BOARD?", "REAL:STAT 0"}));
    }

    // A chassis reporting fewer slots is taken as it reports.
    void smallChassis()
    {
        // The chassis reports three slots with boards in slots 1 and 3; kind code 0 reads as RTD,
        // while 7 and the non-number x are both expected to read as NTC.
        Rig rig(Model, SimEndpoint::Link::Tcp, [](ScpiSimState &s) {
            s.settings["boards"] = "1,0,1";
            s.settings["boardTypes"] = "0,7,x";
        });
        QVERIFY(rig.open());
        QCOMPARE(rig.driver->boardCount(), 3);
        QCOMPARE(rig.driver->boardTypes(), (QStringList{"RTD", "NTC", "NTC"}));
        // Slot 2 is empty, so its channels are left out: 2 boards × 8 = 16.
        QCOMPARE(rig.driver->GetChannelNumbers(), numbersOf({1, 3}));
        QCOMPARE(rig.driver->GetChannelCount(), 16);
        // 1301 lies past the three reported slots; the driver is expected to answer with the
        // thermistor list for it.
        QCOMPARE(rig.driver->GetTypeList(1301), (QStringList{Vocabulary::Thermistor}));
    }

    // Each row names the request whose reply is replaced, that reply and the error text open must
    // report; the last two rows give well-formed replies whose board counts disagree, two kinds
    // for twelve states and thirteen states for a twelve-slot chassis.
    void openFailures_data()
    {
        openFailureColumns();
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
        // After any failed open the driver must still hold its default layout of twelve present
        // NTC boards, not a partial one taken from the reply that failed.
        checkOpenFails<CollectionVQ40_L>(Model, [](CollectionVQ40_L &d) {
            // The layout is kept only when both replies made sense.
            QCOMPARE(d.boardCount(), 12);
            QCOMPARE(d.boardPresent(), QList<bool>::fromVector(QVector<bool>(12, true)));
            QCOMPARE(d.boardTypes(), QStringList(QList<QString>::fromVector(QVector<QString>(12, "NTC"))));
        });
    }

    void channelSetup_data() { addLinkRows(); }
    void channelSetup()
    {
        QFETCH(SimEndpoint::Link, link);
        // The mixed set-up is written, read back and compared over both TCP and the
        // pseudo-terminal.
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
        // Queries carry no space before their channel list, so keeping only requests with a space
        // leaves the wiring and conversion writes.
        for (const QByteArray &request : rig.lines()) {
            if (request.startsWith("WIRE:BOARD") && request.contains(' '))
                writes << request;
            if (request.startsWith("TEMP:TYPE:BOARD") && request.contains(' '))
                writes << request;
        }
        // Each write carries eight values, one per channel of the board in channel order, then
        // (@1:8); channels outside the set-up keep 4, and 203 three-wire puts 3 in the third place
        // of board 2's wiring. Board 2's conversion already matched, so only boards 1 and 4 get a
        // TEMP:TYPE write.
        QCOMPARE(writes, (QByteArrayList{
                             "WIRE:BOARD1 4,2,4,4,4,4,4,4,(@1:8)", "WIRE:BOARD2 4,4,3,4,4,4,4,4,(@1:8)",
                             "WIRE:BOARD4 4,4,4,4,4,4,4,2,(@1:8)", "TEMP:TYPE:BOARD1 2,0,0,0,0,0,0,0,(@1:8)",
                             "TEMP:TYPE:BOARD4 0,0,0,0,0,0,0,2,(@1:8)"}));
        // Set-up starts with a reset, then channel 101's state and voltage setting, board and
        // channel split as in the number.
        QCOMPARE(rig.lines().mid(0, 3),
                 (QByteArrayList{"*RST", "ROUT:CHAN:STAT:BOARD1 1,(@1)", "TEMP:VOLT:BOARD1 0,(@1)"}));
    }

    void autoWiredBoardKeepsItsWiring()
    {
        // Board 2 answers its wiring query with 5; the driver still asks, but must then leave that
        // board's wiring alone although 203 asks for two-wire.
        Rig rig(Model, SimEndpoint::Link::Tcp, [](ScpiSimState &s) { s.fixedReplies["WIRE:BOARD2?"] = "5"; });
        QVERIFY(rig.open());
        QString error;
        QVERIFY(
            rig.call<bool>([&] { return rig.driver->SetChannel(setup({"203 铂电阻 PT 二线制 ℃"}), error); }));
        QVERIFY(rig.lines().contains("WIRE:BOARD2?(@1)"));
        for (const QByteArray &request : rig.lines())
            QVERIFY2(!request.startsWith("WIRE:BOARD2 "), request.constData());
    }

    void scans_data() { addLinkRows(); }
    void scans()
    {
        QFETCH(SimEndpoint::Link, link);
        Rig rig(Model, link, [](ScpiSimState &s) {
            // Channels 203 and 408 are switched on with known values; simChannel turns the numbers
            // into the flat indices 10 and 31.
            simChannel(s, 203).settings["state"] = "1";
            simChannel(s, 408).settings["state"] = "1";
            simChannel(s, 203).value = 99.875;
            simChannel(s, 408).value = -12.5;
        });
        QVERIFY(rig.open());
        const QList<Struct_Channel> channels = setup({"203 铂电阻 PT 三线制 ℃", "408 热电偶 S 二线制 V"});
        QVERIFY(rig.call<bool>([&] { return rig.driver->SetScanInfo(Vocabulary::Standard, 0.1, channels); }));
        // Scan set-up only switches real-time mode on; the rate and interval produce no request
        // for this model.
        QCOMPARE(rig.lines(), (QByteArrayList{"REAL:STAT 1"}));
        rig.peer.endpoint->clearLog();
        QList<double> values;
        QVERIFY(rig.call<bool>([&] { return rig.driver->StartScan(); }));
        // Starting a scan sends nothing; each read, one-scan or one-shot, then sends a single
        // DATA? and gets the values in the order of the scanned list.
        QVERIFY(rig.lines().isEmpty());
        QVERIFY(rig.call<bool>([&] { return rig.driver->ReadOneScan(values); }));
        QCOMPARE(values, (QList<double>{99.875, -12.5}));
        values.clear();
        QVERIFY(rig.call<bool>([&] { return rig.driver->ReadValues(values); }));
        QCOMPARE(values, (QList<double>{99.875, -12.5}));
        QCOMPARE(rig.lines(), (QByteArrayList{"DATA?", "DATA?"}));
        QVERIFY(rig.call<bool>([&] { return rig.driver->SetTime(QDateTime::currentDateTime()); }));
        // The log still holds just the two DATA? lines, so setting the time sends nothing to this
        // chassis.
        QCOMPARE(rig.lines().size(), 2);
    }

    // An empty list, a channel on absent board 3 and channel 9 of a board with eight channels are
    // each refused.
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
        // Refusal comes before anything is sent, so real-time mode is not switched on.
        QVERIFY(rig.lines().isEmpty());
    }

    // coefficientRequest builds the expected request from the board head, the written fields in
    // request order and the channel part; readBack gives the seven fields of coefficientsOf, those
    // it does not name being "0".
    void coefficients_data()
    {
        QTest::addColumn<quint32>("number");
        QTest::addColumn<QString>("range");
        QTest::addColumn<QString>("wire"); // the coefficient request
        QTest::addColumn<QStringList>("read");
        QTest::newRow("ITS90") << 203u << "ITS90"
                               << coefficientRequest("TEMP:COEF:BOARD2", "R0 A B C A4 B4", 3)
                               << readBack("A B C R0 A4 B4", "0");
        QTest::newRow("CVD") << 201u << "CVD" << coefficientRequest("TEMP:COEF:BOARD2", "R0 A B C 0 0", 1)
                             << readBack("A B C R0", "0");
        QTest::newRow("R(T)") << 105u << "R(T)" << coefficientRequest("TEMP:COEF:BOARD1", "A B C D 0 0", 5)
                              << readBack("A B C D", "0");
        QTest::newRow("Other") << 106u << "Other" << coefficientRequest("TEMP:COEF:BOARD1", "A B 0 0 0 0", 6)
                               << readBack("A B", "0");
        // A thermocouple range sends no coefficient request and reads back all seven fields as
        // zero.
        QTest::newRow("thermocouple") << 401u << "K" << QString() << readBack("", "0");
    }
    void coefficients()
    {
        QFETCH(quint32, number);
        QFETCH(QString, range);
        QFETCH(QString, wire);
        QFETCH(QStringList, read);
        Rig rig(Model);
        QVERIFY(rig.open());
        Struct_Channel c = channel(number, QString(), range, QString(), QString());
        setCoefficients(c, writtenCoefficients());
        c.Offset_M = 1.0005f;
        c.Offset_B = -0.25f;
        QVERIFY(rig.call<bool>([&] { return rig.driver->SetCoefficient(c); }));
        // 203 splits into board "2" and channel "3" for the gain and offset heads.
        const QString b = QString::number(number / 100);
        const QString n = QString::number(number % 100);
        QByteArrayList expected;
        // Rows with a coefficient request expect it before gain and offset; the thermocouple row
        // expects only those two.
        if (!wire.isEmpty())
            expected << wire.toLatin1();
        expected << QStringLiteral("CALC:SCAL:GAIN:BOARD%1 1.0005,(@%2)").arg(b, n).toLatin1()
                 << QStringLiteral("CALC:SCAL:OFFS:BOARD%1 -0.25,(@%2)").arg(b, n).toLatin1();
        QCOMPARE(rig.lines(), expected);
        Struct_Channel back = channel(number, QString(), range, QString(), QString());
        QVERIFY(rig.call<bool>([&] { return rig.driver->GetCoefficient(back); }));
        const QStringList backFields = coefficientsOf(back);
        for (int i = 0; i < 7; ++i) {
            // Every field, zeros included, comes back written with an exponent, and only fields
            // named by the row hold a value close to the written one.
            QVERIFY2(backFields.at(i).contains('E'), qPrintable(backFields.at(i)));
            if (read.at(i) == QLatin1String("0"))
                QCOMPARE(backFields.at(i).toDouble(), 0.0);
            else
                QVERIFY2(closeTo(backFields.at(i), read.at(i).toDouble()),
                         qPrintable(backFields.at(i) + " vs " + read.at(i)));
        }
        QCOMPARE(back.Offset_M, 1.0005f);
        QCOMPARE(back.Offset_B, -0.25f);
        // This model keeps no resistor or excitation, so both parameters are expected as the
        // literal NULL.
        QCOMPARE(back.Parameter1, QStringLiteral("NULL"));
        QCOMPARE(back.Parameter2, QStringLiteral("NULL"));
    }

    // The first two rows name channels the chassis does not have; the others replace one query's
    // reply with something that is not a number, or with five coefficients where six are read.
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
            // An empty reply cell is stored as a single space, giving a blank reply to the offset
            // query.
            if (!head.isEmpty())
                s.fixedReplies[head] = reply.isEmpty() ? QStringLiteral(" ") : reply;
        });
        QVERIFY(rig.open());
        Struct_Channel c =
            channel(number, Vocabulary::Thermistor, "R(T)", Vocabulary::FourWire, Vocabulary::Celsius);
        QVERIFY(!rig.call<bool>([&] { return rig.driver->GetCoefficient(c); }));
        // Only the unknown-channel rows check writing too: it must fail without sending a request.
        if (head.isEmpty()) {
            QVERIFY(!rig.call<bool>([&] { return rig.driver->SetCoefficient(c); }));
            QVERIFY(rig.lines().isEmpty());
        }
    }

    void recordFile()
    {
        CollectionVQ40_L d;
        // The list passed in holds channel 1; what the file yields must follow its own columns.
        QList<Struct_Channel> list{channel(1, "x", "x", "x", "x")};
        // Columns carry board × 100 + channel with the unit, as 1208 for board 12 channel 8; -1000
        // marks a cell without a reading, and false says the file is not damaged.
        checkRecordFile(d, recordPath("vq40l.csv"), list, {"101 ℃", "102 Ω", "1208 V"},
                        {"2026-05-06 07:08:09.010", "2026-05-06 07:08:10.010"},
                        {{"12.5", "-1000", "0.0125"}, {"-1000", "110.25", "-1000"}}, false);
    }
};

TOVREL_TEST_MAIN(Vq40LTest)
#include "tst_vq40l.moc"
