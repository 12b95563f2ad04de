// The operations on the common settings block, run on a VQ90 driver (the model that carries all
// six settings) against the simulator: exact requests, refused arguments that send nothing, and
// replies of the wrong length.
#include "CollectionVQ90_NTC.h"
#include "ModbusRig.h"
#include "ModbusSimModels.h"
#include "TestMain.h"

using namespace tovrel::test;

namespace {
using Setter = bool (CollectionModbus::*)(QString);
using Getter = bool (CollectionModbus::*)(QString &);

// Maps the row's op name to the one-string setter of that name through a member-function pointer.
// Any name not in the table is taken as setChannelState, with arg read as a comma-separated list
// of channel numbers.
bool runSetter(CollectionModbus &driver, const QString &op, const QString &arg)
{
    // Built once, on the first call. All six setters share the bool(QString) signature, so one
    // pointer type holds them all.
    static const QHash<QString, Setter> setters{
        {"setAddress", &CollectionModbus::setAddress}, {"setBaud", &CollectionModbus::setBaud},
        {"setNetIP", &CollectionModbus::setNetIP},     {"setNetMask", &CollectionModbus::setNetMask},
        {"setNetPort", &CollectionModbus::setNetPort}, {"setFiltering", &CollectionModbus::setFiltering}};
    if (setters.contains(op))
        return (driver.*setters.value(op))(arg);
    // Each listed number becomes a channel with only its number set. For example, "1,101,120"
    // gives channels 1, 101 and 120. toUInt yields 0 for a part that is not a number.
    QList<Struct_Channel> channels;
    for (const QString &number : arg.split(QLatin1Char(',')))
        channels << channel(number.toUInt(), QString(), QString(), QString(), QString());
    return driver.setChannelState(channels);
}

// Has no fallback, unlike runSetter, so every getters_data row must name one of the ops in this
// table.
bool runGetter(CollectionModbus &driver, const QString &op, QString &value)
{
    static const QHash<QString, Getter> getters{
        {"getBaud", &CollectionModbus::getBaud},           {"getNetIP", &CollectionModbus::getNetIP},
        {"getNetMask", &CollectionModbus::getNetMask},     {"getNetPort", &CollectionModbus::getNetPort},
        {"getFiltering", &CollectionModbus::getFiltering}, {"getVersion", &CollectionModbus::getVersion},
        {"getModelText", &CollectionModbus::getModelText}};
    return (driver.*getters.value(op))(value);
}
} // namespace

// init gives each slot a new rig: a VQ90 driver opened over TCP against the simulator. The
// empty-log checks in the slots count on requests() holding nothing from that opening.
class SystemRegistersTest : public QObject
{
    Q_OBJECT
    std::unique_ptr<ModbusRig<CollectionVQ90_NTC>> m_rig;

    // Forwards fn to the rig, which calls it with the driver. The slots compare its result
    // directly.
    template<class F> auto run(F fn) { return m_rig->run(fn); }

private slots:
    void init()
    {
        // The simulator model is built fresh for every slot, so registers seeded by one slot never
        // reach the next.
        m_rig = std::make_unique<ModbusRig<CollectionVQ90_NTC>>(ModbusSim::vq90(false), SimEndpoint::Link::Tcp);
        QVERIFY(m_rig->openClean());
    }
    void cleanup()
    {
        // The driver is closed before the rig is dropped, so no slot leaves an open link behind.
        m_rig->close();
        m_rig.reset();
    }

    void setters_data()
    {
        QTest::addColumn<QString>("op");
        QTest::addColumn<QString>("arg");
        QTest::addColumn<QString>("request"); // without CRC; empty: nothing may be sent
        // Only the two-digit form is accepted. "1", "012", "0G" and " 1" are all refused without a
        // byte being sent.
        QTest::newRow("address 05") << "setAddress" << "05" << "011000010001020500";
        QTest::newRow("address 1") << "setAddress" << "1" << "";
        QTest::newRow("address 012") << "setAddress" << "012" << "";
        QTest::newRow("address 0G") << "setAddress" << "0G" << "";
        QTest::newRow("address blank") << "setAddress" << " 1" << "";
        // The fourth entry has the zero-based index 3, which is the 03 in the request's data.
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
        // Several channel numbers are folded into a single bitmap write, never one write per
        // channel.
        QTest::newRow("channels 001 and 103") << "setChannelState" << "1,103" << "0110000300020409000000";
        QTest::newRow("channels 001, 101, 120") << "setChannelState" << "1,101,120" << "0110000300020403001000";
    }
    void setters()
    {
        QFETCH(QString, op);
        QFETCH(QString, arg);
        QFETCH(QString, request);
        // The setter must succeed exactly when the row expects a request. A refusal leaves the log
        // empty, and success leaves exactly one frame: the row's bytes with the CRC that
        // hexWithCrc appends.
        QCOMPARE(run([&](auto &d) { return runSetter(d, op, arg); }), !request.isEmpty());
        if (request.isEmpty()) {
            QVERIFY(m_rig->requests().isEmpty());
            return;
        }
        QCOMPARE(m_rig->requests(), QStringList{hexWithCrc(request)});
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
        QVERIFY(run([&](auto &d) { return runGetter(d, op, got); }));
        QCOMPARE(got, value);
        // Every getter, including the text reads for version and model, takes a single request.
        QCOMPARE(m_rig->requests().size(), 1);
    }

    void channelStateReadsTheBitmap()
    {
        // 0x05 sets bits 0 and 2 of the first byte, and 0x10 sets bit 4 of the third byte, which
        // is bit 20 overall. That gives the three true states at 0, 2 and 20 out of 21.
        m_rig->sim()->setBytes(0x0003, QByteArray::fromHex("05001000"));
        QList<bool> states;
        QVERIFY(run([&](auto &d) { return d.getChannelState(states); }));
        QCOMPARE(states.size(), 21);
        QCOMPARE(states.count(true), 3);
        QVERIFY(states.at(0) && states.at(2) && states.at(20));
    }

    void indexPastTheListFails()
    {
        // Puts 7 in the high byte of register 0x0002, where the baud index sits, as the 03 00 of
        // the "baud fourth entry" request shows. That index lies past the known rates.
        m_rig->sim()->setRegisters(0x0002, {quint16(7 << 8)});
        QString baud = QStringLiteral("kept");
        QVERIFY(!run([&](auto &d) { return d.getBaud(baud); }));
        // A failed read leaves the caller's string as it was.
        QCOMPARE(baud, QStringLiteral("kept"));
    }

    void shortReplyFailsAReadAtOnce()
    {
        const QByteArray shortReply = QByteArray::fromHex("0103010300");
        // The reply is cut to its first four bytes before the CRC is added, so it is too short for
        // the read. The read must fail on this one reply without sending again.
        m_rig->endpoint()->injectGarbage(withCrc(shortReply.left(4)));
        QString baud;
        QVERIFY(!run([&](auto &d) { return d.getBaud(baud); }));
        QCOMPARE(m_rig->requests().size(), 1);
    }

    void refusedWriteIsSentThreeTimes()
    {
        // Makes the simulator refuse writes at 0x0009, the register the "port" row writes.
        m_rig->sim()->setException(0x0009, 4);
        QVERIFY(!run([](auto &d) { return d.setNetPort(QStringLiteral("502")); }));
        // A refused write is retried until three requests have gone out, and then it fails.
        QCOMPARE(m_rig->requests().size(), 3);
    }

    void nothingWithoutAddress()
    {
        // This driver was never opened and so has no address. Each call runs on a worker thread,
        // and every one must fail before any request reaches the rig's simulator.
        CollectionVQ90_NTC fresh;
        QString value;
        QList<bool> states;
        QVERIFY(!onWorker([&] { return fresh.getBaud(value); }));
        QVERIFY(!onWorker([&] { return fresh.setBaud(QStringLiteral("9600")); }));
        QVERIFY(!onWorker([&] { return fresh.getChannelState(states); }));
        QVERIFY(!onWorker([&] { return fresh.setAddress(QStringLiteral("05")); }));
        QVERIFY(!onWorker([&] { return fresh.getNetIP(value); }));
        QVERIFY(!onWorker([&] { return fresh.setNetPort(QStringLiteral("502")); }));
        QVERIFY(m_rig->requests().isEmpty());
    }
};

TOVREL_TEST_MAIN(SystemRegistersTest)
#include "tst_systemregisters.moc"
