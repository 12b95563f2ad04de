// The operations on the common settings block, run on a VQ90 driver (the model that carries all
// six settings) against the simulator: exact requests, refused arguments that send nothing, and
// replies of the wrong length.
#include "CollectionVQ90_NTC.h"
#include "DriverRig.h"
#include "ModbusSimModels.h"
#include "TestMain.h"

using namespace tovrel::test;

namespace {
bool runSetter(CollectionModbus &driver, const QString &op, const QString &arg)
{
    if (op == QLatin1String("setAddress"))
        return driver.setAddress(arg);
    if (op == QLatin1String("setBaud"))
        return driver.setBaud(arg);
    if (op == QLatin1String("setNetIP"))
        return driver.setNetIP(arg);
    if (op == QLatin1String("setNetMask"))
        return driver.setNetMask(arg);
    if (op == QLatin1String("setNetPort"))
        return driver.setNetPort(arg);
    if (op == QLatin1String("setFiltering"))
        return driver.setFiltering(arg);
    QList<Struct_Channel> channels;
    for (const QString &number : arg.split(QLatin1Char(',')))
        channels << channel(number.toUInt(), QString(), QString(), QString(), QString());
    return driver.setChannelState(channels);
}

bool runGetter(CollectionModbus &driver, const QString &op, QString &value)
{
    if (op == QLatin1String("getBaud"))
        return driver.getBaud(value);
    if (op == QLatin1String("getNetIP"))
        return driver.getNetIP(value);
    if (op == QLatin1String("getNetMask"))
        return driver.getNetMask(value);
    if (op == QLatin1String("getNetPort"))
        return driver.getNetPort(value);
    if (op == QLatin1String("getFiltering"))
        return driver.getFiltering(value);
    if (op == QLatin1String("getVersion"))
        return driver.getVersion(value);
    return driver.getModelText(value);
}
} // namespace

class SystemRegistersTest : public QObject
{
    Q_OBJECT
    std::unique_ptr<ModbusPeer> m_peer;
    std::unique_ptr<CollectionVQ90_NTC> m_driver;

private slots:
    void init()
    {
        m_peer = std::make_unique<ModbusPeer>(ModbusSim::vq90(false), SimEndpoint::Link::Tcp);
        m_driver = std::make_unique<CollectionVQ90_NTC>();
        QString result;
        QVERIFY(m_peer->open(*m_driver, result));
        m_peer->endpoint->clearLog();
    }
    void cleanup()
    {
        m_driver->Close();
        m_driver.reset();
        m_peer.reset();
    }

    void setters_data()
    {
        QTest::addColumn<QString>("op");
        QTest::addColumn<QString>("arg");
        QTest::addColumn<QString>("request"); // without CRC; empty: nothing may be sent
        QTest::newRow("address 05") << "setAddress" << "05" << "011000010001020500";
        QTest::newRow("address 1") << "setAddress" << "1" << "";
        QTest::newRow("address 012") << "setAddress" << "012" << "";
        QTest::newRow("address 0G") << "setAddress" << "0G" << "";
        QTest::newRow("address blank") << "setAddress" << " 1" << "";
        QTest::newRow("baud fourth entry") << "setBaud" << "9600" << "011000020001020300";
        QTest::newRow("baud not listed") << "setBaud" << "14400" << "";
        QTest::newRow("ip") << "setNetIP" << "192.168.1.150" << "01100005000204C0A80196";
        QTest::newRow("ip three parts") << "setNetIP" << "192.168.1" << "";
        QTest::newRow("ip five parts") << "setNetIP" << "1.2.3.4.5" << "";
        QTest::newRow("ip 256") << "setNetIP" << "192.168.1.256" << "";
        QTest::newRow("ip empty part") << "setNetIP" << "192.168..1" << "";
        QTest::newRow("ip letters") << "setNetIP" << "192.168.one.1" << "";
        QTest::newRow("ip sign") << "setNetIP" << "192.168.+1.1" << "";
        QTest::newRow("ip empty") << "setNetIP" << "" << "";
        QTest::newRow("mask") << "setNetMask" << "255.255.255.0" << "01100007000204FFFFFF00";
        QTest::newRow("mask letters") << "setNetMask" << "255.255.x.0" << "";
        QTest::newRow("port") << "setNetPort" << "5000" << "011000090001028813";
        QTest::newRow("port 65536") << "setNetPort" << "65536" << "";
        QTest::newRow("port letters") << "setNetPort" << "50a0" << "";
        QTest::newRow("port empty") << "setNetPort" << "" << "";
        QTest::newRow("port negative") << "setNetPort" << "-1" << "";
        QTest::newRow("filter 15") << "setFiltering" << "15" << "0110000A0001020F00";
        QTest::newRow("filter 16") << "setFiltering" << "16" << "";
        QTest::newRow("channels 001 and 103") << "setChannelState" << "1,103" << "0110000300020409000000";
        QTest::newRow("channels 001, 101, 120") << "setChannelState" << "1,101,120" << "0110000300020403001000";
    }
    void setters()
    {
        QFETCH(QString, op);
        QFETCH(QString, arg);
        QFETCH(QString, request);
        QCOMPARE(runSetter(*m_driver, op, arg), !request.isEmpty());
        if (request.isEmpty()) {
            QVERIFY(m_peer->requests().isEmpty());
            return;
        }
        QCOMPARE(m_peer->requests(), QStringList{request + ModbusFrame::getCRC(request)});
    }

    void getters_data()
    {
        QTest::addColumn<QString>("op");
        QTest::addColumn<QString>("value");
        QTest::newRow("baud") << "getBaud" << "9600";
        QTest::newRow("ip") << "getNetIP" << "192.168.1.150";
        QTest::newRow("mask") << "getNetMask" << "255.255.255.0";
        QTest::newRow("port") << "getNetPort" << "5000";
        QTest::newRow("filter") << "getFiltering" << "0";
        QTest::newRow("version") << "getVersion" << "0102";
        QTest::newRow("model") << "getModelText" << "VQ90-NTC01";
    }
    void getters()
    {
        QFETCH(QString, op);
        QFETCH(QString, value);
        QString got;
        QVERIFY(runGetter(*m_driver, op, got));
        QCOMPARE(got, value);
        QCOMPARE(m_peer->requests().size(), 1);
    }

    void channelStateReadsTheBitmap()
    {
        m_peer->sim->setBytes(0x0003, QByteArray::fromHex("05001000"));
        QList<bool> states;
        QVERIFY(m_driver->getChannelState(states));
        QCOMPARE(states.size(), 21);
        QCOMPARE(states.count(true), 3);
        QVERIFY(states.at(0) && states.at(2) && states.at(20));
    }

    void indexPastTheListFails()
    {
        m_peer->sim->setRegisters(0x0002, {quint16(7 << 8)});
        QString baud = QStringLiteral("kept");
        QVERIFY(!m_driver->getBaud(baud));
        QCOMPARE(baud, QStringLiteral("kept"));
    }

    void shortReplyFailsAReadAtOnce()
    {
        const QByteArray shortReply = QByteArray::fromHex("0103010300");
        m_peer->endpoint->injectGarbage(shortReply.left(4) +
                                        QByteArray::fromHex(ModbusFrame::getCRC("01030103").toLatin1()));
        QString baud;
        QVERIFY(!m_driver->getBaud(baud));
        QCOMPARE(m_peer->requests().size(), 1);
    }

    void refusedWriteIsSentThreeTimes()
    {
        m_peer->sim->setException(0x0009, 4);
        QVERIFY(!m_driver->setNetPort(QStringLiteral("502")));
        QCOMPARE(m_peer->requests().size(), 3);
    }

    void nothingWithoutAddress()
    {
        CollectionVQ90_NTC fresh;
        QString value;
        QList<bool> states;
        QVERIFY(!fresh.getBaud(value));
        QVERIFY(!fresh.setBaud(QStringLiteral("9600")));
        QVERIFY(!fresh.getChannelState(states));
        QVERIFY(!fresh.setAddress(QStringLiteral("05")));
        QVERIFY(!fresh.getNetIP(value));
        QVERIFY(!fresh.setNetPort(QStringLiteral("502")));
        QVERIFY(m_peer->requests().isEmpty());
    }
};

TOVREL_TEST_MAIN(SystemRegistersTest)
#include "tst_systemregisters.moc"
