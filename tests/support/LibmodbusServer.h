#pragma once
// libmodbus, unmodified, as the instrument: a standard Modbus server on a socat pty pair (RTU) or
// on 127.0.0.1 (TCP), serving one register map from a thread of its own. It knows nothing of our
// simulator or drivers, so what both understand alike is Modbus as libmodbus has it.

#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <QVector>
#include <atomic>
#include <mutex>
#include <thread>

struct _modbus;
struct _modbus_mapping_t;

class LibmodbusServer
{
public:
    enum class Link { Rtu, Tcp };

    LibmodbusServer(Link link, int slave);
    ~LibmodbusServer();

    bool isRunning() const { return m_ctx != nullptr; }
    QString serialPort() const { return m_driverEnd; } // RTU: the pty end to open
    quint16 port() const { return m_port; }             // TCP

    // The register map, set before or between requests.
    void setRegisters(int start, const QVector<quint16> &values);
    QVector<quint16> registers(int start, int count);
    // Stores the value's IEEE 754 bytes least significant first, two bytes a register, the first
    // byte of each pair in the register's high byte.
    void setDouble(int start, double value);
    void setText(int start, const QByteArray &text);
    int requestsServed() const { return m_served; }

private:
    void serveRtu();
    void serveTcp(int listener);
    void answerUntilError();

    QTemporaryDir m_dir;
    QProcess m_socat;
    QString m_driverEnd;
    quint16 m_port = 0;
    _modbus *m_ctx = nullptr;
    _modbus_mapping_t *m_map = nullptr;
    std::mutex m_mutex;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_served{0};
    std::thread m_thread;
};
