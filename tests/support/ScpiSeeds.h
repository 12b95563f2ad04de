#pragma once
// What a SCPI logger simulator is seeded with where a test gives back what it held: numbers a float
// does not keep, signs of zero, exponents beyond float's range, settings printed with more digits
// than the family writes, and every third channel open; and what a channel holds, bit for bit.
// Link tovrel_sim_scpi.

#include "ScpiSim.h"
#include "ScpiSimChannelSettings.h"

namespace tovrel::test {

// Numbers a float does not keep, signs of zero, exponents beyond float's range.
inline const QList<double> &oddNumbers()
{
    static const QList<double> numbers{12345.678901, -0.0, 1e39,      99999.999999,   1.000000,
                                       -4.183e-12,   0.1,  1.0 / 3.0, -123.456789012, 5e-300};
    return numbers;
}

// As the logger prints a setting it keeps.
inline QString odd(int k, ScpiSimSettings::Print print = {})
{
    return print(QString::number(oddNumbers().at(k % oddNumbers().size()), 'g', 17));
}

inline void seedScpi(ScpiSimState &state)
{
    QMutexLocker lock(&state.mutex);
    for (int i = 0; i < state.channels.size(); ++i) {
        ScpiSimChannel &c = state.channels[i];
        c.gain = oddNumbers().at(i % oddNumbers().size());
        c.offset = oddNumbers().at((i + 3) % oddNumbers().size());
        for (int k = 0; k < c.ntcCoefficients.size(); ++k)
            c.ntcCoefficients[k] = oddNumbers().at((i + k + 1) % oddNumbers().size());
        for (int k = 0; k < c.rtdCoefficients.size(); ++k)
            c.rtdCoefficients[k] = oddNumbers().at((i + k + 2) % oddNumbers().size());
        // The settings the later families keep as the logger prints them.
        QStringList six;
        for (int k = 0; k < 6; ++k)
            six << odd(i + k + 4, {'e', 12});
        c.settings[QStringLiteral("coef")] = six.join(QLatin1Char(','));
        c.settings[QStringLiteral("gain")] = odd(i % 2 ? 4 : i + 5, {'f', 6});
        c.settings[QStringLiteral("offset")] = odd(i + 6, {'f', 6});
        c.settings[QStringLiteral("exci")] = odd(i + 7);
        c.settings[QStringLiteral("cold")] = odd(i + 8);
        c.settings[QStringLiteral("calres")] = QString::number(i % 3);
        c.settings[QStringLiteral("coldtype")] = QString::number(i % 2);
        c.settings[QStringLiteral("type")] = QString::number(i % 3);
        if (i % 3 == 0) {
            c.open = true;
            c.settings[QStringLiteral("state")] = QStringLiteral("1");
        }
    }
}

// Everything a simulated SCPI channel holds, bit for bit: open or closed, wiring, types and units,
// gain, offset, coefficients and further settings.
inline QByteArray scpiChannelBits(const ScpiSimChannel &channel)
{
    const auto bitsOf = [](double value) {
        return QByteArray(reinterpret_cast<const char *>(&value), sizeof value);
    };
    QByteArray bytes = QByteArray::number(channel.open) + ',' + QByteArray::number(channel.wire) + ',' +
                       QByteArray::number(channel.ntcType) + ',' + QByteArray::number(channel.rtdType) + ',' +
                       QByteArray::number(channel.ntcUnit) + ',' + QByteArray::number(channel.rtdUnit) + ',' +
                       QByteArray::number(channel.tcUnit) + ':' + bitsOf(channel.gain) +
                       bitsOf(channel.offset);
    for (double value : channel.ntcCoefficients + channel.rtdCoefficients)
        bytes += bitsOf(value);
    for (auto it = channel.settings.cbegin(); it != channel.settings.cend(); ++it)
        bytes += it.key().toUtf8() + '=' + it.value().toUtf8() + ';';
    return bytes;
}

} // namespace tovrel::test
