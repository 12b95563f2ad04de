/*
 * Wraps libxlsxwriter's workbook, sheet and format objects behind calls that take rows and columns
 * from 1 and keep the first failure in m_error. create() clears leftover temporaries, claims a
 * temporary beside the target and opens a constant-memory workbook on it. addSheet() picks the
 * sheet that later writes go to. save() closes the workbook and renames the temporary over the
 * target. A failure recorded at any earlier step makes save() discard the book and the temporary
 * instead of writing.
 */
#include "XlsxBook.h"

#include "Leftovers.h"

#include <QBuffer>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QtEndian>

#include <xlsxwriter.h>

#include <filesystem>
#include <system_error>

namespace {

// The bytes the library's file open takes: UTF-8 on Windows, the local file-name encoding
// elsewhere.
QByteArray nativePath(const QString &path)
{
#ifdef Q_OS_WIN
    return path.toUtf8(); // the library opens files by UTF-8 names on Windows
#else
    return QFile::encodeName(path);
#endif
}

// The library sizes a picture by the resolution in its PNG and assumes 96 dpi without one. Qt
// always writes a resolution in whole dots per metre, which is never exactly 96 dpi, so the chunk
// is dropped and the picture keeps its pixel size.
QByteArray pngWithoutResolution(const QImage &image)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    // Each PNG chunk is a 4-byte big-endian length, a 4-byte type, the data and a 4-byte CRC, so a
    // chunk takes 12 + length bytes; a pHYs chunk with 9 data bytes removes 21.
    int at = 8; // after the signature
    // Needs room for at least a chunk's header and CRC; a length that runs past the end stops the
    // scan and leaves the bytes as Qt wrote them.
    while (at + 12 <= png.size()) {
        const quint32 length = qFromBigEndian<quint32>(png.constData() + at);
        // Computed in 64 bits so that a length near 2^32 cannot overflow the int offsets.
        const qint64 whole = 12 + qint64(length);
        if (at + whole > png.size())
            break;
        if (png.mid(at + 4, 4) == "pHYs") {
            png.remove(at, int(whole));
            break;
        }
        at += int(whole);
    }
    return png;
}

// A wide string on Windows and encoded bytes elsewhere, so that rename() in save() finds names in
// any script.
std::filesystem::path filePath(const QString &path)
{
#ifdef Q_OS_WIN
    return std::filesystem::path(path.toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(path).toStdString());
#endif
}

// A temporary is "." + the target's name + "." + six letters or digits beside the target. An
// export that was killed leaves it behind, empty or half written, and every later one would add
// its own: those of this target and of other workbooks in the folder that no live book of any
// process claims are removed, as the backup removes its ".part" files.
void removeLeftovers(const QFileInfo &target)
{
    // For a target "report.xlsx" this matches ".report.xlsx.a1B2c3" and also ".other.xls.Zz9999",
    // ignoring case; escaping keeps the dots in the target's name literal.
    const QRegularExpression leftover(QStringLiteral("^\\.(%1|.+\\.xlsx?)\\.[A-Za-z0-9]{6}$")
                                          .arg(QRegularExpression::escape(target.fileName())),
                                      QRegularExpression::CaseInsensitiveOption);
    for (const QString &path : removeUnclaimed(target.absoluteDir(), leftover))
        qInfo() << "xlsx: removed what an interrupted export left:" << path;
}

} // namespace

XlsxBook::XlsxBook() = default;

XlsxBook::~XlsxBook()
{
    // An unsaved book is freed without being written, and its temporary is discarded.
    discard();
}

void XlsxBook::discard()
{
    if (m_book) {
        lxw_workbook_free(m_book);
        m_book = nullptr;
    }
    // These sheets belonged to the freed workbook, so they must not outlive it.
    m_sheet = m_firstSheet = nullptr;
    m_temporary.discard();
}

bool XlsxBook::fail(const QString &message)
{
    // errorString() reports only the first message; later ones reach only the log.
    if (m_error.isEmpty())
        m_error = message;
    qDebug() << "xlsx:" << message;
    return false;
}

bool XlsxBook::check(int result, const char *what)
{
    if (result == LXW_NO_ERROR)
        return true;
    // Produces messages such as "sheet name: " followed by the library's text for the code.
    return fail(QStringLiteral("%1: %2").arg(QLatin1String(what),
                                             QString::fromUtf8(lxw_strerror(lxw_error(result)))));
}

bool XlsxBook::create(const QString &path)
{
    // A second create() drops whatever the previous one left, error included.
    discard();
    m_error.clear();
    m_path = path;
    const QFileInfo target(path);
    // Runs before the new temporary exists, so only older files can be candidates.
    removeLeftovers(target);
    // The six X's become six letters or digits, which gives exactly the shape that
    // removeLeftovers() looks for.
    if (!m_temporary.create(target.absoluteDir().filePath(QStringLiteral(".%1.XXXXXX").arg(target.fileName()))))
        return fail(
            QStringLiteral("cannot write in the folder of %1: %2").arg(path, m_temporary.errorString()));
    // The name stays claimed; the library writes the file at save().
    lxw_workbook_options options = {};
    // Each row is flushed to disk once a later row is written, which is where the header's
    // row-order rule comes from.
    options.constant_memory = LXW_TRUE;
    // The library writes to the temporary's name, never to the target's.
    m_book = workbook_new_opt(nativePath(m_temporary.fileName()).constData(), &options);
    if (!m_book)
        return fail(QStringLiteral("cannot start a workbook for %1").arg(path));
    return true;
}

XlsxBook::Format XlsxBook::addFormat(const XlsxStyle &style)
{
    // Returns a null format when there is no book or the library cannot make one; writes accept
    // null and use the default format.
    if (!m_book)
        return nullptr;
    lxw_format *format = workbook_add_format(m_book);
    if (!format)
        return nullptr;
    format_set_font_name(format, style.fontName.toUtf8().constData());
    format_set_font_size(format, style.fontSize);
    // The vertical call below sets vertical alignment alongside this horizontal one.
    format_set_align(format, style.centred ? LXW_ALIGN_CENTER : LXW_ALIGN_LEFT);
    if (style.verticallyCentred)
        format_set_align(format, LXW_ALIGN_VERTICAL_CENTER);
    if (style.wrap)
        format_set_text_wrap(format);
    if (style.border)
        format_set_border(format, LXW_BORDER_THIN);
    if (!style.numberFormat.isEmpty())
        format_set_num_format(format, style.numberFormat.toUtf8().constData());
    if (style.fill.isValid()) {
        format_set_pattern(format, LXW_PATTERN_SOLID);
        // rgb() puts an opaque alpha byte on top, 0xFFFF0000 for red, and the mask leaves the
        // 0xFF0000 the library takes.
        format_set_bg_color(format, style.fill.rgb() & 0xFFFFFF);
    }
    return format;
}

bool XlsxBook::addSheet(const QString &name)
{
    if (!m_book)
        return fail(QStringLiteral("no workbook"));
    const QByteArray utf8 = name.toUtf8();
    // Validating first reports an invalid or repeated name with the library's reason instead of
    // only a null sheet.
    if (!check(workbook_validate_sheet_name(m_book, utf8.constData()), "sheet name"))
        return false;
    m_sheet = workbook_add_worksheet(m_book, utf8.constData());
    if (!m_sheet)
        return fail(QStringLiteral("cannot add the sheet %1").arg(name));
    // Remembered so that save() can open the file on the first sheet.
    if (!m_firstSheet)
        m_firstSheet = m_sheet;
    return true;
}

bool XlsxBook::setColumns(int first, int last, double width, Format format)
{
    if (!m_sheet)
        return fail(QStringLiteral("no sheet"));
    // Converts to the library's 0-based columns: columns 1 to 3 become 0 to 2.
    return check(worksheet_set_column(m_sheet, lxw_col_t(first - 1), lxw_col_t(last - 1), width, format),
                 "column width");
}

bool XlsxBook::setRowHeight(int row, double points)
{
    if (!m_sheet)
        return fail(QStringLiteral("no sheet"));
    // A null format leaves the row's cells formatted as they are.
    return check(worksheet_set_row(m_sheet, lxw_row_t(row - 1), points, nullptr), "row height");
}

bool XlsxBook::writeText(int row, int column, const QString &text, Format format)
{
    if (!m_sheet)
        return fail(QStringLiteral("no sheet"));
    return check(worksheet_write_string(m_sheet, lxw_row_t(row - 1), lxw_col_t(column - 1),
                                        text.toUtf8().constData(), format),
                 "cell");
}

bool XlsxBook::writeNumber(int row, int column, double value, Format format)
{
    if (!m_sheet)
        return fail(QStringLiteral("no sheet"));
    return check(worksheet_write_number(m_sheet, lxw_row_t(row - 1), lxw_col_t(column - 1), value, format),
                 "cell");
}

bool XlsxBook::writeMerged(int row, int first, int last, const QString &text, Format format)
{
    if (first == last)
        return writeText(row, first, text, format);
    if (!m_sheet)
        return fail(QStringLiteral("no sheet"));
    // The same row serves as the first and the last row of the range.
    return check(worksheet_merge_range(m_sheet, lxw_row_t(row - 1), lxw_col_t(first - 1), lxw_row_t(row - 1),
                                       lxw_col_t(last - 1), text.toUtf8().constData(), format),
                 "merged cells");
}

bool XlsxBook::insertImage(int row, int column, const QImage &image, const QSize &shown)
{
    if (!m_sheet)
        return fail(QStringLiteral("no sheet"));
    if (image.isNull())
        return fail(QStringLiteral("empty picture"));
    m_images.append(pngWithoutResolution(image));
    const QByteArray &png = m_images.last();
    lxw_image_options options = {};
    // An 800×600 picture shown at 400×300 gets 0.5 on both axes; with an invalid size it keeps
    // 1.0. Dividing is safe because a null image was refused above.
    options.x_scale = shown.isValid() ? double(shown.width()) / image.width() : 1.0;
    options.y_scale = shown.isValid() ? double(shown.height()) / image.height() : 1.0;
    return check(worksheet_insert_image_buffer_opt(m_sheet, lxw_row_t(row - 1), lxw_col_t(column - 1),
                                                   reinterpret_cast<const unsigned char *>(png.constData()),
                                                   size_t(png.size()), &options),
                 "picture");
}

bool XlsxBook::save()
{
    if (!m_book)
        return fail(QStringLiteral("no workbook"));
    // An earlier failure may have left sheets incomplete, so nothing is written and the temporary
    // goes too.
    if (!m_error.isEmpty()) {
        discard();
        return false;
    }
    if (m_firstSheet)
        worksheet_activate(m_firstSheet);
    lxw_workbook *book = m_book;
    m_book = nullptr; // closing frees it, whatever the outcome
    m_sheet = m_firstSheet = nullptr;
    // Only workbook_close writes the file; the book pointer is cleared before this because the
    // close frees it.
    const bool closed = check(workbook_close(book), "writing the workbook");
    // The library has read the picture buffers by now, so they can go.
    m_images.clear();
    if (closed) {
        // Replaces an existing target in one step on every platform.
        std::error_code error;
        // The error_code form reports a failure through error rather than by throwing.
        std::filesystem::rename(filePath(m_temporary.fileName()), filePath(m_path), error);
        if (!error) {
            // The temporary's file is now the target, so it is kept rather than discarded.
            m_temporary.keep();
            return true;
        }
        // Records the failure and falls through to discard().
        fail(QStringLiteral("cannot put the workbook at %1: %2")
                 .arg(m_path, QString::fromStdString(error.message())));
    }
    discard();
    return false;
}
