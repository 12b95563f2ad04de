/*
 * Packs rows into three flat containers: a millisecond time per row, an offset per row into one
 * byte string, and that string with each value written as its length in 7-bit groups, then its
 * UTF-8 bytes. values() decodes from a row's offset up to the next row's offset. An append first
 * copies the shared data when another store still holds it.
 */
#include "ImportRowStore.h"

namespace {

void appendLength(std::string &text, std::size_t length)
{
    // Low groups come first, each with bit 0x80 set while more follow, and a zero length still
    // writes one byte. Example: 300 writes 172 (44 | 0x80), then 2; readLength adds 44 and 2 << 7
    // to get 300 back.
    do {
        const unsigned char group = length & 0x7f;
        length >>= 7;
        text += char(length ? group | 0x80 : group);
    } while (length);
}

std::size_t readLength(const std::string &text, std::size_t &at)
{
    std::size_t length = 0;
    for (int shift = 0;; shift += 7) {
        const unsigned char group = static_cast<unsigned char>(text[at++]);
        length |= std::size_t(group & 0x7f) << shift;
        if (!(group & 0x80))
            return length;
    }
}

} // namespace

ImportRowStore::ImportRowStore()
    : Data(std::make_shared<Rows>())
{
}

ImportRowStore ImportRowStore::fromRows(const QList<Struct_ImportRow> &rows)
{
    ImportRowStore store;
    for (const Struct_ImportRow &row : rows)
        store.append(row.Time, row.Values);
    return store;
}

void ImportRowStore::append(const QDateTime &time, const QStringList &values)
{
    // Copy on write: a store that shares its data with a copy copies it before appending, so the
    // copy keeps its own rows.
    if (Data.use_count() > 1)
        Data = std::make_shared<Rows>(*Data);
    Data->Times.push_back(time.toMSecsSinceEpoch());
    Data->Starts.push_back(Data->Text.size());
    for (const QString &value : values) {
        const QByteArray bytes = value.toUtf8();
        appendLength(Data->Text, std::size_t(bytes.size()));
        Data->Text.append(bytes.constData(), std::size_t(bytes.size()));
    }
}

QDateTime ImportRowStore::time(int row) const
{
    return QDateTime::fromMSecsSinceEpoch(msecs(row));
}

QStringList ImportRowStore::values(int row) const
{
    const std::size_t index = std::size_t(row);
    std::size_t at = Data->Starts.at(index);
    // The last row's values run to the end of the text.
    const std::size_t end = index + 1 < Data->Starts.size() ? Data->Starts[index + 1] : Data->Text.size();
    QStringList list;
    while (at < end) {
        const std::size_t length = readLength(Data->Text, at);
        list << QString::fromUtf8(Data->Text.data() + at, int(length));
        at += length;
    }
    return list;
}

Struct_ImportRow ImportRowStore::row(int row) const
{
    return Struct_ImportRow{time(row), values(row)};
}

QList<Struct_ImportRow> ImportRowStore::rows() const
{
    QList<Struct_ImportRow> list;
    list.reserve(size());
    for (int i = 0; i < size(); ++i)
        list << row(i);
    return list;
}
