// Requests per second through a driver and its transport thread to a loopback peer that answers at
// once, beside a raw QTcpSocket client doing the same exchange in the same run. The last line is
// `ratio: X`, the driver's time per request over the raw socket's.
#include "LineDriver.h"
#include "SimEndpoint.h"
#include "ToolComm.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTcpSocket>
#include <QTextStream>
#include <cstdio>

namespace {
constexpr qint64 BudgetMs = 3000; // per contestant
const QByteArray Request = "MEAS:TEMP? (@101)\n";

struct Figure
{
    qint64 requests = 0;
    qint64 nanos = 0;
    double perSecond() const { return nanos ? requests * 1e9 / double(nanos) : 0.0; }
    double nanosPerRequest() const { return requests ? double(nanos) / double(requests) : 0.0; }
};

template<class Exchange>
Figure measure(Exchange exchange)
{
    Figure figure;
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < BudgetMs) {
        if (!exchange())
            break;
        ++figure.requests;
    }
    figure.nanos = timer.nsecsElapsed();
    return figure;
}

Figure viaDriver(const SimEndpoint &sim)
{
    LineDriver driver;
    QString result;
    if (!driver.Open(ToolComm::networkKind(), sim.address(), QString::number(sim.port()), result))
        return {};
    const QString request = QString::fromLatin1(Request);
    const Figure figure = measure([&] {
        QString reply;
        return driver.Ask(request, reply);
    });
    driver.Close();
    return figure;
}

Figure viaRawSocket(const SimEndpoint &sim)
{
    QTcpSocket socket;
    socket.connectToHost(sim.address(), sim.port());
    if (!socket.waitForConnected(3000))
        return {};
    return measure([&] {
        socket.write(Request);
        QByteArray reply;
        while (!reply.endsWith('\n')) {
            if (!socket.waitForReadyRead(3000))
                return false;
            reply += socket.readAll();
        }
        return true;
    });
}
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    SimEndpoint sim(std::make_unique<LineEchoProtocol>(), SimEndpoint::Link::Tcp);
    const Figure raw = viaRawSocket(sim);
    const Figure driver = viaDriver(sim);
    if (!raw.requests || !driver.requests) {
        std::fprintf(stderr, "no exchange completed\n");
        return 1;
    }
    std::printf("raw socket: %.0f requests/s\n", raw.perSecond());
    std::printf("driver:     %.0f requests/s\n", driver.perSecond());
    std::printf("ratio: %.2f\n", driver.nanosPerRequest() / raw.nanosPerRequest());
    return 0;
}
