/*
 * Helpers shared by the run's value tables: header and time texts, the view set-up, and the follow
 * step after each appended row.
 */
#include "RunTable.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QTableView>

QString RunTable::timeHeader()
{
    return QCoreApplication::translate("RunTable", "采集时间");
}

QString RunTable::time(const QDateTime &time)
{
    return time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
}

void RunTable::setUp(QTableView *view, QAbstractItemModel *model)
{
    view->setModel(model);
    view->verticalHeader()->hide();
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->resizeColumnsToContents();
}

void RunTable::follow(QTableView *view)
{
    view->scrollToBottom();
    // Widths are fitted once the first real values are shown; later appends keep them, so columns
    // do not change size on every sample.
    if (view->model()->rowCount() == 1)
        view->resizeColumnsToContents();
}
