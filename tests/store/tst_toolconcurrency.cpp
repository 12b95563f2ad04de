#include "StoreTestDb.h"
#include "TestMain.h"
#include "Tool.h"

#include <QThread>

#include <atomic>

using namespace tovrel::test;

class ToolConcurrencyTest : public QObject
{
    Q_OBJECT
private slots:
    void cleanupTestCase() { closeDefaultDatabase(); }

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
