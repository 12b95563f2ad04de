// The simulated VQ70: the shared command set plus a sensor type, output unit, per-type conversion,
// calibration resistor and cold junction per channel.
#include "ScpiSimChannelSettings.h"

namespace ScpiSim {

ScpiCommandTable vq70Commands()
{
    using namespace ScpiSimSettings;
    ScpiCommandTable table = vq20Commands();
    codes(table, QStringLiteral("TEMP:TYPE"), QStringLiteral("type"), 0, 2);
    codes(table, QStringLiteral("TEMP:VOLT"), QStringLiteral("volt"), 0, 1);
    codes(table, QStringLiteral("TEMP:RTD:TYPE"), QStringLiteral("rtd"), 0, 2);
    codes(table, QStringLiteral("TEMP:NTC:TYPE"), QStringLiteral("ntc"), 0, 2);
    codes(table, QStringLiteral("TEMP:TC:TYPE"), QStringLiteral("tc"), 0, 8);
    codes(table, QStringLiteral("TEMP:CALRES"), QStringLiteral("calres"), 0, 2);
    codes(table, QStringLiteral("TEMP:TC:COLDTYPE"), QStringLiteral("coldtype"), 0, 1);
    table[QStringLiteral("TEMP:TC:COLD?")] = query(QStringLiteral("cold"), QStringLiteral("0"));
    table[QStringLiteral("TEMP:TC:COLD")] = numberSetting(QStringLiteral("cold"));
    return table;
}

} // namespace ScpiSim
