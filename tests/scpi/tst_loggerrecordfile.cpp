// Import of the loggers' own CSV record files: every form the VQ20 second-generation models store,
// read from fixture files, and damaged files written into the scratch folder.
#include "RecordFiles.h"
#include "RecordImport.h"
#include "ScpiLoggers.h"
#include "TestMain.h"

namespace {
using namespace tovrel::test;

struct Imported
{
    bool opened = false;
    QStringList channels; // "number unit"
    QStringList rows;     // "time value value ..."
    QString outcome;      // "end" or "fail"
};

// The import as the page makes it, its channels and rows written out for comparison.
Imported import(ScpiCollection &driver, const QString &path)
{
    // RecordImport does the reading; only its opened flag, channels, times, rows and complete flag
    // are used here, and each row is paired with the time at the same index.
    const tovrel::test::RecordImport read(driver, path);
    Imported result;
    result.opened = read.opened;
    for (const Struct_Channel &c : read.channels)
        result.channels << QString::number(c.Number) + QLatin1Char(' ') + c.Unit;
    // Each row becomes its time with milliseconds followed by the values as text, joined by
    // spaces. For example "2026-12-01 10:00:01.125 20.2 -5 999.75" keeps "-5" and "1e2" exactly as
    // the file wrote them.
    for (int i = 0; i < read.rows.size(); ++i)
        result.rows << (QStringList{read.times.at(i).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"))} +
                        read.rows.at(i))
                           .join(' ');
    // A file that failed to open leaves the outcome empty, which is why rows expecting
    // opened=false also expect "".
    if (read.opened)
        result.outcome = read.complete ? QStringLiteral("end") : QStringLiteral("fail");
    return result;
}

// The import of `path` as `expected` says.
void checkImport(ScpiCollection &driver, const QString &path, const Imported &expected)
{
    const Imported imported = import(driver, path);
    // QCOMPARE returns only from this helper, not from the calling test, so a caller that goes on
    // afterwards must check QTest::currentTestFailed() itself.
    QCOMPARE(imported.opened, expected.opened);
    QCOMPARE(imported.channels, expected.channels);
    QCOMPARE(imported.rows, expected.rows);
    QCOMPARE(imported.outcome, expected.outcome);
}

// The driver of the running row's model.
std::unique_ptr<ScpiCollection> rowDriver()
{
    // QFETCH reads the current data row, so this works only inside a test function whose data has
    // a "model" column. driverFor returns a factory, which is called at once.
    QFETCH(QString, model);
    return driverFor(model)();
}

// The running row's channels and rows, and how the import ends.
Imported rowImport(bool opened, const QString &outcome)
{
    // Needs "channels" and "rows" columns in the running row; fixtures_data and damaged_data both
    // provide them.
    QFETCH(QStringList, channels);
    QFETCH(QStringList, rows);
    return {opened, channels, rows, outcome};
}
} // namespace

class LoggerRecordFileTest : public QObject
{
    Q_OBJECT
private slots:
    void fixtures_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("channels");
        QTest::addColumn<QStringList>("rows");
        // Units are compared as the driver reports them ("℃", "Ω"), not as the file spells them.
        const QStringList common{"1 ℃", "2 ℃", "3 Ω"};
        const QStringList commonRows{"2026-12-01 10:00:00.125 20.1 20.25 1000.5",
                                     "2026-12-01 10:00:01.125 20.2 -5 999.75",
                                     "2026-12-01 10:00:02.000 20.3 1e2 1001"};
        // The thermistor and platinum models read the same file to the same result.
        QTest::newRow("thermistor") << NTC << "common.csv" << common << commonRows;
        QTest::newRow("platinum") << RTD << "common.csv" << common << commonRows;
        QTest::newRow("humidity") << HT << "humidity.csv" << QStringList{"1 ℃", "15 ℃", "16 %RH"}
                                  << QStringList{"2026-12-02 08:00:00.000 21.5 21.75 45.2",
                                                 "2026-12-02 08:00:10.000 21.6 21.8 45.9"};
        QTest::newRow("humidity pairs")
            << HT8 << "humidity_pairs.csv" << QStringList{"1 ℃", "2 %RH", "3 ℃", "4 %RH"}
            << QStringList{"2026-12-03 09:30:00.000 22.1 50.5 22.3 51",
                           "2026-12-03 09:30:05.000 22.2 50.7 22.4 51.2"};
        const QStringList tcRows{"2026-12-04 12:00:00.500 350.25 351.5 101.325",
                                 "2026-12-04 12:00:01.500 350.5 -1000 101.4"};
        // VS and TC share the thermocouple file, where channel 69 carries pressure in KPa.
        QTest::newRow("VS") << VS << "thermocouple.csv" << QStringList{"1 ℃", "2 ℃", "69 KPa"} << tcRows;
        QTest::newRow("TC") << TC << "thermocouple.csv" << QStringList{"1 ℃", "2 ℃", "69 KPa"} << tcRows;
    }
    void fixtures()
    {
        QFETCH(QString, file);
        const auto driver = rowDriver();
        checkImport(*driver, recordPath(file), rowImport(true, QStringLiteral("end")));
        // Without this early return, the reread below would run after a failed comparison inside
        // checkImport.
        if (QTest::currentTestFailed())
            return;
        // Nothing left: the next call ends again.
        QList<Struct_Channel> list;
        QVERIFY(driver->OpenCSV(recordPath(file), list));
        QDateTime time;
        QStringList values;
        // Drains the file; the loop stops on a failed call or on an empty value list, which marks
        // the end.
        while (driver->GetCSVData(time, values) && !values.isEmpty()) {
        }
        // Once the end is reached, a further call still succeeds and still gives no values, so the
        // end repeats.
        QVERIFY(driver->GetCSVData(time, values));
        QVERIFY(values.isEmpty());
        QVERIFY(driver->CloseCSV());
    }

    void damaged_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("opened");
        QTest::addColumn<QStringList>("channels");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("outcome");
        const QByteArray header("Record,Time,Ch1(C),Ch2(C)\n");
        // The VS header ends in a Sign column, and vsRow ends in a comma where withLineCheck
        // appends the line's check.
        const QByteArray vsHeader("Record,Time,Ch1(C),Ch69(KPa),Sign\n");
        const QByteArray vsRow("1,2026-12-04 12:00:00.500,350.25,101.3,");
        // An empty file, a foreign first column or a header shorter than three fields refuses to
        // open, so there are no channels and the outcome stays empty.
        QTest::newRow("empty file") << NTC << QByteArray() << false << QStringList{} << QStringList{} << "";
        QTest::newRow("foreign header")
            << NTC << QByteArray("No,Time,Ch1(C)\n") << false << QStringList{} << QStringList{} << "";
        QTest::newRow("header too short")
            << NTC << QByteArray("Record,Time\n1,x\n") << false << QStringList{} << QStringList{} << "";
        // A header with no ChN column still opens, with zero channels, and its data row produces
        // nothing.
        QTest::newRow("no channel columns")
            << NTC << QByteArray("Record,Time,Remark\n1,2026-12-01 10:00:00.000,x\n") << true << QStringList{}
            << QStringList{} << "end";
        // Ch2 is read from the fifth field, past the Remark column, so its value is 2.5 and not
        // "note".
        QTest::newRow("extra column keeps positions")
            << NTC
            << QByteArray("Record,Time,Ch1(C),Remark,Ch2(%RH)\n1,2026-12-01 10:00:00.000,1.5,note,2.5\n")
            << true << QStringList{"1 ℃", "2 %RH"} << QStringList{"2026-12-01 10:00:00.000 1.5 2.5"} << "end";
        // A value that is not a number is replaced by -1000 rather than failing the row.
        QTest::newRow("value no number")
            << NTC << header + "1,2026-12-01 10:00:00.000,-,2.5\n"
            << true << QStringList{"1 ℃", "2 ℃"} << QStringList{"2026-12-01 10:00:00.000 -1000 2.5"} << "end";
        // Rows already read are kept, and the short second row ends the import as "fail".
        QTest::newRow("row short of channels")
            << NTC << header + "1,2026-12-01 10:00:00.000,1.5,2.5\n2,2026-12-01 10:00:01.000,1.5\n"
            << true << QStringList{"1 ℃", "2 ℃"} << QStringList{"2026-12-01 10:00:00.000 1.5 2.5"} << "fail";
        QTest::newRow("row of two fields") << NTC << header + "1,2026-12-01 10:00:00.000\n"
                                           << true << QStringList{"1 ℃", "2 ℃"} << QStringList{} << "fail";
        QTest::newRow("bad time") << NTC << header + "1,2026/12/01 10:00:00,1,2\n"
                                  << true << QStringList{"1 ℃", "2 ℃"} << QStringList{} << "fail";
        // A channel column without a unit opens with an empty unit, giving "5 " with a trailing
        // space.
        QTest::newRow("unit missing") << NTC << QByteArray("Record,Time,Ch5,Ch7(%RH)\n") << true
                                      << QStringList{"5 ", "7 %RH"} << QStringList{} << "end";
        // Numbering a channel the model lacks, or channel 0, refuses the whole file. The next row
        // shows the same for the paired humidity model.
        QTest::newRow("channel the logger does not have")
            << NTC << QByteArray("Record,Time,Ch1(C),Ch12(C)\n1,2026-12-01 10:00:00.000,1,2\n") << false
            << QStringList{} << QStringList{} << "";
        QTest::newRow("channel 0") << NTC
                                   << QByteArray("Record,Time,Ch0(C),Ch1(C)\n1,2026-12-01 10:00:00.000,1,2\n")
                                   << false << QStringList{} << QStringList{} << "";
        QTest::newRow("channel 0 of a probe pair")
            << HT8 << QByteArray("Record,Time,Ch0(C),Ch1(%RH)\n1,2026-12-01 10:00:00.000,1,2\n") << false
            << QStringList{} << QStringList{} << "";
        // The first row, written without milliseconds, reads as .000. The second, which has
        // milliseconds, yields no row, yet the import still ends as "end".
        QTest::newRow("humidity time with milliseconds")
            << HT
            << QByteArray("Record,Time,Ch1(C)\n1,2026-12-02 08:00:00,21.5\n2,2026-12-02 08:00:01.000,21\n")
            << true << QStringList{"1 ℃"} << QStringList{"2026-12-02 08:00:00.000 21.5"} << "end";
        // Upper-casing the line with its check makes the check fail, and so does a "00" check in
        // the next row.
        QTest::newRow("check upper case") << VS << vsHeader + withLineCheck(vsRow).toUpper() + "\n"
                                          << true << QStringList{"1 ℃", "69 KPa"} << QStringList{} << "fail";
        QTest::newRow("check wrong") << VS << vsHeader + vsRow + "00\n"
                                     << true << QStringList{"1 ℃", "69 KPa"} << QStringList{} << "fail";
        // A last line with a valid check but no newline is still read.
        QTest::newRow("last line without end")
            << VS << vsHeader + withLineCheck(vsRow) + "\n" + withLineCheck(vsRow) << true
            << QStringList{"1 ℃", "69 KPa"}
            << QStringList{"2026-12-04 12:00:00.500 350.25 101.3", "2026-12-04 12:00:00.500 350.25 101.3"}
            << "end";
        QTest::newRow("last line without end, check wrong")
            << VS << vsHeader + withLineCheck(vsRow) + "\n" + vsRow + "00" << true
            << QStringList{"1 ℃", "69 KPa"} << QStringList{"2026-12-04 12:00:00.500 350.25 101.3"} << "fail";
        // A blank line, or a line of one byte, is too short to hold a check, so the import fails.
        QTest::newRow("line too short for check")
            << VS << vsHeader + "\n"
            << true << QStringList{"1 ℃", "69 KPa"} << QStringList{} << "fail";
        QTest::newRow("line of one byte") << VS << vsHeader + "1\n"
                                          << true << QStringList{"1 ℃", "69 KPa"} << QStringList{} << "fail";
    }
    void damaged()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, opened);
        QFETCH(QString, outcome);
        // Each content is written to its own file in the scratch folder before the import.
        checkImport(*rowDriver(), writeRecordFile(content), rowImport(opened, outcome));
    }

    // Files as each simulated logger stores them, every channel of the model, read back whole.
    void simulatedFiles_data()
    {
        QTest::addColumn<QString>("model");
        for (const LoggerModel &variant : variants())
            QTest::newRow(qPrintable(variant.model)) << variant.model;
    }
    void simulatedFiles()
    {
        QFETCH(QString, model);
        const auto driver = rowDriver();
        QList<QPair<int, QString>> channels;
        QStringList expectedChannels;
        for (const QString &number : driver->GetChannelNumbers()) {
            // Each channel's unit is the last unit listed for the first type the driver offers on
            // that channel.
            const QString unit = driver->GetUnitList(driver->GetTypeList(number.toInt()).first()).last();
            channels << qMakePair(number.toInt(), unit);
            expectedChannels << number + QLatin1Char(' ') + unit;
        }
        QList<ScpiSim::RecordRow> rows;
        QStringList expectedRows;
        // The four rows are one second apart starting at 23:59:58, so they cross midnight into 1
        // December, at 00:00:00 and 00:00:01.
        const QDateTime start(QDate(2026, 11, 30), QTime(23, 59, 58));
        for (int r = 0; r < 4; ++r) {
            ScpiSim::RecordRow row{start.addSecs(r), {}};
            for (int c = 0; c < channels.size(); ++c)
                row.values << QString::number(r * 100 + c * 0.25 - 3.5);
            rows << row;
            expectedRows << (QStringList{row.time.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"))} +
                             row.values)
                                .join(QLatin1Char(' '));
        }
        // ScpiSim::recordFile builds the file as the simulated logger stores it, and
        // writeRecordFile saves it and returns its path.
        checkImport(*driver, writeRecordFile(ScpiSim::recordFile(model, channels, rows)),
                    {true, expectedChannels, expectedRows, QStringLiteral("end")});
    }

    void missingFile()
    {
        CollectionVQ20_RTD_V2 driver;
        QList<Struct_Channel> channels;
        // A path that does not exist fails to open and adds nothing to the list, and CloseCSV
        // still reports success afterwards.
        QVERIFY(!driver.OpenCSV(QStringLiteral("no-such-file.csv"), channels));
        QVERIFY(channels.isEmpty());
        QVERIFY(driver.CloseCSV());
    }

    // A second file opened into the same list reads only its own columns.
    void secondFileCountsItsOwnChannels()
    {
        CollectionVQ20_NTC_V2 driver;
        QList<Struct_Channel> channels;
        QVERIFY(driver.OpenCSV(recordPath(QStringLiteral("common.csv")), channels));
        QVERIFY(driver.CloseCSV());
        QVERIFY(
            driver.OpenCSV(writeRecordFile("Record,Time,Ch4(C)\n1,2026-12-01 10:00:00.000,4.5\n"), channels));
        QCOMPARE(channels.size(), 4);
        QDateTime time;
        QStringList values;
        QVERIFY(driver.GetCSVData(time, values));
        // The data still holds only the second file's one column.
        QCOMPARE(values, QStringList{"4.5"});
        QVERIFY(driver.CloseCSV());
    }
};

TOVREL_TEST_MAIN(LoggerRecordFileTest)
#include "tst_loggerrecordfile.moc"
