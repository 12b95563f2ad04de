#pragma once
// LinkEditor: the editors of an instrument's link on a page, whatever the page's layout. A page
// names, for each kind of link it offers, the editors of the link's two settings (Signal1 and
// Signal2 of the records) and what it shows only for that kind; the editor then shows the rows of
// the chosen kind and carries the settings between a record and the editors. The device page,
// the logger set-up and the calibration page's connection dialog say it this way, so a kind's
// settings read and show alike on all of them. GUI thread; the widgets stay the page's.

#include <QList>
#include <QString>

class QWidget;

class LinkEditor
{
public:
    // One kind of link as a page lays it out.
    struct Rows
    {
        QString kind;
        QWidget *first = nullptr;  // a line edit or a combo box; none: the kind stores no Signal1
        QWidget *second = nullptr; // likewise for Signal2
        QList<QWidget *> shown;    // what the page shows for this kind alone, editors included
        // Signal2 of a kind without its editor: what the page's records hold in its place.
        QString noSecond;
    };

    // What a combo box that takes typed text does with a stored choice it does not list.
    enum class Unlisted {
        Typed,  // shows it as typed: ports the system does not list are typed in as paths
        Ignored // keeps the choice it has
    };

    explicit LinkEditor(QList<Rows> kinds = {}, Unlisted unlisted = Unlisted::Typed);

    // Shows the rows of `kind` and hides those of the other kinds (a widget of both stays shown).
    // False, nothing changed, for a kind the page lays out no rows for.
    bool show(const QString &kind) const;
    // Record to editors: shows a link of `kind` with its settings in its editors.
    void write(const QString &kind, const QString &first, const QString &second) const;
    // Editors to record: the settings of a link of `kind`. False, nothing changed, for a kind the
    // page has no editors for.
    bool read(const QString &kind, QString &first, QString &second) const;

private:
    const Rows *rowsOf(const QString &kind) const;
    void setText(QWidget *editor, const QString &text) const;

    QList<Rows> Kinds;
    Unlisted UnlistedChoice;
};
