#pragma once
// ChartRowModel: the value table of a live chart page. One row per shown sample: its time and
// every channel's value, the highest value of each unit group in red and the lowest in green (of
// equal values the first channel; a group of one channel, or of equal values, shows green).

#include "RingTableModel.h"
#include "UnitGroups.h"

#include <QDateTime>
#include <QVector>

#include <array>

struct ChartRow
{
    QDateTime Time;
    QVector<double> Values;
    // Per unit group, the channel of its highest and of its lowest value; -1 for none.
    std::array<qint16, UnitGroups::MaxGroups> High{{-1, -1}};
    std::array<qint16, UnitGroups::MaxGroups> Low{{-1, -1}};
};

class ChartRowModel : public RingTableModel<ChartRow>
{
public:
    static constexpr int MaxRows = 36000;

    explicit ChartRowModel(QObject *parent = nullptr);

    // columnHeaders: one per channel; the time column comes first.
    void setChannels(const QStringList &columnHeaders, const UnitGroups &groups, int decimals);
    // One row; a sample with more or fewer values than channels still gets its row.
    void addSample(const QDateTime &time, const QList<double> &values);

protected:
    QVariant cell(const ChartRow &row, int column, int role) const override;

private:
    UnitGroups Groups;
    int Decimals = 0;
};
