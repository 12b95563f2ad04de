// The calibration store on a scratch database: saving a project, replacing channel rows and
// removing a project each change every row they touch or none, whichever statement fails.
#include "CalibrationStore.h"
#include "CalibrationTables.h"
#include "ScratchDatabase.h"
#include "TestMain.h"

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

QList<Tool::Struct_CalibrationData> channels(const QString &key, const QStringList &numbers)
{
    QList<Tool::Struct_CalibrationData> records;
    for (const QString &number : numbers)
        records << storedChannel(key, number, QStringLiteral("CVD"));
    return records;
}

// Every row of both tables, in a fixed order.
QList<QStringList> storedRows()
{
    return queryRows(QStringLiteral("select * from Calibration order by TimeName")) +
           queryRows(QStringLiteral("select * from CalibrationData order by Name, Number"));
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
    const char *trigger; // empty: every statement succeeds
    bool save;           // whether each operation succeeds despite it
    bool replaceChannels;
    bool remove;
};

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
};
} // namespace

Q_DECLARE_METATYPE(Operation)

class CalibrationStoreTest : public QObject
{
    Q_OBJECT
private slots:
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
        ScratchDatabase database;
        QVERIFY(database.isReady() && createCalibrationTables());
        // A second project beside it, which no operation on the first may touch.
        QVERIFY(CalibrationStore::save(project(Key, Numbers), channels(Key, Numbers)));
        QVERIFY(CalibrationStore::save(project(Other, Numbers), channels(Other, Numbers)));
        const QList<QStringList> before = storedRows();
        const QStringList otherPoints = channelPoints(Other);
        if (!trigger.isEmpty())
            QVERIFY(QSqlQuery().exec(trigger));

        Tool::Struct_Calibration changedProject = project(Key, Numbers);
        changedProject.Model = QStringLiteral("changed");
        QList<Tool::Struct_CalibrationData> refitted = channels(Key, Numbers);
        for (Tool::Struct_CalibrationData &record : refitted)
            record.CList << QStringLiteral("1.000000");
        const bool stored = operation == Operation::Save ? CalibrationStore::save(changedProject, refitted)
                            : operation == Operation::ReplaceChannels
                                ? CalibrationStore::replaceChannels(refitted)
                                : CalibrationStore::remove(project(Key, Numbers));
        QCOMPARE(stored, succeeds);
        if (!succeeds) {
            QCOMPARE(storedRows(), before);
            return;
        }
        QCOMPARE(channelPoints(Other), otherPoints);
        QCOMPARE(calibrationModel(Other), QStringLiteral("VQ20-RTD-V2"));
        const QStringList refittedPoints{"1.000000", "1.000000", "1.000000"};
        switch (operation) {
        case Operation::Save:
            QCOMPARE(calibrationModel(Key), QStringLiteral("changed"));
            QCOMPARE(channelPoints(Key), refittedPoints);
            break;
        case Operation::ReplaceChannels:
            QCOMPARE(calibrationModel(Key), QStringLiteral("VQ20-RTD-V2"));
            QCOMPARE(channelPoints(Key), refittedPoints);
            break;
        case Operation::Remove:
            QCOMPARE(calibrationModel(Key), QString());
            QCOMPARE(channelPoints(Key), (QStringList{"missing", "missing", "missing"}));
            break;
        }
    }
};

TOVREL_TEST_MAIN(CalibrationStoreTest)
#include "tst_calibrationstore.moc"
