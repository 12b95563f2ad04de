// A restore of a database backup that the disk lets down: under a limit on the size of the child's
// files, as a shell's ulimit sets it, and on a full disk, a tmpfs of a given size that the child
// mounts in a mount namespace of its own. The chosen backup is of an earlier build, its set-points
// in CalibrationData's 19th column, so that checking the copy writes to it. The sizes are swept from
// below what the restore needs to above it and narrowed wherever the outcome changes, so that the
// failure falls on the copy and on the check's statements, its commit among them. Every restore leaves
// the database as it was, nothing beside it, and names the system's cause; or restores it whole.
#include "SetpointColumn.h"
#include "TestMain.h"
#include "ToolSqlUp.h"

#include <QCryptographicHash>
#include <QProcess>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <algorithm>

using namespace tovrel::test;

namespace {

const QString Current = QStringLiteral("current.db3"); // what "DAQ.db3" holds before each restore
const QString Chosen = QStringLiteral("chosen.db3");
const QString Run = QStringLiteral("run"); // the child's working directory under a size limit
const QString Disk = QStringLiteral("disk");
const QString Restored = QStringLiteral("restored");
constexpr qint64 Page = 4096;
constexpr qint64 Step = 4 * Page; // how near the sizes where the outcome changes are narrowed
constexpr int Calibrations = 40;  // 640 channels with set-points in the column
constexpr int ChildWaitMs = 120000;

enum class Limit { FileSize, FullDisk };

// Mounts a tmpfs of $1 bytes on $2, copies the database there and runs the child ($3, its argument
// $4) on it; the database is copied back, as the tmpfs goes with the namespace.
const QString FullDiskScript = QStringLiteral(R"(
mount -t tmpfs -o size="$1" tovrel-full-disk "$2" || exit 77
cp "$5"/DAQ.db3 "$2"/ || exit 78
cd "$2" && "$3" "$4"
code=$?
cp "$2"/DAQ.db3 "$5"/DAQ.db3 || exit 79
exit $code
)");

struct Outcome
{
    int code = -1; // the child's exit code; -1 when it did not end by itself
    bool restored = false;
    QString cause;
    QString failedAt;
    QString left;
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

QString runFolder()
{
    return QDir::current().absoluteFilePath(Run);
}

QStringList commandOf(Limit limit, qint64 bytes)
{
    const QStringList child{QStringLiteral(TOVREL_RESTORE_CHILD), QDir::current().absoluteFilePath(Chosen)};
    if (limit == Limit::FileSize)
        return QStringList{QStringLiteral("prlimit"), QStringLiteral("--fsize=%1").arg(bytes)} + child;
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
           child + QStringList{runFolder()};
}

QByteArray digestOf(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256)
                                       : QByteArray();
}

// The child's restore of the chosen backup into a fresh copy of the current database.
Outcome restoreUnder(Limit limit, qint64 bytes)
{
    QDir(runFolder()).removeRecursively();
    QDir().mkpath(runFolder());
    Outcome outcome;
    if (!QFile::copy(Current, Run + QStringLiteral("/DAQ.db3")))
        return outcome;
    const QStringList command = commandOf(limit, bytes);
    QProcess child;
    child.setWorkingDirectory(runFolder());
    child.start(command.first(), command.mid(1));
    if (!child.waitForStarted() || !child.waitForFinished(ChildWaitMs)) {
        child.kill();
        child.waitForFinished();
        return outcome;
    }
    outcome.said = QString::fromUtf8(child.readAllStandardOutput()) + QStringLiteral("\n[stderr] ") +
                   QString::fromUtf8(child.readAllStandardError()).right(2000);
    outcome.code = child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -1;
    outcome.restored = outcome.line(QStringLiteral("restored")) == QLatin1String("yes");
    outcome.cause = outcome.line(QStringLiteral("cause"));
    outcome.failedAt = outcome.line(QStringLiteral("failed at"));
    outcome.left = outcome.line(QStringLiteral("left"));
    return outcome;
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

bool canMountDisk()
{
    return QProcess::execute(QStringLiteral("unshare"),
                             {QStringLiteral("--user"), QStringLiteral("--map-root-user"),
                              QStringLiteral("--mount"), QStringLiteral("mount"), QStringLiteral("-t"),
                              QStringLiteral("tmpfs"), QStringLiteral("-o"), QStringLiteral("size=4096"),
                              QStringLiteral("tovrel-probe"), QDir::current().absoluteFilePath(Disk)}) == 0;
}

QString describe(Limit limit, qint64 bytes)
{
    return QStringLiteral("%1 of %2 bytes")
        .arg(limit == Limit::FileSize ? "file-size limit" : "disk")
        .arg(bytes);
}

} // namespace

class RestoreLimitTest : public QObject
{
    Q_OBJECT

private:
    QString m_cause;          // the system's cause a failure must name
    QSet<QString> m_failedAt; // the statements failures fell on
    QByteArray m_current;     // the current database's bytes

    // The restore under limit: the database restored whole, or left as it was with nothing beside
    // it and the cause named. Restored, or the statement the failure fell on.
    QString restoreAt(Limit limit, qint64 bytes)
    {
        const QString where = describe(limit, bytes);
        const Outcome outcome = restoreUnder(limit, bytes);
        const QString database = Run + QStringLiteral("/DAQ.db3");
        QString detail;
        const SetpointColumn::State state = SetpointColumn::stateOf(database, &detail, Calibrations);
        const QString context = QStringLiteral("%1: %2\n%3").arg(where, detail, outcome.said);
        // SQLite names a statement that aborts; a COMMIT that fails it does not.
        QString failedAt = outcome.failedAt.section(QLatin1Char('['), 1).section(QLatin1Char(' '), 0, 1);
        if (failedAt.isEmpty() && outcome.cause.contains(QLatin1String("commit")))
            failedAt = QStringLiteral("COMMIT");
        if (outcome.restored)
            failedAt = Restored;
        qInfo().noquote() << where << "->" << failedAt << outcome.cause;
        [&] {
            QVERIFY2(outcome.code == 0, qPrintable(context));
            QVERIFY2(outcome.left == QLatin1String("DAQ.db3"), qPrintable(context));
            if (outcome.restored) {
                QVERIFY2(state == SetpointColumn::State::Moved, qPrintable(context));
                return;
            }
            QVERIFY2(digestOf(database) == m_current, qPrintable(context));
            QVERIFY2(outcome.cause.contains(m_cause), qPrintable(context));
        }();
        if (!outcome.restored)
            m_failedAt << failedAt;
        return failedAt;
    }

    // Restores between two sizes whose outcomes differ until every change of outcome between them
    // is narrowed to a step.
    void narrow(Limit limit, qint64 low, const QString &lowOutcome, qint64 high, const QString &highOutcome)
    {
        if (lowOutcome == highOutcome || high - low <= Step)
            return;
        const qint64 middle = (low + high) / 2;
        const QString outcome = restoreAt(limit, middle);
        if (QTest::currentTestFailed())
            return;
        narrow(limit, low, lowOutcome, middle, outcome);
        narrow(limit, middle, outcome, high, highOutcome);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(makeDatabase(Current, QStringLiteral("current"), 0));
        QVERIFY(makeDatabase(Chosen, QStringLiteral("chosen"), Calibrations));
        m_current = digestOf(Current);
        QVERIFY(QDir().mkpath(Disk));
    }

    void restoreUnderLimit_data()
    {
        QTest::addColumn<int>("limit");
        QTest::addColumn<QStringList>("failingStatements"); // each met by a failure at one size at least
        QTest::newRow("file-size limit") << int(Limit::FileSize) << QStringList{"VACUUM INTO", "COMMIT"};
        QTest::newRow("full disk") << int(Limit::FullDisk)
                                   << QStringList{"VACUUM INTO", "delete from", "ALTER TABLE", "COMMIT"};
    }

    void restoreUnderLimit()
    {
        QFETCH(int, limit);
        QFETCH(QStringList, failingStatements);
        const Limit kind = Limit(limit);
        if (kind == Limit::FullDisk && !canMountDisk())
            QSKIP("this machine lets no one mount a tmpfs in a namespace of their own (unshare)");
        m_cause = kind == Limit::FileSize ? QStringLiteral("File too large")
                                          : QStringLiteral("No space left on device");
        m_failedAt.clear();

        // A file-size limit from a page, a disk from what holds the database, in quarters of the
        // chosen file's size until the restore fits; then narrowed wherever the outcome changes.
        const qint64 size = QFileInfo(Chosen).size();
        const qint64 first = kind == Limit::FileSize ? 0 : QFileInfo(Current).size() + Page;
        QList<qint64> sizes;
        QStringList outcomes;
        for (int quarter = 0; quarter <= 12 && !outcomes.contains(Restored); ++quarter) {
            sizes << std::max(Page, first + size * quarter / 4);
            outcomes << restoreAt(kind, sizes.last());
            if (QTest::currentTestFailed())
                return;
        }
        QVERIFY2(outcomes.first() != Restored && outcomes.last() == Restored,
                 "the sizes do not reach from a failing restore to a whole one");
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

TOVREL_TEST_MAIN(RestoreLimitTest)
#include "tst_restorelimit.moc"
