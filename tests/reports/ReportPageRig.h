#pragma once
// ReportPageRig: the report page's surroundings without the main window (a scratch database, a
// scripted prompt, a settings record), projects stored through Tool, and the user's steps on the
// page: ticking tree items as a click does, viewing, choosing from the project menu opened on a
// row, and answering the report export's options dialog.

#include "ReportFixture.h"
#include "ScratchDatabase.h"
#include "ScriptedPrompt.h"
#include "Struct_System.h"
#include "VerificationReport.h"
#include "VerificationReportExport.h"

#include <QComboBox>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>
#include <QTreeWidget>

#include <memory>

namespace tovrel::test {

// A click on an item's box: its new state, then the page's reaction.
inline void click(VerificationReport &page, QTreeWidgetItem *item, Qt::CheckState state)
{
    item->setCheckState(0, state);
    page.treeItemChanged(item, 0);
}

inline QTreeWidget *projectTree(const VerificationReport &page)
{
    return page.findChild<QTreeWidget *>(QStringLiteral("treeWidget_Device"));
}

// The page's project-menu action with the given text.
inline QAction *menuAction(const VerificationReport &page, const QString &text)
{
    for (QAction *action : page.findChildren<QAction *>()) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

// Answers the options dialog: the format, the path, a remark, the print interval, OK.
inline std::function<int(QDialog *)> acceptExport(ScriptedPrompt &prompt, const QString &format,
                                                  const QString &path,
                                                  const QString &print = QStringLiteral("1"))
{
    return [&prompt, format, path, print](QDialog *dialog) {
        auto *options = qobject_cast<VerificationReportExport *>(dialog);
        if (!options)
            return int(QDialog::Rejected);
        options->findChild<QComboBox *>(QStringLiteral("comboBox_Format"))->setCurrentText(format);
        prompt.paths.enqueue(path);
        options->Route_clicked();
        options->findChild<QLineEdit *>(QStringLiteral("lineEdit_TimeRemarks1"))
            ->setText(QStringLiteral("全程"));
        options->findChild<QLineEdit *>(QStringLiteral("lineEdit_Interval"))->setText(print);
        options->OK_clicked();
        return options->result();
    };
}

class ReportPageRig
{
public:
    ReportPageRig()
    {
        system.DataAccuracy = 2;
        system.Switch_ExportADvanced = true;
    }

    // Stores the project with the samples given (none for a project without samples).
    void store(Tool::Struct_Parameters project, QList<Tool::Struct_ParametersData> samples)
    {
        QVERIFY(storeProject(project, samples));
    }

    VerificationReport &build()
    {
        page = std::make_unique<VerificationReport>();
        page->SetData(&system);
        return *page;
    }

    // Ticks the project at tree position index, every channel but those given.
    void tick(int index, const QList<int> &unchecked = {})
    {
        QTreeWidgetItem *project = projectTree(*page)->topLevelItem(index);
        click(*page, project, Qt::Checked);
        for (int channel : unchecked)
            click(*page, project->child(channel), Qt::Unchecked);
    }

    void view(int index, const QList<int> &unchecked = {})
    {
        tick(index, unchecked);
        page->onGrpMenuTriggered(menuAction(*page, QStringLiteral("查看项目")));
    }

    void show()
    {
        page->resize(1000, 700);
        page->show();
        QVERIFY(QTest::qWaitForWindowExposed(page.get()));
    }

    // A right click on the row of the project at tree position index, then the action with the
    // given text chosen in the menu that opens there.
    void chooseFromMenu(int index, const QString &text)
    {
        show();
        QTreeWidget *tree = projectTree(*page);
        const QPoint inView = tree->visualItemRect(tree->topLevelItem(index)).center();
        QTest::mouseClick(tree->viewport(), Qt::RightButton, Qt::NoModifier, inView);
        auto *menu = page->findChild<QMenu *>();
        // Runs inside the menu's own event loop, once it is open.
        QTimer::singleShot(0, menu, [menu, action = menuAction(*page, text)] {
            menu->setActiveAction(action);
            QTest::keyClick(menu, Qt::Key_Return);
        });
        const QPoint at = tree->viewport()->mapTo(page.get(), inView);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, page->mapToGlobal(at));
        QApplication::sendEvent(page.get(), &event);
    }

    ScratchDatabase database; // first: the working directory of everything else
    ScriptedPrompt prompt;
    Struct_System system;
    std::unique_ptr<VerificationReport> page;
};

} // namespace tovrel::test
