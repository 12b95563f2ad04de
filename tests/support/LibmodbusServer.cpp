#include "LibmodbusServer.h"

#include <QFileInfo>
#include <QThread>
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <modbus.h>
#include <netinet/in.h>
#include <sys/select.h>
#include <unistd.h>

namespace {
// Bounds each receive and each select wait at 50 ms, so the stop flag is checked at least that
// often.
constexpr int IndicationTimeoutUs = 50000;
}

LibmodbusServer::LibmodbusServer(Link link, int slave)
{
    m_map = modbus_mapping_new(0, 0, 5000, 0);
    if (link == Link::Rtu) {
        const QString serverEnd = m_dir.filePath(QStringLiteral("server"));
        m_driverEnd = m_dir.filePath(QStringLiteral("driver"));
        m_socat.start(QStringLiteral("socat"), {QStringLiteral("pty,raw,echo=0,link=") + serverEnd,
                                                 QStringLiteral("pty,raw,echo=0,link=") + m_driverEnd});
        // Waits up to 200 × 10 ms = 2 s for socat to make both links; serverEnd is opened next, so
        // it has to exist.
        for (int i = 0; i < 200 && !(QFileInfo::exists(serverEnd) && QFileInfo::exists(m_driverEnd)); ++i)
            QThread::msleep(10);
        m_ctx = modbus_new_rtu(serverEnd.toLocal8Bit().constData(), 9600, 'N', 8, 1);
        // A failed connect frees the context, so isRunning reports false and the destructor does
        // not close it.
        if (m_ctx && (modbus_set_slave(m_ctx, slave) != 0 || modbus_connect(m_ctx) != 0)) {
            modbus_free(m_ctx);
            m_ctx = nullptr;
        }
        if (!m_ctx)
            return;
        modbus_set_indication_timeout(m_ctx, 0, IndicationTimeoutUs);
        m_thread = std::thread([this] { serveRtu(); });
        return;
    }
    // Port 0 lets the system pick a free port, which getsockname then reads back for port().
    m_ctx = modbus_new_tcp("127.0.0.1", 0);
    const int listener = m_ctx ? modbus_tcp_listen(m_ctx, 1) : -1;
    if (listener < 0) {
        if (m_ctx)
            modbus_free(m_ctx);
        m_ctx = nullptr;
        return;
    }
    sockaddr_in bound{};
    socklen_t size = sizeof bound;
    ::getsockname(listener, reinterpret_cast<sockaddr *>(&bound), &size);
    m_port = ntohs(bound.sin_port);
    modbus_set_indication_timeout(m_ctx, 0, IndicationTimeoutUs);
    m_thread = std::thread([this, listener] { serveTcp(listener); });
}

LibmodbusServer::~LibmodbusServer()
{
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    if (m_ctx) {
        modbus_close(m_ctx);
        modbus_free(m_ctx);
    }
    modbus_mapping_free(m_map);
    if (m_socat.state() != QProcess::NotRunning) {
        m_socat.terminate();
        m_socat.waitForFinished(2000);
    }
}

void LibmodbusServer::answerUntilError()
{
    uint8_t query[MODBUS_TCP_MAX_ADU_LENGTH];
    while (!m_stop) {
        const int length = modbus_receive(m_ctx, query);
        if (length > 0) {
            std::lock_guard<std::mutex> lock(m_mutex);
            modbus_reply(m_ctx, query, length, m_map);
            ++m_served;
        } else if (length < 0 && errno != ETIMEDOUT && errno != EMBBADCRC && errno != EMBBADDATA) {
            return;
        }
    }
}

void LibmodbusServer::serveRtu()
{
    while (!m_stop) {
        answerUntilError();
        // Drops bytes left over from a broken frame before receiving again.
        modbus_flush(m_ctx);
    }
}

void LibmodbusServer::serveTcp(int listener)
{
    while (!m_stop) {
        fd_set ready;
        FD_ZERO(&ready);
        FD_SET(listener, &ready);
        timeval wait{0, IndicationTimeoutUs};
        if (::select(listener + 1, &ready, nullptr, nullptr, &wait) <= 0)
            continue;
        int client = listener;
        if (modbus_tcp_accept(m_ctx, &client) < 0)
            continue;
        answerUntilError();
        ::close(client);
        // Detaches the closed client socket from the context, so a later modbus_close does not
        // touch that descriptor again.
        modbus_set_socket(m_ctx, -1);
    }
    ::close(listener);
}

void LibmodbusServer::setRegisters(int start, const QVector<quint16> &values)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (int i = 0; i < values.size(); ++i)
        m_map->tab_registers[start + i] = values.at(i);
}

QVector<quint16> LibmodbusServer::registers(int start, int count)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    QVector<quint16> values;
    for (int i = 0; i < count; ++i)
        values << m_map->tab_registers[start + i];
    return values;
}

void LibmodbusServer::setDouble(int start, double value)
{
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    QVector<quint16> values;
    for (int pair = 0; pair < 4; ++pair) {
        // Pair 0 puts byte 0 in the high byte and byte 1 in the low byte. For 1.0 (bits
        // 0x3FF0000000000000) this gives 0x0000, 0x0000, 0x0000, 0xF03F.
        const quint16 first = quint16((bits >> (16 * pair)) & 0xff);
        const quint16 second = quint16((bits >> (16 * pair + 8)) & 0xff);
        values << quint16((first << 8) | second);
    }
    setRegisters(start, values);
}

void LibmodbusServer::setText(int start, const QByteArray &text)
{
    QVector<quint16> values;
    for (int i = 0; i < text.size(); i += 2)
        values << quint16((quint8(text.at(i)) << 8) | quint8(i + 1 < text.size() ? text.at(i + 1) : ' '));
    setRegisters(start, values);
}
