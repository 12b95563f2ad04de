#pragma once
// The calibration page without the main window: a scratch database with the calibration tables,
// stored projects, a scripted prompt and the page built and handed the settings record.

#include "Calibration.h"
#include "CalibrationScan.h"
#include "CalibrationTables.h"
#include "DevicePageRig.h"
#include "ScratchDatabase.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>

namespace tovrel::test {

struct CalibrationPageRig : DevicePageRig<Calibration>
{
    explicit CalibrationPageRig(const QList<Tool::Struct_Collection> &connected = {})
        : DevicePageRig({}, {}, connected)
    {
        if (!createCalibrationTables())
            qFatal("no calibration tables");
    }

    // Stores a project with rows for the numbers listed in `stored` (all of them when empty).
    static void storeProject(const QString &key, const QStringList &numbers, const QStringList &methods,
                             QStringList stored = {})
    {
        Tool::addCalibration({key, QStringLiteral("VQ20-RTD-V2"), QStringLiteral("SIM-1"), numbers});
        if (stored.isEmpty())
            stored = numbers;
        for (int i = 0; i < numbers.size(); ++i) {
            if (stored.contains(numbers.at(i)))
                Tool::addCalibrationData(storedChannel(key, numbers.at(i), methods.value(i)));
        }
    }
    // Makes every statement of `kind` ("insert", "delete") on CalibrationData fail.
    static bool breakCalibrationData(const QString &kind)
    {
        return QSqlQuery().exec(QStringLiteral("create trigger broken before %1 on CalibrationData "
                                               "begin select raise(abort, 'broken'); end")
                                    .arg(kind));
    }
    static QList<QStringList> storedRows()
    {
        return queryRows(QStringLiteral("select * from CalibrationData order by Name, Number"));
    }

    QTreeWidget *tree() const { return widget<QTreeWidget>("treeWidget_Result"); }
    QTableWidget *results() const { return widget<QTableWidget>("tableWidget_Result"); }
    // Sets an item's mark as a click on its box does, then lets the page react to the click.
    void click(QTreeWidgetItem *item, Qt::CheckState state)
    {
        item->setCheckState(0, state);
        page->treeItemChanged(item, 0);
    }
    QTreeWidgetItem *channel(int project, int j) const { return tree()->topLevelItem(project)->child(j); }
    Qt::CheckState mark(int project) const { return tree()->topLevelItem(project)->checkState(0); }
    QStringList resultColumn(int column) const
    {
        QStringList texts;
        for (int row = 0; row < results()->rowCount(); ++row)
            texts << results()->item(row, column)->text();
        return texts;
    }
    void menu(const QString &text)
    {
        for (QAction *action : page->projectMenu()->actions()) {
            if (action->text() == text) {
                page->onGrpMenuTriggered(action);
                return;
            }
        }
        qFatal("no menu entry %s", qPrintable(text));
    }
    // Opens the context menu with a right click on the item's row, as a user does, and picks the
    // entry `text` in it with the keyboard.
    void rightClick(QTreeWidgetItem *item, const QString &text)
    {
        if (!page->isVisible()) {
            page->resize(1200, 700);
            page->show();
            QVERIFY(QTest::qWaitForWindowExposed(page.get()));
        }
        tree()->scrollToItem(item);
        QWidget *viewport = tree()->viewport();
        const QPoint at = tree()->visualItemRect(item).center();
        // From outside the page, so that the tree sees the mouse come in even where an earlier
        // page stood.
        QTest::mouseMove(page.get(), QPoint(-50, -50));
        QTest::mouseMove(viewport, at);
        QTRY_VERIFY(tree()->underMouse());
        QTest::mousePress(viewport, Qt::RightButton, {}, at);
        QTimer picker;
        bool picked = false;
        QObject::connect(&picker, &QTimer::timeout, [&picker, &picked, &text] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            if (!menu)
                return;
            picker.stop();
            for (QAction *action : menu->actions()) {
                if (action->text() == text)
                    menu->setActiveAction(action);
            }
            picked = menu->activeAction() && menu->activeAction()->text() == text;
            QTest::keyClick(menu, picked ? Qt::Key_Return : Qt::Key_Escape);
        });
        picker.start(10);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
        QApplication::sendEvent(viewport, &event);
        QTest::mouseRelease(viewport, Qt::RightButton, {}, at);
        QVERIFY2(picked, qPrintable(text));
    }
};

// A connection dialog handler: points the editors at `address`:`port` (network) or the path
// (serial, port 0) or the Bluetooth name (port -1), tests, waits for the report and closes.
inline std::function<int(QDialog *)> testConnection(const QString &address, int port)
{
    return [address, port](QDialog *dialog) {
        auto *scan = qobject_cast<CalibrationScan *>(dialog);
        auto *kind = scan->findChild<QComboBox *>(QStringLiteral("comboBox_Communication"));
        if (port > 0) {
            kind->setCurrentText(QStringLiteral("网络"));
            scan->findChild<QLineEdit *>(QStringLiteral("lineEdit_Com"))->setText(address);
            scan->findChild<QLineEdit *>(QStringLiteral("lineEdit_BaudRate"))->setText(QString::number(port));
        } else {
            scan->findChild<QComboBox *>(QStringLiteral("comboBox_Com"))->setEditText(address);
        }
        scan->findChild<QPushButton *>(QStringLiteral("pushButton_Scan"))->click();
        QElapsedTimer timer;
        timer.start();
        while (scan->isTesting() && timer.elapsed() < 15000)
            QTest::qWait(10);
        return int(QDialog::Rejected);
    };
}

} // namespace tovrel::test
