// One verdict on a channel's points wherever they are judged: the run, a continued run ("继续校准"),
// the page's recalculation ("重新计算") and the INI export, against the simulated field and logger
// and the page on the run's database. A revisited set-point is one temperature however far the
// field came to rest from its first visit, so a plan one temperature short is refused in all four
// places alike. A database from before set-points were kept opens, recalculates and exports by
// the 0.1 °C margin, as it did.
#include "Calibration.h"
#include "CalibrationMath.h"
#include "CalibrationRig.h"
#include "DevicePageRig.h"
#include "ScriptedPrompt.h"
#include "TestMain.h"
#include "ToolSqlUp.h"

#include <QMenu>
#include <QSettings>
#include <QSqlQuery>
#include <QTextCodec>
#include <QTreeWidget>

using namespace tovrel::test;
using Link = SimEndpoint::Link;

namespace {
const QString Refused = QStringLiteral("以下通道的校准数据无法拟合，系数未写入：1");
const QString Exported = QStringLiteral("数据导出成功！");

// Whether a run said it refused channel 1.
bool runRefused(const RunWatch &watch)
{
    return watch.incompleteTexts().contains(Refused);
}

RigChannel channelFor(const QString &range)
{
    if (range == QLatin1String("CVD"))
        return {SensorTruth::platinum(100.0, 0.05), range};
    return {SensorTruth::thermistor(10000.0, 3950.0, 0.02), range};
}

// The page on the database at hand, its first project ticked.
struct PageOnDatabase
{
    explicit PageOnDatabase(Struct_System &settings)
    {
        page.SetData(&settings);
        QTreeWidgetItem *project = page.findChild<QTreeWidget *>()->topLevelItem(0);
        project->setCheckState(0, Qt::Checked);
        page.treeItemChanged(project, 0);
    }
    void menu(const QString &text)
    {
        for (QAction *action : page.projectMenu()->actions()) {
            if (action->text() == text)
                page.onGrpMenuTriggered(action);
        }
    }
    // Exports to `file`; the message the page gave.
    QString exportTo(const QString &file)
    {
        prompt.paths << QDir::current().absoluteFilePath(file);
        menu(QStringLiteral("Ini导出"));
        return prompt.lastText();
    }

    ScriptedPrompt prompt;
    Calibration page;
};

// The old calibration channel table, as versions before set-points were kept made it.
bool createOldChannelTable()
{
    QStringList columns{"Name TEXT NOT NULL"};
    for (const char *name : {"Number", "Type", "Range", "Wire", "A", "B", "C", "D", "R0", "A4", "B4",
                             "Offset_M", "Offset_B", "Parameter1", "Parameter2", "CList", "DList"})
        columns << QLatin1String(name) + QStringLiteral(" TEXT");
    return QSqlQuery().exec(QStringLiteral("CREATE TABLE CalibrationData(%1)").arg(columns.join(',')));
}

bool insertOldRow(const Tool::Struct_CalibrationData &r)
{
    QSqlQuery insert;
    insert.prepare(
        QStringLiteral("insert into CalibrationData values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"));
    const QStringList values{r.Name,
                             r.Number,
                             r.Type,
                             r.Range,
                             r.Wire,
                             r.A,
                             r.B,
                             r.C,
                             r.D,
                             r.R0,
                             r.A4,
                             r.B4,
                             r.Offset_M,
                             r.Offset_B,
                             r.Parameter1,
                             r.Parameter2,
                             r.CList.join(','),
                             r.DList.join(',')};
    for (int i = 0; i < values.size(); ++i)
        insert.bindValue(i, values.at(i));
    return insert.exec();
}
} // namespace

class PointVerdictTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { shortCalibrationPauses(); }

    // Set-points of a plan, where the field comes to rest at each visit (the revisit of 0 °C 0.3 K
    // or a few millikelvin off), and whether the channel is refused.
    void sameVerdictEverywhere_data()
    {
        QTest::addColumn<QString>("range");
        QTest::addColumn<QList<double>>("points");
        QTest::addColumn<QList<double>>("restOffsets");
        QTest::addColumn<bool>("refused");
        QTest::newRow("CVD 0;100;0, revisit 0.3 K off")
            << "CVD" << QList<double>{0, 100, 0} << QList<double>{0, 0, 0.3} << true;
        QTest::newRow("CVD 0;100;0, revisit 1 and 4 mK")
            << "CVD" << QList<double>{0, 100, 0} << QList<double>{0.001, 0, 0.004} << true;
        QTest::newRow("R(T) 0;25;50;0, revisit 0.3 K off")
            << "R(T)" << QList<double>{0, 25, 50, 0} << QList<double>{0, 0, 0, 0.3} << true;
        QTest::newRow("T(R) 0;25;50;0, revisit 0.3 K off")
            << "T(R)" << QList<double>{0, 25, 50, 0} << QList<double>{0, 0, 0, 0.3} << true;
        QTest::newRow("CVD 0;100;200;0, revisit 0.3 K off")
            << "CVD" << QList<double>{0, 100, 200, 0} << QList<double>{0, 0, 0, 0.3} << false;
        QTest::newRow("R(T) 0;25;50;75;0, revisit 0.3 K off")
            << "R(T)" << QList<double>{0, 25, 50, 75, 0} << QList<double>{0, 0, 0, 0, 0.3} << false;
    }
    void sameVerdictEverywhere()
    {
        QFETCH(QString, range);
        QFETCH(QList<double>, points);
        QFETCH(QList<double>, restOffsets);
        QFETCH(bool, refused);
        const QList<RigChannel> channels{channelFor(range)};
        const QStringList previous = previousCoefficients();
        QMap<QString, bool> verdicts; // place -> refused
        {
            // The run, then the page on what it stored: the export, and a recalculation of the
            // points from the coefficients the channel had before.
            CalibrationRig rig(QStringLiteral("Brasel-R"), Link::Tcp, channels, points);
            {
                QMutexLocker lock(&rig.fieldState->mutex);
                rig.fieldState->restOffsets = restOffsets;
            }
            RunWatch watch(rig.plan());
            watch.run->start();
            QVERIFY(runsTo(watch));
            QCOMPARE(watch.run->state(), CalibrationRun::State::Finished);
            verdicts.insert(QStringLiteral("run"), runRefused(watch));
            const QStringList setpoints = rig.stored(0).SList;
            QCOMPARE(setpoints.size(), points.size());
            QVERIFY(!setpoints.contains(QString()));

            PageOnDatabase page(rig.settings);
            verdicts.insert(QStringLiteral("INI export"),
                            page.exportTo(QStringLiteral("run.ini")) != Exported);

            Tool::Struct_CalibrationData before = rig.stored(0);
            before.A = previous.at(0), before.B = previous.at(1), before.C = previous.at(2);
            before.D = previous.at(3), before.R0 = previous.at(4);
            QVERIFY(CalibrationStore::replaceChannels({before}));
            page.menu(QStringLiteral("重新计算"));
            verdicts.insert(QStringLiteral("recalculation"), rig.stored(0).A == previous.at(0));
            QCOMPARE(rig.stored(0).SList, setpoints);
        }
        // A run ended after two points, continued from what it stored.
        CalibrationRig rig(QStringLiteral("Brasel-R"), Link::Tcp, channels, points);
        {
            QMutexLocker lock(&rig.fieldState->mutex);
            rig.fieldState->restOffsets = restOffsets;
        }
        {
            RunWatch first(rig.plan());
            CalibrationRun *run = first.run.get();
            QObject::connect(
                run, &CalibrationRun::pointCollected, run,
                [run](int index) {
                    if (index == 1)
                        run->finish();
                },
                Qt::DirectConnection);
            run->start();
            QVERIFY(runsTo(first));
        }
        QCOMPARE(rig.stored(0).CList.size(), 2);
        rig.settings.CalibrationResults = {rig.stored(0)};
        RunWatch continued(rig.plan());
        continued.run->start();
        QVERIFY(runsTo(continued));
        QCOMPARE(continued.run->state(), CalibrationRun::State::Finished);
        QCOMPARE(rig.stored(0).CList.size(), points.size());
        // The continued run's set-points joined to the first run's, one per point.
        QCOMPARE(rig.stored(0).SList.size(), points.size());
        QVERIFY(!rig.stored(0).SList.contains(QString()));
        verdicts.insert(QStringLiteral("continued run"), runRefused(continued));
        QStringList seen;
        for (auto v = verdicts.cbegin(); v != verdicts.cend(); ++v)
            seen << v.key() + (v.value() ? QStringLiteral(": refused") : QStringLiteral(": written"));
        QCOMPARE(verdicts.size(), 4);
        QVERIFY2(verdicts.keys(!refused).isEmpty(), qPrintable(seen.join(QStringLiteral(", "))));
    }

    // A database made before set-points were kept: the start-up leaves its channel table as it is,
    // its rows read without set-points and are judged by the 0.1 °C margin as before. A CVD channel at 0, 100
    // and 200 °C, and one at 0, 100 and a revisit of 0 °C read 0.3 K apart (three temperatures by
    // the margin), each stored with its fit: both recalculate to what they hold and export.
    void oldDatabaseKeepsTodaysRule()
    {
        DevicePageRig<Calibration> rig({});
        const QString key = QStringLiteral("2026-12-01 09:00:00");
        QVERIFY(ToolSchema::createTable(QSqlDatabase::database(), QStringLiteral("Calibration")));
        QVERIFY(createOldChannelTable());
        QVERIFY(
            Tool::addCalibration({key, QStringLiteral("VQ20-RTD-V2"), QStringLiteral("OLD-1"), {"1", "3"}}));
        const SensorTruth sensor = SensorTruth::platinum(100.0, 0.0);
        const QList<QList<double>> plans{{0.0, 100.0, 200.0}, {0.0, 100.0, 0.3}};
        QList<Tool::Struct_CalibrationData> stored;
        for (int i = 0; i < plans.size(); ++i) {
            Tool::Struct_CalibrationData record;
            record.Name = key;
            record.Number = QString::number(1 + 2 * i);
            record.Type = Vocabulary::Platinum;
            record.Range = Vocabulary::PlatinumCvd;
            record.Wire = Vocabulary::FourWire;
            record.Offset_M = QStringLiteral("1");
            record.Offset_B = QStringLiteral("0");
            for (double t : plans.at(i)) {
                record.CList << QString::number(t, 'f', 6);
                record.DList << QString::number(sensor.resistance(t), 'f', 8);
            }
            QVERIFY(CalibrationMath::FitChannel(record));
            QVERIFY(insertOldRow(record));
            stored << record;
        }

        ToolSqlUp().IsUpDataV2_0_4();
        const QList<QStringList> rows = queryRows(QStringLiteral("select * from CalibrationData"));
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows.first().size(), 18);
        QCOMPARE(queryRows(QStringLiteral("select * from CalibrationSetpoints")).size(), 0);
        rig.build();
        QTreeWidgetItem *project = rig.widget<QTreeWidget>("treeWidget_Result")->topLevelItem(0);
        project->setCheckState(0, Qt::Checked);
        rig.page->treeItemChanged(project, 0);
        const auto menu = [&rig](const QString &text) {
            for (QAction *action : rig.page->projectMenu()->actions()) {
                if (action->text() == text)
                    rig.page->onGrpMenuTriggered(action);
            }
        };
        menu(QStringLiteral("重新计算"));
        QCOMPARE(rig.prompt.shown.size(), 0); // stored, nothing to say
        for (const Tool::Struct_CalibrationData &record : qAsConst(stored)) {
            Tool::Struct_CalibrationData now;
            QVERIFY(Tool::getCalibrationData(now, key, record.Number));
            QCOMPARE(now.R0, record.R0);
            QCOMPARE(now.A, record.A);
            QCOMPARE(now.B, record.B);
        }

        rig.prompt.paths << QDir::current().absoluteFilePath(QStringLiteral("old.ini"));
        menu(QStringLiteral("Ini导出"));
        QCOMPARE(rig.prompt.lastText(), Exported);
        QSettings back(QStringLiteral("old.ini"), QSettings::IniFormat);
        back.setIniCodec(QTextCodec::codecForName("UTF-8"));
        const QStringList r0 = back.value(QStringLiteral("Standardizer/R0_C4")).toStringList();
        // An entry per exported channel, with the channels' numbers.
        QCOMPARE(r0, (QStringList{stored.at(0).R0, stored.at(1).R0}));
        QCOMPARE(back.value(QStringLiteral("Standardizer/Channels")).toStringList(),
                 (QStringList{stored.at(0).Number, stored.at(1).Number}));
    }
};

TOVREL_TEST_MAIN(PointVerdictTest)
#include "tst_pointverdict.moc"
