// A calibration in a process of its own, for the test that kills it: the kill plan's run on the
// test's simulators (logger on 127.0.0.1:<logger port> with the given identity, furnace on
// 127.0.0.1:<field port>), storing into "DAQ.db3" of its working directory as the dialog does.
// Ends 0 once the run finished, 1 when it failed; the test mostly kills it before.
#include "CalibrationImageStore.h"
#include "CalibrationStore.h"
#include "KillPlan.h"

#include <QCoreApplication>

using namespace tovrel::test;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4)
        return 2;
    shortCalibrationPauses();
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"));
    db.setDatabaseName(QStringLiteral("DAQ.db3"));
    if (!db.open())
        return 3;
    const QString host = QStringLiteral("127.0.0.1");
    const QList<RigChannel> channels = killChannels();
    const Tool::Struct_Collection logger =
        loggerRecord(CalibrationRig::loggerModelFor(channels), args.at(3), host, args.at(1).toUShort(),
                     int(channels.size()), 1.0);
    const Struct_System settings =
        rigSettings(killField(), host, args.at(2).toUShort(), logger, channels, killPoints());
    CalibrationRun run(CalibrationPlan::fromSettings(settings));
    QObject::connect(&run, &CalibrationRun::saveRequested, &app, &CalibrationStore::save);
    QObject::connect(
        &run, &CalibrationRun::imageReleased, &app,
        [](const QString &model, const QString &serial) { CalibrationImageStore::remove(model, serial); });
    QObject::connect(&run, &CalibrationRun::stateChanged, &app, [&app](CalibrationRun::State state) {
        if (state == CalibrationRun::State::Finished || state == CalibrationRun::State::Failed)
            app.exit(state == CalibrationRun::State::Finished ? 0 : 1);
    });
    run.start();
    return app.exec();
}
