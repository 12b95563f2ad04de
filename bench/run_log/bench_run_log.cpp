// The program's log over an on-line run: one SCPI logger and one Modbus logger on 127.0.0.1, each
// into a project of its own, sampled every second for 60 s (or the seconds given as the first
// argument), every message of every thread going through the program's log handler into the
// day's file of a scratch working directory. Prints the samples stored, the file's lines, and how
// many of them are about dropped bytes.
#include "LogHandler.h"
#include "RunRig.h"

#include <QCoreApplication>
#include <QFile>
#include <cstdio>

using namespace tovrel::test;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const qint64 seconds = argc > 1 ? QByteArray(argv[1]).toLongLong() : 60;
    RunRig rig;
    rig.add(scpiLogger(SimEndpoint::Link::Tcp, 1.0));
    rig.add(kvLogger(SimEndpoint::Link::Tcp, 1.0));
    rig.plan.projectNames = QStringList{QStringLiteral("SCPI"), QStringLiteral("MODBUS")};
    rig.assign(0, 0);
    rig.assign(1, 1);
    rig.setTimes(seconds * 1000);
    const QDate day = QDate::currentDate();
    QFile::remove(logFileName(day));
    const QtMessageHandler previous = qInstallMessageHandler(messageHandler);
    rig.start();
    QTest::qWaitFor([&] { return rig.isOver(); }, int(seconds * 1000 + 60000));
    qInstallMessageHandler(previous);

    QFile file(logFileName(day));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        std::printf("no log file\n");
        return 1;
    }
    int lines = 0;
    int dropped = 0;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine();
        ++lines;
        if (line.contains("dropped"))
            ++dropped;
    }
    std::printf("run of %lld s at 1 s: %d + %d samples stored\n", seconds, rig.rows("SCPI").size(),
                rig.rows("MODBUS").size());
    std::printf("log file: %d lines, %d about dropped bytes\n", lines, dropped);
    return 0;
}
