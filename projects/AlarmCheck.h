#pragma once
// AlarmCheck: the limit notices of an on-line run. The display tick hands it the samples it took,
// in order; a sample whose value of a watched channel lies beyond a limit gives one notice per
// violation, and the notices of one sample form a batch: audit-log rows and, when the run mails,
// one alarm mail. Batches come at most once per notice interval, counted on the clock from the
// last batch, and while the interval runs no sample is examined at all. GUI thread (the audit rows
// go through the program's audit queue, so that a held database never holds up the tick).

#include <QCoreApplication>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

class AlarmCheck
{
    Q_DECLARE_TR_FUNCTIONS(AlarmCheck)
public:
    // A channel's limits and the label that names it ("2-12": logger 2, channel 12).
    struct Limit
    {
        QString Label;
        bool LowNotify = false;
        double Low = 0.0;
        bool HighNotify = false;
        double High = 100.0;
    };
    struct Notice
    {
        QString Type; // the audit-log type: "下限通知" or "上限通知"
        QString Text;
    };
    struct Batch
    {
        QDateTime Time; // the violating sample's time
        QList<Notice> Notices;
        bool isEmpty() const { return Notices.isEmpty(); }
        // The sample time, then each notice on a line of its own.
        QString mailBody() const;
    };

    // projects: each project's channel limits in the order of its values. The first batch may
    // come at once: the last notice lies ten days back.
    AlarmCheck(const QList<QList<Limit>> &projects, int intervalSeconds);

    // Examines one sample (one value list per project). True when no later sample of this tick is
    // to be examined: nothing is watched, the interval runs, or this sample made the batch.
    bool CheckAlarm(const QDateTime &time, const QList<QList<double>> &values, Batch &batch);
    // One tick's samples in order (each with Time and Values), until a sample ends the search:
    // at most one batch a tick.
    template<class Samples> Batch examine(const Samples &samples)
    {
        Batch batch;
        for (const auto &sample : samples) {
            if (CheckAlarm(sample.Time, sample.Values, batch))
                break;
        }
        return batch;
    }

    // Hands the batch's audit rows, all together, to the program's audit queue; returns at once.
    static void saveNotices(const Batch &batch);
    // The audit rows and, when mail is on, one mail to the recipients through the program's mail
    // queue, with the account as the settings hold it now. Returns at once.
    static void report(const Batch &batch, bool mail, const QStringList &recipients);
    static QString mailSubject();

private:
    QList<QList<Limit>> Projects;
    qint64 IntervalSeconds;
    bool Watched = false;
    QDateTime LastNotice;
};
