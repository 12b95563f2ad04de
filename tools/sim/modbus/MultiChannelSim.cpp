/*
 * Builds the simulated multi-channel loggers and thermometer modules by name. seeded creates a
 * protocol that answers in each request's framing, writes the settings block carrying the model
 * text, and fills every channel's temperature, resistance and coefficient doubles from the
 * per-channel formulas below. Each model function then adds its own state bitmap, conversion codes
 * or rate registers on top. serveBlocks lets one model answer reads far longer than the usual
 * limit. createMultiChannel maps each name in multiChannelNames to its builder.
 */
#include "MultiChannelSim.h"

#include "Kv70Sim.h"
#include "Kv40TcNtcSim.h"
#include "ModbusSimModels.h"
#include "Pn7aSim.h"

#include <QStringList>

namespace ModbusSim {

using namespace MultiChannel;

std::unique_ptr<ModbusSimProtocol> seeded(const QByteArray &model, int channels, int coefficients,
                                          quint16 temperatures, quint16 resistances, quint16 coefficientBase)
{
    ModbusSimDialect dialect;
    dialect.framing = ModbusSimFraming::Auto;
    auto sim = std::make_unique<ModbusSimProtocol>(dialect);
    SettingsBlock block;
    block.model = model;
    // The settings block carries only the model here, so any model-specific registers must be set
    // after this call.
    seedSettings(*sim, block);
    // Each double fills four registers, so a channel's coefficients span 4 × coefficients
    // registers. With 6 coefficients, coefficient k = 2 of channel index 1 lands at base + 24 + 8.
    const int stride = 4 * coefficients;
    for (int i = 0; i < channels; ++i) {
        // One double per channel, packed back to back. Channel index 3 from Temperatures 0x0019
        // lands at 0x0025.
        sim->setDouble(quint16(temperatures + 4 * i), channelTemperature(i));
        sim->setDouble(quint16(resistances + 4 * i), channelResistance(i));
        for (int k = 0; k < coefficients; ++k)
            sim->setDouble(quint16(coefficientBase + stride * i + 4 * k), channelCoefficient(i, k));
    }
    return sim;
}

void serveBlocks(ModbusSimProtocol &sim, const QVector<quint16> &blockStarts)
{
    // The current dialect is copied, so its framing and other fields stay and only the read limit
    // and the block starts change.
    ModbusSimDialect dialect = sim.dialect();
    // 256 registers lets one read take a whole block. For example, 36 channels × 4 registers is
    // 144, which is past the 125 a Modbus read normally allows.
    dialect.maxReadCount = 4 * 64;
    dialect.blockStarts = blockStarts;
    sim.setDialect(dialect);
}

double channelTemperature(int index)
{
    // Index 0 gives 21.5 and index 4 gives 24.5.
    return 21.5 + 0.75 * index;
}

double channelResistance(int index)
{
    // Index 2 gives 10250.5.
    return 10000.0 + 125.25 * index;
}

double channelCoefficient(int index, int k)
{
    // k sets the thousandths and the channel adds steps of 1e-7. Index 3 with k = 1 gives
    // 0.0020003.
    return (k + 1) * 1.0e-3 + index * 1.0e-7;
}

std::unique_ptr<ModbusSimProtocol> kv40_12ntc_4rh()
{
    // There are 16 channels with four coefficients each, so the coefficient block runs 16
    // registers per channel from Coefficients.
    auto sim = seeded("DAQ-KV4012", 16, 4, Temperatures, Resistances, Coefficients);
    sim->setBytes(ChannelState32, QByteArray::fromHex("ff0f0000"));
    sim->setBytes(Conversion, QByteArray::fromHex("aaaaaaaa00000000")); // code 2 "R(T)" for channels 1-16
    return sim;
}

std::unique_ptr<ModbusSimProtocol> kv40Rtd36()
{
    // Six coefficients give the 24-register stride a channel takes from BlockCoefficients.
    auto sim = seeded("DAQ-RTD36C", 36, 6, BlockTemperatures, BlockResistances, BlockCoefficients);
    // Only the temperature and resistance bases are served as whole-block reads.
    serveBlocks(*sim, {BlockTemperatures, BlockResistances});
    sim->setRegisters(Rate, {0x0100});
    sim->setBytes(ChannelState64, QByteArray::fromHex("ffffffff0f000000"));
    // Code 2 for channels 1-36 (nine bytes of four channels), nothing beyond.
    const QByteArray codes = QByteArray::fromHex("aaaaaaaaaaaaaaaaaa00000000000000");
    // The same code table fills both the wiring block and the function block.
    sim->setBytes(WireBlock, codes);
    sim->setBytes(TypeBlock, codes);
    return sim;
}

std::unique_ptr<ModbusSimProtocol> pn3a()
{
    auto sim = seeded("PN3AN-4CH", 4, 4, Temperatures, Resistances, Coefficients);
    // Puts 3 in the high byte of the conversion register, where PN3A keeps its single module-wide
    // code.
    sim->setRegisters(Conversion, {0x0300});
    return sim;
}

std::unique_ptr<ModbusSimProtocol> pn3b()
{
    return seeded("PN3BR-4CH", 4, 4, Temperatures, Resistances, Coefficients);
}

// The conversion block holds two-bit codes, four channels to a byte. So the eight bytes hold up to
// 32 channels, and the state bitmap's four bytes hold up to 32 bits.
std::unique_ptr<ModbusSimProtocol> pn8(int channels)
{
    // Any count other than 2 or 4 gives "C", so pn8(8) reports model text "PN8C-NTC".
    const QByteArray letter = channels == 2 ? "A" : channels == 4 ? "B" : "C";
    auto sim = seeded("PN8" + letter + "-NTC", channels, 4, Temperatures, Resistances, Coefficients);
    sim->setRegisters(AcquisitionRate, {0x0100});
    QByteArray bitmap(4, '\0');
    for (int i = 0; i < channels; ++i)
        bitmap[i / 8] = char(quint8(bitmap.at(i / 8)) | (1 << (i % 8)));
    sim->setBytes(ChannelState32, bitmap);
    // Codes 2, 1, 0 over and over: channel 1 "R(T)", 2 "T(R)", 3 "Other".
    QByteArray codes(8, '\0');
    for (int i = 0; i < channels; ++i) {
        // Gives 2, 1, 0, 2, 1, 0 … for channel indices 0, 1, 2, 3, 4, 5.
        const int code = 2 - i % 3;
        // Channel index i occupies bits 2 × (i % 4) of byte i / 4. The first four channels' codes
        // 2, 1, 0, 2 make 2 + 4 + 0 + 128 = 0x86.
        codes[i / 4] = char(quint8(codes.at(i / 4)) | (code << (2 * (i % 4))));
    }
    sim->setBytes(Conversion, codes);
    return sim;
}

QStringList multiChannelNames()
{
    return {QStringLiteral("KV40-12-4"), QStringLiteral("KV40-RTD-36CH"), QStringLiteral("PN3A"),
            QStringLiteral("PN3B"), QStringLiteral("KV70-NTC"), QStringLiteral("KV70-RTD"),
            QStringLiteral("PN5A"), QStringLiteral("PN5B"), QStringLiteral("PN5C"),
            QStringLiteral("KV40-TC"), QStringLiteral("KV40-NTC-32CH"),
            QStringLiteral("PW4A"), QStringLiteral("PW1A"), QStringLiteral("PW4B"), QStringLiteral("PW1B"),
            QStringLiteral("PN8A-P"), QStringLiteral("PN8B-P"), QStringLiteral("PN8C-P"),
            QStringLiteral("PN7A"), QStringLiteral("KV40-NTC"), QStringLiteral("KV40-NTC-36CH"),
            QStringLiteral("KV40-RTD"), QStringLiteral("KV50-RTD-32CH"), QStringLiteral("KV50-NTC-32CH")};
}

// Names match exactly and case-sensitively, and the first match wins.
std::unique_ptr<ModbusSimProtocol> createMultiChannel(const QString &name)
{
    if (name == QLatin1String("KV40-12-4"))
        return kv40_12ntc_4rh();
    if (name == QLatin1String("KV40-RTD-36CH"))
        return kv40Rtd36();
    if (name == QLatin1String("PN3A"))
        return pn3a();
    if (name == QLatin1String("PN3B"))
        return pn3b();
    if (name == QLatin1String("KV70-NTC"))
        return kv70(false);
    if (name == QLatin1String("KV70-RTD"))
        return kv70(true);
    if (name == QLatin1String("PN5A"))
        return pn5(Pn5Kind::Thermistor);
    if (name == QLatin1String("PN5B"))
        return pn5(Pn5Kind::Platinum);
    if (name == QLatin1String("PN5C"))
        return pn5(Pn5Kind::Mixed);
    if (name == QLatin1String("KV40-TC"))
        return kv40Tc68();
    if (name == QLatin1String("KV40-NTC-32CH"))
        return kv40Ntc32();
    if (name == QLatin1String("PW4A"))
        return pw(false, 4);
    if (name == QLatin1String("PW1A"))
        return pw(false, 1);
    if (name == QLatin1String("PW4B"))
        return pw(true, 4);
    if (name == QLatin1String("PW1B"))
        return pw(true, 1);
    if (name == QLatin1String("PN8A-P"))
        return pn8(2);
    if (name == QLatin1String("PN8B-P"))
        return pn8(4);
    if (name == QLatin1String("PN8C-P"))
        return pn8(8);
    if (name == QLatin1String("PN7A"))
        return pn7a();
    if (name == QLatin1String("KV40-NTC"))
        return kv40Ntc16();
    if (name == QLatin1String("KV40-NTC-36CH"))
        return kv40Ntc36();
    if (name == QLatin1String("KV40-RTD"))
        return kv40Rtd16();
    if (name == QLatin1String("KV50-RTD-32CH"))
        return kv50Rtd32();
    if (name == QLatin1String("KV50-NTC-32CH"))
        return kv50Ntc32();
    return nullptr;
}

} // namespace ModbusSim
