// tovrel-sim: serves one simulated instrument on a TCP port of 127.0.0.1 or on a pseudo-terminal,
// for trying the program by hand without hardware.
#include "SimEndpoint.h"
#include "SimRegistry.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Serves a simulated instrument."));
    parser.addHelpOption();
    parser.addOption({QStringLiteral("model"), QStringLiteral("Instrument to simulate: %1.")
                                                   .arg(SimRegistry::names().join(QStringLiteral(", "))),
                      QStringLiteral("name"), QStringLiteral("line")});
    parser.addOption({QStringLiteral("tcp"), QStringLiteral("Listen on this TCP port of 127.0.0.1."),
                      QStringLiteral("port")});
    parser.addOption({QStringLiteral("pty"), QStringLiteral("Serve on a new pseudo-terminal.")});
    parser.addOption({QStringLiteral("paced"),
                      QStringLiteral("On the pseudo-terminal, send replies at the baud rate it is set to.")});
    parser.process(app);

    QTextStream out(stdout);
    QTextStream err(stderr);
    std::unique_ptr<SimProtocol> protocol = SimRegistry::create(parser.value(QStringLiteral("model")));
    if (!protocol) {
        err << "unknown model; known: " << SimRegistry::names().join(QStringLiteral(", ")) << Qt::endl;
        return 2;
    }
    const bool pty = parser.isSet(QStringLiteral("pty"));
    const quint16 port = quint16(parser.value(QStringLiteral("tcp")).toUInt());
    SimEndpoint endpoint(std::move(protocol), pty ? SimEndpoint::Link::Pty : SimEndpoint::Link::Tcp, port);
    if (!endpoint.isListening()) {
        err << "cannot listen" << Qt::endl;
        return 1;
    }
    endpoint.setPaced(parser.isSet(QStringLiteral("paced")));
    if (pty)
        out << "serial port: " << endpoint.address() << Qt::endl;
    else
        out << "network: " << endpoint.address() << " port " << endpoint.port() << Qt::endl;
    return app.exec();
}
