#include "RunDisplay.h"

#include "ParametersChart.h"
#include "ParametersStatistics.h"
#include "RunTable.h"
#include "Struct_System.h"

namespace {
constexpr int SecondsPerMinute = 60;
} // namespace

RunDisplay::RunDisplay(Struct_System *settings, const QList<QList<Struct_ParametersChannel>> &projects,
                       QWidget *parent)
    : Alarms(limitsOf(projects), settings->EmailInterval * SecondsPerMinute)
    , AutoMail(settings->EmailAutoTrigger)
    , Recipients(settings->EmailAddress)
{
    for (const QList<Struct_ParametersChannel> &channels : projects) {
        auto *chart = new ParametersChart(parent);
        chart->SetData(settings, channels);
        QStringList labels;
        QStringList units;
        for (const Struct_ParametersChannel &channel : channels) {
            labels.append(RunTable::label(channel));
            units.append(channel.DisplayUnit);
        }
        auto *statistics = new ParametersStatistics(parent);
        statistics->SetData(settings->DataAccuracy, labels, units);
        Charts.append(chart);
        Statistics.append(statistics);
    }
}

QList<QList<AlarmCheck::Limit>> RunDisplay::limitsOf(const QList<QList<Struct_ParametersChannel>> &projects)
{
    QList<QList<AlarmCheck::Limit>> limits;
    for (const QList<Struct_ParametersChannel> &channels : projects) {
        QList<AlarmCheck::Limit> project;
        for (const Struct_ParametersChannel &channel : channels)
            project.append(
                {RunTable::label(channel), channel.LowNotify, channel.Low, channel.HighNotify, channel.High});
        limits.append(project);
    }
    return limits;
}

void RunDisplay::showNewest(const QDateTime &time, const QList<QList<double>> &values)
{
    // Every queued sample holds one list per project; anything else is not shown.
    if (values.size() != Charts.size())
        return;
    for (int project = 0; project < Charts.size(); ++project) {
        if (Charts.at(project))
            Charts.at(project)->AddData(time, values.at(project));
        if (Statistics.at(project))
            Statistics.at(project)->AddData(time, values.at(project));
    }
}
