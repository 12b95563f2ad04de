// What every run object promises alike: it starts once. A second start is refused and logged, and
// the run goes on to its end as if it had not been asked; nothing of it starts twice.
#include "CalibrationRun.h"
#include "CsvWriter.h"
#include "OnlineRun.h"
#include "ReportExportRun.h"
#include "TestMain.h"

#include <QTemporaryDir>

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

} // namespace

Q_DECLARE_METATYPE(RunMaker)

class RunStartTest : public QObject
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
};

TOVREL_TEST_MAIN(RunStartTest)
#include "tst_runstart.moc"
