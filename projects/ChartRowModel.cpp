/*
 * Feeds a ring table of at most MaxRows chart rows. setChannels sets the headers, unit groups and
 * decimals; addSample works out each group's highest and lowest channel once, when its row
 * arrives; cell then formats a row for the view, with the time in column 0 and channel k in column
 * k + 1.
 */
#include "ChartRowModel.h"

#include "RunTable.h"

#include <QBrush>
#include <QCoreApplication>

ChartRowModel::ChartRowModel(QObject *parent)
    : RingTableModel<ChartRow>(MaxRows, parent)
{
}

void ChartRowModel::setChannels(const QStringList &columnHeaders, const UnitGroups &groups, int decimals)
{
    Groups = groups;
    Decimals = decimals;
    setHeaders(QStringList{RunTable::timeHeader()} + columnHeaders);
}

void ChartRowModel::addSample(const QDateTime &time, const QList<double> &values)
{
    ChartRow row;
    row.Time = time;
    row.Values = values.toVector();
    for (int g = 0; g < Groups.count(); ++g) {
        const UnitGroups::Group group = Groups.group(g, values);
        // Kept as qint16 channel indexes, so each row stores only two small numbers per group.
        row.High[size_t(g)] = qint16(group.maxChannel());
        row.Low[size_t(g)] = qint16(group.minChannel());
    }
    append(std::move(row));
}

QVariant ChartRowModel::cell(const ChartRow &row, int column, int role) const
{
    if (column == 0)
        return role == Qt::DisplayRole ? RunTable::time(row.Time) : QVariant();
    const int channel = column - 1;
    // A row with fewer values than columns shows its missing cells empty.
    if (channel >= row.Values.size())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return QString::number(row.Values.at(channel), 'f', Decimals);
    case Qt::TextAlignmentRole:
        return RunTable::Centred;
    case Qt::ForegroundRole:
        // Group slots left at -1 never match, since channel is at least 0.
        for (size_t g = 0; g < row.Low.size(); ++g) {
            // The lowest is coloured after the highest: a cell that is both shows green.
            if (row.Low[g] == channel)
                return QBrush(QColor(RunTable::LowestColour));
            if (row.High[g] == channel)
                return QBrush(QColor(RunTable::HighestColour));
        }
        return {};
    default:
        return {};
    }
}
