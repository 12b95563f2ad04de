// tovrel-sim: serves one simulated instrument on a TCP port of 127.0.0.1 or on a pseudo-terminal,
// for trying the program by hand without hardware.
#include "SimEndpoint.h"
#include "SimRegistry.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

namespace {
// The fault a --fault text names, or none.
std::function<void(SimEndpoint &)> faultOf(const QString &text)
{
    // The text before the first colon picks the kind and the rest is the delay: "late:250" gives
    // late and 250 ms, while a missing or non-numeric delay leaves ok false.
    const QString kind = text.section(QLatin1Char(':'), 0, 0);
    bool ok = false;
    const int ms = text.section(QLatin1Char(':'), 1).toInt(&ok);
    // late needs a positive delay, while stray accepts 0.
    if (kind == QLatin1String("late") && ok && ms > 0)
        return [ms](SimEndpoint &e) { e.delayNextReply(ms); };
    if (kind == QLatin1String("stray") && ok && ms >= 0)
        return [ms](SimEndpoint &e) { e.strayDuringNextWait(QByteArray(1, '\0'), ms); };
    // join, pad and cut must match the whole text, so "join:5" names no fault.
    if (text == QLatin1String("join"))
        return [](SimEndpoint &e) { e.joinNextReply(); };
    if (text == QLatin1String("pad"))
        return [](SimEndpoint &e) { e.padNextReply(QByteArrayLiteral("\x5a\x5a")); };
    if (text == QLatin1String("cut"))
        return [](SimEndpoint &e) { e.cutNextReply(); };
    // An empty function tells main that the text named no fault.
    return {};
}
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Serves a simulated instrument."));
    parser.addHelpOption();
    // The help for --model lists the registry's own names, so it matches what create accepts.
    parser.addOption({QStringLiteral("model"), QStringLiteral("Instrument to simulate: %1.")
                                                   .arg(SimRegistry::names().join(QStringLiteral(", "))),
                      QStringLiteral("name"), QStringLiteral("line")});
    parser.addOption({QStringLiteral("tcp"), QStringLiteral("Listen on this TCP port of 127.0.0.1."),
                      QStringLiteral("port")});
    parser.addOption({QStringLiteral("pty"), QStringLiteral("Serve on a new pseudo-terminal.")});
    parser.addOption({QStringLiteral("paced"),
                      QStringLiteral("On the pseudo-terminal, send replies at the baud rate it is set to.")});
    parser.addOption({QStringLiteral("fault"),
                      QStringLiteral("Spoil every --every'th reply: late:<ms> (it leaves that long after its "
                                     "request), join (it leaves in one write with the next reply), "
                                     "stray:<ms> (a NUL byte leaves that long after the request), "
                                     "pad (two bytes follow it in the same write), cut (half of it leaves)."),
                      QStringLiteral("kind")});
    parser.addOption({QStringLiteral("every"), QStringLiteral("How many replies apart --fault strikes."),
                      QStringLiteral("n"), QStringLiteral("10")});
    parser.process(app);

    QTextStream out(stdout);
    QTextStream err(stderr);
    // An unknown model ends with exit status 2 and the list of known names.
    std::unique_ptr<SimProtocol> protocol = SimRegistry::create(parser.value(QStringLiteral("model")));
    if (!protocol) {
        err << "unknown model; known: " << SimRegistry::names().join(QStringLiteral(", ")) << Qt::endl;
        return 2;
    }
    const bool pty = parser.isSet(QStringLiteral("pty"));
    // An absent or non-numeric --tcp value converts to 0; the port printed below comes from the
    // endpoint, not from this value.
    const quint16 port = quint16(parser.value(QStringLiteral("tcp")).toUInt());
    SimEndpoint endpoint(std::move(protocol), pty ? SimEndpoint::Link::Pty : SimEndpoint::Link::Tcp, port);
    // Exit status 1 means the link could not start, while status 2 marks bad arguments.
    if (!endpoint.isListening()) {
        err << "cannot listen" << Qt::endl;
        return 1;
    }
    endpoint.setPaced(parser.isSet(QStringLiteral("paced")));
    if (parser.isSet(QStringLiteral("fault"))) {
        const std::function<void(SimEndpoint &)> arm = faultOf(parser.value(QStringLiteral("fault")));
        // A non-numeric --every reads as 0 and is rejected together with unknown faults.
        const int every = parser.value(QStringLiteral("every")).toInt();
        if (!arm || every < 1) {
            err << "unknown fault or count" << Qt::endl;
            return 2;
        }
        // The fault is checked before it is armed, so a bad --fault stops the program before any
        // client connects.
        endpoint.repeatFault(every, arm);
    }
    if (pty)
        out << "serial port: " << endpoint.address() << Qt::endl;
    else
        out << "network: " << endpoint.address() << " port " << endpoint.port() << Qt::endl;
    return app.exec();
}
