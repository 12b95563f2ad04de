// The least-squares polynomial and the thermistor fits "R(T)" and "T(R)" built on it.

#include "CalibrationFixtures.h"
#include "CalibrationMath.h"
#include "TestMain.h"

#include <limits>

using namespace tovrel::test;

namespace {

// Residuals of the fitted monomial coefficients, evaluated in long double, against the basis
// z^j with z = (x − centre) / half-width (the span of the monomials, without their ill-conditioning):
// the largest |Σ r_k·z_k^j| / (‖r‖·‖z^j‖) over j. Zero for the least-squares curve.
long double orthogonality(const QList<double> &x, const QList<double> &y, const QList<double> &c)
{
    const auto [low, high] = std::minmax_element(x.begin(), x.end());
    const long double centre = (static_cast<long double>(*low) + *high) / 2;
    const long double half = (static_cast<long double>(*high) - *low) / 2;
    QVector<long double> residuals;
    long double residualNorm = 0;
    for (int k = 0; k < x.size(); ++k) {
        long double value = 0;
        for (int j = c.size() - 1; j >= 0; --j)
            value = value * x[k] + c[j];
        residuals << y[k] - value;
        residualNorm += residuals.last() * residuals.last();
    }
    residualNorm = std::sqrt(residualNorm);
    long double worst = 0;
    for (int j = 0; j < c.size(); ++j) {
        long double dot = 0, basisNorm = 0;
        for (int k = 0; k < x.size(); ++k) {
            const long double basis = std::pow((x[k] - centre) / half, j);
            dot += residuals[k] * basis;
            basisNorm += basis * basis;
        }
        worst = std::max(worst, std::fabs(dot) / (residualNorm * std::sqrt(basisNorm)));
    }
    return worst;
}

// Points of the published thermistor at the given temperatures, read with the temperature off by
// the given errors (mK): x = 1/T and y = ln R for "R(T)", the other way round for "T(R)".
void thermistorPoints(const QList<double> &temperatures, const QList<double> &errorsMilliKelvin, bool swapped,
                      QList<double> &x, QList<double> &y)
{
    x.clear();
    y.clear();
    for (int k = 0; k < temperatures.size(); ++k) {
        const long double read =
            temperatures[k] + (errorsMilliKelvin.isEmpty() ? 0 : errorsMilliKelvin[k] / 1000.0L);
        const double inverseT = double(1.0L / (temperatures[k] + KelvinOffset));
        const double logR = double(shLogResistance(read));
        x << (swapped ? logR : inverseT);
        y << (swapped ? inverseT : logR);
    }
}

// Kelvin from the fitted "T(R)" texts at ln R.
long double fittedTemperature(const Tool::Struct_CalibrationData &record, long double logR)
{
    const long double a = record.A.toDouble(), b = record.B.toDouble(), c = record.C.toDouble(),
                      d = record.D.toDouble();
    return 1.0L / (a + logR * (b + logR * (c + logR * d))) - KelvinOffset;
}

// ln R from the fitted "R(T)" texts at t °C.
long double fittedLogResistance(const Tool::Struct_CalibrationData &record, long double t)
{
    const long double x = 1.0L / (t + KelvinOffset);
    const long double a = record.A.toDouble(), b = record.B.toDouble(), c = record.C.toDouble(),
                      d = record.D.toDouble();
    return a + x * (b + x * (c + x * d));
}

Tool::Struct_CalibrationData thermistorRecord(const QString &method, const QList<double> &temperatures)
{
    QList<double> r;
    for (double t : temperatures)
        r << double(std::exp(shLogResistance(t)));
    return calibrationRecord(method, texts(temperatures), texts(r));
}

// Largest temperature miss (mK) of a fitted thermistor record against the published curve.
double thermistorMissMilliKelvin(const Tool::Struct_CalibrationData &record, const QList<double> &at)
{
    double worst = 0;
    for (double t : at) {
        const long double logR = shLogResistance(t);
        const long double miss = record.Range == QLatin1String("T(R)")
                                     ? fittedTemperature(record, logR) - t
                                     : (fittedLogResistance(record, t) - logR) / shLogSlope(t);
        worst = std::max(worst, double(std::fabs(miss) * 1000));
    }
    return worst;
}

} // namespace

class PolyFitTest : public QObject
{
    Q_OBJECT
private slots:
    void exactPolynomials_data()
    {
        QTest::addColumn<QList<double>>("x");
        QTest::addColumn<QList<double>>("coefficients");
        QTest::newRow("constant") << QList<double>{1, 2, 3} << QList<double>{4.25};
        QTest::newRow("line") << QList<double>{-1, 0.5, 3} << QList<double>{2, -0.75};
        QTest::newRow("quadratic on 3 points")
            << QList<double>{0, 100, 200} << QList<double>{100, 0.39, -5.8e-5};
        QTest::newRow("cubic on 4 points") << QList<double>{1, 2, 4, 7} << QList<double>{1, -2, 0.5, 0.125};
        QTest::newRow("cubic on 7 points, far from 0")
            << QList<double>{1000, 1001, 1002, 1003, 1004, 1005, 1006} << QList<double>{3, 2, 1e-3, 1e-6};
    }
    // Points on a polynomial of the fit's degree give back its coefficients.
    void exactPolynomials()
    {
        QFETCH(QList<double>, x);
        QFETCH(QList<double>, coefficients);
        QList<double> y;
        for (double value : x) {
            long double sum = 0;
            for (int j = coefficients.size() - 1; j >= 0; --j)
                sum = sum * value + coefficients[j];
            y << double(sum);
        }
        const QList<double> c = CalibrationMath::PolyFit(x, y, coefficients.size());
        QCOMPARE(c.size(), coefficients.size());
        // The curve to 1e-12 of its size at every point…
        const double size = std::fabs(*std::max_element(
            y.begin(), y.end(), [](double a, double b) { return std::fabs(a) < std::fabs(b); }));
        for (int k = 0; k < x.size(); ++k) {
            long double value = 0;
            for (int j = c.size() - 1; j >= 0; --j)
                value = value * x[k] + c[j];
            QVERIFY2(std::fabs(double(value) - y[k]) <= 1e-12 * size, qPrintable(QString::number(k)));
        }
        // …and, where the points are near 0, the coefficients themselves.
        if (x.first() < 100) {
            for (int j = 0; j < c.size(); ++j)
                QVERIFY2(relative(c[j], coefficients[j]) < 1e-9, qPrintable(QString::number(c[j], 'g', 17)));
        }
    }

    // The least-squares line of noisy points, against its textbook closed form.
    void leastSquaresLine()
    {
        const QList<double> x{0, 1, 2, 3, 4, 5};
        const QList<double> y{1.1, 2.9, 5.2, 6.8, 9.1, 11.0};
        double mx = 0, my = 0;
        for (int k = 0; k < x.size(); ++k) {
            mx += x[k] / x.size();
            my += y[k] / x.size();
        }
        double sxy = 0, sxx = 0;
        for (int k = 0; k < x.size(); ++k) {
            sxy += (x[k] - mx) * (y[k] - my);
            sxx += (x[k] - mx) * (x[k] - mx);
        }
        const QList<double> c = CalibrationMath::PolyFit(x, y, 2);
        QCOMPARE(c.size(), 2);
        QVERIFY(relative(c[1], sxy / sxx) < 1e-12);
        QVERIFY(relative(c[0], my - sxy / sxx * mx) < 1e-12);
    }

    void refused_data()
    {
        const double inf = std::numeric_limits<double>::infinity();
        const double nan = std::numeric_limits<double>::quiet_NaN();
        QTest::addColumn<QList<double>>("x");
        QTest::addColumn<QList<double>>("y");
        QTest::addColumn<int>("n");
        QTest::newRow("no coefficients") << QList<double>{1, 2, 3} << QList<double>{1, 2, 3} << 0;
        QTest::newRow("fewer points than coefficients")
            << QList<double>{1, 2, 3} << QList<double>{1, 2, 3} << 4;
        QTest::newRow("no points") << QList<double>{} << QList<double>{} << 1;
        QTest::newRow("y shorter than x") << QList<double>{1, 2, 3, 4} << QList<double>{1, 2, 3} << 2;
        QTest::newRow("all x equal") << QList<double>{5, 5, 5, 5} << QList<double>{1, 2, 3, 4} << 2;
        QTest::newRow("two distinct x for a cubic")
            << QList<double>{1, 1, 2, 2, 2} << QList<double>{1, 1.1, 2, 2.1, 2.2} << 4;
        QTest::newRow("x infinite") << QList<double>{1, inf, 3} << QList<double>{1, 2, 3} << 2;
        QTest::newRow("y not a number") << QList<double>{1, 2, 3} << QList<double>{1, nan, 3} << 2;
        QTest::newRow("y minus infinity") << QList<double>{1, 2, 3} << QList<double>{-inf, 2, 3} << 2;
    }
    void refused()
    {
        QFETCH(QList<double>, x);
        QFETCH(QList<double>, y);
        QFETCH(int, n);
        QVERIFY(CalibrationMath::PolyFit(x, y, n).isEmpty());
    }

    void sameX_averages()
    {
        // One coefficient needs one distinct x only: the mean.
        const QList<double> c = CalibrationMath::PolyFit({5, 5, 5}, {1, 2, 6, 99}, 1);
        QCOMPARE(c.size(), 1);
        QVERIFY(std::fabs(c[0] - 3) < 1e-14);
    }

    void leastSquaresCurve_data()
    {
        QTest::addColumn<bool>("swapped");
        QTest::addColumn<QList<double>>("temperatures");
        const QList<double> narrow{24.0, 24.5, 25.0, 25.5, 26.0};
        const QList<double> wide{0, 12.5, 25, 37.5, 50};
        QTest::newRow("R(T), 5 points within 2 K") << false << narrow;
        QTest::newRow("T(R), 5 points within 2 K") << true << narrow;
        QTest::newRow("R(T), 5 points over 0…50 °C") << false << wide;
        QTest::newRow("T(R), 5 points over 0…50 °C") << true << wide;
    }
    // With 1 mK errors on five points the fit is the least-squares curve: its residuals are
    // orthogonal to every basis function of the cubic.
    void leastSquaresCurve()
    {
        QFETCH(bool, swapped);
        QFETCH(QList<double>, temperatures);
        QList<double> x, y;
        thermistorPoints(temperatures, {1.0, -1.0, 0.6, -0.8, 0.4}, swapped, x, y);
        const QList<double> c = CalibrationMath::PolyFit(x, y, 4);
        QCOMPARE(c.size(), 4);
        const long double worst = orthogonality(x, y, c);
        QVERIFY2(worst < 1e-8L, qPrintable(QString::number(double(worst), 'g', 3)));
    }

    void thermistorInterpolates_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QList<double>>("temperatures");
        QTest::newRow("R(T) over 0…50 °C") << "R(T)" << QList<double>{0, 15, 30, 50};
        QTest::newRow("T(R) over 0…50 °C") << "T(R)" << QList<double>{0, 15, 30, 50};
        QTest::newRow("R(T) within 2 K, unsorted") << "R(T)" << QList<double>{25.5, 24, 26, 24.7};
        QTest::newRow("T(R) within 2 K, unsorted") << "T(R)" << QList<double>{25.5, 24, 26, 24.7};
    }
    // Four points give the cubic through them.
    void thermistorInterpolates()
    {
        QFETCH(QString, method);
        QFETCH(QList<double>, temperatures);
        Tool::Struct_CalibrationData record = thermistorRecord(method, temperatures);
        QVERIFY(CalibrationMath::FitChannel(record));
        for (const QString *field : {&record.A, &record.B, &record.C, &record.D})
            QVERIFY2(isFormatted(*field, 10), qPrintable(*field));
        for (const QString *field : {&record.R0, &record.A4, &record.B4})
            QCOMPARE(*field, QStringLiteral("keep"));
        const double miss = thermistorMissMilliKelvin(record, temperatures);
        QVERIFY2(miss < 0.001, qPrintable(QString::number(miss) + " mK"));
    }

    // Points of a published Steinhart–Hart thermistor: the cubic in ln R is that triple, with no
    // square term, and follows the curve between the points.
    void steinhartHart()
    {
        const QList<double> temperatures{0, 10, 20, 30, 40, 50};
        Tool::Struct_CalibrationData record = thermistorRecord(QStringLiteral("T(R)"), temperatures);
        QVERIFY(CalibrationMath::FitChannel(record));
        QVERIFY2(relative(record.A.toDouble(), double(ShA)) < 1e-9, qPrintable(record.A));
        QVERIFY2(relative(record.B.toDouble(), double(ShB)) < 1e-9, qPrintable(record.B));
        QVERIFY2(relative(record.D.toDouble(), double(ShC)) < 1e-9, qPrintable(record.D));
        // The square term under 1e-9 of the cubic one at ln R ≈ 9.
        QVERIFY2(std::fabs(record.C.toDouble()) < 1e-9 * double(ShC) * 9, qPrintable(record.C));
        QList<double> everywhere;
        for (double t = 0; t <= 50; t += 0.5)
            everywhere << t;
        const double miss = thermistorMissMilliKelvin(record, everywhere);
        QVERIFY2(miss < 0.1, qPrintable(QString::number(miss) + " mK"));
    }
};

TOVREL_TEST_MAIN(PolyFitTest)
#include "tst_polyfit.moc"
