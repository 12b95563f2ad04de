// The PN5 thermometer modules as simulator models.
#include "MultiChannelSim.h"

namespace ModbusSim {

std::unique_ptr<ModbusSimProtocol> pn5(Pn5Kind kind)
{
    const QByteArray model = kind == Pn5Kind::Thermistor ? "PN5AN-8CH"
                             : kind == Pn5Kind::Platinum ? "PN5BR-8CH"
                                                         : "PN5CM-8CH";
    auto sim = seeded(model, Pn5::Channels, 6, Pn5::Temperatures, Pn5::Resistances, Pn5::Coefficients);
    // The modules speak RTU alone, on a serial line or behind a serial-to-network converter.
    ModbusSimDialect dialect = sim->dialect();
    dialect.framing = ModbusSimFraming::Rtu;
    sim->setDialect(dialect);
    sim->setRegisters(Pn5::Speed, {0x0100});
    sim->setBytes(Pn5::Conversion, Pn5::seededConversion());
    return sim;
}

} // namespace ModbusSim
