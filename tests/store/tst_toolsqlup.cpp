/*
 * Tests ToolSqlUp, which offers to import an older-generation SQLite file into the current store
 * and then moves that file aside. Each test starts from an empty store with neither file present.
 * It writes an old database through its own connection, calls Start with a question callback that
 * counts how often it was asked, and then checks the answer count, the rows in Collection,
 * Parameters and ParametersData, and which file name exists afterwards. Failure cases inject
 * trigger refusals, damaged files, a nested second start and a crashed child process.
 */
#include "StoreTestDb.h"
#include "TestMain.h"
#include "Tool.h"
#include "Vocabulary.h"

using namespace tovrel::test;

namespace {

// OldFile is the name ToolSqlUp looks for, and MovedFile is where it ends up once the offer is
// settled. Tests read whether the offer is still open from which of the two exists.
const QString OldFile = QStringLiteral("DAQ-VQX0.db3");
const QString MovedFile = QStringLiteral("DAQ-V1.db3");

// Opens the file under the connection name "fixture" and runs the statements in order. It returns
// false if opening or any statement failed. Because of the `ok &&` short-circuit, statements after
// the first failure are never executed.
bool runOn(const QString &file, const QStringList &statements)
{
    bool ok = true;
    {
        // The handle lives in an inner scope so it is destroyed before removeDatabase; Qt warns
        // when a connection is removed while a handle to it is still alive.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fixture"));
        db.setDatabaseName(file);
        ok = db.open();
        for (const QString &sql : statements) {
            QSqlQuery query(db);
            ok = ok && query.exec(sql);
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("fixture"));
    return ok;
}

// The previous generation's database: two devices (none without them), two projects, three samples.
bool writeOldDatabase(bool withSamples = true, bool withDevices = true)
{
    // The old schema keeps numbers and lists as text. 'B''2' is SQL quoting for the serial B'2,
    // and the Interval 'abc' is non-numeric; the import test expects that device's Interval stored
    // as "0".
    QStringList statements{
        "CREATE TABLE AcquisitionDevice(Id INTEGER, Model TEXT, Serial TEXT, Interval TEXT, Rate TEXT, "
        "Other TEXT, SignalMode TEXT, Signal1 TEXT, Signal2 TEXT)"};
    if (withDevices)
        statements
            << "insert into AcquisitionDevice values (1,'VQ20','A1','0.5','快速','x','串口','COM3','9600')"
            << "insert into AcquisitionDevice values (2,'VQ30','B''2','abc','标准','x','网络','127.0.0.1','502')";
    // Parameters columns are positional. In 'Run 1' the serials are split by ';' and the other
    // per-device lists by ','. So 'A1;B''2' becomes {"A1","B'2"} and '1-1,2-1' becomes two
    // channels. 'Empty' has one device, no end time, no channel and no unit.
    statements << "CREATE TABLE Parameters(c0 TEXT,c1 TEXT,c2 TEXT,c3 TEXT,c4 TEXT,c5 TEXT,c6 TEXT,c7 TEXT,c8 TEXT,"
        "c9 TEXT,c10 TEXT,c11 TEXT,c12 TEXT,c13 TEXT,c14 TEXT)"
               << "insert into Parameters values ('Run 1','2020-01-01 08:00:00','2020-01-01 08:00:05','n','n',"
        "'VQ20,VQ30','A1;B''2','0.5','快速,标准','串口,网络','COM3,127.0.0.1','9600,502','n','1-1,2-1','℃,V'"
        ")"
               << "insert into Parameters values ('Empty','2020-01-02 "
        "08:00:00','','n','n','VQ20','A1','1','快速','串口',"
        "'COM3','9600','n','','')";
    // The two 'Run 1' samples are inserted out of time order (06.500 before 05.250); the import
    // test expects getParametersData to return 05.250 first. The 'Empty' sample makes three rows
    // in all.
    if (withSamples) {
        statements << "CREATE TABLE ParametersData(Name TEXT, Time TEXT, Data TEXT)"
                   << "insert into ParametersData values ('Run 1','2020-01-01 08:00:06.500','1.5,2.5')"
                   << "insert into ParametersData values ('Run 1','2020-01-01 08:00:05.250','1.0,2.0')"
                   << "insert into ParametersData values ('Empty','2020-01-02 08:00:00.000','')";
    }
    return runOn(OldFile, statements);
}

// Gives a fixed answer and counts how often it was asked. question() captures this, so the Prompt
// must outlive every Start call that uses its callback.
struct Prompt
{
    bool answer;
    int asked = 0;
    ToolSqlUp::ImportQuestion question()
    {
        return [this] {
            ++asked;
            return answer;
        };
    }
};

// Counts rows of a store table on the default connection. The table name is concatenated into the
// SQL, so only the fixed names used here are passed.
int count(const QString &table)
{
    return storedRows("select count(*) from " + table).first().first().toInt();
}

} // namespace

class ToolSqlUpTest : public QObject
{
    Q_OBJECT
private slots:
    // Removing both files makes every test set up explicitly whether an old or moved file exists;
    // the fresh database gives an empty store.
    void init()
    {
        QFile::remove(OldFile);
        QFile::remove(MovedFile);
        QVERIFY(openFreshDatabase());
    }
    void cleanupTestCase() { closeDefaultDatabase(); }

    // With no devices in the store, the offer is asked once. Accepting it converts text to typed
    // values ('0.5' to 0.5, and the Chinese rate words to Vocabulary terms). Settings and offsets
    // the old file lacks are filled per device with Auto, 1 and 0.
    void offerAndImportWhenNoDevices()
    {
        QVERIFY(writeOldDatabase());
        Prompt yes{true};
        QVERIFY(ToolSqlUp().Start(yes.question()));
        QCOMPARE(yes.asked, 1);
        QVERIFY(!QFile::exists(OldFile));
        QVERIFY(QFile::exists(MovedFile));

        QList<Tool::Struct_Collection> devices;
        QVERIFY(Tool::getCollection(devices));
        QCOMPARE(devices.size(), 2);
        QCOMPARE(devices.at(0).Serial, QString("A1"));
        QCOMPARE(devices.at(0).Interval, 0.5);
        QCOMPARE(devices.at(0).Signal1, QString("COM3"));
        QVERIFY(devices.at(0).CHSerial.isEmpty());
        QCOMPARE(devices.at(1).Serial, QString("B'2"));
        QCOMPARE(devices.at(1).Rate, QString(Vocabulary::Standard));
        QCOMPARE(storedRows("select Interval from Collection where Serial = 'B''2'").first().first(),
                 QString("0"));

        Tool::Struct_Parameters run;
        Tool::Rows rows = Tool::Rows::None;
        QVERIFY(Tool::getParameters(run, "Run 1", rows));
        QCOMPARE(rows, Tool::Rows::One);
        QCOMPARE(run.Serial, (QStringList{"A1", "B'2"}));
        QCOMPARE(run.Rate, (QStringList{Vocabulary::Fast, Vocabulary::Standard}));
        QCOMPARE(run.Signal2, (QStringList{"9600", "502"}));
        QCOMPARE(run.Interval, QString("0.5"));
        QCOMPARE(run.Channel, (QStringList{"1-1", "2-1"}));
        QCOMPARE(run.Setting3, (QStringList{"Auto", "Auto"}));
        QCOMPARE(run.Offset_M, (QStringList{"1", "1"}));
        QCOMPARE(run.Offset_B, (QStringList{"0", "0"}));
        QCOMPARE(run.DisplayUnit, (QStringList{Vocabulary::Celsius, "V"}));

        Tool::Struct_Parameters empty;
        QVERIFY(Tool::getParameters(empty, "Empty", rows));
        QCOMPARE(rows, Tool::Rows::One);
        // An empty channel text yields one empty entry, and defaults get one entry, matching the
        // run's single device.
        QCOMPARE(empty.Channel, QStringList{""});
        QCOMPARE(empty.Setting1, QStringList{"Auto"});
        QCOMPARE(empty.Offset_M, QStringList{"1"});
        QCOMPARE(empty.Offset_B, QStringList{"0"});

        QList<Tool::Struct_ParametersData> samples;
        QVERIFY(Tool::getParametersData(samples, "Run 1"));
        QCOMPARE(samples.size(), 2);
        QCOMPARE(samples.first().Time.toString("yyyy-MM-dd hh:mm:ss.zzz"),
                 QString("2020-01-01 08:00:05.250"));
        QCOMPARE(samples.last().Data, (QStringList{"1.5", "2.5"}));

        // The old file is gone after the import, so a later start asks nothing and adds no rows.
        Prompt again{true};
        QVERIFY(ToolSqlUp().Start(again.question()));
        QCOMPARE(again.asked, 0);
        QCOMPARE(count("Collection"), 2);
    }

    // Declining still moves the file, so the offer is settled and not asked again.
    void declinedOfferIsNotRepeated()
    {
        QVERIFY(writeOldDatabase());
        Prompt no{false};
        QVERIFY(ToolSqlUp().Start(no.question()));
        QCOMPARE(no.asked, 1);
        QVERIFY(QFile::exists(MovedFile));
        QCOMPARE(count("Collection"), 0);
        Prompt again{true};
        QVERIFY(ToolSqlUp().Start(again.question()));
        QCOMPARE(again.asked, 0);
    }

    // An existing device suppresses the question, but the old file is still moved aside and
    // nothing is imported.
    void noOfferWhenDevicesExist()
    {
        Tool::Struct_Collection device;
        device.Serial = "present";
        QVERIFY(Tool::addCollection(device));
        QVERIFY(writeOldDatabase());
        Prompt yes{true};
        QVERIFY(ToolSqlUp().Start(yes.question()));
        QCOMPARE(yes.asked, 0);
        QVERIFY(!QFile::exists(OldFile));
        QVERIFY(QFile::exists(MovedFile));
        QCOMPARE(count("Collection"), 1);
    }

    // If the moved name is already taken, Start asks nothing, leaves the old file in place and
    // keeps the earlier file's contents intact.
    void existingMovedFileIsLeftAlone()
    {
        QVERIFY(runOn(MovedFile, {"CREATE TABLE Marker(x TEXT)", "insert into Marker values ('earlier')"}));
        QVERIFY(writeOldDatabase());
        Prompt yes{true};
        QVERIFY(ToolSqlUp().Start(yes.question()));
        QCOMPARE(yes.asked, 0);
        QVERIFY(QFile::exists(OldFile));
        QCOMPARE(storedRows("select x from Marker", MovedFile), QList<QStringList>{{"earlier"}});
        QCOMPARE(count("Collection"), 0);
    }

    // Without an old file there is nothing to offer, and no moved file is created.
    void noOldFileNoOffer()
    {
        Prompt yes{true};
        QVERIFY(ToolSqlUp().Start(yes.question()));
        QCOMPARE(yes.asked, 0);
        QVERIFY(!QFile::exists(MovedFile));
    }

    // Each row installs a trigger in the current store that aborts one insert partway through the
    // import: the second sample or the second device.
    void importIsAllOrNothing_data()
    {
        QTest::addColumn<bool>("withSamples");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("a sample insert refused")
            << true
            << "CREATE TRIGGER refuse BEFORE INSERT ON ParametersData WHEN NEW.Data = '1.5,2.5' "
               "BEGIN SELECT RAISE(ABORT, 'refused'); END";
        QTest::newRow("a device insert refused")
            << true
            << "CREATE TRIGGER refuse BEFORE INSERT ON Collection WHEN NEW.Serial = 'B''2' "
               "BEGIN SELECT RAISE(ABORT, 'refused'); END";
    }
    // ImportData is called directly. The error text carries the trigger's RAISE message, and all
    // three tables stay empty, so rows inserted before the refused one were rolled back too. No
    // "Import" connection may be left registered.
    void importIsAllOrNothing()
    {
        QFETCH(bool, withSamples);
        QFETCH(QString, refusal);
        if (!refusal.isEmpty())
            QVERIFY(runStatement(refusal));
        QVERIFY(writeOldDatabase(withSamples));
        ToolSqlUp up;
        QVERIFY(!up.IsImportData());
        QVERIFY(!up.ImportData());
        QVERIFY2(up.importFailure().contains("refused"), qPrintable(up.importFailure()));
        QCOMPARE(count("Collection"), 0);
        QCOMPARE(count("Parameters"), 0);
        QCOMPARE(count("ParametersData"), 0);
        QVERIFY(!QSqlDatabase::contains("Import"));
    }

    // An old table the file lacks is left out; the others come in, and the offer is done.
    void missingOldTableLeftOut()
    {
        // The old file lacks ParametersData; the other two tables are imported and the file is
        // moved as after a full import.
        QVERIFY(writeOldDatabase(false));
        Prompt yes{true};
        ToolSqlUp up;
        QVERIFY(up.Start(yes.question()));
        QCOMPARE(yes.asked, 1);
        QCOMPARE(up.importFailure(), QString());
        QCOMPARE(count("Collection"), 2);
        QCOMPARE(count("Parameters"), 2);
        QCOMPARE(count("ParametersData"), 0);
        QVERIFY(!QFile::exists(OldFile));
        QVERIFY(QFile::exists(MovedFile));
    }

    // A file with none of the old tables holds no old data: taking it over would say it was in.
    void fileWithoutOldTablesIsNoImport()
    {
        // A file holding only an unrelated table makes ImportData fail with a message and stay
        // under its old name.
        QVERIFY(runOn(OldFile, {"CREATE TABLE Other(x TEXT)"}));
        ToolSqlUp up;
        QVERIFY(!up.ImportData());
        QVERIFY(!up.importFailure().isEmpty());
        QVERIFY(QFile::exists(OldFile));
    }

    // Two copies of the program starting at once: the one that asks imports; the other neither
    // asks nor imports, then or after the first one's import.
    void secondInstanceNeitherAsksNorImports()
    {
        // The question callback itself runs a second Start while the first one holds the offer.
        // The nested one must return true without asking. The later third start also asks nothing,
        // and both the old file and its ".lock" companion are gone at the end.
        QVERIFY(writeOldDatabase());
        Prompt second{true};
        int asked = 0;
        QVERIFY(ToolSqlUp().Start([&] {
            ++asked;
            return ToolSqlUp().Start(second.question());
        }));
        QCOMPARE(asked, 1);
        QCOMPARE(second.asked, 0);
        QVERIFY(ToolSqlUp().Start(second.question()));
        QCOMPARE(second.asked, 0);
        QCOMPARE(count("Collection"), 2);
        QCOMPARE(count("ParametersData"), 3);
        QVERIFY(!QFile::exists(OldFile));
        QVERIFY(!QFile::exists(OldFile + ".lock"));
    }

    // A failed import keeps the old file under its name, unchanged: the next start asks again.
    void damagedOldFileOfferedAgain_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("cause");
        QTest::newRow("no database at all") << "garbage"
                                            << "file is not a database";
        QTest::newRow("cut after its first pages") << "cut"
                                                   << "malformed";
        QTest::newRow("a table's page overwritten") << "page"
                                                    << "malformed";
        QTest::newRow("one stray byte in a table's page") << "byte"
                                                          << "malformed";
    }
    // The damage modes assume 4096-byte pages. "garbage" replaces the whole file with bytes that
    // carry no SQLite header. "cut" truncates it to two pages. "page" and "byte" overwrite the
    // last page or its first byte. After the failed import the file must be byte-for-byte
    // unchanged and unmoved, so declining on the next start is what moves it.
    void damagedOldFileOfferedAgain()
    {
        QFETCH(QString, damage);
        QFETCH(QString, cause);
        QVERIFY(writeOldDatabase());
        QFile old(OldFile);
        if (damage == "garbage") {
            QVERIFY(old.open(QIODevice::WriteOnly | QIODevice::Truncate));
            old.write(QByteArray(4096, 'x'));
        } else if (damage == "cut") {
            QVERIFY(old.resize(2 * 4096));
        } else {
            // The last page holds the sample table's rows; its page header is its first byte.
            QVERIFY(old.open(QIODevice::ReadWrite));
            QVERIFY(old.seek(old.size() - 4096));
            old.write(damage == "page" ? QByteArray(4096, 'x') : QByteArray(1, '\x7f'));
        }
        old.close();
        // Snapshot of the damaged bytes, taken before Start, for the unchanged check; it is empty
        // if the file cannot be read.
        const QByteArray damaged = [] {
            QFile file(OldFile);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        }();
        Prompt yes{true};
        ToolSqlUp up;
        QVERIFY(up.Start(yes.question()));
        QCOMPARE(yes.asked, 1);
        QVERIFY2(up.importFailure().contains(cause), qPrintable(up.importFailure()));
        QCOMPARE(count("Collection"), 0);
        QCOMPARE(count("Parameters"), 0);
        QCOMPARE(count("ParametersData"), 0);
        QFile kept(OldFile);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), damaged);
        QVERIFY(!QFile::exists(MovedFile));
        Prompt again{false};
        QVERIFY(ToolSqlUp().Start(again.question()));
        QCOMPARE(again.asked, 1);
        QVERIFY(QFile::exists(MovedFile));
    }

    // The import killed at each of its steps, in a child: at the next start the old data is in
    // once, or offered again with nothing of it in; and once taken, the old file is moved aside.
    void killedImport_data()
    {
        // Each kill point is crossed with an old file that has device rows or none, giving ten
        // rows.
        QTest::addColumn<QString>("step");
        QTest::addColumn<bool>("withDevices");
        for (const char *step : {"question", "row", "commit", "committed", "moved"}) {
            for (const bool devices : {false, true})
                QTest::addRow("%s, %s", step, devices ? "devices" : "no devices") << step << devices;
        }
    }
    // A child process, given the step name, runs the import and must crash there. The test's store
    // connection is closed while the child runs and reopened afterwards. On the next start the
    // data must be in exactly once with no failure text. If the question comes again, the store
    // must still be empty at that moment, so nothing partial survived the crash.
    void killedImport()
    {
        QFETCH(QString, step);
        QFETCH(bool, withDevices);
        QVERIFY(writeOldDatabase(true, withDevices));
        closeDefaultDatabase();
        QProcess child;
        child.start(QStringLiteral(TOVREL_IMPORT_CHILD), {step});
        QVERIFY(child.waitForFinished(-1));
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);

        QVERIFY(openDefaultDatabase());
        const int devices = withDevices ? 2 : 0;
        QList<int> seenAtQuestion;
        ToolSqlUp up;
        QVERIFY(up.Start([&] {
            seenAtQuestion << count("Collection") << count("Parameters") << count("ParametersData");
            return true;
        }));
        QCOMPARE(up.importFailure(), QString());
        // The question is not asked when the child had already finished importing; the counts
        // below must then hold anyway.
        if (!seenAtQuestion.isEmpty())
            QCOMPARE(seenAtQuestion, (QList<int>{0, 0, 0}));
        QCOMPARE(count("Collection"), devices);
        QCOMPARE(count("Parameters"), 2);
        QCOMPARE(count("ParametersData"), 3);
        QVERIFY(!QFile::exists(OldFile));
        QVERIFY(QFile::exists(MovedFile));
    }

    // With no old file, ImportData fails and creates no moved file.
    void importWithoutOldFileFails()
    {
        QVERIFY(!ToolSqlUp().ImportData());
        QVERIFY(!QFile::exists(MovedFile));
    }
};

TOVREL_TEST_MAIN(ToolSqlUpTest)
#include "tst_toolsqlup.moc"
