// What every run object promises alike about its thread: it starts once (a second start is
// refused and logged, and the run goes on to its end as if it had not been asked), and its thread,
// like the mail queue's, carries the name of what runs on it, for a debugger, top -H and the logs.
#include "CalibrationRun.h"
#include "CsvWriter.h"
#include "MailQueue.h"
#include "OnlineRun.h"
#include "ReportExportRun.h"
#include "TestMain.h"

#include <QMutex>
#include <QTemporaryDir>
#include <QThread>

#include <functional>
#include <memory>

namespace {

// One run made for the test: how to start it, whether it has come to its end, and the object.
struct RunUnderTest
{
    std::function<bool()> start;
    std::function<bool()> ended;
    std::shared_ptr<QObject> run;
};

// Every run is given what makes it end by itself soon, without instruments or a database.
struct RunMaker
{
    RunUnderTest (*make)(const QString &folder);
};

// No interval: the set-up refuses the plan before it opens anything.
RunUnderTest onlineRun(const QString &)
{
    auto run = std::make_shared<OnlineRun>(RunPlan());
    const auto ended = [run] {
        return run->state() == OnlineRun::State::Finished || run->state() == OnlineRun::State::Failed;
    };
    return {[run] { return run->start(); }, ended, run};
}

// No logger model: the run fails to open it.
RunUnderTest calibrationRun(const QString &)
{
    auto run = std::make_shared<CalibrationRun>(CalibrationPlan());
    return {[run] { return run->start(); }, [run] { return !run->isActive(); }, run};
}

// A report into a folder that does not exist: the writer fails at its end.
RunUnderTest reportExport(const QString &folder)
{
    ReportJob job;
    job.Options.Path = folder + QStringLiteral("/missing/report.xlsx");
    auto run = std::make_shared<ReportExportRun>(job);
    const auto ended = [run] {
        return run->state() != ReportExportRun::State::Idle &&
               run->state() != ReportExportRun::State::Writing;
    };
    return {[run] { return run->start(); }, ended, run};
}

// The day files are made at the start, in the GUI thread.
RunUnderTest csvDayFiles(const QString &folder)
{
    RunPlan plan;
    plan.projectNames = QStringList{QStringLiteral("P")};
    auto run = std::make_shared<CsvWriter>(folder, plan);
    return {[run] { return run->start(); }, [] { return true; }, run};
}

// The names of the threads a signal came from, noted as it comes (in the sender's thread).
class ThreadNames
{
public:
    template<class Sender, class Signal> static std::shared_ptr<ThreadNames> of(Sender *sender, Signal signal)
    {
        auto names = std::make_shared<ThreadNames>();
        QObject::connect(
            sender, signal, sender, [names] { names->note(); }, Qt::DirectConnection);
        return names;
    }

    QStringList taken() const
    {
        QMutexLocker lock(&m_mutex);
        return m_names;
    }

private:
    void note()
    {
        QMutexLocker lock(&m_mutex);
        m_names << QThread::currentThread()->objectName();
    }

    mutable QMutex m_mutex;
    QStringList m_names;
};

// Runs one object to its end; the names of the threads its signals came from meanwhile.
struct ThreadWatch
{
    QStringList (*watch)(const QString &folder);
};

QStringList ended(const std::shared_ptr<ThreadNames> &names, const std::function<bool()> &done)
{
    return QTest::qWaitFor(done, 60000) ? names->taken() : QStringList{QStringLiteral("(no end)")};
}

// Makes a run, starts it and runs it to its end; the threads `signal` came from meanwhile.
template<class Signal>
QStringList runThreads(RunUnderTest (*make)(const QString &), Signal signal, const QString &folder)
{
    using Run = typename QtPrivate::FunctionPointer<Signal>::Object;
    const RunUnderTest run = make(folder);
    const auto names = ThreadNames::of(static_cast<Run *>(run.run.get()), signal);
    run.start();
    return ended(names, run.ended);
}

QStringList onlineRunThreads(const QString &folder)
{
    return runThreads(onlineRun, &OnlineRun::stateChanged, folder);
}

QStringList calibrationRunThreads(const QString &folder)
{
    return runThreads(calibrationRun, &CalibrationRun::stateChanged, folder);
}

QStringList reportExportThreads(const QString &folder)
{
    return runThreads(reportExport, &ReportExportRun::finished, folder);
}

// A folder that is a file: every write fails, the start's in the GUI thread, the batch's (another
// day, so another file) on the writer's thread.
QStringList csvDayFilesThreads(const QString &folder)
{
    const QString notAFolder = folder + QStringLiteral("/file");
    QFile file(notAFolder);
    if (!file.open(QIODevice::WriteOnly))
        return {QStringLiteral("(no file)")};
    RunPlan plan;
    plan.projectNames = QStringList{QStringLiteral("P")};
    CsvWriter writer(notAFolder, plan);
    writer.start();
    const auto names = ThreadNames::of(&writer, &CsvWriter::fileFailed);
    writer.append({Struct_OnLineSample{QDateTime::currentDateTime().addDays(1), {{1.0}}}});
    writer.finish();
    return names->taken();
}

QStringList mailQueueThreads(const QString &)
{
    MailQueue queue;
    const auto names = ThreadNames::of(&queue, &MailQueue::stateChanged);
    queue.shutdown();
    return names->taken();
}

} // namespace

Q_DECLARE_METATYPE(RunMaker)
Q_DECLARE_METATYPE(ThreadWatch)

class RunThreadsTest : public QObject
{
    Q_OBJECT

private slots:
    void secondStartRefused_data()
    {
        QTest::addColumn<RunMaker>("maker");
        QTest::newRow("on-line run") << RunMaker{onlineRun};
        QTest::newRow("calibration run") << RunMaker{calibrationRun};
        QTest::newRow("report export") << RunMaker{reportExport};
        QTest::newRow("CSV day files") << RunMaker{csvDayFiles};
    }

    void secondStartRefused()
    {
        QFETCH(RunMaker, maker);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const RunUnderTest run = maker.make(folder.path());

        QVERIFY(run.start());
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("second start refused")));
        QVERIFY(!run.start());
        // The first start's thread, untouched by the second, takes the run to its end.
        QTRY_VERIFY_WITH_TIMEOUT(run.ended(), 60000);
    }

    void threadNamed_data()
    {
        QTest::addColumn<ThreadWatch>("watch");
        QTest::addColumn<QString>("name");
        QTest::newRow("on-line run") << ThreadWatch{onlineRunThreads} << "OnlineRun";
        QTest::newRow("calibration run") << ThreadWatch{calibrationRunThreads} << "CalibrationRun";
        QTest::newRow("report export") << ThreadWatch{reportExportThreads} << "ReportExportRun";
        QTest::newRow("CSV day files") << ThreadWatch{csvDayFilesThreads} << "CsvWriter";
        QTest::newRow("mail queue") << ThreadWatch{mailQueueThreads} << "MailQueue";
    }

    void threadNamed()
    {
        QFETCH(ThreadWatch, watch);
        QFETCH(QString, name);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QStringList names = watch.watch(folder.path());
        QVERIFY(!names.isEmpty());
        for (const QString &seen : names)
            QCOMPARE(seen, name);
    }
};

TOVREL_TEST_MAIN(RunThreadsTest)
#include "tst_runthreads.moc"
