#pragma once
// The part of SimEndpoint that lives in the simulator's thread: listens, reads requests, hands
// them to the protocol and writes the replies with the injected delays, chunks and faults.

#include "SimEndpoint.h"

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QPointer>

class QSocketNotifier;
class QTcpServer;
class QTimer;

class SimServer : public QObject
{
    Q_OBJECT
public:
    SimServer(SimEndpoint::Settings &settings, std::unique_ptr<SimProtocol> protocol);
    ~SimServer() override;

    bool startTcp(quint16 port);
    bool startPty();
    void dropConnection();
    // The pty's baud rate from the slave side's terminal settings; 0 when unknown or on TCP.
    int lineBaud() const;
    void followStream(); // starts or stops the stream as the settings say

    QString address;
    quint16 port = 0;

private:
    void acceptTcp();
    void readPty();
    void received(QObject *connection, const QByteArray &bytes);
    void answer(QObject *connection, const QByteArray &reply);
    void writeNow(QObject *connection, const QByteArray &bytes);
    // The delay of a reply write that keeps it behind the replies before it, where replies leave in
    // order.
    int inOrder(int dueMs);
    void writeAfter(QObject *connection, const QByteArray &bytes, int ms);
    // The held reply leaves alone after `ms` (none when 0), unless a reply took it along before.
    void releaseHeldAfter(QObject *connection, int ms);
    void closePty();
    void sendPaced();
    void pumpStream();

    SimEndpoint::Settings &m_settings;
    std::unique_ptr<SimProtocol> m_protocol;
    QElapsedTimer m_clock;
    QHash<QObject *, QByteArray> m_input;
    QTcpServer *m_tcp = nullptr;
    int m_master = -1;
    int m_slave = -1;
    QPointer<QSocketNotifier> m_ptyNotifier;
    // Paced pty output: bytes still to leave, and the burst's clock, rate and bytes sent so far.
    QByteArray m_paced;
    QElapsedTimer m_paceClock;
    qint64 m_pacedSent = 0;
    int m_paceBaud = 0;
    QTimer *m_paceTimer = nullptr;
    QTimer *m_streamTimer = nullptr;
    QByteArray m_held; // a reply held to leave in front of the next one
    quint64 m_holds = 0; // replies held so far, so that a release finds its own
    int m_requests = 0; // requests taken, for a repeated fault
    qint64 m_lastReplyAt = 0; // when the last reply leaves, on m_clock, for replies in order
};
