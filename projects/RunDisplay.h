#pragma once
// RunDisplay: what an on-line run shows, apart from its window. Per project a chart page and a
// statistics page (children of the window, which puts them into its tabs) and the run's limit
// check. The window's display tick hands it the samples taken since the last tick: at most one
// batch of limit notices comes of them (audit rows, and alarm mail when the settings ask for it),
// and only the newest sample reaches the pages. GUI thread.

#include "AlarmCheck.h"

#include <QList>
#include <QPointer>
#include <QStringList>

class ParametersChart;
class ParametersStatistics;
class QWidget;
struct RunPlan;
struct Struct_System;

class RunDisplay
{
public:
    // One chart and one statistics page per project of the plan, named and limited as its channel
    // table says. The notice settings are taken from settings now; the pages become children of
    // parent.
    RunDisplay(Struct_System *settings, const RunPlan &plan, QWidget *parent);

    int projectCount() const { return Charts.size(); }
    ParametersChart *chartPage(int project) const { return Charts.value(project); }
    ParametersStatistics *statisticsPage(int project) const { return Statistics.value(project); }

    // One display tick's samples, oldest first; each has Time and Values (one list per project).
    template<class Samples> void Display(const Samples &taken)
    {
        if (taken.isEmpty())
            return;
        AlarmCheck::report(Alarms.examine(taken), AutoMail, Recipients);
        showNewest(taken.last().Time, taken.last().Values);
    }

private:
    static QList<QList<AlarmCheck::Limit>> limitsOf(const RunPlan &plan);
    void showNewest(const QDateTime &time, const QList<QList<double>> &values);

    QList<QPointer<ParametersChart>> Charts;
    QList<QPointer<ParametersStatistics>> Statistics;
    AlarmCheck Alarms;
    bool AutoMail;
    QStringList Recipients;
};
