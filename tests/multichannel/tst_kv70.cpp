// The KV70 one-channel logger against its simulator model over a pty and as RTU over TCP: the
// opening at any address, the lower-case reader that keeps the CRC, the fixed channel,
// coefficients by function, scans and the three settings.
#include "CollectionKV70.h"
#include "Kv70Sim.h"
#include "ModbusSimModels.h"
#include "MultiChannelScenarios.h"
#include "TestMain.h"

using namespace tovrel::test;
using namespace Coefficients;

namespace {
bool isRtd(const QString &model)
{
    return model == QLatin1String("KV70-RTD");
}

std::unique_ptr<CollectionKV70> kv70Driver(const QString &model)
{
    if (isRtd(model))
        return std::make_unique<CollectionKV70_RTD>();
    return std::make_unique<CollectionKV70_NTC>();
}

// The variant's own channel 1 in `unit`.
Struct_Channel own(const QString &model, const QString &unit = Celsius)
{
    return isRtd(model) ? channel(1, Platinum, Its90, FourWire, unit)
                        : channel(1, Thermistor, Rt, FourWire, unit);
}

struct Kv70Opened : Opened<CollectionKV70>
{
    Kv70Opened(const QString &model, SimEndpoint::Link link)
        : Kv70Opened(model, ModbusSim::kv70(isRtd(model)), link)
    {
    }
    Kv70Opened(const QString &model, std::unique_ptr<ModbusSimProtocol> sim, SimEndpoint::Link link)
        : Opened<CollectionKV70>(std::move(sim), link, kv70Driver(model))
    {
    }
};

// The model text as the simulator holds it: ten bytes, padded with blanks.
QString modelText(const QString &model)
{
    return model.leftJustified(10);
}

void addModelRows()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<SimEndpoint::Link>("link");
    for (const char *model : {"KV70-NTC", "KV70-RTD"}) {
        QTest::addRow("%s pty", model) << QString::fromLatin1(model) << SimEndpoint::Link::Pty;
        QTest::addRow("%s rtu over tcp", model) << QString::fromLatin1(model) << SimEndpoint::Link::Tcp;
    }
}

void addVariantRows()
{
    QTest::addColumn<QString>("model");
    QTest::newRow("KV70-NTC") << QStringLiteral("KV70-NTC");
    QTest::newRow("KV70-RTD") << QStringLiteral("KV70-RTD");
}

// A driver whose link is up while no address was learned: the state between a failed probe and
// the close it requests.
class LinkWithoutAddress : public CollectionKV70_NTC
{
public:
    using CollectionKV70_NTC::openModbusLink;
};

// The bytes a double takes in the registers, as the logger keeps them.
QByteArray doubleBytes(double value)
{
    return QByteArray::fromHex(Collection::DoubleToHex(value).toLatin1());
}
} // namespace

class Kv70Test : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { noLoggerPauses(); }

    void openAndSystemInfo_data() { addModelRows(); }
    void openAndSystemInfo()
    {
        QFETCH(QString, model);
        QFETCH(SimEndpoint::Link, link);
        Kv70Opened o(model, link);
        QVERIFY2(o.opened, qPrintable(o.openResult));
        QCOMPARE(o.openResult, modelText(model));
        QCOMPARE(o.openRequests, (QStringList{rtuRequest("000300010001"), rtuRequest("010300110005")}));
        QCOMPARE(o.driver->deviceAddress(), QStringLiteral("01"));

        SystemInfo kept;
        kept.ip = QStringLiteral("kept ip");
        kept.mask = QStringLiteral("kept mask");
        kept.port = QStringLiteral("kept port");
        const SystemInfo info = readSystemInfo(o, kept);
        QVERIFY(info.read);
        QCOMPARE(info.serialLine(), QStringList({modelText(model), "0102", "01", "9600", "0"}));
        QCOMPARE(QStringList({info.ip, info.mask, info.port}),
                 QStringList({"kept ip", "kept mask", "kept port"}));
        QCOMPARE(o.peer.requests(), (QStringList{rtuRequest("010300110005"), rtuRequest("010300160001"),
                                                 rtuRequest("010300020001"), rtuRequest("0103000a0001")}));
        QVERIFY(o.run([&](auto &d) { return d.Close(); }));
    }

    // Whatever text the logger reports, the model string chosen decides the variant.
    void anyModelText()
    {
        auto sim = ModbusSim::kv70(false);
        sim->setText(CommonRegister::ModelText, "XYZ", 5);
        Kv70Opened o(QStringLiteral("KV70-NTC"), std::move(sim), SimEndpoint::Link::Pty);
        QVERIFY(o.opened);
        QCOMPARE(o.openResult, QStringLiteral("XYZ       "));
    }

    // The probe reply of a logger at another address teaches the address every later request
    // begins with; it is kept as the reader hands it back, in lower case.
    void loggerAtItsOwnAddress_data()
    {
        QTest::addColumn<SimEndpoint::Link>("link");
        QTest::addColumn<int>("address");
        QTest::addColumn<QString>("learned");
        QTest::newRow("05 pty") << SimEndpoint::Link::Pty << 0x05 << QStringLiteral("05");
        QTest::newRow("05 rtu over tcp") << SimEndpoint::Link::Tcp << 0x05 << QStringLiteral("05");
        QTest::newRow("1a pty") << SimEndpoint::Link::Pty << 0x1a << QStringLiteral("1a");
    }
    void loggerAtItsOwnAddress()
    {
        QFETCH(SimEndpoint::Link, link);
        QFETCH(int, address);
        QFETCH(QString, learned);
        Kv70Opened o(
            QStringLiteral("KV70-NTC"),
            withDialect(ModbusSim::kv70(false), [&](ModbusSimDialect &d) { d.address = quint8(address); }),
            link);
        QVERIFY2(o.opened, qPrintable(o.openResult));
        QCOMPARE(o.driver->deviceAddress(), learned);
        const QString upper = learned.toUpper();
        QCOMPARE(o.openRequests, (QStringList{rtuRequest("000300010001"), rtuRequest(upper + "0300110005")}));

        // The probe reply itself: address, 03, two bytes, the address in the first, and the CRC.
        QVERIFY(o.run([&](auto &d) { return d.WriteData(QStringLiteral("000300010001")); }));
        QString reply;
        QVERIFY(o.run([&](auto &d) { return d.ReadData(reply); }));
        const QString frame = learned + "0302" + learned + "00";
        QCOMPARE(reply, frame + ModbusFrame::getCRC(frame).toLower());

        o.peer.endpoint->clearLog();
        const SystemInfo info = readSystemInfo(o);
        QVERIFY(info.read);
        QCOMPARE(info.address, learned);
        QVERIFY(o.run([&](auto &d) {
            return d.SetScanInfo(QStringLiteral("标准"), 1.0, {own(QStringLiteral("KV70-NTC"))});
        }));
        QList<double> values;
        QVERIFY(o.run([&](auto &d) { return d.ReadValues(values); }));
        Struct_Channel c = own(QStringLiteral("KV70-NTC"));
        QVERIFY(o.run([&](auto &d) { return d.GetCoefficient(c); }));
        const QStringList requests = o.peer.requests();
        QCOMPARE(requests.size(), 6);
        for (const QString &request : requests)
            QVERIFY2(request.startsWith(upper), qPrintable(request));
    }

    // The reader hands back the whole frame in lower case, its CRC last: a read of n bytes is
    // 2n + 10 digits, as is the answer to a write of n bytes.
    void readerKeepsTheCrc_data()
    {
        QTest::addColumn<SimEndpoint::Link>("link");
        QTest::addColumn<QString>("request");
        QTest::addColumn<int>("digits");
        const QList<QPair<const char *, SimEndpoint::Link>> links{{"pty", SimEndpoint::Link::Pty},
                                                                  {"rtu over tcp", SimEndpoint::Link::Tcp}};
        for (const auto &link : links) {
            QTest::addRow("one register, %s", link.first) << link.second << "0103000a0001" << 14;
            QTest::addRow("model text, %s", link.first) << link.second << "010300110005" << 30;
            QTest::addRow("one double, %s", link.first) << link.second << "010300190004" << 26;
            QTest::addRow("filter write, %s", link.first) << link.second << "0110000a0001020000" << 14;
        }
    }
    void readerKeepsTheCrc()
    {
        QFETCH(SimEndpoint::Link, link);
        QFETCH(QString, request);
        QFETCH(int, digits);
        Kv70Opened o(QStringLiteral("KV70-RTD"), link);
        QVERIFY(o.opened);
        QVERIFY(o.run([&](auto &d) { return d.WriteData(request); }));
        QString reply;
        QVERIFY(o.run([&](auto &d) { return d.ReadData(reply); }));
        QCOMPARE(o.peer.requests(), QStringList{rtuRequest(request)}); // the CRC appended
        QCOMPARE(reply.size(), digits);
        QCOMPARE(reply, reply.toLower());
        QVERIFY(reply.startsWith(request.left(4)));
        QCOMPARE(reply.right(4).toUpper(), ModbusFrame::getCRC(reply.left(digits - 4)));
    }

    // A reply whose CRC fails is never data: the scan takes the fresh reply of its next try, the
    // coefficient read (one try) fails and leaves the channel as it was.
    void crcFailureIsNoData()
    {
        Kv70Opened o(QStringLiteral("KV70-RTD"), SimEndpoint::Link::Pty);
        QVERIFY(o.opened);
        o.peer.endpoint->injectGarbage(QByteArray::fromHex("010308") + QByteArray(8, '\x11') +
                                       QByteArray::fromHex("0000"));
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("^Crc失败：0103081111")));
        QVERIFY(o.run([&](auto &d) {
            return d.SetScanInfo(QStringLiteral("标准"), 1.0, {own(QStringLiteral("KV70-RTD"))});
        }));
        QList<double> values;
        QVERIFY(o.run([&](auto &d) { return d.ReadValues(values); }));
        QCOMPARE(values, QList<double>{ModbusSim::channelTemperature(0)});
        // A damaged reply is its try's own answer: the try fails and owes nothing, and the retry
        // takes its own.
        QCOMPARE(o.peer.requests().size(), 2);

        o.peer.endpoint->clearLog();
        o.peer.endpoint->injectGarbage(QByteArray::fromHex("010330") + QByteArray(48, '\x11') +
                                       QByteArray::fromHex("0000"));
        Struct_Channel c = own(QStringLiteral("KV70-RTD"));
        c.A = QStringLiteral("kept");
        QVERIFY(!o.run([&](auto &d) { return d.GetCoefficient(c); }));
        QCOMPARE(c.A, QStringLiteral("kept"));
        QCOMPARE(o.peer.requests().size(), 1);
    }

    // A reply arriving in pieces is read whole.
    void replyInPieces()
    {
        Kv70Opened o(QStringLiteral("KV70-NTC"), SimEndpoint::Link::Pty);
        QVERIFY(o.opened);
        o.peer.endpoint->setChunking(3, 15);
        Struct_Channel c = own(QStringLiteral("KV70-NTC"));
        QVERIFY(o.run([&](auto &d) { return d.GetCoefficient(c); }));
        QCOMPARE(get(c, D), ModbusSim::channelCoefficient(0, 3));
    }

    // The one channel, whatever is asked; only the unit asked for is taken.
    void fixedChannel_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QList<Struct_Channel>>("asked");
        QTest::addColumn<QString>("channel");
        QTest::newRow("RTD, nothing asked") << QStringLiteral("KV70-RTD") << QList<Struct_Channel>{}
                                            << QStringLiteral("1 铂电阻 ITS90 四线制 ℃");
        QTest::newRow("NTC, nothing asked") << QStringLiteral("KV70-NTC") << QList<Struct_Channel>{}
                                            << QStringLiteral("1 热敏电阻 R(T) 四线制 ℃");
        QTest::newRow("NTC, two asked in Ω and ℃")
            << QStringLiteral("KV70-NTC")
            << QList<Struct_Channel>{channel(3, Platinum, "CVD", "Auto", Ohm),
                                     channel(4, Thermistor, Rt, FourWire, Celsius)}
            << QStringLiteral("1 热敏电阻 R(T) 四线制 Ω");
        QTest::newRow("RTD, asked in Ω")
            << QStringLiteral("KV70-RTD") << QList<Struct_Channel>{channel(1, Thermistor, Rt, FourWire, Ohm)}
            << QStringLiteral("1 铂电阻 ITS90 四线制 Ω");
    }
    void fixedChannel()
    {
        QFETCH(QString, model);
        QFETCH(QList<Struct_Channel>, asked);
        QFETCH(QString, channel);
        const auto never = kv70Driver(model);
        QList<Struct_Channel> channels = asked;
        QVERIFY(onWorker([&] { return never->GetChannel(channels); }));
        QCOMPARE(channels.size(), 1);
        QCOMPARE(described(channels.first()), channel);
        QCOMPARE(channels.first().A, QString());
        QCOMPARE(channels.first().Offset_M, 1.0f);
        QCOMPARE(channels.first().Offset_B, 0.0f);

        Kv70Opened o(model, SimEndpoint::Link::Pty);
        QVERIFY(o.opened);
        channels = asked;
        QVERIFY(o.run([&](auto &d) { return d.GetChannel(channels); }));
        QCOMPARE(described(channels.first()), channel);
        QVERIFY(o.peer.requests().isEmpty());
    }

    void setUpChecked_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QList<Struct_Channel>>("channels");
        QTest::addColumn<QString>("error"); // empty: accepted
        for (const QString &model : {QStringLiteral("KV70-NTC"), QStringLiteral("KV70-RTD")}) {
            const QByteArray m = model.toLatin1();
            QTest::addRow("%s own", m.constData())
                << model << QList<Struct_Channel>{own(model), own(model, Ohm)} << QString();
            QTest::addRow("%s none", m.constData()) << model << QList<Struct_Channel>{} << "No Channel！";
            QTest::addRow("%s channel 2", m.constData())
                << model
                << QList<Struct_Channel>{own(model),
                                         [&] {
                                             Struct_Channel c = own(model);
                                             c.Number = 2;
                                             return c;
                                         }()}
                << "2:Type Error！";
            QTest::addRow("%s wiring", m.constData()) << model << QList<Struct_Channel>{[&] {
                Struct_Channel c = own(model);
                c.Wire = "Auto";
                return c;
            }()} << "1:Wire Error！";
            QTest::addRow("%s unit", m.constData()) << model << QList<Struct_Channel>{[&] {
                Struct_Channel c = own(model);
                c.Unit = "%RH";
                return c;
            }()} << "1:Unit Error！";
        }
        QTest::newRow("NTC takes no platinum")
            << QStringLiteral("KV70-NTC") << QList<Struct_Channel>{own(QStringLiteral("KV70-RTD"))}
            << "1:Type Error！";
        QTest::newRow("RTD takes no thermistor")
            << QStringLiteral("KV70-RTD") << QList<Struct_Channel>{own(QStringLiteral("KV70-NTC"))}
            << "1:Type Error！";
        QTest::newRow("NTC, ITS90") << QStringLiteral("KV70-NTC")
                                    << QList<Struct_Channel>{channel(1, Thermistor, Its90, FourWire, Celsius)}
                                    << "1:Range Error！";
        QTest::newRow("RTD, CVD") << QStringLiteral("KV70-RTD")
                                  << QList<Struct_Channel>{channel(1, Platinum, "CVD", FourWire, Celsius)}
                                  << "1:Range Error！";
    }
    void setUpChecked()
    {
        QFETCH(QString, model);
        QFETCH(QList<Struct_Channel>, channels);
        QFETCH(QString, error);
        Kv70Opened o(model, SimEndpoint::Link::Pty);
        QVERIFY(o.opened);
        QString got = QStringLiteral("kept");
        QCOMPARE(o.run([&](auto &d) { return d.SetChannel(channels, got); }), error.isEmpty());
        QCOMPARE(got, error.isEmpty() ? QStringLiteral("kept") : error);
        QVERIFY(o.peer.requests().isEmpty());
    }

    // One block at 0x0099 as long as the function needs; the coefficients go as doubles, so a
    // calibration coefficient keeps all its digits.
    void coefficients_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<SimEndpoint::Link>("link");
        QTest::addColumn<QString>("function");
        QTest::addColumn<QString>("count");
        QTest::addColumn<QList<int>>("fields"); // in block order
        QTest::addColumn<QString>("zero");      // the field read as "0"
        const QList<QPair<const char *, SimEndpoint::Link>> links{{"pty", SimEndpoint::Link::Pty},
                                                                  {"rtu over tcp", SimEndpoint::Link::Tcp}};
        for (const auto &link : links) {
            QTest::addRow("KV70-NTC R(T) %s", link.first)
                << "KV70-NTC" << link.second << Rt << "0010" << QList<int>{A, B, C, D} << "R0";
            QTest::addRow("KV70-RTD ITS90 %s", link.first)
                << "KV70-RTD" << link.second << Its90 << "0018" << QList<int>{R0, A, B, C, A4, B4} << "D";
            // The NTC variant takes ITS90 coefficients too, for the platinum type its lists offer.
            QTest::addRow("KV70-NTC ITS90 %s", link.first)
                << "KV70-NTC" << link.second << Its90 << "0018" << QList<int>{R0, A, B, C, A4, B4} << "D";
        }
    }
    void coefficients()
    {
        QFETCH(QString, model);
        QFETCH(SimEndpoint::Link, link);
        QFETCH(QString, function);
        QFETCH(QString, count);
        QFETCH(QList<int>, fields);
        QFETCH(QString, zero);
        Kv70Opened o(model, link);
        QVERIFY(o.opened);
        Struct_Channel c = own(model);
        c.Range = function;
        QVERIFY(o.run([&](auto &d) { return d.GetCoefficient(c); }));
        QCOMPARE(o.peer.requests(), QStringList{rtuRequest("01030099" + count)});
        for (int k = 0; k < fields.size(); ++k)
            QCOMPARE(get(c, Field(fields.at(k))), ModbusSim::channelCoefficient(0, k));
        QCOMPARE(zero == QLatin1String("D") ? c.D : c.R0, QStringLiteral("0"));
        QCOMPARE(QStringList({c.Parameter1, c.Parameter2}), QStringList({"NULL", "NULL"}));
        QCOMPARE(c.Offset_M, 1.0f);
        QCOMPARE(c.Offset_B, 0.0f);

        // 3.9083e-3 has no exact single-precision form: only a double write keeps it.
        const double a = 3.9083e-3;
        QVERIFY(double(float(a)) != a);
        Struct_Channel written = c;
        QList<double> values;
        for (int k = 0; k < fields.size(); ++k)
            values << -1.5e-7 * (k + 1) + 100.0 * (fields.at(k) == R0);
        for (int k = 0; k < fields.size(); ++k)
            set(written, Field(fields.at(k)), values.at(k));
        written.A = QStringLiteral("3.9083e-3");
        values[fields.indexOf(A)] = a;
        o.peer.endpoint->clearLog();
        QVERIFY(o.run([&](auto &d) { return d.SetCoefficient(written); }));
        QCOMPARE(onlyWrite(o), std::make_pair(quint16(0x0099), int(4 * fields.size())));
        QCOMPARE(o.peer.sim->bytes(quint16(0x0099 + 4 * fields.indexOf(A)), 4), doubleBytes(a));
        QVERIFY(o.peer.requests().first().startsWith(("01100099" + count).toUpper()));

        Struct_Channel back = own(model);
        back.Range = function;
        QVERIFY(o.run([&](auto &d) { return d.GetCoefficient(back); }));
        QCOMPARE(get(back, A), a);
        for (int k = 0; k < fields.size(); ++k)
            QCOMPARE(get(back, Field(fields.at(k))), values.at(k));
        QCOMPARE(back.A, text(a));
    }

    // A function that keeps nothing in the logger: both ways true, nothing sent, the texts kept.
    void otherFunctionSendsNothing_data() { addVariantRows(); }
    void otherFunctionSendsNothing()
    {
        QFETCH(QString, model);
        Kv70Opened o(model, SimEndpoint::Link::Pty);
        QVERIFY(o.opened);
        Struct_Channel c = own(model);
        c.Range = QStringLiteral("CVD");
        c.A = QStringLiteral("1.5");
        c.D = QStringLiteral("2.5");
        c.Offset_M = 3.0f;
        c.Offset_B = 4.0f;
        QVERIFY(o.run([&](auto &d) { return d.SetCoefficient(c); }));
        QVERIFY(o.run([&](auto &d) { return d.GetCoefficient(c); }));
        QVERIFY(o.peer.requests().isEmpty());
        QVERIFY(o.peer.sim->writes().isEmpty());
        QCOMPARE(QStringList({c.A, c.D, c.Parameter1, c.Parameter2}),
                 QStringList({"1.5", "2.5", "NULL", "NULL"}));
        QCOMPARE(c.Offset_M, 1.0f);
        QCOMPARE(c.Offset_B, 0.0f);
    }

    // A scan is one request of four registers: the temperature for "℃", else the resistance.
    void scans_data() { addModelRows(); }
    void scans()
    {
        QFETCH(QString, model);
        QFETCH(SimEndpoint::Link, link);
        Kv70Opened o(model, link);
        QVERIFY(o.opened);
        QList<double> values{7.0};
        QVERIFY(!o.run([&](auto &d) { return d.SetScanInfo(QStringLiteral("标准"), 1.0, {}); }));
        QVERIFY(o.run([&](auto &d) { return d.SetScanInfo(QStringLiteral("标准"), 0.01, {own(model)}); }));
        QVERIFY(o.run([&](auto &d) { return d.ReadValues(values); }));
        QCOMPARE(values, QList<double>{ModbusSim::channelTemperature(0)});
        QVERIFY(
            o.run([&](auto &d) { return d.SetScanInfo(QStringLiteral("标准"), 0.01, {own(model, Ohm)}); }));
        QVERIFY(o.run([&](auto &d) { return d.ReadOneScan(values); }));
        QCOMPARE(values, QList<double>{ModbusSim::channelResistance(0)});
        QCOMPARE(o.peer.requests(), (QStringList{rtuRequest("010300190004"), rtuRequest("010300590004")}));
    }

    void scanBeforeOpening()
    {
        CollectionKV70_RTD driver;
        QVERIFY(onWorker([&] {
            return driver.SetScanInfo(QStringLiteral("标准"), 1.0, {own(QStringLiteral("KV70-RTD"))});
        }));
        QList<double> values{7.0};
        QVERIFY(!onWorker([&] { return driver.ReadValues(values); }));
        QCOMPARE(values, QList<double>{7.0});
    }

    // While no address was learned the model request is not sent: without an address in front
    // any instrument on the line would take it.
    void systemInfoWithoutAddress()
    {
        ModbusPeer peer(ModbusSim::kv70(false), SimEndpoint::Link::Pty);
        LinkWithoutAddress driver;
        QString result;
        QVERIFY(onWorker([&] {
            return driver.openModbusLink(ToolComm::serialKind(), peer.endpoint->address(),
                                         QStringLiteral("9600"), result);
        }));
        QVERIFY(driver.deviceAddress().isEmpty());
        SystemInfo kept;
        kept.address = QStringLiteral("x");
        const SystemInfo info = onWorker([&] { return readSystemInfo(driver, kept); });
        QVERIFY(!info.read);
        QVERIFY(info.address.isEmpty());
        QVERIFY(info.serial.isEmpty());
        QCOMPARE(onWorker([&] { return applySettings(driver, serialSettings("05", "9600", "0")); }),
                 std::make_pair(false, SettingsRefused));
        QTest::qWait(100);
        QVERIFY(peer.requests().isEmpty());
        QVERIFY(onWorker([&] { return driver.Close(); }));
    }

    void settingsWritten()
    {
        Kv70Opened o(QStringLiteral("KV70-NTC"), SimEndpoint::Link::Pty);
        QVERIFY(o.opened);
        // The network settings are not the logger's: whatever they hold, they are not written.
        QCOMPARE(applySettings(o, {"05", "19200", "not an ip", "", "70000", "3"}),
                 std::make_pair(true, SettingsTaken));
        QCOMPARE(o.peer.requests(),
                 (QStringList{rtuRequest("011000010001020500"), rtuRequest("011000020001020400"),
                              rtuRequest("0110000a0001020300")}));
        QCOMPARE(o.peer.sim->registers(0x0001, 2), (QVector<quint16>{0x0500, 0x0400}));
        QCOMPARE(o.peer.sim->registers(0x000a, 1), QVector<quint16>{0x0300});
        QCOMPARE(o.driver->deviceAddress(), QStringLiteral("01")); // until the next opening
    }

    // A value the logger cannot take is refused before anything is written: a refusal after the
    // address write would leave the logger half set.
    void settingsCheckedFirst_data()
    {
        QTest::addColumn<QStringList>("settings");
        QTest::newRow("baud beyond the list") << serialSettings("05", "115200", "0");
        QTest::newRow("filter 16") << serialSettings("05", "9600", "16");
        QTest::newRow("one-digit address") << serialSettings("5", "9600", "0");
        QTest::newRow("address not hex") << serialSettings("0g", "9600", "0");
    }
    void settingsCheckedFirst()
    {
        QFETCH(QStringList, settings);
        Kv70Opened o(QStringLiteral("KV70-RTD"), SimEndpoint::Link::Pty);
        QVERIFY(o.opened);
        checkSettingsRefused(o, settings);
    }

    // After its address was changed the logger answers the next opening's probe from the new
    // address: the address known from before must not refuse that answer.
    void reopenedAfterAddressChange_data()
    {
        QTest::addColumn<SimEndpoint::Link>("link");
        QTest::newRow("pty") << SimEndpoint::Link::Pty;
        QTest::newRow("rtu over tcp") << SimEndpoint::Link::Tcp;
    }
    void reopenedAfterAddressChange()
    {
        QFETCH(SimEndpoint::Link, link);
        Kv70Opened o(QStringLiteral("KV70-NTC"), link);
        QVERIFY(o.opened);
        QVERIFY(applySettings(o, serialSettings("05", "9600", "0")).first);
        // The old address until the restart, the new one at the next opening.
        QCOMPARE(addressesAcrossRestart(o), std::make_pair(QStringLiteral("01"), QStringLiteral("05")));
        QCOMPARE(o.peer.requests(), (QStringList{rtuRequest("000300010001"), rtuRequest("050300110005")}));
        QVERIFY(o.run([&](auto &d) { return d.Close(); }));
    }

    void noAnswer()
    {
        ModbusPeer peer(ModbusSim::kv70(true), SimEndpoint::Link::Pty);
        peer.endpoint->setSilent(true);
        CollectionKV70_RTD driver;
        QCOMPARE(identified(peer, driver), QStringList{"Address Error"});
        // Address 00, then 01, in RTU framing only.
        QCOMPARE(peer.requests(), (QStringList{rtuRequest("000300010001"), rtuRequest("010300010001")}));
    }

    // A peer sending bytes without end: every call fails and nothing crashes; a fresh driver
    // cannot open it. How long each call took is logged; bench_silent_peers bounds it.
    void garbagePeer_data() { addModelRows(); }
    void garbagePeer()
    {
        QFETCH(QString, model);
        QFETCH(SimEndpoint::Link, link);
        Kv70Opened o(model, link);
        QVERIFY(o.opened);
        const Struct_Channel c = own(model);
        QVERIFY(
            o.run([&](auto &d) { return d.SetScanInfo(QStringLiteral("标准"), 1.0, {c}); })); // sends nothing
        const auto outcomes = againstGarbage(
            o, {call::getSystemInfo(), call::getCoefficient(c), call::setCoefficient(c), call::readValues(),
                call::setSystemInfo(serialSettings("02", "9600", "0")), call::readData()});
        QCOMPARE(succeeded(outcomes), QStringList());
        logTimes(outcomes);

        const auto fresh = kv70Driver(model);
        QString result;
        QVERIFY(!onWorker([&] { return o.peer.open(*fresh, result); }));
        QTRY_VERIFY(!fresh->IsOpen());
    }
};

TOVREL_TEST_MAIN(Kv70Test)
#include "tst_kv70.moc"
