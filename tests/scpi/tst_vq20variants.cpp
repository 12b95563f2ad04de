// The six second-generation VQ20 models against their simulated loggers: choice tables, channel
// set-up read back, scans, coefficients and communication settings. The set-ups they refuse are
// tried in tst_scpiloggers.
#include "ScpiLoggers.h"
#include "TestMain.h"
#include "Vocabulary.h"

#include <QRegularExpression>

using namespace tovrel::test;
using Rig = ScpiRig<>;

// Each slot opens one model's simulator through a Rig or checkSetupRoundTrip. The Vocabulary
// strings and the setup() channel lists are the driver's input language.
class Vq20VariantsTest : public QObject
{
    Q_OBJECT
private slots:
    // Each channel string holds the channel number, type, sensor or mode, wiring and unit, for
    // example "2 湿度 Auto Auto %RH" for humidity on channel 2. NTC runs over both TCP and a
    // pseudo-terminal with the same channels.
    void setupRoundTrip_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<SimEndpoint::Link>("link");
        QTest::addColumn<QStringList>("channels");
        const auto tcp = SimEndpoint::Link::Tcp;
        QTest::newRow("HT_8CH") << HT8 << tcp
                                << QStringList{"1 温度 Auto Auto ℃", "2 湿度 Auto Auto %RH",
                                               "5 温度 Auto Auto ℃", "6 湿度 Auto Auto %RH"};
        QTest::newRow("HT") << HT << tcp
                            << QStringList{"1 铂电阻 Auto 四线制 ℃", "15 铂电阻 Auto 四线制 ℃",
                                           "16 湿度 Auto 四线制 %RH", "19 湿度 Auto 四线制 %RH"};
        const QStringList ntc{"1 热敏电阻 R(T) 二线制 ℃",    "2 热敏电阻 T(R) 四线制 Ω",
                              "3 热敏电阻 2.252kΩ 二线制 ℃", "5 热敏电阻 5kΩ 四线制 ℃",
                              "6 热敏电阻 10kΩ 二线制 Ω",    "8 热敏电阻 Other 四线制 ℃"};
        QTest::newRow("NTC") << NTC << tcp << ntc;
        QTest::newRow("NTC serial") << NTC << SimEndpoint::Link::Pty << ntc;
        QTest::newRow("RTD") << RTD << tcp
                             << QStringList{"1 铂电阻 ITS90 二线制 ℃", "2 铂电阻 CVD 四线制 Ω",
                                            "3 铂电阻 PT392 二线制 ℃", "4 铂电阻 PT385 四线制 ℃",
                                            "8 铂电阻 PT 二线制 Ω"};
        QTest::newRow("VS") << VS << tcp
                            << QStringList{"1 热电偶 J 二线制 ℃", "2 热电偶 J 二线制 mV",
                                           "68 热电偶 J 二线制 ℃", "69 压力 Auto 二线制 KPa"};
        QTest::newRow("TC") << TC << tcp << QStringList{"1 热电偶 S 二线制 mV", "69 压力 Auto 二线制 V"};
    }
    void setupRoundTrip()
    {
        QFETCH(QString, model);
        QFETCH(SimEndpoint::Link, link);
        QFETCH(QStringList, channels);
        // Writing a setup must begin with *RST. Read-back channels carry only neutral coefficient
        // fields: empty A, gain 1, offset 0 and an empty Parameter1. Coefficients are not part of
        // a setup read.
        const RoundTrip trip = checkSetupRoundTrip<ScpiCollection>(model, link, channels);
        QCOMPARE(trip.written.value(0), QByteArray("*RST\r\n"));
        for (const Struct_Channel &c : trip.channels)
            QVERIFY(c.A.isEmpty() && c.Offset_M == 1.0f && c.Offset_B == 0.0f && c.Parameter1.isEmpty());
    }

    // A fresh RTD logger has no channel switched on. GetChannel replaces the one-entry input list
    // rather than adding to it, so the list comes back empty.
    void allChannelsClosed()
    {
        Rig rig(RTD);
        QVERIFY(rig.open());
        QList<Struct_Channel> read = setup({"1 铂电阻 PT 二线制 ℃"});
        QVERIFY(rig.call<bool>([&] { return rig.driver->GetChannel(read); }));
        QVERIFY(read.isEmpty());
    }

    // Only NTC and RTD are given a named rate, and each sends one RATE request. The rows given
    // "默认" send none.
    void scan_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QStringList>("channels");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QByteArrayList>("rateRequests");
        QTest::newRow("HT_8CH") << HT8 << QStringList{"3 温度 Auto Auto ℃", "4 湿度 Auto Auto %RH"} << "默认"
                                << QByteArrayList{};
        QTest::newRow("HT") << HT << QStringList{"2 铂电阻 Auto 四线制 ℃", "17 湿度 Auto 四线制 %RH"}
                            << "默认" << QByteArrayList{};
        QTest::newRow("NTC") << NTC << QStringList{"1 热敏电阻 R(T) 二线制 ℃", "7 热敏电阻 T(R) 二线制 Ω"}
                             << Vocabulary::Medium << QByteArrayList{"RATE MED\r\n"};
        QTest::newRow("RTD") << RTD << QStringList{"4 铂电阻 PT 四线制 ℃"} << Vocabulary::Fast
                             << QByteArrayList{"RATE FAST\r\n"};
        QTest::newRow("VS") << VS
                            << QStringList{"1 热电偶 K 二线制 ℃", "2 热电偶 K 二线制 ℃",
                                           "69 压力 Auto 二线制 KPa"}
                            << "默认" << QByteArrayList{};
        QTest::newRow("TC") << TC << QStringList{"30 热电偶 T 二线制 mV"} << "默认" << QByteArrayList{};
    }
    void scan()
    {
        QFETCH(QString, model);
        QFETCH(QStringList, channels);
        QFETCH(QString, rate);
        QFETCH(QByteArrayList, rateRequests);
        Rig rig(model);
        QVERIFY(rig.open());
        const QList<Struct_Channel> list = setup(channels);
        QString error;
        QVERIFY(rig.call<bool>([&] { return rig.driver->SetChannel(list, error); }));
        QList<double> expected;
        rig.edit([&](ScpiSimState &s) {
            for (const Struct_Channel &c : list) {
                // Channel n reads -12.5 + n × 1.0625; channel 4, for example, reads -8.25. Each
                // channel therefore has its own value, and the order of the results shows which
                // channel each value came from. Number is one-based, and the channel table is
                // zero-based.
                s.channels[int(c.Number) - 1].value = -12.5 + c.Number * 1.0625;
                expected << -12.5 + c.Number * 1.0625;
            }
        });
        // The log is cleared so that the requests check counts only what SetScanInfo and the reads
        // send.
        rig.peer.endpoint->clearLog();
        QVERIFY(rig.call<bool>([&] { return rig.driver->SetScanInfo(rate, 1.0, list); }));
        QCOMPARE(rig.requests(), rateRequests);
        // The list is pre-filled with four values, so the comparison shows that ReadOneScan
        // replaces the contents instead of appending to them.
        QList<double> values{1.0, 2.0, 3.0, 4.0};
        QVERIFY(rig.call<bool>([&] { return rig.driver->StartScan() && rig.driver->ReadOneScan(values); }));
        QCOMPARE(values, expected);
        values.clear();
        QVERIFY(rig.call<bool>([&] { return rig.driver->ReadValues(values); }));
        QCOMPARE(values, expected);
        // After the rate requests, the log holds exactly two DATA:OFFS? requests. StartScan and
        // ReadOneScan together send one of them, and ReadValues sends the other.
        QCOMPARE(rig.requests().mid(rateRequests.size()),
                 (QByteArrayList{"DATA:OFFS?\r\n", "DATA:OFFS?\r\n"}));
        // Once DATA:OFFS? is answered with ERROR, ReadValues fails and leaves the list it was
        // given empty.
        rig.edit(
            [](ScpiSimState &s) { s.fixedReplies[QStringLiteral("DATA:OFFS?")] = QStringLiteral("ERROR"); });
        QVERIFY(!rig.call<bool>([&] { return rig.driver->ReadValues(values); }));
        QVERIFY(values.isEmpty());
    }

    // Refused before anything is sent: the driver need not even be open.
    void scanSetupRefused()
    {
        Rig rig(NTC);
        // An empty channel list is refused. The NTC model also refuses channel 9, as
        // coefficientOfUnknownChannel shows.
        QVERIFY(!rig.call<bool>([&] { return rig.driver->SetScanInfo(Vocabulary::Fast, 1.0, {}); }));
        QVERIFY(!rig.call<bool>([&] {
            return rig.driver->SetScanInfo(Vocabulary::Fast, 1.0, setup({"9 热敏电阻 R(T) 二线制 ℃"}));
        }));
    }

    // requests is the number of requests that SetCoefficient sends, and also the number
    // GetCoefficient sends. Zero means the humidity models send nothing either way. "温度" selects
    // the temperature half of an HT_8CH pair.
    void coefficients_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QList<double>>("values"); // A, B, C, D, R0, A4, B4
        QTest::addColumn<int>("requests");
        QTest::newRow("thermistor") << NTC << Vocabulary::Thermistor
                                    << QList<double>{1.12874e-3, 2.34108e-4, 8.7755e-8, -1.234567890123e-11,
                                                     0,          0,          0}
                                    << 3;
        QTest::newRow("platinum") << RTD << Vocabulary::Platinum
                                  << QList<double>{3.9083e-3, -5.775e-7, -4.183e-12, 0,
                                                   100.0172,  1.5e-5,    -2.25e-9}
                                  << 3;
        QTest::newRow("thermocouple")
            << VS << Vocabulary::Thermocouple << QList<double>{0, 0, 0, 0, 0, 0, 0} << 2;
        QTest::newRow("pressure") << TC << Vocabulary::Pressure << QList<double>{0, 0, 0, 0, 0, 0, 0} << 2;
        QTest::newRow("humidity") << HT << Vocabulary::Humidity << QList<double>{0, 0, 0, 0, 0, 0, 0} << 0;
        QTest::newRow("humidity pairs") << HT8 << "温度" << QList<double>{0, 0, 0, 0, 0, 0, 0} << 0;
    }
    void coefficients()
    {
        QFETCH(QString, model);
        QFETCH(QString, type);
        QFETCH(QList<double>, values);
        QFETCH(int, requests);
        Rig rig(model);
        QVERIFY(rig.open());
        // If no requests are sent, nothing is read back. Offset_M then keeps the 1.0 that
        // channel() gives it, and the preset Offset_B of 7 survives.
        const bool fixedValues = requests == 0;
        Struct_Channel written = channel(5, type, QString(), QString(), QString());
        QStringList texts;
        for (double value : values)
            texts << QString::number(value, 'g', 17);
        setCoefficients(written, texts);
        written.Offset_M = 1.0625f;
        written.Offset_B = -0.375f;
        QVERIFY(rig.call<bool>([&] { return rig.driver->SetCoefficient(written); }));
        QCOMPARE(rig.requests().size(), requests);
        rig.peer.endpoint->clearLog();

        Struct_Channel read = channel(5, type, QString(), QString(), QString());
        read.Offset_B = 7.0f;
        QVERIFY(rig.call<bool>([&] { return rig.driver->GetCoefficient(read); }));
        QCOMPARE(rig.requests().size(), requests);
        // Non-zero coefficients must read back with one leading digit, twelve decimals and a
        // signed exponent of two or more digits, for example 1.128740000000E-03 for 1.12874e-3.
        // Zero coefficients may read back as "0" or as any text that parses to zero.
        const QRegularExpression form(QStringLiteral("^-?\\d\\.\\d{12}E[+-]\\d{2,}$"));
        const QStringList readFields = coefficientsOf(read);
        for (int i = 0; i < readFields.size(); ++i) {
            const QString &text = readFields.at(i);
            if (values.at(i) == 0.0) {
                QVERIFY2(text == QLatin1String("0") || text.toDouble() == 0.0, qPrintable(text));
                continue;
            }
            QVERIFY2(form.match(text).hasMatch(), qPrintable(text));
            QVERIFY2(closeTo(text, values.at(i)), qPrintable(text));
        }
        QCOMPARE(read.Offset_M, fixedValues ? 1.0f : 1.0625f);
        QCOMPARE(read.Offset_B, fixedValues ? 7.0f : -0.375f);
        // Both parameter fields read back as the literal "NULL" in every row.
        QCOMPARE(read.Parameter1, QStringLiteral("NULL"));
        QCOMPARE(read.Parameter2, QStringLiteral("NULL"));
    }

    // Channel 9 is refused for both writing and reading before anything is sent, so the request
    // log stays empty.
    void coefficientOfUnknownChannel()
    {
        Rig rig(NTC);
        QVERIFY(rig.open());
        Struct_Channel c = channel(9, Vocabulary::Thermistor, QString(), QString(), QString());
        QVERIFY(!rig.call<bool>([&] { return rig.driver->SetCoefficient(c); }));
        QVERIFY(!rig.call<bool>([&] { return rig.driver->GetCoefficient(c); }));
        QVERIFY(rig.requests().isEmpty());
    }

    // filtering marks the models that handle SYST:FILTERING. The two HT models do not, and they
    // report success with their own message. Rows alternate between TCP and the pseudo-terminal.
    void systemInfo_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<SimEndpoint::Link>("link");
        QTest::addColumn<bool>("filtering");
        QTest::addColumn<QString>("success");
        const auto tcp = SimEndpoint::Link::Tcp;
        const auto pty = SimEndpoint::Link::Pty;
        const QString reconnect = QStringLiteral("设置成功,请断开连接重连。");
        const QString reconnectHt = QStringLiteral("设置成功，请断开从新连接。");
        QTest::newRow("HT_8CH") << HT8 << tcp << false << reconnectHt;
        QTest::newRow("HT serial") << HT << pty << false << reconnectHt;
        QTest::newRow("NTC") << NTC << tcp << true << reconnect;
        QTest::newRow("RTD serial") << RTD << pty << true << reconnect;
        QTest::newRow("VS") << VS << tcp << true << reconnect;
        QTest::newRow("TC serial") << TC << pty << true << reconnect;
    }
    void systemInfo()
    {
        QFETCH(QString, model);
        QFETCH(SimEndpoint::Link, link);
        QFETCH(bool, filtering);
        QFETCH(QString, success);
        // The filter is preset to "3". Models without filtering then show "kept" unchanged, and
        // their stored filter is still "3" at the end.
        Rig rig(model, link, [](ScpiSimState &s) { s.filtering = QStringLiteral("3"); });
        QVERIFY(rig.open());
        QString serial, version, address, baud, ip, mask, port, filter = QStringLiteral("kept");
        QVERIFY(rig.call<bool>([&] {
            return rig.driver->GetSystemInfo(serial, version, address, baud, ip, mask, port, filter);
        }));
        // Only the first two letters of the serial are compared against the model's identity.
        QCOMPARE(QStringList({serial.left(2), version, address, baud, ip, mask, port, filter}),
                 QStringList({rig.state->identity.left(2), "V2.03.17", "01", "19200", "192.168.1.10",
                              "255.255.255.0", "5025", filtering ? "3" : "kept"}));
        // Reading without a filter query takes four requests; the filter query adds a fifth.
        QCOMPARE(rig.requests().size(), filtering ? 5 : 4);

        rig.peer.endpoint->clearLog();
        QString message;
        QVERIFY(rig.call<bool>([&] {
            return rig.driver->SetSystemInfo(QStringLiteral("07"), QStringLiteral("38400"),
                                             QStringLiteral("10.0.0.7"), QStringLiteral("255.255.0.0"),
                                             QStringLiteral("5026"), QStringLiteral("12"), message);
        }));
        QCOMPARE(message, success);
        // The expected order is the filter first, then whichever of baud and network does not
        // belong to the link in use, and last the one that does. The network change is preceded by
        // a SYST:NET:IP? query. The address "07" produces no request at all.
        QByteArrayList expected;
        if (filtering)
            expected << "SYST:FILTERING 12\r\n";
        const QByteArrayList net{"SYST:NET:IP?\r\n", "SYST:NET:IP 10.0.0.7;255.255.0.0;5026\r\n"};
        const QByteArray baudRequest("SYST:COMM:BAND 38400\r\n");
        if (link == SimEndpoint::Link::Pty)
            expected << net << baudRequest;
        else
            expected << baudRequest << net;
        // The last setting is not awaited, so its request may reach the simulator only after
        // SetSystemInfo has returned. The log is therefore polled until it matches.
        QTRY_COMPARE(rig.requests(), expected);
        QCOMPARE(rig.state->baud, QStringLiteral("38400"));
        QCOMPARE(rig.state->ip, QStringLiteral("10.0.0.7"));
        QCOMPARE(rig.state->filtering, filtering ? QStringLiteral("12") : QStringLiteral("3"));
    }

    // The setting that changes the link in use is not awaited, but the logger may still answer
    // it: that late "SET OK" must not become the reply to the next request.
    void answeredUnreadSetting_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<SimEndpoint::Link>("link");
        QTest::newRow("network settings over tcp") << NTC << SimEndpoint::Link::Tcp;
        QTest::newRow("baud rate over serial") << RTD << SimEndpoint::Link::Pty;
    }
    void answeredUnreadSetting()
    {
        QFETCH(QString, model);
        QFETCH(SimEndpoint::Link, link);
        Rig rig(model, link);
        QVERIFY(rig.open());
        // The replies are delayed, so the logger's answer to the unawaited setting arrives after
        // the driver has already moved on to GetSystemInfo.
        rig.peer.endpoint->setReplyDelay(50);
        for (int round = 0; round < 3; ++round) {
            QString message;
            QVERIFY(rig.call<bool>([&] {
                return rig.driver->SetSystemInfo(
                    QString(), QStringLiteral("38400"), QStringLiteral("10.0.0.%1").arg(round + 1),
                    QStringLiteral("255.255.0.0"), QStringLiteral("5026"), QStringLiteral("12"), message);
            }));
            QString serial, version, address, baud, ip, mask, port, filter;
            QVERIFY(rig.call<bool>([&] {
                return rig.driver->GetSystemInfo(serial, version, address, baud, ip, mask, port, filter);
            }));
            QCOMPARE(serial, rig.state->identity);
            // Each round sets a different address. An answer that slipped out of step would show
            // the previous round's address, or a "SET OK" in place of the identity.
            QCOMPARE(ip, QStringLiteral("10.0.0.%1").arg(round + 1));
        }
    }

    // Refusing one setting stops all later ones and returns its failure message. NTC sends the
    // filter before the baud rate. HT sends no filter, so the baud request comes first. The
    // network settings are never reached in any row.
    void systemInfoStopsAtFirstFailure_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("refusedHead");
        QTest::addColumn<QByteArrayList>("requests");
        QTest::addColumn<QString>("message");
        QTest::newRow("filter refused")
            << NTC << "SYST:FILTERING" << QByteArrayList{"SYST:FILTERING 2\r\n"} << "设置失败。";
        QTest::newRow("baud refused")
            << NTC << "SYST:COMM:BAND" << QByteArrayList{"SYST:FILTERING 2\r\n", "SYST:COMM:BAND 9600\r\n"}
            << "设置失败。";
        QTest::newRow("baud refused, humidity")
            << HT << "SYST:COMM:BAND" << QByteArrayList{"SYST:COMM:BAND 9600\r\n"}
            << "设置失败，请检查设备连接。";
    }
    void systemInfoStopsAtFirstFailure()
    {
        QFETCH(QString, model);
        QFETCH(QString, refusedHead);
        QFETCH(QByteArrayList, requests);
        QFETCH(QString, message);
        Rig rig(model, SimEndpoint::Link::Tcp,
                [&](ScpiSimState &s) { s.fixedReplies[refusedHead] = QStringLiteral("ERROR"); });
        QVERIFY(rig.open());
        QString text;
        QVERIFY(!rig.call<bool>([&] {
            return rig.driver->SetSystemInfo(QString(), QStringLiteral("9600"), QStringLiteral("10.0.0.7"),
                                             QStringLiteral("255.0.0.0"), QStringLiteral("5025"),
                                             QStringLiteral("2"), text);
        }));
        QCOMPARE(text, message);
        QCOMPARE(rig.requests(), requests);
    }
};

TOVREL_TEST_MAIN(Vq20VariantsTest)
#include "tst_vq20variants.moc"
