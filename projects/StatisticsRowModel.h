#pragma once
// StatisticsRowModel: the table of a run's statistics page. One row per shown sample: its time
// and, for each unit group, the largest value and its channel, the smallest and its channel, the
// mean, the three spreads and the population standard deviation, all with the run's decimals.

#include "RingTableModel.h"
#include "UnitGroups.h"

#include <QCoreApplication>
#include <QDateTime>

#include <array>

struct StatisticsRow
{
    struct Figures
    {
        double Max = 0;
        double Min = 0;
        double Mean = 0;
        double Deviation = 0;
        qint16 MaxChannel = -1; // -1: the sample held no value of the group
        qint16 MinChannel = -1;
    };
    QDateTime Time;
    std::array<Figures, UnitGroups::MaxGroups> Groups;
};

class StatisticsRowModel : public RingTableModel<StatisticsRow>
{
    Q_DECLARE_TR_FUNCTIONS(StatisticsRowModel)
public:
    static constexpr int MaxRows = 36000;
    static constexpr int ColumnsPerGroup = 9;

    explicit StatisticsRowModel(QObject *parent = nullptr);

    // labels: one per channel, named in the channel columns; the headers carry each group's unit.
    void setChannels(const QStringList &labels, const UnitGroups &groups, int decimals);
    void addSample(const QDateTime &time, const QList<double> &values);

protected:
    QVariant cell(const StatisticsRow &row, int column, int role) const override;

private:
    QString text(const StatisticsRow::Figures &figures, int offset) const;

    QStringList Labels;
    UnitGroups Groups;
    int Decimals = 0;
};
