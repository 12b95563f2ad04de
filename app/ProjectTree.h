#pragma once
// ProjectTree: the tick rule of the pages' project trees, where each top-level item is a project
// and the items beneath it are its channels. At most one project carries ticks; a project's box
// and its channels' boxes follow each other. The calibration page and the report page both list
// their projects so, and a row's menu acts on the ticked project, which the tree shows.

class QContextMenuEvent;
class QTreeWidget;
class QTreeWidgetItem;

namespace ProjectTree {

// After a click changed the item's box: other projects lose their ticks when it is now ticked, a
// channel's project follows its channels, a project's channels follow it.
void applyTick(QTreeWidget *tree, QTreeWidgetItem *item);

// The index of the first project carrying a tick (ticked or partly); -1 when none does.
int tickedProject(const QTreeWidget *tree);

// The row a context menu request points at: the row under the mouse, else the current row; null
// when there is neither.
QTreeWidgetItem *menuRow(const QTreeWidget *tree, const QContextMenuEvent &event);

// Makes the row's project the ticked one, all its channels with it, unless it carries ticks
// already (the user's choice of channels stays); gives its index. So every entry of the row's
// menu acts on the project of that row, and the tree shows which.
int takeProject(QTreeWidget *tree, QTreeWidgetItem *row);

} // namespace ProjectTree
