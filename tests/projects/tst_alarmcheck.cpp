// The limit notices of a run's display tick, fed samples and a manual clock: which ticks give a
// batch, which samples are examined, which channels violate; the batch's audit rows; and its
// alarm mail through the program's mail queue to the scripted SMTPS peer on 127.0.0.1.
#include "AlarmCheck.h"
#include "MailPassword.h"
#include "MailQueue.h"
#include "ManualClock.h"
#include "ScopedAuditQueue.h"
#include "ScratchDatabase.h"
#include "SmtpPeer.h"
#include "TestMain.h"
#include "Tool.h"
#include "ToolSql.h"

#include <cmath>

using tovrel::test::ManualClock;
using tovrel::test::SmtpPeer;
using tovrel::test::TlsTestServer;
using Limits = QList<QList<AlarmCheck::Limit>>;

namespace {

// The shared day on which at() builds every sample and clock time, and which the expected notice
// texts show.
const QDate Day(2026, 3, 1);

// Values are indexed by project and then channel, the same shape as Limits.
struct Sample
{
    QDateTime Time;
    QList<QList<double>> Values;
};

// One tick: the clock when it runs and the samples it took.
struct Tick
{
    QTime Clock;
    QList<Sample> Samples;
};

} // namespace

// Lets the limits and the tick lists be QTest data columns.
Q_DECLARE_METATYPE(Limits)
Q_DECLARE_METATYPE(QList<Tick>)

namespace {

QDateTime at(const QString &time)
{
    return QDateTime(Day, QTime::fromString(time, QStringLiteral("hh:mm:ss")));
}

// Fields run label, low watched, low limit, high watched, high limit; high() leaves the low side
// off with 0.
AlarmCheck::Limit high(const QString &label, double limit)
{
    return {label, false, 0.0, true, limit};
}

AlarmCheck::Limit low(const QString &label, double limit)
{
    // The 100 for the unwatched high side is a placeholder.
    return {label, true, limit, false, 100.0};
}

// One project with one channel: a tick at each clock time with one sample of value, taken a
// second before.
QList<Tick> steady(const QStringList &clocks, double value)
{
    QList<Tick> ticks;
    for (const QString &clock : clocks)
        ticks.append(
            {QTime::fromString(clock, QStringLiteral("hh:mm:ss")), {{at(clock).addSecs(-1), {{value}}}}});
    return ticks;
}

// A batch as one line: "<sample time> | notice | notice", empty for none.
QString shown(const AlarmCheck::Batch &batch)
{
    // mailBody's CRLF line breaks become " | " so a batch compares as one string; an empty batch
    // gives an empty string so quiet ticks keep their place in the list.
    return batch.isEmpty() ? QString()
                           : batch.mailBody().replace(QStringLiteral("\r\n"), QStringLiteral(" | "));
}

const QString Ten = QStringLiteral("2026-03-01 10:00:00");

} // namespace

class TestAlarmCheck : public QObject
{
    Q_OBJECT
private slots:
    void ticks_data()
    {
        QTest::addColumn<Limits>("limits");
        QTest::addColumn<int>("interval");
        QTest::addColumn<QList<Tick>>("ticks");
        QTest::addColumn<QStringList>("batches");

        // With 600 s the value violates at every tick, yet only the 10:00:01, 10:10:00 and
        // 10:20:01 ticks give a batch.
        QTest::newRow("interval 10 min, too high from 10:00:00")
            << Limits{{high("1-1", 30)}} << 600
            << steady({"10:00:01", "10:05:01", "10:10:00", "10:10:01", "10:15:00", "10:20:01"}, 35)
            << QStringList{"2026-03-01 10:00:00 | 1-1 高于上限:35.000",
                           "",
                           "",
                           "2026-03-01 10:10:00 | 1-1 高于上限:35.000",
                           "",
                           "2026-03-01 10:20:00 | 1-1 高于上限:35.000"};
        QTest::newRow("interval 0: every tick with a violation")
            << Limits{{high("1-1", 30)}} << 0 << steady({"10:00:01", "10:00:02", "10:00:03"}, 31)
            << QStringList{"2026-03-01 10:00:00 | 1-1 高于上限:31.000",
                           "2026-03-01 10:00:01 | 1-1 高于上限:31.000",
                           "2026-03-01 10:00:02 | 1-1 高于上限:31.000"};
        // Once a sample in a tick violates, the later ones in that tick are not examined: the 40
        // at 10:00:02 is never reported.
        QTest::newRow("three samples, the second violating: the third is not examined")
            << Limits{{high("1-1", 30)}} << 0
            << QList<Tick>{{QTime(10, 0, 3),
                            {{at("10:00:00"), {{20}}}, {at("10:00:01"), {{35}}}, {at("10:00:02"), {{40}}}}}}
            << QStringList{"2026-03-01 10:00:01 | 1-1 高于上限:35.000"};
        // Limits are exclusive: 10 and 30, sitting exactly on them, give no notice.
        QTest::newRow("a value on its limit gives none")
            << Limits{{{"1-1", true, 10, true, 30}, {"1-2", true, 10, true, 30}}} << 0
            << QList<Tick>{{QTime(10, 0, 1), {{at("10:00:00"), {{10, 30}}}}}} << QStringList{""};
        // With a low limit above the high one, 7 breaks both, and the low notice comes first.
        QTest::newRow("crossed limits 10 and 5 with 7: low, then high")
            << Limits{{{"2-12", true, 10, true, 5}}} << 0
            << QList<Tick>{{QTime(10, 0, 1), {{at("10:00:00"), {{7}}}}}}
            << QStringList{Ten + " | 2-12 低于下限:7.000 | 2-12 高于上限:7.000"};
        QTest::newRow("no channel watched: nothing examined")
            << Limits{{{"1-1", false, 10, false, 30}}} << 0 << steady({"10:00:01", "10:00:02"}, 1000)
            << QStringList{"", ""};
        QTest::newRow("an open sensor (NaN) gives none")
            << Limits{{{"1-1", true, 10, true, 30}}} << 0 << steady({"10:00:01"}, std::nan(""))
            << QStringList{""};
        QTest::newRow("two projects in one sample: one batch, project 1 first")
            << Limits{{low("1-1", 0), high("1-2", 30)}, {high("2-1", 50)}} << 0
            << QList<Tick>{{QTime(10, 0, 1), {{at("10:00:00"), {{-1.25, 20}, {50.5}}}}}}
            << QStringList{Ten + " | 1-1 低于下限:-1.250 | 2-1 高于上限:50.500"};
        QTest::newRow("a quiet sample, then a violation in the next tick")
            << Limits{{low("1-1", 0)}} << 600
            << QList<Tick>{{QTime(10, 0, 1), {{at("10:00:00"), {{5}}}}},
                           {QTime(10, 0, 2), {{at("10:00:01"), {{-5}}}}}}
            << QStringList{"", "2026-03-01 10:00:01 | 1-1 低于下限:-5.000"};
    }
    void ticks()
    {
        QFETCH(Limits, limits);
        QFETCH(int, interval);
        QFETCH(QList<Tick>, ticks);
        QFETCH(QStringList, batches);
        // The clock starts before the first tick and is set to each tick's time before examine
        // runs.
        ManualClock clock(at("09:59:00"));
        AlarmCheck check(limits, interval);
        QStringList seen;
        for (const Tick &tick : ticks) {
            clock.set(QDateTime(Day, tick.Clock));
            seen.append(shown(check.examine(tick.Samples)));
        }
        QCOMPARE(seen, batches);
    }

    // The batch's audit rows: the type by kind, the notice texts, the clock's time. They go through
    // the program's audit queue, never the window's connection: a database another connection
    // holds keeps them waiting there, and they are stored once it lets go.
    void auditRows_data()
    {
        QTest::addColumn<bool>("held");
        QTest::newRow("free") << false;
        QTest::newRow("held by another connection") << true;
    }
    void auditRows()
    {
        QFETCH(bool, held);
        tovrel::test::ScratchDatabase database;
        QVERIFY(database.isReady());
        tovrel::test::ScopedAuditQueue audit;
        ManualClock clock(at("10:00:05"));
        // Channel 1-1 with crossed limits gives two notices and 1-2 one, hence three rows.
        AlarmCheck check({{{"1-1", true, 10, true, 5}, high("1-2", 30)}}, 600);
        const AlarmCheck::Batch batch = check.examine(QList<Sample>{{at("10:00:04"), {{7, 31}}}});
        QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "other");
        other.setDatabaseName("DAQ.db3");
        QVERIFY(other.open());
        // The guard closes and removes "other" even when a QVERIFY returns early; the handle is
        // cleared first so that removeDatabase finds no connection still in use.
        const auto closeOther = qScopeGuard([&other] {
            other.close();
            other = QSqlDatabase();
            QSqlDatabase::removeDatabase("other");
        });
        if (held)
            QVERIFY(ToolSql::exec(other, "begin immediate"));
        AlarmCheck::saveNotices(batch);
        if (held) {
            // While the other connection holds the write lock, all three rows stay queued.
            QCOMPARE(audit.queue.waiting(), 3);
            QVERIFY(ToolSql::exec(other, "commit"));
        }
        // Rows are written asynchronously, so the test waits until the queue drains.
        QTRY_COMPARE(audit.queue.waiting(), 0);
        QList<Tool::Struct_AuditLog> rows;
        QVERIFY(Tool::getAuditLog(rows, QString(), QString(), QString()));
        QStringList seen;
        for (const Tool::Struct_AuditLog &row : rows)
            seen << row.Time + " " + row.Type + " " + row.Content;
        // The rows carry the clock's 10:00:05, not the sample's 10:00:04.
        QCOMPARE(seen, QStringList({"2026-03-01 10:00:05 下限通知 1-1 低于下限:7.000",
                                    "2026-03-01 10:00:05 上限通知 1-1 高于上限:7.000",
                                    "2026-03-01 10:00:05 上限通知 1-2 高于上限:31.000"}));
    }

    // One mail per batch, to the recipients that are not empty; with mail off, audit rows only.
    void mail_data()
    {
        QTest::addColumn<bool>("mailOn");
        QTest::addColumn<QStringList>("recipients");
        QTest::addColumn<QStringList>("rcpt");
        // The empty recipient is skipped, so only one RCPT command is sent.
        QTest::newRow("mail on") << true << QStringList{"", "b@x"} << QStringList{"RCPT TO:<b@x>"};
        QTest::newRow("mail off") << false << QStringList{"b@x"} << QStringList{};
    }
    void mail()
    {
        QFETCH(bool, mailOn);
        QFETCH(QStringList, recipients);
        QFETCH(QStringList, rcpt);
        tovrel::test::ScratchDatabase database;
        QVERIFY(database.isReady());
        SmtpPeer peer;
        QVERIFY(peer.server.start());
        QVERIFY(Tool::modifySystemSet(QStringLiteral("EmailHost"), QStringLiteral("127.0.0.1")));
        QVERIFY(
            Tool::modifySystemSet(QStringLiteral("EmailPort"), QString::number(peer.server.serverPort())));
        QVERIFY(Tool::modifySystemSet(QStringLiteral("EmailUser"), QStringLiteral("alarm@example.com")));
        MailPassword::save(QStringLiteral("alarm@example.com"), QStringLiteral("secret-password"));
        MailQueue queue(TlsTestServer::clientConfiguration());
        // report sends through this queue only while it is the instance; it is cleared at the end.
        MailQueue::setInstance(&queue);
        int done = 0;
        connect(
            &queue, &MailQueue::mailDone, this, [&done] { ++done; }, Qt::QueuedConnection);
        ManualClock clock(at("10:00:05"));
        AlarmCheck check({{high("1-1", 30), high("1-2", 30)}}, 0);
        const AlarmCheck::Batch batch = check.examine(QList<Sample>{{at("10:00:04"), {{31, 32.5}}}});
        // The audit queue is made after examine and before report, so it receives the report's
        // rows.
        tovrel::test::ScopedAuditQueue audit;
        AlarmCheck::report(batch, mailOn, recipients);
        QTRY_COMPARE(audit.queue.waiting(), 0);
        QList<Tool::Struct_AuditLog> rows;
        QVERIFY(Tool::getAuditLog(rows, QString(), QString(), QString()));
        // Two violations give two audit rows whether mail is on or off.
        QCOMPARE(rows.size(), 2);
        if (mailOn) {
            QTRY_COMPARE(done, 1);
            QCOMPARE(peer.messages.size(), 1);
            const QByteArray message = peer.messages.first();
            // The subject is UTF-8 in base64 as an RFC 2047 encoded word.
            QVERIFY(message.contains("Subject: =?UTF-8?B?" + QStringLiteral("异常通知").toUtf8().toBase64() +
                                     "?="));
            const QByteArray body = message.mid(message.indexOf("\r\n\r\n") + 4);
            // The body begins with the sample's time, not the clock's.
            QCOMPARE(QString::fromUtf8(body),
                     QStringLiteral("2026-03-01 10:00:04\r\n1-1 高于上限:31.000\r\n1-2 高于上限:32.500\r\n"));
        } else {
            // The wait gives a stray mail time to connect; no connection then proves none was
            // sent.
            QTest::qWait(200);
            QCOMPARE(peer.connections, 0);
        }
        QStringList seen = peer.commands.filter(QStringLiteral("RCPT"));
        QCOMPARE(seen, rcpt);
        MailQueue::setInstance(nullptr);
    }
};

TOVREL_TEST_MAIN(TestAlarmCheck)
#include "tst_alarmcheck.moc"
