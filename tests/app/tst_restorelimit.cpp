// A restore of a database backup that the disk lets down: under a limit on the size of the child's
// files, as a shell's ulimit sets it, and on a full disk, a tmpfs of a given size that the child
// mounts in a mount namespace of its own. The chosen backup is of an earlier build, its set-points
// in CalibrationData's 19th column, so that checking the copy writes to it. The sizes are swept from
// below what the restore needs to above it and narrowed wherever the outcome changes, so that the
// failure falls on the copy and on the check's statements, its commit among them. Every restore leaves
// the database as it was, nothing beside it, and names the system's cause; or restores it whole.
#include "LimitSweep.h"
#include "SetpointColumn.h"
#include "TestMain.h"
#include "ToolSqlUp.h"

#include <QCryptographicHash>
#include <QSqlDatabase>
#include <QSqlQuery>

using namespace tovrel::test;

namespace {

const QString Current = QStringLiteral("current.db3"); // what "DAQ.db3" holds before each restore
const QString Chosen = QStringLiteral("chosen.db3");
const QString Run = QStringLiteral("run"); // the child's working directory under a size limit
const QString Restored = QStringLiteral("restored");
constexpr qint64 Page = 4096;
constexpr int Calibrations = 40; // 640 channels with set-points in the column

QString runFolder()
{
    return QDir::current().absoluteFilePath(Run);
}

QByteArray digestOf(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256)
                                       : QByteArray();
}

// The child's restore of the chosen backup into a fresh copy of the current database.
ChildRun restoreUnder(DiskLimit limit, qint64 bytes)
{
    QDir(runFolder()).removeRecursively();
    QDir().mkpath(runFolder());
    if (!QFile::copy(Current, Run + QStringLiteral("/DAQ.db3")))
        return ChildRun();
    const QStringList child{QStringLiteral(TOVREL_RESTORE_CHILD), QDir::current().absoluteFilePath(Chosen)};
    return runUnder(limit, bytes, child, runFolder());
}

// A database as the program's start-up makes it, its settings row BackupPath holding `marker`.
bool makeDatabase(const QString &file, const QString &marker, int calibrations)
{
    bool made = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"));
        db.setDatabaseName(file);
        made =
            db.open() && ToolSqlUp().IsUpDataV2_0_4() &&
            QSqlQuery(db).exec(
                QStringLiteral("UPDATE SystemSet SET Data = '%1' WHERE Name = 'BackupPath'").arg(marker)) &&
            (calibrations == 0 || SetpointColumn::write(db, false, calibrations));
        db.close();
    }
    QSqlDatabase::removeDatabase(QLatin1String(QSqlDatabase::defaultConnection));
    return made;
}

} // namespace

class RestoreLimitTest : public QObject
{
    Q_OBJECT

private:
    QString m_cause;      // the system's cause a failure must name
    QByteArray m_current; // the current database's bytes

    // The restore under limit: the database restored whole, or left as it was with nothing beside
    // it and the cause named. Restored, or the statement the failure fell on.
    QString restoreAt(DiskLimit limit, qint64 bytes)
    {
        const QString where = describe(limit, bytes);
        const ChildRun run = restoreUnder(limit, bytes);
        const bool restored = run.line(QStringLiteral("restored")) == QLatin1String("yes");
        const QString cause = run.line(QStringLiteral("cause"));
        const QString database = Run + QStringLiteral("/DAQ.db3");
        QString detail;
        const SetpointColumn::State state = SetpointColumn::stateOf(database, &detail, Calibrations);
        const QString context = QStringLiteral("%1: %2\n%3").arg(where, detail, run.said);
        // SQLite names a statement that aborts; a COMMIT that fails it does not.
        QString failedAt = run.line(QStringLiteral("failed at"))
                               .section(QLatin1Char('['), 1)
                               .section(QLatin1Char(' '), 0, 1);
        if (failedAt.isEmpty() && cause.contains(QLatin1String("commit")))
            failedAt = QStringLiteral("COMMIT");
        if (restored)
            failedAt = Restored;
        qInfo().noquote() << where << "->" << failedAt << cause;
        [&] {
            QVERIFY2(run.code == 0, qPrintable(context));
            QVERIFY2(run.line(QStringLiteral("left")) == QLatin1String("DAQ.db3"), qPrintable(context));
            if (restored) {
                QVERIFY2(state == SetpointColumn::State::Moved, qPrintable(context));
                return;
            }
            QVERIFY2(digestOf(database) == m_current, qPrintable(context));
            QVERIFY2(cause.contains(m_cause), qPrintable(context));
        }();
        return failedAt;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(makeDatabase(Current, QStringLiteral("current"), 0));
        QVERIFY(makeDatabase(Chosen, QStringLiteral("chosen"), Calibrations));
        m_current = digestOf(Current);
        QVERIFY(QDir().mkpath(diskFolder()));
    }

    void restoreUnderLimit_data()
    {
        QTest::addColumn<int>("limit");
        QTest::addColumn<QStringList>("failingStatements"); // each met by a failure at one size at least
        QTest::newRow("file-size limit") << int(DiskLimit::FileSize) << QStringList{"VACUUM INTO", "COMMIT"};
        QTest::newRow("full disk") << int(DiskLimit::FullDisk)
                                   << QStringList{"VACUUM INTO", "delete from", "ALTER TABLE", "COMMIT"};
    }

    void restoreUnderLimit()
    {
        QFETCH(int, limit);
        QFETCH(QStringList, failingStatements);
        const DiskLimit kind = DiskLimit(limit);
        if (kind == DiskLimit::FullDisk && !canMountDisk())
            QSKIP("this machine lets no one mount a tmpfs in a namespace of their own (unshare)");
        m_cause = causeOf(kind);

        // A file-size limit from a page, a disk from what holds the database, in quarters of the
        // chosen file's size until the restore fits; then narrowed wherever the outcome changes.
        const qint64 size = QFileInfo(Chosen).size();
        const qint64 first = kind == DiskLimit::FileSize ? 0 : QFileInfo(Current).size() + Page;
        LimitSweep(Restored).run([&](qint64 bytes) { return restoreAt(kind, bytes); }, first, size, 12,
                                 failingStatements);
    }
};

TOVREL_TEST_MAIN(RestoreLimitTest)
#include "tst_restorelimit.moc"
