#pragma once
// Where the entries of a coefficient INI file go in the coefficient editor's rows, and what the
// editor says of it. The file holds a list per coefficient and, from the calibration export, the
// channel numbers its entries were written for (CoefficientChannels).
//
// An entry goes to a channel by number only where the file ties that number to that entry: a list
// is placed by number only when it holds exactly one entry per number. A list cut, doubled, grown
// or removed no longer says which of its entries belongs to which number, so by number it goes to
// no channel, and the editor says which lists and why before it fills anything. In row order entry
// i goes into row i, as every earlier version placed a file. The question's lines and the report
// name, per channel, the coefficients it takes and those that keep their values, made from the
// same placement the editor then fills its cells from. No widgets: the editor asks and fills. Pure
// text and a file read, any thread.

#include "CoefficientChannels.h"

#include <QCoreApplication>
#include <QList>
#include <QStringList>

// What a coefficient INI file gives the table, read once.
struct CoefficientFile
{
    QList<QStringList> numbered; // each list under its own key, as the numbers' seal covers it
    QList<QStringList> plain;    // each list as a file without numbers gives it, older keys read too
    QStringList numberedKeys;    // the key each numbered list was read from, as the file spells it
    QStringList plainKeys;       // the same for the plain lists
    QStringList numbers;
    bool hasNumbers = false; // numbers or their seal: the file was written to be placed by number
    QList<CoefficientChannels::Doubt> doubts;

    // Reads the group "Standardizer" of the INI file at `path` (UTF-8, keys without regard to
    // letter case). A missing or unreadable file gives no lists.
    static CoefficientFile read(const QString &path);
};

struct CoefficientChoice;

class CoefficientPlacement
{
    Q_DECLARE_TR_FUNCTIONS(CoefficientPlacement)

public:
    // The coefficient lists, in the order of the editor's columns B0/A to MX+B(B).
    static const int ListCount = 9;
    enum class Way { ByNumber, InRowOrder };

    // The file's entries placed one way onto rows whose channels are `rows`.
    CoefficientPlacement(const CoefficientFile &file, const QList<quint32> &rows, Way way);

    Way way() const { return PlacedBy; }
    // What row `row` takes into the column of list `list`; empty when that cell keeps its value
    // (this way gives the row no entry of the list, or an empty one).
    QString entry(int row, int list) const;
    // Each row that takes a value, with the entry it takes and the coefficients that keep their
    // values: "2←通道2（保持原值：R0）、8←通道8"; empty when no row takes one.
    QString placedText() const;
    // The lists that reach fewer rows than the others this way, and why; empty when none.
    QString listsText() const;
    // What an import this way did: which channels took which coefficients of which entries,
    // which kept their values, and every entry and list that went nowhere, with why.
    QString report() const;

    // How the file's entries may go into the rows: by themselves, or as the user chooses.
    static CoefficientChoice choose(const CoefficientFile &file, const QList<quint32> &rows);

private:
    // The file's entry i as the user finds it in the file: by the number beside it where the
    // lists tie it to that number, else by its place.
    QString entryName(int i) const;
    // Whether row `row` has an entry of any list reading `empty` (true: empty, false: a value).
    bool takesEntry(int row, bool empty) const;
    // The coefficients row `row` does not take a value into.
    QStringList keptBy(int row) const;

    Way PlacedBy;
    QList<quint32> Rows;
    QStringList Numbers;
    QList<QStringList> Lists; // the lists this way takes entries from; one it does not place is empty
    QStringList Unfit;        // the lists that reach fewer rows than the others, with their counts
    bool Tied = false;        // every list taken from holds one entry per number
    QList<int> EntryOf;       // by row, the entry it takes (-1: none)
    QStringList NoRow;        // numbers that name no row here
    QStringList NamedTwice;   // numbers that name a channel another number names too
    QStringList NoNumber;     // entries without a number beside them
    QStringList PastRows;     // entries past the last row, in row order
};

// The ways a file's entries may go into the rows. A file without numbers goes in row order and
// one whose numbers are trusted by number, without a question; a file whose numbers cannot be
// trusted is never placed in silence: the question says why and what each way would fill.
struct CoefficientChoice
{
    QString question;                 // empty: nothing to ask, the one way is taken
    QStringList buttons;              // a button per way, then the refusal, the safe one
    QList<CoefficientPlacement> ways; // in the order of the buttons
};
