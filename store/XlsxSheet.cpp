#include "XlsxSheet.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QXmlStreamReader>

#include <unzip.h>

#include <cstring>
#include <memory>

namespace {

quint64 cellKey(int row, int column)
{
    return (quint64(quint32(row)) << 32) | quint32(column);
}

// A workbook read whole into memory and handed to minizip through its file functions: no path
// ever reaches the library, so names in any script open on every system.
struct MemoryFile
{
    QByteArray data;
    qint64 position = 0;
};

voidpf ZCALLBACK memoryOpen(voidpf opaque, const void *, int mode)
{
    return (mode & ZLIB_FILEFUNC_MODE_WRITE) ? nullptr : opaque;
}

uLong ZCALLBACK memoryRead(voidpf, voidpf stream, void *buffer, uLong size)
{
    auto *file = static_cast<MemoryFile *>(stream);
    const qint64 count = qBound<qint64>(0, file->data.size() - file->position, qint64(size));
    memcpy(buffer, file->data.constData() + file->position, size_t(count));
    file->position += count;
    return uLong(count);
}

uLong ZCALLBACK memoryWrite(voidpf, voidpf, const void *, uLong)
{
    return 0;
}

ZPOS64_T ZCALLBACK memoryTell(voidpf, voidpf stream)
{
    return ZPOS64_T(static_cast<MemoryFile *>(stream)->position);
}

long ZCALLBACK memorySeek(voidpf, voidpf stream, ZPOS64_T offset, int origin)
{
    auto *file = static_cast<MemoryFile *>(stream);
    qint64 base = 0;
    if (origin == ZLIB_FILEFUNC_SEEK_CUR)
        base = file->position;
    else if (origin == ZLIB_FILEFUNC_SEEK_END)
        base = file->data.size();
    const qint64 target = base + qint64(offset);
    if (target < 0 || target > file->data.size())
        return -1;
    file->position = target;
    return 0;
}

int ZCALLBACK memoryClose(voidpf, voidpf)
{
    return 0;
}

int ZCALLBACK memoryError(voidpf, voidpf)
{
    return 0;
}

// The entries of one zip file, looked up by lower-case name.
class ZipEntries
{
public:
    explicit ZipEntries(const QByteArray &data)
        : m_file{data, 0}, m_zip(nullptr, &unzClose)
    {
        zlib_filefunc64_def functions = {};
        functions.zopen64_file = memoryOpen;
        functions.zread_file = memoryRead;
        functions.zwrite_file = memoryWrite;
        functions.ztell64_file = memoryTell;
        functions.zseek64_file = memorySeek;
        functions.zclose_file = memoryClose;
        functions.zerror_file = memoryError;
        functions.opaque = &m_file;
        m_zip.reset(unzOpen2_64("workbook", &functions));
        if (!m_zip)
            return;
        for (int at = unzGoToFirstFile(m_zip.get()); at == UNZ_OK; at = unzGoToNextFile(m_zip.get())) {
            char name[1024];
            unz_file_info64 info;
            if (unzGetCurrentFileInfo64(m_zip.get(), &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK)
                return;
            unz64_file_pos position;
            if (unzGetFilePos64(m_zip.get(), &position) != UNZ_OK)
                return;
            m_positions.insert(QString::fromUtf8(name).toLower(), position);
        }
    }
    ZipEntries(const ZipEntries &) = delete;
    ZipEntries &operator=(const ZipEntries &) = delete;

    bool isOpen() const { return m_zip != nullptr; }
    bool contains(const QString &name) const { return m_positions.contains(name.toLower()); }

    // The inflated entry; false when it is missing, damaged or larger than the cap.
    bool read(const QString &name, QByteArray &data, QString &error) const
    {
        data.clear();
        const auto found = m_positions.constFind(name.toLower());
        if (found == m_positions.constEnd()) {
            error = QStringLiteral("no entry %1").arg(name);
            return false;
        }
        unz64_file_pos position = found.value();
        if (unzGoToFilePos64(m_zip.get(), &position) != UNZ_OK || unzOpenCurrentFile(m_zip.get()) != UNZ_OK) {
            error = QStringLiteral("cannot open the entry %1").arg(name);
            return false;
        }
        char buffer[65536];
        int got = 0;
        while ((got = unzReadCurrentFile(m_zip.get(), buffer, sizeof buffer)) > 0) {
            if (data.size() + qint64(got) > XlsxSheet::MaxEntryBytes) {
                unzCloseCurrentFile(m_zip.get());
                error = QStringLiteral("the entry %1 is larger than %2 bytes").arg(name).arg(XlsxSheet::MaxEntryBytes);
                return false;
            }
            data.append(buffer, got);
        }
        // Closing checks the CRC of an entry read to its end.
        const int closed = unzCloseCurrentFile(m_zip.get());
        if (got < 0 || closed != UNZ_OK) {
            error = QStringLiteral("the entry %1 is damaged").arg(name);
            return false;
        }
        return true;
    }

private:
    MemoryFile m_file; // first: the library reads it until m_zip is closed
    std::unique_ptr<void, int (*)(unzFile)> m_zip;
    QHash<QString, unz64_file_pos> m_positions;
};

// Resolves a relationship target against the folder of the part that holds the relationship.
QString resolveTarget(const QString &folder, const QString &target)
{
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
        if (!reader.isStartElement() || reader.name() != QLatin1String("Relationship"))
            continue;
        const QXmlStreamAttributes attributes = reader.attributes();
        const QString target = resolveTarget(folder, attributes.value(QLatin1String("Target")).toString());
        rels.byId.insert(attributes.value(QLatin1String("Id")).toString(), target);
        const QString type = attributes.value(QLatin1String("Type")).toString();
        rels.byType.insert(type.mid(type.lastIndexOf(QLatin1Char('/')) + 1).toLower(), target);
    }
    return rels;
}

// The text of an <si> or <is> element: its <t> children, directly or inside rich-text runs;
// phonetic hints (<rPh>) are no part of the text.
QString readStringItem(QXmlStreamReader &reader)
{
    QString text;
    const QString end = reader.name().toString();
    int phonetic = 0;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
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

QStringList readSharedStrings(const QByteArray &xml)
{
    QStringList strings;
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && reader.name() == QLatin1String("si"))
            strings << readStringItem(reader);
    }
    return strings;
}

// "B12" → column 2, row 12; false for anything else.
bool parseReference(const QStringRef &reference, int &row, int &column)
{
    int at = 0;
    column = 0;
    while (at < reference.size() && reference.at(at).isLetter()) {
        column = column * 26 + (reference.at(at).toUpper().unicode() - 'A' + 1);
        if (column > 16384)
            return false;
        ++at;
    }
    bool ok = false;
    row = reference.mid(at).toInt(&ok);
    return at > 0 && ok && row >= 1 && column >= 1;
}

} // namespace

bool XlsxSheet::load(const QString &path)
{
    m_cells.clear();
    m_error.clear();
    auto failed = [this](const QString &why) {
        m_cells.clear();
        m_error = why;
        return false;
    };

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return failed(QStringLiteral("cannot open %1: %2").arg(path, file.errorString()));
    if (file.size() > MaxFileBytes)
        return failed(QStringLiteral("%1 is larger than %2 bytes").arg(path).arg(MaxFileBytes));
    const ZipEntries zip(file.readAll());
    file.close();
    if (!zip.isOpen())
        return failed(QStringLiteral("%1 is no zip file").arg(path));

    QByteArray xml;
    QString error;
    if (!zip.read(QStringLiteral("xl/workbook.xml"), xml, error))
        return failed(error);
    int activeTab = 0;
    QStringList sheetIds;
    {
        QXmlStreamReader reader(xml);
        while (!reader.atEnd()) {
            reader.readNext();
            if (!reader.isStartElement())
                continue;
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
            return failed(QStringLiteral("workbook.xml: %1").arg(reader.errorString()));
    }
    if (sheetIds.isEmpty())
        return failed(QStringLiteral("the workbook has no sheet"));
    if (activeTab < 0 || activeTab >= sheetIds.size())
        activeTab = 0;

    if (!zip.read(QStringLiteral("xl/_rels/workbook.xml.rels"), xml, error))
        return failed(error);
    const Relationships rels = readRelationships(xml, QStringLiteral("xl"));
    const QString sheetPath = rels.byId.value(sheetIds.at(activeTab));
    if (sheetPath.isEmpty())
        return failed(QStringLiteral("the active sheet has no part"));

    QStringList shared;
    const QString sharedPath = rels.byType.value(QStringLiteral("sharedstrings"), QStringLiteral("xl/sharedStrings.xml"));
    if (zip.contains(sharedPath)) {
        if (!zip.read(sharedPath, xml, error))
            return failed(error);
        shared = readSharedStrings(xml);
    }

    if (!zip.read(sheetPath, xml, error))
        return failed(error);
    QXmlStreamReader reader(xml);
    int row = 0;
    int column = 0;
    while (!reader.atEnd()) {
        reader.readNext();
        if (!reader.isStartElement())
            continue;
        if (reader.name() == QLatin1String("row")) {
            const QStringRef number = reader.attributes().value(QLatin1String("r"));
            row = number.isEmpty() ? row + 1 : number.toInt();
            column = 0;
        } else if (reader.name() == QLatin1String("c")) {
            const QXmlStreamAttributes attributes = reader.attributes();
            const QString type = attributes.value(QLatin1String("t")).toString();
            int cellRow = row;
            int cellColumn = column + 1;
            const QStringRef reference = attributes.value(QLatin1String("r"));
            if (!reference.isEmpty() && !parseReference(reference, cellRow, cellColumn))
                return failed(QStringLiteral("bad cell reference %1").arg(reference.toString()));
            column = cellColumn;
            QString value;
            bool inlineText = false;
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
            if (type == QLatin1String("s") && !inlineText) {
                bool ok = false;
                const int index = value.toInt(&ok);
                if (!ok || index < 0 || index >= shared.size())
                    return failed(QStringLiteral("bad shared string in %1").arg(reference.toString()));
                value = shared.at(index);
            }
            if (cellRow >= 1 && !value.isEmpty())
                m_cells.insert(cellKey(cellRow, cellColumn), value);
        }
    }
    if (reader.hasError())
        return failed(QStringLiteral("%1: %2").arg(sheetPath, reader.errorString()));
    return true;
}

QString XlsxSheet::read(int row, int column) const
{
    return m_cells.value(cellKey(row, column));
}
