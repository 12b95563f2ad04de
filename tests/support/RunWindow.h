#pragma once
// The run window over a run rig: the settings record the wizard and the channel table leave for
// the rig's plan, and the window with what a test reads of it, beside the audit queue that the
// program's entry keeps for it. Link tovrel_projects_pages.

#include "ParametersOnLine.h"
#include "QWaiting.h"
#include "RunRig.h"
#include "ScopedAuditQueue.h"
#include "Struct_System.h"

#include <QPlainTextEdit>
#include <QPushButton>

namespace tovrel::test {

// The settings record of the rig's plan, starting startInMs from now (the clock's) for spanMs.
inline Struct_System runSettings(const RunRig &rig, qint64 startInMs, qint64 spanMs)
{
    Struct_System system;
    system.ProjectDevices = rig.plan.loggers;
    system.ProjectNames = rig.plan.projectNames;
    system.ProjectChannels = rig.plan.channels;
    const QDateTime start = Clock::instance().now().addMSecs(startInMs);
    system.StartTime = start.toString("yyyy-MM-dd hh:mm:ss");
    system.EndTime = start.addMSecs(spanMs).toString("yyyy-MM-dd hh:mm:ss");
    return system;
}

struct RunWindow
{
    QPushButton *button() { return dialog.findChild<QPushButton *>("pushButton_OK"); }
    QPlainTextEdit *lineEdit() { return dialog.findChild<QPlainTextEdit *>("lineEdit_Information"); }
    QString line() { return lineEdit()->toPlainText(); }
    // Calls seen with the message line's text whenever it changes.
    template<class Seen> void onLine(Seen seen)
    {
        QObject::connect(lineEdit(), &QPlainTextEdit::textChanged, [this, seen] { seen(line()); });
    }
    bool busy() { return dialog.findChild<QWaiting *>() != nullptr; }
    ScopedAuditQueue audit; // outlives the window, as in the program
    ParametersOnLine dialog;
};

} // namespace tovrel::test
