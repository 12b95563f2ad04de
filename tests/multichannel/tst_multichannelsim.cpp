// The simulator models of the multi-channel loggers and thermometer modules, read by libmodbus as
// an independent client and by raw requests: their maps, the framing taken from each request, the
// Modbus TCP only form that passes RTU requests over, block reads beyond 125 registers, a restart
// taking the written settings, and the faults of block replies.
#include "LibmodbusClient.h"
#include "ModbusBlockFrame.h"
#include "ModbusSimModels.h"
#include "MultiChannelSim.h"
#include "RawPeer.h"
#include "TestMain.h"

#include <cerrno>
#include <cstring>

// Registering these types lets them serve as QTest data columns and be read back with QFETCH in
// the data-driven slots below.
Q_DECLARE_METATYPE(SimEndpoint::Link)
Q_DECLARE_METATYPE(ModbusSimFraming)
Q_DECLARE_METATYPE(ModbusFrame::Verdict)

using namespace tovrel::test;
using namespace ModbusSim::MultiChannel;

namespace {
// A double from four registers as libmodbus hands them: the value's bytes least significant first,
// two a register, the first of each pair in the register's high byte.
double doubleOf(const QVector<quint16> &registers, int at)
{
    // Register i fills bits 16i to 16i+15, its high byte going to the lower byte of that pair: a
    // first register of 0x3412 gives the low 16 bits 0x1234.
    quint64 bits = 0;
    for (int i = 0; i < 4; ++i) {
        const quint16 value = registers.at(at + i);
        bits |= quint64(value >> 8) << (16 * i);
        bits |= quint64(value & 0xff) << (16 * i + 8);
    }
    double out;
    // The assembled 64 bits are reinterpreted as the double's bytes through memcpy rather than a
    // pointer cast.
    std::memcpy(&out, &bits, sizeof out);
    return out;
}

// Each register gives two characters, high byte first, so five registers give the ten-character
// identity text compared in mapsReadByLibmodbus.
QByteArray textOf(const QVector<quint16> &registers)
{
    QByteArray text;
    for (quint16 value : registers)
        text.append(char(value >> 8)).append(char(value & 0xff));
    return text;
}

// A served model with a handle on its store.
struct Served
{
    // The model must be known to createMultiChannel, or qFatal ends the whole test run.
    Served(const QString &model, SimEndpoint::Link link)
    {
        auto made = ModbusSim::createMultiChannel(model);
        if (!made)
            qFatal("no such model");
        // The raw pointer is taken before the move, which empties made; it stays valid only as
        // long as endpoint, its owner, lives.
        sim = made.get();
        endpoint = std::make_unique<SimEndpoint>(std::move(made), link);
    }
    // Only the framing is changed: the whole dialect is copied, edited and written back, so
    // address, baud and fault settings are kept.
    void setFraming(ModbusSimFraming framing)
    {
        ModbusSimDialect dialect = sim->dialect();
        dialect.framing = framing;
        sim->setDialect(dialect);
    }
    // Not owning: the model belongs to endpoint, and tests use this pointer to change its dialect
    // or restart it.
    ModbusSimProtocol *sim;
    std::unique_ptr<SimEndpoint> endpoint;
};
} // namespace

class MultiChannelSimTest : public QObject
{
    Q_OBJECT
private slots:
    // Each name must be both listed by names() and constructible by create().
    void knownByName()
    {
        for (const QString &model :
             QStringList{"KV40-12-4", "KV40-RTD-36CH", "PN3A", "PN3B", "KV70-NTC", "KV70-RTD", "PN5A", "PN5B", "PN5C"}) {
            QVERIFY2(ModbusSim::names().contains(model), qPrintable(model));
            QVERIFY(ModbusSim::create(model) != nullptr);
        }
    }

    void mapsReadByLibmodbus_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<SimEndpoint::Link>("link");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("channels");
        QTest::addColumn<int>("temperatures");
        QTest::addColumn<int>("resistances");
        QTest::addColumn<int>("coefficients"); // base; stride 4 registers a coefficient
        QTest::addColumn<int>("perChannel");   // coefficients a channel
        // Every model but the KV70 is tried over both the pty and TCP, giving two rows per model.
        const QList<QPair<const char *, SimEndpoint::Link>> links{{"pty", SimEndpoint::Link::Pty},
                                                                  {"tcp", SimEndpoint::Link::Tcp}};
        for (const auto &link : links) {
            QTest::addRow("KV40-12-4 %s", link.first)
                << "KV40-12-4" << link.second << QByteArray("DAQ-KV4012") << 16 << 0x0019 << 0x0059 << 0x0099
                << 4;
            QTest::addRow("KV40-RTD-36CH %s", link.first)
                << "KV40-RTD-36CH" << link.second << QByteArray("DAQ-RTD36C") << 36 << 0x0041 << 0x00D1
                << 0x0161 << 6;
            QTest::addRow("PN3A %s", link.first)
                << "PN3A" << link.second << QByteArray("PN3AN-4CH ") << 4 << 0x0019 << 0x0059 << 0x0099 << 4;
            QTest::addRow("PN3B %s", link.first)
                << "PN3B" << link.second << QByteArray("PN3BR-4CH ") << 4 << 0x0019 << 0x0059 << 0x0099 << 4;
            for (const char *pn5 : {"PN5A", "PN5B", "PN5C"}) {
                // The fourth character picks the letter after the name: PN5A gives "PN5AN-8CH ",
                // PN5B gives "PN5BR-8CH " and PN5C gives "PN5CM-8CH ".
                const QByteArray text = QByteArray(pn5) + (pn5[3] == 'A' ? "N" : pn5[3] == 'B' ? "R" : "M");
                QTest::addRow("%s %s", pn5, link.first)
                    << pn5 << link.second << text + "-8CH " << 8 << 0x0041 << 0x0061 << 0x0081 << 6;
            }
        }
        // The KV70 speaks RTU only: its map is read over the serial line.
        QTest::newRow("KV70-NTC pty") << "KV70-NTC" << SimEndpoint::Link::Pty << QByteArray("KV70-NTC  ") << 1
                                      << 0x0019 << 0x0059 << 0x0099 << 6;
        QTest::newRow("KV70-RTD pty") << "KV70-RTD" << SimEndpoint::Link::Pty << QByteArray("KV70-RTD  ") << 1
                                      << 0x0019 << 0x0059 << 0x0099 << 6;
    }
    void mapsReadByLibmodbus()
    {
        QFETCH(QString, model);
        QFETCH(SimEndpoint::Link, link);
        QFETCH(QByteArray, text);
        QFETCH(int, channels);
        QFETCH(int, temperatures);
        QFETCH(int, resistances);
        QFETCH(int, coefficients);
        QFETCH(int, perChannel);
        Served served(model, link);
        // libmodbus numbers its transactions from 1: the model speaks Modbus TCP only for it.
        if (link == SimEndpoint::Link::Tcp)
            served.setFraming(ModbusSimFraming::Tcp);
        LibmodbusClient client(*served.endpoint);
        // Every row expects the same header values here, so the header registers match across
        // models and links.
        QCOMPARE(client.read(0x0001, 2), (QVector<quint16>{0x0100, 0x0300}));
        QCOMPARE(client.read(0x0005, 6), (QVector<quint16>{0xC0A8, 0x0196, 0xFFFF, 0xFF00, 0x8813, 0x0000}));
        QCOMPARE(textOf(client.read(0x0011, 5)), text);
        QCOMPARE(client.read(0x0016, 1), QVector<quint16>{0x0102});
        // All values, in reads of at most 125 registers as standard Modbus allows.
        for (int first = 0; first < channels; first += 31) {
            const int count = qMin(31, channels - first);
            const QVector<quint16> temps = client.read(temperatures + 4 * first, 4 * count);
            const QVector<quint16> res = client.read(resistances + 4 * first, 4 * count);
            QCOMPARE(temps.size(), 4 * count);
            QCOMPARE(res.size(), 4 * count);
            for (int j = 0; j < count; ++j) {
                QCOMPARE(doubleOf(temps, 4 * j), ModbusSim::channelTemperature(first + j));
                QCOMPARE(doubleOf(res, 4 * j), ModbusSim::channelResistance(first + j));
            }
        }
        // Only the last channel's coefficient block is checked, which proves the map reaches its
        // end: for KV40-12-4 it starts at 0x0099 + 4 × 4 × 15 = 0x0189 and holds 16 registers.
        const int last = channels - 1;
        const QVector<quint16> block = client.read(coefficients + 4 * perChannel * last, 4 * perChannel);
        QCOMPARE(block.size(), 4 * perChannel);
        for (int k = 0; k < perChannel; ++k)
            QCOMPARE(doubleOf(block, 4 * k), ModbusSim::channelCoefficient(last, k));
    }

    void modelRegisters_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<int>("start");
        QTest::addColumn<QVector<quint16>>("values");
        QTest::newRow("KV40-12-4 channels 1-12 on")
            << "KV40-12-4" << 0x0003 << QVector<quint16>{0xFF0F, 0x0000};
        QTest::newRow("KV40-12-4 R(T) codes")
            << "KV40-12-4" << 0x000B << QVector<quint16>{0xAAAA, 0xAAAA, 0x0000, 0x0000};
        QTest::newRow("KV40-RTD-36CH slow") << "KV40-RTD-36CH" << 0x000C << QVector<quint16>{0x0100};
        QTest::newRow("KV40-RTD-36CH channels 1-36 on")
            << "KV40-RTD-36CH" << 0x000D << QVector<quint16>{0xFFFF, 0xFFFF, 0x0F00, 0x0000};
        QTest::newRow("KV40-RTD-36CH wiring")
            << "KV40-RTD-36CH" << 0x0019 << QVector<quint16>{0xAAAA, 0xAAAA, 0xAAAA, 0xAAAA, 0xAA00, 0, 0, 0};
        QTest::newRow("KV40-RTD-36CH functions")
            << "KV40-RTD-36CH" << 0x0021 << QVector<quint16>{0xAAAA, 0xAAAA, 0xAAAA, 0xAAAA, 0xAA00, 0, 0, 0};
        QTest::newRow("PN3A conversion R(T)") << "PN3A" << 0x000B << QVector<quint16>{0x0300};
    }
    // The model-specific settings are read over the pty with the model's default framing.
    void modelRegisters()
    {
        QFETCH(QString, model);
        QFETCH(int, start);
        QFETCH(QVector<quint16>, values);
        Served served(model, SimEndpoint::Link::Pty);
        LibmodbusClient client(*served.endpoint);
        QCOMPARE(client.read(start, values.size()), values);
    }

    void framingByRequest_data()
    {
        QTest::addColumn<SimEndpoint::Link>("link");
        QTest::newRow("tcp") << SimEndpoint::Link::Tcp;
        QTest::newRow("pty") << SimEndpoint::Link::Pty;
    }
    // One connection carries RTU and Modbus TCP requests in turn; each reply must come back in the
    // framing of the request it answers.
    void framingByRequest()
    {
        QFETCH(SimEndpoint::Link, link);
        Served served(QStringLiteral("KV40-RTD-36CH"), link);
        RawPeer peer(*served.endpoint);
        // The RTU reply is 7 bytes, two more than the 5-byte PDU; the Modbus TCP reply is 11, a
        // 6-byte header with transaction 0 and length 5 ahead of the same PDU.
        const QByteArray rtuReply = rtuRequest(QByteArray::fromHex("0103020100"));
        const QByteArray mbapReply = QByteArray::fromHex("0000000000050103020100");
        QCOMPARE(peer.exchange(rtuRequest(probe00), 7), rtuReply);
        QCOMPARE(peer.exchange(mbapRequest(probe00), 11), mbapReply);
        QCOMPARE(peer.exchange(rtuRequest(probe01), 7), rtuReply);
        QCOMPARE(peer.exchange(mbapRequest(probe01), 11), mbapReply);
        // A Modbus TCP request arriving in pieces is awaited, not read as RTU.
        const QByteArray split = mbapRequest(probe01);
        // Only two bytes go out at first, and a 50 ms pause follows, so the simulator holds a
        // partial header before the rest arrives.
        peer.device->write(split.left(2));
        peer.device->waitForBytesWritten(500);
        QTest::qWait(50);
        QCOMPARE(peer.exchange(split.mid(2), 11), mbapReply);
        // Every exchange, the split request included, stayed on the first connection.
        QCOMPARE(served.endpoint->connectionCount(), 1);
    }

    // With framing set to Modbus TCP only, RTU requests get no reply but must not close the
    // connection.
    void tcpOnlyPassesRtuOver()
    {
        Served served(QStringLiteral("PN3A"), SimEndpoint::Link::Tcp);
        served.setFraming(ModbusSimFraming::Tcp);
        RawPeer peer(*served.endpoint);
        // Asking for one byte with a 300 ms wait shows silence: the result is empty only if
        // nothing came back.
        QCOMPARE(peer.exchange(rtuRequest(probe00), 1, 300), QByteArray());
        QCOMPARE(peer.exchange(rtuRequest(probe01), 1, 300), QByteArray());
        QVERIFY(peer.connected());
        QCOMPARE(peer.exchange(mbapRequest(probe00), 11), QByteArray::fromHex("0000000000050103020100"));
        // Both at once: the RTU request passes, the Modbus TCP one behind it is answered.
        QCOMPARE(peer.exchange(rtuRequest(probe01) + mbapRequest(probe01, 7), 11),
                 QByteArray::fromHex("0007000000050103020100"));
        QVERIFY(peer.connected());
        QCOMPARE(served.endpoint->connectionCount(), 1);
        // Five requests were sent: two RTU alone, one Modbus TCP, then the RTU and Modbus TCP
        // pair. All five are logged, so a request passed over is still heard.
        QCOMPARE(served.endpoint->log().size(), 5);
    }

    void blockReadBeyond125_data()
    {
        QTest::addColumn<bool>("mbap");
        QTest::addColumn<int>("start");
        QTest::newRow("rtu temperatures") << false << 0x0041;
        QTest::newRow("rtu resistances") << false << 0x00D1;
        QTest::newRow("mbap temperatures") << true << 0x0041;
    }
    // A read of 0x0090 = 144 registers, four for each of 36 channels, is beyond the 125 that
    // standard Modbus allows, yet the multi-channel logger answers it as one block.
    void blockReadBeyond125()
    {
        QFETCH(bool, mbap);
        QFETCH(int, start);
        Served served(QStringLiteral("KV40-RTD-36CH"), SimEndpoint::Link::Tcp);
        RawPeer peer(*served.endpoint);
        QByteArray request =
            QByteArray::fromHex("0103") + char(start >> 8) + char(start & 0xff) + QByteArray::fromHex("0090");
        const QByteArray reply =
            peer.exchange(mbap ? mbapRequest(request) : rtuRequest(request), mbap ? 297 : 293);
        QByteArray frame;
        if (mbap) {
            QCOMPARE(reply.size(), 297);
            QCOMPARE(reply.left(6), QByteArray::fromHex("000000000123"));
            QCOMPARE(ModbusFrame::judgeBlockTcp(reply, QStringLiteral("01"), 293, frame),
                     ModbusFrame::Verdict::Accepted);
        } else {
            QCOMPARE(reply.size(), 293);
            QCOMPARE(ModbusFrame::judgeBlockRtu(reply, QStringLiteral("01"), 293, frame),
                     ModbusFrame::Verdict::Accepted);
        }
        // 288 does not fit the single count byte, so only its low byte, 32, is sent.
        QCOMPARE(quint8(frame.at(2)), quint8(288 % 256)); // the byte count's low byte
        QList<double> values;
        QVERIFY(ModbusFrame::blockValues(frame, 36, values));
        for (int i = 0; i < 36; ++i)
            QCOMPARE(values.at(i),
                     start == 0x0041 ? ModbusSim::channelTemperature(i) : ModbusSim::channelResistance(i));
    }

    // A model without block reads refuses the same 144-register read with exception function 0x83
    // and code 03.
    void standardModelsKeep125()
    {
        SimEndpoint endpoint(ModbusSim::vq90(false), SimEndpoint::Link::Tcp);
        RawPeer peer(endpoint);
        QCOMPARE(peer.exchange(rtuRequest(QByteArray::fromHex("010300190090")), 5),
                 rtuRequest(QByteArray::fromHex("018303")));
    }

    // Register writes change the served values at once but the link settings only at restart().
    void restartTakesWrittenSettings()
    {
        Served served(QStringLiteral("KV40-12-4"), SimEndpoint::Link::Pty);
        {
            LibmodbusClient client(*served.endpoint);
            QCOMPARE(modbus_write_register(client.ctx, 0x0001, 0x0500), 1);
            QCOMPARE(modbus_write_register(client.ctx, 0x0002, 0x0400), 1);
            QCOMPARE(modbus_write_register(client.ctx, 0x0005, 0x0A00), 1);
            QCOMPARE(modbus_write_register(client.ctx, 0x0006, 0x0005), 1);
            QCOMPARE(modbus_write_register(client.ctx, 0x0008, 0x0000), 1);
            QCOMPARE(modbus_write_register(client.ctx, 0x0009, 0x0215), 1); // 5378, low byte first
            // Written, not yet in use: the instrument still answers at 01.
            QCOMPARE(client.read(0x0001, 1), QVector<quint16>{0x0500});
        }
        // restart() applies the written address, baud, IP, mask and port to the dialect.
        served.sim->restart();
        const ModbusSimDialect dialect = served.sim->dialect();
        QCOMPARE(dialect.address, quint8(5));
        QCOMPARE(dialect.baud, 19200);
        QCOMPARE(dialect.ip, QByteArray::fromHex("0a000005"));
        QCOMPARE(dialect.mask, QByteArray::fromHex("ffff0000"));
        QCOMPARE(dialect.port, quint16(5378));
        {
            // A client at the old address gets no answer, and libmodbus leaves errno at ETIMEDOUT.
            LibmodbusClient old(*served.endpoint);
            QVERIFY(old.read(0x0001, 1).isEmpty());
            QCOMPARE(errno, ETIMEDOUT);
        }
        // A client made with 5, the newly applied address, is answered again.
        LibmodbusClient client(*served.endpoint, 5);
        QCOMPARE(client.read(0x0001, 1), QVector<quint16>{0x0500});
        // The probe to 00 is answered from the new address.
        RawPeer peer(*served.endpoint);
        QCOMPARE(peer.exchange(rtuRequest(probe00), 7), rtuRequest(QByteArray::fromHex("0503020500")));
    }

    void blockReplyFaults_data()
    {
        QTest::addColumn<bool>("mbap");
        QTest::addColumn<bool>("from01");
        QTest::addColumn<int>("cut");
        QTest::addColumn<int>("lengthError");
        QTest::addColumn<int>("replyBytes");
        QTest::addColumn<ModbusFrame::Verdict>("asLoggerAt05");
        // Each row sets one fault of block replies and gives the verdict a reader expecting
        // address 05 and 29 bytes reaches; a length declared 4 too long is still awaited, while
        // one 8 short, a cut reply or a wrong address is refused.
        QTest::newRow("rtu from 01") << false << true << 0 << 0 << 29 << ModbusFrame::Verdict::Refused;
        QTest::newRow("rtu own address") << false << false << 0 << 0 << 29 << ModbusFrame::Verdict::Accepted;
        QTest::newRow("mbap from 01") << true << true << 0 << 0 << 33 << ModbusFrame::Verdict::Refused;
        QTest::newRow("mbap cut 8") << true << false << 8 << 0 << 25 << ModbusFrame::Verdict::Refused;
        QTest::newRow("mbap length 4 long")
            << true << false << 0 << 4 << 33 << ModbusFrame::Verdict::Incomplete;
        QTest::newRow("mbap length 8 short")
            << true << false << 0 << -8 << 33 << ModbusFrame::Verdict::Refused;
        QTest::newRow("mbap whole") << true << false << 0 << 0 << 33 << ModbusFrame::Verdict::Accepted;
    }
    void blockReplyFaults()
    {
        QFETCH(bool, mbap);
        QFETCH(bool, from01);
        QFETCH(int, cut);
        QFETCH(int, lengthError);
        QFETCH(int, replyBytes);
        QFETCH(ModbusFrame::Verdict, asLoggerAt05);
        Served served(QStringLiteral("KV40-RTD-36CH"), SimEndpoint::Link::Tcp);
        ModbusSimDialect dialect = served.sim->dialect();
        dialect.address = 5;
        dialect.blockFrom01 = from01;
        dialect.blockTcpCut = cut;
        dialect.blockLengthError = lengthError;
        served.sim->setDialect(dialect);
        RawPeer peer(*served.endpoint);
        // Twelve registers give 24 data bytes: an RTU reply of 29 bytes and a Modbus TCP reply of
        // 33, or 25 when 8 bytes are cut.
        const QByteArray request = QByteArray::fromHex("05030041000c"); // three channels
        const QByteArray reply =
            peer.exchange(mbap ? mbapRequest(request) : rtuRequest(request), replyBytes + 1, 300);
        QCOMPARE(reply.size(), replyBytes);
        // The address sits in the unit id at offset 6 behind the Modbus TCP header, and first in
        // an RTU frame.
        QCOMPARE(quint8(reply.at(mbap ? 6 : 0)), quint8(from01 ? 0x01 : 0x05));
        QByteArray frame;
        const ModbusFrame::Verdict verdict =
            mbap ? ModbusFrame::judgeBlockTcp(reply, QStringLiteral("05"), 29, frame)
                 : ModbusFrame::judgeBlockRtu(reply, QStringLiteral("05"), 29, frame);
        QCOMPARE(verdict, asLoggerAt05);
        if (from01 && !mbap) // the CRC is right for what was sent
            QCOMPARE(ModbusFrame::judgeBlockRtu(reply, QStringLiteral("01"), 29, frame),
                     ModbusFrame::Verdict::Accepted);
        // Other reads keep their own address and length.
        QCOMPARE(
            peer.exchange(mbap ? mbapRequest(probe00) : rtuRequest(probe00), mbap ? 11 : 7).at(mbap ? 6 : 0),
            '\x05');
    }
};

TOVREL_TEST_MAIN(MultiChannelSimTest)
#include "tst_multichannelsim.moc"
