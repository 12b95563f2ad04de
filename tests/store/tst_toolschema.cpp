#include "StoreTestDb.h"
#include "TestMain.h"
#include "Tool.h"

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

const QStringList AllTables{"AuditLog",   "Calibration", "CalibrationData", "CalibrationImage", "ChannelData",
                            "Collection", "Parameters",  "ParametersData",  "SystemSet"};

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
                           "Parameter1", "Parameter2", "CList", "DList", "SList"};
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

    // A calibration table of an earlier version gets the set-point column; its rows hold NULL
    // there, which reads as no set-points, and keep everything else.
    void olderCalibrationTableGetsSetPoints()
    {
        closeDefaultDatabase();
        QFile::remove("DAQ.db3");
        QVERIFY(openDefaultDatabase());
        QStringList old = ToolSchema::table("CalibrationData").definitions;
        old.removeLast();
        QVERIFY(runStatement("CREATE TABLE CalibrationData(" + old.join(',') + ")"));
        QVERIFY(runStatement("insert into CalibrationData (Name, Number, CList, DList) values "
                             "('2024-05-01 10:00:00', '1', '0.000000,100.000000', '100.0,138.5')"));
        QVERIFY(ToolSqlUp().IsUpDataV2_0_4());
        QCOMPARE(columnsOf("CalibrationData"), ToolSchema::table("CalibrationData").columns());
        QCOMPARE(storedRows("select count(*) from CalibrationData where SList is null"),
                 (QList<QStringList>{{"1"}}));
        Tool::Struct_CalibrationData record;
        QVERIFY(Tool::getCalibrationData(record, "2024-05-01 10:00:00", "1"));
        QCOMPARE(record.CList, (QStringList{"0.000000", "100.000000"}));
        QCOMPARE(record.SList, QStringList());
        const auto schema = storedRows("select sql from sqlite_master order by name");
        QVERIFY(ToolSqlUp().IsUpDataV2_0_4());
        QCOMPARE(storedRows("select sql from sqlite_master order by name"), schema);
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
