#pragma once
// The device record of a simulated logger: reached on its endpoint (TCP 127.0.0.1 or a pty at
// 9600 baud), its first `channels` channels registered in "℃".

#include "SimEndpoint.h"
#include "Tool.h"
#include "ToolComm.h"
#include "Vocabulary.h"

namespace tovrel::test {

inline Tool::Struct_Collection loggerRecord(const QString &model, const QString &serial,
                                            const SimEndpoint &endpoint, int channels, double interval)
{
    Tool::Struct_Collection record;
    record.Model = model;
    record.Serial = serial;
    const bool tcp = endpoint.port() != 0;
    record.SignalMode = tcp ? ToolComm::networkKind() : ToolComm::serialKind();
    record.Signal1 = endpoint.address();
    record.Signal2 = tcp ? QString::number(endpoint.port()) : QStringLiteral("9600");
    record.Rate = Vocabulary::Fast;
    record.Interval = interval;
    for (int n = 1; n <= channels; ++n) {
        record.CHSerial << QString::number(n);
        record.CHUnit << Vocabulary::Celsius;
    }
    return record;
}

} // namespace tovrel::test
