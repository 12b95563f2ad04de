#include "PageFactory.h"

#include "AboutUs.h"
#include "Halvex.h"
#include "Message.h"
#include "PlaceholderPage.h"
#include "Prompt.h"
#include "Struct_System.h"
#include "SystemSet.h"
#include "ViewLog.h"

#include <QCoreApplication>
#include <array>

namespace {

const char *const PageTitles[PageFactory::PageCount] = {
    QT_TRANSLATE_NOOP("Halvex", "系统设置"), QT_TRANSLATE_NOOP("Halvex", "设备支持"),
    QT_TRANSLATE_NOOP("Halvex", "设备管理"), QT_TRANSLATE_NOOP("Halvex", "设备设置"),
    QT_TRANSLATE_NOOP("Halvex", "通道校准"), QT_TRANSLATE_NOOP("Halvex", "采集报告"),
    QT_TRANSLATE_NOOP("Halvex", "通知管理"),
};

// The user manual's sections for what the main window opens: its pages in page order with the
// dialogs each opens, then the acquisition project's dialogs and the help tab's. Each name is the
// anchor of a section in the manual of every language; a page or dialog that comes into the table
// gets its line here.
const char *const HelpSections[] = {
    // pages 0 to 6 and the dialogs they open
    "SystemSet",
    "SystemSetFunction",
    "SystemSetDevice",
    "AcquisitionDevice",
    "AcquisitionTemp",
    "ChannelConfigAdd",
    "ChannelConfigBatch",
    "ChannelConfigDisplay",
    "ChannelConfigSet",
    "AcquisitionSet",
    "Calibration",
    "CalibrationScan",
    "CalibrationChannel",
    "CalibrationWork",
    "VerificationReport",
    "VerificationMerge",
    "VerificationReportExport",
    "ViewLog",
    // the acquisition project
    "ParametersMode",
    "ParametersChannel",
    "ParametersOnLine",
    "ParametersChart",
    "ParametersStatistics",
    "ParametersImport",
    // the help tab
    "Message",
    "AboutUs",
};

QWidget *placeholderPage(int page)
{
    return new PlaceholderPage(page);
}

// A command that no subsystem put into the table says so instead of opening dialogs. As with the
// placeholder pages, only the shell alone (its tests) meets it: the program's entry sets them all.
PageFactory::CommandRunner placeholderCommand(const char *title)
{
    return [title](Struct_System *, QWidget *parent) {
        Prompt::instance().information(parent, QCoreApplication::translate("Halvex", title),
                                       QCoreApplication::translate("PlaceholderPage", "此功能在本版本中尚未提供。"));
    };
}

// The page table: every page a placeholder until its real creator is set here (pages of this
// library) or through setPage (pages of other subsystems).
std::array<PageFactory::PageCreator, PageFactory::PageCount> &pages()
{
    static std::array<PageFactory::PageCreator, PageFactory::PageCount> table = [] {
        std::array<PageFactory::PageCreator, PageFactory::PageCount> defaults;
        for (int page = 0; page < PageFactory::PageCount; ++page)
            defaults[page] = [page](Struct_System *, Halvex *) { return placeholderPage(page); };
        defaults[0] = [](Struct_System *system, Halvex *window) -> QWidget * {
            auto *page = new SystemSet;
            page->SetData(system);
            QObject::connect(page, &SystemSet::SQListOpen_signals, window, &Halvex::SQListOpen_slots);
            QObject::connect(page, &SystemSet::SQListClose_signals, window, &Halvex::SQListClose_slots);
            QObject::connect(page, &SystemSet::Language_signals, window, &Halvex::Language_slots);
            return page;
        };
        defaults[6] = [](Struct_System *system, Halvex *) -> QWidget * {
            auto *page = new ViewLog;
            page->SetData(system);
            return page;
        };
        return defaults;
    }();
    return table;
}

std::array<PageFactory::CommandRunner, 3> &commands()
{
    static std::array<PageFactory::CommandRunner, 3> table = {
        placeholderCommand(QT_TRANSLATE_NOOP("Halvex", "数据采集")),
        [](Struct_System *, QWidget *parent) {
            Message dialog(parent);
            dialog.exec();
        },
        [](Struct_System *system, QWidget *parent) {
            AboutUs dialog(parent);
            dialog.SetVersion(system->Version);
            dialog.exec();
        },
    };
    return table;
}

} // namespace

void PageFactory::setPage(int page, PageCreator creator)
{
    if (page >= 0 && page < PageCount)
        pages()[page] = std::move(creator);
}

void PageFactory::setCommand(Command command, CommandRunner runner)
{
    commands()[static_cast<int>(command)] = std::move(runner);
}

QWidget *PageFactory::createPage(int page, Struct_System *system, Halvex *window)
{
    if (page < 0 || page >= PageCount)
        return nullptr;
    return pages()[page](system, window);
}

void PageFactory::runCommand(Command command, Struct_System *system, QWidget *parent)
{
    commands()[static_cast<int>(command)](system, parent);
}

QStringList PageFactory::helpSections()
{
    QStringList sections;
    for (const char *section : HelpSections)
        sections << QString::fromLatin1(section);
    return sections;
}

QString PageFactory::pageTitle(int page)
{
    if (page < 0 || page >= PageCount)
        return QString();
    return QCoreApplication::translate("Halvex", PageTitles[page]);
}
