// The start-up store step (ToolSqlUp::IsUpDataV2_0_4 on the default connection, opened as the
// main window opens it) on two files of 13 120 calibrated channels: one whose set-points an
// earlier build kept in CalibrationData's column SList, already moved by an earlier start, the
// column kept (emptied) because an index holds it, as SQLite before 3.35 keeps every such column;
// and one that never had the column, holding the same rows. Each start is timed on a fresh
// connection, a number of times (3, or the number given); the median of each file is printed,
// and whether the first stays within 0.1 s of the second. The exit code is 1 when it does not, or
// when a start changed what either file holds.
#include "SetpointColumn.h"
#include "ToolSql.h"
#include "ToolSqlUp.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace SetpointColumn = tovrel::test::SetpointColumn;
using SetpointColumn::State;

namespace {

constexpr double AlikeMs = 100;
constexpr int Calibrations = SetpointColumn::ManyCalibrations;

// Opens file on the default connection as the main window does and runs work on it.
bool onDefault(const QString &file, const std::function<bool(const QSqlDatabase &)> &work)
{
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"));
        db.setDatabaseName(file);
        if (db.open()) {
            QSqlQuery(QStringLiteral("PRAGMA secure_delete = ON"), db);
            ok = ToolSql::useWriteAheadLog(db) && work(db);
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QLatin1String(QSqlDatabase::defaultConnection));
    return ok;
}

bool start(const QSqlDatabase &)
{
    return ToolSqlUp().IsUpDataV2_0_4();
}

bool insertRows(const QSqlDatabase &db, const QString &sql, const QList<QStringList> &rows)
{
    QSqlQuery insert(db);
    if (!insert.prepare(sql))
        return false;
    for (const QStringList &row : rows) {
        for (int i = 0; i < row.size(); ++i)
            insert.bindValue(i, row.at(i).isNull() ? QStringLiteral("") : row.at(i));
        if (!insert.exec())
            return false;
    }
    return true;
}

// The rows of the moved file, written as this version writes them: the column never there.
bool writeWithoutColumn(const QSqlDatabase &db)
{
    const SetpointColumn::Expected &expected = SetpointColumn::Expected::of(Calibrations);
    return start(db) && QSqlQuery(db).exec(QStringLiteral("BEGIN")) &&
           insertRows(
               db, QStringLiteral("insert into CalibrationData values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
               expected.data) &&
           insertRows(db,
                      QStringLiteral("insert into CalibrationSetpoints (Name,Number,CList,DList,SList) "
                                     "values (?,?,?,?,?)"),
                      expected.movedTable) &&
           QSqlQuery(db).exec(QStringLiteral("COMMIT"));
}

// The column as an earlier build left it, an index on it, and the start that moves it: timed.
bool writeHeldColumn(const QSqlDatabase &db, qint64 &moveMs)
{
    if (!start(db) || !SetpointColumn::write(db, true, Calibrations))
        return false;
    QElapsedTimer timer;
    timer.start();
    const bool started = start(db);
    moveMs = timer.elapsed();
    return started;
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.value(values.size() / 2, -1);
}

// The start's time on file in milliseconds, or -1 when it failed.
double timedStart(const QString &file)
{
    double ms = -1;
    onDefault(file, [&ms](const QSqlDatabase &db) {
        QElapsedTimer timer;
        timer.start();
        const bool started = start(db);
        ms = started ? timer.nsecsElapsed() / 1e6 : -1;
        return started;
    });
    return ms;
}

bool holds(const QString &file, State state, const char *when)
{
    QString detail;
    if (SetpointColumn::stateOf(file, &detail, Calibrations) == state)
        return true;
    std::printf("%s %s: %s\n", qPrintable(file), when, qPrintable(detail));
    return false;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int starts = std::max(1, app.arguments().value(1, QStringLiteral("3")).toInt());
    QTemporaryDir folder;
    const QString held = folder.filePath(QStringLiteral("held.db3"));
    const QString never = folder.filePath(QStringLiteral("never.db3"));
    qint64 moveMs = -1;
    if (!folder.isValid() || !onDefault(never, writeWithoutColumn) ||
        !onDefault(held, [&moveMs](const QSqlDatabase &db) { return writeHeldColumn(db, moveMs); }) ||
        !holds(held, State::MovedColumnEmptied, "after the move") ||
        !holds(never, State::Moved, "as written")) {
        std::printf("the files could not be made\n");
        return 1;
    }
    std::printf("%d channels; the move itself: %lld ms\n", Calibrations * SetpointColumn::Channels, moveMs);
    QList<double> heldTimes;
    QList<double> neverTimes;
    for (int i = 0; i < starts; ++i) {
        heldTimes << timedStart(held);
        neverTimes << timedStart(never);
        std::printf("start %d: column kept %.1f ms, never had it %.1f ms\n", i + 1, heldTimes.last(),
                    neverTimes.last());
        std::fflush(stdout);
    }
    const bool kept = holds(held, State::MovedColumnEmptied, "after the starts") &&
                      holds(never, State::Moved, "after the starts");
    const double heldMs = median(heldTimes);
    const double neverMs = median(neverTimes);
    const bool failed = heldTimes.contains(-1) || neverTimes.contains(-1);
    const bool alike = !failed && heldMs - neverMs <= AlikeMs;
    std::printf("%-36s %12s\n", "file (median of the starts)", "start");
    std::printf("%-36s %9.1f ms\n", "column kept, after the move", heldMs);
    std::printf("%-36s %9.1f ms\n", "never had the column", neverMs);
    std::printf("result: %s%s\n",
                failed  ? "a start failed"
                : alike ? "alike (within 0.1 s)"
                        : "COLUMN KEPT COSTS MORE",
                kept ? "" : "; a start changed what a file holds");
    return alike && kept ? 0 : 1;
}
