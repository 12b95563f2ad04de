// Numbers in a family's form: rounded to the form's digits (form), or with only the digits they
// need (exact): what the form shows exactly keeps the form's digits, anything else gets the fewest
// more digits of the same form that read back as the same number; and a text is in the form only
// when it is what the form gives.
#include "NumberText.h"
#include "TestMain.h"

#include <QRandomGenerator>
#include <cmath>
#include <cstring>
#include <limits>

class NumberTextTest : public QObject
{
    Q_OBJECT
private slots:
    void exact_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<char>("format");
        QTest::addColumn<int>("precision");
        QTest::addColumn<QString>("text");
        QTest::newRow("general, shown exactly") << 1.0 << 'g' << 6 << "1";
        QTest::newRow("general, six decimals beyond") << 12345.678901 << 'g' << 6 << "12345.678901";
        QTest::newRow("general, negative zero") << -0.0 << 'g' << 6 << "-0";
        QTest::newRow("general, large exponent") << 1e39 << 'g' << 6 << "1e+39";
        QTest::newRow("general, a third") << 1.0 / 3.0 << 'g' << 6 << "0.3333333333333333";
        QTest::newRow("fixed, shown exactly") << 1.0 << 'f' << 6 << "1.000000";
        QTest::newRow("fixed, more decimals") << 0.1234567 << 'f' << 6 << "0.1234567";
        QTest::newRow("fixed, negative zero") << -0.0 << 'f' << 6 << "-0.000000";
        QTest::newRow("fixed, tiny") << 5e-300 << 'f' << 6 << QString();
        QTest::newRow("exponent, shown exactly") << 3.9083e-3 << 'e' << 10 << "3.9083000000e-03";
        QTest::newRow("exponent, more digits") << 1.0 / 3.0 << 'e' << 10 << "3.333333333333333e-01";
        QTest::newRow("exponent, negative zero") << -0.0 << 'e' << 10 << "-0.0000000000e+00";
    }
    void exact()
    {
        QFETCH(double, value);
        QFETCH(char, format);
        QFETCH(int, precision);
        QFETCH(QString, text);
        const QString made = NumberText::exact(value, format, precision);
        if (!text.isEmpty())
            QCOMPARE(made, text);
        const double back = made.toDouble();
        QVERIFY(std::memcmp(&back, &value, sizeof value) == 0);
        QVERIFY(NumberText::isExact(made, format, precision));
    }

    // A number typed with more digits than the form goes out rounded to the form's.
    void form_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<char>("format");
        QTest::addColumn<int>("precision");
        QTest::addColumn<QString>("text");
        QTest::newRow("exponent, more digits") << 3.90829894316851e-03 << 'e' << 10 << "3.9082989432e-03";
        QTest::newRow("exponent, shown exactly") << 3.9083e-3 << 'e' << 10 << "3.9083000000e-03";
        QTest::newRow("exponent, negative zero") << -0.0 << 'e' << 10 << "-0.0000000000e+00";
        QTest::newRow("fixed, seven decimals") << 1.0001237 << 'f' << 6 << "1.000124";
        QTest::newRow("fixed, negative zero") << -0.0 << 'f' << 6 << "-0.000000";
        QTest::newRow("general, seven digits") << 1234567.0 << 'g' << 6 << "1.23457e+06";
        QTest::newRow("general, six decimals beyond") << 12345.678901 << 'g' << 6 << "12345.7";
        QTest::newRow("general, negative zero") << -0.0 << 'g' << 6 << "-0";
    }
    void form()
    {
        QFETCH(double, value);
        QFETCH(char, format);
        QFETCH(int, precision);
        QFETCH(QString, text);
        QCOMPARE(NumberText::form(value, format, precision), text);
        QVERIFY(NumberText::isForm(text, format, precision));
        // The exact text of a number the form does not carry is not in the form.
        const QString exact = NumberText::exact(value, format, precision);
        QCOMPARE(NumberText::isForm(exact, format, precision), exact == text);
    }

    // Random doubles of any exponent come back bit for bit in every form, and only the form's own
    // text of a number is taken.
    void randomValues()
    {
        const quint32 seed = QRandomGenerator::global()->generate();
        QRandomGenerator random(seed);
        for (int i = 0; i < 2000; ++i) {
            quint64 bits = random.generate64();
            double value;
            std::memcpy(&value, &bits, sizeof value);
            if (!std::isfinite(value))
                continue;
            for (const auto &form : {qMakePair('g', 6), qMakePair('e', 10)}) {
                const QString made = NumberText::exact(value, form.first, form.second);
                const double back = made.toDouble();
                QVERIFY2(std::memcmp(&back, &value, sizeof value) == 0,
                         qPrintable(QStringLiteral("%1, seed %2").arg(made).arg(seed)));
            }
        }
        QVERIFY(!NumberText::isExact(QStringLiteral("1.000000"), 'g', 6));
        QVERIFY(!NumberText::isExact(QStringLiteral("1"), 'f', 6));
        QVERIFY(!NumberText::isExact(QStringLiteral("1.0000000000e+00x"), 'e', 10));
        QVERIFY(NumberText::isExact(QStringLiteral("1.0000000000e+00"), 'e', 10));
    }
};

TOVREL_TEST_MAIN(NumberTextTest)
#include "tst_numbertext.moc"
