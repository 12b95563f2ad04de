#include "LogHandler.h"

#include "Clock.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QTextStream>

namespace {

const QString LogPrefix = QStringLiteral("log_");
const QString DateFormat = QStringLiteral("yyyy-MM-dd");
constexpr int KeepDays = 31;

QString levelText(QtMsgType type)
{
    switch (type) {
    case QtDebugMsg:
        return QStringLiteral("Debug:");
    case QtWarningMsg:
        return QStringLiteral("Warning:");
    case QtCriticalMsg:
        return QStringLiteral("Critical:");
    case QtFatalMsg:
        return QStringLiteral("Fatal:");
    default:
        return QString();
    }
}

} // namespace

QString logFileName(const QDate &date)
{
    return LogPrefix + date.toString(DateFormat) + QStringLiteral(".log");
}

void messageHandler(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    static QMutex mutex;
    QMutexLocker locker(&mutex);

    const QString location = QStringLiteral("File:(%1) Line:(%2)")
                                 .arg(QString::fromUtf8(context.file ? context.file : ""))
                                 .arg(context.line);
    // One reading of the clock for the line and its file: a line written at midnight goes to the
    // day its time names.
    const QDateTime now = Clock::instance().now();
    const QString time = QStringLiteral("(%1)").arg(now.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")));
    const QString line = QStringLiteral("%1 %2   %3 %4").arg(levelText(type), time, location, text);

    // The file is opened and closed for every message so that nothing stays buffered when the
    // process dies; a file that cannot be opened loses the line without a word.
    QFile file(logFileName(now.date()));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        return;
    QTextStream stream(&file);
    stream << line << "\n";
    stream.flush();
}

void removeOldLogs(const QDate &today)
{
    QDir dir = QDir::current();
    const QStringList files = dir.entryList({QStringLiteral("*.log")}, QDir::Files, QDir::Name);
    for (const QString &name : files) {
        const QString base = QFileInfo(name).completeBaseName();
        if (!base.startsWith(LogPrefix))
            continue;
        const QDate date = QDate::fromString(base.mid(LogPrefix.size()), DateFormat);
        if (date.isValid() && date.daysTo(today) > KeepDays)
            dir.remove(name);
    }
}
