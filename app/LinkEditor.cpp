/*
 * The Rows for a kind are found by linear search, so the first entry wins when a kind is listed
 * twice. The editor toggles the visibility of each kind's widgets and moves text between the
 * caller's strings and line edits or combo boxes. Any other widget type reads as empty and ignores
 * writes.
 */
#include "LinkEditor.h"

#include <QComboBox>
#include <QLineEdit>

namespace {

QString textOf(const QWidget *editor)
{
    if (const auto *edit = qobject_cast<const QLineEdit *>(editor))
        return edit->text();
    if (const auto *box = qobject_cast<const QComboBox *>(editor))
        return box->currentText();
    return QString();
}

} // namespace

LinkEditor::LinkEditor(QList<Rows> kinds, Unlisted unlisted)
    : Kinds(std::move(kinds))
    , UnlistedChoice(unlisted)
{
}

const LinkEditor::Rows *LinkEditor::rowsOf(const QString &kind) const
{
    for (const Rows &rows : Kinds) {
        if (rows.kind == kind)
            return &rows;
    }
    return nullptr;
}

bool LinkEditor::show(const QString &kind) const
{
    const Rows *chosen = rowsOf(kind);
    if (!chosen)
        return false;
    // Every kind's widgets are hidden first and the chosen ones shown after, so a widget listed
    // under two kinds ends up visible.
    for (const Rows &rows : Kinds) {
        for (QWidget *widget : rows.shown)
            widget->setVisible(false);
    }
    for (QWidget *widget : chosen->shown)
        widget->setVisible(true);
    return true;
}

void LinkEditor::setText(QWidget *editor, const QString &text) const
{
    if (auto *edit = qobject_cast<QLineEdit *>(editor)) {
        edit->setText(text);
        return;
    }
    auto *box = qobject_cast<QComboBox *>(editor);
    if (!box)
        return;
    // setCurrentText puts unlisted text into an editable combo box. A non-editable box only
    // selects a matching item.
    if (UnlistedChoice == Unlisted::Typed) {
        box->setCurrentText(text);
        return;
    }
    // When the text is not listed, findText returns -1 and the current index stays as it was.
    const int index = box->findText(text);
    if (index >= 0)
        box->setCurrentIndex(index);
}

void LinkEditor::write(const QString &kind, const QString &first, const QString &second) const
{
    // An unknown kind leaves the editors untouched.
    if (const Rows *rows = rowsOf(kind)) {
        setText(rows->first, first);
        setText(rows->second, second);
    }
}

bool LinkEditor::read(const QString &kind, QString &first, QString &second) const
{
    const Rows *rows = rowsOf(kind);
    // A kind with neither editor reads as false, like an unknown kind.
    if (!rows || (!rows->first && !rows->second))
        return false;
    first = textOf(rows->first);
    second = rows->second ? textOf(rows->second) : rows->noSecond;
    return true;
}
