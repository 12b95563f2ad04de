#include "CalibrationSetpoints.h"

#include "ToolSchema.h"
#include "ToolSql.h"

#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <optional>

namespace {

const QString Table = QStringLiteral("CalibrationSetpoints");
const QChar Comma(QLatin1Char(','));

// Made by whichever write needs it first: a file whose start-up could not make the table (or a
// second copy of the program making it at the same moment) still stores its calibrations.
bool makeTable(const QSqlDatabase &db)
{
    const ToolTable &table = ToolSchema::table(Table);
    return ToolSql::exec(db, QStringLiteral("CREATE TABLE IF NOT EXISTS %1(%2)")
                                 .arg(table.name, table.definitions.join(Comma)));
}

// Whether table holds column; nothing where its columns could not be read.
std::optional<bool> holdsColumn(const QSqlDatabase &db, const QString &table, const QString &column)
{
    QList<ToolSql::Row> rows;
    if (!ToolSql::select(db, QStringLiteral("PRAGMA table_info(%1)").arg(table), {}, rows))
        return std::nullopt;
    return std::any_of(rows.cbegin(), rows.cend(), [&column](const ToolSql::Row &row) {
        return row.value(1).compare(column, Qt::CaseInsensitive) == 0;
    });
}

// Whether a row of CalibrationData holds anything in the column: set-points, or an empty text
// that replaces the channel's older set-points by none. Nothing where it could not be read.
std::optional<bool> columnHoldsValues(const QSqlDatabase &db)
{
    QList<ToolSql::Row> rows;
    if (!ToolSql::select(
            db, QStringLiteral("select exists (select 1 from CalibrationData where SList is not null)"), {},
            rows) ||
        rows.size() != 1)
        return std::nullopt;
    return rows.first().value(0) == QLatin1String("1");
}

// The column's values to the table of their own, replacing what it held for those channels.
bool copyColumn(const QSqlDatabase &db)
{
    return ToolSql::exec(db,
                         QStringLiteral("delete from CalibrationSetpoints where exists (select 1 from "
                                        "CalibrationData d where d.Name = CalibrationSetpoints.Name and "
                                        "d.Number = CalibrationSetpoints.Number and d.SList is not null)")) &&
           ToolSql::exec(db,
                         QStringLiteral("insert into CalibrationSetpoints (Name,Number,CList,DList,SList) "
                                        "select Name, Number, CList, DList, SList from CalibrationData "
                                        "where SList is not null and SList <> ''"));
}

// The set-points an earlier build kept in CalibrationData's last column go to the table of their
// own; the column goes after them. A SQLite without DROP COLUMN (before 3.35) keeps the column,
// emptied, so that nothing is moved twice; each start tries the drop again and says so while it
// fails. An emptied column is not copied again: the copy looks each row of the table up among
// all channels, seconds at every start once ten thousand channels were moved.
bool moveColumnOut(const QSqlDatabase &db)
{
    const std::optional<bool> held = columnHoldsValues(db);
    if (!held || (*held && !copyColumn(db)))
        return false;
    QSqlQuery drop(db);
    if (drop.exec(QStringLiteral("ALTER TABLE CalibrationData DROP COLUMN SList"))) {
        qDebug() << "校准设定点已移至CalibrationSetpoints：" << db.databaseName();
        return true;
    }
    // Emptied only where the drop was refused and the copies above still stand: after an I/O
    // error or a full disk SQLite may have rolled the transaction back, copies and all, and the
    // emptying would then be committed on its own.
    if (!ToolSql::isRefused(drop.lastError()) || ToolSql::outsideTransaction(db))
        return false;
    qWarning() << "CalibrationData的SList列无法删除，早期版本无法在此数据库中保存校准：" << db.databaseName()
               << ToolSql::errorText(db, drop.lastError());
    return !*held ||
           ToolSql::exec(db,
                         QStringLiteral("UPDATE CalibrationData SET SList = NULL WHERE SList IS NOT NULL"));
}

bool hasSetpoint(const QStringList &setpoints)
{
    return std::any_of(setpoints.cbegin(), setpoints.cend(), [](const QString &s) { return !s.isEmpty(); });
}

} // namespace

namespace CalibrationSetpoints {

bool prepare(const QSqlDatabase &db, QString *error)
{
    const QString calibrationData = QStringLiteral("CalibrationData");
    const QString column = QStringLiteral("SList");
    if (holdsColumn(db, calibrationData, column) == false && ToolSchema::hasTable(db, Table))
        return true;
    // Looked at again under the write lock: a second copy of the program starting at the same
    // moment may have done it meanwhile. A column that cannot be looked at is no column gone.
    QString cause;
    const auto moveAnyColumn = [&] {
        const std::optional<bool> held = holdsColumn(db, calibrationData, column);
        return held && (!*held || moveColumnOut(db));
    };
    if (ToolSql::lockedTransaction(
            db, [&] { return makeTable(db) && moveAnyColumn(); }, &cause))
        return true;
    qWarning() << "数据库新建失败!" << Table << db.databaseName() << cause;
    if (error)
        *error = cause;
    return false;
}

void attach(const QSqlDatabase &db, Tool::Struct_CalibrationData &record)
{
    QList<ToolSql::Row> rows;
    if (!ToolSql::select(db,
                         QStringLiteral("select CList, DList, SList from CalibrationSetpoints "
                                        "where Name = ? and Number = ?"),
                         {ToolSql::text(record.Name), ToolSql::text(record.Number)}, rows) ||
        rows.size() != 1)
        return;
    const QStringList references = rows.first().value(0).split(Comma);
    const QStringList readings = rows.first().value(1).split(Comma);
    const QStringList setpoints = rows.first().value(2).split(Comma);
    record.SList.clear();
    for (int i = 0; i < record.CList.size(); ++i) {
        const bool samePoint =
            references.value(i) == record.CList.at(i) && readings.value(i) == record.DList.value(i);
        record.SList << (samePoint ? setpoints.value(i) : QString());
    }
}

bool store(const QSqlDatabase &db, const Tool::Struct_CalibrationData &record)
{
    if (!remove(db, record.Name, record.Number))
        return false;
    if (!hasSetpoint(record.SList))
        return true;
    return ToolSql::exec(db, ToolSql::insertStatement(Table),
                         {ToolSql::text(record.Name), ToolSql::text(record.Number),
                          ToolSql::text(record.CList.join(Comma)), ToolSql::text(record.DList.join(Comma)),
                          ToolSql::text(record.SList.join(Comma))});
}

bool remove(const QSqlDatabase &db, const QString &name, const QString &number)
{
    return makeTable(db) && ToolSql::exec(db, QStringLiteral("delete from CalibrationSetpoints where Name = ? "
                                                             "and Number = ?"),
                                          {ToolSql::text(name), ToolSql::text(number)});
}

} // namespace CalibrationSetpoints
