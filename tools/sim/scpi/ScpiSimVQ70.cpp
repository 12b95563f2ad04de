// The simulated VQ70: the shared command set plus a sensor type, output unit, per-type conversion,
// calibration resistor and cold junction per channel.
#include "ScpiSimChannelSettings.h"

namespace ScpiSim {

ScpiCommandTable vq70Commands()
{
    using namespace ScpiSimSettings;
    ScpiCommandTable table = vq20Commands();
    // The shared gain and offset settings, in the VQ70's form below.
    table[QStringLiteral("CALC:SCAL:GAIN")] = scaleSetting(&ScpiSimChannel::gain);
    table[QStringLiteral("CALC:SCAL:OFFS")] = scaleSetting(&ScpiSimChannel::offset);
    codes(table, QStringLiteral("TEMP:TYPE"), QStringLiteral("type"), 0, 2);
    codes(table, QStringLiteral("TEMP:VOLT"), QStringLiteral("volt"), 0, 1);
    codes(table, QStringLiteral("TEMP:RTD:TYPE"), QStringLiteral("rtd"), 0, 2);
    codes(table, QStringLiteral("TEMP:NTC:TYPE"), QStringLiteral("ntc"), 0, 2);
    codes(table, QStringLiteral("TEMP:TC:TYPE"), QStringLiteral("tc"), 0, 8);
    codes(table, QStringLiteral("TEMP:CALRES"), QStringLiteral("calres"), 0, 2);
    codes(table, QStringLiteral("TEMP:TC:COLDTYPE"), QStringLiteral("coldtype"), 0, 1);
    table[QStringLiteral("TEMP:TC:COLD?")] = query(QStringLiteral("cold"), QStringLiteral("0"));
    table[QStringLiteral("TEMP:TC:COLD")] = numberSetting(QStringLiteral("cold"));
    // The VQ70 writes its numbers in the general form, and two settings with no "," before the list.
    for (const char *head : {"TEMP:TYPE", "TEMP:VOLT", "TEMP:RTD:TYPE", "TEMP:NTC:TYPE", "TEMP:TC:TYPE",
                             "TEMP:TC:COLDTYPE"})
        writtenIn(table, QLatin1String(head), {});
    writtenIn(table, QStringLiteral("TEMP:CALRES"), {false});
    writtenIn(table, QStringLiteral("TEMP:TC:COLD"), {false, 'g', 6});
    for (const char *head : {"CALC:SCAL:GAIN", "CALC:SCAL:OFFS"})
        writtenIn(table, QLatin1String(head), {true, 'g', 6});
    return table;
}

} // namespace ScpiSim
