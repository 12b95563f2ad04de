// The program's database work in a child process, as the program's entry sets it up (ProgramScope),
// for the tests that run it under a limit on the
// size of its files set from outside, as a shell's ulimit sets it. All in the working directory:
//   start    the main window's start-up on whatever lies there; every box it shows is answered
//            Yes and printed ("box: <kind>: <text>")
//   together as start, once a line arrives on its standard input after it printed "ready": two
//            copies are let go at the same instant
//   samples  samples of 8 channels written to "DAQ.db3" one by one until one is refused; prints
//            "refused: <the writer's error>" (or "stored all")
//   backup   a backup of "DAQ.db3" to "copy_DAQ.db3"; prints "backup: ok" or "backup: <error>"
#include "DatabaseBackup.h"
#include "Halvex.h"
#include "ProgramScope.h"
#include "ScopedPacing.h"
#include "ScriptedPrompt.h"
#include "Tool.h"
#include "ToolSql.h"

#include <QApplication>
#include <QSqlDatabase>
#include <QTextStream>

#include <cstdio>
#include <iostream>
#include <string>

namespace {

constexpr int MaxSamples = 100000;

int start(QTextStream &out)
{
    tovrel::test::noSplash();
    tovrel::test::ScriptedPrompt prompt;
    for (int i = 0; i < 10; ++i)
        prompt.answers.enqueue(true);
    {
        Halvex window;
        out << "started: " << (window.isStarted() ? "yes" : "no") << "\n";
    }
    for (const tovrel::test::ScriptedPrompt::Shown &shown : qAsConst(prompt.shown))
        out << "box: " << shown.kind << ": " << shown.text << "\n";
    return 0;
}

int samples(QTextStream &out)
{
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"));
        db.setDatabaseName(QStringLiteral("DAQ.db3"));
        if (!db.open())
            return 3;
        ToolSql::useWriteAheadLog(db);
        Tool::SampleWriter writer(QString(), 1);
        const QDateTime start = QDateTime::currentDateTime();
        QString result = QStringLiteral("stored all");
        for (int n = 0; n < MaxSamples; ++n) {
            QStringList values;
            for (int channel = 0; channel < 8; ++channel)
                values << QString::number(n) + QStringLiteral(".123456");
            const Tool::Struct_ParametersData row{QStringLiteral("P1"), start.addMSecs(250 * n), values};
            if (!writer.write({row})) {
                result = QStringLiteral("refused: ") + writer.lastError();
                break;
            }
        }
        out << result << "\n";
    }
    QSqlDatabase::removeDatabase(QLatin1String(QSqlDatabase::defaultConnection));
    return 0;
}

int backup(QTextStream &out)
{
    QString error;
    const bool ok = DatabaseBackup::backup(QStringLiteral("DAQ.db3"), QStringLiteral("copy_DAQ.db3"), error);
    out << "backup: " << (ok ? QStringLiteral("ok") : error) << "\n";
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    ProgramScope program;
    const QStringList args = app.arguments();
    QTextStream out(stdout);
    out.setCodec("UTF-8");
    const QString mode = args.value(1);
    if (mode == QLatin1String("start"))
        return start(out);
    if (mode == QLatin1String("together")) {
        std::printf("ready\n");
        std::fflush(stdout);
        std::string line;
        std::getline(std::cin, line);
        return start(out);
    }
    if (mode == QLatin1String("samples"))
        return samples(out);
    if (mode == QLatin1String("backup"))
        return backup(out);
    return 2;
}
