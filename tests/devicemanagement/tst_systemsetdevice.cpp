// The supported-models page: its boxes in their grid, checked from "config.ini", the select-all
// button, and what leaving the page writes back, the older names without a box included.
#include "CollectionRegistry.h"
#include "DevicePageRig.h"
#include "SystemSetDevice.h"
#include "TestMain.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QPushButton>

using namespace tovrel::test;

namespace {

using Rig = DevicePageRig<SystemSetDevice>;

// Box 1 is named "checkBox" and each later box "checkBox_<k>", so box(rig, 2) looks up
// "checkBox_2"; k counts from 1, as in the display order.
QCheckBox *box(const Rig &rig, int k)
{
    return k == 1 ? rig.widget<QCheckBox>("checkBox")
                  : rig.widget<QCheckBox>(QStringLiteral("checkBox_%1").arg(k).toLatin1().constData());
}

// Walks boxes 1 to 45 in order and keeps the labels of the checked ones, so the result comes out
// in display order whatever order the boxes were checked in.
QStringList checkedNames(const Rig &rig)
{
    QStringList names;
    for (int k = 1; k <= 45; ++k) {
        if (box(rig, k)->isChecked())
            names << box(rig, k)->text();
    }
    return names;
}

// Destroys the page through its owning pointer; every check of what was written back runs only
// after this call.
void leave(Rig &rig)
{
    rig.page.reset();
}

} // namespace

class SystemSetDeviceTest : public QObject
{
    Q_OBJECT

private slots:
    // Box k must sit at row (k-1)%9 and column (k-1)/9, so the 45 boxes fill five columns of nine
    // from top to bottom; box 25 lands at row 6, column 2. The select-all button then takes row 9,
    // column 4, under the last column.
    void layout()
    {
        // Nothing stored: the layout and labels do not depend on config.
        Rig rig({});
        rig.build();
        QCOMPARE(rig.page->windowTitle(), QStringLiteral("设备支持"));
        QCOMPARE(rig.page->size(), QSize(857, 615));
        auto *group = rig.widget<QGroupBox>("groupBox");
        QCOMPARE(group->title(), QStringLiteral("支持的设备"));
        auto *grid = qobject_cast<QGridLayout *>(group->layout());
        QVERIFY(grid);
        const QStringList models = GetCollectionModels();
        for (int k = 1; k <= 45; ++k) {
            QCheckBox *check = box(rig, k);
            QCOMPARE(check->text(), models.at(k - 1));
            int row = -1, column = -1, rowSpan = 0, columnSpan = 0;
            grid->getItemPosition(grid->indexOf(check), &row, &column, &rowSpan, &columnSpan);
            QCOMPARE(row, (k - 1) % 9);
            QCOMPARE(column, (k - 1) / 9);
        }
        int row = -1, column = -1, rowSpan = 0, columnSpan = 0;
        grid->getItemPosition(grid->indexOf(rig.widget<QPushButton>("pushButton")), &row, &column, &rowSpan,
                              &columnSpan);
        QCOMPARE(row, 9);
        QCOMPARE(column, 4);
    }

    // Each row gives the stored list, the names checked on opening and the list leaving writes.
    // "other order" shows that checking and writing follow box order rather than stored order, and
    // "stored twice" shows that a duplicate ends as one box and one name.
    void visit_data()
    {
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QStringList>("checked");
        QTest::addColumn<QStringList>("written");
        QTest::newRow("missing file") << QStringList() << QStringList() << QStringList();
        QTest::newRow("display order") << QStringList{"KV40", "VQ30", "KV70-RTD"}
                                       << QStringList{"KV40", "VQ30", "KV70-RTD"}
                                       << QStringList{"KV40", "VQ30", "KV70-RTD"};
        QTest::newRow("other order") << QStringList{"VQ80", "PN3A", "KV40-TC"} << QStringList{"KV40-TC", "PN3A", "VQ80"}
                                     << QStringList{"KV40-TC", "PN3A", "VQ80"};
        QTest::newRow("stored twice") << QStringList{"VQ30", "VQ30"} << QStringList{"VQ30"} << QStringList{"VQ30"};
        // Names without a box stay behind the checked ones, in their stored order.
        QTest::newRow("older names kept") << QStringList{"VQ90", "VQ30", "KV40-NTC", "VQ20-NTC"}
                                          << QStringList{"VQ30"}
                                          << QStringList{"VQ30", "VQ90", "KV40-NTC", "VQ20-NTC"};
        // No stored name has a box, so nothing opens checked, yet leaving still writes the older
        // name back.
        QTest::newRow("only older names") << QStringList{"KV40-NTC"} << QStringList() << QStringList{"KV40-NTC"};
    }

    // Opening and leaving the page without touching anything.
    void visit()
    {
        QFETCH(QStringList, stored);
        QFETCH(QStringList, checked);
        QFETCH(QStringList, written);
        // The stored list is in place before build, so the page reads it while it is being built.
        Rig rig(stored);
        rig.build();
        QCOMPARE(checkedNames(rig), checked);
        leave(rig);
        QCOMPARE(storedEnabledModels(), written);
    }

    // A visit no longer makes a device stored under an older name unselectable.
    void olderNameStaysEnabled()
    {
        // KV40-NTC has no box on the page; the registry must still return it after the page has
        // written its list.
        Rig rig({"VQ30", "KV40-NTC"});
        rig.build();
        leave(rig);
        QCOMPARE(GetEnabledCollectionModels(), QStringList({"VQ30", "KV40-NTC"}));
    }

    void checkingWritesDisplayOrder()
    {
        Rig rig({"VQ80"});
        rig.build();
        // Indices follow the display order: 41 is VQ80, 25 VQ30, 1 KV40, 45 KV70-RTD.
        box(rig, 41)->setChecked(false); // VQ80
        box(rig, 25)->setChecked(true);  // VQ30
        box(rig, 1)->setChecked(true);   // KV40
        box(rig, 45)->setChecked(true);  // KV70-RTD
        leave(rig);
        // Written in box order (1, 25, 45), not in the order the boxes were checked.
        QCOMPARE(storedEnabledModels(), QStringList({"KV40", "VQ30", "KV70-RTD"}));
    }

    // Each click flips the label between "全选" and "取消全选" and checks or clears every box to match.
    void selectAll()
    {
        Rig rig({"VQ30"});
        rig.build();
        QPushButton *button = rig.widget<QPushButton>("pushButton");
        QCOMPARE(button->text(), QStringLiteral("全选"));
        button->click();
        QCOMPARE(button->text(), QStringLiteral("取消全选"));
        QCOMPARE(checkedNames(rig), GetCollectionModels());
        // The label does not follow boxes changed one by one.
        box(rig, 3)->setChecked(false);
        QCOMPARE(button->text(), QStringLiteral("取消全选"));
        button->click();
        QCOMPARE(button->text(), QStringLiteral("全选"));
        QVERIFY(checkedNames(rig).isEmpty());
        // The third click checks every box again, so leaving writes all 45 names.
        button->click();
        leave(rig);
        QCOMPARE(storedEnabledModels(), GetCollectionModels());
    }

    // Every box cleared: the list is empty, and the registry offers all models again.
    void allCleared()
    {
        // Boxes 25 and 29 are VQ30 and VQ70, the only stored names, so clearing them leaves
        // nothing checked.
        Rig rig({"VQ30", "VQ70"});
        rig.build();
        box(rig, 25)->setChecked(false);
        box(rig, 29)->setChecked(false);
        leave(rig);
        QCOMPARE(storedEnabledModels(), QStringList());
        // An empty stored list makes the registry offer every model and write the full list into
        // config, which the next line reads back.
        QCOMPARE(GetEnabledCollectionModels(), GetCollectionModels());
        QCOMPARE(storedEnabledModels(), GetCollectionModels());
    }

    // The older names have no box to clear: they stay enabled.
    void allClearedKeepsOlderNames()
    {
        Rig rig({"VQ30", "KV40-NTC"});
        rig.build();
        // The first click checks every box and the second clears them all, so only the name
        // without a box is left to write.
        rig.widget<QPushButton>("pushButton")->click();
        rig.widget<QPushButton>("pushButton")->click();
        leave(rig);
        QCOMPARE(storedEnabledModels(), QStringList{"KV40-NTC"});
        // The stored list is not empty, so the registry returns just that name rather than every
        // model.
        QCOMPARE(GetEnabledCollectionModels(), QStringList{"KV40-NTC"});
    }
};

TOVREL_TEST_MAIN(SystemSetDeviceTest)
#include "tst_systemsetdevice.moc"
