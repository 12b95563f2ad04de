// The program's audit queue on a real DAQ.db3: rows go in at once, in the order posted; a database
// another connection holds keeps them waiting, without holding up the caller, until it lets go;
// rows still refused when the queue shuts down go to the log whole; and a missing database is not
// made by a try.
#include "AuditQueue.h"
#include "StoreTestDb.h"
#include "TestMain.h"
#include "ToolSql.h"

#include <QRegularExpression>
#include <QThread>

using namespace tovrel::test;

namespace {

const QString Stored = "select Time, Type, Content from AuditLog order by rowid";

Tool::Struct_AuditLog entry(int k)
{
    return {QString("2026-05-04 12:00:%1").arg(k, 2, 10, QChar('0')), "数据异常", QString("第 %1 行").arg(k)};
}

QList<QStringList> rowsOf(int first, int count)
{
    QList<QStringList> rows;
    for (int k = first; k < first + count; ++k)
        rows << QStringList{entry(k).Time, entry(k).Type, entry(k).Content};
    return rows;
}

// Another program's write transaction on DAQ.db3 while it lives.
class Hold
{
public:
    Hold()
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "hold");
        db.setDatabaseName("DAQ.db3");
        m_held = db.open() && ToolSql::exec(db, "begin immediate");
    }
    ~Hold()
    {
        QSqlDatabase::database("hold", false).close();
        QSqlDatabase::removeDatabase("hold");
    }
    bool isHeld() const { return m_held; }
    bool release() { return ToolSql::exec(QSqlDatabase::database("hold", false), "commit"); }

private:
    bool m_held = false;
};

} // namespace

class AuditQueueTest : public QObject
{
    Q_OBJECT
private slots:
    void init() { QVERIFY(openFreshDatabase()); }

    void storedAtOnce()
    {
        AuditQueue queue;
        QVERIFY(queue.post({entry(0), entry(1)}));
        QVERIFY(queue.post({entry(2)}));
        QTRY_COMPARE(storedRows(Stored), rowsOf(0, 3));
        QCOMPARE(queue.waiting(), 0);
    }

    // Posts made while the database is held, in several batches and from two threads at once, come
    // back on release, each once, every thread's in its own order.
    void waitForHeldDatabase()
    {
        AuditQueue queue;
        Hold hold;
        QVERIFY(hold.isHeld());
        std::unique_ptr<QThread> other(QThread::create([&queue] {
            for (int k = 10; k < 20; ++k)
                queue.post({entry(k)});
        }));
        other->start();
        for (int k = 0; k < 10; ++k)
            QVERIFY(queue.post({entry(k)}));
        other->wait();
        QTest::qWait(2 * AuditQueue::RetryMs);
        QVERIFY(storedRows(Stored).isEmpty());
        QCOMPARE(queue.waiting(), 20);
        QVERIFY(hold.release());
        QTRY_COMPARE_WITH_TIMEOUT(storedRows(Stored).size(), 20, 10000);
        QList<QStringList> mine;
        QList<QStringList> others;
        for (const QStringList &row : storedRows(Stored))
            (row.at(2).mid(2, 2).trimmed().toInt() < 10 ? mine : others) << row;
        QCOMPARE(mine, rowsOf(0, 10));
        QCOMPARE(others, rowsOf(10, 10));
    }

    void shutdownWhileHeld()
    {
        AuditQueue queue;
        Hold hold;
        QVERIFY(hold.isHeld());
        QVERIFY(queue.post({entry(0), entry(1)}));
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression("审计日志写入失败： 数据异常 2026-05-04 12:00:00 第 0 行"));
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression("审计日志写入失败： 数据异常 2026-05-04 12:00:01 第 1 行"));
        queue.shutdown();
        QVERIFY(!queue.post({entry(2)}));
        QVERIFY(hold.release());
        QVERIFY(storedRows(Stored).isEmpty());
    }

    // With no queue in use, or the one in use shut down, the rows go to the log.
    void keepWithoutQueue()
    {
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("审计日志写入失败：.*第 0 行"));
        AuditQueue::keep({entry(0)});
        AuditQueue queue;
        AuditQueue::setInstance(&queue);
        AuditQueue::keep({entry(1)});
        QTRY_COMPARE(storedRows(Stored), rowsOf(1, 1));
        queue.shutdown();
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("审计日志写入失败：.*第 2 行"));
        AuditQueue::keep({entry(2)});
        AuditQueue::setInstance(nullptr);
    }

    void missingDatabaseNotMade()
    {
        closeDefaultDatabase();
        QVERIFY(QFile::remove("DAQ.db3"));
        AuditQueue queue;
        QVERIFY(queue.post({entry(0)}));
        QTest::qWait(AuditQueue::RetryMs / 2);
        QVERIFY(!QFile::exists("DAQ.db3"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("审计日志写入失败：.*第 0 行"));
        queue.shutdown();
        QVERIFY(!QFile::exists("DAQ.db3"));
    }
};

TOVREL_TEST_MAIN(AuditQueueTest)
#include "tst_auditqueue.moc"
