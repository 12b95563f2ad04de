// Database backups: the file name, a consistent copy read back through SQLite, and no
// overwriting (a second backup within the same minute fails).
#include "DatabaseBackup.h"
#include "Leftovers.h"
#include "ToolSql.h"
#include "TestMain.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSysInfo>

namespace {

void makeDatabase(const QString &file, int rows)
{
    QFile::remove(file);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("make"));
        db.setDatabaseName(file);
        QVERIFY(db.open());
        QSqlQuery query(db);
        QVERIFY(query.exec(QStringLiteral("CREATE TABLE SystemSet(Name TEXT, Data TEXT)")));
        for (int i = 0; i < rows; ++i)
            QVERIFY(query.exec(QStringLiteral("INSERT INTO SystemSet VALUES('k%1', '值%1')").arg(i)));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("make"));
}

int countRows(const QString &file)
{
    int rows = -1;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("read"));
        db.setDatabaseName(file);
        if (db.open()) {
            QSqlQuery query(QStringLiteral("SELECT count(*) FROM SystemSet"), db);
            if (query.next())
                rows = query.value(0).toInt();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("read"));
    return rows;
}

// A connection of its own on a database in write-ahead-log mode whose commits stay in the log
// (no checkpoint), as the program's connection holds DAQ.db3 while it runs.
class LogWriter
{
public:
    explicit LogWriter(const QString &file)
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), Name);
        db.setDatabaseName(file);
        m_ready = db.open() && exec(QStringLiteral("PRAGMA journal_mode = WAL")) &&
                  exec(QStringLiteral("PRAGMA wal_autocheckpoint = 0"));
    }
    ~LogWriter()
    {
        QSqlDatabase::database(Name, false).close();
        QSqlDatabase::removeDatabase(Name);
    }
    bool isReady() const { return m_ready; }
    bool add(int from, int to)
    {
        for (int i = from; i < to; ++i) {
            if (!exec(QStringLiteral("INSERT INTO SystemSet VALUES('w%1', '日志%1')").arg(i)))
                return false;
        }
        return true;
    }
    bool exec(const QString &sql)
    {
        QSqlQuery query(QSqlDatabase::database(Name));
        return query.exec(sql);
    }

private:
    static inline const QString Name = QStringLiteral("writer");
    bool m_ready = false;
};

QStringList journalFiles(const QString &file)
{
    return QDir().entryList({file + QStringLiteral("-*")}, QDir::Files | QDir::Hidden);
}

QByteArray readAll(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class DatabaseBackupTest : public QObject
{
    Q_OBJECT

private slots:
    void targetName_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << "/backups" << "/backups/2026_03_07_09_05_DAQ.db3";
        QTest::newRow("backslashes") << "D:\\backup\\daq" << "D:/backup/daq/2026_03_07_09_05_DAQ.db3";
    }

    void targetName()
    {
        QFETCH(QString, folder);
        QFETCH(QString, expected);
        QCOMPARE(DatabaseBackup::targetName(folder, QDateTime(QDate(2026, 3, 7), QTime(9, 5, 42))), expected);
    }

    // What killed backups and restore copies left is removed by a later backup, with the journals
    // and lock files beside it, whatever its age; what a live copy claims stays, and so do other
    // files.
    void backupRemovesLeftovers()
    {
        makeDatabase(QStringLiteral("DAQ.db3"), 3);
        QVERIFY(QDir().mkpath(QStringLiteral("leftovers")));
        const QDateTime past = QDateTime::currentDateTime().addSecs(-600);
        const QStringList removed{
            "2026_03_07_09_05_DAQ.db3.aB3xYz.part", "2026_03_07_09_05_DAQ.db3.aB3xYz.part-journal",
            "DAQ.db3.restore.Q1w2E3.part-journal",  "DAQ.db3.restore",
            "DAQ.db3.restore-journal",              "2026_03_07_09_07_DAQ.db3.k1LLed.part",
            "2026_03_07_09_07_DAQ.db3.k1LLed.part.lock", "2026_03_07_09_08_DAQ.db3.f00000.part",
        };
        const QStringList kept{
            "2026_03_07_09_06_DAQ.db3.cLaImd.part", // a live copy's
            "2026_03_07_09_06_DAQ.db3.cLaImd.part-journal",
            "notes.part",                    // not ours
            "2026_03_07_09_05_DAQ.db3.part", // not ours: no random part
            "2026_03_07_09_04_DAQ.db3",      // a backup
            "DAQ.db3.restored",
        };
        for (const QString &name : removed + kept) {
            QFile file(QStringLiteral("leftovers/") + name);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // A lock file as a writer that is gone left it: its process id, program and computer.
            file.write(name.endsWith(QLatin1String(".lock"))
                           ? "2147483646\ntst_databasebackup\n" + QSysInfo::machineHostName().toLocal8Bit() + "\n"
                           : QByteArray(4096, 'x'));
            QVERIFY(file.flush());
            QVERIFY(file.setFileTime(past, QFileDevice::FileModificationTime));
        }
        FileClaim live;
        QVERIFY(live.take(QStringLiteral("leftovers/2026_03_07_09_06_DAQ.db3.cLaImd.part")));
        QString error;
        const QString target =
            DatabaseBackup::targetName(QDir::current().absoluteFilePath(QStringLiteral("leftovers")),
                                       QDateTime(QDate(2026, 3, 7), QTime(10, 0)));
        QVERIFY2(DatabaseBackup::backup(QStringLiteral("DAQ.db3"), target, error), qPrintable(error));
        QCOMPARE(countRows(target), 3);
        QStringList expected = kept + QStringList{"2026_03_07_10_00_DAQ.db3",
                                                  "2026_03_07_09_06_DAQ.db3.cLaImd.part.lock"};
        expected.sort();
        QCOMPARE(QDir(QStringLiteral("leftovers")).entryList(QDir::Files, QDir::Name), expected);
        live.release();
        DatabaseBackup::removeLeftovers(QStringLiteral("leftovers"));
        QCOMPARE(QDir(QStringLiteral("leftovers")).entryList({QStringLiteral("*cLaImd*")}, QDir::Files),
                 QStringList());
    }

    // The copy taken away or spoiled after SQLite wrote it (a sweep that knows nothing of claims,
    // a hand in the folder, a file system that lost it): the backup fails and nothing takes the
    // backup's name, least of all an empty file made by the last steps.
    void spoiledCopyIsNoBackup_data()
    {
        QTest::addColumn<QString>("spoil");
        QTest::newRow("removed") << "removed";
        QTest::newRow("emptied") << "emptied";
        QTest::newRow("cut in half") << "cut";
        QTest::newRow("another database") << "other";
    }

    void spoiledCopyIsNoBackup()
    {
        QFETCH(QString, spoil);
        makeDatabase(QStringLiteral("DAQ.db3"), 400);
        makeDatabase(QStringLiteral("other.db3"), 0);
        QVERIFY(ToolSql::onFile(QStringLiteral("other.db3"), QString(), [](const QSqlDatabase &db) {
            QSqlQuery(db).exec(QStringLiteral("DROP TABLE SystemSet"));
        }));
        QDir(QStringLiteral("spoiled")).removeRecursively();
        QVERIFY(QDir().mkpath(QStringLiteral("spoiled")));
        const QString target = QDir::current().absoluteFilePath(QStringLiteral("spoiled/s_DAQ.db3"));
        DatabaseBackup::setCopyWrittenHook([&](const QString &part) {
            QFile file(part);
            if (spoil == QLatin1String("removed"))
                QVERIFY(file.remove());
            else if (spoil == QLatin1String("other"))
                QVERIFY(file.remove() && QFile::copy(QStringLiteral("other.db3"), part));
            else
                QVERIFY(file.resize(spoil == QLatin1String("cut") ? file.size() / 2 : 0));
        });
        const auto noHook = qScopeGuard([] { DatabaseBackup::setCopyWrittenHook({}); });
        QString error;
        QVERIFY(!DatabaseBackup::backup(QStringLiteral("DAQ.db3"), target, error));
        qInfo() << "refused:" << error;
        QVERIFY(!QFile::exists(target));
        QCOMPARE(QDir(QStringLiteral("spoiled")).entryList(QDir::Files), QStringList());
    }

    // The restore's copy gone before the swap (another instance's restore took it): the database
    // stays as it was and no empty file takes its place.
    void lostRestoreCopyLeavesDatabase()
    {
        makeDatabase(QStringLiteral("DAQ.db3"), 9);
        QFile::remove(QStringLiteral("gone.restore"));
        QVERIFY(!DatabaseBackup::replaceDatabase(QStringLiteral("gone.restore"), QStringLiteral("DAQ.db3")));
        QVERIFY(!QFile::exists(QStringLiteral("gone.restore")));
        QCOMPARE(countRows(QStringLiteral("DAQ.db3")), 9);
    }

    void backupNeverOverwrites()
    {
        makeDatabase(QStringLiteral("DAQ.db3"), 25);
        QVERIFY(QDir().mkpath(QStringLiteral("backup")));
        const QString target =
            DatabaseBackup::targetName(QDir::current().absoluteFilePath(QStringLiteral("backup")), QDateTime::currentDateTime());
        QString error;
        QVERIFY2(DatabaseBackup::backup(QStringLiteral("DAQ.db3"), target, error), qPrintable(error));
        QCOMPARE(countRows(target), 25);

        // The same minute again: refused, the first copy untouched.
        makeDatabase(QStringLiteral("DAQ.db3"), 5);
        QVERIFY(!DatabaseBackup::backup(QStringLiteral("DAQ.db3"), target, error));
        QCOMPARE(countRows(target), 25);
    }

    // A database in write-ahead-log mode, its last commits only in the log and its writer still
    // at work: the backup holds every committed row and is one file of its own.
    void backupOfWriteAheadLog()
    {
        makeDatabase(QStringLiteral("DAQ.db3"), 10);
        LogWriter writer(QStringLiteral("DAQ.db3"));
        QVERIFY(writer.isReady());
        QVERIFY(writer.add(0, 40));
        QVERIFY(QFileInfo(QStringLiteral("DAQ.db3-wal")).size() > 0);
        QVERIFY(QDir().mkpath(QStringLiteral("logged")));
        const QString target = QDir::current().absoluteFilePath(QStringLiteral("logged/w_DAQ.db3"));
        QString error;
        QVERIFY2(DatabaseBackup::backup(QStringLiteral("DAQ.db3"), target, error), qPrintable(error));
        QVERIFY(writer.add(40, 45));
        QCOMPARE(QDir(QStringLiteral("logged")).entryList(QDir::Files), QStringList{"w_DAQ.db3"});
        QCOMPARE(countRows(target), 50);
        QCOMPARE(QDir(QStringLiteral("logged")).entryList(QDir::Files), QStringList{"w_DAQ.db3"});
    }

    // A restore puts its file in the database's place only when no other connection holds the
    // database: a log and index left beside it would be read with the restored file. The old
    // database stays whole either way.
    void restoreWaitsForOtherConnections()
    {
        makeDatabase(QStringLiteral("restored.db3"), 7);
        makeDatabase(QStringLiteral("DAQ.db3"), 3);
        {
            LogWriter writer(QStringLiteral("DAQ.db3"));
            QVERIFY(writer.isReady());
            QVERIFY(writer.add(0, 20));
            QVERIFY(
                !DatabaseBackup::replaceDatabase(QStringLiteral("restored.db3"), QStringLiteral("DAQ.db3")));
            QVERIFY(QFile::exists(QStringLiteral("restored.db3")));
            QVERIFY(writer.add(20, 21));
        }
        QCOMPARE(countRows(QStringLiteral("DAQ.db3")), 24);
        QVERIFY(DatabaseBackup::replaceDatabase(QStringLiteral("restored.db3"), QStringLiteral("DAQ.db3")));
        QCOMPARE(journalFiles(QStringLiteral("DAQ.db3")), QStringList());
        QCOMPARE(countRows(QStringLiteral("DAQ.db3")), 7);
    }

    // A program killed while it wrote left its log and index beside the database: the restore
    // writes them back into the old database (kept aside while it swaps) and leaves none beside
    // the restored one, which reads as it was backed up.
    void restoreOverLeftLog()
    {
        makeDatabase(QStringLiteral("restored.db3"), 7);
        const QByteArray restored = readAll(QStringLiteral("restored.db3"));
        makeDatabase(QStringLiteral("DAQ.db3"), 3);
        QByteArray log;
        QByteArray index;
        {
            LogWriter writer(QStringLiteral("DAQ.db3"));
            QVERIFY(writer.isReady());
            QVERIFY(writer.add(0, 200));
            log = readAll(QStringLiteral("DAQ.db3-wal"));
            index = readAll(QStringLiteral("DAQ.db3-shm"));
        }
        QVERIFY(!log.isEmpty());
        for (const auto &[suffix, content] : {std::pair{"-wal", log}, std::pair{"-shm", index}}) {
            QFile file(QStringLiteral("DAQ.db3") + QLatin1String(suffix));
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(content), qint64(content.size()));
        }
        QVERIFY(DatabaseBackup::replaceDatabase(QStringLiteral("restored.db3"), QStringLiteral("DAQ.db3")));
        QCOMPARE(journalFiles(QStringLiteral("DAQ.db3")), QStringList());
        QCOMPARE(readAll(QStringLiteral("DAQ.db3")), restored);
        QCOMPARE(countRows(QStringLiteral("DAQ.db3")), 7);
    }

    // A claim left on a name: what a writer of another process would find. One that names no
    // writer is taken over once it is older than a writer takes to fill it, unless a live writer
    // of this computer holds it open; one of another computer is kept for a day and named.
    void claimLeft_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("ageSeconds");
        QTest::addColumn<bool>("heldOpen"); // by a live writer that made it
        QTest::addColumn<bool>("taken");
        QTest::addColumn<QString>("computer"); // named as the holder
        const QByteArray host = QSysInfo::machineHostName().toUtf8();
        QTest::newRow("empty, an hour old") << QByteArray() << 3600 << false << true << QString();
        QTest::newRow("zero bytes, an hour old")
            << QByteArray(40, '\0') << 3600 << false << true << QString();
        QTest::newRow("empty, being written") << QByteArray() << 0 << false << false << QString();
        QTest::newRow("spoiled, held open by a live writer")
            << QByteArray("garbage") << 3600 << true << false << QString();
        QTest::newRow("a gone writer of this computer") << "2147483646\nHalvex\n" + host + "\n"
                                                        << 60 << false << true << QString();
        QTest::newRow("another computer, an hour old")
            << QByteArray("4242\nHalvex\nrig-7\n") << 3600 << false << false << "rig-7";
        QTest::newRow("another computer, two days old")
            << QByteArray("4242\nHalvex\nrig-7\n") << 2 * 86400 << false << true << QString();
        // Whatever bytes a crash or a hand left, short of a process number at the start.
        for (int i = 0; i < 12; ++i) {
            QByteArray noise;
            const int size = int(QRandomGenerator::global()->bounded(1, 200));
            for (int k = 0; k < size; ++k)
                noise.append(char(QRandomGenerator::global()->bounded(256)));
            noise.prepend(i % 2 ? "x" : "123\x01");
            QTest::addRow("noise %d", i) << noise << 3600 << false << true << QString();
        }
    }

    void claimLeft()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, ageSeconds);
        QFETCH(bool, heldOpen);
        QFETCH(bool, taken);
        QFETCH(QString, computer);
        const QString path = QDir::current().absoluteFilePath(QStringLiteral("claimed.part"));
        const QString lockFile = FileClaim::lockName(path);
        QFile::remove(lockFile);
        FileClaim live;
        if (heldOpen)
            QVERIFY(live.take(path));
        QDateTime since = QDateTime::currentDateTime().addSecs(-ageSeconds);
        since.setTime(QTime(since.time().hour(), since.time().minute(), since.time().second()));
        {
            QFile file(lockFile);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            QCOMPARE(file.write(content), qint64(content.size()));
            QVERIFY(file.flush());
            QVERIFY(file.setFileTime(since, QFileDevice::FileModificationTime));
        }
        FileClaim claim;
        QCOMPARE(claim.take(path), taken);
        QCOMPARE(claim.errorString(), QString());
        QCOMPARE(claim.otherComputer().computer, computer);
        if (!computer.isEmpty()) {
            QCOMPARE(claim.otherComputer().lockFile, lockFile);
            QCOMPARE(claim.otherComputer().since, since);
        }
        claim.release();
        live.release();
        QFile::remove(lockFile);
    }

    // A claim that cannot be made says the system's cause.
    void claimNotMade_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("cause");
        QTest::newRow("no such folder") << "nowhere/x.part"
                                        << "No such file or directory";
        QTest::newRow("a file as folder") << "plain.txt/x.part"
                                          << "Not a directory";
    }

    void claimNotMade()
    {
        QFETCH(QString, path);
        QFETCH(QString, cause);
        QFile plain(QStringLiteral("plain.txt"));
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.close();
        FileClaim claim;
        QVERIFY(!claim.take(path));
        QCOMPARE(claim.errorString(),
                 QStringLiteral("cannot write %1: %2").arg(FileClaim::lockName(path), cause));
        QString error;
        makeDatabase(QStringLiteral("DAQ.db3"), 1);
        QVERIFY(
            !DatabaseBackup::backup(QStringLiteral("DAQ.db3"), QFileInfo(path).path() + "/x_DAQ.db3", error));
        QVERIFY2(error.endsWith(cause), qPrintable(error));
    }

    void backupFailures_data()
    {
        QTest::addColumn<QString>("database");
        QTest::addColumn<QString>("target");
        QTest::newRow("no database") << "missing.db3" << "out_missing.db3";
        QTest::newRow("no such folder") << "DAQ.db3" << "nowhere/deeper/x_DAQ.db3";
        QTest::newRow("empty file as target") << "DAQ.db3" << "empty_DAQ.db3";
    }

    void backupFailures()
    {
        QFETCH(QString, database);
        QFETCH(QString, target);
        makeDatabase(QStringLiteral("DAQ.db3"), 1);
        QFile empty(QStringLiteral("empty_DAQ.db3"));
        QVERIFY(empty.open(QIODevice::WriteOnly));
        empty.close();

        QString error;
        QVERIFY(!DatabaseBackup::backup(database, target, error));
        QVERIFY(!error.isEmpty());
        QVERIFY(!QFile::exists(QStringLiteral("missing.db3")));
        QFile::remove(QStringLiteral("DAQ.db3"));
    }
};

TOVREL_TEST_MAIN(DatabaseBackupTest)
#include "tst_databasebackup.moc"
