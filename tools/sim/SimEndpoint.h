#pragma once
// Serves a SimProtocol over a TCP server on 127.0.0.1 (ephemeral port) or over a pseudo-terminal
// whose slave path is the serial port name. It runs in a thread of its own, so it keeps answering
// while the test thread blocks. Every setter is safe to call from the test thread.

#include "SimProtocol.h"

#include <QMutex>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>

class QThread;
class SimServer;

struct SimLogEntry
{
    qint64 atMs; // since the endpoint started
    QByteArray request;
};

class SimEndpoint
{
public:
    enum class Link { Tcp, Pty };
    // A peer gone wrong: it stops answering and sends bytes without end, as fast as the link
    // takes them.
    enum class Stream { Off, WithoutLineEnd, RandomBytes };

    SimEndpoint(std::unique_ptr<SimProtocol> protocol, Link link, quint16 tcpPort = 0);
    ~SimEndpoint();

    bool isListening() const;
    QString address() const; // "127.0.0.1", or the pty slave path
    quint16 port() const;    // the TCP port; 0 for a pty

    void setReplyDelay(int ms);
    void setChunking(int chunkBytes, int chunkDelayMs); // 0 bytes: whole replies
    void setSilent(bool silent);                         // requests logged, never answered
    void injectGarbage(const QByteArray &bytes);         // the next reply is these bytes instead
    void cutNextReply();                                 // only the first half of the next reply leaves
    // Faults of timing and framing, each for the next reply only: it leaves `ms` after its request
    // (past the driver's limit, it lands in a later wait or pause); it is held and leaves in one
    // write in front of the reply after it (or alone `atMostMs` after it was due, where that is set
    // and no reply came first); `bytes` follow it in the same write; `bytes` leave on their own
    // `afterMs` after its request, while the driver waits.
    void delayNextReply(int ms);
    void joinNextReply(int atMostMs = 0);
    void padNextReply(const QByteArray &bytes);
    // The next reply leaves with `bytes` in front of it, in the same write; or with its last byte
    // changed (a frame's check no longer holds).
    void prefixNextReply(const QByteArray &bytes);
    void damageNextReply();
    void dropNextReply(); // the next reply never leaves: an answer lost on the way
    void strayDuringNextWait(const QByteArray &bytes, int afterMs);
    // Calls `arm` (one of the faults above) before every `every`th request is answered, from the
    // simulator's thread; 0 stops it.
    void repeatFault(int every, const std::function<void(SimEndpoint &)> &arm);
    // Calls `arm` once, before the reply to the first request from now on that `matches` (its
    // bytes as they came), from the simulator's thread: a fault aimed at one request.
    void faultAt(const std::function<bool(const QByteArray &)> &matches,
                 const std::function<void(SimEndpoint &)> &arm);
    // The first `firstBytes` of the next reply leave at its time, the rest `gapMs` later.
    void splitNextReply(int firstBytes, int gapMs);
    // Replies leave in the order of their requests, as from an instrument that answers one request
    // after another: a reply due before the one ahead of it leaves just after that one.
    void setInOrder(bool inOrder);
    void disconnectAfterNextRequest();                   // drop the link once the next request came in
    void dropConnection();                               // drop the link now (a pty is gone for good)
    // Pty: the reply bytes leave at the baud rate the line is set to, ten bits a byte, as from a
    // serial instrument; unpaced they leave at once.
    void setPaced(bool paced);
    // Pty: the baud rate the line is set to, read from the terminal settings of the slave side the
    // endpoint holds open (whoever opened the port set them). 0 for TCP or a rate not known here.
    int ptyBaud() const;
    void setStream(Stream stream);                       // from now on, on every connection

    QList<SimLogEntry> log() const;
    void clearLog();
    int connectionCount() const;
    // TCP: the connections the peer has not closed yet.
    int openConnectionCount() const;

private:
    friend class SimServer;
    struct Settings
    {
        std::atomic<int> replyDelayMs{0};
        std::atomic<int> chunkBytes{0};
        std::atomic<int> chunkDelayMs{0};
        std::atomic<bool> silent{false};
        std::atomic<bool> disconnectAfterRequest{false};
        std::atomic<bool> cutReply{false};
        std::atomic<bool> damageReply{false};
        std::atomic<bool> dropReply{false};
        std::atomic<int> nextDelayMs{0};
        std::atomic<bool> joinReply{false};
        std::atomic<int> joinAtMostMs{0};
        std::atomic<int> strayAfterMs{0};
        std::atomic<bool> paced{false};
        std::atomic<bool> inOrder{false};
        std::atomic<int> splitFirst{0};
        std::atomic<int> splitGapMs{0};
        std::atomic<int> connections{0};
        std::atomic<int> openConnections{0};
        std::atomic<Stream> stream{Stream::Off};
        mutable QMutex mutex; // guards garbage, padding, prefix, stray bytes and log
        QByteArray garbage;
        QByteArray padding;
        QByteArray prefix;
        QByteArray stray;
        int faultEvery = 0; // with `fault`, under the mutex
        std::function<void()> fault;
        std::function<bool(const QByteArray &)> aimedAt; // with `aimedFault`, under the mutex
        std::function<void()> aimedFault;
        QList<SimLogEntry> log;
    };
    Settings m_settings;
    QThread *m_thread;
    SimServer *m_server;
};
