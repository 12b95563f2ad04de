#pragma once
// A Modbus peer gone wrong: a simulator model served faithfully until told to spoil, then every
// reply damaged so that it cannot pass.

#include "ModbusRig.h"

#include <QRandomGenerator>
#include <atomic>

namespace tovrel::test {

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
        case 1: return test::withCrc(QByteArray() + reply.at(0) + char(quint8(reply.at(1)) | 0x80) + char(2));
        case 2: return test::withCrc(QByteArray(1, char(0x7E)) + reply.mid(1, reply.size() - 3));
        case 3: {
            QByteArray junk(3 + int(m_random.bounded(40)), '\0');
            for (char &c : junk)
                c = char(m_random.bounded(256));
            junk[0] = char(0xEE);
            return junk;
        }
        // Foreign bytes inside the frame, before its CRC: bytes after a whole frame would not
        // spoil it.
        default: return reply.left(reply.size() - 2) + QByteArray::fromHex("00ff00") + reply.right(2);
        }
    }

    std::unique_ptr<ModbusSimProtocol> m_model;
    QRandomGenerator m_random{20261212};
    quint32 m_next = 0;
};

// A driver on a model that spoils its replies when told.
template<class Driver> struct SpoiledRig : ModbusRig<Driver, GarbageSim>
{
    SpoiledRig(std::unique_ptr<ModbusSimProtocol> model, SimEndpoint::Link link)
        : ModbusRig<Driver, GarbageSim>(std::make_unique<GarbageSim>(std::move(model)), link)
    {
    }
};

} // namespace tovrel::test
