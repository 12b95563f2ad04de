#pragma once
// A child program's step on "DAQ.db3" under what the disk allows it: a limit on the size of the
// child's files, as a shell's ulimit sets it, or a full disk, a tmpfs of a given size that the child
// mounts in a mount namespace of its own. LimitSweep runs the step at sizes from below what it needs
// to above it and narrows them wherever the outcome changes, so that failures fall on each of the
// step's statements in turn. POSIX; needs prlimit, and unshare for a full disk.

#include <QDir>
#include <QProcess>
#include <QSet>
#include <QStringList>
#include <QtTest>

#include <algorithm>
#include <functional>

namespace tovrel::test {

enum class DiskLimit { None, FileSize, FullDisk };

// What a limit of bytes names in a message.
inline QString describe(DiskLimit limit, qint64 bytes)
{
    return QStringLiteral("%1 of %2 bytes")
        .arg(limit == DiskLimit::FileSize ? "file-size limit" : "disk")
        .arg(bytes);
}

// The system's cause a step that the limit lets down must name.
inline QString causeOf(DiskLimit limit)
{
    return limit == DiskLimit::FileSize ? QStringLiteral("File too large")
                                        : QStringLiteral("No space left on device");
}

// Where a full disk is mounted, in the working directory; make it before a full disk's run.
inline QString diskFolder()
{
    return QDir::current().absoluteFilePath(QStringLiteral("disk"));
}

// Whether this machine lets a process mount a tmpfs in a namespace of its own.
inline bool canMountDisk()
{
    return QProcess::execute(QStringLiteral("unshare"),
                             {QStringLiteral("--user"), QStringLiteral("--map-root-user"),
                              QStringLiteral("--mount"), QStringLiteral("mount"), QStringLiteral("-t"),
                              QStringLiteral("tmpfs"), QStringLiteral("-o"), QStringLiteral("size=4096"),
                              QStringLiteral("tovrel-probe"), diskFolder()}) == 0;
}

// How a child ended and what it printed: its findings as lines "key: value".
struct ChildRun
{
    int code = -1; // the child's exit code; -1 when it did not end by itself
    QString said;  // all it printed, for a failure's message

    QString line(const QString &key) const
    {
        for (const QString &text : said.split(QLatin1Char('\n'))) {
            if (text.startsWith(key + QStringLiteral(": ")))
                return text.mid(key.size() + 2);
        }
        return QString();
    }
};

// Mounts a tmpfs of $1 bytes on $2, copies the database there and runs the child (the rest, its
// program's path absolute) on it; the files SQLite left there are copied back, as the tmpfs goes
// with the namespace.
const QString FullDiskScript = QStringLiteral(R"(
mount -t tmpfs -o size="$1" tovrel-full-disk "$2" || exit 77
cp DAQ.db3 "$2"/ || exit 78
disk=$2
shift 2
(cd "$disk" && "$@")
code=$?
rm -f DAQ.db3 DAQ.db3-wal DAQ.db3-journal DAQ.db3-shm
for file in DAQ.db3 DAQ.db3-wal DAQ.db3-journal; do
    if [ -e "$disk/$file" ]; then cp "$disk/$file" . || exit 79; fi
done
exit $code
)");

// Runs child (its program, then its arguments) in folder, on the "DAQ.db3" there, under limit of
// bytes.
inline ChildRun runUnder(DiskLimit limit, qint64 bytes, const QStringList &child,
                         const QString &folder = QDir::currentPath())
{
    constexpr int ChildWaitMs = 120000;
    QStringList command = child;
    if (limit == DiskLimit::FileSize)
        command = QStringList{QStringLiteral("prlimit"), QStringLiteral("--fsize=%1").arg(bytes)} + child;
    if (limit == DiskLimit::FullDisk)
        command = QStringList{QStringLiteral("unshare"),
                              QStringLiteral("--user"),
                              QStringLiteral("--map-root-user"),
                              QStringLiteral("--mount"),
                              QStringLiteral("sh"),
                              QStringLiteral("-c"),
                              FullDiskScript,
                              QStringLiteral("sh"),
                              QString::number(bytes),
                              diskFolder()} +
                  child;
    QProcess process;
    process.setWorkingDirectory(folder);
    process.start(command.first(), command.mid(1));
    ChildRun run;
    if (!process.waitForStarted() || !process.waitForFinished(ChildWaitMs)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.said = QString::fromUtf8(process.readAllStandardOutput()) + QStringLiteral("\n[stderr] ") +
               QString::fromUtf8(process.readAllStandardError()).right(2000);
    run.code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return run;
}

// Sweeps a step over sizes of a limit. The step makes its own checks, as a test function does, and
// names what it came to: the whole outcome where it did all it had to, else the statement its
// failure fell on.
class LimitSweep
{
public:
    using Step = std::function<QString(qint64 bytes)>;

    explicit LimitSweep(const QString &whole)
        : m_whole(whole)
    {
    }

    // Runs step at sizes from first up in quarters of size, quarters of them at most, until it
    // does all it has to; narrows them wherever the outcome changes between two of them; and
    // checks that a failure fell on each of statements.
    void run(const Step &step, qint64 first, qint64 size, int quarters, const QStringList &statements)
    {
        QList<qint64> sizes;
        QStringList outcomes;
        for (int quarter = 0; quarter <= quarters && !outcomes.contains(m_whole); ++quarter) {
            sizes << std::max(Page, first + size * quarter / 4);
            outcomes << at(step, sizes.last());
            if (QTest::currentTestFailed())
                return;
        }
        QVERIFY2(outcomes.first() != m_whole && outcomes.last() == m_whole,
                 qPrintable(QStringLiteral("the sizes do not reach from a failure to %1").arg(m_whole)));
        for (int i = 1; i < sizes.size(); ++i) {
            narrow(step, sizes.at(i - 1), outcomes.at(i - 1), sizes.at(i), outcomes.at(i));
            if (QTest::currentTestFailed())
                return;
        }
        for (const QString &statement : statements)
            QVERIFY2(m_failedAt.contains(statement),
                     qPrintable(QStringLiteral("no failure fell on %1; they fell on: %2")
                                    .arg(statement, QStringList(m_failedAt.values()).join(", "))));
    }

    // Whether an earlier size's failure fell on statement.
    bool hasFailedAt(const QString &statement) const { return m_failedAt.contains(statement); }

private:
    static constexpr qint64 Page = 4096;
    static constexpr qint64 Near = 4 * Page; // how near the sizes where the outcome changes are narrowed

    QString at(const Step &step, qint64 bytes)
    {
        const QString outcome = step(bytes);
        if (outcome != m_whole)
            m_failedAt << outcome;
        return outcome;
    }

    // Runs step between two sizes whose outcomes differ until every change of outcome between them
    // is narrowed to Near.
    void narrow(const Step &step, qint64 low, const QString &lowOutcome, qint64 high,
                const QString &highOutcome)
    {
        if (lowOutcome == highOutcome || high - low <= Near)
            return;
        const qint64 middle = (low + high) / 2;
        const QString outcome = at(step, middle);
        if (QTest::currentTestFailed())
            return;
        narrow(step, low, lowOutcome, middle, outcome);
        narrow(step, middle, outcome, high, highOutcome);
    }

    QString m_whole;
    QSet<QString> m_failedAt;
};

} // namespace tovrel::test
