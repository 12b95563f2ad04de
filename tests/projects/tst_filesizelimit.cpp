// The program under a limit on the size of its files, as `ulimit -f` sets it: the program's entry
// with a run window in a child process (window_child.cpp), one simulated logger, 3 s at 250 ms
// saved to a day file that already fills the limit but for 40 bytes, less than one row, so that
// however few samples a busy machine takes, the rows written at the run's end do not fit: the
// program goes on to its end and says why, the day file keeps only whole lines, and the database
// holds every sample the logger was scanned for and the day file's audit row.
#include "RunRig.h"
#include "TestMain.h"

#include <QFileInfo>
#include <QProcess>

using namespace tovrel::test;

namespace {
constexpr qint64 Limit = 4 * 1024 * 1024; // far beyond what the database and the log reach
constexpr qint64 Room = 40; // bytes left under the limit: less than one row
constexpr int LongWaitMs = 120000;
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

        QProcess child;
        child.setWorkingDirectory(QDir::currentPath());
        child.setProcessChannelMode(QProcess::SeparateChannels);
        child.start("prlimit", {QString("--fsize=%1").arg(Limit), TOVREL_WINDOW_CHILD,
                                QString::number(logger->endpoint->port()), logger->record.Serial, "3000"});
        QVERIFY(child.waitForStarted());
        QVERIFY(child.waitForFinished(LongWaitMs));
        const QString out = QString::fromUtf8(child.readAllStandardOutput());
        qInfo().noquote() << "exit status" << child.exitStatus() << "code" << child.exitCode() << "|"
                          << out.trimmed();
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);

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
};

TOVREL_TEST_MAIN(FileSizeLimitTest)
#include "tst_filesizelimit.moc"
