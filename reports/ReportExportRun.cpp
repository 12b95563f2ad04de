/*
 * Runs one report export on a worker thread. run() trims the job's project and samples to the
 * checked channels and the print-interval step, then drives the Excel or PDF writer through
 * setUp() with a progress callback. That callback turns writer progress into percent signals and
 * hands the cancel flag back to the writer. The state is kept under Mutex so state() can be read
 * from any thread, and Cancelled is atomic for the same reason.
 */
#include "ReportExportRun.h"

#include "VerificationReportExcel.h"
#include "VerificationReportPDF.h"

#include <QDebug>
#include <QThread>

#include <limits>

namespace {

// Hands a writer what it reports on: the first SegmentCount entries of each segment list.
template<class Writer>
void setUp(Writer &writer, const ReportJob &job, const Tool::Struct_Parameters &project,
           const QList<Tool::Struct_ParametersData> &samples, const ReportProgress &progress)
{
    const Struct_ReportOptions &options = job.Options;
    // A SegmentCount that is not a number gives 0, which makes every segment list empty; a count
    // above a list's length keeps the whole list.
    const int count = options.SegmentCount.toInt();
    writer.setProgress(progress);
    writer.SetData(job.Decimals, options.tableFlags(), project, samples, options.SegmentStarts.mid(0, count),
                   options.SegmentEnds.mid(0, count), options.SegmentRemarks.mid(0, count), job.Version);
}

// Keeps the entries whose flag is true, and entries past the end of flags count as checked: flags
// {true, false} over three entries keep the first and the third.
template<class List> List checkedOnly(const List &list, const QList<bool> &flags)
{
    List kept;
    for (int k = 0; k < list.size(); ++k) {
        if (flags.value(k, true))
            kept.append(list.at(k));
    }
    return kept;
}

} // namespace

ReportExportRun::ReportExportRun(const ReportJob &job, QObject *parent)
    : QObject(parent)
    , Job(job)
{
}

ReportExportRun::~ReportExportRun()
{
    // Cancelling first makes the progress callback return false, so the writer stops at its next
    // row or page and the wait ends soon. The join has to finish before Job and the other members
    // that run() uses are destroyed.
    cancel();
    if (Thread)
        Thread->wait();
}

ReportExportRun::State ReportExportRun::state() const
{
    QMutexLocker lock(&Mutex);
    return StateValue;
}

void ReportExportRun::setState(State state)
{
    {
        QMutexLocker lock(&Mutex);
        StateValue = state;
    }
    // The signal is emitted after the lock is released, so a slot that calls state() does not
    // block on the same mutex.
    emit stateChanged(state);
}

bool ReportExportRun::start()
{
    if (Thread) {
        qWarning() << "report export: second start refused: the export has started already";
        return false;
    }
    // The state changes before the thread exists, so a caller that reads state() right after
    // start() sees Writing, not Idle.
    setState(State::Writing);
    Thread.reset(QThread::create([this] { run(); }));
    Thread->setObjectName(QStringLiteral("ReportExportRun"));
    Thread->start();
    return true;
}

void ReportExportRun::cancel()
{
    Cancelled = true;
}

int ReportExportRun::step(const QString &recordedSeconds, const QString &printSeconds)
{
    const std::optional<qint64> recorded = Struct_ReportOptions::milliseconds(recordedSeconds);
    const std::optional<qint64> printed = Struct_ReportOptions::milliseconds(printSeconds);
    if (!recorded || !printed || *recorded <= 0)
        return 1;
    // A step beyond every sample keeps the first one only, as does the largest int.
    return int(qBound<qint64>(1, *printed / *recorded, std::numeric_limits<int>::max()));
}

Tool::Struct_Parameters ReportExportRun::reportProject(const Tool::Struct_Parameters &project,
                                                       const QList<bool> &flags, const QString &printSeconds)
{
    Tool::Struct_Parameters kept = project;
    kept.Interval = printSeconds;
    kept.Channel = checkedOnly(project.Channel, flags);
    kept.DisplayUnit = checkedOnly(project.DisplayUnit, flags);
    return kept;
}

QList<Tool::Struct_ParametersData>
ReportExportRun::reportSamples(const QList<Tool::Struct_ParametersData> &samples, const QList<bool> &flags,
                               int step)
{
    QList<Tool::Struct_ParametersData> kept;
    int whole = 0; // samples with one value per channel so far
    int mismatched = 0;
    for (const Tool::Struct_ParametersData &sample : samples) {
        if (sample.Data.size() != flags.size()) {
            ++mismatched;
            continue;
        }
        // The counter advances only for whole samples, so mismatched ones do not shift the
        // sampling: with step 3 the whole samples 0, 3 and 6 are kept. qMax guards against a step
        // of 0 or below.
        if (whole++ % qMax(1, step) != 0)
            continue;
        Tool::Struct_ParametersData row = sample;
        row.Data = checkedOnly(sample.Data, flags);
        kept.append(row);
    }
    if (mismatched > 0)
        qInfo() << "Report export: left out" << mismatched
                << "samples whose value count is not the channel count" << flags.size();
    return kept;
}

void ReportExportRun::run()
{
    const Tool::Struct_Parameters project =
        reportProject(Job.Project, Job.ChannelFlags, Job.Options.PrintInterval);
    const QList<Tool::Struct_ParametersData> samples =
        reportSamples(Job.Samples, Job.ChannelFlags, step(Job.Project.Interval, Job.Options.PrintInterval));
    // Starts at -1 so that the first callback always emits, even at 0.
    int percent = -1;
    const ReportProgress progress = [this, &percent](qint64 done, qint64 total) {
        const int now = total > 0 ? int(qBound<qint64>(0, done * 100 / total, 100)) : 0;
        if (now != percent) {
            percent = now;
            emit progressed(now);
        }
        return !Cancelled;
    };
    const bool ok = Job.Options.Format == QLatin1String("PDF") ? writePdf(project, samples, progress)
                                                               : writeExcel(project, samples, progress);
    if (ok && percent != 100)
        emit progressed(100);
    // A cancel that arrives after the writer succeeded still ends as Finished. A failure counts as
    // Cancelled only when the flag was set.
    setState(ok ? State::Finished : Cancelled ? State::Cancelled : State::Failed);
    emit finished(ok);
}

bool ReportExportRun::writeExcel(const Tool::Struct_Parameters &project,
                                 const QList<Tool::Struct_ParametersData> &samples,
                                 const ReportProgress &progress)
{
    VerificationReportExcel writer(Job.Options.Path);
    setUp(writer, Job, project, samples, progress);
    return writer.frontPage() && writer.trendPicture(Job.Chart) && writer.writeTables() && writer.save();
}

bool ReportExportRun::writePdf(const Tool::Struct_Parameters &project,
                               const QList<Tool::Struct_ParametersData> &samples,
                               const ReportProgress &progress)
{
    VerificationReportPDF writer(Job.Options.Path);
    setUp(writer, Job, project, samples, progress);
    // finish() is evaluated first in the return, so it runs whether or not a step failed. In the
    // Excel chain, by contrast, save() runs only after every earlier step succeeded.
    const bool steps = writer.frontPage() && writer.writeTables() && writer.trendPicture(Job.Chart);
    return writer.finish() && steps;
}
