// The program under a limit on the size of its files, as `ulimit -f` sets it: the program's entry
// with a run window in a child process (window_child.cpp), one simulated logger, 3 s at 250 ms
// saved to a day file that already fills the limit but for 40 bytes, less than one row, so that
// however few samples a busy machine takes, the rows written at the run's end do not fit: the
// program goes on to its end and says why, the day file keeps only whole lines, and the database
// holds every sample the logger was scanned for and the day file's audit row. And on a full disk:
// a run whose start the disk refuses names the database file and the system's cause in the log.
#include "RunRig.h"
#include "TestMain.h"
#include "ToolSql.h"

#include <QFileInfo>
#include <QProcess>

using namespace tovrel::test;

namespace {
constexpr qint64 Limit = 4 * 1024 * 1024; // far beyond what the database and the log reach
constexpr qint64 Room = 40; // bytes left under the limit: less than one row
constexpr int LongWaitMs = 120000;

// The window child over logger for 3 s, started by command (a program and the arguments before
// the child's own) in the working directory; ended tells that it ended by itself with 0.
QString windowChild(const QStringList &command, const RigLogger &logger, bool &ended)
{
    QProcess child;
    child.setWorkingDirectory(QDir::currentPath());
    child.setProcessChannelMode(QProcess::SeparateChannels);
    child.start(command.first(), command.mid(1) + QStringList{TOVREL_WINDOW_CHILD,
                                                              QString::number(logger.endpoint->port()),
                                                              logger.record.Serial, "3000"});
    ended = child.waitForStarted() && child.waitForFinished(LongWaitMs) &&
            child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0;
    const QString out = QString::fromUtf8(child.readAllStandardOutput());
    qInfo().noquote() << "exit status" << child.exitStatus() << "code" << child.exitCode() << "|" << out.trimmed();
    return out;
}
} // namespace

class FileSizeLimitTest : public QObject
{
    Q_OBJECT
private slots:
    void runUnderLimit()
    {
        ScratchDatabase database;
        QVERIFY(database.isReady());
        std::unique_ptr<RigLogger> logger = scpiLogger(SimEndpoint::Link::Tcp, 0.25);
        QVERIFY(QDir().mkpath("Data"));
        const QString path =
            QFileInfo("Data/P1-" + QDate::currentDate().toString("yyyy-MM-dd") + ".csv").absoluteFilePath();
        QByteArray earlier = "Time,1-1(C),1-2(C),1-3(C),1-4(C),1-5(C),1-6(C),1-7(C),1-8(C)\n";
        const QByteArray row = "2026-05-04 00:00:00.000" + QByteArray(",0.000").repeated(8) + '\n';
        earlier += row.repeated(int((Limit - Room - earlier.size()) / row.size()));
        // The last value takes what is left up to the room, in more decimals.
        earlier.chop(1);
        earlier += QByteArray(int(Limit - Room - earlier.size() - 1), '0') + '\n';
        {
            QFile day(path);
            QVERIFY(day.open(QIODevice::WriteOnly));
            QCOMPARE(day.write(earlier), qint64(earlier.size()));
        }

        bool ended = false;
        const QString out = windowChild({"prlimit", QString("--fsize=%1").arg(Limit)}, *logger, ended);
        QVERIFY(ended);

        const QString notice = "CSV文件无法写入：" + QDir::toNativeSeparators(path);
        QVERIFY2(out.contains("line: 采集结束。" + notice + "\n"), qPrintable(out));
        QFile log("log_" + QDate::currentDate().toString("yyyy-MM-dd") + ".log");
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QString logged = QString::fromLocal8Bit(log.readAll());
        QVERIFY2(logged.contains("File too large"), qPrintable(logged.right(2000)));

        QFile day(path);
        QVERIFY(day.open(QIODevice::ReadOnly));
        QCOMPARE(day.readAll(), earlier);
        QList<Tool::Struct_ParametersData> rows;
        QVERIFY(Tool::getParametersData(rows, "P1"));
        QVERIFY(logger->scans() >= 2);
        QCOMPARE(scanIndices(rows), consecutive(logger->scans()));
        QCOMPARE(RunRig::auditRows("文件异常"), QStringList{notice});
    }

    // The disk is a small file system of the child's own (in a user and mount namespace of its
    // own), filled up before the program starts. The database lies on it behind a link in the
    // working directory, so that the log beside it can still be written and read here.
    // In write-ahead-log mode the run's connection is the first to read the file: SQLite's index
    // of the log has no room either.
    void runStartOnFullDisk_data()
    {
        QTest::addColumn<bool>("writeAheadLog");
        QTest::newRow("rollback journal") << false;
        QTest::newRow("write-ahead log") << true;
    }
    void runStartOnFullDisk()
    {
        QFETCH(bool, writeAheadLog);
        if (QProcess::execute("unshare", {"-r", "-m", "true"}) != 0)
            QSKIP("this machine gives no user and mount namespaces");
        ScratchDatabase database;
        QVERIFY(database.isReady());
        std::unique_ptr<RigLogger> logger = scpiLogger(SimEndpoint::Link::Tcp, 0.25);
        QVERIFY(!writeAheadLog || ToolSql::useWriteAheadLog(QSqlDatabase::database()));
        QSqlDatabase::database().close();
        QVERIFY(QFile::rename("DAQ.db3", "whole.db3"));
        QVERIFY(QDir().mkdir("disk"));
        QVERIFY(QFile::link("disk/DAQ.db3", "DAQ.db3"));
        const QString script = "mount -t tmpfs -o size=256k tmpfs disk && cp whole.db3 disk/DAQ.db3 && "
                               "{ head -c 1048576 /dev/zero > disk/fill 2>/dev/null; true; } && exec \"$@\"";
        bool ended = false;
        const QString out = windowChild({"unshare", "-r", "-m", "sh", "-c", script, "sh"}, *logger, ended);
        QVERIFY(ended);
        QVERIFY2(out.contains("box: 项目保存失败！"), qPrintable(out));

        QFile log("log_" + QDate::currentDate().toString("yyyy-MM-dd") + ".log");
        QVERIFY(log.open(QIODevice::ReadOnly));
        QString refused;
        for (const QString &line : QString::fromLocal8Bit(log.readAll()).split('\n')) {
            if (line.contains("项目保存失败！"))
                refused = line;
        }
        qInfo().noquote() << refused;
        QVERIFY2(refused.contains(QFileInfo("DAQ.db3").absoluteFilePath()), qPrintable(refused));
        QVERIFY2(refused.contains("No space left on device"), qPrintable(refused));
    }
};

TOVREL_TEST_MAIN(FileSizeLimitTest)
#include "tst_filesizelimit.moc"
