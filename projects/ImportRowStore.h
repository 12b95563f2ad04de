#pragma once
// ImportRowStore: the records of a logger's record file, held compactly. A file of a million rows
// would cost some 270 bytes a row as a list of rows with a string list each (three allocations
// per value); here a row costs its time (milliseconds since the epoch), where its values begin,
// and their UTF-8 bytes, each behind its length, so that no value text is ever lost or split
// wrongly. Rows are rebuilt when asked for. Copies share the data until one of them appends.
// Times come back as local times, as the record-file readers give them.

#include <QDateTime>
#include <QList>
#include <QStringList>

#include <memory>
#include <string>
#include <vector>

// One record of the file: its time as the driver parsed it and its value texts as the driver
// returned them, one per channel in channel order.
struct Struct_ImportRow
{
    QDateTime Time;
    QStringList Values;
};

class ImportRowStore
{
public:
    ImportRowStore();

    static ImportRowStore fromRows(const QList<Struct_ImportRow> &rows);

    void append(const QDateTime &time, const QStringList &values);
    int size() const { return int(Data->Times.size()); }
    bool isEmpty() const { return Data->Times.empty(); }

    qint64 msecs(int row) const { return Data->Times.at(std::size_t(row)); }
    QDateTime time(int row) const;
    QStringList values(int row) const;
    Struct_ImportRow row(int row) const;
    // Every row, rebuilt: for the few rows a selection keeps.
    QList<Struct_ImportRow> rows() const;

private:
    struct Rows
    {
        std::vector<qint64> Times;
        std::vector<std::size_t> Starts; // where each row's values begin in Text
        std::string Text;                // per value: its length in 7-bit groups, then its bytes
    };
    std::shared_ptr<Rows> Data;
};
