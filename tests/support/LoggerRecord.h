#pragma once
// The device record of a simulated logger: reached on its endpoint (TCP 127.0.0.1 or a pty at
// 9600 baud), its first `channels` channels registered in "℃".

#include "SimEndpoint.h"
#include "Tool.h"
#include "ToolComm.h"
#include "Vocabulary.h"

namespace tovrel::test {

// The same for a logger reached at `address` (a pty's path when `port` is 0), as a child process
// that does not serve it knows it.
inline Tool::Struct_Collection loggerRecord(const QString &model, const QString &serial,
                                            const QString &address, quint16 port, int channels,
                                            double interval)
{
    Tool::Struct_Collection record;
    record.Model = model;
    record.Serial = serial;
    const bool tcp = port != 0;
    record.SignalMode = tcp ? ToolComm::networkKind() : ToolComm::serialKind();
    record.Signal1 = address;
    record.Signal2 = tcp ? QString::number(port) : QStringLiteral("9600");
    record.Rate = Vocabulary::Fast;
    record.Interval = interval;
    for (int n = 1; n <= channels; ++n) {
        record.CHSerial << QString::number(n);
        record.CHUnit << Vocabulary::Celsius;
    }
    return record;
}

inline Tool::Struct_Collection loggerRecord(const QString &model, const QString &serial,
                                            const SimEndpoint &endpoint, int channels, double interval)
{
    return loggerRecord(model, serial, endpoint.address(), endpoint.port(), channels, interval);
}

} // namespace tovrel::test
