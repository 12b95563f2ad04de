#pragma once
// XlsxBook: the program's one road to libxlsxwriter. Rows and columns are counted from 1 as the
// pages count them; the book converts. Sheets are written in constant-memory mode, so every sheet
// must be written row by row in ascending order: a write behind the current row is refused by the
// library, and that refusal, like every other, makes the call return false and is kept in
// errorString(). The workbook goes to a temporary file beside the target and replaces the target
// only when it was written whole; a book destroyed before save() leaves nothing behind.
// One thread at a time; no Qt objects of a particular thread are touched.

#include "Leftovers.h"

#include <QByteArrayList>
#include <QColor>
#include <QImage>
#include <QString>

#include <memory>

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

// A cell format described by value; XlsxBook::addFormat turns it into the library's format.
struct XlsxStyle
{
    QString fontName = QStringLiteral("宋体");
    double fontSize = 11;
    bool border = false; // thin on all four sides
    bool centred = false; // horizontally; otherwise left
    bool verticallyCentred = true;
    bool wrap = false; // a text wider than its cell continues on further lines
    QColor fill; // solid; invalid for none
    QString numberFormat; // how a number in the cell is shown ("0.00"); empty for the general form
};

class XlsxBook
{
public:
    using Format = lxw_format *; // owned by the book

    XlsxBook();
    ~XlsxBook();
    XlsxBook(const XlsxBook &) = delete;
    XlsxBook &operator=(const XlsxBook &) = delete;

    // The last row a sheet can hold.
    static constexpr int MaxRow = 1048576;
    // The pixel height of a row of the default height. In constant-memory mode the library anchors
    // a picture as if every row had it, while readers draw it over the rows' real heights: a
    // picture keeps its size only over rows of this height, or within its first row when it is
    // less high than this.
    static constexpr int DefaultRowPixels = 20;

    // Starts a workbook for path: reserves a temporary file in the same folder.
    bool create(const QString &path);
    Format addFormat(const XlsxStyle &style);
    // Adds a sheet and makes it the one later writes go to; a name already used is refused.
    bool addSheet(const QString &name);
    // Width (in characters) and format of the columns first to last.
    bool setColumns(int first, int last, double width, Format format = nullptr);
    bool setRowHeight(int row, double points);
    bool writeText(int row, int column, const QString &text, Format format);
    bool writeNumber(int row, int column, double value, Format format);
    // Merges columns first to last of the row and writes the text into the range; a single
    // column is a plain cell (the library refuses a merge of one cell).
    bool writeMerged(int row, int first, int last, const QString &text, Format format);
    // The image's top left corner at the top left corner of the cell; its pixel size is kept, or
    // it is shown at the given size in pixels with all its pixels stored.
    bool insertImage(int row, int column, const QImage &image, const QSize &shown = QSize());
    // Opens the file on the first sheet, writes it and puts it in place of the target.
    bool save();

    QString errorString() const { return m_error; }

private:
    bool check(int result, const char *what);
    bool fail(const QString &message);
    void discard();

    QString m_path;
    ClaimedTemporary m_temporary;
    lxw_workbook *m_book = nullptr;
    lxw_worksheet *m_sheet = nullptr;
    lxw_worksheet *m_firstSheet = nullptr;
    QByteArrayList m_images; // the library reads image buffers when the book is closed
    QString m_error;
};
