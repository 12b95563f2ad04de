/*
 * Seeds ModbusSimProtocol instances as particular loggers and maps simulator names to them.
 * seedSettings writes the shared settings registers and puts the same address, baud, network and
 * port into the dialect, so served state and restart() agree. Each builder calls it first, then
 * writes its own values. Vq90Sim wraps the base write path so a channel bitmap write can zero the
 * coefficient blocks. create dispatches by name and hands other names to the multi-channel
 * builders.
 */
#include "ModbusSimModels.h"

#include "MultiChannelSim.h"
#include "PlainModbusSim.h"
#include "Vq60Sim.h"

namespace ModbusSim {

void seedSettings(ModbusSimProtocol &sim, const SettingsBlock &block)
{
    ModbusSimProtocol::Dialect dialect = sim.dialect();
    dialect.address = block.address;
    // baudOfIndex gives 0 for an index beyond its list, and then the dialect keeps its current
    // baud.
    if (const int baud = ModbusSimProtocol::baudOfIndex(block.baudIndex))
        dialect.baud = baud;
    dialect.ip = block.ip;
    dialect.mask = block.mask;
    dialect.port = block.port;
    sim.setDialect(dialect);
    // Address and baud index go in the high byte of registers 1 and 2, where restart() reads them
    // back.
    sim.setRegisters(0x0001, {quint16(block.address << 8), quint16(block.baudIndex << 8)});
    sim.setBytes(0x0005, block.ip + block.mask);
    // The port is stored low byte first: 5000 (0x1388) becomes 0x8813, which restart() swaps back.
    sim.setRegisters(
        0x0009, {quint16(((block.port & 0xff) << 8) | (block.port >> 8)), quint16(block.filterIndex << 8)});
    sim.setText(0x0011, block.model, 5);
    sim.setRegisters(0x0016, {block.version});
}

double vq90Temperature(int index)
{
    return 20.0 + 0.25 * index;
}

double vq90Resistance(int index)
{
    return 1000.0 + 12.5 * index;
}

namespace {
class Vq90Sim : public ModbusSimProtocol
{
public:
    void setSetupClears(bool clears)
    {
        QMutexLocker lock(&m_mutex);
        SetupClears = clears;
    }

protected:
    quint8 writeRegisters(quint16 start, const QVector<quint16> &values) override
    {
        const quint8 code = ModbusSimProtocol::writeRegisters(start, values);
        // The clear follows only a successful write that starts exactly at the bitmap. It goes
        // through the base write, so it also appears in writes().
        if (code == 0 && SetupClears && start == ChannelBitmap)
            ModbusSimProtocol::writeRegisters(FirstBlock, QVector<quint16>(BlockEnd - FirstBlock, 0));
        return code;
    }

private:
    static constexpr quint16 ChannelBitmap = 0x0003;
    static constexpr quint16 FirstBlock = 0x00C1;         // the reference block, then the channel blocks
    static constexpr quint16 BlockEnd = 0x00D9 + 20 * 24; // past the RTD's widest layout
    bool SetupClears = false;
};
} // namespace

void setVq90SetupClears(ModbusSimProtocol &sim, bool clears)
{
    // A sim not built by vq90() is left unchanged.
    if (auto *vq90 = dynamic_cast<Vq90Sim *>(&sim))
        vq90->setSetupClears(clears);
}

std::unique_ptr<ModbusSimProtocol> vq90(bool rtd)
{
    std::unique_ptr<ModbusSimProtocol> sim = std::make_unique<Vq90Sim>();
    SettingsBlock block;
    block.model = rtd ? "VQ90-RTD01" : "VQ90-NTC01";
    seedSettings(*sim, block);
    sim->setBytes(0x0003, QByteArray::fromHex("ffff1f00")); // channels 0..20 on
    for (int i = 0; i < 21; ++i) {
        // Four registers per double: temperature 20 starts at 105 and ends at 108, just below the
        // resistances at 109.
        sim->setDouble(quint16(25 + 4 * i), vq90Temperature(i));
        sim->setDouble(quint16(109 + 4 * i), vq90Resistance(i));
    }
    return sim;
}

double vq40Value(int card, int position)
{
    // Positions below 8 give tens per card and the rest give hundreds. Card 1 position 3 is 23.0,
    // and position 10 is 210.0.
    return position < 8 ? 10.0 * (card + 1) + position : 100.0 * (card + 1) + position;
}

void setVq40Cards(ModbusSimProtocol &sim, const QList<QPair<int, int>> &kinds)
{
    QByteArray presence(4, '\0');
    for (const auto &kind : kinds) {
        // Slot s sets bit s % 8 of presence byte s / 8, and its kind code goes to register 842 +
        // 312s.
        presence[kind.first / 8] = char(quint8(presence.at(kind.first / 8)) | (1 << (kind.first % 8)));
        sim.setRegisters(quint16(842 + 312 * kind.first), {quint16(kind.second)});
    }
    // The four presence bytes are written whole, so any slot not in `kinds` reads absent.
    sim.setBytes(0x000F, presence);
}

std::unique_ptr<ModbusSimProtocol> vq40n(bool tcp)
{
    ModbusSimProtocol::Dialect dialect;
    dialect.framing = tcp ? ModbusSimProtocol::Framing::Tcp : ModbusSimProtocol::Framing::Rtu;
    auto sim = std::make_unique<ModbusSimProtocol>(dialect);
    SettingsBlock block;
    block.model = "M40N-12C01";
    seedSettings(*sim, block);
    setVq40Cards(*sim, {{0, 1}, {1, 2}, {2, 3}});
    for (int card = 0; card < 3; ++card) {
        // Each card's 16 values take 64 registers, but cards are 68 apart: card 2 position 15
        // lands at 29 + 136 + 60 = 225.
        for (int position = 0; position < 16; ++position)
            sim->setDouble(quint16(29 + 68 * card + 4 * position), vq40Value(card, position));
        // Wirings: four-wire; functions: the card's default code.
        sim->setBytes(quint16(857 + 312 * card), QByteArray::fromHex("aaaaaaaa"));
        sim->setBytes(quint16(859 + 312 * card), QByteArray::fromHex(card == 2 ? "00000000" : "aaaaaaaa"));
    }
    return sim;
}

QStringList names()
{
    // The names create() handles itself, followed by the multi-channel ones.
    return QStringList{QStringLiteral("vq90-ntc"),   QStringLiteral("vq90-rtd"), QStringLiteral("vq40-n"),
                       QStringLiteral("vq40-n-tcp"), QStringLiteral("vq30"),     QStringLiteral("vq20-v1"),
                       QStringLiteral("vq60")} +
           multiChannelNames();
}

std::unique_ptr<SimProtocol> create(const QString &name)
{
    if (name == QLatin1String("vq90-ntc") || name == QLatin1String("vq90-rtd"))
        return vq90(name.endsWith(QLatin1String("rtd")));
    if (name == QLatin1String("vq40-n") || name == QLatin1String("vq40-n-tcp"))
        return vq40n(name.endsWith(QLatin1String("tcp")));
    if (name == QLatin1String("vq30"))
        return vq30();
    if (name == QLatin1String("vq20-v1"))
        return vq20v1();
    if (name == QLatin1String("vq60"))
        return vq60();
    // Any other name goes to createMultiChannel, and its result is returned as is.
    return createMultiChannel(name);
}

} // namespace ModbusSim
