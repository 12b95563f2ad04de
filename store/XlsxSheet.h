#pragma once
// XlsxSheet: reads the cells of a workbook's active sheet as text. The sheet is the one the
// workbook opens on (activeTab, else the first), found through the workbook's relationships;
// shared strings (plain and rich text) and inline strings give their text, every other cell its
// raw value text. Entries are looked up without regard to letter case and none may inflate past
// MaxEntryBytes. A file that is no workbook, or a damaged one, reads as an empty sheet and says
// why in errorString(). Rows and columns are counted from 1, column A = 1.

#include <QHash>
#include <QString>

class XlsxSheet
{
public:
    static constexpr qint64 MaxEntryBytes = 32 * 1024 * 1024;
    // The file is read whole before it is unpacked.
    static constexpr qint64 MaxFileBytes = 64 * 1024 * 1024;

    // Replaces what was read before; false (and an empty sheet) when the file cannot be read.
    bool load(const QString &path);
    // The cell's text; empty for a cell that holds nothing or is not there.
    QString read(int row, int column) const;
    QString errorString() const { return m_error; }

private:
    QHash<quint64, QString> m_cells;
    QString m_error;
};
