#pragma once
// CsvWriter: the CSV day files of an on-line run (CsvDayFile). The run window's display tick hands
// it the samples it took; they wait in a pending list and are appended in batches, one per 1200 s
// of write time, on a writer thread of its own, one batch at a time, so that two writes never touch
// a file at once.
// Each sample goes to the file of its own day, and a file that is new gets its header first; a
// file that exists is appended to. finish() writes what is pending, due or not, and returns when
// it is written; the destructor waits for a running write. A file that cannot be written (or its
// folder made, or that cannot take a whole batch) is reported once per run; it never keeps part
// of a row. The text is in the system's encoding (CsvDayFile). Made and fed in the GUI thread.

#include "RunPlan.h"
#include "Struct_OnLineSample.h"

#include <QDateTime>
#include <QMutex>
#include <QObject>
#include <QSet>

#include <memory>

class QThread;

class CsvWriter : public QObject
{
    Q_OBJECT
public:
    static constexpr int BatchSeconds = 1200;

    // The files of the plan's projects (names, channel labels and display units, values with the
    // plan's decimals) in folder.
    CsvWriter(const QString &folder, const RunPlan &plan, QObject *parent = nullptr);
    ~CsvWriter() override;

    // Makes the folder and today's file of every project, with its header when it is new; the
    // first batch is due BatchSeconds from now. Once: a second call is refused (false) and logged,
    // since it would touch the files beside a running write and put the write time off.
    bool start();
    // A tick's samples, oldest first. A write begins when its time has come and none is running.
    void append(const QList<Struct_OnLineSample> &samples);
    // Writes every pending sample whatever the write time; returns once all is written.
    void finish();

    QString path(int project, const QDate &day) const;

signals:
    // A file (or the folder it is in) could not be written: reported once per file.
    void fileFailed(const QString &path);

private:
    // Mutex held: takes the pending samples and writes them on the writer thread.
    void startWrite();
    // Waits for the write that runs, if any.
    void join();
    void write(const QList<Struct_OnLineSample> &batch);
    void appendTo(int project, const QDate &day, const QList<Struct_OnLineSample> &samples);
    // Appends the samples' rows (and the header to a file without one); false with why when the
    // file could not take them all, which then holds only the whole lines it held before.
    bool appendLines(const QString &file, int project, const QList<Struct_OnLineSample> &samples,
                     QString &why);

    const QString Folder;
    const QStringList Names;
    QList<QString> Headers;
    const int Decimals;
    std::unique_ptr<QThread> Writer; // GUI thread: the running or last write's thread
    QSet<QString> Reported;          // the writer's (start() runs before any write)
    bool Started = false;            // GUI thread

    QMutex Mutex; // guards the three below: a tick tests and takes under it
    QList<Struct_OnLineSample> Pending;
    QDateTime WriteTime;
    bool Writing = false;
};
