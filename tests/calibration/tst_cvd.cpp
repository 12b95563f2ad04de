// The "CVD" channel fit on points of the IEC 60751 Pt100 characteristic.

#include "CalibrationFixtures.h"
#include "CalibrationMath.h"
#include "TestMain.h"

using namespace tovrel::test;

namespace {

struct Quadratic
{
    double r0, a, b;
    double at(double t) const { return r0 * (1 + a * t + b * t * t); }
};

Quadratic fitted(const Tool::Struct_CalibrationData &record)
{
    return {record.R0.toDouble(), record.A.toDouble(), record.B.toDouble()};
}

// The largest distance in mK between the fitted and the standard's curve over [from, to], read
// as temperature through the standard's slope.
double curveMissMilliKelvin(const Quadratic &fit, double from, double to)
{
    double worst = 0;
    for (double t = from; t <= to; t += 1.0) {
        const double slope = IecR0 * (IecA + 2 * IecB * t);
        worst = std::max(worst, std::fabs(fit.at(t) - iecResistance(t)) / slope * 1000);
    }
    return worst;
}

} // namespace

class CvdTest : public QObject
{
    Q_OBJECT
private slots:
    void iecTable_data()
    {
        QTest::addColumn<double>("t");
        QTest::addColumn<double>("r");
        for (const TablePoint &p : IecTable)
            QTest::newRow(qPrintable(QString::number(p.t) + " °C")) << p.t << p.r;
    }
    // The published formula and constants that the other cases use reproduce the table.
    void iecTable()
    {
        QFETCH(double, t);
        QFETCH(double, r);
        QVERIFY(std::fabs(iecResistance(t) - r) <= IecTableRounding + 1e-9);
    }

    void standardCoefficients_data()
    {
        QTest::addColumn<QList<double>>("temperatures");
        QTest::addColumn<bool>("fromTable"); // table values (0.01 Ω) instead of the formula
        QTest::addColumn<double>("toleranceMilliKelvin");
        QList<double> wide;
        for (double t = 0; t <= 850; t += 50)
            wide << t;
        QTest::newRow("formula at 0/100/200") << QList<double>{0, 100, 200} << false << 0.0;
        QTest::newRow("formula at 0…850") << wide << false << 0.0;
        QTest::newRow("formula at 850/0/400 unsorted") << QList<double>{850, 0, 400} << false << 0.0;
        // Rounding to 0.01 Ω is 13 mK at 0 °C; the interpolating quadratic may grow that a little
        // between its points, least squares over 18 points shrink it.
        QTest::newRow("table at 0/100/200") << QList<double>{0, 100, 200} << true << 20.0;
        QTest::newRow("table at 0…850") << wide << true << 10.0;
    }
    void standardCoefficients()
    {
        QFETCH(QList<double>, temperatures);
        QFETCH(bool, fromTable);
        QFETCH(double, toleranceMilliKelvin);
        QList<double> r;
        for (double t : temperatures) {
            double value = iecResistance(t);
            if (fromTable) {
                const auto row = std::find_if(std::begin(IecTable), std::end(IecTable),
                                              [t](const TablePoint &p) { return p.t == t; });
                value = row->r;
            }
            r << value;
        }
        Tool::Struct_CalibrationData record =
            calibrationRecord(QStringLiteral("CVD"), texts(temperatures), texts(r));
        QVERIFY(CalibrationMath::FitChannel(record));
        for (const QString *field : {&record.R0, &record.A, &record.B})
            QVERIFY2(isFormatted(*field, 10), qPrintable(*field));
        for (const QString *field : {&record.C, &record.D, &record.A4, &record.B4})
            QCOMPARE(*field, QStringLiteral("keep"));

        const Quadratic fit = fitted(record);
        if (!fromTable) {
            QVERIFY2(relative(fit.r0, IecR0) < 1e-9, qPrintable(record.R0));
            QVERIFY2(relative(fit.a, IecA) < 1e-9, qPrintable(record.A));
            QVERIFY2(relative(fit.b, IecB) < 1e-9, qPrintable(record.B));
            return;
        }
        const double from = *std::min_element(temperatures.begin(), temperatures.end());
        const double to = *std::max_element(temperatures.begin(), temperatures.end());
        const double miss = curveMissMilliKelvin(fit, from, to);
        QVERIFY2(miss < toleranceMilliKelvin, qPrintable(QString::number(miss) + " mK"));
    }

    // Below 0 °C the standard's curve has its quartic term, so three points around 0 °C give the
    // quadratic through them, not the standard's A and B.
    void interpolatingQuadratic()
    {
        const QList<double> t{-100, 0, 100};
        QList<double> r;
        for (double value : t)
            r << iecResistance(value);
        Tool::Struct_CalibrationData record = calibrationRecord(QStringLiteral("CVD"), texts(t), texts(r));
        QVERIFY(CalibrationMath::FitChannel(record));
        const Quadratic fit = fitted(record);

        // The quadratic through three points spaced h apart around 0 °C, in closed form.
        const double h = 100;
        const double r0 = r[1];
        const double a = (r[2] - r[0]) / (2 * h) / r0;
        const double b = (r[2] + r[0] - 2 * r0) / (2 * h * h) / r0;
        QVERIFY2(relative(fit.r0, r0) < 1e-9, qPrintable(record.R0));
        QVERIFY2(relative(fit.a, a) < 1e-9, qPrintable(record.A));
        QVERIFY2(relative(fit.b, b) < 1e-9, qPrintable(record.B));
        for (int k = 0; k < 3; ++k)
            QVERIFY(std::fabs(fit.at(t[k]) - r[k]) < 1e-8);
        QVERIFY2(relative(fit.b, IecB) > 0.05, qPrintable(record.B));
        QVERIFY(relative(fit.a, IecA) > 5e-4);
    }
};

TOVREL_TEST_MAIN(CvdTest)
#include "tst_cvd.moc"
