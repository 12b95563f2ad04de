#pragma once
// libmodbus, unmodified, as a Modbus client of a simulator endpoint: RTU on its pty, Modbus TCP on
// its port. What it reads is what any standard master would read.

#include "SimEndpoint.h"

#include <QVector>
#include <modbus.h>

namespace tovrel::test {

struct LibmodbusClient
{
    explicit LibmodbusClient(const SimEndpoint &endpoint, int slave = 1, int baud = 9600)
    {
        ctx = endpoint.port() != 0
                  ? modbus_new_tcp("127.0.0.1", endpoint.port())
                  : modbus_new_rtu(endpoint.address().toLocal8Bit().constData(), baud, 'N', 8, 1);
        if (!ctx || modbus_set_slave(ctx, slave) != 0 || modbus_connect(ctx) != 0)
            qFatal("libmodbus client could not connect");
        modbus_set_response_timeout(ctx, 0, 500000);
    }
    ~LibmodbusClient()
    {
        modbus_close(ctx);
        modbus_free(ctx);
    }
    LibmodbusClient(const LibmodbusClient &) = delete;
    LibmodbusClient &operator=(const LibmodbusClient &) = delete;

    // The registers, or nothing when the read failed.
    QVector<quint16> read(int start, int count)
    {
        QVector<quint16> values(count);
        if (modbus_read_registers(ctx, start, count, values.data()) != count)
            values.clear();
        return values;
    }
    modbus_t *ctx;
};

} // namespace tovrel::test
