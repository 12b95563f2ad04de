// A run in a process of its own, for the test that kills it: one simulated SCPI logger on
// 127.0.0.1:<port> with the given identity, two projects, 100 ms, no end. It samples into
// "DAQ.db3" of its working directory until it is killed.
#include "OnlineRun.h"
#include "ToolComm.h"
#include "Vocabulary.h"

#include <QCoreApplication>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3)
        return 2;
    RunPlan plan;
    Tool::Struct_Collection logger;
    logger.Model = QStringLiteral("VQ20-NTC-V2");
    logger.Serial = args.at(2);
    logger.SignalMode = ToolComm::networkKind();
    logger.Signal1 = QStringLiteral("127.0.0.1");
    logger.Signal2 = args.at(1);
    logger.Rate = Vocabulary::Fast;
    logger.Interval = 0.1;
    plan.loggers << logger;
    plan.projectNames = QStringList{QStringLiteral("P1"), QStringLiteral("P2")};
    for (int n = 1; n <= 8; ++n) {
        Struct_ParametersChannel entry;
        entry.Project = n <= 4 ? 0 : 1;
        entry.Channel = QString::number(n);
        entry.Unit = entry.DisplayUnit = Vocabulary::Celsius;
        plan.channels << entry;
    }
    plan.start = plan.end = QDateTime::currentDateTime();
    OnlineRun run(plan);
    QObject::connect(&run, &OnlineRun::setupFinished, &run, [&run, &app](bool ok) {
        if (ok)
            run.startSampling();
        else
            app.exit(1);
    });
    run.start();
    return app.exec();
}
