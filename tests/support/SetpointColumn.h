#pragma once
// A database an earlier build of this version left behind: the channels of a number of
// calibrations of Channels channels each, with their set-points in CalibrationData's 19th column
// SList, and older set-points of every fourth of the first Calibrations calibrations already in
// CalibrationSetpoints (a start of this version moved them before an earlier build added the
// column again; kept to those few, as the move looks up each of them among all channels).
// EmptyChannel holds an empty text in the column (a save without set-points), NullChannel nothing
// (SQL NULL).
// stateOf() tells whether a file holds that as it was, or with the set-points moved as the move
// of the column must leave them: the column's set-points in the table, replacing the older ones
// of their channels, and the column gone (or kept, emptied, where SQLite refused to drop it).
// Link the store (tovrel_store) and the vocabulary (tovrel_vocabulary) to use it.

#include "Vocabulary.h"

#include <QDateTime>
#include <QMap>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

#include <algorithm>

namespace tovrel::test::SetpointColumn {

constexpr int Calibrations = 188;     // 3 008 channels
constexpr int ManyCalibrations = 820; // 13 120 channels
constexpr int Channels = 16;
constexpr int EmptyChannel = 15;
constexpr int NullChannel = 16;
constexpr int Points = 7;

inline QString nameOf(int calibration)
{
    return QDateTime(QDate(2024, 1, 1), QTime(8, 0))
        .addSecs(3600 * calibration)
        .toString("yyyy-MM-dd hh:mm:ss");
}

inline bool hasOlder(int calibration)
{
    return calibration % 4 == 0 && calibration < Calibrations;
}

enum class List { Setpoints, References, Readings };

// One of a channel's lists of its points, joined as stored.
inline QString joined(int calibration, int channel, List list)
{
    static const int setpoints[Points] = {0, 100, 200, 300, 0, -50, 150};
    QStringList texts;
    for (int setpoint : setpoints) {
        const double reference = setpoint + 0.001 * channel + 0.0001 * (calibration % 10);
        if (list == List::Setpoints)
            texts << QString::number(setpoint + calibration % 3);
        else if (list == List::References)
            texts << QString::number(reference, 'f', 6);
        else
            texts << QString::number(100.0 + 0.385 * reference, 'f', 8);
    }
    return texts.join(QLatin1Char(','));
}

// The 18 values of a channel's CalibrationData row, in the table's order.
inline QStringList dataRow(int calibration, int channel)
{
    QStringList row{nameOf(calibration), QString::number(channel), Vocabulary::Platinum,
                    Vocabulary::PlatinumCvd, Vocabulary::FourWire};
    for (int i = 0; i < 7; ++i)
        row << QString::number(3.9083e-3 * (i + 1) + 1e-9 * calibration + 1e-11 * channel, 'e', 10);
    row << "1"
        << "0" << QString() << QString() << joined(calibration, channel, List::References)
        << joined(calibration, channel, List::Readings);
    return row;
}

// The column's value for a channel: null for NullChannel.
inline QString columnSetpoints(int calibration, int channel)
{
    if (channel == NullChannel)
        return QString();
    return channel == EmptyChannel ? QStringLiteral("") : joined(calibration, channel, List::Setpoints);
}

// CalibrationSetpoints' row of a channel (Name, Number, CList, DList, SList), from the column or
// the older one.
inline QStringList setpointRow(int calibration, int channel, bool older)
{
    return {nameOf(calibration), QString::number(channel), joined(calibration, channel, List::References),
            joined(calibration, channel, List::Readings),
            older ? QStringLiteral("1,2,3,4,5,6,7") : columnSetpoints(calibration, channel)};
}

// Adds the column to the CalibrationData and fills it and the CalibrationSetpoints that db holds
// with the channels of calibrations; with heldByIndex an index holds the column, which SQLite then
// refuses to drop.
inline bool write(const QSqlDatabase &db, bool heldByIndex, int calibrations = Calibrations)
{
    QSqlQuery query(db);
    bool ok = query.exec("ALTER TABLE CalibrationData ADD COLUMN SList TEXT") &&
              (!heldByIndex || query.exec("CREATE INDEX Held ON CalibrationData(SList)")) &&
              query.exec("BEGIN");
    QSqlQuery data(db);
    QSqlQuery older(db);
    ok = ok && data.prepare("insert into CalibrationData values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)") &&
         older.prepare("insert into CalibrationSetpoints (Name,Number,CList,DList,SList) values (?,?,?,?,?)");
    for (int calibration = 0; ok && calibration < calibrations; ++calibration) {
        for (int channel = 1; ok && channel <= Channels; ++channel) {
            const QStringList row = dataRow(calibration, channel);
            for (int i = 0; i < row.size(); ++i)
                data.bindValue(i, row.at(i).isNull() ? QStringLiteral("") : row.at(i));
            data.bindValue(row.size(), columnSetpoints(calibration, channel));
            ok = data.exec();
            if (ok && hasOlder(calibration)) {
                const QStringList kept = setpointRow(calibration, channel, true);
                for (int i = 0; i < kept.size(); ++i)
                    older.bindValue(i, kept.at(i));
                ok = older.exec();
            }
        }
    }
    return ok && query.exec("COMMIT");
}

enum class State { AsItWas, Moved, MovedColumnEmptied, Other };

inline QList<QStringList> sorted(QList<QStringList> rows)
{
    std::sort(rows.begin(), rows.end());
    return rows;
}

inline QList<QStringList> rowsOf(const QSqlDatabase &db, const QString &sql, int columns)
{
    QList<QStringList> rows;
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.exec(sql))
        return {{QStringLiteral("failed: ") + sql}};
    while (query.next()) {
        QStringList row;
        for (int i = 0; i < columns; ++i)
            row << (query.value(i).isNull() ? QStringLiteral("<null>") : query.value(i).toString());
        rows << row;
    }
    return rows;
}

// What stateOf compares with, worked out once for each number of calibrations.
struct Expected
{
    QList<QStringList> data;       // CalibrationData's 18 columns, in the order of the rows
    QList<QStringList> column;     // SList as the file held it
    QList<QStringList> olderTable; // CalibrationSetpoints as the file held it, sorted
    QList<QStringList> movedTable; // CalibrationSetpoints after the move, sorted

    static const Expected &of(int calibrations)
    {
        static QMap<int, Expected> known;
        if (!known.contains(calibrations))
            known.insert(calibrations, Expected(calibrations));
        return known[calibrations];
    }

    Expected() = default;

private:
    explicit Expected(int calibrations)
    {
        for (int calibration = 0; calibration < calibrations; ++calibration) {
            for (int channel = 1; channel <= Channels; ++channel) {
                data << dataRow(calibration, channel);
                const QString setpoints = columnSetpoints(calibration, channel);
                column << QStringList{setpoints.isNull() ? QStringLiteral("<null>") : setpoints};
                if (hasOlder(calibration))
                    olderTable << setpointRow(calibration, channel, true);
                if (!setpoints.isEmpty())
                    movedTable << setpointRow(calibration, channel, false);
                else if (channel == NullChannel && hasOlder(calibration))
                    movedTable << setpointRow(calibration, channel, true);
            }
        }
        olderTable = sorted(olderTable);
        movedTable = sorted(movedTable);
    }
};

// What file, written with the channels of calibrations, holds, read on a connection of its own;
// detail (when given) says what it found.
inline State stateOf(const QString &file, QString *detail = nullptr, int calibrations = Calibrations)
{
    const Expected &expected = Expected::of(calibrations);
    State state = State::Other;
    const QString connection = QStringLiteral("setpointState");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(file);
        QString found = QStringLiteral("cannot be opened");
        if (db.open()) {
            const QString integrity = rowsOf(db, "PRAGMA integrity_check", 1).value(0).value(0);
            bool hasColumn = false;
            for (const QStringList &row : rowsOf(db, "PRAGMA table_info(CalibrationData)", 2))
                hasColumn = hasColumn || row.value(1) == QLatin1String("SList");
            const QString columns =
                "Name,Number,Type,Range,Wire,A,B,C,D,R0,A4,B4,Offset_M,Offset_B,Parameter1,"
                "Parameter2,CList,DList";
            const QList<QStringList> data =
                rowsOf(db, "select " + columns + " from CalibrationData order by rowid", 18);
            const QList<QStringList> column =
                hasColumn ? rowsOf(db, "select SList from CalibrationData order by rowid", 1)
                          : QList<QStringList>();
            const QList<QStringList> table =
                sorted(rowsOf(db, "select Name,Number,CList,DList,SList from CalibrationSetpoints", 5));
            const int kept = int(std::count_if(column.cbegin(), column.cend(), [](const QStringList &row) {
                return row.first() != QLatin1String("<null>");
            }));
            const bool dataKept = integrity == QLatin1String("ok") && data == expected.data;
            const bool moved = table == expected.movedTable;
            if (dataKept && hasColumn && column == expected.column && table == expected.olderTable)
                state = State::AsItWas;
            else if (dataKept && !hasColumn && moved)
                state = State::Moved;
            else if (dataKept && hasColumn && kept == 0 && moved)
                state = State::MovedColumnEmptied;
            found = QStringLiteral("integrity %1, other columns %2, SList column %3 with %4 of %5 values, "
                                   "%6 set-point rows (as it was %7, moved %8), as moved: %9")
                        .arg(integrity, dataKept ? "kept" : "changed", hasColumn ? "present" : "gone")
                        .arg(kept)
                        .arg(column.size())
                        .arg(table.size())
                        .arg(expected.olderTable.size())
                        .arg(expected.movedTable.size())
                        .arg(moved ? "yes" : "no");
        }
        if (detail)
            *detail = found;
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    return state;
}

} // namespace tovrel::test::SetpointColumn
