#pragma once
// XlsxSheet: reads the cells of a workbook's active sheet as text. The sheet is the one the
// workbook opens on (activeTab, else the first), found through the workbook's relationships;
// shared strings (plain and rich text) and inline strings give their text, every other cell its
// raw value text. Entries are looked up without regard to letter case. A file that is no
// workbook, a damaged one, or one that asks for more than the limits allow reads as an empty
// sheet and says why in failure() and errorString(). Rows and columns are counted from 1,
// column A = 1.
//
// The file is read through a QFile, never whole, and only the few parts the sheet needs are
// inflated, each no further than Limits::entryBytes: what a read costs is bounded by the limits,
// whatever the file claims.

#include <QHash>
#include <QString>

class XlsxSheet
{
public:
    // The last row and column a sheet can hold.
    static constexpr int MaxRow = 1048576;
    static constexpr int MaxColumn = 16384;

    struct Limits
    {
        int entries = 256;                   // zip entries in the file
        qint64 entryBytes = 4 * 1024 * 1024; // any part the read inflates
        int sharedStrings = 65536;
        // Cells beyond these are passed over; the rest are kept, at most cells of them.
        int lastRow = MaxRow;
        int lastColumn = MaxColumn;
        int cells = 65536;
    };

    enum class Failure { None, CannotOpen, Damaged, TooLarge };

    // Replaces what was read before; false (and an empty sheet) when the file cannot be read.
    bool load(const QString &path, const Limits &limits);
    // With the default limits.
    bool load(const QString &path);
    // The cell's text; empty for a cell that holds nothing or is not there.
    QString read(int row, int column) const;
    Failure failure() const { return m_failure; }
    QString errorString() const { return m_error; }

private:
    bool fail(Failure failure, const QString &why);
    bool readSheet(const QByteArray &xml, const QStringList &shared, const Limits &limits);

    QHash<quint64, QString> m_cells;
    Failure m_failure = Failure::None;
    QString m_error;
};
