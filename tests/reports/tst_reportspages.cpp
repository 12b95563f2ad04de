// Page 5 in the main window: registered by the library's one call, built and destroyed at every
// switch, also while a report export is running (the page cancels it and waits for its thread).
#include "Halvex.h"
#include "QCustomPlotL.h"
#include "ReportPageRig.h"
#include "ReportsPages.h"
#include "ScopedPacing.h"
#include "ScratchScene.h"
#include "TestMain.h"

#include <QPointer>
#include <QToolButton>

#include <optional>

using namespace tovrel::test;

namespace {

void show(Halvex &window, const char *button, int page)
{
    window.findChild<QToolButton *>(QString::fromLatin1(button))->click();
    QCOMPARE(window.currentPage(), page);
}

VerificationReport *reportPage(Halvex &window)
{
    show(window, "toolButton_VerificationReport", 5);
    return qobject_cast<VerificationReport *>(window.currentPageWidget());
}

// Stores a project of three channels with the given number of samples, once the main window has
// made the database, and switches the segmented export on for the next main window.
void prepare(int samples)
{
    Halvex window;
    QVERIFY(window.isStarted());
    Tool::Struct_Parameters project = reportProject(QStringLiteral("Oven 3"), {"℃", "℃", "%RH"});
    QList<Tool::Struct_ParametersData> rows = reportSamples(project, samples, [](int r, int c) {
        return QString::number(20 + c * 15 + 3 * qSin(r / 40.0 + c), 'f', 3);
    });
    QVERIFY(storeProject(project, rows));
    QVERIFY(Tool::modifySystemSetBool(QStringLiteral("Switch_ExportADvanced"), true));
}

} // namespace

class ReportsPagesTest : public QObject
{
    Q_OBJECT

private:
    std::optional<ScratchScene> m_scene;

private slots:
    void initTestCase()
    {
        tovrel::test::noSplash();
        RegisterReportsPages();
    }

    void init() { m_scene.emplace(); }
    void cleanup() { m_scene.reset(); }

    // Each round starts a long PDF export and switches away at once: the page goes, the export is
    // cancelled and leaves no file, and the next page starts afresh.
    void switchingAwayDuringAnExport()
    {
        prepare(6000);
        Halvex window;
        const QString path = QDir::current().filePath(QStringLiteral("r.pdf"));
        for (int round = 0; round < 3; ++round) {
            QPointer<VerificationReport> page = reportPage(window);
            QVERIFY(page);
            click(*page, projectTree(*page)->topLevelItem(0), Qt::Checked);
            page->onGrpMenuTriggered(menuAction(*page, QStringLiteral("查看项目")));
            m_scene->prompt.dialogs.enqueue(acceptExport(m_scene->prompt, QStringLiteral("PDF"), path));
            page->TimeOut_clicked();
            QCOMPARE(page->exportRun()->state(), ReportExportRun::State::Writing);
            show(window, "toolButton_SystemSet", 0);
            QVERIFY(page.isNull());
            QCOMPARE(filesIn(QDir::currentPath()).filter(QStringLiteral("r.pdf")), QStringList());
        }
        QCoreApplication::processEvents(); // results of the cancelled exports reach no page
        QVERIFY(!m_scene->prompt.wasShown(QStringLiteral("information"), QStringLiteral("报表生成成功!")));
        QVERIFY(!m_scene->prompt.wasShown(QStringLiteral("information"),
                                          QStringLiteral("数据异常，生成报表失败!")));
    }

    // Under a real display (xvfb-run) with TOVREL_SHOT_DIR set: the page with a project viewed.
    void screenshot()
    {
        const QString folder = qEnvironmentVariable("TOVREL_SHOT_DIR");
        if (folder.isEmpty())
            QSKIP("TOVREL_SHOT_DIR not set");
        prepare(600);
        Halvex window;
        window.show();
        VerificationReport *page = reportPage(window);
        QTreeWidgetItem *project = projectTree(*page)->topLevelItem(0);
        click(*page, project, Qt::Checked);
        click(*page, project->child(1), Qt::Unchecked);
        project->setExpanded(true);
        page->onGrpMenuTriggered(menuAction(*page, QStringLiteral("查看项目")));
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTest::qWait(300);
        QVERIFY(window.grab().save(folder + QStringLiteral("/report_page.png")));
    }
};

TOVREL_TEST_MAIN(ReportsPagesTest)
#include "tst_reportspages.moc"
