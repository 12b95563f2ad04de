/*
 * The test thread's handle on a simulated instrument. The constructor moves a SimServer onto a
 * thread of its own and starts it there. The setters only write the shared Settings record that
 * the server reads as requests arrive: flags and numbers are atomics stored directly, while byte
 * arrays, fault callbacks and the log are taken under the settings mutex. Starting, dropping the
 * link, changing the stream and teardown run on the server's thread, with the caller blocked until
 * they finish.
 */
#include "SimEndpoint.h"

#include "SimServer.h"

#include <QThread>

// m_settings is declared before m_thread and m_server, so it already exists when the server is
// built from it.
SimEndpoint::SimEndpoint(std::unique_ptr<SimProtocol> protocol, Link link, quint16 tcpPort)
    : m_thread(new QThread)
    , m_server(new SimServer(m_settings, std::move(protocol)))
{
    m_thread->setObjectName(QStringLiteral("SimEndpoint"));
    // The server is moved before the thread starts, so none of its events are handled on the test
    // thread.
    m_server->moveToThread(m_thread);
    m_thread->start();
    // Blocking: the constructor returns only once startTcp or startPty has run on the server's
    // thread.
    QMetaObject::invokeMethod(
        m_server, [this, link, tcpPort] { link == Link::Tcp ? m_server->startTcp(tcpPort) : m_server->startPty(); },
        Qt::BlockingQueuedConnection);
}

SimEndpoint::~SimEndpoint()
{
    // The server lives on its own thread, so it is deleted there; only after that is the thread
    // quit, waited for and deleted.
    QMetaObject::invokeMethod(m_server, [this] { delete m_server; }, Qt::BlockingQueuedConnection);
    m_thread->quit();
    m_thread->wait();
    delete m_thread;
}

bool SimEndpoint::isListening() const
{
    // An empty address counts as not listening.
    return !m_server->address.isEmpty();
}

QString SimEndpoint::address() const
{
    return m_server->address;
}

quint16 SimEndpoint::port() const
{
    return m_server->port;
}

void SimEndpoint::setReplyDelay(int ms)
{
    m_settings.replyDelayMs = ms;
}

void SimEndpoint::setChunking(int chunkBytes, int chunkDelayMs)
{
    m_settings.chunkBytes = chunkBytes;
    m_settings.chunkDelayMs = chunkDelayMs;
}

void SimEndpoint::setSilent(bool silent)
{
    m_settings.silent = silent;
}

void SimEndpoint::injectGarbage(const QByteArray &bytes)
{
    // A QByteArray cannot be stored atomically, so it is written under the mutex that the server
    // thread also takes.
    QMutexLocker lock(&m_settings.mutex);
    m_settings.garbage = bytes;
}

void SimEndpoint::cutNextReply()
{
    m_settings.cutReply = true;
}

void SimEndpoint::delayNextReply(int ms)
{
    m_settings.nextDelayMs = ms;
}

void SimEndpoint::joinNextReply(int atMostMs)
{
    m_settings.joinAtMostMs = atMostMs;
    // The limit is stored before the flag that arms it.
    m_settings.joinReply = true;
}

void SimEndpoint::padNextReply(const QByteArray &bytes)
{
    QMutexLocker lock(&m_settings.mutex);
    m_settings.padding = bytes;
}

void SimEndpoint::prefixNextReply(const QByteArray &bytes)
{
    QMutexLocker lock(&m_settings.mutex);
    m_settings.prefix = bytes;
}

void SimEndpoint::damageNextReply()
{
    m_settings.damageReply = true;
}

void SimEndpoint::dropNextReply()
{
    m_settings.dropReply = true;
}

void SimEndpoint::strayDuringNextWait(const QByteArray &bytes, int afterMs)
{
    QMutexLocker lock(&m_settings.mutex);
    m_settings.stray = bytes;
    m_settings.strayAfterMs = afterMs;
}

void SimEndpoint::repeatFault(int every, const std::function<void(SimEndpoint &)> &arm)
{
    // The count and the callback change together under the lock, so one is never seen without the
    // other.
    QMutexLocker lock(&m_settings.mutex);
    m_settings.faultEvery = every;
    // The callback captures this endpoint, so arm acts on it when the server calls it from the
    // simulator thread.
    m_settings.fault = [this, arm] { arm(*this); };
}

void SimEndpoint::faultAt(const std::function<bool(const QByteArray &)> &matches,
                          const std::function<void(SimEndpoint &)> &arm)
{
    QMutexLocker lock(&m_settings.mutex);
    m_settings.aimedAt = matches;
    m_settings.aimedFault = [this, arm] { arm(*this); };
}

void SimEndpoint::splitNextReply(int firstBytes, int gapMs)
{
    m_settings.splitGapMs = gapMs;
    // The gap is stored before the byte count that arms the split.
    m_settings.splitFirst = firstBytes;
}

void SimEndpoint::setInOrder(bool inOrder)
{
    m_settings.inOrder = inOrder;
}

void SimEndpoint::disconnectAfterNextRequest()
{
    m_settings.disconnectAfterRequest = true;
}

void SimEndpoint::dropConnection()
{
    // The caller waits until the link is dropped on the server's thread.
    QMetaObject::invokeMethod(m_server, [this] { m_server->dropConnection(); }, Qt::BlockingQueuedConnection);
}

void SimEndpoint::setPaced(bool paced)
{
    m_settings.paced = paced;
}

int SimEndpoint::ptyBaud() const
{
    return m_server->lineBaud();
}

void SimEndpoint::setStream(Stream stream)
{
    m_settings.stream = stream;
    // The new stream is stored first, then the server is told on its own thread to follow it.
    QMetaObject::invokeMethod(m_server, [this] { m_server->followStream(); }, Qt::BlockingQueuedConnection);
}

QList<SimLogEntry> SimEndpoint::log() const
{
    QMutexLocker lock(&m_settings.mutex);
    // A copy is taken under the lock, so the caller can keep reading it while new requests are
    // logged.
    return m_settings.log;
}

void SimEndpoint::clearLog()
{
    QMutexLocker lock(&m_settings.mutex);
    m_settings.log.clear();
}

int SimEndpoint::connectionCount() const
{
    return m_settings.connections;
}

int SimEndpoint::openConnectionCount() const
{
    return m_settings.openConnections;
}
