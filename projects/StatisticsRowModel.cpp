#include "StatisticsRowModel.h"

#include "RunTable.h"

namespace {

// The columns of one group, in order.
enum Offset {
    // The order matches the header names in setChannels; ColumnsPerGroup is 9, one per enumerator.
    MaxValue,
    MaxChannel,
    MinValue,
    MinChannel,
    Mean,
    MaxMinusMin,
    MaxMinusMean,
    MeanMinusMin,
    Deviation
};

} // namespace

StatisticsRowModel::StatisticsRowModel(QObject *parent)
    : RingTableModel<StatisticsRow>(MaxRows, parent)
{
}

// Must run before addSample and cell, which both read the stored groups, labels and decimals.
void StatisticsRowModel::setChannels(const QStringList &labels, const UnitGroups &groups, int decimals)
{
    Labels = labels;
    Groups = groups;
    Decimals = decimals;
    const QStringList names = {tr("最大值"),     tr("最大值通道"), tr("最小值"),
                               tr("最小值通道"), tr("平均值"),     tr("最大-最小"),
                               tr("最大-平均"),  tr("平均-最小"),  tr("标准差")};
    QStringList headers = {RunTable::timeHeader()};
    // The time column comes first, then nine columns per unit: one unit gives 10 columns, two give
    // 19.
    for (const QString &unit : groups.units()) {
        for (const QString &name : names)
            headers.append(name + QLatin1Char('(') + unit + QLatin1Char(')'));
    }
    setHeaders(headers);
}

void StatisticsRowModel::addSample(const QDateTime &time, const QList<double> &values)
{
    StatisticsRow row;
    row.Time = time;
    for (int g = 0; g < Groups.count(); ++g) {
        const UnitGroups::Group group = Groups.group(g, values);
        StatisticsRow::Figures &figures = row.Groups[size_t(g)];
        figures.Max = group.Figures.max();
        figures.Min = group.Figures.min();
        figures.Mean = group.Figures.mean();
        figures.Deviation = group.Figures.deviation();
        // A group with no value in the sample leaves both channels at -1, which cell turns into
        // empty cells.
        figures.MaxChannel = qint16(group.maxChannel());
        figures.MinChannel = qint16(group.minChannel());
    }
    append(row);
}

QVariant StatisticsRowModel::cell(const StatisticsRow &row, int column, int role) const
{
    if (column == 0)
        return role == Qt::DisplayRole ? RunTable::time(row.Time) : QVariant();
    // Column 12 gives group (12 - 1) / 9 = 1 and offset 11 % 9 = 2, the minimum of the second
    // unit.
    const int group = (column - 1) / ColumnsPerGroup;
    if (group >= Groups.count())
        return {};
    if (role == Qt::TextAlignmentRole)
        return RunTable::Centred;
    if (role != Qt::DisplayRole)
        return {};
    const StatisticsRow::Figures &figures = row.Groups[size_t(group)];
    return figures.MaxChannel < 0 ? QString() : text(figures, (column - 1) % ColumnsPerGroup);
}

QString StatisticsRowModel::text(const StatisticsRow::Figures &figures, int offset) const
{
    const auto number = [this](double value) { return QString::number(value, 'f', Decimals); };
    switch (offset) {
    case MaxValue:
        return number(figures.Max);
    case MaxChannel:
        // MaxChannel is a position in the project's channels, which indexes Labels; a position
        // past its end gives an empty text.
        return Labels.value(figures.MaxChannel);
    case MinValue:
        return number(figures.Min);
    case MinChannel:
        return Labels.value(figures.MinChannel);
    case Mean:
        return number(figures.Mean);
    case MaxMinusMin:
        return number(figures.Max - figures.Min);
    case MaxMinusMean:
        return number(figures.Max - figures.Mean);
    case MeanMinusMin:
        return number(figures.Mean - figures.Min);
    default:
        return number(figures.Deviation);
    }
}
