#include "StoreTestDb.h"
#include "TestMain.h"
#include "Tool.h"
#include "ToolSql.h"

#include <QSemaphore>
#include <QSqlError>
#include <QThread>

#include <atomic>
#include <memory>

using namespace tovrel::test;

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
};

TOVREL_TEST_MAIN(ToolConcurrencyTest)
#include "tst_toolconcurrency.moc"
