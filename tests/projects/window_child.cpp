// The program's entry with a run window in it, for the test of a file-size limit: what the
// program sets up for its whole life (ProgramScope), then a run window over one simulated SCPI
// logger on 127.0.0.1:<port> with the given identity, 8 channels in project "P1", 250 ms for
// <span> ms, its samples saved to the day files, all beside DAQ.db3 in the working directory. Once the button reads "结束" it prints the message
// line and ends with 0; every box it would show is answered No and printed.
#include "ParametersOnLine.h"
#include "ProgramScope.h"
#include "ScriptedPrompt.h"
#include "Struct_System.h"
#include "ToolComm.h"
#include "Vocabulary.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QTextStream>
#include <QTimer>

namespace {

Struct_System settings(const QString &port, const QString &serial, qint64 spanMs)
{
    Struct_System system;
    Tool::Struct_Collection logger;
    logger.Model = QStringLiteral("VQ20-NTC-V2");
    logger.Serial = serial;
    logger.SignalMode = ToolComm::networkKind();
    logger.Signal1 = QStringLiteral("127.0.0.1");
    logger.Signal2 = port;
    logger.Rate = Vocabulary::Fast;
    logger.Interval = 0.25;
    for (int n = 1; n <= 8; ++n) {
        logger.CHSerial << QString::number(n);
        logger.CHUnit << Vocabulary::Celsius;
        Struct_ParametersChannel entry;
        entry.Project = 0;
        entry.Channel = QString::number(n);
        entry.Type = entry.Range = entry.Wire = QStringLiteral("Auto");
        entry.Unit = entry.DisplayUnit = Vocabulary::Celsius;
        system.ProjectChannels << entry;
    }
    system.ProjectDevices << logger;
    system.ProjectNames << QStringLiteral("P1");
    const QDateTime start = QDateTime::currentDateTime();
    system.StartTime = start.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    system.EndTime = start.addMSecs(spanMs).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    system.SaveData = true;
    system.DataAccuracy = 3;
    return system;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    ProgramScope program;
    const QStringList args = app.arguments();
    if (args.size() != 4)
        return 2;
    // The database on the default connection, as the main window opens it at start.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"));
    db.setDatabaseName(QStringLiteral("DAQ.db3"));
    if (!db.open())
        return 3;
    tovrel::test::ScriptedPrompt prompt;
    Struct_System system = settings(args.at(1), args.at(2), args.at(3).toLongLong());
    ParametersOnLine window;
    window.SetData(&system);
    auto *button = window.findChild<QPushButton *>(QStringLiteral("pushButton_OK"));
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (button->text() != QStringLiteral("结束"))
            return;
        poll.stop();
        // Queued behind what the run's end queued for the window (a day file's failure).
        QMetaObject::invokeMethod(
            &app,
            [&] {
                QTextStream out(stdout);
                out.setCodec("UTF-8");
                for (const tovrel::test::ScriptedPrompt::Shown &shown : prompt.shown)
                    out << "box: " << shown.text << "\n";
                out << "line: "
                    << window.findChild<QPlainTextEdit *>(QStringLiteral("lineEdit_Information"))->toPlainText() << "\n";
                app.quit();
            },
            Qt::QueuedConnection);
    });
    poll.start(50);
    return app.exec();
}
