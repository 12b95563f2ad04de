// Backups and the restore swap killed with SIGKILL at several moments, as a power cut or a killed
// program would stop them: the test runs itself again as a child that does the work and kills it.
// Afterwards every file named like a backup is a whole database, "DAQ.db3" is there and whole
// after the next start's recovery, and a backup in the same minute after a killed one works.
#include "DatabaseBackup.h"
#include "Leftovers.h"
#include "TestMain.h"

#include <QDir>
#include <QElapsedTimer>
#include <QDateTime>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <algorithm>
#include <csignal>
#include <memory>
#include <vector>

namespace {

constexpr int BigRows = 200000; // about 45 MB: a backup takes a few hundred ms
const QDateTime BackupTime(QDate(2026, 3, 7), QTime(9, 5));

QString childFlag(const char *mode) { return QStringLiteral("--child-") + QLatin1String(mode); }

bool makeDatabase(const QString &file, int rows, const QString &tag)
{
    QFile::remove(file);
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("make"));
        db.setDatabaseName(file);
        if (db.open()) {
            QSqlQuery query(db);
            ok = query.exec(QStringLiteral("CREATE TABLE Filler(Tag TEXT, Text TEXT)")) && db.transaction();
            ok = ok && query.prepare(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                                                    "WHERE i < ?) INSERT INTO Filler SELECT ?, ? FROM n"));
            query.addBindValue(rows);
            query.addBindValue(tag);
            query.addBindValue(QString(200, QLatin1Char('x')));
            ok = ok && query.exec();
            ok = ok && db.commit();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("make"));
    return ok;
}

// The tag and row count of a database file, or an empty tag when it is no whole database.
QPair<QString, int> readDatabase(const QString &file)
{
    QPair<QString, int> found{QString(), -1};
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("read"));
        db.setDatabaseName(file);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (db.open()) {
            QSqlQuery check(db);
            const bool intact = check.exec(QStringLiteral("PRAGMA integrity_check")) && check.next()
                                && check.value(0).toString() == QLatin1String("ok");
            QSqlQuery query(db);
            if (intact && query.exec(QStringLiteral("SELECT min(Tag), count(*) FROM Filler")) && query.next())
                found = {query.value(0).toString(), query.value(1).toInt()};
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("read"));
    return found;
}

// The child's work, until it is killed or done.
int runChild(const QString &mode, const QString &target)
{
    if (mode == childFlag("backup")) {
        QString error;
        const bool ok = DatabaseBackup::backup(
            QStringLiteral("DAQ.db3"),
            target.isEmpty() ? DatabaseBackup::targetName(QStringLiteral("backups"), BackupTime) : target, error);
        if (!ok)
            qInfo() << "backup refused:" << error;
        return ok ? 0 : 1;
    }
    if (mode == childFlag("restore")) {
        // Restores as the settings page does, its copy claimed from the copy to the swap.
        const QString copy = DatabaseBackup::restoreCopyName(QStringLiteral("DAQ.db3"));
        for (int round = 0;; ++round) {
            FileClaim claim;
            QString error;
            if (!claim.take(copy))
                return 1;
            QFile::remove(copy);
            if (!DatabaseBackup::backup(round % 2 ? QStringLiteral("a.db3") : QStringLiteral("b.db3"), copy, error)
                || !DatabaseBackup::replaceDatabase(copy, QStringLiteral("DAQ.db3")))
                return 1;
        }
    }
    // Restores the two prepared databases in turn, as often as it lives.
    for (int round = 0;; ++round) {
        const QString source = round % 2 ? QStringLiteral("a.db3") : QStringLiteral("b.db3");
        QFile::remove(QStringLiteral("DAQ.db3.restore"));
        if (!QFile::copy(source, QStringLiteral("DAQ.db3.restore"))
            || !DatabaseBackup::replaceDatabase(QStringLiteral("DAQ.db3.restore"), QStringLiteral("DAQ.db3")))
            return 1;
    }
}

// What a folder holds beside the files named like backups: a copy's leftovers.
QStringList besideBackups(const QString &folder)
{
    QStringList files = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    files.erase(std::remove_if(files.begin(), files.end(),
                               [](const QString &name) { return name.endsWith(QLatin1String("_DAQ.db3")); }),
                files.end());
    return files;
}

// A kill between making a lock file and filling it leaves a claim that names no writer, which a
// start takes over once a writer would long have filled it. The next start here comes at once, so
// such a claim is aged to stand for that later start; a filled claim of the killed writer is taken
// over as it is.
void ageUnfilledClaims(const QString &folder)
{
    const QDir dir(folder);
    for (const QString &name : dir.entryList({QStringLiteral("*.lock")}, QDir::Files | QDir::Hidden)) {
        qint64 pid = 0;
        QString computer;
        QString program;
        if (QLockFile(dir.filePath(name)).getLockInfo(&pid, &computer, &program))
            continue;
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::ReadWrite | QIODevice::ExistingOnly));
        QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
        qInfo() << "the killed writer left its claim unfilled:" << name;
    }
}

void killChildAfter(const QString &mode, int delayMs)
{
    QProcess child;
    child.setProgram(QCoreApplication::applicationFilePath());
    child.setArguments({mode});
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start();
    QVERIFY(child.waitForStarted());
    QTest::qWait(delayMs);
    // A child that already ended has no id any more; kill(0) would hit this whole process group.
    const qint64 pid = child.processId();
    if (child.state() == QProcess::Running && pid > 0)
        ::kill(static_cast<pid_t>(pid), SIGKILL);
    QVERIFY(child.state() == QProcess::NotRunning || child.waitForFinished());
}

} // namespace

class BackupCrashTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        for (const QString &file : QDir().entryList(QDir::Files))
            QFile::remove(file);
        QDir(QStringLiteral("backups")).removeRecursively();
    }

    void killedBackup_data()
    {
        QTest::addColumn<int>("delayMs");
        for (int delay : {0, 30, 60, 100, 150, 220, 300, 400, 600, 1500})
            QTest::addRow("after %d ms", delay) << delay;
    }

    void killedBackup()
    {
        QFETCH(int, delayMs);
        QVERIFY(makeDatabase(QStringLiteral("DAQ.db3"), BigRows, QStringLiteral("main")));
        QVERIFY(QDir().mkpath(QStringLiteral("backups")));
        killChildAfter(childFlag("backup"), delayMs);
        ageUnfilledClaims(QStringLiteral("backups"));

        const QString target = DatabaseBackup::targetName(QStringLiteral("backups"), BackupTime);
        qInfo() << "left by the killed run:" << QDir(QStringLiteral("backups")).entryList(QDir::Files);
        const QStringList named = QDir(QStringLiteral("backups")).entryList({QStringLiteral("*_DAQ.db3")}, QDir::Files);
        for (const QString &file : named)
            QCOMPARE(readDatabase(QStringLiteral("backups/") + file), qMakePair(QStringLiteral("main"), BigRows));
        QVERIFY(named.size() <= 1);

        // What the killed run left does not stand in the way of the backup of the same minute.
        if (named.isEmpty()) {
            QString error;
            QVERIFY2(DatabaseBackup::backup(QStringLiteral("DAQ.db3"), target, error), qPrintable(error));
        }
        QCOMPARE(readDatabase(target), qMakePair(QStringLiteral("main"), BigRows));

        // A later backup leaves none of the killed run's temporaries behind.
        QString error;
        QVERIFY2(DatabaseBackup::backup(
                     QStringLiteral("DAQ.db3"),
                     DatabaseBackup::targetName(QStringLiteral("backups"), BackupTime.addSecs(60)), error),
                 qPrintable(error));
        QCOMPARE(besideBackups(QStringLiteral("backups")), QStringList());
    }

    // Two instances back up one database into one folder, the second starting while the first is
    // copying: its sweep leaves the first one's claimed temporary alone. Every success reported is
    // a whole backup; with one name for both, one of them is refused; nothing is left beside them.
    void twoInstancesOneFolder_data()
    {
        QTest::addColumn<bool>("sameName");
        QTest::newRow("two names") << false;
        QTest::newRow("one name") << true;
    }

    void twoInstancesOneFolder()
    {
        QFETCH(bool, sameName);
        const int rows = qEnvironmentVariableIntValue("TOVREL_BACKUP_ROWS") > 0
                             ? qEnvironmentVariableIntValue("TOVREL_BACKUP_ROWS") : BigRows;
        const int rounds = qMax(1, qEnvironmentVariableIntValue("TOVREL_BACKUP_ROUNDS") > 0
                                       ? qEnvironmentVariableIntValue("TOVREL_BACKUP_ROUNDS") : 3);
        QVERIFY(makeDatabase(QStringLiteral("DAQ.db3"), rows, QStringLiteral("main")));
        qInfo() << "database of" << QFileInfo(QStringLiteral("DAQ.db3")).size() << "bytes," << rounds << "rounds";
        QVERIFY(QDir().mkpath(QStringLiteral("backups")));
        int successes = 0;
        int wholeFiles = 0;
        for (int round = 0; round < rounds; ++round) {
            const QDateTime minute = BackupTime.addSecs(120 * round);
            const QStringList targets{DatabaseBackup::targetName(QStringLiteral("backups"), minute),
                                      DatabaseBackup::targetName(QStringLiteral("backups"),
                                                                 sameName ? minute : minute.addSecs(60))};
            QElapsedTimer clock;
            clock.start();
            std::vector<std::unique_ptr<QProcess>> children;
            for (const QString &target : targets) {
                if (!children.empty())
                    QTest::qWait(100);
                children.push_back(std::make_unique<QProcess>());
                children.back()->setProcessChannelMode(QProcess::ForwardedChannels);
                children.back()->start(QCoreApplication::applicationFilePath(), {childFlag("backup"), target});
                QVERIFY(children.back()->waitForStarted());
            }
            int succeeded = 0;
            for (const auto &child : children) {
                QVERIFY(child->waitForFinished(120000));
                QCOMPARE(child->exitStatus(), QProcess::NormalExit);
                succeeded += child->exitCode() == 0 ? 1 : 0;
            }
            QCOMPARE(succeeded, sameName ? 1 : 2);
            successes += succeeded;
            for (const QString &target : targets)
                QCOMPARE(readDatabase(target), qMakePair(QStringLiteral("main"), rows));
            QCOMPARE(besideBackups(QStringLiteral("backups")), QStringList());
            qInfo() << "round" << round << ":" << succeeded << "of 2 reported made, each whole,"
                    << clock.elapsed() << "ms";
        }
        const QStringList named =
            QDir(QStringLiteral("backups")).entryList({QStringLiteral("*_DAQ.db3")}, QDir::Files);
        QCOMPARE(named.size(), successes);
        for (const QString &file : named) {
            QCOMPARE(readDatabase(QStringLiteral("backups/") + file), qMakePair(QStringLiteral("main"), rows));
            ++wholeFiles;
        }
        qInfo() << "in all:" << successes << "successes reported;" << wholeFiles
                 << "files under a backup's name, all whole";
    }

    // Restores killed with SIGKILL at several moments: the next start leaves only the database
    // and the chosen files, no restore copy, temporary, journal or lock.
    void killedRestore_data()
    {
        QTest::addColumn<int>("delayMs");
        for (int delay : {0, 150, 400, 700, 1000, 1300, 1600, 2000})
            QTest::addRow("after %d ms", delay) << delay;
    }

    void killedRestore()
    {
        QFETCH(int, delayMs);
        const int rows = BigRows / 2;
        QVERIFY(makeDatabase(QStringLiteral("a.db3"), rows, QStringLiteral("a")));
        QVERIFY(makeDatabase(QStringLiteral("b.db3"), rows, QStringLiteral("b")));
        QVERIFY(QFile::copy(QStringLiteral("a.db3"), QStringLiteral("DAQ.db3")));
        killChildAfter(childFlag("restore"), delayMs);
        ageUnfilledClaims(QStringLiteral("."));
        qInfo() << "left by the killed restore:" << QDir().entryList(QDir::Files | QDir::Hidden);

        // The next start.
        DatabaseBackup::recoverKeptAside(QStringLiteral("DAQ.db3"));
        DatabaseBackup::removeLeftovers(QDir::currentPath());
        QCOMPARE(QDir().entryList(QDir::Files | QDir::Hidden, QDir::Name),
                 (QStringList{"DAQ.db3", "a.db3", "b.db3"}));
        const auto found = readDatabase(QStringLiteral("DAQ.db3"));
        QVERIFY2(found.first == QLatin1String("a") || found.first == QLatin1String("b"), qPrintable(found.first));
        QCOMPARE(found.second, rows);
    }

    void killedRestoreSwap_data()
    {
        QTest::addColumn<int>("delayMs");
        for (int delay : {5, 17, 33, 61, 97, 150, 230, 370})
            QTest::addRow("after %d ms", delay) << delay;
    }

    void killedRestoreSwap()
    {
        QFETCH(int, delayMs);
        const int rows = 3000;
        QVERIFY(makeDatabase(QStringLiteral("a.db3"), rows, QStringLiteral("a")));
        QVERIFY(makeDatabase(QStringLiteral("b.db3"), rows, QStringLiteral("b")));
        QVERIFY(QFile::copy(QStringLiteral("a.db3"), QStringLiteral("DAQ.db3")));
        killChildAfter(childFlag("swap"), delayMs);

        // The next start puts back what a cut-off swap kept aside.
        DatabaseBackup::recoverKeptAside(QStringLiteral("DAQ.db3"));
        QVERIFY(QFile::exists(QStringLiteral("DAQ.db3")));
        const auto found = readDatabase(QStringLiteral("DAQ.db3"));
        QVERIFY2(found.first == QLatin1String("a") || found.first == QLatin1String("b"), qPrintable(found.first));
        QCOMPARE(found.second, rows);
    }

    // The moment between keeping the old database aside and renaming the copy in its place, as a
    // crash would leave it, even without the file: the start puts the kept file back.
    void startRecoversKeptAside()
    {
        QVERIFY(makeDatabase(QStringLiteral("DAQ.db3"), 10, QStringLiteral("old")));
        QVERIFY(QFile::rename(QStringLiteral("DAQ.db3"), DatabaseBackup::keptAsideName(QStringLiteral("DAQ.db3"))));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("DAQ\\.db3\\.previous")));
        QVERIFY(DatabaseBackup::recoverKeptAside(QStringLiteral("DAQ.db3")));
        QCOMPARE(readDatabase(QStringLiteral("DAQ.db3")), qMakePair(QStringLiteral("old"), 10));
        QVERIFY(!DatabaseBackup::recoverKeptAside(QStringLiteral("DAQ.db3")));
    }
};

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc > 1 && QString::fromLocal8Bit(argv[1]).startsWith(QLatin1String("--child-")))
        return runChild(QString::fromLocal8Bit(argv[1]), argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString());
    tovrel::test::ScratchDir scratch;
    BackupCrashTest tc;
    return QTest::qExec(&tc, argc, argv);
}
#include "tst_backupcrash.moc"
