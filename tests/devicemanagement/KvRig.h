#pragma once
// A simulated multi-channel KV logger on TCP 127.0.0.1 with a scratch database and a scripted
// prompt, for the dialogs that borrow a driver, with the loggers' pauses left out.

#include "LoggerRig.h"
#include "MultiChannelSim.h"
#include "ScopedPacing.h"

namespace tovrel::test {

// The settle pause after a settings write and the pause between tries are for real instruments.
inline void withoutLoggerPauses(Pacing &pacing)
{
    pacing.settlePauseMs = 0;
    pacing.retryPauseMs = 0;
}

// The model's identity text as the simulator reports it.
inline QString kvIdentity(const QString &model)
{
    return model == QLatin1String("KV40-12-4") ? QStringLiteral("DAQ-KV4012") : QStringLiteral("DAQ-RTD36C");
}

template<class Driver>
struct KvRig : LoggerRig<ModbusSimProtocol, Driver>
{
    explicit KvRig(const QString &model)
        : LoggerRig<ModbusSimProtocol, Driver>(ModbusSim::createMultiChannel(model), model, kvIdentity(model),
                                               Driver().GetRateList().first())
    {
    }
    ScopedPacing pacing{withoutLoggerPauses};
};

} // namespace tovrel::test
