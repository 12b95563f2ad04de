/*
 * Builds one chart page and one statistics page per project, in project order, plus an alarm check
 * holding each channel's limits. showNewest passes one sample's per-project value lists to the
 * pages at the same index.
 */
#include "RunDisplay.h"

#include "ParametersChart.h"
#include "ParametersStatistics.h"
#include "RunPlan.h"
#include "Struct_System.h"

namespace {
constexpr int SecondsPerMinute = 60;
} // namespace

// The alarm interval is EmailInterval multiplied by 60: a setting of 5 reaches AlarmCheck as 300.
RunDisplay::RunDisplay(Struct_System *settings, const RunPlan &plan, QWidget *parent)
    : Alarms(limitsOf(plan), settings->EmailInterval * SecondsPerMinute)
    , AutoMail(settings->EmailAutoTrigger)
    , Recipients(settings->EmailAddress)
{
    for (int project = 0; project < plan.projectNames.size(); ++project) {
        const QStringList labels = plan.projectLabels(project);
        const QStringList units = plan.projectUnits(project);
        // Pages are parented to the window, not owned here; Charts and Statistics hold QPointers,
        // so a page the window destroys reads as null.
        auto *chart = new ParametersChart(parent);
        chart->SetData(plan.dataAccuracy, labels, units);
        auto *statistics = new ParametersStatistics(parent);
        statistics->SetData(plan.dataAccuracy, labels, units);
        Charts.append(chart);
        Statistics.append(statistics);
    }
}

QList<QList<AlarmCheck::Limit>> RunDisplay::limitsOf(const RunPlan &plan)
{
    QList<QList<AlarmCheck::Limit>> limits;
    for (int project = 0; project < plan.projectNames.size(); ++project) {
        const QStringList labels = plan.projectLabels(project);
        const QList<Struct_ParametersChannel> channels = plan.projectChannels(project);
        QList<AlarmCheck::Limit> projectLimits;
        // Labels are paired with channels by position: label k names channel k's limits.
        for (int k = 0; k < channels.size(); ++k) {
            const Struct_ParametersChannel &channel = channels.at(k);
            projectLimits.append(
                {labels.at(k), channel.LowNotify, channel.Low, channel.HighNotify, channel.High});
        }
        limits.append(projectLimits);
    }
    return limits;
}

void RunDisplay::showNewest(const QDateTime &time, const QList<QList<double>> &values)
{
    // Every queued sample holds one list per project; anything else is not shown.
    if (values.size() != Charts.size())
        return;
    for (int project = 0; project < Charts.size(); ++project) {
        // A null pointer means that page is gone, so that project's sample is skipped for it.
        if (Charts.at(project))
            Charts.at(project)->AddData(time, values.at(project));
        if (Statistics.at(project))
            Statistics.at(project)->AddData(time, values.at(project));
    }
}
