#include "CalibrationMath.h"

#include "Vocabulary.h"

#include <QLocale>
#include <QLoggingCategory>
#include <QtNumeric>

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>
#include <vector>

namespace CalibrationMath {

namespace {

// Why a channel's points were not fitted: the run and the page say only that they were not.
Q_LOGGING_CATEGORY(lcMath, "tovrel.calibration.math")

constexpr double KelvinOffset = 273.15;
// A reference point must lie this close to 0 °C.
constexpr double NearZero = 0.1;
// A diagonal entry of the triangular factor this much smaller than the first one means the
// points do not determine the coefficients.
constexpr double RankTolerance = 1e-12;

bool allFinite(const QList<double> &values)
{
    return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

// Stored point texts to numbers; false for a text that is not a finite number, which would
// otherwise enter the fit as a made-up 0.
bool toNumbers(const QStringList &texts, QList<double> &values)
{
    values.clear();
    for (const QString &text : texts) {
        bool ok = false;
        const double value = text.toDouble(&ok);
        if (!ok || !std::isfinite(value))
            return false;
        values << value;
    }
    return true;
}

// The least-squares coefficients in z = (x − centre) / scale, which lies in [−1, 1], through a
// Householder QR factorisation of the Vandermonde matrix in z; empty when it is rank-deficient.
// Normal equations in x itself square a condition number that reaches 1e19 for a cubic in 1/T.
QList<double> scaledLeastSquares(const std::vector<double> &z, std::vector<double> y, int n)
{
    const size_t m = z.size();
    std::vector<std::vector<double>> columns(n, std::vector<double>(m));
    for (size_t k = 0; k < m; ++k) {
        double power = 1.0;
        for (int j = 0; j < n; ++j) {
            columns[j][k] = power;
            power *= z[k];
        }
    }

    std::vector<double> diagonal(n);
    for (int j = 0; j < n; ++j) {
        std::vector<double> &v = columns[j];
        double norm = 0.0;
        for (size_t k = j; k < m; ++k)
            norm += v[k] * v[k];
        norm = std::sqrt(norm);
        diagonal[j] = v[j] > 0 ? -norm : norm;
        v[j] -= diagonal[j];
        double length = 0.0;
        for (size_t k = j; k < m; ++k)
            length += v[k] * v[k];
        if (length == 0.0)
            continue;
        const auto reflect = [&](std::vector<double> &target) {
            double dot = 0.0;
            for (size_t k = j; k < m; ++k)
                dot += v[k] * target[k];
            const double factor = 2.0 * dot / length;
            for (size_t k = j; k < m; ++k)
                target[k] -= factor * v[k];
        };
        for (int l = j + 1; l < n; ++l)
            reflect(columns[l]);
        reflect(y);
    }

    for (int j = 0; j < n; ++j) {
        if (std::fabs(diagonal[j]) <= RankTolerance * std::fabs(diagonal[0]))
            return {};
    }
    std::vector<double> c(n);
    for (int j = n - 1; j >= 0; --j) {
        double rest = y[j];
        for (int l = j + 1; l < n; ++l)
            rest -= columns[l][j] * c[l];
        c[j] = rest / diagonal[j];
    }
    return QList<double>(c.begin(), c.end());
}

// W of the two points after the reference (index 0), which is taken as W = 1.
struct DeviationPoints
{
    double w[2];
    double wr[2];
};

DeviationPoints deviationPoints(const QList<double> &t, const QList<double> &r, bool below)
{
    DeviationPoints p{};
    for (int i = 0; i < 2; ++i) {
        p.w[i] = r[i + 1] / r[0];
        p.wr[i] = below ? ReferenceBelow(t[i + 1] + KelvinOffset) : ReferenceAbove(t[i + 1]);
    }
    return p;
}

// Points ordered by temperature; equal temperatures keep the order they were given in.
void sortByTemperature(QList<double> &t, QList<double> &r)
{
    std::vector<int> order(t.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&t](int a, int b) { return t[a] < t[b]; });
    QList<double> sortedT, sortedR;
    for (int i : order) {
        sortedT << t[i];
        sortedR << r[i];
    }
    t = sortedT;
    r = sortedR;
}

// Temperatures this close are one: a reference reads a revisited set-point a few millikelvin
// apart, and no calibration sets two points this close, whose readings would tell the fit nothing
// of the curve's shape. The margin is the one by which a reference point counts as 0 °C.
constexpr double SameTemperature = NearZero;

// Joins the points taken at one temperature into one visit: points of one set-point (where the
// run knows it; a measured temperature is never equal twice) and points whose temperatures lie
// within SameTemperature of each other, directly or through a chain of such points. Joining only
// ever counts fewer temperatures, so a doubt refuses a fit rather than writing an undetermined one.
// The visits come in rising temperature, each with the mean temperature and reading of its points.
struct Visits
{
    QList<double> t, r;
};

Visits joinVisits(const QList<double> &t, const QList<double> &r, const QList<double> &setpoints)
{
    const int n = t.size();
    std::vector<int> root(n);
    std::iota(root.begin(), root.end(), 0);
    const auto find = [&root](int i) {
        while (root[i] != i)
            i = root[i];
        return i;
    };
    const auto join = [&](int a, int b) { root[find(a)] = find(b); };

    std::vector<int> order(n);
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&t](int a, int b) { return t[a] < t[b]; });
    for (int k = 1; k < n; ++k) {
        if (t[order[k]] - t[order[k - 1]] <= SameTemperature)
            join(order[k], order[k - 1]);
    }
    const auto setpoint = [&setpoints](int i) { return setpoints.value(i, qQNaN()); };
    for (int i = 0; i < n; ++i) {
        for (int j = i + 1; j < n; ++j) {
            if (std::isfinite(setpoint(i)) && setpoint(i) == setpoint(j))
                join(i, j);
        }
    }

    std::map<int, std::pair<std::vector<double>, std::vector<double>>> members;
    for (int i = 0; i < n; ++i) {
        members[find(i)].first.push_back(t[i]);
        members[find(i)].second.push_back(r[i]);
    }
    // A running mean: a sum of readings near the largest double would overflow.
    const auto mean = [](const std::vector<double> &v) {
        double m = 0.0;
        for (size_t k = 0; k < v.size(); ++k)
            m += (v[k] - m) / double(k + 1);
        return m;
    };
    Visits visits;
    for (const auto &group : members) {
        visits.t << mean(group.second.first);
        visits.r << mean(group.second.second);
    }
    sortByTemperature(visits.t, visits.r);
    return visits;
}

// Whether the readings, one per visit, change strictly one way as the temperature rises (only
// upwards when `rising`).
bool changesOneWay(const Visits &visits, bool rising)
{
    int direction = rising ? 1 : 0;
    for (int k = 1; k < visits.t.size(); ++k) {
        const int step = visits.r[k] > visits.r[k - 1] ? 1 : (visits.r[k] < visits.r[k - 1] ? -1 : 0);
        if (step == 0 || (direction != 0 && step != direction))
            return false;
        direction = step;
    }
    return true;
}

// The point rule of a method: a least-squares fit needs at least as many distinct temperatures as
// it has unknowns, however often one was visited; ITS-90 takes 3 or 5 points, all at distinct
// temperatures.
bool pointsSuffice(const QString &method, int points, int temperatures)
{
    if (method == Vocabulary::PlatinumIts90)
        return (points == 3 || points == 5) && temperatures == points;
    const int unknowns = method == Vocabulary::PlatinumCvd ? 3 : 4;
    return temperatures >= unknowns;
}

QList<double> pick(const QList<double> &values, std::initializer_list<int> indices)
{
    QList<double> picked;
    for (int i : indices)
        picked << values[i];
    return picked;
}

QString formatted(double value, int digits)
{
    return QString::number(value, 'E', digits);
}

// Cubic in 1/T and ln R; swapped makes ln R the variable (T(R)) instead of 1/T (R(T)).
QList<double> fitThermistor(const QList<double> &t, const QList<double> &r, bool swapped)
{
    QList<double> inverseT, logR;
    for (int k = 0; k < t.size(); ++k) {
        inverseT << 1.0 / (t[k] + KelvinOffset);
        logR << std::log(r[k]);
    }
    return swapped ? PolyFit(logR, inverseT, 4) : PolyFit(inverseT, logR, 4);
}

QList<double> fitCVD(const QList<double> &t, const QList<double> &r)
{
    const QList<double> c = PolyFit(t, r, 3);
    if (c.isEmpty())
        return {};
    return {c[0], c[1] / c[0], c[2] / c[0]};
}

// The set-point of each point of the record, NaN where it names none.
QList<double> setpointsOf(const Tool::Struct_CalibrationData &record)
{
    QList<double> setpoints;
    for (const QString &text : record.SList) {
        bool ok = false;
        const double value = text.toDouble(&ok);
        setpoints << (ok && std::isfinite(value) ? value : qQNaN());
    }
    return setpoints;
}

// What a method's curve gives at a point (t °C, r Ω), in a quantity a relative difference of
// which is about the same in kelvin for every method: R at t for "R(T)" and "CVD", T in kelvin at
// r for "T(R)", and for "ITS90" the reference function's W at t that the deviation function
// gives for W = r / R0. NaN when a coefficient is no number.
double curveAt(const Tool::Struct_CalibrationData &c, double t, double r)
{
    QList<double> k;
    if (!toNumbers({c.A, c.B, c.C, c.D}, k))
        k = {qQNaN(), qQNaN(), qQNaN(), qQNaN()};
    const auto cubic = [&k](double x) { return k[0] + x * (k[1] + x * (k[2] + x * k[3])); };
    if (c.Range == Vocabulary::ThermistorRt)
        return std::exp(cubic(1.0 / (t + KelvinOffset)));
    if (c.Range == Vocabulary::ThermistorTr)
        return 1.0 / cubic(std::log(r));
    QList<double> its;
    if (!toNumbers({c.R0, c.A, c.B}, its))
        return qQNaN();
    if (c.Range == Vocabulary::PlatinumCvd)
        return its[0] * (1.0 + its[1] * t + its[2] * t * t);
    QList<double> below;
    if (!toNumbers({c.A4, c.B4}, below))
        return qQNaN();
    const double w = r / its[0];
    const double u = w - 1.0;
    const double deviation =
        t < 0.0 ? below[0] * u + below[1] * u * std::log(w) : its[1] * u + its[2] * u * u;
    return w - deviation;
}

// Two coefficient sets are one curve when they give values this close at the points.
constexpr double SameCurve = 1e-6;

} // namespace

QList<double> PolyFit(const QList<double> &x, const QList<double> &y, int n)
{
    const int m = x.size();
    if (n < 1 || m < n || y.size() < m)
        return {};
    const QList<double> usedY = y.mid(0, m);
    if (!allFinite(x) || !allFinite(usedY))
        return {};

    const auto [low, high] = std::minmax_element(x.begin(), x.end());
    const double centre = (*low + *high) / 2.0;
    const double half = (*high - *low) / 2.0;
    // All x equal: any scale gives one distinct z, which the rank check turns down for n > 1.
    const double scale = half > 0.0 ? half : 1.0;
    std::vector<double> z;
    for (double value : x)
        z.push_back((value - centre) / scale);
    const QList<double> scaled = scaledLeastSquares(z, std::vector<double>(usedY.begin(), usedY.end()), n);
    if (scaled.isEmpty())
        return {};

    // Horner's scheme on polynomials: p(z) = (… (s(n−1)·z + s(n−2))·z …) + s0 with z = α·x + β.
    const double alpha = 1.0 / scale;
    const double beta = -centre / scale;
    std::vector<double> c{scaled[n - 1]};
    for (int j = n - 2; j >= 0; --j) {
        std::vector<double> next(c.size() + 1, 0.0);
        for (size_t i = 0; i < c.size(); ++i) {
            next[i] += beta * c[i];
            next[i + 1] += alpha * c[i];
        }
        next[0] += scaled[j];
        c = next;
    }
    return QList<double>(c.begin(), c.end());
}

double ReferenceBelow(double t90Kelvin)
{
    static const double A[13] = {-2.13534729, 3.18324720,  -1.80143597, 0.71727204, 0.50344027,
                                 -0.61899395, -0.05332322, 0.28021362,  0.10715224, -0.29302865,
                                 0.04459872,  0.11868632,  -0.05248134};
    const double z = (std::log(t90Kelvin / 273.16) + 1.5) / 1.5;
    QList<double> terms{A[0]};
    double power = 1.0;
    for (int k = 1; k < 13; ++k) {
        power *= z;
        terms << A[k] * power;
    }
    return std::exp(Tool::Sum(terms));
}

double ReferenceAbove(double t90Celsius)
{
    static const double C[10] = {2.78157254, 1.64650916, -0.13714390, -0.00649767, -0.00234444,
                                 0.00511868, 0.00187982, -0.00204472, -0.00046122, 0.00045724};
    const double z = (t90Celsius - 481.0) / 481.0;
    QList<double> terms;
    double power = 1.0;
    for (int k = 1; k < 10; ++k) {
        power *= z;
        terms << C[k] * power;
    }
    return Tool::Sum(terms) + C[0];
}

bool FitITS90Below(const QList<double> &t, const QList<double> &r, double &a4, double &b4)
{
    if (t.size() < 3 || r.size() < 3)
        return false;
    const DeviationPoints p = deviationPoints(t, r, true);
    double dw[2], u[2], l[2];
    for (int i = 0; i < 2; ++i) {
        dw[i] = p.w[i] - p.wr[i];
        u[i] = p.w[i] - 1.0;
        l[i] = std::log(p.w[i]);
    }
    const double d = (l[1] - l[0]) * u[0] * u[1];
    a4 = (l[1] * dw[0] * u[1] - l[0] * dw[1] * u[0]) / d;
    b4 = (dw[1] * u[0] - dw[0] * u[1]) / d;
    return true;
}

bool FitITS90Above(const QList<double> &t, const QList<double> &r, double &a, double &b)
{
    if (t.size() < 3 || r.size() < 3)
        return false;
    const DeviationPoints p = deviationPoints(t, r, false);
    double dw[2], u[2];
    for (int i = 0; i < 2; ++i) {
        dw[i] = p.w[i] - p.wr[i];
        u[i] = p.w[i] - 1.0;
    }
    a = (dw[0] * u[1] * u[1] - dw[1] * u[0] * u[0]) / (u[0] * u[1] * u[1] - u[0] * u[0] * u[1]);
    b = (dw[1] - a * u[1]) / (u[1] * u[1]);
    return true;
}

QList<double> FitITS90(const QList<double> &t, const QList<double> &r)
{
    const int count = t.size();
    if ((count != 3 && count != 5) || r.size() != count)
        return {};
    QList<double> st = t, sr = r;
    sortByTemperature(st, sr);

    double a = 0, b = 0, a4 = 0, b4 = 0;
    const auto nearZero = [&st](int i) { return std::fabs(st[i]) <= NearZero; };
    if (count == 5) {
        if (!nearZero(2))
            return {};
        FitITS90Below(pick(st, {2, 1, 0}), pick(sr, {2, 1, 0}), a4, b4);
        FitITS90Above(pick(st, {2, 3, 4}), pick(sr, {2, 3, 4}), a, b);
        return {a, b, sr[2], a4, b4};
    }
    if (nearZero(2)) {
        FitITS90Below(pick(st, {2, 1, 0}), pick(sr, {2, 1, 0}), a4, b4);
        return {a, b, sr[2], a4, b4};
    }
    if (nearZero(0)) {
        FitITS90Above(st, sr, a, b);
        return {a, b, sr[0], a4, b4};
    }
    return {};
}

bool HasFit(const QString &range)
{
    return range == Vocabulary::ThermistorRt || range == Vocabulary::ThermistorTr ||
           range == Vocabulary::PlatinumIts90 || range == Vocabulary::PlatinumCvd;
}

bool EnoughPoints(const Tool::Struct_CalibrationData &record)
{
    QList<double> t;
    // Texts that are no numbers are points all the same; FitChannel turns them down.
    return HasFit(record.Range) &&
           (!toNumbers(record.CList, t) ||
            pointsSuffice(record.Range, t.size(), joinVisits(t, t, setpointsOf(record)).t.size()));
}

bool FitChannel(const Tool::Struct_CalibrationData &record, CoefficientTexts &texts)
{
    const QString &method = record.Range;
    const bool thermistor = method == Vocabulary::ThermistorRt || method == Vocabulary::ThermistorTr;
    const bool cvd = method == Vocabulary::PlatinumCvd;
    if (!HasFit(method) || record.DList.size() != record.CList.size())
        return false;

    QList<double> t, r;
    if (!toNumbers(record.CList, t) || !toNumbers(record.DList, r)) {
        qCWarning(lcMath).noquote() << "通道" << record.Number << "校准点不是数字，系数未写入";
        return false;
    }
    const Visits visits = joinVisits(t, r, setpointsOf(record));
    if (!pointsSuffice(method, t.size(), visits.t.size()))
        return false;

    // Arithmetic may stay finite on such points (a CVD or ITS-90 fit on a negative resistance), but
    // no thermometer reads them: a fit on them would only write nonsense to the logger.
    const auto noResistance = [](double value) { return value <= 0.0; };
    const auto belowAbsoluteZero = [](double value) { return value <= -KelvinOffset; };
    if (std::any_of(r.begin(), r.end(), noResistance) || std::any_of(t.begin(), t.end(), belowAbsoluteZero)) {
        qCWarning(lcMath).noquote() << "通道" << record.Number
                                    << "校准点电阻不大于0或温度不高于-273.15℃，系数未写入";
        return false;
    }

    // A stuck or open sensor reads the same at every point, and the arithmetic still gives
    // coefficients from it. A platinum resistance rises with temperature; a thermistor's changes
    // one way, whichever.
    if (!changesOneWay(visits, !thermistor)) {
        qCWarning(lcMath).noquote() << "通道" << record.Number << "校准点读数未随温度单调变化，系数未写入";
        return false;
    }

    QList<double> values;
    if (thermistor)
        values = fitThermistor(t, r, method == Vocabulary::ThermistorTr);
    else if (cvd)
        values = fitCVD(t, r);
    else
        values = FitITS90(t, r);
    if (method == Vocabulary::PlatinumIts90 && values.isEmpty())
        return false; // no reference point near 0 °C: a point rule, not a failed fit
    if (values.isEmpty() || !allFinite(values)) {
        qCWarning(lcMath).noquote() << "通道" << record.Number << "拟合结果无效，系数未写入";
        return false;
    }

    CoefficientTexts out;
    if (thermistor) {
        out.A = formatted(values[0], 10);
        out.B = formatted(values[1], 10);
        out.C = formatted(values[2], 10);
        out.D = formatted(values[3], 10);
    } else if (cvd) {
        out.R0 = formatted(values[0], 10);
        out.A = formatted(values[1], 10);
        out.B = formatted(values[2], 10);
    } else {
        out.A = formatted(values[0], 8);
        out.B = formatted(values[1], 8);
        out.R0 = formatted(values[2], 8);
        out.A4 = formatted(values[3], 8);
        out.B4 = formatted(values[4], 8);
    }
    texts = out;
    return true;
}

bool HoldsFit(const Tool::Struct_CalibrationData &record)
{
    CoefficientTexts texts;
    if (!FitChannel(record, texts))
        return false;
    Tool::Struct_CalibrationData fitted = record;
    ApplyCoefficients(texts, fitted);
    QList<double> t, r;
    toNumbers(record.CList, t);
    toNumbers(record.DList, r);
    for (int k = 0; k < t.size(); ++k) {
        const double stored = curveAt(record, t[k], r[k]);
        const double fit = curveAt(fitted, t[k], r[k]);
        // Written this way round, a NaN is no match either.
        if (!(std::fabs(stored - fit) <= SameCurve * std::fabs(fit)))
            return false;
    }
    return true;
}

QString SetpointText(double setpoint)
{
    return std::isfinite(setpoint) ? QString::number(setpoint, 'g', QLocale::FloatingPointShortest)
                                   : QString();
}

bool FitChannel(Tool::Struct_CalibrationData &record)
{
    CoefficientTexts texts;
    if (!FitChannel(record, texts))
        return false;
    ApplyCoefficients(texts, record);
    return true;
}

} // namespace CalibrationMath
