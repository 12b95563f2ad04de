#pragma once
// RingTableModel: a table of the newest rows of a long run, for a QTableView. Rows are appended
// at the bottom; once the table holds its capacity, each new row first drops the oldest. A row is
// a small value (a time and numbers), and every cell's text, alignment and colour are computed
// when the view asks, so a long run costs its numbers and no item objects per cell.
// GUI thread.

#include <QAbstractTableModel>
#include <QStringList>

#include <deque>

template<class Row> class RingTableModel : public QAbstractTableModel
{
public:
    explicit RingTableModel(int capacity, QObject *parent = nullptr)
        : QAbstractTableModel(parent)
        , Capacity(capacity)
    {
    }

    void setHeaders(const QStringList &headers)
    {
        beginResetModel();
        Headers = headers;
        endResetModel();
    }

    void append(Row row)
    {
        if (int(Rows.size()) >= Capacity) {
            beginRemoveRows(QModelIndex(), 0, 0);
            Rows.pop_front();
            endRemoveRows();
        }
        const int at = int(Rows.size());
        beginInsertRows(QModelIndex(), at, at);
        Rows.push_back(std::move(row));
        endInsertRows();
    }

    const Row &row(int index) const { return Rows.at(size_t(index)); }
    int capacity() const { return Capacity; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : int(Rows.size());
    }
    int columnCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : Headers.size();
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
            return Headers.value(section);
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || index.row() >= int(Rows.size()))
            return {};
        return cell(Rows.at(size_t(index.row())), index.column(), role);
    }

protected:
    // What the view shows of one cell of a row for a role.
    virtual QVariant cell(const Row &row, int column, int role) const = 0;

private:
    const int Capacity;
    QStringList Headers;
    std::deque<Row> Rows;
};
