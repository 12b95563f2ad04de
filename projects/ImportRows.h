#pragma once
// What the import of a logger's record file decides, apart from its window: the interval field's
// value, the time range of the rows read, the cut to a range, the alignment to a time grid, the
// grid times and the records the import stores. Functions over values, so every rule is tested
// without a dialog; only the read and the store touch a file.

#include "ImportRowStore.h"
#include "Struct_Channel.h"
#include "Tool.h"

#include <QDateTime>
#include <QList>
#include <QStringList>

#include <optional>

class Collection;

// What an import stores besides its rows: the project, the logger the file came from and the
// file's channels.
struct ImportSource
{
    QString Name;
    Tool::Struct_Collection Logger;
    QStringList Labels; // channel numbers as decimal texts
    QStringList Units;  // parallel to Labels
};

// The outcome of an alignment: the aligned rows, or the position (within the rows given) of the
// first row not yet used when a grid time found none.
struct ImportAlignment
{
    bool Aligned = false;
    int FailedAt = 0;
    QList<Struct_ImportRow> Rows;
};

// The outcome of a selection: whether any row lies in the range and, when so, the rows aligned to
// the grid or the position where the alignment failed (as ImportAlignment).
struct ImportSelection
{
    bool InRange = false;
    bool Aligned = false;
    int FailedAt = 0;
    ImportRowStore Rows;
};

// What reading a record file gave: whether the driver took it as one of its files, its channels,
// and the records up to the end or up to the first it could not read (then complete is false).
struct ImportRead
{
    bool Opened = false;
    QList<Struct_Channel> Channels;
    bool Complete = false;
    ImportRowStore Rows;
};

namespace ImportRows {

// Reads the records of the file the driver has opened, in file order, appending them to rows;
// false at a record the driver cannot read (the rows before it stay).
bool read(Collection &driver, ImportRowStore &rows);
// Opens the file with the driver, reads its records and closes it again, also when the driver
// refused it. Blocking: the import runs it on a worker thread, the driver used by it alone.
ImportRead readFile(Collection &driver, const QString &path);

// A grid time takes a row at most this far before or after it.
constexpr qint64 ReachMs = 2000;
// The interval before any read or selection measured one.
constexpr double UnknownInterval = -1;

// The interval field's seconds as milliseconds, kept to the microsecond so that a decimal text
// such as "1.005" means 1005 ms; false for a text that reads as no number above zero ("0", ".",
// "1.2.3"), which would put every grid time at the range start.
bool intervalMs(const QString &seconds, double &ms);
// Milliseconds from the first row to the second, in file order; false for fewer than two rows.
bool firstInterval(const ImportRowStore &rows, double &ms);
// The interval a project stores: the one a read measured or a selection took, else the interval
// field's. A file whose first two rows share a time (or go back) measures none above zero, which
// every report of the project would refuse: then the field counts, where the refusal sends the
// user. False when that is not above zero either.
bool projectInterval(const std::optional<double> &known, const QString &typed, double &ms);
// The earliest and the latest time among the rows; false for no rows.
bool timeRange(const ImportRowStore &rows, QDateTime &start, QDateTime &end);
// The rows with start <= time <= end, in file order.
QList<Struct_ImportRow> inRange(const ImportRowStore &rows, const QDateTime &start, const QDateTime &end);
// Each grid time from start on, a whole number of milliseconds of the interval apart, takes the
// nearest row within ReachMs on either side (an equal distance takes the earlier row); the rows
// keep their own times. Every grid time must find a row until the rows are used up.
ImportAlignment align(const QList<Struct_ImportRow> &rows, const QDateTime &start, double intervalMs);
// The rows in the range, aligned to the grid from its start (inRange, then align). Blocking for a
// large file: the import runs it on a worker thread.
ImportSelection select(const ImportRowStore &rows, const QDateTime &start, const QDateTime &end,
                       double intervalMs);
// The rows with row i's time set to start + i × interval, the fraction of a millisecond cut off.
ImportRowStore gridTimes(const ImportRowStore &rows, const QDateTime &start, double intervalMs);
// Seconds as the project stores them: 'g' with six significant digits.
QString intervalText(double ms);
// The project record of an import; its link kind "导入" is what marks it as imported.
Tool::Struct_Parameters project(const ImportSource &source, const QDateTime &start, double intervalMs,
                                const QDateTime &saveTime);
// The sample of a row with the value texts as read; a value missing from a short record is stored
// as the placeholder the record-file readers give for a value they cannot read.
Tool::Struct_ParametersData sample(const QString &name, const ImportRowStore &rows, int row, int channels);
// Stores the project with its samples, all or nothing, on a connection of the calling thread's own
// to the database file. Blocking: the import runs it on a worker thread.
bool store(const QString &database, const Tool::Struct_Parameters &project, const ImportRowStore &rows,
           int channels);

} // namespace ImportRows
