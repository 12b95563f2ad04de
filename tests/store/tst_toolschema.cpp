#include "StoreTestDb.h"
#include "TestMain.h"
#include "CalibrationSetpoints.h"
#include "SetpointColumn.h"
#include "StatementCount.h"
#include "Tool.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSemaphore>
#include <QSet>
#include <QSqlError>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <memory>

using namespace tovrel::test;

namespace {

QStringList tableNames(const QString &file)
{
    QStringList names;
    for (const QStringList &row :
         storedRows("select name from sqlite_master where type='table' order by name", file))
        names << row.first();
    return names;
}

QStringList columnsOf(const QString &table, const QString &file = QStringLiteral("DAQ.db3"))
{
    QStringList columns;
    for (const QStringList &row : storedRows("PRAGMA table_info(" + table + ")", file))
        columns << row.at(1);
    return columns;
}

const QStringList AllTables{"AuditLog",   "Calibration", "CalibrationData", "CalibrationImage",
                            "CalibrationSetpoints", "ChannelData",
                            "Collection", "Parameters",  "ParametersData",  "SystemSet"};

// The calibration tables as the statements that first made them make them, word for word.
const QString FirstCalibration = QStringLiteral("CREATE TABLE Calibration(TimeName TEXT PRIMARY KEY UNIQUE NOT NULL,"
                                               "Model TEXT,Serial TEXT,CHNumber TEXT);");
const QString FirstCalibrationData =
    QStringLiteral("CREATE TABLE CalibrationData(Name TEXT NOT NULL,Number TEXT, Type TEXT,Range TEXT,Wire TEXT,"
                   "A TEXT, B TEXT,C TEXT,D TEXT,R0 TEXT,A4 TEXT,B4 TEXT,Offset_M TEXT,Offset_B TEXT,"
                   "Parameter1 TEXT,Parameter2 TEXT,CList TEXT,DList TEXT);");

// An earlier version's channel row, its 18 values by position as its statement writes them.
bool insertByPosition(const QString &name, const QString &number, const QString &references,
                      const QString &readings)
{
    QStringList values{name, number, "铂电阻", "CVD", "四线制"};
    for (int i = 0; i < 11; ++i)
        values << QString::number(i);
    values << references << readings;
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("earlier"));
    db.setDatabaseName(QStringLiteral("DAQ.db3"));
    bool ok = db.open();
    {
        QSqlQuery insert(db);
        QStringList marks;
        for (int i = 0; i < values.size(); ++i)
            marks << QStringLiteral("?");
        ok = ok && insert.prepare("insert into CalibrationData values (" + marks.join(',') + ")");
        for (const QString &value : qAsConst(values))
            insert.addBindValue(value);
        ok = ok && insert.exec();
        if (!ok)
            qWarning() << insert.lastError().text();
    }
    db.close();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("earlier"));
    return ok;
}

Tool::Struct_CalibrationData channelWithSetpoints(const QString &name, const QString &number)
{
    Tool::Struct_CalibrationData record;
    record.Name = name;
    record.Number = number;
    record.Range = "CVD";
    record.CList = QStringList{"0.001000", "100.002000", "-0.003000"};
    record.DList = QStringList{"100.00039000", "138.50600000", "99.99883000"};
    record.SList = QStringList{"0", "100", "0"};
    return record;
}

// What an earlier build's 19th column SList is held by where SQLite will not drop it; a SQLite
// before 3.35 holds every such column.
struct ColumnHolder
{
    const char *name;
    const char *statement;
};
const ColumnHolder ColumnHolders[] = {
    {"index", "CREATE INDEX Held ON CalibrationData(SList)"},
    {"view", "CREATE VIEW Held AS select Name, SList from CalibrationData"},
    {"trigger",
     "CREATE TRIGGER Held AFTER INSERT ON CalibrationData WHEN new.SList = 'none' BEGIN select 1; END"},
};
constexpr int ColumnCalibrations = 24; // the calibrations of 16 channels a file with the column holds

// CalibrationData's 18 columns, then whether SList is null ("1") and its value.
constexpr int ColumnIsNull = 18;
constexpr int ColumnValue = 19;

// What the set-points' move reads and writes, as the file holds it.
struct MoveRows
{
    QList<QStringList> data;  // CalibrationData's rows, in the order of the file
    QList<QStringList> table; // CalibrationSetpoints' rows (Name, Number, CList, DList, SList), sorted

    static MoveRows now()
    {
        MoveRows rows;
        rows.data =
            storedRows("select Name, Number, Type, Range, Wire, A, B, C, D, R0, A4, B4, Offset_M, Offset_B, "
                       "Parameter1, Parameter2, CList, DList, SList is null, SList from CalibrationData "
                       "order by rowid");
        rows.table = storedRows("select Name, Number, CList, DList, SList from CalibrationSetpoints");
        std::sort(rows.table.begin(), rows.table.end());
        return rows;
    }

    // What the move makes of these rows: a channel whose row holds a value in the column gets that
    // value as its set-point row in place of what the table held for it (no row for an empty
    // text); the column is emptied; everything else stays.
    MoveRows moved() const
    {
        MoveRows moved = *this;
        QSet<QStringList> held;
        QList<QStringList> copied;
        for (QStringList &row : moved.data) {
            if (row.at(ColumnIsNull) == QLatin1String("1"))
                continue;
            held.insert(row.mid(0, 2));
            if (!row.at(ColumnValue).isEmpty())
                copied << QStringList{row.at(0), row.at(1), row.at(16), row.at(17), row.at(ColumnValue)};
            row[ColumnIsNull] = QStringLiteral("1");
            row[ColumnValue] = QString();
        }
        moved.table.erase(
            std::remove_if(moved.table.begin(), moved.table.end(),
                           [&held](const QStringList &row) { return held.contains(row.mid(0, 2)); }),
            moved.table.end());
        moved.table += copied;
        std::sort(moved.table.begin(), moved.table.end());
        return moved;
    }
};

// The statements among ran that change a calibration table, each by its first three words.
QStringList calibrationWrites(const QStringList &ran)
{
    static const QRegularExpression write(
        QStringLiteral("^(delete|insert|update)\\b.*\\bCalibration(Data|Setpoints)\\b"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    QStringList writes;
    for (const QString &statement : ran) {
        if (write.match(statement).hasMatch())
            writes << statement.section(QLatin1Char(' '), 0, 2);
    }
    return writes;
}

// What an earlier build writes into the column of a channel of the file: value, or SQL NULL
// for a null text.
QString columnWrite(int calibration, int channel, const QString &value)
{
    return QStringLiteral("UPDATE CalibrationData SET SList = %1 WHERE Name = '%2' AND Number = '%3'")
        .arg(value.isNull() ? QStringLiteral("NULL") : "'" + value + "'", SetpointColumn::nameOf(calibration))
        .arg(channel);
}

// An earlier build's save of a channel of a calibration the file does not hold yet, its set-points
// in the column.
QString newChannelWrite(const QString &setpoints)
{
    const QStringList row = SetpointColumn::dataRow(ColumnCalibrations, 1) << setpoints;
    return QStringLiteral("insert into CalibrationData values ('%1')").arg(row.join("','"));
}

} // namespace

class ToolSchemaTest : public QObject
{
    Q_OBJECT
private slots:
    void cleanup() { closeDefaultDatabase(); }

    void columnsInStoredOrder_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QStringList>("columns");
        QTest::newRow("SystemSet") << "SystemSet" << QStringList{"Name", "Data"};
        QTest::newRow("Collection") << "Collection"
                                    << QStringList{"Model", "Serial",   "SignalMode", "Signal1", "Signal2",
                                                   "Rate",  "Interval", "CHSerial",   "CHUnit"};
        QTest::newRow("ChannelData") << "ChannelData"
                                     << QStringList{"Name",     "Mode",       "Number",    "Type", "Range",
                                                    "Wire",     "Unit",       "A",         "B",    "C",
                                                    "D",        "R0",         "A4",        "B4",   "Offset_M",
                                                    "Offset_B", "Parameter1", "Parameter2"};
        QTest::newRow("Parameters") << "Parameters"
                                    << QStringList{"Name",     "SaveTime",   "StartTime", "Model",
                                                   "Serial",   "SignalMode", "Signal1",   "Signal2",
                                                   "Rate",     "Interval",   "Channel",   "Setting1",
                                                   "Setting2", "Setting3",   "Unit",      "Offset_M",
                                                   "Offset_B", "DisplayUnit"};
        QTest::newRow("ParametersData") << "ParametersData" << QStringList{"Name", "Time", "Data"};
        QTest::newRow("AuditLog") << "AuditLog" << QStringList{"Time", "Type", "Content"};
        QTest::newRow("Calibration") << "Calibration"
                                     << QStringList{"TimeName", "Model", "Serial", "CHNumber"};
        QTest::newRow("CalibrationData")
            << "CalibrationData"
            << QStringList{"Name",       "Number",     "Type",  "Range", "Wire", "A",        "B",
                           "C",          "D",          "R0",    "A4",    "B4",   "Offset_M", "Offset_B",
                           "Parameter1", "Parameter2", "CList", "DList"};
        QTest::newRow("CalibrationSetpoints")
            << "CalibrationSetpoints" << QStringList{"Name", "Number", "CList", "DList", "SList"};
    }
    void columnsInStoredOrder()
    {
        QFETCH(QString, table);
        QFETCH(QStringList, columns);
        QVERIFY(openFreshDatabase());
        QCOMPARE(columnsOf(table), columns);
        for (const QStringList &row : storedRows("PRAGMA table_info(" + table + ")"))
            QCOMPARE(row.at(2), QString("TEXT"));
    }

    void deliveredFileHoldsTheSixTables()
    {
        const QString delivered = QStringLiteral(TOVREL_DELIVERED_DB);
        QVERIFY(QFileInfo(delivered).isFile());
        QCOMPARE(tableNames(delivered), (QStringList{"AuditLog", "ChannelData", "Collection", "Parameters",
                                                     "ParametersData", "SystemSet"}));
        for (const QString &table : tableNames(delivered))
            QCOMPARE(storedRows("select count(*) from " + table, delivered).first().first(), QString("0"));
        QCOMPARE(columnsOf("Collection", delivered).size(), 9);
        QCOMPARE(storedRows("select name from sqlite_master where type='index'", delivered),
                 QList<QStringList>{{"ParametersData_Name"}});
    }

    void startInEmptyFolderCreatesAllTables()
    {
        QFile::remove("DAQ.db3");
        QVERIFY(openDefaultDatabase());
        QTest::ignoreMessage(QtDebugMsg, "更新数据库到V2.0.4");
        QVERIFY(ToolSqlUp().Start([] { return true; }));
        QCOMPARE(tableNames("DAQ.db3"), AllTables);
        Tool::saveAuditLog("通讯异常", "works");
        QString language;
        QVERIFY(Tool::getSystemSet("SystemLanguage", language));
    }

    void startOnDeliveredFileAddsCalibrationTables()
    {
        QFile::remove("DAQ.db3");
        QVERIFY(QFile::copy(QStringLiteral(TOVREL_DELIVERED_DB), "DAQ.db3"));
        QVERIFY(openDefaultDatabase());
        QTest::ignoreMessage(QtDebugMsg, "更新数据库到V2.0.4");
        QVERIFY(ToolSqlUp().Start(nullptr));
        QCOMPARE(tableNames("DAQ.db3"), AllTables);
    }

    void calibrationWithoutDataGetsTheDataTable()
    {
        QVERIFY(openFreshDatabase());
        QVERIFY(Tool::addCalibration({"2024-05-01 10:00:00", "VQ20", "S1", {"1"}}));
        QVERIFY(runStatement("DROP TABLE CalibrationData"));
        QVERIFY(ToolSqlUp().IsUpDataV2_0_4());
        QCOMPARE(tableNames("DAQ.db3"), AllTables);
        QList<Tool::Struct_Calibration> kept;
        QVERIFY(Tool::getCalibration(kept, QString()));
        QCOMPARE(kept.size(), 1);
    }

    void existingTablesAreNeverAltered()
    {
        closeDefaultDatabase();
        QFile::remove("DAQ.db3");
        QVERIFY(openDefaultDatabase());
        QVERIFY(runStatement("CREATE TABLE Collection(Model TEXT, Serial TEXT, Extra INTEGER)"));
        QVERIFY(runStatement("insert into Collection values ('M', 'S', 5)"));
        QVERIFY(ToolSqlUp().IsUpDataV2_0_4());
        QCOMPARE(columnsOf("Collection"), (QStringList{"Model", "Serial", "Extra"}));
        QCOMPARE(storedRows("select * from Collection"), (QList<QStringList>{{"M", "S", "5"}}));
        QCOMPARE(tableNames("DAQ.db3"), AllTables);
    }

    // A calibration table an earlier version made keeps its form: its rows read without
    // set-points, and a second start changes nothing.
    void olderCalibrationTableKeepsItsForm()
    {
        closeDefaultDatabase();
        QFile::remove("DAQ.db3");
        QVERIFY(openDefaultDatabase());
        QVERIFY(runStatement(FirstCalibrationData));
        const auto made = storedRows("select sql from sqlite_master where name = 'CalibrationData'");
        QVERIFY(insertByPosition("2024-05-01 10:00:00", "1", "0.000000,100.000000", "100.0,138.5"));
        QVERIFY(ToolSqlUp().IsUpDataV2_0_4());
        QCOMPARE(storedRows("select sql from sqlite_master where name = 'CalibrationData'"), made);
        Tool::Struct_CalibrationData record;
        QVERIFY(Tool::getCalibrationData(record, "2024-05-01 10:00:00", "1"));
        QCOMPARE(record.CList, (QStringList{"0.000000", "100.000000"}));
        QCOMPARE(record.SList, QStringList());
        const auto schema = storedRows("select sql from sqlite_master order by name");
        QVERIFY(ToolSqlUp().IsUpDataV2_0_4());
        QCOMPARE(storedRows("select sql from sqlite_master order by name"), schema);
    }

    // The calibration tables in the three forms a database may hold them, opened by the program:
    // made by their first statements, made by the program, or changed by an earlier build of this
    // version (set-points in a 19th column). Every one takes the program's saves with their
    // set-points and, beside them, an earlier version's 18 values by position; the set-points
    // the file held are kept.
    void everyFormTakesEighteenValues_data()
    {
        QTest::addColumn<QStringList>("made");
        QTest::addColumn<QStringList>("heldSetpoints"); // of channel 1 after the start
        QTest::newRow("first statements") << QStringList{FirstCalibration, FirstCalibrationData} << QStringList();
        QTest::newRow("by the program") << QStringList() << QStringList();
        QTest::newRow("set-points in a 19th column")
            << QStringList{FirstCalibration, FirstCalibrationData, "ALTER TABLE CalibrationData ADD COLUMN SList TEXT",
                           "insert into CalibrationData (Name, Number, CList, DList, SList) values ('held', '1', "
                           "'0.001000,100.002000', '100.00039000,138.50600000', '0,100')",
                           "insert into CalibrationData (Name, Number, CList, DList) values ('held', '2', "
                           "'0.001000', '100.00039000')"}
            << QStringList{"0", "100"};
    }
    void everyFormTakesEighteenValues()
    {
        QFETCH(QStringList, made);
        QFETCH(QStringList, heldSetpoints);
        closeDefaultDatabase();
        QFile::remove("DAQ.db3");
        QVERIFY(QFile::copy(QStringLiteral(TOVREL_DELIVERED_DB), "DAQ.db3"));
        QVERIFY(QFile::setPermissions("DAQ.db3", QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        QVERIFY(openDefaultDatabase());
        for (const QString &statement : made)
            QVERIFY2(runStatement(statement), qPrintable(statement));
        QVERIFY(ToolSqlUp().Start(nullptr));

        QCOMPARE(columnsOf("CalibrationData"), ToolSchema::table("CalibrationData").columns());
        if (!made.isEmpty())
            QCOMPARE(storedRows("select sql from sqlite_master where name = 'CalibrationData'").value(0).value(0) +
                         ';',
                     FirstCalibrationData);
        Tool::Struct_CalibrationData held;
        QCOMPARE(Tool::getCalibrationData(held, "held", "1"), !heldSetpoints.isEmpty());
        QCOMPARE(held.SList, heldSetpoints);

        QVERIFY(Tool::addCalibration({"2024-05-01 10:00:00", "VQ20", "S1", {"1", "2"}}));
        QVERIFY(Tool::addCalibrationData(channelWithSetpoints("2024-05-01 10:00:00", "1")));
        QVERIFY(insertByPosition("2024-05-01 10:00:00", "2", "0.000000,100.000000", "100.0,138.5"));
        Tool::Struct_CalibrationData back;
        QVERIFY(Tool::getCalibrationData(back, "2024-05-01 10:00:00", "1"));
        QCOMPARE(back.SList, (QStringList{"0", "100", "0"}));
        QVERIFY(Tool::getCalibrationData(back, "2024-05-01 10:00:00", "2"));
        QCOMPARE(back.CList, (QStringList{"0.000000", "100.000000"}));
        QCOMPARE(back.SList, QStringList());
        QVERIFY(Tool::deleteCalibrationData("2024-05-01 10:00:00", "1"));
        QCOMPARE(storedRows("select count(*) from CalibrationSetpoints where Name = '2024-05-01 10:00:00'"),
                 (QList<QStringList>{{"0"}}));

        // Whatever the next start finds, it leaves as it is.
        const auto schema = storedRows("select sql from sqlite_master order by name");
        QVERIFY(ToolSqlUp().Start(nullptr));
        QCOMPARE(storedRows("select sql from sqlite_master order by name"), schema);
        QVERIFY(Tool::getCalibrationData(held, "held", "1") == !heldSetpoints.isEmpty());
        QCOMPARE(held.SList, heldSetpoints);
    }

    // A 19th column this SQLite cannot drop (here an index holds it; SQLite before 3.35 has no DROP
    // COLUMN at all): its set-points are moved and the column emptied, so that nothing is moved
    // twice; the program's named inserts work on it.
    void undroppableColumnIsEmptied()
    {
        closeDefaultDatabase();
        QFile::remove("DAQ.db3");
        QVERIFY(openDefaultDatabase());
        for (const QString &statement :
             {FirstCalibration, FirstCalibrationData, QStringLiteral("ALTER TABLE CalibrationData ADD COLUMN SList TEXT"),
              QStringLiteral("CREATE INDEX Held ON CalibrationData(SList)"),
              QStringLiteral("insert into CalibrationData (Name, Number, CList, DList, SList) values "
                             "('held', '1', '0.001000', '100.00039000', '0')")})
            QVERIFY(runStatement(statement));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("SList.*DAQ\\.db3"));
        QVERIFY(ToolSqlUp().Start(nullptr));
        QCOMPARE(storedRows("select count(*) from CalibrationData where SList is not null"),
                 (QList<QStringList>{{"0"}}));
        Tool::Struct_CalibrationData held;
        QVERIFY(Tool::getCalibrationData(held, "held", "1"));
        QCOMPARE(held.SList, QStringList{"0"});
        QVERIFY(Tool::addCalibrationData(channelWithSetpoints("2024-05-01 10:00:00", "1")));
        const auto rows = storedRows("select * from CalibrationSetpoints order by Name");
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("SList.*DAQ\\.db3"));
        QVERIFY(ToolSqlUp().Start(nullptr));
        QCOMPARE(storedRows("select * from CalibrationSetpoints order by Name"), rows);
    }

    // A start on a file whose 19th column SQLite will not drop, after a start moved its set-points
    // and emptied it: with the column still empty no statement of the move runs again (the drop is
    // tried again and said) and what the file holds stays as it is; values an earlier build wrote
    // there since are moved as at the first start. Besides the named cases, random values in
    // random channels, none in some rounds.
    void undroppableColumnMovesOnlyWhatItHolds_data()
    {
        QTest::addColumn<QString>("holder");
        QTest::addColumn<QStringList>("written"); // by an earlier build, after the move
        QTest::addColumn<bool>("moves");
        for (const ColumnHolder &holder : ColumnHolders)
            QTest::addRow("%s, column emptied", holder.name) << holder.statement << QStringList() << false;
        const QString index = ColumnHolders[0].statement;
        QTest::newRow("index, set-points again for a moved channel")
            << index << QStringList{columnWrite(1, 1, "1,2,3")} << true;
        QTest::newRow("index, a moved channel saved without set-points")
            << index << QStringList{columnWrite(4, 2, "")} << true;
        QTest::newRow("index, set-points for a channel that kept older ones")
            << index << QStringList{columnWrite(8, SetpointColumn::NullChannel, "9")} << true;
        for (const ColumnHolder &holder : ColumnHolders)
            QTest::addRow("%s, a new channel with set-points", holder.name)
                << holder.statement << QStringList{newChannelWrite("5,6,7")} << true;

        // A share of the channels (none in some rounds) written with set-points or an empty text.
        const double shares[] = {0.0, 0.003, 0.05, 0.5};
        for (int round = 0; round < 8; ++round) {
            const quint32 seed = QRandomGenerator::global()->generate();
            QRandomGenerator random(seed);
            const ColumnHolder &holder = ColumnHolders[random.bounded(3)];
            const double share = shares[random.bounded(4)];
            QStringList written;
            for (int calibration = 0; calibration < ColumnCalibrations; ++calibration) {
                for (int channel = 1; channel <= SetpointColumn::Channels; ++channel) {
                    if (random.generateDouble() >= share)
                        continue;
                    const QString value =
                        random.bounded(3) == 0
                            ? QStringLiteral("")
                            : QStringLiteral("%1,%2").arg(random.bounded(300)).arg(random.bounded(300));
                    written << columnWrite(calibration, channel, value);
                }
            }
            QTest::addRow("random, seed %u, %s, %d written", seed, holder.name, int(written.size()))
                << holder.statement << written << !written.isEmpty();
        }
    }
    void undroppableColumnMovesOnlyWhatItHolds()
    {
        QFETCH(QString, holder);
        QFETCH(QStringList, written);
        QFETCH(bool, moves);
        QVERIFY(openFreshDatabase());
        QVERIFY(SetpointColumn::write(QSqlDatabase::database(), false, ColumnCalibrations));
        QVERIFY(runStatement(holder));
        const QRegularExpression refused(QStringLiteral("SList.*DAQ\\.db3"));
        QTest::ignoreMessage(QtWarningMsg, refused);
        QVERIFY(ToolSqlUp().IsUpDataV2_0_4());
        QString detail;
        QVERIFY2(SetpointColumn::stateOf("DAQ.db3", &detail, ColumnCalibrations) ==
                     SetpointColumn::State::MovedColumnEmptied,
                 qPrintable(detail));
        for (const QString &statement : written)
            QVERIFY2(runStatement(statement), qPrintable(statement));

        const MoveRows before = MoveRows::now();
        const auto schema = storedRows("select sql from sqlite_master order by name");
        QStringList ran;
        {
            StatementCount statements(QSqlDatabase::database());
            QVERIFY(statements.isSet());
            QTest::ignoreMessage(QtWarningMsg, refused);
            QVERIFY(ToolSqlUp().IsUpDataV2_0_4());
            ran = statements.statements();
        }
        QVERIFY2(ran.contains("ALTER TABLE CalibrationData DROP COLUMN SList"), qPrintable(ran.join('\n')));
        const QStringList copy{"delete from CalibrationSetpoints", "insert into CalibrationSetpoints",
                               "UPDATE CalibrationData SET"};
        QCOMPARE(calibrationWrites(ran), moves ? copy : QStringList());
        const MoveRows after = MoveRows::now();
        const MoveRows expected = before.moved();
        QCOMPARE(after.data, expected.data);
        QCOMPARE(after.table, expected.table);
        QCOMPARE(storedRows("select sql from sqlite_master order by name"), schema);
    }

    // A file whose set-point table is gone after the start (it could not be made then, or another
    // program dropped it): the next save makes it, and no save fails for it.
    void savesMakeTheSetpointTable()
    {
        QVERIFY(openFreshDatabase());
        QVERIFY(runStatement("DROP TABLE CalibrationSetpoints"));
        QVERIFY(Tool::deleteCalibrationData("2024-05-01 10:00:00", "1"));
        QVERIFY(Tool::addCalibrationData(channelWithSetpoints("2024-05-01 10:00:00", "1")));
        Tool::Struct_CalibrationData back;
        QVERIFY(Tool::getCalibrationData(back, "2024-05-01 10:00:00", "1"));
        QCOMPARE(back.SList, (QStringList{"0", "100", "0"}));
    }

    // Two copies of the program starting at once on a file with set-points in a 19th column:
    // both succeed, and the set-points are moved once.
    void twoCopiesMoveSetpointsOnce()
    {
        for (int round = 0; round < 10; ++round) {
            closeDefaultDatabase();
            QFile::remove("DAQ.db3");
            QVERIFY(openDefaultDatabase());
            for (const QString &statement :
                 {FirstCalibrationData, QStringLiteral("ALTER TABLE CalibrationData ADD COLUMN SList TEXT"),
                  QStringLiteral("insert into CalibrationData (Name, Number, CList, DList, SList) values "
                                 "('held', '1', '0.001000', '100.00039000', '0')")})
                QVERIFY(runStatement(statement));
            closeDefaultDatabase();
            QSemaphore ready;
            QSemaphore go;
            std::atomic<int> prepared{0};
            const auto copy = [&](const QString &name) {
                return QThread::create([&, name] {
                    {
                        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
                        db.setDatabaseName(QStringLiteral("DAQ.db3"));
                        db.open();
                        ready.release();
                        go.acquire();
                        if (CalibrationSetpoints::prepare(db))
                            ++prepared;
                        db.close();
                    }
                    QSqlDatabase::removeDatabase(name);
                });
            };
            std::unique_ptr<QThread> first(copy(QStringLiteral("first")));
            std::unique_ptr<QThread> second(copy(QStringLiteral("second")));
            first->start();
            second->start();
            ready.acquire(2);
            go.release(2);
            QVERIFY(first->wait(60000) && second->wait(60000));
            QCOMPARE(prepared.load(), 2);
            QCOMPARE(columnsOf("CalibrationData"), ToolSchema::table("CalibrationData").columns());
            QCOMPARE(storedRows("select Name, SList from CalibrationSetpoints"),
                     (QList<QStringList>{{"held", "0"}}));
        }
    }

    void secondStartCreatesNothing()
    {
        QVERIFY(openFreshDatabase());
        const auto schema = storedRows("select sql from sqlite_master order by name");
        QVERIFY(ToolSqlUp().IsUpDataV2_0_4());
        QCOMPARE(storedRows("select sql from sqlite_master order by name"), schema);
    }
};

TOVREL_TEST_MAIN(ToolSchemaTest)
#include "tst_toolschema.moc"
