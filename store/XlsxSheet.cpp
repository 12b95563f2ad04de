/*
 * Reads the cells of a workbook's active sheet into a map from packed row and column to text.
 * load() opens the file through minizip callbacks over a QFile and indexes the zip entries. It
 * then reads xl/workbook.xml for the sheets' relationship ids and the active tab, and resolves the
 * sheet part and the shared-strings part through the workbook's relationships. Last, it hands the
 * sheet XML to readSheet(). Every entry read is capped in size and checked for nesting depth, and
 * Limits caps the counts of entries, shared strings and cells. A failure clears the cells and sets
 * a Failure kind and a message; read() gives empty text for a cell not stored.
 */
#include "XlsxSheet.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QXmlStreamReader>

#include <unzip.h>

#include <memory>

namespace {

// Deeper than any part of a workbook nests its elements.
constexpr int MaxNesting = 32;

// Row in the upper 32 bits, column in the lower: row 12, column 2 gives 0x0000000C00000002.
quint64 cellKey(int row, int column)
{
    return (quint64(quint32(row)) << 32) | quint32(column);
}

// Whether no element of the XML text lies more than maxDepth elements deep. The stream reader
// keeps every open element: a part nesting them by the hundred thousand costs seconds and tens
// of megabytes, where a workbook's parts nest a handful deep. Comments and CDATA sections are
// passed over; a '>' inside a quoted attribute value does not end a tag.
bool nestedWithin(const QByteArray &xml, int maxDepth)
{
    // Start tags add one and end tags take one away; a self-closing tag such as <b/> adds nothing,
    // so "<a><b/></a>" reaches depth 1.
    int depth = 0;
    int at = 0;
    while ((at = xml.indexOf('<', at)) >= 0) {
        ++at;
        if (xml.mid(at, 3) == "!--") {
            // Leaves at on the "-->" so the next search for '<' starts after the comment, or at −1
            // when the comment never closes.
            at = xml.indexOf("-->", at);
        } else if (xml.mid(at, 8) == "![CDATA[") {
            at = xml.indexOf("]]>", at);
        } else if (at < xml.size() && xml.at(at) == '/') {
            --depth;
        } else if (at < xml.size() && xml.at(at) != '?' && xml.at(at) != '!') {
            // The quote that opens a value is the only one that closes it; the other kind inside
            // is ordinary text, so in a="x'>y" neither the ' nor the > ends the tag.
            char quote = 0;
            for (; at < xml.size() && (quote || xml.at(at) != '>'); ++at) {
                const char c = xml.at(at);
                if (c == '"' || c == '\'')
                    quote = quote == c ? 0 : (quote ? quote : c);
            }
            // A '/' before the '>' marks a self-closing tag, which is not counted; a tag that runs
            // to the end of the text without a '>' is not counted either.
            if (at < xml.size() && xml.at(at - 1) != '/' && ++depth > maxDepth)
                return false;
        }
        // An unclosed comment or CDATA section ends the scan, and the depth seen so far is
        // accepted.
        if (at < 0)
            break;
    }
    return true;
}

// minizip reads the workbook through these functions over an open QFile: no path ever reaches
// the library, so names in any script open on every system, and the file is never held whole.
voidpf ZCALLBACK fileOpen(voidpf opaque, const void *, int mode)
{
    // The QFile handed over as opaque becomes the stream for every other callback; a request to
    // write gets no stream, so the zip can only be read.
    return (mode & ZLIB_FILEFUNC_MODE_WRITE) ? nullptr : opaque;
}

uLong ZCALLBACK fileRead(voidpf, voidpf stream, void *buffer, uLong size)
{
    const qint64 got = static_cast<QFile *>(stream)->read(static_cast<char *>(buffer), qint64(size));
    // A read error is reported as zero bytes read, which minizip treats as a short read.
    return got < 0 ? 0 : uLong(got);
}

uLong ZCALLBACK fileWrite(voidpf, voidpf, const void *, uLong)
{
    return 0;
}

ZPOS64_T ZCALLBACK fileTell(voidpf, voidpf stream)
{
    return ZPOS64_T(static_cast<QFile *>(stream)->pos());
}

long ZCALLBACK fileSeek(voidpf, voidpf stream, ZPOS64_T offset, int origin)
{
    auto *file = static_cast<QFile *>(stream);
    // The offset is unsigned; one beyond the file's size is refused before the base is added, and
    // the sum is checked again below.
    if (offset > ZPOS64_T(file->size()))
        return -1;
    // SEEK_SET counts from the start of the file.
    qint64 base = 0;
    if (origin == ZLIB_FILEFUNC_SEEK_CUR)
        base = file->pos();
    else if (origin == ZLIB_FILEFUNC_SEEK_END)
        base = file->size();
    const qint64 target = base + qint64(offset);
    if (target > file->size())
        return -1;
    return file->seek(target) ? 0 : -1;
}

// The QFile belongs to load(), where it is a local object, so there is nothing to close here.
int ZCALLBACK fileClose(voidpf, voidpf)
{
    return 0;
}

int ZCALLBACK fileError(voidpf, voidpf)
{
    // Always reports no error; failures surface through short reads and failed seeks.
    return 0;
}

// Why a step of the read failed.
struct Problem
{
    XlsxSheet::Failure failure = XlsxSheet::Failure::None;
    QString why;

    // Returns false so that a caller can write return problem.set(...).
    bool set(XlsxSheet::Failure kind, const QString &text)
    {
        failure = kind;
        why = text;
        return false;
    }
};

// The entries of one zip file, looked up by lower-case name.
class ZipEntries
{
public:
    // The deleter is unzClose, so the zip handle closes on every return path.
    ZipEntries()
        : m_zip(nullptr, &unzClose)
    {
    }
    ZipEntries(const ZipEntries &) = delete;
    ZipEntries &operator=(const ZipEntries &) = delete;

    // Lists the entries of the open file, at most maxEntries of them.
    bool open(QFile &file, int maxEntries, Problem &problem)
    {
        // opaque points at the open file; fileOpen() returns it as the stream that the other
        // callbacks receive.
        zlib_filefunc64_def functions = {};
        functions.zopen64_file = fileOpen;
        functions.zread_file = fileRead;
        functions.zwrite_file = fileWrite;
        functions.ztell64_file = fileTell;
        functions.zseek64_file = fileSeek;
        functions.zclose_file = fileClose;
        functions.zerror_file = fileError;
        functions.opaque = &file;
        // The name only reaches fileOpen(), which ignores it.
        m_zip.reset(unzOpen2_64("workbook", &functions));
        if (!m_zip)
            return problem.set(XlsxSheet::Failure::Damaged, QStringLiteral("no zip file"));
        int count = 0;
        int at = unzGoToFirstFile(m_zip.get());
        for (; at == UNZ_OK; at = unzGoToNextFile(m_zip.get())) {
            // Counted before the entry is read, so a directory stops at its first entry past
            // maxEntries.
            if (++count > maxEntries)
                return problem.set(XlsxSheet::Failure::TooLarge,
                                   QStringLiteral("more than %1 entries").arg(maxEntries));
            char name[1024];
            unz_file_info64 info;
            if (unzGetCurrentFileInfo64(m_zip.get(), &info, name, sizeof name, nullptr, 0, nullptr, 0) !=
                UNZ_OK)
                return problem.set(XlsxSheet::Failure::Damaged, QStringLiteral("damaged zip directory"));
            // The library ends a name with a zero only when it fits the buffer; no part of a
            // workbook has a name that long.
            if (info.size_filename >= sizeof name)
                return problem.set(XlsxSheet::Failure::Damaged,
                                   QStringLiteral("an entry name of %1 bytes").arg(info.size_filename));
            // The entry's place in the directory, so that read() can go straight to it without
            // walking the list again.
            unz64_file_pos position;
            if (unzGetFilePos64(m_zip.get(), &position) != UNZ_OK)
                return problem.set(XlsxSheet::Failure::Damaged, QStringLiteral("damaged zip directory"));
            // Keys are lower-cased so lookups ignore case; a later entry with the same name
            // replaces the earlier one's position.
            m_positions.insert(QString::fromUtf8(name, int(info.size_filename)).toLower(), position);
        }
        // The loop ends on any result other than UNZ_OK; only end-of-list means the whole
        // directory was read.
        if (at != UNZ_END_OF_LIST_OF_FILE)
            return problem.set(XlsxSheet::Failure::Damaged, QStringLiteral("damaged zip directory"));
        return true;
    }

    bool contains(const QString &name) const { return m_positions.contains(name.toLower()); }

    // The inflated entry; false when it is missing, damaged or would inflate past maxBytes.
    bool read(const QString &name, qint64 maxBytes, QByteArray &data, Problem &problem) const
    {
        // Cleared first so that nothing from an earlier read mixes into this one.
        data.clear();
        const auto found = m_positions.constFind(name.toLower());
        if (found == m_positions.constEnd())
            return problem.set(XlsxSheet::Failure::Damaged, QStringLiteral("no entry %1").arg(name));
        unz64_file_pos position = found.value();
        unz_file_info64 info;
        if (unzGoToFilePos64(m_zip.get(), &position) != UNZ_OK ||
            unzGetCurrentFileInfo64(m_zip.get(), &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
            return problem.set(XlsxSheet::Failure::Damaged,
                               QStringLiteral("cannot find the entry %1").arg(name));
        const QString tooLarge =
            QStringLiteral("the entry %1 is larger than %2 bytes").arg(name).arg(maxBytes);
        // The size the directory claims may be a lie: the inflation below stops at the cap too.
        if (info.uncompressed_size > ZPOS64_T(maxBytes))
            return problem.set(XlsxSheet::Failure::TooLarge, tooLarge);
        if (unzOpenCurrentFile(m_zip.get()) != UNZ_OK)
            return problem.set(XlsxSheet::Failure::Damaged,
                               QStringLiteral("cannot open the entry %1").arg(name));
        // Reads in 64 KiB pieces; with a cap of 1,000,000 bytes, holding 983,040 and getting
        // 65,536 more makes 1,048,576, and the read stops before appending.
        char buffer[65536];
        int got = 0;
        while ((got = unzReadCurrentFile(m_zip.get(), buffer, sizeof buffer)) > 0) {
            if (data.size() + qint64(got) > maxBytes) {
                // Closes the entry before returning so the handle can open the next one.
                unzCloseCurrentFile(m_zip.get());
                data.clear();
                return problem.set(XlsxSheet::Failure::TooLarge, tooLarge);
            }
            data.append(buffer, got);
        }
        // Closing checks the CRC of an entry read to its end.
        const int closed = unzCloseCurrentFile(m_zip.get());
        // A negative result from the last read is an inflation error.
        if (got < 0 || closed != UNZ_OK)
            return problem.set(XlsxSheet::Failure::Damaged,
                               QStringLiteral("the entry %1 is damaged").arg(name));
        // The depth check runs on the inflated text before any XML reader sees it.
        if (!nestedWithin(data, MaxNesting))
            return problem.set(XlsxSheet::Failure::Damaged,
                               QStringLiteral("the entry %1 nests too deep").arg(name));
        return true;
    }

private:
    std::unique_ptr<void, int (*)(unzFile)> m_zip;
    QHash<QString, unz64_file_pos> m_positions;
};

// Resolves a relationship target against the folder of the part that holds the relationship.
QString resolveTarget(const QString &folder, const QString &target)
{
    // A leading '/' counts from the package root: "/xl/worksheets/sheet1.xml" becomes
    // "xl/worksheets/sheet1.xml", while "worksheets/sheet1.xml" under "xl" gives the same path,
    // and cleanPath folds any "..".
    if (target.startsWith(QLatin1Char('/')))
        return QDir::cleanPath(target.mid(1));
    return QDir::cleanPath(folder + QLatin1Char('/') + target);
}

// Id → target, and type suffix → target, of a relationships part.
struct Relationships
{
    QHash<QString, QString> byId;
    QHash<QString, QString> byType; // the last segment of the type URI
};

Relationships readRelationships(const QByteArray &xml, const QString &folder)
{
    Relationships rels;
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        reader.readNext();
        // name() is the local name, so the element matches under any namespace prefix.
        if (!reader.isStartElement() || reader.name() != QLatin1String("Relationship"))
            continue;
        const QXmlStreamAttributes attributes = reader.attributes();
        const QString target = resolveTarget(folder, attributes.value(QLatin1String("Target")).toString());
        // A repeated id keeps the target of its last Relationship.
        rels.byId.insert(attributes.value(QLatin1String("Id")).toString(), target);
        const QString type = attributes.value(QLatin1String("Type")).toString();
        // A type ending in "/sharedStrings" is filed under "sharedstrings", the key load() looks
        // up.
        rels.byType.insert(type.mid(type.lastIndexOf(QLatin1Char('/')) + 1).toLower(), target);
    }
    return rels;
}

// The text of an <si> or <is> element: its <t> children, directly or inside rich-text runs;
// phonetic hints (<rPh>) are no part of the text.
QString readStringItem(QXmlStreamReader &reader)
{
    QString text;
    // The element's own name, si or is, marks where the item ends; the counter keeps <t> elements
    // inside phonetic runs out of the text.
    const QString end = reader.name().toString();
    int phonetic = 0;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            // readElementText() consumes through the matching </t>, so the end of a <t> never
            // reaches this loop.
            if (reader.name() == QLatin1String("rPh"))
                ++phonetic;
            else if (reader.name() == QLatin1String("t") && phonetic == 0)
                text += reader.readElementText(QXmlStreamReader::IncludeChildElements);
        } else if (reader.isEndElement()) {
            if (reader.name() == QLatin1String("rPh"))
                --phonetic;
            else if (reader.name() == end)
                break;
        }
    }
    return text;
}

// The shared strings in order; false when there are more than limit of them.
bool readSharedStrings(const QByteArray &xml, int limit, QStringList &strings)
{
    strings.clear();
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && reader.name() == QLatin1String("si")) {
            // Checked before adding: with a limit of 2, a third <si> makes the read fail.
            if (strings.size() >= limit)
                return false;
            strings << readStringItem(reader);
        }
    }
    return true;
}

// "B12" → column 2, row 12; false for anything else or a cell outside any sheet.
bool parseReference(const QStringRef &reference, int &row, int &column)
{
    // "AB7" gives A→1, then 1·26+2=28, and row 7; checking after each letter stops a long run of
    // letters before the column can overflow.
    int at = 0;
    column = 0;
    while (at < reference.size() && reference.at(at).isLetter()) {
        column = column * 26 + (reference.at(at).toUpper().unicode() - 'A' + 1);
        if (column > XlsxSheet::MaxColumn)
            return false;
        ++at;
    }
    bool ok = false;
    // Whatever follows the letters must be a whole number, so "B" alone or "B1x" is refused.
    row = reference.mid(at).toInt(&ok);
    return at > 0 && ok && row >= 1 && row <= XlsxSheet::MaxRow && column >= 1;
}

} // namespace

bool XlsxSheet::fail(Failure failure, const QString &why)
{
    // A failed load keeps no cells, not even those already read.
    m_cells.clear();
    m_failure = failure;
    m_error = why;
    return false;
}

bool XlsxSheet::load(const QString &path)
{
    // Default limits.
    return load(path, Limits());
}

bool XlsxSheet::load(const QString &path, const Limits &limits)
{
    // Each load starts from an empty sheet and no failure.
    m_cells.clear();
    m_failure = Failure::None;
    m_error.clear();

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(Failure::CannotOpen, QStringLiteral("cannot open %1: %2").arg(path, file.errorString()));
    Problem problem;
    ZipEntries zip;
    if (!zip.open(file, limits.entries, problem))
        return fail(problem.failure, QStringLiteral("%1: %2").arg(path, problem.why));

    QByteArray xml;
    if (!zip.read(QStringLiteral("xl/workbook.xml"), limits.entryBytes, xml, problem))
        return fail(problem.failure, problem.why);
    int activeTab = 0;
    QStringList sheetIds;
    {
        QXmlStreamReader reader(xml);
        while (!reader.atEnd()) {
            reader.readNext();
            if (!reader.isStartElement())
                continue;
            // A missing activeTab leaves the first sheet; text that is not a number reads as 0.
            if (reader.name() == QLatin1String("workbookView")) {
                const QStringRef tab = reader.attributes().value(QLatin1String("activeTab"));
                if (!tab.isEmpty())
                    activeTab = tab.toInt();
            } else if (reader.name() == QLatin1String("sheet")) {
                // The relationship id is r:id in whatever prefix the file binds.
                for (const QXmlStreamAttribute &attribute : reader.attributes()) {
                    if (attribute.name() == QLatin1String("id"))
                        sheetIds << attribute.value().toString();
                }
            }
        }
        if (reader.hasError())
            return fail(Failure::Damaged, QStringLiteral("workbook.xml: %1").arg(reader.errorString()));
    }
    // Sheets are listed in document order, and activeTab counts positions in that list.
    if (sheetIds.isEmpty())
        return fail(Failure::Damaged, QStringLiteral("the workbook has no sheet"));
    // An out-of-range tab falls back to the first sheet.
    if (activeTab < 0 || activeTab >= sheetIds.size())
        activeTab = 0;

    if (!zip.read(QStringLiteral("xl/_rels/workbook.xml.rels"), limits.entryBytes, xml, problem))
        return fail(problem.failure, problem.why);
    // workbook.xml sits in "xl", so its targets resolve against that folder.
    const Relationships rels = readRelationships(xml, QStringLiteral("xl"));
    // A sheet id with no matching relationship gives an empty path.
    const QString sheetPath = rels.byId.value(sheetIds.at(activeTab));
    if (sheetPath.isEmpty())
        return fail(Failure::Damaged, QStringLiteral("the active sheet has no part"));

    QStringList shared;
    // Without a shared-strings relationship, the usual part name is tried.
    const QString sharedPath = rels.byType.value(QStringLiteral("sharedstrings"), QStringLiteral("xl/sharedStrings.xml"));
    // A missing shared-strings part is accepted: such a sheet can hold only numbers and inline
    // text.
    if (zip.contains(sharedPath)) {
        if (!zip.read(sharedPath, limits.entryBytes, xml, problem))
            return fail(problem.failure, problem.why);
        if (!readSharedStrings(xml, limits.sharedStrings, shared))
            return fail(Failure::TooLarge,
                        QStringLiteral("more than %1 shared strings").arg(limits.sharedStrings));
    }

    if (!zip.read(sheetPath, limits.entryBytes, xml, problem))
        return fail(problem.failure, problem.why);
    // readSheet() has already set the kind and message; this call keeps the kind and puts the
    // part's path in front, as in "xl/worksheets/sheet1.xml: bad row number x".
    return readSheet(xml, shared, limits) ||
           fail(m_failure, QStringLiteral("%1: %2").arg(sheetPath, m_error));
}

bool XlsxSheet::readSheet(const QByteArray &xml, const QStringList &shared, const Limits &limits)
{
    QXmlStreamReader reader(xml);
    // Both stay within the sheet's bounds, so the next row or column never overflows.
    int row = 0;
    int column = 0;
    while (!reader.atEnd()) {
        reader.readNext();
        if (!reader.isStartElement())
            continue;
        if (reader.name() == QLatin1String("row")) {
            const QStringRef number = reader.attributes().value(QLatin1String("r"));
            bool ok = true;
            // A row without r follows the one before it; column returns to 0, so a cell without r
            // in this row lands in column 1.
            row = number.isEmpty() ? row + 1 : number.toInt(&ok);
            if (!ok || row < 1 || row > MaxRow)
                return fail(Failure::Damaged, QStringLiteral("bad row number %1").arg(number.toString()));
            column = 0;
        } else if (reader.name() == QLatin1String("c")) {
            const QXmlStreamAttributes attributes = reader.attributes();
            const QString type = attributes.value(QLatin1String("t")).toString();
            int cellRow = row;
            // A cell without r takes the column after the previous cell.
            int cellColumn = column + 1;
            const QStringRef reference = attributes.value(QLatin1String("r"));
            if (!reference.isEmpty() && !parseReference(reference, cellRow, cellColumn))
                return fail(Failure::Damaged,
                            QStringLiteral("bad cell reference %1").arg(reference.toString()));
            // Reached when a cell without r follows one in the last column.
            if (cellColumn > MaxColumn)
                return fail(Failure::Damaged,
                            QStringLiteral("a cell past the last column in row %1").arg(cellRow));
            column = cellColumn;
            QString value;
            bool inlineText = false;
            // Reads on to </c>; of several <v> or <is> children, the last one gives the value.
            while (!reader.atEnd()) {
                reader.readNext();
                if (reader.isEndElement() && reader.name() == QLatin1String("c"))
                    break;
                if (!reader.isStartElement())
                    continue;
                if (reader.name() == QLatin1String("v")) {
                    value = reader.readElementText();
                } else if (reader.name() == QLatin1String("is")) {
                    value = readStringItem(reader);
                    inlineText = true;
                }
            }
            // Only a t="s" value taken from <v> is a shared-string index; inline text stays as it
            // is.
            if (type == QLatin1String("s") && !inlineText) {
                bool ok = false;
                const int index = value.toInt(&ok);
                if (!ok || index < 0 || index >= shared.size())
                    return fail(Failure::Damaged,
                                QStringLiteral("bad shared string in %1").arg(reference.toString()));
                value = shared.at(index);
            }
            // Cells outside the limits, empty cells, and cells before any <row> (row 0) are
            // skipped, though they still moved the column forward.
            if (cellRow < 1 || cellRow > limits.lastRow || cellColumn > limits.lastColumn || value.isEmpty())
                continue;
            // A cell repeated at the same place replaces the earlier text without adding to the
            // count.
            m_cells.insert(cellKey(cellRow, cellColumn), value);
            // Checked after inserting, so it is the cell past the limit that fails.
            if (m_cells.size() > limits.cells)
                return fail(Failure::TooLarge, QStringLiteral("more than %1 cells").arg(limits.cells));
        }
    }
    // A parse error ends the loop through atEnd(), so it is caught here.
    if (reader.hasError())
        return fail(Failure::Damaged, reader.errorString());
    return true;
}

QString XlsxSheet::read(int row, int column) const
{
    // Rows and columns count from 1, as in cell references; a cell not stored reads as empty text.
    return m_cells.value(cellKey(row, column));
}
