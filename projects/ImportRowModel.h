#pragma once
// ImportRowModel: the table of the records an import shows. It keeps the rows in their compact
// store, shared with the import, and computes each cell's text when the view asks, so a record
// file of a million rows costs its rows once and no item objects per cell. Columns: the row's
// position from 1, its time, then one column per channel ("CH" and the channel's number); a
// record with fewer values than channels leaves cells empty. GUI thread.

#include "ImportRowStore.h"

#include <QAbstractTableModel>
#include <QStringList>

class ImportRowModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit ImportRowModel(QObject *parent = nullptr);

    // The channel columns for these labels; the table is emptied.
    void setChannels(const QStringList &labels);
    // Replaces the rows shown.
    void setRows(const ImportRowStore &rows);
    const ImportRowStore &rows() const { return Rows; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    QStringList Headers;
    ImportRowStore Rows;
};
