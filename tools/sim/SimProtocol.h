#pragma once
// One simulated instrument's protocol: it takes complete requests from the bytes received so far
// and answers each of them. Simulators of the driver families implement this.

#include <QByteArray>
#include <QList>

struct SimExchange
{
    QByteArray request;
    QByteArray reply; // empty: the instrument says nothing
};

class SimProtocol
{
public:
    virtual ~SimProtocol() = default;
    // Removes every complete request from the front of `input` and returns them with their replies.
    virtual QList<SimExchange> take(QByteArray &input) = 0;
    // On a pty: the one baud rate the instrument hears; requests at another rate are lost. 0: any.
    virtual int onlyAtBaud() const { return 0; }
};

// Answers every line feed terminated request with the same line: the test peer of the transport.
class LineEchoProtocol : public SimProtocol
{
public:
    QList<SimExchange> take(QByteArray &input) override;
};
