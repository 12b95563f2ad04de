#pragma once
// Published constants the calibration tests check against, written in from the standards' texts
// (never from this program's output), with small evaluators of the published formulas.

#include <cmath>

namespace tovrel::test {

// ITS-90 reference function coefficients, range 13.8033 K to 273.16 K:
// ln Wr = A0 + Σ Ai·[(ln(T90 / 273.16 K) + 1.5) / 1.5]^i.
constexpr long double ItsA[13] = {-2.13534729L, 3.18324720L,  -1.80143597L, 0.71727204L, 0.50344027L,
                                  -0.61899395L, -0.05332322L, 0.28021362L,  0.10715224L, -0.29302865L,
                                  0.04459872L,  0.11868632L,  -0.05248134L};
// ITS-90 reference function coefficients, range 0 °C to 961.78 °C:
// Wr = C0 + Σ Ci·[(T90 / K − 754.15) / 481]^i.
constexpr long double ItsC[10] = {2.78157254L, 1.64650916L, -0.13714390L, -0.00649767L, -0.00234444L,
                                  0.00511868L, 0.00187982L, -0.00204472L, -0.00046122L, 0.00045724L};

inline long double itsWrBelow(long double t90Kelvin)
{
    const long double z = (std::log(t90Kelvin / 273.16L) + 1.5L) / 1.5L;
    long double sum = 0, power = 1;
    for (long double a : ItsA) {
        sum += a * power;
        power *= z;
    }
    return std::exp(sum);
}

inline long double itsWrAbove(long double t90Kelvin)
{
    const long double z = (t90Kelvin - 754.15L) / 481.0L;
    long double sum = 0, power = 1;
    for (long double c : ItsC) {
        sum += c * power;
        power *= z;
    }
    return sum;
}

// ITS-90 defining fixed points with the tabulated values of the reference function Wr(T90).
struct FixedPoint
{
    const char *name;
    double t90Kelvin;
    double wr;
    bool below; // the range below the triple point of water holds it
};
constexpr FixedPoint ItsFixedPoints[] = {
    {"e-H2 triple point", 13.8033, 0.00119007, true},
    {"e-H2 vapour pressure near 17 K", 17.035, 0.00229646, true},
    {"e-H2 vapour pressure near 20.3 K", 20.27, 0.00423536, true},
    {"Ne triple point", 24.5561, 0.00844974, true},
    {"O2 triple point", 54.3584, 0.09171804, true},
    {"Ar triple point", 83.8058, 0.21585975, true},
    {"Hg triple point", 234.3156, 0.84414211, true},
    {"H2O triple point (range below)", 273.16, 1.00000000, true},
    {"H2O triple point (range above)", 273.16, 1.00000000, false},
    {"Ga melting point", 302.9146, 1.11813889, false},
    {"In freezing point", 429.7485, 1.60980185, false},
    {"Sn freezing point", 505.078, 1.89279768, false},
    {"Zn freezing point", 692.677, 2.56891730, false},
    {"Al freezing point", 933.473, 3.37600860, false},
    {"Ag freezing point", 1234.93, 4.28642053, false},
};

// IEC 60751 industrial platinum resistance thermometer, Pt100:
// R(t) = R0·[1 + A·t + B·t² + C·(t − 100 °C)·t³], the C term below 0 °C only.
constexpr double IecR0 = 100.0;
constexpr double IecA = 3.9083e-3;
constexpr double IecB = -5.775e-7;
constexpr double IecC = -4.183e-12;

inline double iecResistance(double t)
{
    const double c = t < 0 ? IecC * (t - 100.0) * t * t * t : 0.0;
    return IecR0 * (1.0 + IecA * t + IecB * t * t + c);
}

// IEC 60751 Pt100 table, resistance in Ω (to 0.01 Ω) every 50 °C from −200 °C to 850 °C.
struct TablePoint
{
    double t;
    double r;
};
constexpr TablePoint IecTable[] = {
    {-200, 18.52}, {-150, 39.72}, {-100, 60.26}, {-50, 80.31},  {0, 100.00},   {50, 119.40},
    {100, 138.51}, {150, 157.33}, {200, 175.86}, {250, 194.10}, {300, 212.05}, {350, 229.72},
    {400, 247.09}, {450, 264.18}, {500, 280.98}, {550, 297.49}, {600, 313.71}, {650, 329.64},
    {700, 345.28}, {750, 360.64}, {800, 375.70}, {850, 390.48},
};
constexpr double IecTableRounding = 0.005;

// A published Steinhart–Hart coefficient set of a 10 kΩ (25 °C) NTC thermistor:
// 1/T = a + b·ln R + c·(ln R)³.
constexpr long double ShA = 1.129148e-3L;
constexpr long double ShB = 2.34125e-4L;
constexpr long double ShC = 8.76741e-8L;

} // namespace tovrel::test
