/*
 * Builds a stored project from a driver's record file. readFile fills a compact row store,
 * timeRange and inRange find and cut a window, and select aligns the cut rows to a grid through
 * align and nearestRow. gridTimes restamps rows on that grid. project, sample and store then build
 * and write the records.
 */
#include "ImportRows.h"

#include "Collection.h"
#include "RecordFile.h"
#include "ToolSql.h"

#include <cmath>

namespace ImportRows {

namespace {

const QString Imported = QStringLiteral("导入");
const QString Auto = QStringLiteral("Auto");
const QString TimeFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");

QStringList repeated(const QString &text, int count)
{
    QStringList list;
    for (int i = 0; i < count; ++i)
        list << text;
    return list;
}

// The row that grid time `target` takes among rows[from...]: the first row at most ReachMs after
// it unless a row before it lies nearer, else the last row at most ReachMs before it; -1 for none.
int nearestRow(const QList<Struct_ImportRow> &rows, int from, const QDateTime &target)
{
    int candidate = -1;
    qint64 candidateDistance = 0;
    for (int i = from; i < rows.size(); ++i) {
        const qint64 before = rows.at(i).Time.msecsTo(target); // > 0: the row lies before the target
        // A row more than ReachMs before the target is too far, but a later row may still be in
        // reach.
        if (before > ReachMs)
            continue;
        // Each row before the target and within reach replaces the candidate.
        if (before > 0) {
            candidate = i;
            candidateDistance = before;
            continue;
        }
        // The scan stops at the first row more than ReachMs after the target, taking the rows to
        // run forward in time.
        if (before < -ReachMs)
            break;
        // Example: target 10:00:00.000, candidate 500 ms before it, this row 400 ms after: 400 <
        // 500 takes this row; at 500 ms after, the tie keeps the candidate.
        return (candidate < 0 || -before < candidateDistance) ? i : candidate;
    }
    return candidate;
}

} // namespace

bool read(Collection &driver, ImportRowStore &rows)
{
    QDateTime time;
    QStringList values;
    for (;;) {
        if (!driver.GetCSVData(time, values))
            return false;
        // An empty value list from the driver ends the file, with success.
        if (values.isEmpty())
            return true;
        rows.append(time, values);
    }
}

ImportRead readFile(Collection &driver, const QString &path)
{
    ImportRead result;
    result.Opened = driver.OpenCSV(path, result.Channels);
    if (result.Opened)
        result.Complete = read(driver, result.Rows);
    driver.CloseCSV();
    return result;
}

bool intervalMs(const QString &seconds, double &ms)
{
    bool number = false;
    const double value = seconds.toDouble(&number);
    if (!number || !(value > 0) || !std::isfinite(value))
        return false;
    // Rounding to whole microseconds turns a positive text below half a microsecond, such as
    // "0.0000004", into 0 ms, which the check below refuses.
    ms = double(std::llround(value * 1e6)) / 1000.0;
    return ms > 0;
}

bool firstInterval(const ImportRowStore &rows, double &ms)
{
    if (rows.size() < 2)
        return false;
    ms = double(rows.msecs(1) - rows.msecs(0));
    return true;
}

bool projectInterval(const std::optional<double> &known, const QString &typed, double &ms)
{
    if (known && *known > 0) {
        ms = *known;
        return true;
    }
    return intervalMs(typed, ms);
}

bool timeRange(const ImportRowStore &rows, QDateTime &start, QDateTime &end)
{
    if (rows.isEmpty())
        return false;
    qint64 earliest = rows.msecs(0);
    qint64 latest = earliest;
    // Every row is scanned, since file order need not be time order.
    for (int i = 1; i < rows.size(); ++i) {
        earliest = qMin(earliest, rows.msecs(i));
        latest = qMax(latest, rows.msecs(i));
    }
    start = QDateTime::fromMSecsSinceEpoch(earliest);
    end = QDateTime::fromMSecsSinceEpoch(latest);
    return true;
}

QList<Struct_ImportRow> inRange(const ImportRowStore &rows, const QDateTime &start, const QDateTime &end)
{
    const qint64 from = start.toMSecsSinceEpoch();
    const qint64 to = end.toMSecsSinceEpoch();
    QList<Struct_ImportRow> selected;
    for (int i = 0; i < rows.size(); ++i) {
        if (from <= rows.msecs(i) && rows.msecs(i) <= to)
            selected << rows.row(i);
    }
    return selected;
}

ImportAlignment align(const QList<Struct_ImportRow> &rows, const QDateTime &start, double intervalMs)
{
    ImportAlignment result;
    // The step is cut to whole milliseconds: an interval of 1000.7 ms moves each grid time by
    // 1000.
    const qint64 step = qint64(intervalMs);
    QDateTime target = start;
    int position = 0;
    while (position < rows.size()) {
        const int taken = nearestRow(rows, position, target);
        if (taken < 0) {
            // A failure returns no rows, only where the search stood.
            result.FailedAt = position;
            result.Rows.clear();
            return result;
        }
        result.Rows << rows.at(taken);
        target = target.addMSecs(step);
        // The next search starts after the row taken, so no row is taken twice and rows passed
        // over are dropped. Example: rows at 0, 300 and 1000 ms, start 0, interval 1000: grid 0
        // takes the first row; grid 1000 takes the row at 1000 (distance 0) over the row at 300
        // (700 before), which is left out.
        position = taken + 1;
    }
    result.Aligned = true;
    return result;
}

ImportSelection select(const ImportRowStore &rows, const QDateTime &start, const QDateTime &end,
                       double intervalMs)
{
    ImportSelection result;
    const QList<Struct_ImportRow> selected = inRange(rows, start, end);
    result.InRange = !selected.isEmpty();
    if (!result.InRange)
        return result;
    const ImportAlignment aligned = align(selected, start, intervalMs);
    result.Aligned = aligned.Aligned;
    result.FailedAt = aligned.FailedAt;
    result.Rows = ImportRowStore::fromRows(aligned.Rows);
    return result;
}

ImportRowStore gridTimes(const ImportRowStore &rows, const QDateTime &start, double intervalMs)
{
    ImportRowStore gridded;
    // The offset is computed in double, then cut: with interval 1000.5 ms, row 3 gets 3001.5 and
    // is stamped start + 3001 ms.
    for (int i = 0; i < rows.size(); ++i)
        gridded.append(start.addMSecs(qint64(i * intervalMs)), rows.values(i));
    return gridded;
}

QString intervalText(double ms)
{
    // Example: 1500 ms gives "1.5" and 1005 ms gives "1.005".
    return QString::number(ms / 1000, 'g', 6);
}

Tool::Struct_Parameters project(const ImportSource &source, const QDateTime &start, double intervalMs,
                                const QDateTime &saveTime)
{
    const int channels = source.Labels.size();
    Tool::Struct_Parameters p;
    p.Name = source.Name;
    p.SaveTime = saveTime.toString(TimeFormat);
    p.StartTime = start.toString(TimeFormat);
    p.Model = QStringList{source.Logger.Model};
    p.Serial = QStringList{source.Logger.Serial};
    p.SignalMode = QStringList{Imported};
    p.Signal1 = p.Signal2 = p.Rate = QStringList{Auto};
    p.Interval = intervalText(intervalMs);
    p.Channel = source.Labels;
    p.Setting1 = p.Setting2 = p.Setting3 = repeated(Auto, channels);
    p.Unit = p.DisplayUnit = source.Units;
    p.Offset_M = repeated(QStringLiteral("1"), channels);
    p.Offset_B = repeated(QStringLiteral("0"), channels);
    return p;
}

Tool::Struct_ParametersData sample(const QString &name, const ImportRowStore &rows, int row, int channels)
{
    QStringList values = rows.values(row);
    while (values.size() < channels)
        values << RecordFile::placeholder();
    return Tool::Struct_ParametersData{name, rows.time(row), values};
}

bool store(const QString &database, const Tool::Struct_Parameters &project, const ImportRowStore &rows,
           int channels)
{
    bool stored = false;
    ToolSql::onFile(database, QString(), [&](const QSqlDatabase &db) {
        // The samples go as a count and a function building row i when asked, so the store is
        // never unpacked into one list.
        stored = Tool::addParametersWithData(
            project, rows.size(), [&](int row) { return sample(project.Name, rows, row, channels); },
            db.connectionName());
    });
    return stored;
}

} // namespace ImportRows
