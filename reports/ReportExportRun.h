#pragma once
// ReportExportRun: one segmented report export without its window. The report page hands it a job
// copied once (the viewed project, its samples and channel choice, the options and the chart
// grabbed in the GUI thread); on a thread of its own the run keeps only the checked channels and
// every n-th sample for the print interval and runs the xlsx or PDF writer over them. It reports
// through signals that carry values and never touches a widget. cancel() stops the writer at its
// next row or page; the destructor cancels and joins the thread. A failed or cancelled export
// leaves no file: the writers write to a temporary and put it in place only when they succeed.

#include "ReportContent.h"
#include "Struct_ReportOptions.h"

#include <QImage>
#include <QMutex>
#include <QObject>

#include <atomic>
#include <memory>

class QThread;

// What one export works on, copied from the report page when the export starts.
struct ReportJob
{
    Struct_ReportOptions Options;
    int Decimals = 2;
    QString Version;
    Tool::Struct_Parameters Project;            // as viewed: every channel
    QList<bool> ChannelFlags;                   // one per channel of Project: checked
    QList<Tool::Struct_ParametersData> Samples; // ascending by time
    QImage Chart;
};

class ReportExportRun : public QObject
{
    Q_OBJECT
public:
    enum class State {
        Idle,     // made, not started
        Writing,  // the writer runs
        Finished, // the report is in place
        Failed,   // a writer step failed; no file
        Cancelled // stopped by cancel(); no file
    };
    Q_ENUM(State)

    explicit ReportExportRun(const ReportJob &job, QObject *parent = nullptr);
    ~ReportExportRun() override;

    State state() const;
    // Starts the export on the run's thread. An export starts once: a second call is refused
    // (false) and logged.
    bool start();
    // Stops the writer at its next row or page. Any thread.
    void cancel();

    // The sampling step for the print interval: print ÷ recorded milliseconds, at least 1 and at
    // most the largest int, and 1 when the recorded interval is not positive or either is no
    // interval at all.
    static int step(const QString &recordedSeconds, const QString &printSeconds);
    // The project as the report shows it: the print interval, the unchecked channels' labels and
    // display units removed.
    static Tool::Struct_Parameters reportProject(const Tool::Struct_Parameters &project,
                                                 const QList<bool> &flags, const QString &printSeconds);
    // Every step-th sample of those holding one value per flag (the first always), each with the
    // checked channels' values only. Samples of another value count are left out, as the chart
    // leaves them out, with one log line.
    static QList<Tool::Struct_ParametersData> reportSamples(const QList<Tool::Struct_ParametersData> &samples,
                                                            const QList<bool> &flags, int step);

signals:
    void stateChanged(ReportExportRun::State state);
    // How far the writer has come, 0 to 100; told when the figure changes.
    void progressed(int percent);
    // The export's end: true when the report is in place at the options' path.
    void finished(bool ok);

private:
    void run();
    bool writeExcel(const Tool::Struct_Parameters &project, const QList<Tool::Struct_ParametersData> &samples,
                    const ReportProgress &progress);
    bool writePdf(const Tool::Struct_Parameters &project, const QList<Tool::Struct_ParametersData> &samples,
                  const ReportProgress &progress);
    void setState(State state);

    const ReportJob Job;
    std::unique_ptr<QThread> Thread;
    mutable QMutex Mutex; // guards StateValue
    State StateValue = State::Idle;
    std::atomic<bool> Cancelled{false};
};
