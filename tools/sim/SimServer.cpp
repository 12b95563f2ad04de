/*
 * Runs one simulated instrument's link, either on a localhost TCP listener or on a Unix
 * pseudo-terminal master. Incoming bytes are buffered per connection in m_input and handed to the
 * protocol, which returns complete request/reply exchanges. Each request is logged into the shared
 * settings and may run repeated or aimed fault callbacks. Its reply then passes through answer,
 * where the settings' one-shot injections shape it: garbage, stray bytes, cutting, damage, prefix,
 * padding, joining, splitting, chunking and delays. Writes go through writeAfter and writeNow,
 * which on the pty may pace bytes at the line's baud rate. A stream timer can instead flood the
 * links with data rather than answering.
 */
#include "SimServer.h"

#include <QRandomGenerator>
#include <QSocketNotifier>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <utility>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>
#endif

SimServer::SimServer(SimEndpoint::Settings &settings, std::unique_ptr<SimProtocol> protocol)
    : m_settings(settings)
    , m_protocol(std::move(protocol))
{
    // m_clock is the time base for log entries and for inOrder's reply schedule, so it starts with
    // the server.
    m_clock.start();
}

SimServer::~SimServer()
{
    // closePty releases the master and its notifier; the slave descriptor is closed only here,
    // because startPty keeps it open for the whole life of the endpoint.
    closePty();
#ifdef Q_OS_UNIX
    if (m_slave >= 0)
        ::close(m_slave);
#endif
}

bool SimServer::startTcp(quint16 wantedPort)
{
    // The server is a child of this object, so Qt deletes it along with SimServer. A wantedPort of
    // 0 lets the system choose a port, and port then reports the one actually bound.
    m_tcp = new QTcpServer(this);
    if (!m_tcp->listen(QHostAddress::LocalHost, wantedPort))
        return false;
    connect(m_tcp, &QTcpServer::newConnection, this, &SimServer::acceptTcp);
    address = QStringLiteral("127.0.0.1");
    port = m_tcp->serverPort();
    return true;
}

void SimServer::acceptTcp()
{
    // Drains every pending connection in one signal, since several clients may have queued before
    // it fired; connections counts every accepted client, while openConnections goes back down on
    // disconnect.
    while (QTcpSocket *socket = m_tcp->nextPendingConnection()) {
        ++m_settings.connections;
        ++m_settings.openConnections;
        // The socket itself is the key of its own input buffer, so partial requests from different
        // clients never mix.
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { received(socket, socket->readAll()); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            --m_settings.openConnections;
            // Frees that socket's partial-request buffer. deleteLater is used rather than delete
            // because the signal is still being emitted from the socket.
            m_input.remove(socket);
            socket->deleteLater();
        });
    }
}

bool SimServer::startPty()
{
#ifdef Q_OS_UNIX
    // openpty writes the slave's device path into this caller-provided buffer.
    char name[256] = {};
    if (::openpty(&m_master, &m_slave, name, nullptr, nullptr) != 0)
        return false;
    // Raw bytes both ways. The slave stays open here for the endpoint's life, so the master never
    // sees a hang-up while the driver closes and reopens the port.
    termios tio{};
    ::tcgetattr(m_slave, &tio);
    ::cfmakeraw(&tio);
    ::tcsetattr(m_slave, TCSANOW, &tio);
    ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);
    // The notifier fires when the master has input; since the master was made non-blocking above,
    // readPty can read until it is empty without stalling the thread.
    m_ptyNotifier = new QSocketNotifier(m_master, QSocketNotifier::Read, this);
    connect(m_ptyNotifier, &QSocketNotifier::activated, this, &SimServer::readPty);
    // address is the slave's path, the device a driver opens. The pty counts as one connection for
    // the endpoint's whole life, and openConnections is not touched.
    address = QString::fromLocal8Bit(name);
    ++m_settings.connections;
    return true;
#else
    // Without Unix there is no pty, so the Pty link never starts.
    return false;
#endif
}

void SimServer::readPty()
{
#ifdef Q_OS_UNIX
    QByteArray bytes;
    char chunk[4096];
    // Reads 4096-byte chunks until the master has nothing more. EINTR retries, while end of file,
    // EAGAIN on the non-blocking descriptor, or any other error ends the loop.
    for (;;) {
        const ssize_t n = ::read(m_master, chunk, sizeof chunk);
        if (n > 0) {
            bytes.append(chunk, int(n));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        break;
    }
    // The notifier doubles as the pty's connection key, so received and writeNow can tell it apart
    // from a TCP socket.
    if (!bytes.isEmpty())
        received(m_ptyNotifier, bytes);
#endif
}

void SimServer::received(QObject *connection, const QByteArray &bytes)
{
    // Only the pty is checked, and only when the protocol names a baud rate. Example: a protocol
    // answering only at 9600 while lineBaud reads 115200 logs the bytes and returns; an unknown
    // rate, where lineBaud is 0, counts as a mismatch too.
    const int onlyAt = connection == m_ptyNotifier ? m_protocol->onlyAtBaud() : 0;
    if (onlyAt != 0 && lineBaud() != onlyAt) {
        // At another baud rate the instrument hears noise: logged, never taken as a request.
        QMutexLocker lock(&m_settings.mutex);
        m_settings.log.append({m_clock.elapsed(), bytes});
        return;
    }
    // The buffer persists between calls: take consumes complete requests from its front and leaves
    // any partial one for the next read.
    QByteArray &input = m_input[connection];
    input.append(bytes);
    const QList<SimExchange> exchanges = m_protocol->take(input);
    for (const SimExchange &exchange : exchanges) {
        {
            QMutexLocker lock(&m_settings.mutex);
            m_settings.log.append({m_clock.elapsed(), exchange.request});
        }
        std::function<void()> fault;
        std::function<void()> aimed;
        {
            QMutexLocker lock(&m_settings.mutex);
            // m_requests counts only while faultEvery is positive; with faultEvery 10 the fault
            // arms on requests 10, 20, 30. Changing faultEvery keeps the count, so the next hit
            // falls where the old count meets the new modulus.
            if (m_settings.faultEvery > 0 && ++m_requests % m_settings.faultEvery == 0)
                fault = m_settings.fault;
            // The aimed fault is one-shot: the first request the predicate accepts takes it, and
            // clearing both the predicate and the fault lets later requests pass untouched.
            if (m_settings.aimedAt && m_settings.aimedAt(exchange.request)) {
                aimed = std::exchange(m_settings.aimedFault, nullptr);
                m_settings.aimedAt = nullptr;
            }
        }
        // Both callbacks run after the mutex is released, so one that locks the settings mutex
        // itself does not deadlock; the repeated fault runs before the aimed one.
        for (const std::function<void()> &arm : {fault, aimed}) {
            if (arm)
                arm();
        }
        // A requested disconnect drops every connection and stops here, so further exchanges from
        // the same read are neither logged nor answered.
        if (m_settings.disconnectAfterRequest.exchange(false)) {
            dropConnection();
            return;
        }
        // While a stream runs, or while silent, requests are still logged and counted but get no
        // reply.
        if (!m_settings.silent && m_settings.stream == SimEndpoint::Stream::Off)
            answer(connection, exchange.reply);
    }
}

void SimServer::answer(QObject *connection, const QByteArray &reply)
{
    QByteArray bytes = reply;
    QByteArray stray;
    {
        QMutexLocker lock(&m_settings.mutex);
        if (!m_settings.garbage.isEmpty()) {
            bytes = m_settings.garbage;
            m_settings.garbage.clear();
        }
        // Stray bytes are taken only when a reply will be sent, so an empty reply from the
        // protocol leaves them for a later request.
        if (!bytes.isEmpty()) {
            stray = m_settings.stray;
            m_settings.stray.clear();
        }
    }
    // A dropped reply still consumes the garbage and stray bytes taken above. An empty reply
    // leaves dropReply armed, because the short-circuit skips its exchange.
    if (bytes.isEmpty() || m_settings.dropReply.exchange(false))
        return;
    if (!stray.isEmpty())
        writeAfter(connection, stray, m_settings.strayAfterMs);
    if (m_settings.cutReply.exchange(false))
        bytes.truncate(bytes.size() / 2);
    if (m_settings.damageReply.exchange(false))
        bytes[bytes.size() - 1] = char(bytes.back() ^ 0x5a);
    {
        QMutexLocker lock(&m_settings.mutex);
        // Prefix and padding are added after cutting and damage, so they always leave whole, and
        // each is used only once.
        bytes = m_settings.prefix + bytes + m_settings.padding;
        m_settings.padding.clear();
        m_settings.prefix.clear();
    }
    // A joined reply is held instead of written, and the next reply carries it in front of itself.
    // With a joinAtMostMs of 0 it waits for that next reply indefinitely.
    if (m_settings.joinReply.exchange(false)) {
        m_held = bytes;
        releaseHeldAfter(connection, m_settings.joinAtMostMs.exchange(0));
        return;
    }
    bytes.prepend(m_held);
    m_held.clear();
    // A chunkBytes of 0 or less means one write for the whole reply.
    const int chunk = m_settings.chunkBytes > 0 ? m_settings.chunkBytes.load() : bytes.size();
    const int late = m_settings.nextDelayMs.exchange(0);
    int due = late > 0 ? late : m_settings.replyDelayMs.load();
    // A split ignores chunking. Example: first 3 on a 10-byte reply, with due 5 and a gap of 20,
    // writes 3 bytes at 5 ms and 7 bytes at 25 ms, or later if inOrder pushes them back.
    if (const int first = m_settings.splitFirst.exchange(0)) {
        writeAfter(connection, bytes.left(first), inOrder(due));
        writeAfter(connection, bytes.mid(first), inOrder(due + m_settings.splitGapMs));
        return;
    }
    // Chunks leave chunkDelayMs apart, starting at due: 10 bytes with chunk 4, due 0 and delay 2
    // go out as 4, 4 and 2 bytes at 0, 2 and 4 ms, each passed through inOrder.
    for (int at = 0; at < bytes.size(); at += chunk, due += m_settings.chunkDelayMs)
        writeAfter(connection, bytes.mid(at, chunk), inOrder(due));
}

int SimServer::inOrder(int dueMs)
{
    // With ordering off, the delay passes unchanged, and a delay of zero or less writes at once in
    // writeAfter.
    if (!m_settings.inOrder)
        return dueMs;
    // Timers fire in the order of their due times, which the whole milliseconds here may misstate
    // by one; a write at once would overtake those still waiting.
    const qint64 now = m_clock.elapsed();
    // Each reply write is due at least 1 ms from now and 2 ms after the previous one. Example:
    // with the last write due at 100 and now at 95, a dueMs of 0 gives max(96, 102) = 102,
    // returned as 7 ms.
    m_lastReplyAt = qMax(now + qMax(dueMs, 1), m_lastReplyAt + 2);
    return int(m_lastReplyAt - now);
}

void SimServer::releaseHeldAfter(QObject *connection, int ms)
{
    // With no time limit, the held reply waits for the next reply to carry it.
    if (ms <= 0)
        return;
    // Each hold gets a sequence number; a timer whose number no longer matches m_holds belongs to
    // an earlier hold and does nothing.
    const quint64 held = ++m_holds;
    // The QPointer lets the timer notice a socket deleted after a disconnect.
    QPointer<QObject> target(connection);
    QTimer::singleShot(ms, Qt::PreciseTimer, this, [this, target, held] {
        // Unless a reply after it took it along, or another was held since.
        if (held != m_holds || m_held.isEmpty() || !target)
            return;
        writeNow(target, m_held);
        m_held.clear();
    });
}

void SimServer::writeAfter(QObject *connection, const QByteArray &bytes, int ms)
{
    if (ms <= 0) {
        writeNow(connection, bytes);
        return;
    }
    QPointer<QObject> target(connection);
    // The timer is tied to this object, so it dies with the server; a connection gone by the time
    // it fires is skipped.
    QTimer::singleShot(ms, Qt::PreciseTimer, this, [this, target, bytes] {
        if (target)
            writeNow(target, bytes);
    });
}

void SimServer::writeNow(QObject *connection, const QByteArray &bytes)
{
    // TCP writes are never paced, and flush pushes them to the socket at once instead of waiting
    // for the event loop.
    if (auto *socket = qobject_cast<QTcpSocket *>(connection)) {
        socket->write(bytes);
        socket->flush();
        return;
    }
#ifdef Q_OS_UNIX
    // Any other object, or a pty already closed, gets nothing.
    if (connection != m_ptyNotifier || m_master < 0)
        return;
    // A burst starts only when nothing is queued, and its rate is read once at that point, so
    // bytes appended to a running burst follow at the same rate. When unpaced or at an unknown
    // rate, the bytes are written in one call.
    if (m_paced.isEmpty()) {
        m_paceBaud = m_settings.paced ? lineBaud() : 0;
        if (m_paceBaud <= 0) {
            [[maybe_unused]] const ssize_t n = ::write(m_master, bytes.constData(), size_t(bytes.size()));
            return;
        }
        m_paceClock.start();
        m_pacedSent = 0;
    }
    m_paced.append(bytes);
    // The pacing timer is created on first use and ticks every millisecond while bytes remain.
    if (!m_paceTimer) {
        m_paceTimer = new QTimer(this);
        m_paceTimer->setTimerType(Qt::PreciseTimer);
        m_paceTimer->setInterval(1);
        connect(m_paceTimer, &QTimer::timeout, this, &SimServer::sendPaced);
    }
    m_paceTimer->start();
#endif
}

void SimServer::sendPaced()
{
#ifdef Q_OS_UNIX
    // A byte leaves once its ten bits have had their time since the burst began.
    const qint64 due = m_paceClock.nsecsElapsed() * m_paceBaud / 10 / 1000000000;
    // due counts the bytes the burst may have sent by now: at 9600 baud, 5 ms gives 4.8, which
    // truncates to 4. The count is also limited to what is queued.
    const int count = int(qMin<qint64>(due - m_pacedSent, m_paced.size()));
    if (count > 0 && m_master >= 0) {
        [[maybe_unused]] const ssize_t n = ::write(m_master, m_paced.constData(), size_t(count));
        m_paced.remove(0, count);
        m_pacedSent += count;
    }
    // Once drained, or once the pty has closed, the queue empties and the timer stops; the next
    // write then starts a new burst with a fresh clock.
    if (m_paced.isEmpty() || m_master < 0) {
        m_paced.clear();
        m_paceTimer->stop();
    }
#endif
}

int SimServer::lineBaud() const
{
#ifdef Q_OS_UNIX
    termios tio{};
    // The slave's settings are read on every call, so a rate the driver sets later shows at once.
    // Only the output speed counts; a speed missing from the table gives 0.
    if (m_slave < 0 || ::tcgetattr(m_slave, &tio) != 0)
        return 0;
    static const QList<QPair<speed_t, int>> rates{
        {B50, 50},       {B75, 75},         {B110, 110},       {B134, 134},       {B150, 150},
        {B200, 200},     {B300, 300},       {B600, 600},       {B1200, 1200},     {B1800, 1800},
        {B2400, 2400},   {B4800, 4800},     {B9600, 9600},     {B19200, 19200},   {B38400, 38400},
        {B57600, 57600}, {B115200, 115200}, {B230400, 230400}, {B460800, 460800}, {B921600, 921600}};
    const speed_t speed = ::cfgetospeed(&tio);
    for (const auto &rate : rates) {
        if (rate.first == speed)
            return rate.second;
    }
#endif
    return 0;
}

void SimServer::dropConnection()
{
    if (m_tcp) {
        // A client whose connect already completed may not have been taken from the listen queue
        // yet: take it now, so it is dropped too.
        m_tcp->waitForNewConnection(0);
        // Accepted sockets are children of the server, so findChildren reaches every open client.
        for (QTcpSocket *socket : m_tcp->findChildren<QTcpSocket *>())
            socket->disconnectFromHost();
    }
    // Closes the master as well; the slave stays open until destruction.
    closePty();
}

void SimServer::followStream()
{
    // Stopping deletes the timer so that a later start creates a fresh one, and a repeated start
    // while running is ignored.
    if (m_settings.stream == SimEndpoint::Stream::Off) {
        delete m_streamTimer;
        m_streamTimer = nullptr;
        return;
    }
    if (m_streamTimer)
        return;
    m_streamTimer = new QTimer(this);
    m_streamTimer->setTimerType(Qt::PreciseTimer);
    m_streamTimer->setInterval(1);
    connect(m_streamTimer, &QTimer::timeout, this, &SimServer::pumpStream);
    m_streamTimer->start();
}

void SimServer::pumpStream()
{
    constexpr int ChunkBytes = 64 * 1024;
    constexpr qint64 Queued = 4 * ChunkBytes; // kept in hand so the link never runs dry
    // The Constant stream is 64 KiB of 'A'; RandomBytes overwrites it with 16384 random 32-bit
    // words, which fill it exactly.
    QByteArray chunk(ChunkBytes, 'A');
    if (m_settings.stream == SimEndpoint::Stream::RandomBytes) {
        auto *words = reinterpret_cast<quint32 *>(chunk.data());
        QRandomGenerator::global()->fillRange(words, ChunkBytes / int(sizeof(quint32)));
    }
    if (m_tcp) {
        for (QTcpSocket *socket : m_tcp->findChildren<QTcpSocket *>()) {
            // Each connected socket is topped up only until 256 KiB wait in its write buffer,
            // which keeps the backlog bounded.
            while (socket->state() == QAbstractSocket::ConnectedState && socket->bytesToWrite() < Queued)
                socket->write(chunk);
        }
    }
#ifdef Q_OS_UNIX
    // The pty gets one chunk per tick whatever its backlog; on the non-blocking master the write
    // may come back short or fail, and the rest of the chunk is lost.
    if (m_master >= 0)
        [[maybe_unused]] const ssize_t n = ::write(m_master, chunk.constData(), size_t(chunk.size()));
#endif
}

void SimServer::closePty()
{
#ifdef Q_OS_UNIX
    // A second call finds m_master at -1 and does nothing.
    if (m_master < 0)
        return;
    delete m_ptyNotifier;
    ::close(m_master);
    m_master = -1;
    // Queued paced bytes are discarded; sendPaced sees the empty queue at its next tick and stops
    // its timer.
    m_paced.clear();
#endif
}
