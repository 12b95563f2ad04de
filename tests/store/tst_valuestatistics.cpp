// ValueStatistics: extremes with the first of equal values named, mean, population deviation and
// range over the rows of values the report analyses and the statistics page describe.
#include "TestMain.h"
#include "ValueStatistics.h"

#include <cmath>

class ValueStatisticsTest : public QObject
{
    Q_OBJECT
private slots:
    void ofValues_data();
    void ofValues();
    void emptyNamesNoIndex();
    void fedOneByOneEqualsOfTheList();
    void farFromZeroKeepsItsDeviation();
};

void ValueStatisticsTest::ofValues_data()
{
    QTest::addColumn<QList<double>>("values");
    QTest::addColumn<double>("max");
    QTest::addColumn<int>("maxAt");
    QTest::addColumn<double>("min");
    QTest::addColumn<int>("minAt");
    QTest::addColumn<double>("mean");
    QTest::addColumn<double>("deviation");
    QTest::addColumn<double>("range");
    QTest::newRow("1 2 3: population deviation")
        << QList<double>{1, 2, 3} << 3.0 << 2 << 1.0 << 0 << 2.0 << std::sqrt(2.0 / 3) << 2.0;
    QTest::newRow("1 3: deviation 1, not the sample's")
        << QList<double>{1, 3} << 3.0 << 1 << 1.0 << 0 << 2.0 << 1.0 << 2.0;
    QTest::newRow("all equal: the first named, no spread")
        << QList<double>{5, 5, 5} << 5.0 << 0 << 5.0 << 0 << 5.0 << 0.0 << 0.0;
    QTest::newRow("equal extremes: first of each")
        << QList<double>{2, 7, 1, 7, 1} << 7.0 << 1 << 1.0 << 2 << 3.6 << 2.8 << 6.0;
    QTest::newRow("one value") << QList<double>{-4.5} << -4.5 << 0 << -4.5 << 0 << -4.5 << 0.0 << 0.0;
    QTest::newRow("negatives only") << QList<double>{-3, -1, -2} << -1.0 << 1 << -3.0 << 0 << -2.0
                                    << std::sqrt(2.0 / 3) << 2.0;
}

void ValueStatisticsTest::ofValues()
{
    QFETCH(QList<double>, values);
    QFETCH(double, max);
    QFETCH(int, maxAt);
    QFETCH(double, min);
    QFETCH(int, minAt);
    QFETCH(double, mean);
    QFETCH(double, deviation);
    QFETCH(double, range);
    const ValueStatistics s = ValueStatistics::of(values);
    QCOMPARE(s.count(), values.size());
    QCOMPARE(s.max(), max);
    QCOMPARE(s.maxAt(), maxAt);
    QCOMPARE(s.min(), min);
    QCOMPARE(s.minAt(), minAt);
    QVERIFY2(std::abs(s.mean() - mean) <= 1e-12 * std::max(1.0, std::abs(mean)),
             qPrintable(QString::number(s.mean())));
    QVERIFY2(std::abs(s.deviation() - deviation) <= 1e-12 * std::max(1.0, deviation),
             qPrintable(QString::number(s.deviation(), 'g', 17)));
    QCOMPARE(s.range(), range);
}

void ValueStatisticsTest::emptyNamesNoIndex()
{
    const ValueStatistics s = ValueStatistics::of({});
    QVERIFY(s.isEmpty());
    QCOMPARE(s.maxAt(), -1);
    QCOMPARE(s.minAt(), -1);
    QCOMPARE(s.mean(), 0.0);
    QCOMPARE(s.deviation(), 0.0);
}

void ValueStatisticsTest::fedOneByOneEqualsOfTheList()
{
    // A channel's values over a segment are fed row by row; the result is that of the list.
    const QList<double> values{20.25, 19.5, 21.75, 21.75, 19.5, 20.0};
    ValueStatistics fed;
    for (double value : values)
        fed.add(value);
    const ValueStatistics listed = ValueStatistics::of(values);
    QCOMPARE(fed.maxAt(), listed.maxAt());
    QCOMPARE(fed.minAt(), listed.minAt());
    QCOMPARE(fed.mean(), listed.mean());
    QCOMPARE(fed.deviation(), listed.deviation());
    QCOMPARE(fed.maxAt(), 2);
    QCOMPARE(fed.minAt(), 1);
}

void ValueStatisticsTest::farFromZeroKeepsItsDeviation()
{
    // Readings of a resistance near 1e6 Ω varying by milliohms: a sum of squares minus the square of
    // the sum would lose every digit here.
    QList<double> values;
    for (int k = 0; k < 1000; ++k)
        values << 1e6 + (k % 2 == 0 ? 0.001 : -0.001);
    QVERIFY(std::abs(ValueStatistics::of(values).deviation() - 0.001) < 1e-9);
}

TOVREL_TEST_MAIN(ValueStatisticsTest)
#include "tst_valuestatistics.moc"
