// The channel fits as the calibration run and page call them: which method a record's Range
// chooses, the point rules, and records kept whole when a fit has no finite result.

#include "CalibrationFixtures.h"
#include "CalibrationMath.h"
#include "Collection.h"
#include "TestMain.h"

#include <QRandomGenerator>
#include <QtNumeric>

using namespace tovrel::test;

namespace {

// Sentinel text for every coefficient field. The checks rely on calibrationRecord filling all
// seven fields with it, so any field still reading "keep" after a fit was not written.
const QString Keep = QStringLiteral("keep");
// Seven copies of Keep, one per field in the order coefficients() returns. A record a fit left
// alone compares equal to this list as a whole.
const QStringList Untouched{Keep, Keep, Keep, Keep, Keep, Keep, Keep};

// Reads the seven coefficient texts in the fixed order A, B, C, D, R0, A4, B4. The names list in
// methods() and the Untouched list both depend on this order, so a field added here must be added
// to both.
QStringList coefficients(const Tool::Struct_CalibrationData &r)
{
    return {r.A, r.B, r.C, r.D, r.R0, r.A4, r.B4};
}

// Thermistor points near 10 kΩ, platinum points near 100 Ω and 25.5 Ω.
const QStringList ThermistorT{"0", "15", "30", "50"};
// Falling with temperature, as a thermistor's must for the one-way check: 32650 Ω at 0 °C down to
// 3602 Ω at 50 °C.
const QStringList ThermistorR{"32650", "15710", "8057", "3602"};
// Three points match CVD's three unknowns exactly, so these fit without any least-squares slack.
const QStringList PlatinumT{"0", "100", "200"};
// Rising with temperature, 100 Ω at 0 °C, as the CVD curve below expects for R0.
const QStringList PlatinumR{"100", "138.51", "175.86"};
// A 25.5 Ω reference at 0 °C for the ITS90 rows. The method works from these readings, and a value
// of 0 here makes a point unreal.
const QStringList ItsR{"25.5", "35.5", "45.3"};

// The temperature in °C at which the record's fitted curve reads `ohms`.
long double celsiusAt(const Tool::Struct_CalibrationData &c, long double ohms)
{
    // Coefficients are parsed from the record's texts, so a test only sees what the fit wrote as
    // text, rounding included. Long double keeps the 1e-6 K comparisons above the parsing noise.
    const long double a = c.A.toDouble(), b = c.B.toDouble(), cc = c.C.toDouble(), d = c.D.toDouble();
    // Only the T(R) and R(T) branches use the logarithm; the CVD branch ignores it.
    const long double l = std::log(ohms);
    // Solves B t² + A t + q = 0 for t. Taking the + root gives t = 0 when ohms equals R0: q = 0,
    // so (-a + |a|) / 2b = 0 for a positive A.
    if (c.Range == QLatin1String("CVD")) { // R = R0 (1 + A t + B t²)
        const long double q = 1.0L - ohms / c.R0.toDouble();
        return (-a + std::sqrt(a * a - 4.0L * b * q)) / (2.0L * b);
    }
    // Steinhart–Hart form. The polynomial in ln R gives 1/T in kelvin directly, and subtracting
    // KelvinOffset converts it to °C.
    if (c.Range == QLatin1String("T(R)"))
        return 1.0L / (a + b * l + cc * l * l + d * l * l * l) - KelvinOffset;
    // Every range other than CVD and T(R) falls through to this inverse solve. The tests only call
    // it for R(T) records. Newton starts at 25 °C, and 60 fixed steps run with no convergence
    // test.
    long double x = 1.0L / 298.15L; // R(T): ln R = A + B x + C x² + D x³ with x = 1/T, by Newton
    for (int i = 0; i < 60; ++i)
        x -= (a + b * x + cc * x * x + d * x * x * x - l) / (b + 2.0L * cc * x + 3.0L * d * x * x);
    return 1.0L / x - KelvinOffset;
}

} // namespace

// Each X_data slot builds the rows that QtTest then feeds one by one to the slot X of the same
// name.
class ChannelFitTest : public QObject
{
    Q_OBJECT
private slots:
    void methods_data()
    {
        QTest::addColumn<QString>("range");
        QTest::addColumn<QStringList>("temperatures");
        QTest::addColumn<QStringList>("resistances");
        // Empty means the fit must return false and leave every field at Keep; digits is then
        // unused.
        QTest::addColumn<QStringList>("writes"); // the fields written, in A, B, C, D, R0, A4, B4 order
        // Passed to isFormatted for each written field; 0 on rows that write nothing.
        QTest::addColumn<int>("digits");
        QTest::newRow("R(T)") << "R(T)" << ThermistorT << ThermistorR << QStringList{"A", "B", "C", "D"}
                              << 10;
        QTest::newRow("T(R)") << "T(R)" << ThermistorT << ThermistorR << QStringList{"A", "B", "C", "D"}
                              << 10;
        // CVD writes A, B and R0 and leaves C, D, A4 and B4 at Keep.
        QTest::newRow("CVD") << "CVD" << PlatinumT << PlatinumR << QStringList{"A", "B", "R0"} << 10;
        QTest::newRow("ITS90") << "ITS90" << PlatinumT << ItsR << QStringList{"A", "B", "R0", "A4", "B4"}
                               << 8;
        // The PT385 and PT392 ranges must not fit at all, so the call returns false and all seven
        // fields keep their text.
        QTest::newRow("PT385") << "PT385" << PlatinumT << PlatinumR << QStringList{} << 0;
        QTest::newRow("PT392") << "PT392" << PlatinumT << PlatinumR << QStringList{} << 0;
        // Ranges are matched exactly. A lower-case or hyphenated spelling, or an empty Range,
        // selects no method.
        QTest::newRow("lower case cvd") << "cvd" << PlatinumT << PlatinumR << QStringList{} << 0;
        QTest::newRow("ITS-90") << "ITS-90" << PlatinumT << ItsR << QStringList{} << 0;
        QTest::newRow("empty") << "" << ThermistorT << ThermistorR << QStringList{} << 0;
    }
    void methods()
    {
        QFETCH(QString, range);
        QFETCH(QStringList, temperatures);
        QFETCH(QStringList, resistances);
        QFETCH(QStringList, writes);
        QFETCH(int, digits);
        Tool::Struct_CalibrationData record = calibrationRecord(range, temperatures, resistances);
        // The return value must be true exactly when the row lists fields to write.
        QCOMPARE(CalibrationMath::FitChannel(record), !writes.isEmpty());
        const QStringList names{"A", "B", "C", "D", "R0", "A4", "B4"};
        const QStringList values = coefficients(record);
        // Every field is checked both ways: a written one must be formatted to the row's digits,
        // and an unwritten one must still read Keep.
        for (int i = 0; i < names.size(); ++i) {
            if (writes.contains(names[i]))
                QVERIFY2(isFormatted(values[i], digits), qPrintable(names[i] + ": " + values[i]));
            else
                QCOMPARE(values[i], Keep);
        }
    }

    // Rows test the point rules: equal numbers of temperatures and resistances, and at least as
    // many distinct temperatures as the method has unknowns. That means four for R(T) and T(R),
    // three for CVD.
    void pointRules_data()
    {
        QTest::addColumn<QString>("range");
        QTest::addColumn<QStringList>("temperatures");
        QTest::addColumn<QStringList>("resistances");
        QTest::addColumn<bool>("written");
        QTest::newRow("R(T), 3 points")
            << "R(T)" << QStringList(ThermistorT.mid(0, 3)) << QStringList(ThermistorR.mid(0, 3)) << false;
        QTest::newRow("T(R), 3 points")
            << "T(R)" << QStringList(ThermistorT.mid(1)) << QStringList(ThermistorR.mid(1)) << false;
        QTest::newRow("R(T), 5 points") << "R(T)" << QStringList(ThermistorT + QStringList{"40"})
                                        << QStringList(ThermistorR + QStringList{"5326"}) << true;
        // Five temperatures against four resistances: mismatched list lengths alone stop the fit.
        QTest::newRow("R(T), one resistance short")
            << "R(T)" << QStringList(ThermistorT + QStringList{"40"}) << ThermistorR << false;
        QTest::newRow("T(R), one temperature short")
            << "T(R)" << ThermistorT << QStringList(ThermistorR + QStringList{"5326"}) << false;
        QTest::newRow("CVD, 2 points")
            << "CVD" << QStringList(PlatinumT.mid(1)) << QStringList(PlatinumR.mid(1)) << false;
        QTest::newRow("CVD, one resistance short")
            << "CVD" << PlatinumT << QStringList(PlatinumR.mid(1)) << false;
        // No points at all behaves like too few and writes nothing.
        QTest::newRow("CVD, no points") << "CVD" << QStringList{} << QStringList{} << false;
        // An R(T) fit accepts resistance rising with temperature; only CVD rows below fail when
        // the readings fall.
        QTest::newRow("R(T), rising with temperature")
            << "R(T)" << ThermistorT << QStringList{"3602", "8057", "15710", "32650"} << true;
        // Point order does not matter; the same three CVD points shuffled still fit.
        QTest::newRow("CVD, points in any order")
            << "CVD" << QStringList{"200", "0", "100"} << QStringList{"175.86", "100", "138.51"} << true;
        QTest::newRow("ITS90, one resistance short")
            << "ITS90" << PlatinumT << QStringList(ItsR.mid(1)) << false;
        // A closing check repeats a temperature: one more point of a least-squares fit.
        QTest::newRow("CVD, a closing check at 0 °C") << "CVD" << QStringList(PlatinumT + QStringList{"0"})
                                                      << QStringList(PlatinumR + QStringList{"100"}) << true;
        QTest::newRow("R(T), a closing check at 0 °C")
            << "R(T)" << QStringList(ThermistorT + QStringList{"0"})
            << QStringList(ThermistorR + QStringList{"32650"}) << true;
        // Five points with four distinct temperatures: the doubled 15 °C counts once towards the
        // rule but both readings enter the fit.
        QTest::newRow("T(R), 15 °C twice") << "T(R)" << QStringList{"0", "15", "15", "30", "50"}
                                           << QStringList{"32650", "15710", "15712", "8057", "3602"} << true;
        // Fewer distinct temperatures than the fit has unknowns, however many points.
        QTest::newRow("CVD, two temperatures in three points")
            << "CVD" << QStringList{"0", "100", "0"} << QStringList{"100", "138.51", "100"} << false;
        QTest::newRow("R(T), three temperatures in five points")
            << "R(T)" << QStringList{"0", "15", "30", "15", "0"}
            << QStringList{"32650", "15710", "8057", "15710", "32650"} << false;
        QTest::newRow("T(R), two points at one temperature")
            << "T(R)" << QStringList{"0", "15", "15", "50"} << QStringList{"32650", "15710", "15000", "3602"}
            << false;
        QTest::newRow("CVD, all points at one temperature")
            << "CVD" << QStringList{"100", "100", "100"} << QStringList{"138.5", "138.51", "138.52"} << false;
        QTest::newRow("R(T), all points at one temperature")
            << "R(T)" << QStringList{"25", "25", "25", "25"} << QStringList{"10000", "10001", "10002", "9999"}
            << false;
        // Readings 1e-300 °C apart count as one temperature, so only one distinct point remains.
        QTest::newRow("CVD, temperatures too close to tell apart")
            << "CVD" << QStringList{"0", "1e-300", "2e-300"} << QStringList{"100", "101", "102"} << false;
        // ITS-90 keeps its points at distinct temperatures.
        QTest::newRow("ITS90, 100 °C twice")
            << "ITS90" << QStringList{"0", "100", "100"} << QStringList{"25.5", "35.5", "35.51"} << false;
        QTest::newRow("ITS90, five points, 0 °C twice")
            << "ITS90" << QStringList{"-80", "0", "100", "200", "0"}
            << QStringList{"17.4", "25.5", "35.5", "45.3", "25.5"} << false;
    }
    // A point rule not met writes nothing and says nothing.
    void pointRules()
    {
        // The record-form overload is called here. On failure the whole list must equal Untouched,
        // not just the fields the method would write.
        QFETCH(QString, range);
        QFETCH(QStringList, temperatures);
        QFETCH(QStringList, resistances);
        QFETCH(bool, written);
        Tool::Struct_CalibrationData record = calibrationRecord(range, temperatures, resistances);
        QCOMPARE(CalibrationMath::FitChannel(record), written);
        if (!written)
            QCOMPARE(coefficients(record), Untouched);
    }

    // Temperatures visited again (a closing check) give the curve of the distinct points: exact
    // readings the exact fit, readings scattered about one value the fit through their mean. Read
    // back within 0.001 mK at every point and halfway between.
    void repeatedTemperatures_data()
    {
        // Each row fits twice: once on the distinct points alone and once with the revisits
        // appended. The two curves must agree.
        QTest::addColumn<QString>("range");
        QTest::addColumn<QStringList>("temperatures"); // the distinct points
        QTest::addColumn<QStringList>("resistances");
        QTest::addColumn<QStringList>("againT"); // the points visited again
        QTest::addColumn<QStringList>("againR");
        QTest::addColumn<QStringList>("firstR"); // the readings at the distinct points in that run
        // The scattered case averages back to the exact one: the 0 °C readings 99.999, 100.002 and
        // 99.999 sum to 300.000, and their mean of 100.000 equals PlatinumR's first value.
        QTest::newRow("CVD, 0 °C again")
            << "CVD" << PlatinumT << PlatinumR << QStringList{"0"} << QStringList{"100"} << PlatinumR;
        QTest::newRow("CVD, 0 °C thrice, scattered")
            << "CVD" << PlatinumT << PlatinumR << QStringList{"0", "0"} << QStringList{"100.002", "99.999"}
            << QStringList{"99.999", "138.51", "175.86"};
        QTest::newRow("R(T), 0 °C again") << "R(T)" << ThermistorT << ThermistorR << QStringList{"0"}
                                          << QStringList{"32650"} << ThermistorR;
        QTest::newRow("T(R), 50 °C and 0 °C again")
            << "T(R)" << ThermistorT << ThermistorR << QStringList{"50", "0"} << QStringList{"3602", "32650"}
            << ThermistorR;
    }
    void repeatedTemperatures()
    {
        QFETCH(QString, range);
        QFETCH(QStringList, temperatures);
        QFETCH(QStringList, resistances);
        QFETCH(QStringList, againT);
        QFETCH(QStringList, againR);
        QFETCH(QStringList, firstR);
        // The reference fit, from exactly one reading per temperature.
        Tool::Struct_CalibrationData exact = calibrationRecord(range, temperatures, resistances);
        QVERIFY(CalibrationMath::FitChannel(exact));
        // Revisits are appended after the distinct points, so temperatures and resistances stay
        // paired index by index.
        Tool::Struct_CalibrationData repeated =
            calibrationRecord(range, temperatures + againT, firstR + againR);
        QVERIFY(CalibrationMath::FitChannel(repeated));
        // Probes are each distinct resistance plus each midpoint between neighbours. Four
        // thermistor readings give 4 + 3 = 7 probes, three platinum readings 3 + 2 = 5.
        QList<long double> probes;
        for (int k = 0; k < resistances.size(); ++k) {
            probes << resistances.at(k).toDouble();
            if (k > 0)
                probes << (resistances.at(k).toDouble() + resistances.at(k - 1).toDouble()) / 2;
        }
        for (long double ohms : qAsConst(probes)) {
            // 1e-6 K is the 0.001 mK of the comment above; both records are read through the same
            // inverse.
            const long double apart = std::fabs(celsiusAt(repeated, ohms) - celsiusAt(exact, ohms));
            QVERIFY2(apart < 1e-6L,
                     qPrintable(QStringLiteral("%1 Ω: %2 K").arg(double(ohms)).arg(double(apart))));
        }
    }

    // A revisited set-point is one temperature, whatever the reference read there: for the point
    // rule (as many temperatures as the method has unknowns) and for the one-way check, judged by
    // the set-points where the caller knows them and otherwise by readings within 0.1 °C. Every
    // point still enters the fit.
    void revisitedSetpoints_data()
    {
        // Each row checks FitChannel and EnoughPoints against one expected value, so the point
        // rule and the fit must agree on what counts as one temperature.
        QTest::addColumn<QString>("range");
        QTest::addColumn<QStringList>("temperatures");
        QTest::addColumn<QStringList>("resistances");
        // A list of set-points, index for index with the temperatures; empty means the run did not
        // record any.
        QTest::addColumn<QList<double>>("setpoints"); // empty: not known
        QTest::addColumn<bool>("written");
        const QList<double> unknown;
        // A platinum channel read at 1 mΩ: 0 °C reads 100.000 Ω at both visits.
        const QStringList cvdT{"0.0005", "100.0003", "200.0001", "0.0012"};
        const QStringList cvdR{"100.000", "138.506", "175.856", "100.000"};
        const QList<double> cvdSetpoints{0.0, 100.0, 200.0, 0.0};
        QTest::newRow("CVD, 0 °C read 0.0005 and 0.0012, 1 mΩ logger")
            << "CVD" << cvdT << cvdR << unknown << true;
        QTest::newRow("CVD, the same, set-points known") << "CVD" << cvdT << cvdR << cvdSetpoints << true;
        // Reference readings as in cvdT with resistances jittered by up to 0.6 mΩ. The 0 °C pair's
        // two readings, 100.0006 and 100.0001 Ω, differ without splitting the set-point.
        QTest::newRow("CVD, 0.4 mΩ of noise at 0 °C")
            << "CVD" << cvdT << QStringList{"100.0006", "138.5056", "175.8560", "100.0001"} << unknown
            << true;
        // 0.001 and 0.004 merge into one temperature, leaving two for three unknowns.
        QTest::newRow("CVD, 0 °C and 100 °C, 0 °C read again 3 mK higher")
            << "CVD" << QStringList{"0.001", "100.000", "0.004"}
            << QStringList{"100.00039", "138.50550", "100.00156"} << unknown << false;
        // The same merge leaves ITS90 with two temperatures, and it does not fit.
        QTest::newRow("ITS90, 0 °C read 0.0005 and 0.0012")
            << "ITS90" << QStringList{"0.0005", "100.0003", "0.0012"}
            << QStringList{"25.5000", "35.5000", "25.5001"} << unknown << false;
        // A thermistor channel at 0, 25 and 50 °C with a closing check read 3 mK off 0 °C: three
        // temperatures for four unknowns.
        const QStringList rtT{"0", "25", "50", "0.003"};
        const QStringList rtR{"33620.604", "10000.000", "3588.183", "33615.264"};
        QTest::newRow("R(T), 0 / 25 / 50 / 0.003 °C") << "R(T)" << rtT << rtR << unknown << false;
        QTest::newRow("R(T), the same, set-points known")
            << "R(T)" << rtT << rtR << QList<double>{0.0, 25.0, 50.0, 0.0} << false;
        QTest::newRow("T(R), the same") << "T(R)" << rtT << rtR << unknown << false;
        // A 75 °C point makes the fourth temperature, and the closing check still merges with 0
        // °C.
        QTest::newRow("R(T), 0 / 25 / 50 / 75 / 0.003 °C")
            << "R(T)" << QStringList(rtT.mid(0, 3) + QStringList{"75", "0.003"})
            << QStringList(rtR.mid(0, 3) + QStringList{"1491.682", "33615.264"}) << unknown << true;
        // A field that comes back 0.3 K off: one set-point all the same where the run knows it;
        // without the set-points such readings are two temperatures.
        const QStringList farT{"0", "25", "50", "0.3"};
        const QStringList farR{"33620.604", "10000.000", "3588.183", "33091.423"};
        QTest::newRow("R(T), 0 °C revisited 0.3 K off, set-points known")
            << "R(T)" << farT << farR << QList<double>{0.0, 25.0, 50.0, 0.0} << false;
        QTest::newRow("R(T), 0 °C revisited 0.3 K off, set-points not known")
            << "R(T)" << farT << farR << unknown << true;
        // The first two set-points are NaN, unknown. As the row expects it written, the 0.3 °C
        // reading is not merged with a point whose set-point is unknown.
        QTest::newRow("R(T), set-points known for the later points only")
            << "R(T)" << farT << farR << QList<double>{qQNaN(), qQNaN(), 50.0, 0.0} << true;
    }
    void revisitedSetpoints()
    {
        QFETCH(QString, range);
        QFETCH(QStringList, temperatures);
        QFETCH(QStringList, resistances);
        QFETCH(QList<double>, setpoints);
        QFETCH(bool, written);
        Tool::Struct_CalibrationData record = calibrationRecord(range, temperatures, resistances);
        // setpointTexts turns the row's numbers into the record's SList, empty when the row gives
        // none.
        record.SList = setpointTexts(setpoints);
        CalibrationMath::CoefficientTexts texts;
        // This overload fills a CoefficientTexts instead of the record. On failure it must leave
        // texts.A null, as the next check shows.
        QCOMPARE(CalibrationMath::FitChannel(record, texts), written);
        // EnoughPoints must reach the same verdict as the fit, so a caller can ask before fitting.
        QCOMPARE(CalibrationMath::EnoughPoints(record), written);
        QCOMPARE(texts.A.isNull(), !written);
    }

    // Random plans: set-points on a 5 K grid, some visited again, the reference reading each visit
    // up to 5 mK off and the logger reading at 1 mΩ (platinum) or 10 ppm (thermistor) with noise.
    // A channel is written exactly when its plan has as many distinct set-points as its method has
    // unknowns, whether the set-points are known or not, and then its curve meets the truth.
    void randomRevisits_data()
    {
        QTest::addColumn<QString>("range");
        QTest::newRow("CVD") << "CVD";
        QTest::newRow("R(T)") << "R(T)";
        QTest::newRow("T(R)") << "T(R)";
    }
    void randomRevisits()
    {
        QFETCH(QString, range);
        // CVD has three unknowns and both thermistor forms four, as in the point rules above.
        const bool platinum = range == QLatin1String("CVD");
        const int unknowns = platinum ? 3 : 4;
        // The seed goes into every failure message through `where`, so a failing plan can be rerun
        // by fixing this value.
        const quint32 seed = QRandomGenerator::global()->generate();
        QRandomGenerator random(seed);
        const auto uniform = [&random](double low, double high) {
            return low + random.generateDouble() * (high - low);
        };
        // The true curves: a CVD platinum 100 Ω probe using the standard IEC 60751 A and B above 0
        // °C, and a beta-model thermistor with 10 kΩ at 25 °C and beta 3950 K.
        const auto truth = [platinum](long double t) -> long double {
            if (platinum)
                return 100.0L * (1.0L + 3.9083e-3L * t - 5.775e-7L * t * t);
            return 10000.0L * std::exp(3950.0L * (1.0L / (t + KelvinOffset) - 1.0L / 298.15L));
        };
        for (int plan = 0; plan < 300; ++plan) {
            QList<double> grid;
            // The grid runs 0–250 °C for platinum (51 set-points) and −20–100 °C for thermistors
            // (25).
            for (double t = platinum ? 0.0 : -20.0; t <= (platinum ? 250.0 : 100.0); t += 5.0)
                grid << t;
            QList<double> distinct;
            // Plans draw one to six distinct set-points, so some have fewer than the method's
            // unknowns and must not fit.
            const int count = 1 + int(random.bounded(6));
            while (distinct.size() < count)
                distinct << grid.takeAt(int(random.bounded(grid.size())));
            QList<double> visits = distinct;
            // Adds zero to three revisits, each a copy of a distinct set-point inserted at a
            // random place.
            for (int again = int(random.bounded(4)); again > 0; --again)
                visits.insert(int(random.bounded(visits.size() + 1)),
                              distinct.at(int(random.bounded(count))));
            QStringList t, r;
            for (double setpoint : qAsConst(visits)) {
                // Readings of one set-point differ by at most 10 mK, inside 0.1 °C. Distinct
                // set-points, 5 K apart, stay at least 4.99 K apart, so merging by readings finds
                // the same count as the set-points.
                const double read = setpoint + uniform(-0.005, 0.005);
                const long double ohms = truth(read);
                t << QString::number(read, 'f', 6);
                // Platinum resistance is rounded to 1 mΩ after ±0.4 mΩ noise. Thermistor
                // resistance gets ±10 ppm and is printed to 10 significant digits.
                r << (platinum ? QString::number(double(ohms) + uniform(-0.0004, 0.0004), 'f', 3)
                               : QString::number(double(ohms * (1.0L + uniform(-1e-5, 1e-5))), 'g', 10));
            }
            const QString where = QStringLiteral("seed %1, plan %2: %3").arg(seed).arg(plan).arg(t.join(' '));
            const bool expected = count >= unknowns;
            // Each plan is fitted twice, first with no set-points and then with the true ones. The
            // same verdict and accuracy are required either way.
            for (const QList<double> &setpoints : {QList<double>(), visits}) {
                Tool::Struct_CalibrationData record = calibrationRecord(range, t, r);
                record.SList = setpointTexts(setpoints);
                CalibrationMath::CoefficientTexts texts;
                QVERIFY2(CalibrationMath::FitChannel(record, texts) == expected, qPrintable(where));
                if (!expected)
                    continue;
                // The texts form writes nothing into the record, so the coefficients must be
                // applied before celsiusAt can read them.
                CalibrationMath::ApplyCoefficients(texts, record);
                for (double setpoint : qAsConst(distinct)) {
                    // Each distinct set-point's true resistance must read back within 0.02 K,
                    // covering the 5 mK reference scatter and the resistance noise.
                    const long double apart = celsiusAt(record, truth(setpoint)) - setpoint;
                    QVERIFY2(std::fabs(apart) < 0.02L,
                             qPrintable(where +
                                        QStringLiteral(" at %1 °C: %2 K").arg(setpoint).arg(double(apart))));
                }
            }
        }
    }

    void noFiniteFit_data()
    {
        QTest::addColumn<QString>("range");
        QTest::addColumn<QStringList>("temperatures");
        QTest::addColumn<QStringList>("resistances");
        // The warning text the fit must emit on this row.
        QTest::addColumn<QString>("line"); // the debug line naming the channel
        // Four warning texts, one per failure kind as the rows below pair them: no finite result,
        // non-numeric points, impossible points, and readings that do not change one way.
        const QString noFit = QStringLiteral("通道 7 拟合结果无效，系数未写入");
        const QString notNumbers = QStringLiteral("通道 7 校准点不是数字，系数未写入");
        const QString unreal = QStringLiteral("通道 7 校准点电阻不大于0或温度不高于-273.15℃，系数未写入");
        const QString oneWay = QStringLiteral("通道 7 校准点读数未随温度单调变化，系数未写入");
        // Resistances near the largest double: the points pass the other checks but the fit
        // produces no finite coefficients.
        QTest::newRow("CVD, resistances near the largest number")
            << "CVD" << PlatinumT << QStringList{"1e308", "1.2e308", "1.4e308"} << noFit;
        // A stuck or open sensor, or one swapped for another between points.
        QTest::newRow("CVD, one reading from 20 °C to 35 °C")
            << "CVD" << QStringList{"20", "25", "30", "35"} << QStringList{"108", "108", "108", "108"}
            << oneWay;
        QTest::newRow("R(T), one reading from 20 °C to 35 °C")
            << "R(T)" << QStringList{"20", "25", "30", "35"} << QStringList{"9000", "9000", "9000", "9000"}
            << oneWay;
        QTest::newRow("T(R), one reading twice")
            << "T(R)" << ThermistorT << QStringList{"32650", "15710", "15710", "3602"} << oneWay;
        QTest::newRow("CVD, falling with temperature")
            << "CVD" << PlatinumT << QStringList{"175.86", "138.51", "100"} << oneWay;
        QTest::newRow("ITS90, up and down again above 0 °C")
            << "ITS90" << PlatinumT << QStringList{"25.5", "45.3", "35.5"} << oneWay;
        QTest::newRow("R(T), down and up again")
            << "R(T)" << ThermistorT << QStringList{"32650", "15710", "16000", "3602"} << oneWay;
        // Readings taken per temperature: the mean of the two at 0 °C lies above the one at 100 °C.
        QTest::newRow("CVD, a closing check far off the first")
            << "CVD" << QStringList{"0", "100", "200", "0"} << QStringList{"100", "138.51", "175.86", "180"}
            << oneWay;
        QTest::newRow("R(T), 15 °C read rising and falling")
            << "R(T)" << QStringList{"0", "15", "30", "50", "15"}
            << QStringList{"32650", "15710", "8057", "3602", "60000"} << oneWay;
        QTest::newRow("CVD, c0 = 0") << "CVD" << PlatinumT << QStringList{"0", "0", "0"} << unreal;
        QTest::newRow("R(T), a resistance of 0")
            << "R(T)" << ThermistorT << QStringList{"32650", "0", "8057", "3602"} << unreal;
        QTest::newRow("T(R), a negative resistance")
            << "T(R)" << ThermistorT << QStringList{"32650", "15710", "-8057", "3602"} << unreal;
        // A point at −273.15 °C exactly is rejected along with those below it.
        QTest::newRow("R(T), a point at -273.15 °C")
            << "R(T)" << QStringList{"-273.15", "15", "30", "50"} << ThermistorR << unreal;
        QTest::newRow("T(R), equal resistances")
            << "T(R)" << ThermistorT << QStringList{"10000", "10000", "10000", "10000"} << oneWay;
        QTest::newRow("ITS90, equal W")
            << "ITS90" << PlatinumT << QStringList{"25.5", "25.5", "25.5"} << oneWay;
        // Below 0 °C, ITS90 also requires each reading to differ from the next; two equal 17.4 Ω
        // readings fail.
        QTest::newRow("ITS90, two equal W below")
            << "ITS90" << QStringList{"-80", "-40", "0"} << QStringList{"17.4", "17.4", "25.5"} << oneWay;
        // A zero reading at 0 °C makes ITS90's reference resistance 0 and is reported as an
        // impossible point.
        QTest::newRow("ITS90, reference resistance 0")
            << "ITS90" << PlatinumT << QStringList{"0", "35.5", "45.3"} << unreal;
        QTest::newRow("ITS90, a resistance of 0 below")
            << "ITS90" << QStringList{"-80", "-40", "0"} << QStringList{"0", "21.5", "25.5"} << unreal;
        QTest::newRow("ITS90 five points, equal W above")
            << "ITS90" << QStringList{"-80", "-40", "0", "100", "200"}
            << QStringList{"17.4", "21.5", "25.5", "35.5", "35.5"} << oneWay;
        // Points no thermometer reads on which the arithmetic stays finite.
        QTest::newRow("CVD, a negative resistance")
            << "CVD" << PlatinumT << QStringList{"100", "-138.51", "175.86"} << unreal;
        QTest::newRow("CVD, every resistance negative")
            << "CVD" << PlatinumT << QStringList{"-100", "-138.51", "-175.86"} << unreal;
        QTest::newRow("CVD, a point below -273.15 °C")
            << "CVD" << QStringList{"-300", "100", "200"} << PlatinumR << unreal;
        QTest::newRow("ITS90 above 0 °C, R0 = -25.5 Ω")
            << "ITS90" << PlatinumT << QStringList{"-25.5", "-35.5", "-45.3"} << unreal;
        QTest::newRow("ITS90 below 0 °C, negative resistances")
            << "ITS90" << QStringList{"-80", "-40", "0"} << QStringList{"-17.4", "-21.5", "-25.5"} << unreal;
        QTest::newRow("R(T), a point below -273.15 °C")
            << "R(T)" << QStringList{"-300", "15", "30", "50"} << ThermistorR << unreal;
        QTest::newRow("T(R), a point below -273.15 °C")
            << "T(R)" << QStringList{"0", "15", "-400", "50"} << ThermistorR << unreal;
        QTest::newRow("R(T), a temperature text that is no number")
            << "R(T)" << QStringList{"0", "abc", "30", "50"} << ThermistorR << notNumbers;
        QTest::newRow("CVD, a resistance text that is no number")
            << "CVD" << PlatinumT << QStringList{"100", "x", "175.86"} << notNumbers;
        QTest::newRow("CVD, an empty resistance text")
            << "CVD" << PlatinumT << QStringList{"100", "", "175.86"} << notNumbers;
        // "2OO" is spelled with the letter O, so the text fails to parse.
        QTest::newRow("ITS90, a temperature text that is no number")
            << "ITS90" << QStringList{"0", "100", "2OO"} << ItsR << notNumbers;
        // "inf" and "nan" texts are rejected as non-numbers rather than fitted, so no such text
        // can reach a coefficient.
        QTest::newRow("T(R), an infinite resistance text")
            << "T(R)" << ThermistorT << QStringList{"32650", "inf", "8057", "3602"} << notNumbers;
        QTest::newRow("CVD, a NaN temperature text")
            << "CVD" << QStringList{"0", "nan", "200"} << PlatinumR << notNumbers;
    }
    // A fit without finite coefficients, on points no thermometer reads, on readings that do not
    // change one way with the temperature, or on points that are no numbers, keeps the record as
    // it was; a warning line names the channel, and no "inf" or "nan"
    // text reaches a record.
    void noFiniteFit()
    {
        QFETCH(QString, range);
        QFETCH(QStringList, temperatures);
        QFETCH(QStringList, resistances);
        QFETCH(QString, line);
        Tool::Struct_CalibrationData record = calibrationRecord(range, temperatures, resistances);
        // One warning is expected per call; the second call below needs its own ignoreMessage.
        QTest::ignoreMessage(QtWarningMsg, qPrintable(line));
        CalibrationMath::CoefficientTexts texts;
        // Seeded to show that a failed fit leaves texts it did not clear; B staying null shows
        // nothing was written.
        texts.A = QStringLiteral("untouched");
        QVERIFY(!CalibrationMath::FitChannel(record, texts));
        QCOMPARE(texts.A, QStringLiteral("untouched"));
        QVERIFY(texts.B.isNull());
        QTest::ignoreMessage(QtWarningMsg, qPrintable(line));
        // The record form must fail the same way and leave all seven fields at Keep.
        QVERIFY(!CalibrationMath::FitChannel(record));
        QCOMPARE(coefficients(record), Untouched);
    }

    // The run writes the same texts into the channel set-up it sends back to the logger as into
    // the stored record; fields a method does not write keep their text in both.
    void sameTextsForLoggerAndRecord_data()
    {
        QTest::addColumn<QString>("range");
        QTest::addColumn<QStringList>("temperatures");
        QTest::addColumn<QStringList>("resistances");
        QTest::newRow("R(T)") << "R(T)" << ThermistorT << ThermistorR;
        QTest::newRow("CVD") << "CVD" << PlatinumT << PlatinumR;
        QTest::newRow("ITS90") << "ITS90" << PlatinumT << ItsR;
    }
    void sameTextsForLoggerAndRecord()
    {
        QFETCH(QString, range);
        QFETCH(QStringList, temperatures);
        QFETCH(QStringList, resistances);
        Tool::Struct_CalibrationData record = calibrationRecord(range, temperatures, resistances);
        // A logger channel set-up primed with Keep like the record, so unwritten fields can be
        // compared across both.
        Struct_Channel channel;
        channel.Range = range;
        channel.A = channel.B = channel.C = channel.D = channel.R0 = channel.A4 = channel.B4 = Keep;

        CalibrationMath::CoefficientTexts texts;
        QVERIFY(CalibrationMath::FitChannel(record, texts));
        // The same texts are applied to both targets. The list comparison then holds field by
        // field, including the Keep fields.
        CalibrationMath::ApplyCoefficients(texts, record);
        CalibrationMath::ApplyCoefficients(texts, channel);
        QCOMPARE(
            (QStringList{channel.A, channel.B, channel.C, channel.D, channel.R0, channel.A4, channel.B4}),
            coefficients(record));

        // A fresh record fitted by the one-argument form must end with the same texts as
        // fit-then-apply.
        Tool::Struct_CalibrationData again = calibrationRecord(range, temperatures, resistances);
        QVERIFY(CalibrationMath::FitChannel(again));
        QCOMPARE(coefficients(again), coefficients(record));
        // Each of these three methods leaves at least one field unwritten, so Keep survives in the
        // record.
        QVERIFY(coefficients(record).contains(Keep));
    }
};

TOVREL_TEST_MAIN(ChannelFitTest)
#include "tst_channelfit.moc"
