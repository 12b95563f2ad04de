/*
 * Tests Tool's reads and writes against a fresh database that init opens before each test function
 * and each data row, so every case starts with empty tables. Each test writes through Tool, reads
 * back through Tool, and often checks the raw rows with storedRows or plants rows and triggers
 * with runStatement, so both the round trip and the stored form are pinned. The awkward texts run
 * through many round trips to show quoting and LIKE patterns never leak into the SQL. The
 * namespace helpers build sample records, and fields turns records into tuples so whole records
 * compare with one ==.
 */
#include "ManualClock.h"
#include "StoreTestDb.h"
#include "TestMain.h"
#include "Tool.h"
#include "Vocabulary.h"

#include <tuple>

// Lets Tool::Rows be a QTest data column and be read back with QFETCH in
// getParametersMissingOrDuplicated.
Q_DECLARE_METATYPE(Tool::Rows)

using namespace tovrel::test;

namespace {

// Texts that must survive every column untouched and never act as SQL or as a pattern.
void addAwkwardTexts()
{
    // The column is named "text" because every test that takes these rows reads it with
    // QFETCH(QString, text).
    QTest::addColumn<QString>("text");
    QTest::newRow("plain") << "VQ20-1";
    QTest::newRow("quote") << "Tank 'A'";
    // Spliced between quotes into a where clause, this would match every row; the tests expect it
    // stored, matched and deleted as plain text.
    QTest::newRow("injection") << "x' OR '1'='1";
    // Both characters are LIKE wildcards, so a search or filter that passes them through unescaped
    // would match more than the literal text.
    QTest::newRow("percent and underscore") << "50%_done";
    QTest::newRow("backslash") << "C:\\data\\";
    QTest::newRow("line breaks") << "first\nsecond\r\nthird";
    QTest::newRow("chinese") << "铂电阻 ℃ 测试";
}

// A project with two devices whose lists line up entry by entry; the timestamps are fixed text, so
// a read back can be compared exactly.
Tool::Struct_Parameters project(const QString &name)
{
    Tool::Struct_Parameters p;
    p.Name = name;
    p.SaveTime = "2024-05-01 10:00:00";
    p.StartTime = "2024-05-01 10:00:05";
    p.Model = QStringList{"VQ20", "VQ30"};
    // Each serial holds a comma, so the serial list must use a separator other than "," to split
    // back into two entries.
    p.Serial = QStringList{"S,1", "S,2"};
    p.SignalMode = QStringList{Vocabulary::Serial, Vocabulary::Network};
    p.Signal1 = QStringList{"/dev/ttyUSB0", "127.0.0.1"};
    p.Signal2 = QStringList{"9600", "502"};
    p.Rate = QStringList{Vocabulary::Fast, Vocabulary::Standard};
    p.Interval = "0.5";
    p.Channel = QStringList{"1-1", "2-3"};
    // Chained assignment gives all three settings the same two-entry list; the same holds for Unit
    // and DisplayUnit below.
    p.Setting1 = p.Setting2 = p.Setting3 = QStringList{"Auto", "Auto"};
    p.Unit = p.DisplayUnit = QStringList{Vocabulary::Celsius, "%RH"};
    p.Offset_M = QStringList{"1.00000", "1.00000"};
    p.Offset_B = QStringList{"0.00000", "-0.50000"};
    return p;
}

// std::tie builds a tuple of const references to every stored member, so == compares member by
// member and names no failing field; a member left out of the tuple goes unchecked.
auto fields(const Tool::Struct_Parameters &p)
{
    return std::tie(p.Name, p.SaveTime, p.StartTime, p.Model, p.Serial, p.SignalMode, p.Signal1, p.Signal2,
                    p.Rate, p.Interval, p.Channel, p.Setting1, p.Setting2, p.Setting3, p.Unit, p.Offset_M,
                    p.Offset_B, p.DisplayUnit);
}

// Interval is a double here, so equal tuples need the exact value back; collectionStoredForms
// shows which values survive the stored text.
auto fields(const Tool::Struct_Collection &c)
{
    return std::tie(c.Model, c.Serial, c.SignalMode, c.Signal1, c.Signal2, c.Rate, c.Interval, c.CHSerial,
                    c.CHUnit);
}

// The time must match the format with milliseconds; any other text gives an invalid QDateTime in
// the sample.
Tool::Struct_ParametersData sample(const QString &name, const QString &time, const QStringList &data)
{
    return {name, QDateTime::fromString(time, "yyyy-MM-dd hh:mm:ss.zzz"), data};
}

// Each sample becomes "time/data", e.g. "10:00:01.000/1,x", so order and contents compare as one
// list; the date is dropped, so only same-day samples stay apart.
QStringList sampleTimes(const QList<Tool::Struct_ParametersData> &samples)
{
    QStringList times;
    for (const auto &s : samples)
        times << s.Time.toString("hh:mm:ss.zzz") + "/" + s.Data.join(",");
    return times;
}

// CList is built with 6 decimals and DList with 8; calibrationDataRoundTrip expects "100.01" back
// as "100.01000000".
Tool::Struct_CalibrationData channelResult(const QString &name, const QString &number)
{
    Tool::Struct_CalibrationData d;
    d.Name = name;
    d.Number = number;
    d.Type = Vocabulary::Platinum;
    d.Range = "CVD";
    d.Wire = Vocabulary::FourWire;
    d.A = "3.9083e-03";
    d.R0 = "100.0";
    d.Offset_M = "1";
    d.Offset_B = "0";
    d.CList = Tool::DoubleToString(6, {0.0, 100.0});
    d.DList = Tool::DoubleToString(8, {100.01, 138.52});
    return d;
}

} // namespace

class ToolTest : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls init before every test function and again for each of its data rows.
    void init() { QVERIFY(openFreshDatabase()); }
    // Closes the default connection once, after the last test function.
    void cleanupTestCase() { closeDefaultDatabase(); }

    void collectionRoundTrip_data() { addAwkwardTexts(); }
    // Add, read, modify, read and delete the same device, comparing every field at each read; the
    // Signal1 and Interval change must survive modifyCollection.
    void collectionRoundTrip()
    {
        QFETCH(QString, text);
        Tool::Struct_Collection device;
        device.Model = text;
        device.Serial = text;
        device.SignalMode = Vocabulary::Network;
        device.Signal1 = text;
        // The four letters "NULL" are ordinary text here and must come back as the same string.
        device.Signal2 = "NULL";
        device.Rate = Vocabulary::Fast;
        device.Interval = 0.25;
        device.CHSerial = QStringList{text, "B"};
        device.CHUnit = QStringList{Vocabulary::Celsius, Vocabulary::Ohm};
        QVERIFY(Tool::addCollection(device));
        QList<Tool::Struct_Collection> list;
        QVERIFY(Tool::getCollection(list));
        QCOMPARE(list.size(), 1);
        QVERIFY(fields(list.first()) == fields(device));

        device.Signal1 = "127.0.0.1";
        device.Interval = 3600;
        QVERIFY(Tool::modifyCollection(device));
        QVERIFY(Tool::getCollection(list));
        QVERIFY(fields(list.first()) == fields(device));
        // The integral interval 3600 is stored as "3600", with no decimals or exponent.
        QCOMPARE(storedRows("select Interval from Collection").first().first(), QString("3600"));

        QVERIFY(Tool::deleteCollection(text));
        QVERIFY(Tool::getCollection(list));
        QVERIFY(list.isEmpty());
    }

    // The interval is stored as text with at most six significant digits: 1.23456789 becomes
    // "1.23457" and reads back as 1.23457, while 0.00001 takes the exponent form "1e-05".
    void collectionStoredForms_data()
    {
        QTest::addColumn<double>("interval");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<double>("readBack");
        QTest::newRow("quarter") << 0.25 << "0.25" << 0.25;
        QTest::newRow("one") << 1.0 << "1" << 1.0;
        QTest::newRow("hour") << 3600.0 << "3600" << 3600.0;
        QTest::newRow("six significant digits") << 1.23456789 << "1.23457" << 1.23457;
        QTest::newRow("tiny uses an exponent") << 0.00001 << "1e-05" << 0.00001;
    }
    void collectionStoredForms()
    {
        QFETCH(double, interval);
        QFETCH(QString, stored);
        QFETCH(double, readBack);
        Tool::Struct_Collection device;
        device.Serial = "S1";
        device.Interval = interval;
        QVERIFY(Tool::addCollection(device));
        const auto rows = storedRows("select * from Collection");
        // The nine columns follow the same order as fields(Struct_Collection); empty strings and
        // empty lists are all stored as "".
        QCOMPARE(rows.first(), (QStringList{"", "S1", "", "", "", "", stored, "", ""}));
        QList<Tool::Struct_Collection> list;
        QVERIFY(Tool::getCollection(list));
        QCOMPARE(list.first().Interval, readBack);
        // An empty stored list reads back as an empty list here, unlike ChannelData and
        // Parameters, where it comes back as one empty entry.
        QVERIFY(list.first().CHSerial.isEmpty());
        QVERIFY(list.first().CHUnit.isEmpty());
    }

    // The row is planted with raw SQL because Tool never writes a non-numeric interval; such text
    // must read as 0.0, not fail the read.
    void collectionNoNumberIntervalReadsZero()
    {
        QVERIFY(
            runStatement("insert into Collection values ('M','S','串口','COM1','9600','快速','abc','','')"));
        QList<Tool::Struct_Collection> list;
        QVERIFY(Tool::getCollection(list));
        QCOMPARE(list.first().Interval, 0.0);
    }

    void channelDataRoundTrip_data() { addAwkwardTexts(); }
    // getChannelData with text returns only sets whose Mode matches it; the second set, with Mode
    // "VQ99", must stay out of the result and survive the delete.
    void channelDataRoundTrip()
    {
        QFETCH(QString, text);
        Tool::Struct_ChannelData set;
        set.Name = "2024-05-01 10:00:00 " + text;
        set.Mode = text;
        set.Number = QStringList{"1", "2"};
        set.Type = QStringList{Vocabulary::Platinum, text};
        set.Offset_M = QStringList{"1", "1"};
        QVERIFY(Tool::addChannelData(set));
        // The brace list sets Name and Mode and leaves the remaining sixteen members empty.
        QVERIFY(Tool::addChannelData(Tool::Struct_ChannelData{
            "other", "VQ99", {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}}));
        QList<Tool::Struct_ChannelData> list;
        QVERIFY(Tool::getChannelData(list, text));
        QCOMPARE(list.size(), 1);
        const Tool::Struct_ChannelData &back = list.first();
        QCOMPARE(back.Name, set.Name);
        QCOMPARE(back.Number, set.Number);
        QCOMPARE(back.Type, set.Type);
        QCOMPARE(back.Offset_M, set.Offset_M);
        // An empty list comes back as one empty entry in this table.
        QCOMPARE(back.Range, QStringList{""});
        QCOMPARE(back.Parameter2, QStringList{""});
        const auto stored = storedRows("select Number, Type from ChannelData where Mode <> 'VQ99'");
        // Lists are stored joined with ",", and the Platinum term is stored as "铂电阻".
        QCOMPARE(stored.first(), (QStringList{"1,2", "铂电阻," + text}));

        QVERIFY(Tool::deleteChannelData(set.Name));
        QVERIFY(Tool::getChannelData(list, text));
        QVERIFY(list.isEmpty());
        QCOMPARE(storedRows("select count(*) from ChannelData").first().first(), QString("1"));
    }

    void parametersRoundTrip_data() { addAwkwardTexts(); }
    // getParameters reports how many rows matched through rows; a second project named "other"
    // checks that lookups and the delete touch only the named one.
    void parametersRoundTrip()
    {
        QFETCH(QString, text);
        const Tool::Struct_Parameters stored = project(text);
        QVERIFY(Tool::addParameters(stored));
        QVERIFY(Tool::addParameters(project("other")));
        Tool::Struct_Parameters back;
        Tool::Rows rows = Tool::Rows::None;
        QVERIFY(Tool::getParameters(back, text, rows));
        QCOMPARE(rows, Tool::Rows::One);
        // The full record must come back, including the comma-holding serials.
        QVERIFY(fields(back) == fields(stored));
        // Serials may hold commas: the device serial list is the one joined with ";".
        QCOMPARE(storedRows("select Serial, Model from Parameters where Name <> 'other'").first(),
                 (QStringList{"S,1;S,2", "VQ20,VQ30"}));

        QVERIFY(Tool::deleteParameters(text));
        QVERIFY(Tool::getParameters(back, text, rows));
        QCOMPARE(rows, Tool::Rows::None);
        // When nothing matched, Name reads "NULL" and the call still returns true; rows is what
        // tells a missing project apart.
        QCOMPARE(back.Name, QString("NULL"));
        QCOMPARE(storedRows("select Name from Parameters"), QList<QStringList>{{"other"}});
    }

    // A project saved with only a name: every list comes back as one empty entry, and Interval as
    // empty text.
    void parametersEmptyListsGiveOneEntry()
    {
        Tool::Struct_Parameters p;
        p.Name = "empty";
        QVERIFY(Tool::addParameters(p));
        Tool::Struct_Parameters back;
        Tool::Rows rows = Tool::Rows::None;
        QVERIFY(Tool::getParameters(back, "empty", rows));
        QCOMPARE(back.Serial, QStringList{""});
        QCOMPARE(back.Channel, QStringList{""});
        QCOMPARE(back.Interval, QString(""));
    }

    // A missing or doubled name leaves the record but for its Name "NULL"; the row count says
    // which, also for a project that is itself named "NULL".
    void getParametersMissingOrDuplicated_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("copies");
        QTest::addColumn<Tool::Rows>("rows");
        QTest::newRow("missing") << "twice" << 0 << Tool::Rows::None;
        QTest::newRow("duplicated") << "twice" << 2 << Tool::Rows::Several;
        QTest::newRow("missing NULL") << "NULL" << 0 << Tool::Rows::None;
        QTest::newRow("stored NULL") << "NULL" << 1 << Tool::Rows::One;
        QTest::newRow("duplicated NULL") << "NULL" << 2 << Tool::Rows::Several;
    }
    // The caller's record is filled in only when exactly one row matches; Name reads "NULL" in
    // every case shown, the stored "NULL" project included.
    void getParametersMissingOrDuplicated()
    {
        QFETCH(QString, name);
        QFETCH(int, copies);
        QFETCH(Tool::Rows, rows);
        for (int i = 0; i < copies; ++i)
            QVERIFY(Tool::addParameters(project(name)));
        Tool::Struct_Parameters caller;
        caller.Name = "mine";
        caller.Interval = "7";
        caller.Unit = QStringList{"V"};
        // found starts as One, so the None and Several rows pass only if getParameters sets it.
        Tool::Rows found = Tool::Rows::One;
        QVERIFY(Tool::getParameters(caller, name, found));
        QCOMPARE(found, rows);
        QCOMPARE(caller.Name, QString("NULL"));
        const bool filled = rows == Tool::Rows::One;
        // "0.5" is project()'s Interval; with no row or several rows, the caller's "7" and "V"
        // must stay.
        QCOMPARE(caller.Interval, QString(filled ? "0.5" : "7"));
        QCOMPARE(caller.Unit, filled ? project(name).Unit : QStringList{"V"});
    }

    // The search is a plain substring of Name: "%", "_" and "\" match only themselves, an empty
    // search lists every project, and a quote injection finds nothing.
    void queryParametersMatchesLiterally_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("found");
        QTest::newRow("empty lists all") << "" << QStringList{"50% load", "C:\\x", "a_b", "axb", "plain"};
        QTest::newRow("percent") << "%" << QStringList{"50% load"};
        QTest::newRow("underscore") << "_" << QStringList{"a_b"};
        QTest::newRow("backslash") << "\\" << QStringList{"C:\\x"};
        QTest::newRow("quote injection") << "' OR '1'='1" << QStringList{};
        QTest::newRow("substring") << "lai" << QStringList{"plain"};
    }
    void queryParametersMatchesLiterally()
    {
        QFETCH(QString, search);
        QFETCH(QStringList, found);
        for (const QString &name : QStringList{"50% load", "a_b", "axb", "C:\\x", "plain"})
            QVERIFY(Tool::addParameters(project(name)));
        QList<Tool::Struct_Parameters> list;
        QVERIFY(Tool::queryParameters(list, search));
        QStringList names;
        for (const auto &p : list)
            names << p.Name;
        // Sorted because the result order is not what is tested; ordinal sorting puts "C:\x"
        // before "a_b".
        names.sort();
        QCOMPARE(names, found);
    }

    // Each delete is given a name that, spliced into SQL, would match every row; the "keep"
    // project and its sample must both remain.
    void deleteWithQuoteRemovesNothingElse()
    {
        QVERIFY(Tool::addParameters(project("keep")));
        QVERIFY(Tool::addParametersData(sample("keep", "2024-05-01 10:00:00.000", {"1"}), QString()));
        QVERIFY(Tool::deleteParameters("x' OR '1'='1"));
        QVERIFY(Tool::deleteParametersData("x' OR '1'='1"));
        QVERIFY(Tool::deleteCollection("x' OR '1'='1"));
        QCOMPARE(storedRows("select count(*) from Parameters").first().first(), QString("1"));
        QCOMPARE(storedRows("select count(*) from ParametersData").first().first(), QString("1"));
    }

    // Samples come back ordered by time, not by write order; the two at 10:00:02.500 keep their
    // write order, and data text such as "3.0000000000" is kept as written.
    void samplesRoundTripInTimeOrder()
    {
        // Written out of order and with two equal times: read back by time, ties in write order.
        QVERIFY(Tool::addParametersData(sample("P", "2024-05-01 10:00:02.500", {"3.0000000000"}), QString()));
        QVERIFY(Tool::addParametersData(sample("P", "2024-05-01 10:00:01.000", {"1", "x"}), QString()));
        QVERIFY(Tool::addParametersData(sample("Q", "2024-05-01 09:00:00.000", {"9"}), QString()));
        QVERIFY(Tool::addParametersData(sample("P", "2024-05-01 10:00:02.500", {"2"}), QString()));
        QVERIFY(Tool::addParametersData(sample("P", "2024-05-01 10:00:00.001", {""}), QString()));
        QList<Tool::Struct_ParametersData> list;
        QVERIFY(Tool::getParametersData(list, "P"));
        QCOMPARE(sampleTimes(list), (QStringList{"10:00:00.001/", "10:00:01.000/1,x",
                                                 "10:00:02.500/3.0000000000", "10:00:02.500/2"}));
        // A sample whose data is one empty entry reads back as one empty entry, not an empty list.
        QCOMPARE(list.first().Data, QStringList{""});
        // An empty name lists samples of every project, so "Q" at 09:00 comes first.
        QVERIFY(Tool::getParametersData(list, QString()));
        QCOMPARE(list.size(), 5);
        QCOMPARE(list.first().Name, QString("Q"));
        // The stored time keeps its milliseconds, in the "yyyy-MM-dd hh:mm:ss.zzz" text form.
        QCOMPARE(storedRows("select Time from ParametersData where Data = '1,x'").first().first(),
                 QString("2024-05-01 10:00:01.000"));
    }

    // Renaming to the same name still succeeds; renaming to a quoted name moves the sample, which
    // can then be read and deleted under the new name.
    void renameSamples()
    {
        QVERIFY(Tool::addParametersData(sample("old", "2024-05-01 10:00:00.000", {"1"}), QString()));
        QVERIFY(Tool::modifytParametersData("old", "old"));
        QVERIFY(Tool::modifytParametersData("old", "new 'one'"));
        QList<Tool::Struct_ParametersData> list;
        QVERIFY(Tool::getParametersData(list, "new 'one'"));
        QCOMPARE(list.size(), 1);
        QVERIFY(Tool::deleteParametersData("new 'one'"));
        QVERIFY(Tool::getParametersData(list, "new 'one'"));
        QVERIFY(list.isEmpty());
    }

    // The last column of SQLite's query-plan row is its detail text; it must name the
    // ParametersData_Name index, so a lookup by project reads through that index.
    void sampleIndexServesOneProject()
    {
        const auto plan = storedRows("explain query plan select * from ParametersData where Name = 'P'");
        QVERIFY(!plan.isEmpty());
        QVERIFY2(plan.first().last().contains("ParametersData_Name"), qPrintable(plan.first().last()));
    }

    // The trigger lets the first sample in and refuses the second, so a false return with both
    // tables empty shows the project row and the first sample were rolled back together.
    void projectWithSamplesIsAllOrNothing()
    {
        QVERIFY(runStatement("CREATE TRIGGER refuse BEFORE INSERT ON ParametersData WHEN NEW.Data = 'bad' "
                             "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        const QList<Tool::Struct_ParametersData> samples{sample("P", "2024-05-01 10:00:00.000", {"1"}),
                                                         sample("P", "2024-05-01 10:00:01.000", {"bad"})};
        QVERIFY(!Tool::addParametersWithData(project("P"), samples));
        QCOMPARE(storedRows("select count(*) from Parameters").first().first(), QString("0"));
        QCOMPARE(storedRows("select count(*) from ParametersData").first().first(), QString("0"));

        // With only the accepted sample, the same call succeeds and stores it.
        QVERIFY(Tool::addParametersWithData(project("P"), samples.mid(0, 1)));
        QCOMPARE(storedRows("select count(*) from ParametersData").first().first(), QString("1"));
    }

    // While the trigger blocks deleting samples, the delete fails and the project row stays; once
    // the trigger is dropped, both tables empty.
    void projectDeleteIsAllOrNothing()
    {
        QVERIFY(Tool::addParametersWithData(project("P"), {sample("P", "2024-05-01 10:00:00.000", {"1"})}));
        QVERIFY(runStatement("CREATE TRIGGER keep BEFORE DELETE ON ParametersData "
                             "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        QVERIFY(!Tool::deleteParametersWithData("P"));
        QCOMPARE(storedRows("select count(*) from Parameters").first().first(), QString("1"));
        QVERIFY(runStatement("DROP TRIGGER keep"));
        QVERIFY(Tool::deleteParametersWithData("P"));
        QCOMPARE(storedRows("select count(*) from Parameters").first().first(), QString("0"));
        QCOMPARE(storedRows("select count(*) from ParametersData").first().first(), QString("0"));
    }

    void auditLogRoundTrip_data() { addAwkwardTexts(); }
    // before has the same fixed-width layout as the stored Time, so comparing the strings compares
    // the times to the second.
    void auditLogRoundTrip()
    {
        QFETCH(QString, text);
        const QString before = QDateTime::currentDateTime().toString("yyyy-MM-dd hh:mm:ss");
        Tool::saveAuditLog("上限通知", text);
        QList<Tool::Struct_AuditLog> list;
        // An empty from lists every entry; the "ignored" values for to and type must not filter
        // anything.
        QVERIFY(Tool::getAuditLog(list, QString(), "ignored", "ignored"));
        QCOMPARE(list.size(), 1);
        QCOMPARE(list.first().Type, QString("上限通知"));
        QCOMPARE(list.first().Content, text);
        QVERIFY(list.first().Time >= before);
        QVERIFY(QDateTime::fromString(list.first().Time, "yyyy-MM-dd hh:mm:ss").isValid());
    }

    // From and to are both inclusive and type matches as a literal substring, so "%" finds only
    // "100%"; an empty from lists everything, however type is set.
    void auditLogFilter_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QStringList>("contents");
        QTest::newRow("range inclusive, any type") << "2024-05-01 10:00:00"
                                                   << "2024-05-01 11:00:00"
                                                   << "" << QStringList{"a", "b", "c"};
        QTest::newRow("range excludes later") << "2024-05-01 10:00:00"
                                              << "2024-05-01 10:30:00"
                                              << "" << QStringList{"a", "b"};
        QTest::newRow("type substring") << "2024-01-01 00:00:00"
                                        << "2025-01-01 00:00:00"
                                        << "限" << QStringList{"a", "c"};
        QTest::newRow("percent only literally") << "2024-01-01 00:00:00"
                                                << "2025-01-01 00:00:00"
                                                << "%" << QStringList{"b"};
        QTest::newRow("empty from lists all") << ""
                                              << ""
                                              << "nothing" << QStringList{"a", "b", "c", "d"};
    }
    void auditLogFilter()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, type);
        QFETCH(QStringList, contents);
        // Planted in time order, so the expected contents also give the order results must come
        // back in.
        QVERIFY(runStatement("insert into AuditLog values ('2024-05-01 10:00:00','下限通知','a'),"
                             "('2024-05-01 10:30:00','100%','b'),('2024-05-01 11:00:00','上限通知','c'),"
                             "('2024-05-01 11:00:01','通讯异常','d')"));
        QList<Tool::Struct_AuditLog> list;
        QVERIFY(Tool::getAuditLog(list, from, to, type));
        QStringList found;
        for (const auto &entry : list)
            found << entry.Content;
        QCOMPARE(found, contents);
    }

    // Entries a and b share a time, yet only the two entries listed by getAuditLog go, so the
    // delete uses an identity kept from the read rather than time, type and content.
    void auditLogDeleteRemovesExactlyTheListedEntries()
    {
        QVERIFY(
            runStatement("insert into AuditLog values ('2024-05-01 10:00:00','下限通知','a'),"
                         "('2024-05-01 10:00:00','上限通知','b'),('2024-05-01 10:00:01','下限通知','c')"));
        QList<Tool::Struct_AuditLog> listed;
        QVERIFY(Tool::getAuditLog(listed, "2024-05-01 10:00:00", "2024-05-01 10:00:01", "下限"));
        QCOMPARE(listed.size(), 2);
        QVERIFY(Tool::DeleteAuditLog(listed));
        QCOMPARE(storedRows("select Content from AuditLog"), QList<QStringList>{{"b"}});
        // An entry that never came from the table has no identity and deletes nothing.
        QVERIFY(!Tool::DeleteAuditLog({Tool::Struct_AuditLog{"2024-05-01 10:00:00", "上限通知", "b"}}));
        QCOMPARE(storedRows("select count(*) from AuditLog").first().first(), QString("1"));
    }

    // With AuditLog dropped, the insert fails; ignoreMessage makes the test fail unless this exact
    // warning appears, whose text holds the type and none of the content.
    void failedAuditInsertWarnsWithTypeOnly()
    {
        QVERIFY(runStatement("DROP TABLE AuditLog"));
        // The type only: the content may carry whatever the run wrote.
        QTest::ignoreMessage(QtWarningMsg, "审计日志写入失败： \"通讯异常\"");
        Tool::saveAuditLog("通讯异常", "secret content");
    }

    void calibrationRoundTrip_data() { addAwkwardTexts(); }
    // A second calibration with the same name is refused; an empty name lists both, with "other"
    // second and its empty channel list read back as empty.
    void calibrationRoundTrip()
    {
        QFETCH(QString, text);
        QVERIFY(Tool::addCalibration({text, "VQ20", "S1", {"1", "3"}}));
        QVERIFY(Tool::addCalibration({"other", "VQ20", "S2", {}}));
        QVERIFY(!Tool::addCalibration({text, "VQ30", "S3", {}}));
        QList<Tool::Struct_Calibration> list;
        QVERIFY(Tool::getCalibration(list, text));
        QCOMPARE(list.size(), 1);
        QCOMPARE(list.first().Serial, QString("S1"));
        QCOMPARE(list.first().CHNumber, (QStringList{"1", "3"}));
        QVERIFY(Tool::getCalibration(list, QString()));
        QCOMPARE(list.size(), 2);
        QVERIFY(list.at(1).CHNumber.isEmpty());
        QVERIFY(Tool::deleteCalibration(text));
        QVERIFY(Tool::getCalibration(list, QString()));
        QCOMPARE(list.size(), 1);
    }

    void calibrationDataRoundTrip_data() { addAwkwardTexts(); }
    // Records are keyed by name and number; an unset field such as B reads "", and deleting number
    // 2 leaves number 3.
    void calibrationDataRoundTrip()
    {
        QFETCH(QString, text);
        Tool::Struct_CalibrationData stored = channelResult(text, "2");
        stored.Parameter1 = text;
        QVERIFY(Tool::addCalibrationData(stored));
        QVERIFY(Tool::addCalibrationData(channelResult(text, "3")));
        Tool::Struct_CalibrationData back;
        QVERIFY(Tool::getCalibrationData(back, text, "2"));
        QCOMPARE(back.Parameter1, text);
        QCOMPARE(back.A, QString("3.9083e-03"));
        QCOMPARE(back.B, QString(""));
        QCOMPARE(back.CList, (QStringList{"0.000000", "100.000000"}));
        QCOMPARE(back.DList, (QStringList{"100.01000000", "138.52000000"}));
        QVERIFY(Tool::deleteCalibrationData(text, "2"));
        QVERIFY(!Tool::getCalibrationData(back, text, "2"));
        QVERIFY(Tool::getCalibrationData(back, text, "3"));
    }

    // An empty stored CList clears the caller's list; a duplicate (name, number) is accepted on
    // write, but then the read fails, logs a debug message and leaves the caller's record
    // unchanged.
    void calibrationDataEmptyListsAndDuplicates()
    {
        Tool::Struct_CalibrationData bare;
        bare.Name = "P";
        bare.Number = "1";
        QVERIFY(Tool::addCalibrationData(bare));
        Tool::Struct_CalibrationData back;
        back.CList = QStringList{"x"};
        QVERIFY(Tool::getCalibrationData(back, "P", "1"));
        QVERIFY(back.CList.isEmpty());
        QVERIFY(Tool::addCalibrationData(bare));
        Tool::Struct_CalibrationData untouched;
        untouched.Type = "keep";
        QTest::ignoreMessage(QtDebugMsg, "查询CalibrationData异常！");
        QVERIFY(!Tool::getCalibrationData(untouched, "P", "1"));
        QCOMPARE(untouched.Type, QString("keep"));
    }

    // Reading a key with no row inserts it with a default, "" for text and "false" for a flag, and
    // returns that default; later writes update those rows, so the count stays 2.
    void settingsFirstReadInsertsRow()
    {
        QString data = "caller";
        QVERIFY(Tool::getSystemSet("BackupPath", data));
        QCOMPARE(data, QString(""));
        bool flag = true;
        QVERIFY(Tool::getSystemSetBool("AutoBackup", flag));
        QVERIFY(!flag);
        QCOMPARE(storedRows("select * from SystemSet order by Name"),
                 (QList<QStringList>{{"AutoBackup", "false"}, {"BackupPath", ""}}));
        QVERIFY(Tool::modifySystemSet("BackupPath", "D:\\备份 'x'"));
        QVERIFY(Tool::getSystemSet("BackupPath", data));
        QCOMPARE(data, QString("D:\\备份 'x'"));
        QVERIFY(Tool::modifySystemSetBool("AutoBackup", true));
        QVERIFY(Tool::getSystemSetBool("AutoBackup", flag));
        QVERIFY(flag);
        QCOMPARE(storedRows("select count(*) from SystemSet").first().first(), QString("2"));
    }

    // A write is stored whether or not the key was read before; a quote in the key is a key.
    void settingsWriteStores_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("readFirst");
        QTest::addColumn<QVariant>("first");
        QTest::addColumn<QVariant>("second");
        QTest::addColumn<QString>("stored");
        QTest::newRow("text, fresh row") << "BackupPath" << false << QVariant("/备份") << QVariant() << "/备份";
        QTest::newRow("text, read first") << "BackupPath" << true << QVariant("/备份") << QVariant() << "/备份";
        QTest::newRow("text, update") << "EmailHost" << false << QVariant("a") << QVariant("b") << "b";
        QTest::newRow("text, same value twice") << "BackupCycle" << false << QVariant("3") << QVariant("3") << "3";
        QTest::newRow("text, empty") << "EmailUser" << true << QVariant("") << QVariant() << "";
        QTest::newRow("bool, fresh row") << "AutoBackup" << false << QVariant(true) << QVariant() << "true";
        QTest::newRow("bool, read first") << "AutoBackup" << true << QVariant(true) << QVariant() << "true";
        QTest::newRow("bool, update") << "Switch_DeviceSet" << false << QVariant(true) << QVariant(false) << "false";
        QTest::newRow("quoted key") << "x' OR '1'='1" << false << QVariant(true) << QVariant() << "true";
    }
    // Each row writes first and then second unless second is an invalid QVariant; the table must
    // then hold exactly one row for the key, whether or not it was read first.
    void settingsWriteStores()
    {
        QFETCH(QString, name);
        QFETCH(bool, readFirst);
        QFETCH(QVariant, first);
        QFETCH(QVariant, second);
        QFETCH(QString, stored);
        QString data;
        if (readFirst)
            QVERIFY(Tool::getSystemSet(name, data));
        for (const QVariant &value : {first, second}) {
            if (!value.isValid())
                continue;
            // Flags go through the bool setter, which stores "true" or "false"; everything else
            // through the text setter.
            QVERIFY(value.type() == QVariant::Bool ? Tool::modifySystemSetBool(name, value.toBool())
                                                   : Tool::modifySystemSet(name, value.toString()));
        }
        QVERIFY(Tool::getSystemSet(name, data));
        QCOMPARE(data, stored);
        QCOMPARE(storedRows("select * from SystemSet"), (QList<QStringList>{{name, stored}}));
    }

    // With the table gone, both setters must report failure.
    void settingsWriteWithoutTableFails()
    {
        QVERIFY(runStatement("DROP TABLE SystemSet"));
        QVERIFY(!Tool::modifySystemSet("BackupPath", "/x"));
        QVERIFY(!Tool::modifySystemSetBool("AutoBackup", true));
    }

    // A notice carries the clock's time.
    void auditLogTimeFromClock()
    {
        // The stored time equals the clock's time to the second.
        tovrel::test::ManualClock clock(QDateTime(QDate(2026, 3, 7), QTime(23, 59, 58)));
        Tool::saveAuditLog("温度超限", "通道1");
        QCOMPARE(storedRows("select Time from AuditLog"), (QList<QStringList>{{"2026-03-07 23:59:58"}}));
    }

    void settingsBoolTexts_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("value");
        QTest::newRow("false") << "false" << false;
        QTest::newRow("FALSE") << "FALSE" << false;
        QTest::newRow("zero") << "0" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("true") << "true" << true;
        QTest::newRow("other text") << "yes" << true;
    }
    // flag starts as the opposite of the expected value, so a read that left it untouched fails;
    // only "false" in either case, "0" and "" read as false, any other text as true.
    void settingsBoolTexts()
    {
        QFETCH(QString, stored);
        QFETCH(bool, value);
        bool flag = !value;
        // This first read creates the row, so the text write below updates an existing row.
        QVERIFY(Tool::getSystemSetBool("Switch_DeviceSet", flag));
        QVERIFY(Tool::modifySystemSet("Switch_DeviceSet", stored));
        QVERIFY(Tool::getSystemSetBool("Switch_DeviceSet", flag));
        QCOMPARE(flag, value);
    }

    // With the tables gone, both reads return false and leave the caller's values as they were;
    // the Collection read also logs a debug message, which ignoreMessage requires.
    void missingTablesFailWithoutChangingResults()
    {
        QVERIFY(runStatement("DROP TABLE Collection"));
        QVERIFY(runStatement("DROP TABLE SystemSet"));
        QList<Tool::Struct_Collection> list{Tool::Struct_Collection{}};
        QTest::ignoreMessage(QtDebugMsg, "查询Collection失败！");
        QVERIFY(!Tool::getCollection(list));
        QCOMPARE(list.size(), 1);
        QString data = "kept";
        QVERIFY(!Tool::getSystemSet("DataAccuracy", data));
        QCOMPARE(data, QString("kept"));
    }
};

TOVREL_TEST_MAIN(ToolTest)
#include "tst_tool.moc"
