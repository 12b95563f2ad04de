// A peer that answers every request with damaged replies: the drivers built with the sanitizers
// neither crash nor hang, and every operation returns false within its time limit.
#include "CollectionVQ40_N.h"
#include "CollectionVQ90_NTC.h"
#include "ModbusPeer.h"
#include "TestMain.h"
#include "Vocabulary.h"

#include <QElapsedTimer>
#include <QRandomGenerator>

using namespace tovrel::test;

namespace {
// Serves a model faithfully until `spoil` is set, then damages every reply so that it cannot
// pass: a bad CRC, an exception, another address, foreign bytes, a foreign TCP header.
class GarbageSim : public ModbusSimProtocol
{
public:
    explicit GarbageSim(std::unique_ptr<ModbusSimProtocol> model)
        : m_model(std::move(model))
    {
    }
    QList<SimExchange> take(QByteArray &input) override
    {
        QList<SimExchange> exchanges = m_model->take(input);
        if (spoil) {
            for (SimExchange &exchange : exchanges)
                exchange.reply = damaged(exchange.reply);
        }
        return exchanges;
    }
    ModbusSimProtocol &model() { return *m_model; }
    std::atomic<bool> spoil{false};

private:
    QByteArray withCrc(QByteArray frame) const
    {
        const quint16 crc = crc16(frame);
        return frame.append(char(crc & 0xff)).append(char(crc >> 8));
    }
    QByteArray damaged(QByteArray reply)
    {
        if (reply.isEmpty())
            return reply;
        const bool tcp = m_model->dialect().framing == ModbusSimFraming::Tcp;
        const int kind = int(m_next++ % 5);
        if (tcp) {
            switch (kind) {
            case 0: reply[0] = char(0x12); return reply;                             // foreign transaction
            case 1: // exception
                reply[4] = 0;
                reply[5] = 3;
                reply[7] = char(quint8(reply.at(7)) | 0x80);
                return reply.left(9);
            case 2: reply[6] = char(0x7E); return reply;                             // other unit
            case 3: reply[5] = char(1); return reply.left(7);                        // length below 2
            default: reply[2] = char(0x01); return reply;                            // foreign protocol
            }
        }
        switch (kind) {
        case 0: reply[reply.size() - 1] = char(reply.at(reply.size() - 1) ^ 0x5A); return reply;
        case 1: return withCrc(QByteArray() + reply.at(0) + char(quint8(reply.at(1)) | 0x80) + char(2));
        case 2: return withCrc(QByteArray(1, char(0x7E)) + reply.mid(1, reply.size() - 3));
        case 3: {
            QByteArray junk(3 + int(m_random.bounded(40)), '\0');
            for (char &c : junk)
                c = char(m_random.bounded(256));
            junk[0] = char(0xEE);
            return junk;
        }
        default: return reply + QByteArray::fromHex("00ff00");
        }
    }

    std::unique_ptr<ModbusSimProtocol> m_model;
    QRandomGenerator m_random{20261212};
    quint32 m_next = 0;
};

struct SpoiledPeer
{
    SpoiledPeer(std::unique_ptr<ModbusSimProtocol> model, SimEndpoint::Link link)
    {
        auto garbage = std::make_unique<GarbageSim>(std::move(model));
        sim = garbage.get();
        peer = std::make_unique<ModbusPeer>(std::move(garbage), link);
    }
    GarbageSim *sim;
    std::unique_ptr<ModbusPeer> peer;
};

using Call = std::function<bool(Collection &)>;

QList<QPair<QString, Call>> commonCalls(const Struct_Channel &sample)
{
    return {
        {"ReadValues", [](Collection &d) { QList<double> v; return d.ReadValues(v); }},
        {"GetChannel", [](Collection &d) { QList<Struct_Channel> c; return d.GetChannel(c); }},
        {"SetChannel", [sample](Collection &d) { QString e; return d.SetChannel({sample}, e); }},
        {"GetCoefficient", [sample](Collection &d) { Struct_Channel c = sample; return d.GetCoefficient(c); }},
        {"SetCoefficient", [sample](Collection &d) { return d.SetCoefficient(sample); }},
        {"GetSystemInfo",
         [](Collection &d) {
             QString s, v, a, b, i, m, p, f;
             return d.GetSystemInfo(s, v, a, b, i, m, p, f);
         }},
        {"SetSystemInfo",
         [](Collection &d) {
             QString message;
             return d.SetSystemInfo("01", "9600", "10.0.0.2", "255.0.0.0", "502", "0", message);
         }},
    };
}

void runSpoiled(Collection &driver, SpoiledPeer &spoiled, const Struct_Channel &sample, int limitMs)
{
    QString result;
    QVERIFY(spoiled.peer->open(driver, result));
    QVERIFY(driver.SetScanInfo(QString(), 0, {sample}));
    spoiled.sim->spoil = true;
    for (const auto &call : commonCalls(sample)) {
        QElapsedTimer timer;
        timer.start();
        QVERIFY2(!call.second(driver), qPrintable(call.first));
        QVERIFY2(timer.elapsed() < limitMs, qPrintable(call.first));
    }
    spoiled.sim->spoil = false;
    QVERIFY(driver.Close());
}
} // namespace

class ModbusGarbageTest : public QObject
{
    Q_OBJECT
private slots:
    void vq90_data() { addLinkRows(); }
    void vq90()
    {
        QFETCH(SimEndpoint::Link, link);
        SpoiledPeer spoiled(ModbusSim::vq90(true), link);
        CollectionVQ90_RTD driver;
        const Struct_Channel sample = channel(105, Vocabulary::Platinum, "PT", Vocabulary::FourWire, Vocabulary::Celsius);
        // Three tries of a reply read: at most three reader time-outs and the pauses between.
        runSpoiled(driver, spoiled, sample, 3 * 3300);
    }

    void vq40n_data()
    {
        QTest::addColumn<bool>("tcp");
        QTest::newRow("rtu") << false;
        QTest::newRow("tcp") << true;
    }
    void vq40n()
    {
        QFETCH(bool, tcp);
        SpoiledPeer spoiled(ModbusSim::vq40n(tcp), tcp ? SimEndpoint::Link::Tcp : SimEndpoint::Link::Pty);
        CollectionVQ40_N driver;
        const Struct_Channel sample = channel(102, Vocabulary::Thermistor, "T(R)", Vocabulary::TwoWire, Vocabulary::Ohm);
        runSpoiled(driver, spoiled, sample, 3 * 1400);
    }

    void readersTakeAnyBytes()
    {
        QRandomGenerator random(7);
        for (int round = 0; round < 20000; ++round) {
            QByteArray buffer(int(random.bounded(300)), '\0');
            for (char &c : buffer)
                c = char(random.bounded(256));
            if (round % 3 == 0 && buffer.size() > 12)
                buffer.replace(0, 4, QByteArray(4, '\0')); // a TCP prefix, the length field random
            for (ModbusFrame::Reader kind : {ModbusFrame::Reader::Plain, ModbusFrame::Reader::Checking,
                                             ModbusFrame::Reader::Tcp}) {
                ModbusFrame::ReaderRules rules;
                rules.kind = kind;
                rules.refuse81 = round % 2 == 0;
                QString reply;
                ModbusFrame::judge(rules, buffer, round % 4 ? QStringLiteral("01") : QString(),
                                   QStringLiteral("00000000"), int(random.bounded(40)), reply);
            }
        }
    }
};

TOVREL_TEST_MAIN(ModbusGarbageTest)
#include "tst_modbusgarbage.moc"
