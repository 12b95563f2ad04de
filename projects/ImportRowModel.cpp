/*
 * Serves an import's rows to a view without item objects. setChannels resets the model, rebuilding
 * the headers and emptying the rows; setRows resets it with a new store. data() then builds each
 * cell's text from the store only when the view asks, and columnCount follows the headers.
 */
#include "ImportRowModel.h"

#include "RunTable.h"

ImportRowModel::ImportRowModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

void ImportRowModel::setChannels(const QStringList &labels)
{
    // A reset rather than row or column signals, because both the column count and the rows change
    // at once.
    beginResetModel();
    Headers = QStringList{tr("序号"), tr("时间")};
    for (const QString &label : labels)
        Headers << QStringLiteral("CH") + label;
    Rows = ImportRowStore();
    endResetModel();
}

void ImportRowModel::setRows(const ImportRowStore &rows)
{
    beginResetModel();
    Rows = rows;
    endResetModel();
}

int ImportRowModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : Rows.size();
}

int ImportRowModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : Headers.size();
}

QVariant ImportRowModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return Headers.value(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

QVariant ImportRowModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= Rows.size())
        return {};
    switch (index.column()) {
    case 0:
        return QString::number(index.row() + 1);
    case 1:
        return RunTable::time(Rows.time(index.row()));
    default:
        // Channel columns start at 2, so column 3 shows the row's second value; value() past the
        // end gives an empty text.
        return Rows.values(index.row()).value(index.column() - 2);
    }
}
