/*
 * Checks on-line samples against each channel's limits and turns violations into notice batches.
 * CheckAlarm returns at once while nothing is watched or the interval since LastNotice still runs;
 * otherwise it compares each value with its channel's limits, and a sample with at least one
 * violation becomes the batch and restarts the interval. report hands a batch to saveNotices and,
 * when mail is on, posts one mail.
 */
#include "AlarmCheck.h"

#include "AuditQueue.h"
#include "Clock.h"
#include "MailQueue.h"
#include "Tool.h"

#include <QDebug>

namespace {

constexpr int ValueDecimals = 3;
// Ten days back, so the first check is not held up unless the interval is longer than that.
constexpr qint64 FirstNoticeDaysBack = 10;

} // namespace

QString AlarmCheck::Batch::mailBody() const
{
    QString body = Time.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    for (const Notice &notice : Notices)
        body += QStringLiteral("\r\n") + notice.Text;
    return body;
}

AlarmCheck::AlarmCheck(const QList<QList<Limit>> &projects, int intervalSeconds)
    : Projects(projects)
    , IntervalSeconds(intervalSeconds)
    , LastNotice(Clock::instance().now().addDays(-FirstNoticeDaysBack))
{
    for (const QList<Limit> &limits : projects) {
        for (const Limit &limit : limits)
            Watched = Watched || limit.LowNotify || limit.HighNotify;
    }
}

bool AlarmCheck::CheckAlarm(const QDateTime &time, const QList<QList<double>> &values, Batch &batch)
{
    if (!Watched)
        return true;
    const QDateTime now = Clock::instance().now();
    // With an interval of 600 s and a last notice at 10:00:00, a check at 10:09:59 returns true
    // without examining anything; at 10:10:00 it examines.
    if (now < LastNotice.addSecs(IntervalSeconds))
        return true;
    QList<Notice> notices;
    // Bounded by both lists: extra values or extra limits are skipped.
    for (int project = 0; project < values.size() && project < Projects.size(); ++project) {
        const QList<Limit> &limits = Projects.at(project);
        const QList<double> &projectValues = values.at(project);
        for (int j = 0; j < projectValues.size() && j < limits.size(); ++j) {
            const Limit &limit = limits.at(j);
            const double value = projectValues.at(j);
            const QString shown = QString::number(value, 'f', ValueDecimals);
            // Strict comparisons: a value on its limit is within it, and NaN (an open sensor)
            // is beyond neither.
            if (limit.LowNotify && limit.Low > value)
                notices.append({tr("下限通知"), limit.Label + tr(" 低于下限:") + shown});
            if (limit.HighNotify && value > limit.High)
                notices.append({tr("上限通知"), limit.Label + tr(" 高于上限:") + shown});
        }
    }
    // False with LastNotice unchanged, so examine goes on to the tick's next sample.
    if (notices.isEmpty())
        return false;
    LastNotice = now;
    // The batch carries the sample's time, while the interval counts from the clock's now.
    batch = {time, notices};
    return true;
}

// The rows go to the program's audit queue, which stores them on a connection and a thread of its
// own: a database held by another program makes them wait there, never the window's tick.
void AlarmCheck::saveNotices(const Batch &batch)
{
    QList<Tool::Struct_AuditLog> rows;
    for (const Notice &notice : batch.Notices)
        rows << Tool::auditEntry(notice.Type, notice.Text);
    AuditQueue::keep(rows);
}

void AlarmCheck::report(const Batch &batch, bool mail, const QStringList &recipients)
{
    if (batch.isEmpty())
        return;
    saveNotices(batch);
    if (!mail)
        return;
    MailQueue *queue = MailQueue::instance();
    if (!queue) {
        // Without a mail queue the audit rows are already saved; only the mail is skipped, with a
        // warning.
        qWarning() << "没有邮件队列，报警邮件不发送";
        return;
    }
    queue->post({ToolEmail::loadAccount(), recipients, mailSubject(), batch.mailBody()});
}

QString AlarmCheck::mailSubject()
{
    return tr("异常通知");
}
