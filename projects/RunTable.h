#pragma once
// What the value tables of a run's pages share: the time column, the look of a value cell, and a
// view that shows a ring of rows and follows its newest row.

#include <QDateTime>
#include <QRgb>
#include <QString>

class QAbstractItemModel;
class QTableView;

namespace RunTable {

// Value cells are centred both ways; the time cell keeps the view's default.
constexpr int Centred = Qt::AlignHCenter | Qt::AlignVCenter;
constexpr QRgb HighestColour = 0xffff0000;
constexpr QRgb LowestColour = 0xff00ff00;

// The header of the time column, "采集时间" translated.
QString timeHeader();
// A sample's time as the tables show it, to the millisecond.
QString time(const QDateTime &time);

// Read-only, whole rows selected, no row header, columns fitted to their headers.
void setUp(QTableView *view, QAbstractItemModel *model);
// After a row was appended: the view scrolls to it; the first row fits the columns to contents,
// later rows leave the widths alone.
void follow(QTableView *view);

} // namespace RunTable
