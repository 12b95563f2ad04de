#pragma once
// ProjectTree: the tick rule of the pages' project trees, where each top-level item is a project
// and the items beneath it are its channels. At most one project carries ticks; a project's box
// and its channels' boxes follow each other. The calibration page and the report page both list
// their projects so.

class QTreeWidget;
class QTreeWidgetItem;

namespace ProjectTree {

// After a click changed the item's box: other projects lose their ticks when it is now ticked, a
// channel's project follows its channels, a project's channels follow it.
void applyTick(QTreeWidget *tree, QTreeWidgetItem *item);

// The index of the first project carrying a tick (ticked or partly); -1 when none does.
int tickedProject(const QTreeWidget *tree);

} // namespace ProjectTree
