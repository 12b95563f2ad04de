// The VQ40_N read path against libmodbus, unmodified, as the instrument: RTU on a socat pty pair
// and Modbus TCP on 127.0.0.1, the driver called on a worker thread as the pages call it. Its
// registers are seeded here by their documented layout, without the simulator's help, so driver
// and simulator cannot share one misreading of it.
#include "CollectionVQ40_N.h"
#include "LibmodbusServer.h"
#include "OnWorker.h"
#include "TestMain.h"
#include "ToolComm.h"
#include "Vocabulary.h"

// Runs one test twice, once over RTU and once over TCP, which is why Link is declared as a
// metatype. seed writes a known register image into a LibmodbusServer, and openOn opens the driver
// on that server's link. readPath then checks identification, channel layout, wiring and function
// per channel, scan values, coefficients and system settings against that image. Every driver call
// goes through onWorker, in the order the driver needs: Open first, SetScanInfo before ReadValues,
// Close last.
Q_DECLARE_METATYPE(LibmodbusServer::Link)

using tovrel::test::onWorker;

namespace {
// Gives each card and position its own reading, used both when seeding and in the expected values.
// Every term is a multiple of 0.125, an exact binary fraction, so QCOMPARE on doubles matches
// exactly. Example: card 2, position 4 gives 4.5 + 0.5 = 5.0.
double value(int card, int position)
{
    return 1.5 * (card + 1) + 0.125 * position;
}

// Cards in slots 0 (thermistor) and 2 (thermocouple); address 01, 9600 Bd, 192.168.1.150,
// 255.255.255.0, port 5000, version 0102.
void seed(LibmodbusServer &server)
{
    server.setRegisters(0x0001, {0x0100, 0x0300, 0, 0, 0xC0A8, 0x0196, 0xFFFF, 0xFF00, 0x8813});
    server.setRegisters(0x000F, {0x0500, 0x0000});
    server.setText(0x0011, "M40N-12C01");
    server.setRegisters(0x0016, {0x0102});
    server.setRegisters(842, {1});
    server.setRegisters(842 + 624, {3});
    // Only cards 0 and 2 get readings. Each double is placed at 29 + 68 * card + 4 * position, so
    // card 2, position 4 lands at 181.
    for (int card : {0, 2}) {
        for (int position = 0; position < 16; ++position)
            server.setDouble(29 + 68 * card + 4 * position, value(card, position));
    }
    server.setRegisters(857, {0xE4AA, 0xAAAA}); // wirings 0, 1, 2, 3, then four-wire
    server.setRegisters(859, {0xC6AA, 0xAAAA}); // functions 2, 1, 0, 3, then 2
    server.setRegisters(857 + 624, {0x0000, 0x0000});
    server.setRegisters(859 + 624, {0x5555, 0x5555});
    // The four coefficients go to registers 889, 893, 897 and 901, four registers per double. No
    // R0 is seeded.
    const double coefficients[] = {1.1e-3, 2.2e-4, -3.3e-7, 4.4e-9};
    for (int i = 0; i < 4; ++i)
        server.setDouble(861 + 28 + 4 * i, coefficients[i]);
}

bool openOn(CollectionVQ40_N &driver, const LibmodbusServer &server, QString &result)
{
    // A nonzero port means the server listens on TCP. Otherwise it sits on the serial pty, opened
    // at the seeded 9600 Bd.
    if (server.port() != 0)
        return driver.Open(ToolComm::networkKind(), QStringLiteral("127.0.0.1"), QString::number(server.port()), result);
    return driver.Open(ToolComm::serialKind(), server.serialPort(), QStringLiteral("9600"), result);
}

// Builds a channel with only number, range and unit set, which is what SetScanInfo and
// GetCoefficient are given here.
Struct_Channel numbered(quint32 number, const QString &range, const QString &unit)
{
    Struct_Channel channel;
    channel.Number = number;
    channel.Range = range;
    channel.Unit = unit;
    return channel;
}
} // namespace

class Vq40nLibmodbusTest : public QObject
{
    Q_OBJECT
private slots:
    void readPath_data()
    {
        QTest::addColumn<LibmodbusServer::Link>("link");
        QTest::newRow("rtu") << LibmodbusServer::Link::Rtu;
        QTest::newRow("tcp") << LibmodbusServer::Link::Tcp;
    }
    void readPath()
    {
        QFETCH(LibmodbusServer::Link, link);
        LibmodbusServer server(link, 1);
        QVERIFY(server.isRunning());
        seed(server);
        CollectionVQ40_N driver;
        QString result;
        // On failure, QVERIFY2 prints the driver's open result text.
        QVERIFY2(onWorker([&] { return openOn(driver, server, result); }), qPrintable(result));
        QCOMPARE(result, QStringLiteral("M40N-12C01"));
        QCOMPARE(driver.rtuFraming(), link == LibmodbusServer::Link::Rtu);
        QCOMPARE(driver.deviceAddress(), QStringLiteral("01"));
        QCOMPARE(driver.GetChannelCount(), 16);
        // Card 0 gives 101 to 108 and card 2 follows straight on with 301, so positions 7 and 8
        // are the seam between the two cards.
        QCOMPARE(driver.GetChannelNumbers().mid(7, 2), (QStringList{"108", "301"}));
        QCOMPARE(driver.GetTypeList(301), QStringList{Vocabulary::Thermocouple});

        QList<Struct_Channel> channels;
        QVERIFY(onWorker([&] { return driver.GetChannel(channels); }));
        QCOMPARE(channels.size(), 16);
        QStringList ranges;
        QStringList wires;
        // Index 8 is the first channel of card 2, whose wiring and function registers were seeded
        // apart from card 0's.
        for (int i : {0, 1, 2, 3, 8}) {
            ranges << channels.at(i).Range;
            wires << channels.at(i).Wire;
        }
        QCOMPARE(ranges, (QStringList{"R(T)", "T(R)", "Other", "R(T)", "R"}));
        QCOMPARE(wires, (QStringList{Vocabulary::TwoWire, Vocabulary::ThreeWire, Vocabulary::FourWire, "Auto", Vocabulary::TwoWire}));

        const QList<Struct_Channel> scan{numbered(101, "R(T)", Vocabulary::Celsius),
                                         numbered(102, "T(R)", Vocabulary::Ohm),
                                         numbered(305, "K", Vocabulary::Celsius)};
        // Passes an empty mode and a zero interval; only the three channels matter to ReadValues.
        QVERIFY(onWorker([&] { return driver.SetScanInfo(QString(), 0, scan); }));
        QList<double> values;
        QVERIFY(onWorker([&] { return driver.ReadValues(values); }));
        // Channel 101 in °C reads position 0, 102 in Ohm reads position 9, and 305 reads position
        // 4. That gives 1.5, 2.625 and 5.0.
        QCOMPARE(values, (QList<double>{value(0, 0), value(0, 9), value(2, 4)}));

        Struct_Channel c = numbered(102, "T(R)", Vocabulary::Celsius);
        QVERIFY(onWorker([&] { return driver.GetCoefficient(c); }));
        // Coefficients come back as text with twelve decimals and an exponent. R0 is expected as
        // zero because seed writes none.
        QCOMPARE(QStringList({c.A, c.B, c.C, c.D, c.R0}),
                 QStringList({"1.100000000000E-03", "2.200000000000E-04", "-3.300000000000E-07",
                              "4.400000000000E-09", "0.000000000000E+00"}));

        QString serial, version, address, baud, ip, mask, port, filtering;
        QVERIFY(onWorker([&] {
            return driver.GetSystemInfo(serial, version, address, baud, ip, mask, port, filtering);
        }));
        QCOMPARE(QStringList({serial, version, address, baud, ip, mask, port, filtering}),
                 QStringList({"M40N-12C01", "0102", "01", "9600", "192.168.1.150", "255.255.255.0", "5000", "0"}));
        QVERIFY(onWorker([&] { return driver.Close(); }));
    }
};

TOVREL_TEST_MAIN(Vq40nLibmodbusTest)
#include "tst_vq40n_libmodbus.moc"
