#pragma once
// The program's log: every Qt message of every thread becomes one line of the day's file
// "log_yyyy-MM-dd.log" in the working directory.

#include <QDate>
#include <QString>
#include <QtGlobal>

// The process-wide Qt message handler (install with qInstallMessageHandler).
void messageHandler(QtMsgType type, const QMessageLogContext &context, const QString &text);

// "log_" + date + ".log".
QString logFileName(const QDate &date);

// Removes the day files of the working directory whose date lies more than 31 days before today;
// files whose name carries no date stay.
void removeOldLogs(const QDate &today);
