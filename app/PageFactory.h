#pragma once
// PageFactory: what the main window shows for each page number and runs for each of its modal
// commands. Every entry starts as a placeholder; the real pages take their place one line each:
//   - pages of this library (settings 0, audit log 6) and the about and contact dialogs: in the
//     default table of PageFactory.cpp;
//   - pages and dialogs of the other subsystems (pages 1-5, the acquisition project chain): set
//     by the program's entry, which links those subsystems, before the main window is built.
// A page creator builds the page without parent, gives it the settings record and connects what
// it needs of the main window; the main window owns the page until the next page switch.

#include <QString>
#include <QStringList>
#include <functional>

class Halvex;
class QWidget;
struct Struct_System;

class PageFactory
{
public:
    using PageCreator = std::function<QWidget *(Struct_System *system, Halvex *window)>;
    // Runs a modal command to its end; parent is the main window.
    using CommandRunner = std::function<void(Struct_System *system, QWidget *parent)>;

    enum class Command { Parameters, Message, AboutUs };

    static constexpr int PageCount = 7;

    static void setPage(int page, PageCreator creator);
    static void setCommand(Command command, CommandRunner runner);

    // The page for 0..PageCount-1, or nullptr for any other number.
    static QWidget *createPage(int page, Struct_System *system, Halvex *window);
    static void runCommand(Command command, Struct_System *system, QWidget *parent);

    // The translated title of a page ("系统设置", "设备支持", ...); empty for other numbers.
    static QString pageTitle(int page);

    // The anchors of the user manual's sections on the pages and dialogs the main window opens;
    // every language's manual holds each of them. For the manual's test, which checks that.
    static QStringList helpSections();
};
