// What the record-file import decides without its window: the interval field, the cut to a range,
// the alignment to a time grid, the grid times and the records it stores.
#include "ImportRows.h"
#include "TestMain.h"

namespace {

const QDateTime Origin(QDate(2026, 3, 1), QTime(8, 0));

// Rows at the given offsets in milliseconds from Origin; each row's one value names its offset.
QList<Struct_ImportRow> rowsAt(const QList<qint64> &offsets)
{
    // Each row's only value is its own offset as text, so valuesOf over a result shows which input
    // rows were taken, and align can rebuild each taken row's time from its value.
    QList<Struct_ImportRow> rows;
    for (qint64 offset : offsets)
        rows << Struct_ImportRow{Origin.addMSecs(offset), QStringList{QString::number(offset)}};
    return rows;
}

// Both ends are included: everySecond(0, 95) gives 96 offsets, 0, 1000, …, 95000.
QList<qint64> everySecond(int from, int to)
{
    QList<qint64> offsets;
    for (int s = from; s <= to; ++s)
        offsets << s * 1000;
    return offsets;
}

QStringList valuesOf(const QList<Struct_ImportRow> &rows)
{
    QStringList values;
    // Values are joined with a space, so a one-value row shows just its offset, and a row without
    // values shows as an empty string.
    for (const Struct_ImportRow &row : rows)
        values << row.Values.join(QLatin1Char(' '));
    return values;
}

} // namespace

class ImportRowsTest : public QObject
{
    Q_OBJECT
private slots:
    // Text is in seconds and the expected result in milliseconds. "1.005" gives 1005.0 and
    // "0.0015" gives 1.5, so intervalMs keeps fractions of a millisecond. Zero in any spelling, a
    // lone point, two points and empty text are refused.
    void interval_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<double>("ms");
        QTest::newRow("one second") << "1" << true << 1000.0;
        QTest::newRow("half") << "0.5" << true << 500.0;
        QTest::newRow("leading point") << ".25" << true << 250.0;
        QTest::newRow("decimal kept to the millisecond") << "1.005" << true << 1005.0;
        QTest::newRow("fraction of a millisecond") << "0.0015" << true << 1.5;
        QTest::newRow("zero") << "0" << false << 0.0;
        QTest::newRow("zero point zero") << "0.000" << false << 0.0;
        QTest::newRow("point") << "." << false << 0.0;
        QTest::newRow("two points") << "1.2.3" << false << 0.0;
        QTest::newRow("empty") << "" << false << 0.0;
    }
    void interval()
    {
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        QFETCH(double, ms);
        // The parsed value is compared only when the text is accepted; on refusal the test makes
        // no claim about it.
        double parsed = 0;
        QCOMPARE(ImportRows::intervalMs(text, parsed), accepted);
        if (accepted)
            QCOMPARE(parsed, ms);
    }

    // Positions count within the rows given; the values name the offsets of the rows taken.
    void align_data()
    {
        QTest::addColumn<QList<qint64>>("offsets");
        QTest::addColumn<qint64>("startMs");
        QTest::addColumn<double>("intervalMs");
        QTest::addColumn<bool>("aligned");
        // failedAt is a position within the rows given, not a grid step.
        QTest::addColumn<int>("failedAt");
        QTest::addColumn<QStringList>("taken");
        QStringList tens;
        for (int s = 0; s <= 90; s += 10)
            tens << QString::number(s * 1000);
        // The grid runs 0, 10, …, 90 s and every grid time has a row on it. The case still expects
        // failure, at position 91: the row at 91 s, the first past the last grid time.
        QTest::newRow("0..95 s every 10 s: trailing rows end too early")
            << everySecond(0, 95) << qint64(0) << 10000.0 << false << 91 << QStringList{};
        // Only the ten rows on grid times 0, 10, …, 90 s are taken; the 81 rows between them are
        // skipped.
        QTest::newRow("0..90 s every 10 s")
            << everySecond(0, 90) << qint64(0) << 10000.0 << true << 0 << tens;
        QTest::newRow("rows at grid times are taken") << QList<qint64>{0, 1000, 2000} << qint64(0) << 1000.0
                                                      << true << 0 << QStringList{"0", "1000", "2000"};
        // At grid time 10 s, row 10000 lies exactly on it, so 9900, 0.1 s before, is dropped.
        QTest::newRow("exact row beats a nearer candidate")
            << QList<qint64>{0, 9900, 10000} << qint64(0) << 10000.0 << true << 0
            << QStringList{"0", "10000"};
        // Around 10 s, 8200 is 1.8 s before and 11500 is 1.5 s after, so the closer one after is
        // taken.
        QTest::newRow("1.5 s after beats 1.8 s before") << QList<qint64>{0, 8200, 11500} << qint64(0)
                                                        << 10000.0 << true << 0 << QStringList{"0", "11500"};
        // 8500 and 11500 are both 1.5 s from 10 s. The earlier is taken, and 20000 lies on the
        // next grid time.
        QTest::newRow("1.5 s before ties 1.5 s after: the earlier")
            << QList<qint64>{0, 8500, 11500, 20000} << qint64(0) << 10000.0 << true << 0
            << QStringList{"0", "8500", "20000"};
        QTest::newRow("1.4 s before beats 1.5 s after")
            << QList<qint64>{0, 8600, 11500, 20000} << qint64(0) << 10000.0 << true << 0
            << QStringList{"0", "8600", "20000"};
        // 8100, 8900 and 9500 all lie before 10 s; only the last, closest one, is taken.
        QTest::newRow("later candidates replace earlier ones")
            << QList<qint64>{0, 8100, 8900, 9500} << qint64(0) << 10000.0 << true << 0
            << QStringList{"0", "9500"};
        // Reach is inclusive: with a 1 s step the row at 2000 is exactly 2 s from grid time 0 and
        // is still taken.
        QTest::newRow("2 s after is still in reach")
            << QList<qint64>{2000} << qint64(0) << 1000.0 << true << 0 << QStringList{"2000"};
        // 2001 is 1 ms past the 2 s reach of grid time 0, so alignment fails at the first row.
        QTest::newRow("first row more than 2 s after the start")
            << QList<qint64>{2001, 3000} << qint64(0) << 1000.0 << false << 0 << QStringList{};
        // With a 4 s step, grid time 4 s has 1000 three seconds before it and 7000 three seconds
        // after it, both out of reach; the failure is reported at position 1.
        QTest::newRow("a gap of more than 2 s around a grid time")
            << QList<qint64>{0, 1000, 7000} << qint64(0) << 4000.0 << false << 1 << QStringList{};
        // The grid is 400, 1400, 2400 ms; each taken row is 100 ms after a grid time. Row 0 lies
        // before the start and is not taken.
        QTest::newRow("grid from a start between rows")
            << QList<qint64>{0, 500, 1500, 2500} << qint64(400) << 1000.0 << true << 0
            << QStringList{"500", "1500", "2500"};
        // With a 1.5 ms step the grid is 0, 1.5, 3, 4.5, cut to 0, 1, 3, 4 ms. A row lies on each
        // of them.
        QTest::newRow("the fraction of a step is cut off")
            << QList<qint64>{0, 1, 3, 4} << qint64(0) << 1.5 << true << 0 << QStringList{"0", "1", "3", "4"};
        // An empty input counts as aligned, with nothing taken and failedAt 0.
        QTest::newRow("no rows") << QList<qint64>{} << qint64(0) << 1000.0 << true << 0 << QStringList{};
    }
    void align()
    {
        QFETCH(QList<qint64>, offsets);
        QFETCH(qint64, startMs);
        QFETCH(double, intervalMs);
        QFETCH(bool, aligned);
        QFETCH(int, failedAt);
        QFETCH(QStringList, taken);
        const ImportAlignment result =
            ImportRows::align(rowsAt(offsets), Origin.addMSecs(startMs), intervalMs);
        QCOMPARE(result.Aligned, aligned);
        QCOMPARE(result.FailedAt, failedAt);
        QCOMPARE(valuesOf(result.Rows), taken);
        // Taken rows keep their own times, not the grid times: 11500 stays at 11.5 s.
        for (const Struct_ImportRow &row : result.Rows)
            QCOMPARE(row.Time, Origin.addMSecs(row.Values.first().toLongLong()));
    }

    void range_data()
    {
        QTest::addColumn<QList<qint64>>("offsets");
        QTest::addColumn<qint64>("fromMs");
        QTest::addColumn<qint64>("toMs");
        QTest::addColumn<QStringList>("selected");
        // Both bounds are inclusive, so the rows at exactly 1000 and 2000 ms are selected.
        QTest::newRow("bounds included") << QList<qint64>{0, 1000, 2000, 3000} << qint64(1000) << qint64(2000)
                                         << QStringList{"1000", "2000"};
        // inRange does not sort: rows come back in file order.
        QTest::newRow("file order kept") << QList<qint64>{3000, 1000, 2000} << qint64(0) << qint64(5000)
                                         << QStringList{"3000", "1000", "2000"};
        QTest::newRow("none inside") << QList<qint64>{0, 5000} << qint64(1000) << qint64(2000)
                                     << QStringList{};
    }
    void range()
    {
        QFETCH(QList<qint64>, offsets);
        QFETCH(qint64, fromMs);
        QFETCH(qint64, toMs);
        QFETCH(QStringList, selected);
        QCOMPARE(valuesOf(ImportRows::inRange(ImportRowStore::fromRows(rowsAt(offsets)),
                                              Origin.addMSecs(fromMs), Origin.addMSecs(toMs))),
                 selected);
    }

    void timeRangeAndFirstInterval()
    {
        QDateTime start;
        QDateTime end;
        double ms = -7;
        // An empty store has no range and returns false.
        QVERIFY(!ImportRows::timeRange(ImportRowStore(), start, end));
        // A single row gives no interval: firstInterval returns false and leaves ms at the -7 it
        // had.
        QVERIFY(!ImportRows::firstInterval(ImportRowStore::fromRows(rowsAt({5000})), ms));
        QCOMPARE(ms, -7.0);
        const ImportRowStore rows = ImportRowStore::fromRows(rowsAt({3000, 1250, 9000, 2000}));
        // The range is the earliest and latest time whatever the order: 1250 and 9000, not the
        // first and last rows.
        QVERIFY(ImportRows::timeRange(rows, start, end));
        QCOMPARE(start, Origin.addMSecs(1250));
        QCOMPARE(end, Origin.addMSecs(9000));
        // The first interval is the second row minus the first, 1250 − 3000 = −1750, returned as
        // it is even though it is negative.
        QVERIFY(ImportRows::firstInterval(rows, ms));
        QCOMPARE(ms, -1750.0);
    }

    // A measured or selected interval wins over the field; where it is not above zero, the field
    // counts, and is refused as a typed "0" is.
    void projectInterval_data()
    {
        QTest::addColumn<bool>("measured");
        QTest::addColumn<double>("known");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<double>("ms");
        QTest::newRow("measured") << true << 250.0 << "7" << true << 250.0;
        // A known interval of zero or less falls back to the typed field, read in seconds: "7"
        // gives 7000 ms.
        QTest::newRow("measured 0: two rows of one time, the field") << true << 0.0 << "7" << true << 7000.0;
        QTest::newRow("measured negative: second row earlier, the field")
            << true << -4000.0 << "0.5" << true << 500.0;
        QTest::newRow("measured 0, field 0") << true << 0.0 << "0" << false << 0.0;
        QTest::newRow("measured negative, field .") << true << -4000.0 << "." << false << 0.0;
        QTest::newRow("none measured: the field") << false << 0.0 << "2.5" << true << 2500.0;
        QTest::newRow("none measured, field 0") << false << 0.0 << "0" << false << 0.0;
    }
    void projectInterval()
    {
        QFETCH(bool, measured);
        QFETCH(double, known);
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        QFETCH(double, ms);
        double interval = 0;
        QCOMPARE(ImportRows::projectInterval(measured ? std::optional<double>(known) : std::nullopt, typed,
                                             interval),
                 accepted);
        if (accepted)
            QCOMPARE(interval, ms);
    }

    // Row i gets start + i × interval, the fraction of a millisecond cut off; values stay.
    void gridTimes_data()
    {
        // Each time is start + i × interval, cut, not rounded. With 333.3333 ms: 0, 333.3333 →
        // 333, 666.6666 → 666, 999.9999 → 999.
        QTest::addColumn<double>("intervalMs");
        QTest::addColumn<QList<qint64>>("times");
        QTest::newRow("whole seconds") << 1000.0 << QList<qint64>{0, 1000, 2000, 3000};
        QTest::newRow("1.5 ms") << 1.5 << QList<qint64>{0, 1, 3, 4};
        QTest::newRow("333.3333 ms") << 333.3333 << QList<qint64>{0, 333, 666, 999};
    }
    void gridTimes()
    {
        QFETCH(double, intervalMs);
        QFETCH(QList<qint64>, times);
        // The rows' own times (5 … 4000 ms) play no part; only their order and values carry over.
        const QList<Struct_ImportRow> rows = rowsAt({5, 1700, 1800, 4000});
        // The start lies 20 ms before Origin, so the offsets are measured from the start, not from
        // the rows.
        const QDateTime start = Origin.addMSecs(-20);
        const QList<Struct_ImportRow> timed =
            ImportRows::gridTimes(ImportRowStore::fromRows(rows), start, intervalMs).rows();
        QCOMPARE(valuesOf(timed), valuesOf(rows));
        QList<qint64> offsets;
        for (const Struct_ImportRow &row : timed)
            offsets << start.msecsTo(row.Time);
        QCOMPARE(offsets, times);
    }

    void projectFields()
    {
        ImportSource source;
        source.Name = "Tank 'A'";
        source.Logger.Model = "VQ20-NTC-V2";
        source.Logger.Serial = "SN-7";
        source.Labels = QStringList{"1", "15", "16"};
        source.Units = QStringList{"℃", "℃", "%RH"};
        const QDateTime saved(QDate(2026, 3, 2), QTime(9, 30, 5));
        // The interval 1234567 ms becomes "1234.57" seconds, six significant digits as
        // intervalText gives. StartTime drops the 250 ms.
        const Tool::Struct_Parameters p = ImportRows::project(source, Origin.addMSecs(250), 1234567.0, saved);
        QCOMPARE(p.Name, QString("Tank 'A'"));
        QCOMPARE(p.SaveTime, QString("2026-03-02 09:30:05"));
        QCOMPARE(p.StartTime, QString("2026-03-01 08:00:00"));
        QCOMPARE(p.Model, QStringList{"VQ20-NTC-V2"});
        QCOMPARE(p.Serial, QStringList{"SN-7"});
        QCOMPARE(p.SignalMode, QStringList{"导入"});
        QCOMPARE(p.Signal1, QStringList{"Auto"});
        QCOMPARE(p.Signal2, QStringList{"Auto"});
        QCOMPARE(p.Rate, QStringList{"Auto"});
        QCOMPARE(p.Interval, QString("1234.57"));
        QCOMPARE(p.Channel, source.Labels);
        // Each per-channel list has one entry per label, three here, while Model, Serial, Rate and
        // the signal fields hold a single entry.
        const QStringList autos{"Auto", "Auto", "Auto"};
        QCOMPARE(p.Setting1, autos);
        QCOMPARE(p.Setting2, autos);
        QCOMPARE(p.Setting3, autos);
        QCOMPARE(p.Unit, source.Units);
        QCOMPARE(p.DisplayUnit, source.Units);
        QCOMPARE(p.Offset_M, (QStringList{"1", "1", "1"}));
        QCOMPARE(p.Offset_B, (QStringList{"0", "0", "0"}));
    }

    void intervalText_data()
    {
        QTest::addColumn<double>("ms");
        QTest::addColumn<QString>("text");
        QTest::newRow("one second") << 1000.0 << "1";
        QTest::newRow("quarter") << 250.0 << "0.25";
        QTest::newRow("six digits") << 1234567.0 << "1234.57";
        // 12345678000 ms is 12345678 s, which six significant digits write as "1.23457e+07".
        QTest::newRow("large") << 12345678000.0 << "1.23457e+07";
    }
    void intervalText()
    {
        QFETCH(double, ms);
        QFETCH(QString, text);
        QCOMPARE(ImportRows::intervalText(ms), text);
    }

    // The compact store gives back every row as appended: its time to the millisecond and each
    // value text whole, whatever it holds, also when rows hold different numbers of values.
    void storeKeepsRows()
    {
        // The rows span a time a day and 1 ms before Origin, one a year after it, a comma inside a
        // value, long and non-Latin texts, a NUL character, and rows with three, one and no
        // values.
        const QList<Struct_ImportRow> rows{
            {Origin.addMSecs(1), {"20.125", "-1000", "1.000000E+02"}},
            {Origin.addMSecs(-86400001), {"", "a,b", "℃ 铂电阻"}},
            {Origin, {QString(300, QLatin1Char('x')), QString(20000, QChar(0x6e29)), QString(QChar(0))}},
            {Origin.addYears(1), {"only one"}},
            {Origin.addMSecs(2), {}},
        };
        const ImportRowStore store = ImportRowStore::fromRows(rows);
        QCOMPARE(store.size(), rows.size());
        for (int i = 0; i < rows.size(); ++i) {
            QCOMPARE(store.time(i), rows.at(i).Time);
            // Comparing the formatted text as well as the QDateTime checks that the millisecond
            // part survives the store.
            QCOMPARE(store.time(i).toString("yyyy-MM-dd hh:mm:ss.zzz"),
                     rows.at(i).Time.toString("yyyy-MM-dd hh:mm:ss.zzz"));
            // msecs(i) is the epoch-millisecond form of the same stored time.
            QCOMPARE(store.msecs(i), rows.at(i).Time.toMSecsSinceEpoch());
            QCOMPARE(store.values(i), rows.at(i).Values);
        }
        QCOMPARE(store.rows().size(), rows.size());
        QCOMPARE(store.rows().at(2).Values, rows.at(2).Values);
    }

    // A copy shares the rows until one of the two appends; the other keeps what it had.
    void storeCopiesApart()
    {
        ImportRowStore first = ImportRowStore::fromRows(rowsAt({0, 1000}));
        // Both stores start with the same two rows. Each append below affects only the store it is
        // called on.
        ImportRowStore second = first;
        second.append(Origin.addSecs(2), {"2000"});
        first.append(Origin.addSecs(9), {"9000"});
        QCOMPARE(valuesOf(first.rows()), (QStringList{"0", "1000", "9000"}));
        QCOMPARE(valuesOf(second.rows()), (QStringList{"0", "1000", "2000"}));
    }

    // Value texts are stored as read; a short record's missing values as the placeholder.
    void samples_data()
    {
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QStringList>("stored");
        QTest::newRow("as read") << QStringList{"20.1", "1e2", "-1000"}
                                 << QStringList{"20.1", "1e2", "-1000"};
        // Missing values are filled with "-1000" up to the count given as sample's last argument,
        // 3 here.
        QTest::newRow("short record") << QStringList{"20.1"} << QStringList{"20.1", "-1000", "-1000"};
        QTest::newRow("no value") << QStringList{} << QStringList{"-1000", "-1000", "-1000"};
    }
    void samples()
    {
        QFETCH(QStringList, values);
        QFETCH(QStringList, stored);
        // The second row is earlier than the first: sample takes a row by its index, with that
        // row's own time.
        const QList<Struct_ImportRow> rows{{Origin.addMSecs(125), values},
                                           {Origin, QStringList{"1", "2", "3"}}};
        const ImportRowStore store = ImportRowStore::fromRows(rows);
        const QList<Tool::Struct_ParametersData> list{ImportRows::sample("P", store, 0, 3),
                                                      ImportRows::sample("P", store, 1, 3)};
        // Name is the project name passed in, the same for every sample.
        QCOMPARE(list.at(0).Name, QString("P"));
        QCOMPARE(list.at(0).Time, Origin.addMSecs(125));
        QCOMPARE(list.at(0).Data, stored);
        QCOMPARE(list.at(1).Data, (QStringList{"1", "2", "3"}));
    }
};

TOVREL_TEST_MAIN(ImportRowsTest)
#include "tst_importrows.moc"
