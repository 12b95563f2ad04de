// Page 4 in the main window: registered by the library's one call, built at the switch with the
// stored calibration projects, and gone at the next switch.
#include "Calibration.h"
#include "CalibrationPages.h"
#include "Halvex.h"
#include "ScopedPacing.h"
#include "ScratchScene.h"
#include "TestMain.h"

#include <QPointer>
#include <QTreeWidget>
#include <optional>

using namespace tovrel::test;

class CalibrationPagesTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        noSplash();
        // Registered once for the whole test case, before any window exists, so each switch to
        // page 4 finds a calibration page to build.
        RegisterCalibrationPages();
    }

    void switchBuildsAndDestroysThePage()
    {
        ScratchScene scene;
        Halvex window;
        QVERIFY(window.isStarted());
        // One stored project holding two entries; the tree checks below expect it as one top-level
        // item with two children.
        QVERIFY(Tool::addCalibration({QStringLiteral("2026-12-13 08:00:00"),
                                      QStringLiteral("VQ20-RTD-V2"),
                                      QStringLiteral("SIM-1"),
                                      {"1", "2"}}));
        window.Calibration_clicked();
        QCOMPARE(window.currentPage(), 4);
        // The QPointer turns null when the page is deleted, which is how the last check sees the
        // page destroyed.
        QPointer<Calibration> page = qobject_cast<Calibration *>(window.currentPageWidget());
        QVERIFY(page);
        const auto *tree = page->findChild<QTreeWidget *>(QStringLiteral("treeWidget_Result"));
        QCOMPARE(tree->topLevelItemCount(), 1);
        QCOMPARE(tree->topLevelItem(0)->childCount(), 2);
        // Switching to another page must delete the calibration page, not just hide it.
        window.SystemSet_clicked();
        QVERIFY(!page);
    }
};

TOVREL_TEST_MAIN(CalibrationPagesTest)
#include "tst_calibrationpages.moc"
