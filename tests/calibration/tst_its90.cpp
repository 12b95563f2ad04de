// ITS-90 reference functions and deviation fits against the published scale, and the point rules
// of the "ITS90" channel fit.

#include "CalibrationFixtures.h"
#include "CalibrationMath.h"
#include "TestMain.h"

using namespace tovrel::test;

namespace {

// The text the channel fit leaves in a coefficient it sets to zero, in the 'E' format with 8
// decimals; the rules case compares against it to tell which range a fit wrote.
const QString Zero8 = QStringLiteral("0.00000000E+00");

// Gives one resistance per temperature in the same order, so each pair keeps its index when handed
// to FitITS90 or a calibration record.
QList<double> resistances(const DeviationThermometer &thermometer, const QList<double> &temperatures)
{
    QList<double> r;
    for (double t : temperatures)
        r << thermometer.resistance(t);
    return r;
}

} // namespace

class Its90Test : public QObject
{
    Q_OBJECT
private slots:
    // One row per entry of ItsFixedPoints; `below` picks the reference function for the range that
    // point belongs to.
    void fixedPoints_data()
    {
        QTest::addColumn<double>("t90Kelvin");
        QTest::addColumn<double>("wr");
        QTest::addColumn<bool>("below");
        for (const FixedPoint &p : ItsFixedPoints)
            QTest::newRow(p.name) << p.t90Kelvin << p.wr << p.below;
    }
    // The published Wr values are given to 8 decimals, so the functions must meet them to 1e-8.
    void fixedPoints()
    {
        QFETCH(double, t90Kelvin);
        QFETCH(double, wr);
        QFETCH(bool, below);
        // ReferenceBelow takes the temperature in kelvin and ReferenceAbove in degrees Celsius, so
        // only the above branch subtracts 273.15.
        const double value = below ? CalibrationMath::ReferenceBelow(t90Kelvin)
                                   : CalibrationMath::ReferenceAbove(t90Kelvin - 273.15);
        // The 1e-15 added to the 1e-8 bound lets a value that rounds to the published 8 decimals
        // pass when the double difference lands a hair over 1e-8.
        QVERIFY2(std::fabs(value - wr) <= 1e-8 + 1e-15, qPrintable(QString::number(value - wr, 'g', 3)));
    }

    // Between the fixed points too the functions are the published ones, not just near them.
    void wholeRanges()
    {
        // Steps 0.25 K from 13.8033 K up to the triple point, 273.16 K; the long double itsWrBelow
        // is the reference, and 1e-13 relative is far tighter than the fixed-point check.
        for (double t = 13.8033; t <= 273.16; t += 0.25) {
            const double expected = double(itsWrBelow(t));
            QVERIFY2(relative(CalibrationMath::ReferenceBelow(t), expected) < 1e-13,
                     qPrintable(QString::number(t)));
        }
        // The above range runs from 0 to 961.78 °C; itsWrAbove takes kelvin, so each Celsius step
        // is shifted by 273.15 in long double.
        for (double t = 0; t <= 961.78; t += 0.25) {
            const double expected = double(itsWrAbove(t + 273.15L));
            QVERIFY2(relative(CalibrationMath::ReferenceAbove(t), expected) < 1e-13,
                     qPrintable(QString::number(t)));
        }
    }

    // a and b are the above-range coefficients and a4 and b4 the below-range ones; the all-zero
    // rows make a thermometer whose ratios equal Wr, so the fit must return zeros.
    void recovery_data()
    {
        QTest::addColumn<double>("a");
        QTest::addColumn<double>("b");
        QTest::addColumn<double>("a4");
        QTest::addColumn<double>("b4");
        QTest::addColumn<QList<double>>("temperatures");
        QTest::newRow("range above at 100 and 200 °C")
            << 1.5e-4 << -3e-6 << 0.0 << 0.0 << QList<double>{0, 100, 200};
        QTest::newRow("range below at -40 and -80 °C")
            << 0.0 << 0.0 << -2e-4 << 1e-4 << QList<double>{-80, -40, 0};
        QTest::newRow("both ranges, five points")
            << 1.5e-4 << -3e-6 << -2e-4 << 1e-4 << QList<double>{-80, -40, 0, 100, 200};
        QTest::newRow("ratios equal to Wr above") << 0.0 << 0.0 << 0.0 << 0.0 << QList<double>{0, 100, 200};
        QTest::newRow("ratios equal to Wr below") << 0.0 << 0.0 << 0.0 << 0.0 << QList<double>{-80, -40, 0};
        QTest::newRow("both ranges, wide points")
            << 4e-5 << 2e-6 << 3e-5 << -1e-5 << QList<double>{-189.3442, -38.8344, 0, 231.928, 419.527};
    }
    void recovery()
    {
        QFETCH(double, a);
        QFETCH(double, b);
        QFETCH(double, a4);
        QFETCH(double, b4);
        QFETCH(QList<double>, temperatures);
        DeviationThermometer thermometer;
        thermometer.a = a;
        thermometer.b = b;
        thermometer.a4 = a4;
        thermometer.b4 = b4;
        // FitITS90 returns five values in the order a, b, reference resistance, a4, b4, as the
        // checks below read them.
        const QList<double> fit =
            CalibrationMath::FitITS90(temperatures, resistances(thermometer, temperatures));
        QCOMPARE(fit.size(), 5);
        QVERIFY2(std::fabs(fit[0] - a) < 1e-12, qPrintable(QString::number(fit[0] - a, 'g', 3)));
        QVERIFY2(std::fabs(fit[1] - b) < 1e-12, qPrintable(QString::number(fit[1] - b, 'g', 3)));
        // The reference resistance is compared exactly, so the fit must hand back the resistance
        // it was given at 0 °C, not a recomputed value.
        QCOMPARE(fit[2], 25.5);
        QVERIFY2(std::fabs(fit[3] - a4) < 1e-12, qPrintable(QString::number(fit[3] - a4, 'g', 3)));
        QVERIFY2(std::fabs(fit[4] - b4) < 1e-12, qPrintable(QString::number(fit[4] - b4, 'g', 3)));
    }

    // The reference point is taken as W = 1, though Wr at 0 °C is 0.99996: an ideal thermometer
    // (W = R / R(273.16 K) = Wr) fitted against its own 0 °C reading gets small coefficients.
    void idealThermometer_data()
    {
        QTest::addColumn<QList<double>>("temperatures");
        QTest::addColumn<bool>("above");
        QTest::newRow("above") << QList<double>{0, 100, 200} << true;
        QTest::newRow("below") << QList<double>{-80, -40, 0} << false;
    }
    void idealThermometer()
    {
        QFETCH(QList<double>, temperatures);
        QFETCH(bool, above);
        // Resistances are made as 25.5 Ω times Wr, so W against 273.16 K equals Wr exactly; the
        // fit, though, takes its reference from the 0 °C reading.
        const long double rTriple = 25.5L;
        QList<double> r;
        for (double t : temperatures) {
            // The 0 °C point, t equal to 0, goes to the above function at 273.15 K.
            const long double wr = t < 0 ? itsWrBelow(t + 273.15L) : itsWrAbove(t + 273.15L);
            r << double(rTriple * wr);
        }
        const QList<double> fit = CalibrationMath::FitITS90(temperatures, r);
        QCOMPARE(fit.size(), 5);
        // The 0 °C point is first in the above row and last in the below row, and its resistance
        // is the one reported as reference.
        QCOMPARE(fit[2], r[above ? 0 : 2]);
        const double first = fit[above ? 0 : 3];
        const double second = fit[above ? 1 : 4];
        // The first coefficient must be clearly non-zero yet small: it absorbs the 0.99996 offset
        // of Wr at 0 °C, roughly 4e-5 in W.
        QVERIFY2(std::fabs(first) > 1e-6 && std::fabs(first) < 1e-3, qPrintable(QString::number(first)));
        QVERIFY2(std::fabs(second) < 1e-3, qPrintable(QString::number(second)));
        // The range that has no points gets both coefficients written as exact zeros.
        QCOMPARE(fit[above ? 3 : 0], 0.0);
        QCOMPARE(fit[above ? 4 : 1], 0.0);

        // They are the deviation function through both points, W taken against the reference.
        const int reference = above ? 0 : 2;
        for (int i = 0; i < 3; ++i) {
            if (i == reference)
                continue;
            // W is taken against the reference reading, not against 25.5 Ω, matching what the fit
            // itself used.
            const long double w = static_cast<long double>(r[i]) / r[reference];
            const long double u = w - 1;
            // Above, the deviation is first·(W−1) + second·(W−1)²; below, first·(W−1) +
            // second·(W−1)·ln W.
            const long double deviation =
                above ? first * u + second * u * u : first * u + second * u * std::log(w);
            const long double wr =
                above ? itsWrAbove(temperatures[i] + 273.15L) : itsWrBelow(temperatures[i] + 273.15L);
            // Long double keeps the residual check at 1e-14, well below the rounding of the double
            // resistances' W.
            QVERIFY2(std::fabs(w - wr - deviation) < 1e-14L,
                     qPrintable(QString::number(double(w - wr - deviation))));
        }
    }

    void rules_data()
    {
        QTest::addColumn<QList<double>>("temperatures");
        QTest::addColumn<QList<double>>("given"); // resistances; empty: made by the thermometer
        QTest::addColumn<bool>("written");
        QTest::addColumn<QString>("range"); // "above", "below" or "both"
        QTest::addColumn<int>("reference"); // index of the point whose resistance becomes R0
        QTest::addColumn<bool>("designed"); // the fit must return the thermometer's coefficients
        const QList<double> none;

        // Point counts other than three or five are refused, and nothing is written.
        QTest::newRow("4 points") << QList<double>{-40, 0, 100, 200} << none << false << "" << -1 << false;
        QTest::newRow("2 points") << QList<double>{0, 100} << none << false << "" << -1 << false;
        QTest::newRow("6 points") << QList<double>{-80, -40, 0, 100, 200, 300} << none << false << "" << -1
                                  << false;
        // `reference` indexes the given, unsorted list: here the 0 °C point is second, as given.
        QTest::newRow("3 points at 0/100/200 given unsorted")
            << QList<double>{200, 0, 100} << none << true << "above" << 1 << true;
        QTest::newRow("3 points at -80/-40/0")
            << QList<double>{-40, 0, -80} << none << true << "below" << 1 << true;
        QTest::newRow("5 points given unsorted")
            << QList<double>{100, -80, 0, 200, -40} << none << true << "both" << 2 << true;
        // A middle point 0.1 °C off still serves as reference, but the coefficients then no longer
        // equal the thermometer's.
        QTest::newRow("5 points, middle at 0.1 °C")
            << QList<double>{-80, -40, 0.1, 100, 200} << none << true << "both" << 2 << false;
        QTest::newRow("5 points, lowest at 0 °C, middle not")
            << QList<double>{0, 50, 100, 150, 200} << none << false << "" << -1 << false;
        QTest::newRow("5 points, highest at 0 °C, middle not")
            << QList<double>{-160, -120, -80, -40, 0} << none << false << "" << -1 << false;
        // Points up to 0.1 °C from 0 are taken as reference on either side, while -0.11 °C in the
        // row below is refused.
        QTest::newRow("3 points, lowest at -0.1 °C, highest far")
            << QList<double>{-0.1, 100, 200} << none << true << "above" << 0 << false;
        QTest::newRow("3 points, lowest at 0.1 °C")
            << QList<double>{0.1, 100, 200} << none << true << "above" << 0 << false;
        QTest::newRow("3 points, highest at -0.1 °C")
            << QList<double>{-80, -40, -0.1} << none << true << "below" << 2 << false;
        // A highest point at 0.1 °C still leaves all three points in the below range.
        QTest::newRow("3 points, highest at 0.1 °C")
            << QList<double>{-80, -40, 0.1} << none << true << "below" << 2 << false;
        QTest::newRow("3 points, lowest at -0.11 °C")
            << QList<double>{-0.11, 100, 200} << none << false << "" << -1 << false;
        QTest::newRow("3 points, none near 0 °C")
            << QList<double>{50, 100, 200} << none << false << "" << -1 << false;
        // Two readings at one reference temperature do not follow it one way.
        QTest::newRow("equal temperatures")
            << QList<double>{100, 0, 0} << QList<double>{35.5, 25.5, 25.6} << false << "" << -1 << false;
        // Same readings with the two 0 °C resistances swapped; refusal must not depend on which
        // comes first.
        QTest::newRow("equal temperatures, other order")
            << QList<double>{100, 0, 0} << QList<double>{35.5, 25.6, 25.5} << false << "" << -1 << false;
    }
    void rules()
    {
        QFETCH(QList<double>, temperatures);
        QFETCH(QList<double>, given);
        QFETCH(bool, written);
        QFETCH(QString, range);
        QFETCH(int, reference);
        QFETCH(bool, designed);

        // The rows marked `designed` must get exactly these four coefficients back in the record's
        // text.
        DeviationThermometer thermometer;
        thermometer.a = 1.5e-4;
        thermometer.b = -3e-6;
        thermometer.a4 = -2e-4;
        thermometer.b4 = 1e-4;
        // A non-empty `given` replaces the thermometer's resistances, as in the equal-temperature
        // rows.
        const QList<double> r = given.isEmpty() ? resistances(thermometer, temperatures) : given;
        Tool::Struct_CalibrationData record =
            calibrationRecord(QStringLiteral("ITS90"), texts(temperatures), texts(r));
        // A copy taken before the fit, so the point lists can be checked as left unsorted.
        const Tool::Struct_CalibrationData before = record;

        // FitChannel's result must equal `written`; C and D are never touched by the ITS90
        // channel.
        QCOMPARE(CalibrationMath::FitChannel(record), written);
        QCOMPARE(record.CList, before.CList); // the sort works on its own copies
        QCOMPARE(record.DList, before.DList);
        QCOMPARE(record.C, QStringLiteral("keep"));
        QCOMPARE(record.D, QStringLiteral("keep"));
        // On refusal every coefficient and R0 must still hold the "keep" the record started with.
        if (!written) {
            for (const QString *field : {&record.A, &record.B, &record.R0, &record.A4, &record.B4})
                QCOMPARE(*field, QStringLiteral("keep"));
            return;
        }
        for (const QString *field : {&record.A, &record.B, &record.R0, &record.A4, &record.B4})
            QVERIFY2(isFormatted(*field, 8), qPrintable(*field));
        // R0 is the reference point's resistance, formatted with 'E' and 8 decimals like the
        // coefficients.
        QCOMPARE(record.R0, QString::number(r[reference], 'E', 8));

        // For one range, the other range's pair holds Zero8 and its own first coefficient does
        // not; both ranges must each get a non-zero first coefficient.
        if (range == QLatin1String("above")) {
            QCOMPARE(record.A4, Zero8);
            QCOMPARE(record.B4, Zero8);
            QVERIFY(record.A != Zero8);
        } else if (range == QLatin1String("below")) {
            QCOMPARE(record.A, Zero8);
            QCOMPARE(record.B, Zero8);
            QVERIFY(record.A4 != Zero8);
        } else {
            QVERIFY(record.A != Zero8 && record.A4 != Zero8);
        }
        // With exact points the 8-decimal text reproduces the thermometer's coefficients, e.g.
        // 1.5e-4 becomes "1.50000000E-04".
        if (designed) {
            if (range != QLatin1String("below")) {
                QCOMPARE(record.A, QStringLiteral("1.50000000E-04"));
                QCOMPARE(record.B, QStringLiteral("-3.00000000E-06"));
            }
            if (range != QLatin1String("above")) {
                QCOMPARE(record.A4, QStringLiteral("-2.00000000E-04"));
                QCOMPARE(record.B4, QStringLiteral("1.00000000E-04"));
            }
        }
    }

    void rulesMeetFitITS90()
    {
        // The channel fit and FitITS90 agree on what they refuse.
        QVERIFY(CalibrationMath::FitITS90({0, 50, 100, 150, 200}, {25.5, 30, 35, 40, 45}).isEmpty());
        // Temperatures and resistances of unequal length are refused.
        QVERIFY(CalibrationMath::FitITS90({0, 100, 200}, {25.5, 35}).isEmpty());
        // Four points are refused, as in the "4 points" row.
        QVERIFY(CalibrationMath::FitITS90({0, 100, 200, 300}, {25.5, 35, 45, 55}).isEmpty());
    }
};

TOVREL_TEST_MAIN(Its90Test)
#include "tst_its90.moc"
