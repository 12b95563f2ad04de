/*
 * Applies the tick rule to the column-0 check states of a QTreeWidget whose top-level items are
 * projects and whose children are channels. applyTick() runs after a box changed. takeProject()
 * ticks a project and reuses applyTick() so the same rule holds, and tickedProject() reads back
 * the project that kept its ticks.
 */
#include "ProjectTree.h"

#include <QContextMenuEvent>
#include <QTreeWidget>

namespace {

bool isTicked(const QTreeWidgetItem *item)
{
    return item->checkState(0) != Qt::Unchecked;
}

void setBranch(QTreeWidgetItem *project, Qt::CheckState state)
{
    project->setCheckState(0, state);
    for (int c = 0; c < project->childCount(); ++c)
        project->child(c)->setCheckState(0, state);
}

} // namespace

namespace ProjectTree {

void applyTick(QTreeWidget *tree, QTreeWidgetItem *item)
{
    QTreeWidgetItem *project = item->parent() ? item->parent() : item;
    if (item->checkState(0) == Qt::Checked) {
        for (int p = 0; p < tree->topLevelItemCount(); ++p) {
            QTreeWidgetItem *other = tree->topLevelItem(p);
            // isTicked() counts a partly ticked project too, so no other project keeps even one
            // channel.
            if (other != project && isTicked(other))
                setBranch(other, Qt::Unchecked);
        }
    }
    if (item->parent()) {
        int checked = 0;
        for (int c = 0; c < project->childCount(); ++c)
            checked += project->child(c)->checkState(0) == Qt::Checked ? 1 : 0;
        // For example, 3 channels with 2 ticked make the project partly ticked; 0 ticked unticks
        // it, and 3 ticked ticks it.
        project->setCheckState(0, checked == 0                       ? Qt::Unchecked
                                  : checked == project->childCount() ? Qt::Checked
                                                                     : Qt::PartiallyChecked);
    } else if (item->checkState(0) != Qt::PartiallyChecked) {
        setBranch(item, item->checkState(0));
    }
}

int tickedProject(const QTreeWidget *tree)
{
    for (int p = 0; p < tree->topLevelItemCount(); ++p) {
        if (isTicked(tree->topLevelItem(p)))
            return p;
    }
    return -1;
}

QTreeWidgetItem *menuRow(const QTreeWidget *tree, const QContextMenuEvent &event)
{
    // Only a mouse request has a meaningful position; itemAt takes viewport coordinates, hence the
    // mapping from global.
    QTreeWidgetItem *row = event.reason() == QContextMenuEvent::Mouse
                               ? tree->itemAt(tree->viewport()->mapFromGlobal(event.globalPos()))
                               : nullptr;
    return row ? row : tree->currentItem();
}

int takeProject(QTreeWidget *tree, QTreeWidgetItem *row)
{
    QTreeWidgetItem *project = row->parent() ? row->parent() : row;
    if (!isTicked(project)) {
        project->setCheckState(0, Qt::Checked);
        applyTick(tree, project);
    }
    return tree->indexOfTopLevelItem(project);
}

} // namespace ProjectTree
