#pragma once
// Point sets and records for the calibration-mathematics tests: thermometers made from the
// published formulas, channel records as the run and the page hand them over, and the checks
// that read coefficient texts back.

#include "PublishedValues.h"
#include "Tool.h"

#include <QList>
#include <QRegularExpression>
#include <QStringList>
#include <QtGlobal>

#include <cmath>

namespace tovrel::test {

constexpr long double KelvinOffset = 273.15L;

inline QStringList texts(const QList<double> &values)
{
    QStringList list;
    for (double v : values)
        list << QString::number(v, 'g', 17);
    return list;
}

// The set-points as a record keeps them, an empty text for NaN (not known).
inline QStringList setpointTexts(const QList<double> &setpoints)
{
    QStringList list;
    for (double v : setpoints)
        list << (std::isnan(v) ? QString() : QString::number(v, 'g', 17));
    return list;
}

// A channel record whose coefficient fields all hold "keep", so untouched fields show.
inline Tool::Struct_CalibrationData calibrationRecord(const QString &range, const QStringList &temperatures,
                                                      const QStringList &resistances)
{
    Tool::Struct_CalibrationData r;
    r.Name = QStringLiteral("2026-12-12 10:00:00");
    r.Number = QStringLiteral("7");
    r.Range = range;
    r.A = r.B = r.C = r.D = r.R0 = r.A4 = r.B4 = QStringLiteral("keep");
    r.CList = temperatures;
    r.DList = resistances;
    return r;
}

inline bool isFormatted(const QString &text, int digits)
{
    const QRegularExpression form(QStringLiteral("^-?\\d\\.\\d{%1}E[+-]\\d{2}$").arg(digits));
    return form.match(text).hasMatch();
}

// ln R of the published Steinhart–Hart thermistor at t °C (Newton on the cubic in ln R).
inline long double shLogResistance(long double t)
{
    const long double target = 1.0L / (t + KelvinOffset);
    long double l = std::log(10000.0L);
    for (int i = 0; i < 60; ++i)
        l -= (ShA + ShB * l + ShC * l * l * l - target) / (ShB + 3 * ShC * l * l);
    return l;
}

// d(ln R)/dT of the published thermistor, to turn a residual in ln R into kelvin.
inline long double shLogSlope(long double t)
{
    const long double l = shLogResistance(t);
    const long double kelvin = t + KelvinOffset;
    return -1.0L / (kelvin * kelvin * (ShB + 3 * ShC * l * l));
}

// A platinum thermometer that follows the ITS-90 deviation functions exactly, with the
// resistance r0 at 0 °C taken as W = 1 (as the fits take their reference point).
struct DeviationThermometer
{
    long double r0 = 25.5L;
    long double a = 0, b = 0, a4 = 0, b4 = 0;

    // W of W − Wr = a·(W − 1) + b·(W − 1)² above 0 °C, W − Wr = a4·(W − 1) + b4·(W − 1)·ln W below,
    // by Newton from W = Wr.
    long double w(long double t) const
    {
        const bool below = t < 0;
        const long double wr = below ? itsWrBelow(t + KelvinOffset) : itsWrAbove(t + KelvinOffset);
        long double w = wr;
        for (int i = 0; i < 60; ++i) {
            const long double u = w - 1;
            long double f, df;
            if (below) {
                f = w - wr - a4 * u - b4 * u * std::log(w);
                df = 1 - a4 - b4 * (std::log(w) + u / w);
            } else {
                f = w - wr - a * u - b * u * u;
                df = 1 - a - 2 * b * u;
            }
            w -= f / df;
        }
        return w;
    }
    double resistance(double t) const { return t == 0 ? double(r0) : double(r0 * w(t)); }
};

inline double relative(double value, double expected)
{
    return std::fabs(value - expected) / std::fabs(expected);
}

} // namespace tovrel::test
