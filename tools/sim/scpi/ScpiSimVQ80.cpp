// The simulated VQ80: 21 resistance channels with a conversion function, six coefficients, a
// calibration resistor and an excitation each, and a triggered scan that answers "SET OK" and
// then one line with a channel number and a value per open channel.
#include "ScpiSimChannelSettings.h"

namespace ScpiSim {

namespace {
QString scanLine(const ScpiSimState &state)
{
    QStringList fields;
    for (int i = 0; i < state.channels.size(); ++i) {
        if (state.channels.at(i).open)
            fields << QString::number(i + 1) << QString::number(state.channels.at(i).value, 'g', 12);
    }
    return fields.isEmpty() ? error() : fields.join(QLatin1Char(','));
}

ScpiHandler choice(const QString &key, const QStringList &accepted)
{
    return [key, accepted](ScpiSimState &state, const ScpiRequest &request) {
        if (!accepted.contains(request.argument))
            return error();
        state.settings[key] = request.argument;
        return ok();
    };
}
} // namespace

ScpiCommandTable vq80Commands()
{
    using namespace ScpiSimSettings;
    ScpiCommandTable table = vq20Commands();
    codes(table, QStringLiteral("TEMP:VOLT"), QStringLiteral("volt"), 0, 1);
    codes(table, QStringLiteral("TEMP:RES:TYPE"), QStringLiteral("res"), 0, 10);
    codes(table, QStringLiteral("TEMP:CALRES"), QStringLiteral("calres"), 0, 3);
    table[QStringLiteral("TEMP:RES:COEF?")] = query(QStringLiteral("coef"), noCoefficients());
    table[QStringLiteral("TEMP:RES:COEF")] = coefficientSetting(QStringLiteral("coef"));
    table[QStringLiteral("TEMP:RES:EXCI?")] = query(QStringLiteral("exci"), QStringLiteral("1"));
    table[QStringLiteral("TEMP:RES:EXCI")] = numberSetting(QStringLiteral("exci"));
    table[QStringLiteral("CALC:SCAL:GAIN")] = scaleSetting(&ScpiSimChannel::gain);
    table[QStringLiteral("CALC:SCAL:OFFS")] = scaleSetting(&ScpiSimChannel::offset);
    // The VQ80 writes its numbers in the general form, and two settings with no "," before the list.
    for (const char *head : {"TEMP:VOLT", "TEMP:RES:TYPE"})
        writtenIn(table, QLatin1String(head), {});
    writtenIn(table, QStringLiteral("TEMP:RES:COEF"), {true, 'e', 10});
    writtenIn(table, QStringLiteral("TEMP:CALRES"), {false});
    writtenIn(table, QStringLiteral("TEMP:RES:EXCI"), {false, 'g', 6});
    for (const char *head : {"CALC:SCAL:GAIN", "CALC:SCAL:OFFS"})
        writtenIn(table, QLatin1String(head), {true, 'g', 6});
    table[QStringLiteral("SCAN")] = choice(QStringLiteral("scan"), {"0", "1"});
    table[QStringLiteral("RATE")] = choice(QStringLiteral("rate"), {"1", "2", "3", "4"});
    table[QStringLiteral("STORE:TIME")] = choice(QStringLiteral("storeTime"), {"0", "1"});
    table[QStringLiteral("INTERVAL")] = [](ScpiSimState &state, const ScpiRequest &request) {
        if (!isInteger(request.argument, 0, 86400))
            return error();
        state.settings[QStringLiteral("interval")] = request.argument;
        return ok();
    };
    // Triggered only while the logger's own scanning is stopped; the acknowledgement and the scan
    // line leave together, and tests spread them in time through the endpoint's chunking.
    table[QStringLiteral("SCAN:ONE")] = [](ScpiSimState &state, const ScpiRequest &) {
        if (state.settings.value(QStringLiteral("scan")) != QLatin1String("0"))
            return error();
        return ok() + QStringLiteral("\r\n") + scanLine(state);
    };
    return table;
}

} // namespace ScpiSim
