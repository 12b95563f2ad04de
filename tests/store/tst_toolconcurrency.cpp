#include "StoreTestDb.h"
#include "TestMain.h"
#include "Tool.h"
#include "ToolSchema.h"
#include "ToolSql.h"

#include <QSemaphore>
#include <QSqlError>
#include <QThread>

#include <atomic>
#include <memory>

using namespace tovrel::test;

namespace {

// Runs sql on "DAQ.db3" through a connection of its own, as another copy of the program would.
bool otherMakes(const QString &sql)
{
    bool made = false;
    {
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
        other.setDatabaseName(QStringLiteral("DAQ.db3"));
        made = other.open() && QSqlQuery(other).exec(sql);
        other.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("other"));
    return made;
}

} // namespace

class ToolConcurrencyTest : public QObject
{
    Q_OBJECT
private slots:
    void cleanupTestCase() { closeDefaultDatabase(); }

    // The database opened while another connection holds it for 2 s (as the other copy at a first
    // start, or a backup, holds it): the switch to the write-ahead log waits for it and holds.
    void walSwitchWaitsForAHold_data()
    {
        QTest::addColumn<QString>("hold");
        QTest::newRow("a write") << "begin immediate; insert into AuditLog (Time) values ('held')";
        QTest::newRow("readers shut out") << "begin exclusive";
        QTest::newRow("a read") << "begin; select count(*) from AuditLog";
    }
    void walSwitchWaitsForAHold()
    {
        QFETCH(QString, hold);
        QVERIFY(openFreshDatabase());
        QCOMPARE(storedRows("PRAGMA journal_mode"), QList<QStringList>{{"delete"}});
        closeDefaultDatabase();
        QSemaphore held;
        QThread *holder = QThread::create([&] {
            {
                QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("hold"));
                db.setDatabaseName(QStringLiteral("DAQ.db3"));
                db.open();
                for (const QString &statement : hold.split("; ")) {
                    QSqlQuery query(db);
                    if (!query.exec(statement) || (query.isSelect() && !query.next()))
                        qWarning() << statement << query.lastError().text();
                }
                held.release();
                QThread::msleep(2000);
                QSqlQuery(QStringLiteral("commit"), db);
                db.close();
            }
            QSqlDatabase::removeDatabase(QStringLiteral("hold"));
        });
        holder->start();
        held.acquire();
        QVERIFY(openDefaultDatabase());
        QVERIFY(ToolSql::useWriteAheadLog(QSqlDatabase::database()));
        QVERIFY(holder->wait(60000));
        delete holder;
        QCOMPARE(storedRows("PRAGMA journal_mode"), QList<QStringList>{{"wal"}});
    }

    // A row's database outlives the writers the row left at work (a run's, the audit queue's): the
    // next row, in a folder of its own, never meets them.
    void rowEndsAfterItsWriters()
    {
        closeDefaultDatabase();
        std::atomic<bool> done{false};
        QSemaphore opened;
        std::unique_ptr<QThread> writer;
        {
            ScratchDatabase row;
            QVERIFY(row.isReady());
            writer.reset(QThread::create([&] {
                {
                    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("late"));
                    db.setDatabaseName(QStringLiteral("DAQ.db3"));
                    db.open();
                    opened.release();
                    QThread::msleep(500);
                    Tool::addAuditLogs({Tool::auditEntry("通讯异常", "late")}, QStringLiteral("late"));
                    db.close();
                }
                QSqlDatabase::removeDatabase(QStringLiteral("late"));
                done = true;
            }));
            writer->start();
            opened.acquire();
        }
        QVERIFY(done);
        QVERIFY(writer->wait(60000));
    }

    void workerSamplesWhileGuiWritesAuditRows_data()
    {
        QTest::addColumn<int>("samples");
        QTest::addColumn<int>("auditRows");
        QTest::newRow("a run") << 200 << 200;
    }
    void workerSamplesWhileGuiWritesAuditRows()
    {
        QFETCH(int, samples);
        QFETCH(int, auditRows);
        QVERIFY(openFreshDatabase());
        std::atomic<int> failed{0};
        std::atomic<bool> opened{false};
        // The acquisition worker adds and owns its own connection, as the on-line run does.
        QThread *worker = QThread::create([&] {
            {
                QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("DAQ"));
                db.setDatabaseName(QStringLiteral("DAQ.db3"));
                opened = db.open();
                const QDateTime start =
                    QDateTime::fromString("2024-05-01 10:00:00.000", "yyyy-MM-dd hh:mm:ss.zzz");
                for (int i = 0; i < samples; ++i) {
                    const Tool::Struct_ParametersData sample{"run", start.addMSecs(i * 250),
                                                             Tool::DoubleToString(10, {i * 0.5, -i * 0.25})};
                    if (!Tool::addParametersData(sample, QStringLiteral("DAQ")))
                        ++failed;
                }
                db.close();
            }
            QSqlDatabase::removeDatabase(QStringLiteral("DAQ"));
        });
        worker->start();
        for (int i = 0; i < auditRows; ++i)
            Tool::saveAuditLog("下限通知", QString::number(i));
        QVERIFY(worker->wait(60000));
        delete worker;

        QVERIFY(opened);
        QCOMPARE(failed.load(), 0);
        QList<Tool::Struct_ParametersData> stored;
        QVERIFY(Tool::getParametersData(stored, "run"));
        QCOMPARE(stored.size(), samples);
        for (int i = 0; i < samples; ++i)
            QCOMPARE(Tool::StringToDouble(stored.at(i).Data).first(), i * 0.5);
        QList<Tool::Struct_AuditLog> entries;
        QVERIFY(Tool::getAuditLog(entries, QString(), QString(), QString()));
        QCOMPARE(entries.size(), auditRows);
    }

    // Work that makes what a database lacks, raced by another connection (another copy of the
    // program) that makes the same between the look and the write: no failure, and what was made
    // is there once. The race is set up in write-ahead-log mode, where the other connection
    // commits while this one still reads the state before it.
    void missingMadeOnceAgainstAnother_data()
    {
        QTest::addColumn<bool>("table"); // else a settings row
        QTest::newRow("table") << true;
        QTest::newRow("settings row") << false;
    }
    void missingMadeOnceAgainstAnother()
    {
        QFETCH(bool, table);
        QVERIFY(openFreshDatabase());
        const QSqlDatabase db = QSqlDatabase::database();
        QVERIFY(ToolSql::useWriteAheadLog(db));
        if (table)
            QVERIFY(runStatement("DROP TABLE AuditLog"));
        int runs = 0;
        QString error;
        const bool made = ToolSql::transactionForMissing(
            db,
            [&] {
                // This connection has looked: it reads the database as it was until it ends.
                const bool missing = !ToolSchema::hasTable(db, "AuditLog");
                QString value;
                if (++runs == 1 &&
                    !otherMakes(table ? ToolSchema::table("AuditLog").createStatement()
                                      : QStringLiteral("insert into SystemSet values ('Fresh', 'other')")))
                    return false;
                return table ? (!missing || ToolSchema::createTable(db, "AuditLog"))
                             : Tool::getSystemSet("Fresh", value);
            },
            &error);
        QVERIFY2(made, qPrintable(error));
        QCOMPARE(runs, 2);
        if (table)
            QCOMPARE(storedRows("select count(*) from sqlite_master where name = 'AuditLog'"),
                     (QList<QStringList>{{"1"}}));
        else
            QCOMPARE(storedRows("select Data from SystemSet where Name = 'Fresh'"),
                     (QList<QStringList>{{"other"}}));
    }
};

TOVREL_TEST_MAIN(ToolConcurrencyTest)
#include "tst_toolconcurrency.moc"
