#include "StoreTestDb.h"
#include "TestMain.h"
#include "Tool.h"
#include "ToolSql.h"

#include <QSqlError>
#include <QSqlQuery>

using namespace tovrel::test;

namespace {

Tool::Struct_ParametersData row(const QString &name, const QString &time, const QStringList &data)
{
    return {name, QDateTime::fromString(time, "yyyy-MM-dd hh:mm:ss.zzz"), data};
}

const QString Ordered = "select Name, Time, Data from ParametersData order by rowid";

// A second connection of its own on the same file, the way another program would hold it.
class OtherWriter
{
public:
    OtherWriter()
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "other");
        db.setDatabaseName("DAQ.db3");
        db.open();
    }
    ~OtherWriter()
    {
        QSqlDatabase::database("other", false).close();
        QSqlDatabase::removeDatabase("other");
    }
    bool exec(const QString &sql)
    {
        QSqlQuery query(QSqlDatabase::database("other"));
        return query.exec(sql);
    }
};

} // namespace

class SampleWriterTest : public QObject
{
    Q_OBJECT
private slots:
    void init() { QVERIFY(openFreshDatabase()); }
    void cleanupTestCase() { closeDefaultDatabase(); }

    // Rows as addParametersData writes them, awkward names and empty values included.
    void rowsEqualSingleInserts()
    {
        const QList<Tool::Struct_ParametersData> rows{
            row("Tank 'A'", "2024-05-01 10:00:00.250", {"1.0000000000", "-2.5000000000"}),
            row("x' OR '1'='1", "2024-05-01 10:00:00.250", {""})};
        for (const auto &r : rows)
            QVERIFY(Tool::addParametersData(r, QString()));
        const QList<QStringList> single = storedRows(Ordered);
        QVERIFY(Tool::deleteParametersData("Tank 'A'"));
        QVERIFY(Tool::deleteParametersData("x' OR '1'='1"));
        {
            Tool::SampleWriter writer{QString()};
            QVERIFY(writer.isReady());
            QVERIFY(writer.write(rows));
        }
        QCOMPARE(storedRows(Ordered), single);
    }

    // A sample is stored for every project or for none; the writer goes on after a failure.
    void sampleIsAllOrNothing()
    {
        QVERIFY(ToolSql::exec(QSqlDatabase::database(),
                              "create trigger refuse before insert on ParametersData when new.Name = 'P2' "
                              "and new.Data = 'bad' begin select raise(abort, 'refused'); end"));
        Tool::SampleWriter writer{QString()};
        QVERIFY(writer.write(
            {row("P1", "2024-05-01 10:00:00.000", {"1"}), row("P2", "2024-05-01 10:00:00.000", {"2"})}));
        QVERIFY(!writer.write(
            {row("P1", "2024-05-01 10:00:01.000", {"3"}), row("P2", "2024-05-01 10:00:01.000", {"bad"})}));
        QVERIFY(writer.lastError().contains("refused"));
        QVERIFY(writer.write(
            {row("P1", "2024-05-01 10:00:02.000", {"5"}), row("P2", "2024-05-01 10:00:02.000", {"6"})}));
        QCOMPARE(storedRows("select Data from ParametersData order by rowid"),
                 (QList<QStringList>{{"1"}, {"2"}, {"5"}, {"6"}}));
    }

    // Another connection holding the file: this sample fails, the next one is stored.
    void lockedDatabase()
    {
        QSqlDatabase::database().setConnectOptions("QSQLITE_BUSY_TIMEOUT=50");
        QSqlDatabase::database().close();
        QVERIFY(QSqlDatabase::database().open());
        Tool::SampleWriter writer{QString()};
        OtherWriter other;
        QVERIFY(other.exec("begin exclusive"));
        QVERIFY(!writer.write({row("P1", "2024-05-01 10:00:00.000", {"1"})}));
        QVERIFY(other.exec("commit"));
        QVERIFY(writer.write({row("P1", "2024-05-01 10:00:01.000", {"2"})}));
        QCOMPARE(storedRows("select Data from ParametersData"), (QList<QStringList>{{"2"}}));
    }

    void missingTable()
    {
        QVERIFY(ToolSql::exec(QSqlDatabase::database(), "drop table ParametersData"));
        Tool::SampleWriter writer{QString()};
        QVERIFY(!writer.isReady());
        QVERIFY(!writer.write({row("P1", "2024-05-01 10:00:00.000", {"1"})}));
    }
};

TOVREL_TEST_MAIN(SampleWriterTest)
#include "tst_samplewriter.moc"
