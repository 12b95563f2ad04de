#pragma once
// While switched on, the database of the default connection refuses every sample row (table
// ParametersData) as a full disk would: a trigger that looks at a one-row table of its own. Link
// the store (tovrel_store) to use it.

#include "ToolSql.h"

namespace tovrel::test {

inline bool refuseSamples(bool on)
{
    const QSqlDatabase db = QSqlDatabase::database();
    if (!ToolSql::exec(db, QStringLiteral("create table if not exists Refuse (Active int)")) ||
        !ToolSql::exec(db,
                       QStringLiteral("create trigger if not exists refuse before insert on ParametersData "
                                      "when (select Active from Refuse) = 1 "
                                      "begin select raise(abort, 'refused'); end")))
        return false;
    return ToolSql::exec(db, QStringLiteral("delete from Refuse")) &&
           ToolSql::exec(db, QStringLiteral("insert into Refuse values (?)"), {on ? 1 : 0});
}

} // namespace tovrel::test
