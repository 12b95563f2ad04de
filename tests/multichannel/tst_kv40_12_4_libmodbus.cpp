// The KV40-12-4 read path against unmodified libmodbus as the logger: an RTU server at slave 1 on
// a socat pty. libmodbus does not answer the broadcast address, so the driver finds it by the 01
// probe; what both sides read alike is Modbus as libmodbus has it.
#include "ChannelRecord.h"
#include "CollectionKV40_12NTC_4RH.h"
#include "LibmodbusServer.h"
#include "OnWorker.h"
#include "TestMain.h"
#include "ToolComm.h"
#include "Vocabulary.h"

#include <QtTest>

using namespace tovrel::test;

class Kv40_12_4LibmodbusTest : public QObject
{
    Q_OBJECT
private slots:
    void readPath()
    {
        LibmodbusServer server(LibmodbusServer::Link::Rtu, 1);
        // When isRunning is false the server could not start, so the test is skipped instead of
        // failing.
        if (!server.isRunning())
            QSKIP("socat or libmodbus is not available");
        // The pair at 0x0001 gives the address and the baud that GetSystemInfo reports below; the
        // address sits in the high byte, so 0x0100 reads as 01.
        server.setRegisters(0x0001, {0x0100, 0x0300});
        server.setRegisters(0x0003, {0x0f00, 0x0000}); // channels 1 to 4 on
        server.setRegisters(0x0005, {0xc0a8, 0x0196, 0xffff, 0xff00, 0x8813, 0x0200});
        server.setRegisters(0x000b, {0x9aaa, 0xaaaa, 0x0000, 0x0000}); // channel 3 "T(R)"
        server.setText(0x0011, "DAQ-KV4012");
        server.setRegisters(0x0016, {0x0203});
        // Sixteen doubles of four registers each start at 0x0019 and at 0x0059, which is 64
        // registers later. The scan below reads channel 1 in ℃ as 20.0 + 0 = 20.0, and channel 4
        // in Ω as 9000 + 10 × 3 = 9030.
        for (int i = 0; i < 16; ++i) {
            server.setDouble(0x0019 + 4 * i, 20.0 + i);
            server.setDouble(0x0059 + 4 * i, 9000.0 + 10 * i);
        }
        // These are channel 3's four coefficients, placed at 0x0099 + 16 × 2 = 0x00B9 with one
        // double every four registers; GetCoefficient must return each one as its
        // Coefficients::text.
        const QList<double> coefficients{1.25e-3, -2.5e-4, 3.0e-7, 4.5e-9};
        for (int k = 0; k < 4; ++k)
            server.setDouble(0x0099 + 16 * 2 + 4 * k, coefficients.at(k));

        CollectionKV40_12NTC_4RH driver;
        QString result;
        // Each driver call goes through onWorker, which hands back the lambda's result; the open's
        // text result lands in result.
        const bool opened = onWorker([&] {
            return driver.Open(ToolComm::serialKind(), server.serialPort(), QStringLiteral("9600"), result);
        });
        QVERIFY2(opened, qPrintable(result));
        // The open result is the model text seeded at 0x0011, and the address is reported as two
        // hex digits.
        QCOMPARE(result, QStringLiteral("DAQ-KV4012"));
        QCOMPARE(driver.deviceAddress(), QStringLiteral("01"));

        QString serial, version, address, baud, ip, mask, port, filtering;
        QVERIFY(onWorker(
            [&] { return driver.GetSystemInfo(serial, version, address, baud, ip, mask, port, filtering); }));
        // The version comes back as the hex digits of the register at 0x0016, so 0x0203 reads as
        // 0203.
        QCOMPARE(
            QStringList({serial, version, address, baud, ip, mask, port, filtering}),
            QStringList({"DAQ-KV4012", "0203", "01", "9600", "192.168.1.150", "255.255.255.0", "5000", "2"}));

        QList<Struct_Channel> channels;
        QVERIFY(onWorker([&] { return driver.GetChannel(channels); }));
        QStringList got;
        for (const Struct_Channel &c : channels)
            got << QStringLiteral("%1 %2").arg(c.Number).arg(c.Range);
        // Only channels 1 to 4 are enabled at 0x0003, yet channels 13 to 16 are listed as well,
        // with Range Auto; channel 3 carries the T(R) range seeded at 0x000b.
        QCOMPARE(got, (QStringList{"1 R(T)", "2 R(T)", "3 T(R)", "4 R(T)", "13 Auto", "14 Auto", "15 Auto",
                                   "16 Auto"}));

        Struct_Channel three =
            channel(3, Vocabulary::Thermistor, QStringLiteral("T(R)"), Vocabulary::Auto, Vocabulary::Celsius);
        QVERIFY(onWorker([&] { return driver.GetCoefficient(three); }));
        QCOMPARE(
            QStringList({three.A, three.B, three.C, three.D}),
            QStringList({Coefficients::text(coefficients.at(0)), Coefficients::text(coefficients.at(1)),
                         Coefficients::text(coefficients.at(2)), Coefficients::text(coefficients.at(3))}));

        // Two channels with different units: the values come back in the order of this list.
        QVERIFY(onWorker([&] {
            return driver.SetScanInfo(QStringLiteral("标准"), 1.0,
                                      {channel(1, Vocabulary::Thermistor, QStringLiteral("R(T)"),
                                               Vocabulary::Auto, Vocabulary::Celsius),
                                       channel(4, Vocabulary::Thermistor, QStringLiteral("R(T)"),
                                               Vocabulary::Auto, Vocabulary::Ohm)});
        }));
        QList<double> values;
        QVERIFY(onWorker([&] { return driver.ReadValues(values); }));
        // Channel 1 in ℃ takes the first block at index 0, and channel 4 in Ω takes the second
        // block at index 3.
        QCOMPARE(values, (QList<double>{20.0, 9030.0}));
        QVERIFY(onWorker([&] { return driver.Close(); }));
    }
};

TOVREL_TEST_MAIN(Kv40_12_4LibmodbusTest)
#include "tst_kv40_12_4_libmodbus.moc"
