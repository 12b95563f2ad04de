// The calibration store on a scratch database: saving a project, replacing channel rows and
// removing a project each change every row they touch or none, whichever statement fails.
#include "CalibrationStore.h"
#include "CalibrationTables.h"
#include "ScratchDatabase.h"
#include "TestMain.h"

#include <QRandomGenerator>
#include <QSqlQuery>
#include <QSqlRecord>

using namespace tovrel::test;

namespace {
const QString Key = QStringLiteral("2026-12-13 08:30:15");
const QString Other = QStringLiteral("2026-12-13 09:00:00");
const QStringList Numbers{"1", "2", "3"};

Tool::Struct_Calibration project(const QString &key, const QStringList &numbers)
{
    return {key, QStringLiteral("VQ20-RTD-V2"), QStringLiteral("SIM-1"), numbers};
}

// A point appended to a record: its reference, reading and set-point.
void addPoint(Tool::Struct_CalibrationData &record, const QString &reference, const QString &reading,
              const QString &setpoint)
{
    record.CList << reference;
    record.DList << reading;
    record.SList << setpoint;
}

QList<Tool::Struct_CalibrationData> channels(const QString &key, const QStringList &numbers)
{
    QList<Tool::Struct_CalibrationData> records;
    for (const QString &number : numbers) {
        records << storedChannel(key, number, QStringLiteral("CVD"));
        addPoint(records.last(), QStringLiteral("0.001000"), QStringLiteral("100.00039000"), QStringLiteral("0"));
    }
    return records;
}

// Every row of the three tables, in a fixed order.
QList<QStringList> storedRows()
{
    return queryRows(QStringLiteral("select * from Calibration order by TimeName")) +
           queryRows(QStringLiteral("select * from CalibrationData order by Name, Number")) +
           queryRows(QStringLiteral("select * from CalibrationSetpoints order by Name, Number"));
}

QStringList setpointsOf(const QString &key, const QString &number)
{
    Tool::Struct_CalibrationData record;
    return Tool::getCalibrationData(record, key, number) ? record.SList : QStringList{"missing"};
}

int setpointRows()
{
    return queryRows(QStringLiteral("select count(*) from CalibrationSetpoints")).value(0).value(0).toInt();
}

QString calibrationModel(const QString &key)
{
    QList<Tool::Struct_Calibration> found;
    return Tool::getCalibration(found, key) && found.size() == 1 ? found.first().Model : QString();
}

QStringList channelPoints(const QString &key)
{
    QStringList points;
    for (const QString &number : Numbers) {
        Tool::Struct_CalibrationData record;
        points << (Tool::getCalibrationData(record, key, number) ? record.CList.join(QLatin1Char(','))
                                                                 : QStringLiteral("missing"));
    }
    return points;
}

enum class Operation { Save, ReplaceChannels, Remove };

struct Refusal
{
    const char *name;
    // Rows leave this empty for the "nothing refused" case only, and allOrNothing then installs no
    // trigger.
    const char *trigger; // empty: every statement succeeds
    bool save;           // whether each operation succeeds despite it
    bool replaceChannels;
    bool remove;
};

// Each trigger aborts one kind of statement. The flags show which statements each operation
// issues. A refused Calibration delete fails save and remove but not replaceChannels, so only the
// first two delete the project row. A refused CalibrationData insert spares remove, which inserts
// nothing.
const Refusal Refusals[] = {
    {"nothing refused", "", true, true, true},
    {"project insert refused",
     "CREATE TRIGGER refuse BEFORE INSERT ON Calibration BEGIN SELECT RAISE(ABORT, 'no'); END", false, true,
     true},
    {"project delete refused",
     "CREATE TRIGGER refuse BEFORE DELETE ON Calibration BEGIN SELECT RAISE(ABORT, 'no'); END", false, true,
     false},
    {"third channel insert refused",
     "CREATE TRIGGER refuse BEFORE INSERT ON CalibrationData WHEN new.Number = '3' "
     "BEGIN SELECT RAISE(ABORT, 'no'); END",
     false, false, true},
    {"second channel delete refused",
     "CREATE TRIGGER refuse BEFORE DELETE ON CalibrationData WHEN old.Number = '2' "
     "BEGIN SELECT RAISE(ABORT, 'no'); END",
     false, false, false},
    {"third channel's set-points refused",
     "CREATE TRIGGER refuse BEFORE INSERT ON CalibrationSetpoints WHEN new.Number = '3' "
     "BEGIN SELECT RAISE(ABORT, 'no'); END",
     false, false, true},
    {"second channel's set-points not deleted",
     "CREATE TRIGGER refuse BEFORE DELETE ON CalibrationSetpoints WHEN old.Number = '2' "
     "BEGIN SELECT RAISE(ABORT, 'no'); END",
     false, false, false},
};
} // namespace

// Needed so QTest::addColumn<Operation> and QFETCH can carry the enum through the data table.
Q_DECLARE_METATYPE(Operation)

class CalibrationStoreTest : public QObject
{
    Q_OBJECT
private slots:
    // Gives three rows per refusal, one for each operation: 7 refusals give 21 rows.
    void allOrNothing_data()
    {
        QTest::addColumn<Operation>("operation");
        QTest::addColumn<QString>("trigger");
        QTest::addColumn<bool>("succeeds");
        for (const Refusal &refusal : Refusals) {
            const QString trigger = QString::fromLatin1(refusal.trigger);
            QTest::addRow("save, %s", refusal.name) << Operation::Save << trigger << refusal.save;
            QTest::addRow("replace channels, %s", refusal.name)
                << Operation::ReplaceChannels << trigger << refusal.replaceChannels;
            QTest::addRow("remove, %s", refusal.name) << Operation::Remove << trigger << refusal.remove;
        }
    }
    void allOrNothing()
    {
        QFETCH(Operation, operation);
        QFETCH(QString, trigger);
        QFETCH(bool, succeeds);
        // Each data row gets its own scratch database, so a trigger created by one row never
        // carries into the next.
        ScratchDatabase database;
        QVERIFY(database.isReady() && createCalibrationTables());
        // A second project beside it, which no operation on the first may touch.
        QVERIFY(CalibrationStore::save(project(Key, Numbers), channels(Key, Numbers)));
        QVERIFY(CalibrationStore::save(project(Other, Numbers), channels(Other, Numbers)));
        // The snapshot is taken before any trigger exists, and a failed operation must reproduce
        // it exactly, the Other project's rows included.
        const QList<QStringList> before = storedRows();
        const QStringList otherPoints = channelPoints(Other);
        // The trigger is created only after both projects are saved, so the setup itself is never
        // refused.
        if (!trigger.isEmpty())
            QVERIFY(QSqlQuery().exec(trigger));

        // The changed project differs only in its model, which makes a save's rewrite of the
        // project row visible through calibrationModel.
        Tool::Struct_Calibration changedProject = project(Key, Numbers);
        changedProject.Model = QStringLiteral("changed");
        // Each refitted channel holds two points: the stored 0.001000 with set-point "0", then
        // 1.000000 with set-point "1".
        QList<Tool::Struct_CalibrationData> refitted = channels(Key, Numbers);
        for (Tool::Struct_CalibrationData &record : refitted)
            addPoint(record, QStringLiteral("1.000000"), QStringLiteral("100.39000000"), QStringLiteral("1"));
        // Remove is given the unchanged project. Only save carries the changed model, and only
        // save and replaceChannels carry the refitted channels.
        const bool stored = operation == Operation::Save ? CalibrationStore::save(changedProject, refitted)
                            : operation == Operation::ReplaceChannels
                                ? CalibrationStore::replaceChannels(refitted)
                                : CalibrationStore::remove(project(Key, Numbers));
        QCOMPARE(stored, succeeds);
        // All-or-nothing: a refused statement anywhere must leave every row of all three tables as
        // it was.
        if (!succeeds) {
            QCOMPARE(storedRows(), before);
            return;
        }
        QCOMPARE(channelPoints(Other), otherPoints);
        QCOMPARE(calibrationModel(Other), QStringLiteral("VQ20-RTD-V2"));
        const QStringList refittedPoints{"0.001000,1.000000", "0.001000,1.000000", "0.001000,1.000000"};
        switch (operation) {
        case Operation::Save:
            QCOMPARE(calibrationModel(Key), QStringLiteral("changed"));
            QCOMPARE(channelPoints(Key), refittedPoints);
            break;
        case Operation::ReplaceChannels:
            // replaceChannels rewrites channel rows only, so the project keeps its original model.
            QCOMPARE(calibrationModel(Key), QStringLiteral("VQ20-RTD-V2"));
            QCOMPARE(channelPoints(Key), refittedPoints);
            break;
        case Operation::Remove:
            QCOMPARE(calibrationModel(Key), QString());
            QCOMPARE(channelPoints(Key), (QStringList{"missing", "missing", "missing"}));
            break;
        }
        for (const QString &number : Numbers) {
            // Other's single point keeps its set-point "0" whichever operation ran on Key.
            QCOMPARE(setpointsOf(Other, number), QStringList{"0"});
            QCOMPARE(setpointsOf(Key, number),
                     operation == Operation::Remove ? QStringList{"missing"} : (QStringList{"0", "1"}));
        }
        // There is one set-point row per channel, however many points it holds. Both projects give
        // 3 + 3 = 6; after removing Key, only Other's 3 remain.
        QCOMPARE(setpointRows(), operation == Operation::Remove ? 3 : 6);
    }

    // A channel's set-points go where its row goes: kept through a recalculation (coefficients
    // only), merged with a continued run's points, dropped with the channel. A row an earlier
    // version wrote over by position keeps only the set-points of the points it still holds as
    // they were stored.
    void setpointsFollowTheirChannel()
    {
        ScratchDatabase database;
        QVERIFY(database.isReady() && createCalibrationTables());
        // Built from channels(), so the first point already carries set-point "0"; the two points
        // added next make the list "0", "100", "0".
        Tool::Struct_CalibrationData record = channels(Key, {"1"}).first();
        addPoint(record, QStringLiteral("100.002000"), QStringLiteral("138.50600000"), QStringLiteral("100"));
        addPoint(record, QStringLiteral("-0.003000"), QStringLiteral("99.99883000"), QStringLiteral("0"));
        QVERIFY(CalibrationStore::save(project(Key, {"1"}), {record}));
        QCOMPARE(setpointsOf(Key, "1"), (QStringList{"0", "100", "0"}));

        // Changing only a coefficient models a recalculation: replaceChannels must keep the
        // set-points untouched.
        record.A = QStringLiteral("3.9080000000E-03");
        QVERIFY(CalibrationStore::replaceChannels({record}));
        QCOMPARE(setpointsOf(Key, "1"), (QStringList{"0", "100", "0"}));

        // A continued run: one point collected again by hand, one more at a set-point.
        record.CList[1] = QStringLiteral("99.998000");
        record.DList[1] = QStringLiteral("138.49800000");
        // A point collected again by hand has no set-point, so its slot becomes empty.
        record.SList[1] = QString();
        addPoint(record, QStringLiteral("200.001000"), QStringLiteral("175.86000000"), QStringLiteral("200"));
        QVERIFY(CalibrationStore::save(project(Key, {"1"}), {record}));
        QCOMPARE(setpointsOf(Key, "1"), (QStringList{"0", "", "0", "200"}));

        // An earlier version's continued run: the row deleted and written by position, its third
        // point taken again and a fifth appended.
        QVERIFY(QSqlQuery().exec(QStringLiteral("delete from CalibrationData where Name = '%1'").arg(Key)));
        QSqlQuery old;
        // Writes the channel row directly with its 18 columns, bypassing the store; the last two
        // bound values are the comma-joined references and readings. No set-point row is written
        // here.
        QVERIFY(old.prepare(QStringLiteral("insert into CalibrationData values ( '%1','1','','CVD','','','','',"
                                           "'','','','','1','0','','',?,?)")
                                .arg(Key)));
        old.addBindValue(QStringLiteral("0.001000,99.998000,0.004000,200.001000,300.000000"));
        old.addBindValue(QStringLiteral("100.00039000,138.49800000,100.00156000,175.86000000,212.05000000"));
        QVERIFY(old.exec());
        // Points 1 and 4 match their stored reference and reading, keeping "0" and "200". Point 2
        // matches too, but its stored set-point was already empty. Point 3 changed from -0.003000
        // to 0.004000 and point 5 is new, so both are empty.
        QCOMPARE(setpointsOf(Key, "1"), (QStringList{"0", "", "", "200", ""}));

        QVERIFY(CalibrationStore::remove(project(Key, {"1"})));
        // Removing the project also deletes its set-point row, leaving none.
        QCOMPARE(setpointRows(), 0);
    }

    // Random channels stored with set-points, then rewritten by an earlier version: points kept,
    // taken again (another reference, or the same reference with another reading), dropped from
    // the end, appended. A set-point holds exactly for the points still stored as they were.
    void setpointsHoldOnlyForUnchangedPoints_data()
    {
        QTest::addColumn<quint32>("seed");
        // Forty fixed seeds keep every generated case reproducible by its row name.
        for (quint32 seed = 1; seed <= 40; ++seed)
            QTest::addRow("seed %u", seed) << seed;
    }
    void setpointsHoldOnlyForUnchangedPoints()
    {
        QFETCH(quint32, seed);
        QRandomGenerator random(seed);
        ScratchDatabase database;
        QVERIFY(database.isReady() && createCalibrationTables());
        // Yields a value between -500.00 and 499.99 printed with the given number of decimals.
        const auto text = [&random](int decimals) {
            return QString::number(random.bounded(-50000, 50000) / 100.0, 'f', decimals);
        };
        Tool::Struct_CalibrationData record = storedChannel(Key, QStringLiteral("1"), QStringLiteral("CVD"));
        // Makes 1 to 8 points. The first always has set-point "0"; each later point i has a
        // one-in-four chance of an empty set-point, otherwise i*25.
        for (int i = 0, points = random.bounded(1, 9); i < points; ++i)
            addPoint(record, text(6), text(8), i > 0 && random.bounded(4) == 0 ? QString() : QString::number(i * 25));
        QVERIFY(CalibrationStore::save(project(Key, {"1"}), {record}));

        Tool::Struct_CalibrationData later = record;
        QStringList expected;
        // Keeps between none and all of the stored points, so an empty rewrite is covered too.
        const int kept = random.bounded(record.CList.size() + 1);
        later.CList = later.CList.mid(0, kept);
        later.DList = later.DList.mid(0, kept);
        for (int i = 0; i < kept; ++i) {
            switch (random.bounded(4)) {
            case 0: // taken again
                // A reference moved by one millionth counts as a point taken again, so it loses
                // its set-point.
                later.CList[i] = QString::number(later.CList.at(i).toDouble() + 0.000001, 'f', 6);
                expected << QString();
                break;
            case 1: // the same reference, another reading
                later.DList[i] = QString::number(later.DList.at(i).toDouble() + 0.00000001, 'f', 8);
                expected << QString();
                break;
            default:
                // An untouched point must get back exactly the set-point it was stored with, an
                // empty one included.
                expected << record.SList.at(i);
            }
        }
        // Zero to two points appended at the end, none with a set-point.
        for (int i = 0, more = random.bounded(3); i < more; ++i) {
            later.CList << text(6);
            later.DList << text(8);
            expected << QString();
        }
        // Only channel rows are deleted. The set-point rows stay behind, as they would after an
        // earlier version's rewrite, and are matched against the new points.
        QVERIFY(QSqlQuery().exec(QStringLiteral("delete from CalibrationData")));
        QSqlQuery old;
        // The positional insert binds the values in the table's column order, with the references
        // and readings last as comma-joined lists.
        QVERIFY(old.prepare(QStringLiteral("insert into CalibrationData values ( ?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)")));
        for (const QString &value : {later.Name, later.Number, later.Type, later.Range, later.Wire, later.A, later.B,
                                     later.C, later.D, later.R0, later.A4, later.B4, later.Offset_M, later.Offset_B,
                                     later.Parameter1, later.Parameter2, later.CList.join(','), later.DList.join(',')})
            old.addBindValue(value);
        QVERIFY(old.exec());
        QCOMPARE(setpointsOf(Key, "1"), expected);
    }
};

TOVREL_TEST_MAIN(CalibrationStoreTest)
#include "tst_calibrationstore.moc"
