// A whole run while others hold its database: two simulated loggers sampled every 250 ms into a
// database of a few hundred MB, while another connection holds a read transaction for 3 s, then
// a write transaction for 3 s, and then the program's own backup copies the file for at least
// 3 s. Every scan the loggers answered is stored once, in order, for both projects; readers (the
// backup among them) never hold up the run's writes; and the backup made meanwhile restores.
#include "DatabaseBackup.h"
#include "RunRig.h"
#include "TestMain.h"
#include "ToolSql.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QMap>
#include <QThread>
#include <atomic>
#include <functional>

using namespace tovrel::test;
using State = OnlineRun::State;

namespace {

constexpr int LongWaitMs = 60000;
constexpr int HoldMs = 3000;
// Rows of 2 kB in a table of their own: a database of about 240 MB that every backup copies,
// while the project lookups stay quick.
constexpr int HistoryRows = 120000;

// Runs work on a connection of its own, as another program would hold the file.
void onConnection(const std::function<void(const QSqlDatabase &)> &work)
{
    QVERIFY(ToolSql::onFile(QStringLiteral("DAQ.db3"), QString(), work));
}

// The samples of project P1 in the file now, counted on a fresh connection.
int storedNow()
{
    int count = -1;
    onConnection([&count](const QSqlDatabase &db) {
        QList<ToolSql::Row> rows;
        if (ToolSql::select(db, QStringLiteral("select count(*) from ParametersData where Name = 'P1'"), {},
                            rows))
            count = rows.value(0).value(0).toInt();
    });
    return count;
}

// The samples P1 gained while another connection held the file for HoldMs with `begin`.
int storedWhileHeld(const QString &begin)
{
    int gained = -1;
    onConnection([&](const QSqlDatabase &db) {
        for (const QString &statement : begin.split(QStringLiteral("; ")))
            QVERIFY(ToolSql::exec(db, statement));
        const int before = storedNow();
        QTest::qWait(HoldMs);
        gained = storedNow() - before;
        QVERIFY(ToolSql::exec(db, QStringLiteral("commit")));
    });
    return gained;
}

struct Backups
{
    QList<qint64> ms; // each copy's time
    int gained = 0;   // samples of P1 that reached the file while a copy was being made
    bool ok = true;
};

// Backups of DAQ.db3 one after the other on a worker, as the main window makes them, for at
// least HoldMs; the first copy is kept in `kept`, later ones are removed. Meanwhile the samples
// are counted, and a count is taken into account only when one and the same copy was being made
// before and after it.
Backups backUpFor(const QString &kept)
{
    Backups backups;
    // 2 × copy + 1 while the copy is being made, 2 × copy + 2 after it.
    std::atomic<int> phase{0};
    std::unique_ptr<QThread> worker(QThread::create([&] {
        QElapsedTimer total;
        total.start();
        for (int i = 0; backups.ok && total.elapsed() < HoldMs; ++i) {
            const QString target = i == 0 ? kept : QStringLiteral("backups/%1_DAQ.db3").arg(i);
            QElapsedTimer copy;
            copy.start();
            QString error;
            phase = 2 * i + 1;
            backups.ok = DatabaseBackup::backup(QStringLiteral("DAQ.db3"), target, error);
            phase = 2 * i + 2;
            backups.ms << copy.elapsed();
            if (!backups.ok)
                qWarning() << "backup failed:" << error;
            if (i > 0)
                QFile::remove(target);
        }
    }));
    QMap<int, std::pair<int, int>> seen; // copy phase: fewest and most samples counted
    worker->start();
    while (!worker->isFinished()) {
        const int before = phase;
        const int count = storedNow();
        if (before % 2 == 1 && phase == before) {
            auto found = seen.find(before);
            if (found == seen.end())
                seen.insert(before, {count, count});
            else
                found->second = count;
        }
        QTest::qWait(100);
    }
    worker->wait();
    for (const auto &[first, last] : std::as_const(seen))
        backups.gained += last - first;
    return backups;
}

QString copiesText(const QList<qint64> &ms)
{
    QStringList texts;
    for (qint64 each : ms)
        texts << QString::number(each) + QStringLiteral(" ms");
    return texts.join(QStringLiteral(", "));
}

} // namespace

class RunHeldStoreTest : public QObject
{
    Q_OBJECT
private slots:
    void heldByOthers()
    {
        RunRig rig;
        auto [scpi, kv] = rig.addScpiAndKv(0.25);
        QSqlDatabase db = QSqlDatabase::database();
        QVERIFY(ToolSql::exec(db, "create table History (Time TEXT, Data TEXT)"));
        QVERIFY(
            ToolSql::exec(db, QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n "
                                             "where i < %1) insert into History select i, "
                                             "hex(randomblob(1000)) from n")
                                  .arg(HistoryRows)));
        const qint64 size = QFileInfo(QStringLiteral("DAQ.db3")).size();
        QVERIFY2(size > 200 * 1000 * 1000, qPrintable(QString::number(size)));
        QVERIFY(QDir().mkpath(QStringLiteral("backups")));

        // Long enough for the holds below, the backups' checked copies among them, on a loaded
        // machine; the run ends by itself, so no answered scan is dropped by a stop.
        rig.setTimes(45000);
        int waited = 0;
        rig.start();
        QObject::connect(
            rig.run.get(), &OnlineRun::sampleTimed, this,
            [&waited](const OnlineRun::SampleTiming &timing) { waited += timing.stored ? 0 : 1; },
            Qt::QueuedConnection);
        QTRY_VERIFY_WITH_TIMEOUT(rig.rows("P1").size() >= 2, LongWaitMs);

        const int duringRead = storedWhileHeld(QStringLiteral("begin; select count(*) from ParametersData"));
        const int duringWrite =
            storedWhileHeld(QStringLiteral("begin immediate; insert into AuditLog (Time, Type, Content) "
                                           "values ('2026-05-04 12:00:00', 'held', 'held')"));
        const QString kept = QStringLiteral("backups/kept_DAQ.db3");
        const Backups backups = backUpFor(kept);
        QVERIFY(backups.ok);
        const int duringBackup = backups.gained;
        qInfo().noquote() << QStringLiteral("database %1 MB; P1 samples stored during the read hold: %2, "
                                            "during the write hold: %3, during the backups (%4): %5")
                                 .arg(size / 1000000)
                                 .arg(duringRead)
                                 .arg(duringWrite)
                                 .arg(copiesText(backups.ms))
                                 .arg(duringBackup);
        // A reader, the backup among them, holds up no write; a writer holds up every one. Samples
        // stored during a hold show the run was sampling through it, however slow the machine made
        // the copies.
        QVERIFY(duringRead > 0);
        QVERIFY(duringBackup > 0);
        QCOMPARE(duringWrite, 0);

        QTRY_VERIFY_WITH_TIMEOUT(rig.isOver(), LongWaitMs);
        QCOMPARE(rig.run->state(), State::Finished);
        const QList<Tool::Struct_ParametersData> p1 = rig.rows("P1");
        const QList<Tool::Struct_ParametersData> p2 = rig.rows("P2");
        qInfo().noquote() << QStringLiteral("scans answered: %1 and %2; samples stored: %3 and %4; "
                                            "samples that waited for the database: %5")
                                 .arg(scpi.scans())
                                 .arg(kv.scans())
                                 .arg(p1.size())
                                 .arg(p2.size())
                                 .arg(waited);
        QVERIFY(waited > 0);
        QCOMPARE(scanIndices(p1), consecutive(scpi.scans()));
        QCOMPARE(scanIndices(p2), consecutive(kv.scans()));
        for (int k = 0; k < p1.size(); ++k) {
            QCOMPARE(p2.at(k).Time, p1.at(k).Time);
            QVERIFY(k == 0 || p1.at(k - 1).Time < p1.at(k).Time);
        }
        QVERIFY(!rig.information().contains("数据保存失败！"));

        // The copy made while the run wrote restores, as the settings page restores it: the
        // database closed, a copy of the backup checked beside it and swapped in.
        const int backedUp = scanIndices(rows(kept, "P1")).size();
        QVERIFY(backedUp >= 2);
        db.close();
        QString error;
        QVERIFY2(DatabaseBackup::backup(kept, QStringLiteral("DAQ.db3.restore"), error), qPrintable(error));
        QVERIFY(
            DatabaseBackup::replaceDatabase(QStringLiteral("DAQ.db3.restore"), QStringLiteral("DAQ.db3")));
        QCOMPARE(QDir().entryList({QStringLiteral("DAQ.db3*")}, QDir::Files), QStringList{"DAQ.db3"});
        QVERIFY(db.open());
        QVERIFY(ToolSql::useWriteAheadLog(db));
        const QList<Tool::Struct_ParametersData> restored = rig.rows("P1");
        QCOMPARE(scanIndices(restored), consecutive(backedUp));
        QCOMPARE(rig.rows("P2").size(), backedUp);
        QList<ToolSql::Row> history;
        QVERIFY(ToolSql::select(db, "select count(*) from History", {}, history));
        QCOMPARE(history.value(0).value(0).toInt(), HistoryRows);
    }

private:
    // The samples of one project in another database file.
    static QList<Tool::Struct_ParametersData> rows(const QString &file, const QString &project)
    {
        QList<Tool::Struct_ParametersData> list;
        QSqlDatabase db = QSqlDatabase::database();
        const QString current = db.databaseName();
        db.close();
        db.setDatabaseName(file);
        if (db.open())
            Tool::getParametersData(list, project);
        db.close();
        db.setDatabaseName(current);
        db.open();
        return list;
    }
};

TOVREL_TEST_MAIN(RunHeldStoreTest)
#include "tst_runheldstore.moc"
