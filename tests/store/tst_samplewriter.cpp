#include "SampleRefusal.h"
#include "StoreTestDb.h"
#include "TestMain.h"
#include "Tool.h"
#include "ToolSql.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

using namespace tovrel::test;

namespace {

Tool::Struct_ParametersData row(const QString &name, const QString &time, const QStringList &data)
{
    return {name, QDateTime::fromString(time, "yyyy-MM-dd hh:mm:ss.zzz"), data};
}

const QString Ordered = "select Name, Time, Data from ParametersData order by rowid";

QDateTime sampleTime(int k)
{
    return QDateTime(QDate(2024, 5, 1), QTime(10, 0)).addMSecs(250 * k);
}

// Sample k's rows, one per value: projects P1, P2, ...
QList<Tool::Struct_ParametersData> sample(int k, const QStringList &values)
{
    QList<Tool::Struct_ParametersData> rows;
    for (int i = 0; i < values.size(); ++i)
        rows << Tool::Struct_ParametersData{QString("P%1").arg(i + 1), sampleTime(k), {values.at(i)}};
    return rows;
}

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
            Tool::SampleWriter writer{QString(), 10};
            QVERIFY(writer.isReady());
            QVERIFY(writer.write(rows));
        }
        QCOMPARE(storedRows(Ordered), single);
    }

    // A sample the database refuses waits, stored for none of its projects, and goes in before the
    // next one once the database takes samples again.
    void refusedSampleWaits()
    {
        QVERIFY(refuseSamples(true));
        Tool::SampleWriter writer{QString(), 10};
        QVERIFY(!writer.write(sample(0, {"1", "2"})));
        QVERIFY(writer.lastError().contains("refused"));
        QVERIFY(!writer.write(sample(1, {"3", "4"})));
        QCOMPARE(writer.waiting(), 2);
        QVERIFY(storedRows(Ordered).isEmpty());
        QVERIFY(refuseSamples(false));
        QVERIFY(writer.write(sample(2, {"5", "6"})));
        QCOMPARE(writer.waiting(), 0);
        QVERIFY(writer.takeGivenUp().isEmpty());
        QCOMPARE(storedRows("select Data from ParametersData order by rowid"),
                 (QList<QStringList>{{"1"}, {"2"}, {"3"}, {"4"}, {"5"}, {"6"}}));
    }

    // Another connection holding the file: the samples wait and go in, in order, once it lets go.
    // In write-ahead-log mode a reader holds up nothing.
    void heldDatabase_data()
    {
        QTest::addColumn<bool>("writeAheadLog");
        QTest::addColumn<QString>("hold");
        QTest::addColumn<bool>("waits");
        const QString read = "begin; select count(*) from ParametersData";
        const QString write = "begin immediate";
        QTest::newRow("rollback journal, reader") << false << read << true;
        QTest::newRow("rollback journal, writer") << false << write << true;
        QTest::newRow("write-ahead log, reader") << true << read << false;
        QTest::newRow("write-ahead log, writer") << true << write << true;
    }
    void heldDatabase()
    {
        QFETCH(bool, writeAheadLog);
        QFETCH(QString, hold);
        QFETCH(bool, waits);
        QSqlDatabase::database().setConnectOptions("QSQLITE_BUSY_TIMEOUT=50");
        QSqlDatabase::database().close();
        QVERIFY(QSqlDatabase::database().open());
        if (writeAheadLog)
            QVERIFY(ToolSql::useWriteAheadLog(QSqlDatabase::database()));
        Tool::SampleWriter writer{QString(), 10};
        OtherWriter other;
        for (const QString &statement : hold.split("; "))
            QVERIFY(other.exec(statement));
        QCOMPARE(writer.write(sample(0, {"1"})), !waits);
        QCOMPARE(writer.write(sample(1, {"2"})), !waits);
        QCOMPARE(writer.waiting(), waits ? 2 : 0);
        QVERIFY(other.exec("commit"));
        QVERIFY(writer.write(sample(2, {"3"})));
        QCOMPARE(storedRows("select Data from ParametersData order by rowid"),
                 (QList<QStringList>{{"1"}, {"2"}, {"3"}}));
    }

    // A file a write kept in its rollback journal at the open: the run's writer switches it to
    // the write-ahead log after its first store once the write is done, and not while it lasts.
    void writerSwitchesTheLogOnceFree()
    {
        QSqlDatabase::database().setConnectOptions("QSQLITE_BUSY_TIMEOUT=50");
        QSqlDatabase::database().close();
        QVERIFY(QSqlDatabase::database().open());
        Tool::SampleWriter writer{QString(), 10};
        writer.switchToWriteAheadLog();
        OtherWriter other;
        QVERIFY(other.exec("begin immediate"));
        QVERIFY(other.exec("insert into AuditLog (Time) values ('held')"));
        QVERIFY(!writer.write(sample(0, {"1"})));
        QVERIFY(other.exec("commit"));
        QCOMPARE(storedRows("PRAGMA journal_mode"), QList<QStringList>{{"delete"}});
        QVERIFY(writer.write(sample(1, {"2"})));
        QCOMPARE(storedRows("PRAGMA journal_mode"), QList<QStringList>{{"wal"}});
        QCOMPARE(storedRows("select Data from ParametersData order by rowid"), (QList<QStringList>{{"1"}, {"2"}}));
    }

    // At most the limit waits: the oldest samples are given up first, and said.
    void backlogIsBounded()
    {
        QVERIFY(refuseSamples(true));
        Tool::SampleWriter writer{QString(), 3};
        for (int k = 0; k < 5; ++k)
            QVERIFY(!writer.write(sample(k, {QString::number(k)})));
        QCOMPARE(writer.waiting(), 3);
        QCOMPARE(writer.takeGivenUp(), (QList<QDateTime>{sampleTime(0), sampleTime(1)}));
        QVERIFY(writer.takeGivenUp().isEmpty());
        QVERIFY(refuseSamples(false));
        QVERIFY(writer.write(sample(5, {"5"})));
        QCOMPARE(storedRows("select Data from ParametersData order by rowid"),
                 (QList<QStringList>{{"2"}, {"3"}, {"4"}, {"5"}}));
    }

    // At the end the waiting samples are given up on request, and nothing waits afterwards.
    void giveUpWaiting()
    {
        QVERIFY(refuseSamples(true));
        Tool::SampleWriter writer{QString(), 10};
        QVERIFY(!writer.write(sample(0, {"1"})));
        QVERIFY(!writer.flush());
        QVERIFY(!writer.write(sample(1, {"2"})));
        writer.giveUpWaiting();
        QCOMPARE(writer.waiting(), 0);
        QCOMPARE(writer.takeGivenUp(), (QList<QDateTime>{sampleTime(0), sampleTime(1)}));
        QVERIFY(writer.flush());
        QVERIFY(refuseSamples(false));
        QVERIFY(storedRows(Ordered).isEmpty());
    }

    // Audit-log rows go the samples' way: one the database refuses waits with the sample before
    // it and goes in with the next store, all or none; a held database keeps a row alone waiting
    // too; and a row given up is said in the log.
    void notesWaitWithSamples()
    {
        const Tool::Struct_AuditLog first{"2024-05-01 10:00:00", "通讯异常", "数据获取失败。"};
        const Tool::Struct_AuditLog second{"2024-05-01 10:00:01", "通讯异常", "设备重新连接。"};
        const QString audit = "select Time, Type, Content from AuditLog order by rowid";
        QSqlDatabase::database().setConnectOptions("QSQLITE_BUSY_TIMEOUT=50");
        QSqlDatabase::database().close();
        QVERIFY(QSqlDatabase::database().open());
        QVERIFY(refuseSamples(true));
        Tool::SampleWriter writer{QString(), 10};
        QVERIFY(!writer.write(sample(0, {"1"})));
        QVERIFY(!writer.note(first));
        QCOMPARE(writer.waiting(), 2);
        QVERIFY(storedRows(audit).isEmpty());
        QVERIFY(refuseSamples(false));
        QVERIFY(writer.write(sample(1, {"2"})));
        QCOMPARE(storedRows(audit), (QList<QStringList>{{first.Time, first.Type, first.Content}}));
        QCOMPARE(storedRows("select Data from ParametersData order by rowid"), (QList<QStringList>{{"1"}, {"2"}}));

        {
            OtherWriter other;
            QVERIFY(other.exec("begin immediate"));
            QVERIFY(!writer.note(second));
            QCOMPARE(writer.waiting(), 1);
            QVERIFY(other.exec("commit"));
        }
        QVERIFY(writer.flush());
        QCOMPARE(storedRows(audit).size(), 2);
        QCOMPARE(storedRows(audit).last(), (QStringList{second.Time, second.Type, second.Content}));

        QVERIFY(refuseSamples(true));
        QVERIFY(!writer.write(sample(2, {"3"})));
        QVERIFY(!writer.note(first));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("审计日志写入失败.*数据获取失败"));
        writer.giveUpWaiting();
        QCOMPARE(writer.takeGivenUp(), QList<QDateTime>{sampleTime(2)});
        QCOMPARE(storedRows(audit).size(), 2);
    }

    // The project records and the audit-log rows never count towards the backlog and are never
    // given up for a sample: however many samples come after them while the database refuses,
    // they wait in order and go in first once it takes rows again.
    void recordsAndNotesOutlastTheBacklog()
    {
        const Tool::Struct_AuditLog failed{"2024-05-01 10:00:00", "通讯异常", "数据获取失败。"};
        Tool::Struct_Parameters record;
        record.Name = "P1";
        record.SaveTime = record.StartTime = "2024-05-01 10:00:00";
        QVERIFY(refuseSamples(true));
        Tool::SampleWriter writer{QString(), 3};
        QVERIFY(!writer.write(sample(0, {"0"})));
        QVERIFY(!writer.record({record}));
        QVERIFY(!writer.note(failed));
        for (int k = 1; k < 8; ++k)
            QVERIFY(!writer.write(sample(k, {QString::number(k)})));
        QCOMPARE(writer.waiting(), 5);
        QVERIFY(writer.holdsRecords());
        QCOMPARE(writer.takeGivenUp(), (QList<QDateTime>{sampleTime(0), sampleTime(1), sampleTime(2), sampleTime(3),
                                                         sampleTime(4)}));
        QVERIFY(refuseSamples(false));
        QVERIFY(writer.flush());
        QVERIFY(!writer.holdsRecords());
        QCOMPARE(storedRows("select Time, Type, Content from AuditLog"),
                 (QList<QStringList>{{failed.Time, failed.Type, failed.Content}}));
        QCOMPARE(storedRows("select Name from Parameters"), QList<QStringList>{{"P1"}});
        QCOMPARE(storedRows("select Data from ParametersData order by rowid"),
                 (QList<QStringList>{{"5"}, {"6"}, {"7"}}));
    }

    // A try that failed tells whether another connection held the file (a later try may succeed)
    // or the database refused the rows; one that shut readers out keeps the statements from being
    // prepared at all, and they are prepared at the next try.
    void heldOrRefused_data()
    {
        QTest::addColumn<QString>("cause");
        QTest::addColumn<bool>("held");
        QTest::newRow("write lock") << "begin immediate" << true;
        QTest::newRow("readers shut out") << "begin exclusive" << true;
        QTest::newRow("refused") << "refuse" << false;
    }
    void heldOrRefused()
    {
        QFETCH(QString, cause);
        QFETCH(bool, held);
        QSqlDatabase::database().setConnectOptions("QSQLITE_BUSY_TIMEOUT=50");
        QSqlDatabase::database().close();
        QVERIFY(QSqlDatabase::database().open());
        Tool::Struct_Parameters record;
        record.Name = "P1";
        {
            OtherWriter other;
            if (cause == "refuse")
                QVERIFY(refuseSamples(true));
            else
                QVERIFY(other.exec(cause));
            Tool::SampleWriter writer{QString(), 10};
            QCOMPARE(writer.isReady(), cause != "begin exclusive");
            QVERIFY(!writer.write(sample(0, {"0"})));
            QVERIFY(!writer.record({record}));
            QCOMPARE(writer.wasHeld(), held);
            if (cause == "refuse")
                QVERIFY(refuseSamples(false));
            else
                QVERIFY(other.exec("commit"));
            QVERIFY(writer.write(sample(1, {"1"})));
            QVERIFY(!writer.wasHeld());
        }
        QCOMPARE(storedRows("select Name from Parameters"), QList<QStringList>{{"P1"}});
        QCOMPARE(storedRows("select Data from ParametersData order by rowid"), (QList<QStringList>{{"0"}, {"1"}}));
    }

    void missingTable()
    {
        QVERIFY(ToolSql::exec(QSqlDatabase::database(), "drop table ParametersData"));
        Tool::SampleWriter writer{QString(), 10};
        QVERIFY(!writer.isReady());
        QVERIFY(!writer.write({row("P1", "2024-05-01 10:00:00.000", {"1"})}));
    }
};

TOVREL_TEST_MAIN(SampleWriterTest)
#include "tst_samplewriter.moc"
