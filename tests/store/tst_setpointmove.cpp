// The set-points an earlier build kept in CalibrationData's 19th column, moved by a start that the
// disk lets down: under a limit on the size of the child's files, as a shell's ulimit sets it, and
// on a full disk, a tmpfs of a given size that the child mounts in a mount namespace of its own.
// The sizes are swept from below what the move needs to above it and narrowed wherever the
// outcome changes, so that the failure falls on each of the move's statements in turn (the
// beginning's among them, where the write-ahead log's index finds no room). Every start leaves the
// set-points in the column, the file as it was, or moves them all; one that fails names the
// system's cause; and the next start without the limit moves them.
#include "LimitSweep.h"
#include "SetpointColumn.h"
#include "StoreTestDb.h"
#include "TestMain.h"
#include "ToolSql.h"

using namespace tovrel::test;
using SetpointColumn::State;

namespace {

const QString Fixture = QStringLiteral("fixture.db3");
const QString Moved = QStringLiteral("moved");
// The child's page cache, in pages of 4 KiB, where the move is to write out pages in each of its
// statements: a file of a few thousand channels then does what one of more than ten thousand does
// under SQLite's default cache of 2 MB.
constexpr int SmallCache = 50;

// The child's move on "DAQ.db3" as it lies in the working directory.
ChildRun runMove(DiskLimit limit, qint64 bytes, int cachePages)
{
    return runUnder(limit, bytes, {QStringLiteral(TOVREL_SETPOINTS_CHILD), QString::number(cachePages)});
}

// Whether the child's move did all it had to.
bool prepared(const ChildRun &run)
{
    return run.line(QStringLiteral("prepared")) == QLatin1String("yes");
}

void removeDatabaseFiles()
{
    for (const char *suffix : {"", "-wal", "-shm", "-journal"})
        QFile::remove(QStringLiteral("DAQ.db3") + QLatin1String(suffix));
}

// The fixture as "DAQ.db3" in the working directory, its journal mode with it.
bool freshCopy()
{
    removeDatabaseFiles();
    return QFile::copy(Fixture, QStringLiteral("DAQ.db3"));
}

// The fixture, in the given journal mode, made by the program's start-up and then the column and
// its rows as an earlier build left them.
void writeFixture(bool writeAheadLog, bool heldByIndex)
{
    closeDefaultDatabase();
    removeDatabaseFiles();
    QFile::remove(Fixture);
    QVERIFY(openDefaultDatabase());
    {
        const QSqlDatabase db = QSqlDatabase::database();
        QVERIFY(ToolSqlUp().IsUpDataV2_0_4());
        if (writeAheadLog)
            QVERIFY(ToolSql::useWriteAheadLog(db));
        QVERIFY(SetpointColumn::write(db, heldByIndex));
    }
    closeDefaultDatabase();
    QVERIFY(QFile::rename(QStringLiteral("DAQ.db3"), Fixture));
    QString detail;
    QVERIFY2(SetpointColumn::stateOf(Fixture, &detail) == State::AsItWas, qPrintable(detail));
}

} // namespace

class SetpointMoveTest : public QObject
{
    Q_OBJECT

private:
    State m_moved = State::Moved; // what a whole move leaves of the fixture
    QString m_cause;              // the system's cause a failure must name
    int m_cachePages = 0;         // the child's page cache; 0 for SQLite's default

    // The move on a fresh copy of the fixture under limit: it moved everything or left the file
    // as it was, naming the cause; after the first failure on each statement of the sweep, the next
    // start without the limit moves. Moved, or the statement the failure fell on.
    QString moveUnder(const LimitSweep &sweep, DiskLimit limit, qint64 bytes)
    {
        const QString where = describe(limit, bytes);
        if (!freshCopy()) {
            QTest::qFail(qPrintable("no fresh copy of the fixture, " + where), __FILE__, __LINE__);
            return QString();
        }
        const ChildRun run = runMove(limit, bytes, m_cachePages);
        const QString cause = run.line(QStringLiteral("cause"));
        QString detail;
        const State state = SetpointColumn::stateOf(QStringLiteral("DAQ.db3"), &detail);
        const QString context = QStringLiteral("%1: %2\n%3").arg(where, detail, run.said);
        const QString failedAt =
            prepared(run) ? Moved : run.line(QStringLiteral("failed at")).section(QLatin1Char(' '), 0, 1);
        qInfo().noquote() << where << "->" << failedAt << cause;
        [&] {
            QVERIFY2(run.code == 0, qPrintable(context));
            if (prepared(run)) {
                QVERIFY2(state == m_moved, qPrintable(context));
                return;
            }
            QVERIFY2(state == State::AsItWas, qPrintable(context));
            QVERIFY2(cause.contains(m_cause), qPrintable(context));
            if (sweep.hasFailedAt(failedAt))
                return;
            const ChildRun next = runMove(DiskLimit::None, 0, m_cachePages);
            const State after = SetpointColumn::stateOf(QStringLiteral("DAQ.db3"), &detail);
            QVERIFY2(
                next.code == 0 && prepared(next) && after == m_moved,
                qPrintable(QStringLiteral("the start after the %1: %2\n%3").arg(where, detail, next.said)));
        }();
        return failedAt;
    }

private slots:
    void cleanup() { closeDefaultDatabase(); }

    void moveUnderLimit_data()
    {
        QTest::addColumn<int>("limit");
        QTest::addColumn<bool>("writeAheadLog"); // the file's journal mode; a rollback journal otherwise
        QTest::addColumn<bool>("heldByIndex");   // SQLite refuses to drop the column, which stays, emptied
        QTest::addColumn<int>("cachePages");     // SQLite's page cache; 0 for its default
        QTest::addColumn<QStringList>("failingStatements"); // each met by a failure at one size at least
        const int fileSize = int(DiskLimit::FileSize);
        const int fullDisk = int(DiskLimit::FullDisk);
        QTest::newRow("file-size limit, rollback journal")
            << fileSize << false << false << 0 << QStringList{"delete from", "ALTER TABLE", "COMMIT"};
        QTest::newRow("file-size limit, write-ahead log, small page cache")
            << fileSize << true << false << SmallCache
            << QStringList{"BEGIN IMMEDIATE", "insert into", "ALTER TABLE", "COMMIT"};
        QTest::newRow("full disk, rollback journal, small page cache")
            << fullDisk << false << false << SmallCache
            << QStringList{"delete from", "insert into", "ALTER TABLE"};
        QTest::newRow("full disk, write-ahead log, small page cache")
            << fullDisk << true << false << SmallCache
            << QStringList{"BEGIN IMMEDIATE", "insert into", "ALTER TABLE", "COMMIT"};
        QTest::newRow("file-size limit, column an index holds, rollback journal, small page cache")
            << fileSize << false << true << SmallCache
            << QStringList{"delete from", "insert into", "UPDATE CalibrationData"};
        QTest::newRow("full disk, column an index holds, write-ahead log, small page cache")
            << fullDisk << true << true << SmallCache
            << QStringList{"BEGIN IMMEDIATE", "insert into", "UPDATE CalibrationData", "COMMIT"};
    }

    void moveUnderLimit()
    {
        QFETCH(int, limit);
        QFETCH(bool, writeAheadLog);
        QFETCH(bool, heldByIndex);
        QFETCH(int, cachePages);
        QFETCH(QStringList, failingStatements);
        const DiskLimit kind = DiskLimit(limit);
        writeFixture(writeAheadLog, heldByIndex);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(QDir().mkpath(diskFolder()));
        if (kind == DiskLimit::FullDisk && !canMountDisk())
            QSKIP("this machine lets no one mount a tmpfs in a namespace of their own (unshare)");
        m_moved = heldByIndex ? State::MovedColumnEmptied : State::Moved;
        m_cause = causeOf(kind);
        m_cachePages = cachePages;

        // A file-size limit from a page, a disk from full, in quarters of the file's size until the
        // move fits; then narrowed wherever the outcome changes between two of them.
        const qint64 size = QFileInfo(Fixture).size();
        const qint64 first = kind == DiskLimit::FileSize ? 0 : size;
        LimitSweep sweep(Moved);
        sweep.run([&](qint64 bytes) { return moveUnder(sweep, kind, bytes); }, first, size, 8,
                  failingStatements);
    }
};

TOVREL_TEST_MAIN(SetpointMoveTest)
#include "tst_setpointmove.moc"
