// The set-points an earlier build kept in CalibrationData's 19th column, moved by a start that the
// disk lets down: under a limit on the size of the child's files, as a shell's ulimit sets it, and
// on a full disk, a tmpfs of a given size that the child mounts in a mount namespace of its own.
// The sizes are swept from below what the move needs to above it and narrowed wherever the
// outcome changes, so that the failure falls on each of the move's statements in turn (the
// beginning's among them, where the write-ahead log's index finds no room). Every start leaves the
// set-points in the column, the file as it was, or moves them all; one that fails names the
// system's cause; and the next start without the limit moves them.
#include "SetpointColumn.h"
#include "StoreTestDb.h"
#include "TestMain.h"
#include "ToolSql.h"

#include <QProcess>
#include <QSet>

#include <algorithm>

using namespace tovrel::test;
using SetpointColumn::State;

namespace {

const QString Fixture = QStringLiteral("fixture.db3");
const QString Disk = QStringLiteral("disk");
const QString Moved = QStringLiteral("moved");
constexpr qint64 Page = 4096;
constexpr qint64 Step = 4 * Page; // how near the sizes where the outcome changes are narrowed
// The child's page cache, in pages of 4 KiB, where the move is to write out pages in each of its
// statements: a file of a few thousand channels then does what one of more than ten thousand does
// under SQLite's default cache of 2 MB.
constexpr int SmallCache = 50;
constexpr int ChildWaitMs = 120000;

enum class Limit { None, FileSize, FullDisk };

// Mounts a tmpfs of $1 bytes on $2, copies the database there and runs the child ($3, its
// argument $4) on it; the files SQLite left there are copied back, as the tmpfs goes with the
// namespace.
const QString FullDiskScript = QStringLiteral(R"(
mount -t tmpfs -o size="$1" tovrel-full-disk "$2" || exit 77
cp DAQ.db3 "$2"/ || exit 78
here=$PWD
cd "$2" && "$3" "$4"
code=$?
cd "$here" && rm -f DAQ.db3 DAQ.db3-wal DAQ.db3-journal DAQ.db3-shm
for file in DAQ.db3 DAQ.db3-wal DAQ.db3-journal; do
    if [ -e "$2/$file" ]; then cp "$2/$file" . || exit 79; fi
done
exit $code
)");

struct Run
{
    int code = -1; // the child's exit code; -1 when it did not end by itself
    bool prepared = false;
    QString cause;
    QString failedAt;
    QString said; // all it printed, for a failure's message

    QString line(const QString &key) const
    {
        for (const QString &text : said.split(QLatin1Char('\n'))) {
            if (text.startsWith(key + QStringLiteral(": ")))
                return text.mid(key.size() + 2);
        }
        return QString();
    }
};

QStringList commandOf(Limit limit, qint64 bytes, int cachePages)
{
    const QStringList child{QStringLiteral(TOVREL_SETPOINTS_CHILD), QString::number(cachePages)};
    switch (limit) {
    case Limit::FileSize:
        return QStringList{QStringLiteral("prlimit"), QStringLiteral("--fsize=%1").arg(bytes)} + child;
    case Limit::FullDisk:
        return QStringList{QStringLiteral("unshare"),
                           QStringLiteral("--user"),
                           QStringLiteral("--map-root-user"),
                           QStringLiteral("--mount"),
                           QStringLiteral("sh"),
                           QStringLiteral("-c"),
                           FullDiskScript,
                           QStringLiteral("sh"),
                           QString::number(bytes),
                           QDir::current().absoluteFilePath(Disk)} +
               child;
    case Limit::None:
        break;
    }
    return child;
}

// The child's move on "DAQ.db3" as it lies in the working directory.
Run runMove(Limit limit, qint64 bytes, int cachePages)
{
    const QStringList command = commandOf(limit, bytes, cachePages);
    QProcess child;
    child.start(command.first(), command.mid(1));
    Run run;
    if (!child.waitForStarted() || !child.waitForFinished(ChildWaitMs)) {
        child.kill();
        child.waitForFinished();
        return run;
    }
    run.said = QString::fromUtf8(child.readAllStandardOutput()) + QStringLiteral("\n[stderr] ") +
               QString::fromUtf8(child.readAllStandardError()).right(2000);
    run.code = child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -1;
    run.prepared = run.line(QStringLiteral("prepared")) == QLatin1String("yes");
    run.cause = run.line(QStringLiteral("cause"));
    run.failedAt = run.line(QStringLiteral("failed at"));
    return run;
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

bool canMountDisk()
{
    return QProcess::execute(QStringLiteral("unshare"),
                             {QStringLiteral("--user"), QStringLiteral("--map-root-user"),
                              QStringLiteral("--mount"), QStringLiteral("mount"), QStringLiteral("-t"),
                              QStringLiteral("tmpfs"), QStringLiteral("-o"), QStringLiteral("size=4096"),
                              QStringLiteral("tovrel-probe"), QDir::current().absoluteFilePath(Disk)}) == 0;
}

// What a limit of bytes names in a message.
QString describe(Limit limit, qint64 bytes)
{
    return QStringLiteral("%1 of %2 bytes")
        .arg(limit == Limit::FileSize ? "file-size limit" : "disk")
        .arg(bytes);
}

} // namespace

class SetpointMoveTest : public QObject
{
    Q_OBJECT

private:
    State m_moved = State::Moved; // what a whole move leaves of the fixture
    QString m_cause;              // the system's cause a failure must name
    QSet<QString> m_failedAt;     // the statements failures fell on
    int m_cachePages = 0;         // the child's page cache; 0 for SQLite's default

    // The move on a fresh copy of the fixture under limit: it moved everything or left the file
    // as it was, naming the cause; after the first failure on each statement, the next start
    // without the limit moves. Moved, or the statement the failure fell on.
    QString moveUnder(Limit limit, qint64 bytes)
    {
        const QString where = describe(limit, bytes);
        if (!freshCopy()) {
            QTest::qFail(qPrintable("no fresh copy of the fixture, " + where), __FILE__, __LINE__);
            return QString();
        }
        const Run run = runMove(limit, bytes, m_cachePages);
        QString detail;
        const State state = SetpointColumn::stateOf(QStringLiteral("DAQ.db3"), &detail);
        const QString context = QStringLiteral("%1: %2\n%3").arg(where, detail, run.said);
        const QString failedAt = run.prepared ? Moved : run.failedAt.section(QLatin1Char(' '), 0, 1);
        qInfo().noquote() << where << "->" << failedAt << run.cause;
        [&] {
            QVERIFY2(run.code == 0, qPrintable(context));
            if (run.prepared) {
                QVERIFY2(state == m_moved, qPrintable(context));
                return;
            }
            QVERIFY2(state == State::AsItWas, qPrintable(context));
            QVERIFY2(run.cause.contains(m_cause), qPrintable(context));
            if (m_failedAt.contains(failedAt))
                return;
            const Run next = runMove(Limit::None, 0, m_cachePages);
            const State after = SetpointColumn::stateOf(QStringLiteral("DAQ.db3"), &detail);
            QVERIFY2(
                next.code == 0 && next.prepared && after == m_moved,
                qPrintable(QStringLiteral("the start after the %1: %2\n%3").arg(where, detail, next.said)));
        }();
        if (!run.prepared)
            m_failedAt << failedAt;
        return failedAt;
    }

    // Runs the move between two sizes whose outcomes differ until every change of outcome between
    // them is narrowed to a step.
    void narrow(Limit limit, qint64 low, const QString &lowOutcome, qint64 high, const QString &highOutcome)
    {
        if (lowOutcome == highOutcome || high - low <= Step)
            return;
        const qint64 middle = (low + high) / 2;
        const QString outcome = moveUnder(limit, middle);
        if (QTest::currentTestFailed())
            return;
        narrow(limit, low, lowOutcome, middle, outcome);
        narrow(limit, middle, outcome, high, highOutcome);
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
        const int fileSize = int(Limit::FileSize);
        const int fullDisk = int(Limit::FullDisk);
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
        const Limit kind = Limit(limit);
        writeFixture(writeAheadLog, heldByIndex);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(QDir().mkpath(Disk));
        if (kind == Limit::FullDisk && !canMountDisk())
            QSKIP("this machine lets no one mount a tmpfs in a namespace of their own (unshare)");
        m_moved = heldByIndex ? State::MovedColumnEmptied : State::Moved;
        m_cause = kind == Limit::FileSize ? QStringLiteral("File too large")
                                          : QStringLiteral("No space left on device");
        m_failedAt.clear();
        m_cachePages = cachePages;

        // A file-size limit from a page, a disk from full, in quarters of the file's size until the
        // move fits; then narrowed wherever the outcome changes between two of them.
        const qint64 size = QFileInfo(Fixture).size();
        const qint64 first = kind == Limit::FileSize ? 0 : size;
        QList<qint64> sizes;
        QStringList outcomes;
        for (int quarter = 0; quarter <= 8 && !outcomes.contains(Moved); ++quarter) {
            sizes << std::max(Page, first + size * quarter / 4);
            outcomes << moveUnder(kind, sizes.last());
            if (QTest::currentTestFailed())
                return;
        }
        QVERIFY2(outcomes.first() != Moved && outcomes.last() == Moved,
                 "the sizes do not reach from a failing move to a whole one");
        for (int i = 1; i < sizes.size(); ++i) {
            narrow(kind, sizes.at(i - 1), outcomes.at(i - 1), sizes.at(i), outcomes.at(i));
            if (QTest::currentTestFailed())
                return;
        }
        for (const QString &statement : qAsConst(failingStatements))
            QVERIFY2(m_failedAt.contains(statement),
                     qPrintable(QStringLiteral("no failure fell on %1; they fell on: %2")
                                    .arg(statement, QStringList(m_failedAt.values()).join(", "))));
    }
};

TOVREL_TEST_MAIN(SetpointMoveTest)
#include "tst_setpointmove.moc"
