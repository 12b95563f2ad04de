/*
 * Builds the KV70 model: a default RTU protocol, the settings block seeded first, then channel 0's
 * temperature, resistance and six coefficients.
 */
#include "Kv70Sim.h"

#include "ModbusSimModels.h"
#include "MultiChannelSim.h"

namespace ModbusSim {

std::unique_ptr<ModbusSimProtocol> kv70(bool rtd)
{
    auto sim = std::make_unique<ModbusSimProtocol>(); // RTU framing on every link
    SettingsBlock block;
    block.model = rtd ? "KV70-RTD" : "KV70-NTC";
    seedSettings(*sim, block);
    sim->setDouble(Kv70::Temperature, channelTemperature(0));
    sim->setDouble(Kv70::Resistance, channelResistance(0));
    // Each double fills four registers, so coefficient k sits at 0x0099 + 4k; k = 5 starts at
    // 0x00AD.
    for (int k = 0; k < 6; ++k)
        sim->setDouble(quint16(Kv70::Coefficients + 4 * k), channelCoefficient(0, k));
    return sim;
}

} // namespace ModbusSim
