// The Modbus simulator read by libmodbus as a client, over RTU on the simulator's pty and over
// Modbus TCP on 127.0.0.1: its standard registers and replies are Modbus as libmodbus knows it,
// and each non-standard switch of the dialect is seen to be just that.
#include "LibmodbusClient.h"
#include "ModbusSimModels.h"
#include "SimEndpoint.h"
#include "TestMain.h"

#include <cerrno>

Q_DECLARE_METATYPE(SimEndpoint::Link)

namespace {
using Client = tovrel::test::LibmodbusClient;

std::unique_ptr<ModbusSimProtocol> simFor(SimEndpoint::Link link, ModbusSimProtocol **handle)
{
    auto sim = ModbusSim::vq40n(link == SimEndpoint::Link::Tcp);
    *handle = sim.get();
    return sim;
}

void addLinks()
{
    QTest::addColumn<SimEndpoint::Link>("link");
    QTest::newRow("rtu pty") << SimEndpoint::Link::Pty;
    QTest::newRow("tcp") << SimEndpoint::Link::Tcp;
}
} // namespace

class ModbusSimTest : public QObject
{
    Q_OBJECT
private slots:
    void standardReads_data() { addLinks(); }
    void standardReads()
    {
        QFETCH(SimEndpoint::Link, link);
        ModbusSimProtocol *sim = nullptr;
        SimEndpoint endpoint(simFor(link, &sim), link);
        Client client(endpoint);
        QCOMPARE(client.read(0x0001, 2), (QVector<quint16>{0x0100, 0x0300}));
        QCOMPARE(client.read(0x0005, 5), (QVector<quint16>{0xC0A8, 0x0196, 0xFFFF, 0xFF00, 0x8813}));
        QCOMPARE(client.read(0x0016, 1), QVector<quint16>{0x0102});
        const QVector<quint16> model = client.read(0x0011, 5);
        QByteArray text;
        for (quint16 value : model)
            text.append(char(value >> 8)).append(char(value & 0xff));
        QCOMPARE(text, QByteArray("M40N-12C01"));
        QCOMPARE(client.read(29, 64).size(), 64);
        QCOMPARE(client.read(29, 4), sim->registers(29, 4));
    }

    void exceptionReply_data() { addLinks(); }
    void exceptionReply()
    {
        QFETCH(SimEndpoint::Link, link);
        ModbusSimProtocol *sim = nullptr;
        SimEndpoint endpoint(simFor(link, &sim), link);
        sim->setException(0x0002, 2);
        Client client(endpoint);
        QVERIFY(client.read(0x0001, 2).isEmpty());
        QCOMPARE(errno, int(EMBXILADD));
        QCOMPARE(client.read(0x0001, 1).size(), 1);
    }

    void severalRegisterWrites_data()
    {
        QTest::addColumn<SimEndpoint::Link>("link");
        QTest::addColumn<bool>("echo");
        QTest::newRow("rtu echo") << SimEndpoint::Link::Pty << true;
        QTest::newRow("tcp echo") << SimEndpoint::Link::Tcp << true;
        QTest::newRow("rtu read form") << SimEndpoint::Link::Pty << false;
        QTest::newRow("tcp read form") << SimEndpoint::Link::Tcp << false;
    }
    void severalRegisterWrites()
    {
        QFETCH(SimEndpoint::Link, link);
        QFETCH(bool, echo);
        ModbusSimProtocol *sim = nullptr;
        SimEndpoint endpoint(simFor(link, &sim), link);
        ModbusSimDialect dialect = sim->dialect();
        dialect.writeReply = echo ? ModbusSimWriteReply::Echo : ModbusSimWriteReply::ReadForm;
        sim->setDialect(dialect);
        Client client(endpoint);
        const uint16_t values[] = {0x0A01, 0x0203};
        // Standard Modbus expects the echo; the instruments' read form is not it.
        QCOMPARE(modbus_write_registers(client.ctx, 0x0005, 2, values) == 2, echo);
        QCOMPARE(sim->registers(0x0005, 2), (QVector<quint16>{0x0A01, 0x0203}));
        QThread::msleep(50); // what libmodbus did not take of the longer reply goes
        modbus_flush(client.ctx);
        QCOMPARE(modbus_write_register(client.ctx, 0x0009, 0xF601), 1);
        QCOMPARE(sim->registers(0x0009, 1), QVector<quint16>{0xF601});
    }

    void highFirstCrcIsNotStandard()
    {
        ModbusSimProtocol *sim = nullptr;
        SimEndpoint endpoint(simFor(SimEndpoint::Link::Pty, &sim), SimEndpoint::Link::Pty);
        Client client(endpoint);
        ModbusSimDialect dialect = sim->dialect();
        dialect.crcOrder = ModbusSimCrcOrder::HighFirst;
        sim->setDialect(dialect);
        // The request's low-first CRC is not the high-first model's: it stays silent.
        QVERIFY(client.read(0x0001, 1).isEmpty());
        QCOMPARE(errno, ETIMEDOUT);
        dialect.crcOrder = ModbusSimCrcOrder::LowFirst;
        sim->setDialect(dialect);
        QCOMPARE(client.read(0x0001, 1), QVector<quint16>{0x0100});
    }
};

TOVREL_TEST_MAIN(ModbusSimTest)
#include "tst_modbussim.moc"
