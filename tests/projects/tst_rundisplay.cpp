// What a run shows on its display tick, without the window: per project a chart and a statistics
// page fed the newest sample of each tick, and the limit notices of the tick's samples as audit
// rows, on a scratch database and a manual clock.
#include "ManualClock.h"
#include "ParametersChart.h"
#include "ParametersStatistics.h"
#include "RunDisplay.h"
#include "RunPlan.h"
#include "RunTable.h"
#include "ScopedAuditQueue.h"
#include "ScratchDatabase.h"
#include "Struct_System.h"
#include "TestMain.h"

#include <QTableView>

using tovrel::test::ManualClock;

namespace {

const QDate Day(2026, 3, 1);

struct Sample
{
    QDateTime Time;
    QList<QList<double>> Values;
};

QDateTime at(int minute, int second)
{
    return QDateTime(Day, QTime(10, minute, second));
}

Struct_ParametersChannel channel(quint32 device, const QString &number, const QString &unit,
                                 bool watchHigh = false)
{
    Struct_ParametersChannel entry;
    entry.Device = device;
    entry.Channel = number;
    entry.DisplayUnit = unit;
    entry.HighNotify = watchHigh;
    entry.High = 30;
    return entry;
}

// A plan of the projects' channels, each list one project, shown to one decimal.
RunPlan planOf(const QList<QList<Struct_ParametersChannel>> &projects)
{
    RunPlan plan;
    plan.dataAccuracy = 1;
    for (const QList<Struct_ParametersChannel> &channels : projects) {
        for (Struct_ParametersChannel entry : channels) {
            entry.Project = plan.projectNames.size();
            plan.channels << entry;
        }
        plan.projectNames << QStringLiteral("P%1").arg(plan.projectNames.size() + 1);
    }
    return plan;
}

// The first cell of each row of a page's table, and its row count.
QStringList times(QWidget *page)
{
    const QAbstractItemModel *model = page->findChild<QTableView *>()->model();
    QStringList texts;
    for (int row = 0; row < model->rowCount(); ++row)
        texts << model->index(row, 0).data().toString();
    return texts;
}

QString cell(QWidget *page, int row, int column)
{
    return page->findChild<QTableView *>()->model()->index(row, column).data().toString();
}

QStringList auditTexts()
{
    QList<Tool::Struct_AuditLog> rows;
    Tool::getAuditLog(rows, QString(), QString(), QString());
    QStringList texts;
    for (const Tool::Struct_AuditLog &row : rows)
        texts << row.Time.mid(11) + " " + row.Content;
    return texts;
}

} // namespace

class TestRunDisplay : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        m_database = std::make_unique<tovrel::test::ScratchDatabase>();
        QVERIFY(m_database->isReady());
        m_audit = std::make_unique<tovrel::test::ScopedAuditQueue>();
        m_settings = Struct_System();
        m_settings.EmailInterval = 10;
        m_settings.EmailAutoTrigger = false;
    }
    void cleanup()
    {
        m_audit.reset();
        m_database.reset();
    }

    // Three samples in one tick, the second too high: one batch from the second; the pages get
    // the third, and only it. The next batch waits for the notice interval.
    void newestToThePagesOneBatchATick()
    {
        ManualClock clock(at(0, 0));
        QWidget window;
        RunDisplay display(&m_settings, planOf({{channel(0, "1", "℃", true), channel(0, "2", "℃")}}),
                           &window);
        clock.set(at(0, 3));
        display.Display(
            QList<Sample>{{at(0, 0), {{20, 21}}}, {at(0, 1), {{35, 21}}}, {at(0, 2), {{40, 22}}}});
        QCOMPARE(times(display.chartPage(0)), QStringList{RunTable::time(at(0, 2))});
        QCOMPARE(times(display.statisticsPage(0)), QStringList{RunTable::time(at(0, 2))});
        QCOMPARE(cell(display.chartPage(0), 0, 1), QStringLiteral("40.0"));
        QTRY_COMPARE(m_audit->queue.waiting(), 0);
        QCOMPARE(auditTexts(), QStringList{"10:00:03 1-1 高于上限:35.000"});
        clock.set(at(9, 59));
        display.Display(QList<Sample>{{at(9, 58), {{36, 22}}}});
        clock.set(at(10, 3));
        display.Display(QList<Sample>{{at(10, 2), {{37, 22}}}});
        QTRY_COMPARE(m_audit->queue.waiting(), 0);
        QCOMPARE(auditTexts(), QStringList({"10:00:03 1-1 高于上限:35.000", "10:10:03 1-1 高于上限:37.000"}));
        QCOMPARE(times(display.chartPage(0)).size(), 3);
        // A tick that took nothing shows nothing.
        display.Display(QList<Sample>{});
        QCOMPARE(times(display.chartPage(0)).size(), 3);
    }

    // No channel watched: nothing examined, the pages are still fed.
    void unwatchedChannelsStillShown()
    {
        ManualClock clock(at(0, 0));
        QWidget window;
        RunDisplay display(&m_settings, planOf({{channel(0, "1", "℃"), channel(0, "2", "%RH")}}), &window);
        display.Display(QList<Sample>{{at(0, 1), {{1000, 50}}}});
        QTRY_COMPARE(m_audit->queue.waiting(), 0);
        QCOMPARE(auditTexts(), QStringList{});
        QCOMPARE(times(display.chartPage(0)).size(), 1);
        QCOMPARE(display.statisticsPage(0)->findChild<QTableView *>()->model()->columnCount(), 1 + 18);
    }

    // Two projects: each project's pages get its own values; one batch names project 1 first.
    void twoProjects()
    {
        ManualClock clock(at(0, 0));
        QWidget window;
        RunDisplay display(
            &m_settings,
            planOf({{channel(0, "1", "℃", true)}, {channel(1, "7", "℃", true), channel(1, "8", "℃")}}),
            &window);
        QCOMPARE(display.projectCount(), 2);
        clock.set(at(0, 2));
        display.Display(QList<Sample>{{at(0, 1), {{31}, {32, 5}}}});
        QTRY_COMPARE(m_audit->queue.waiting(), 0);
        QCOMPARE(auditTexts(), QStringList({"10:00:02 1-1 高于上限:31.000", "10:00:02 2-7 高于上限:32.000"}));
        QCOMPARE(cell(display.chartPage(0), 0, 1), QStringLiteral("31.0"));
        QCOMPARE(cell(display.chartPage(1), 0, 2), QStringLiteral("5.0"));
        QCOMPARE(cell(display.statisticsPage(1), 0, 4), QStringLiteral("2-8"));
        QCOMPARE(display.chartPage(1)->parent(), &window);
    }

private:
    std::unique_ptr<tovrel::test::ScratchDatabase> m_database;
    // The notices' rows go through the program's audit queue, as in the program.
    std::unique_ptr<tovrel::test::ScopedAuditQueue> m_audit;
    Struct_System m_settings;
};

TOVREL_TEST_MAIN(TestRunDisplay)
#include "tst_rundisplay.moc"
