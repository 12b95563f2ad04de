#pragma once
// What the tests of the multi-channel loggers and modules share on top of the Modbus rig
// (ModbusRig.h): requests as they go out in either framing, a simulator model with its dialect
// changed (and its address register agreeing), and the settle and retry pauses shortened for the
// whole test program.

#include "ChannelRecord.h"
#include "ModbusFrame.h"
#include "ModbusPacing.h"
#include "ModbusRig.h"
#include "ModbusSimProtocol.h"
#include "ScopedPacing.h"
#include "Struct_Channel.h"

#include <QStringList>
#include <QtTest>

#include <functional>
#include <memory>

namespace tovrel::test {

// A request as it goes out in RTU framing and in Modbus TCP framing, upper case.
inline QString rtuRequest(const QString &frame)
{
    return hexWithCrc(frame);
}
inline QString tcpRequest(const QString &frame)
{
    return ModbusFrame::tcp(QStringLiteral("00000000"), frame).toUpper();
}

// `sim` with its dialect changed; the address register follows the dialect's address. No change:
// `sim` as it was made.
inline std::unique_ptr<ModbusSimProtocol> withDialect(std::unique_ptr<ModbusSimProtocol> sim,
                                                      const std::function<void(ModbusSimDialect &)> &change)
{
    if (!change)
        return sim;
    ModbusSimDialect dialect = sim->dialect();
    change(dialect);
    sim->setDialect(dialect);
    sim->setRegisters(0x0001, {quint16(dialect.address << 8)});
    return sim;
}

// No settle pause between settings writes, no pause between the tries of a request.
inline void noLoggerPauses()
{
    changePacing([](Pacing &pacing) {
        pacing.settlePauseMs = 0;
        pacing.retryPauseMs = 0;
    });
}

// No pause between the value blocks of a scan either.
inline void noModulePauses()
{
    noLoggerPauses();
    changePacing([](ModbusPacing &pacing) { pacing.scanGapMs = 0; });
}

// Settings for SetSystemInfo of an instrument on a serial line alone: address, baud rate, the
// network ones left empty, filter.
inline QStringList serialSettings(const QString &address, const QString &baud, const QString &filter)
{
    return {address, baud, QStringLiteral(""), QStringLiteral(""), QStringLiteral(""), filter};
}

// Settings a module cannot take, each refused before anything is written: a column "settings".
inline void addRefusedSettingsRows()
{
    QTest::addColumn<QStringList>("settings");
    QTest::newRow("address 5") << serialSettings("5", "9600", "0");
    QTest::newRow("address 1") << serialSettings("1", "9600", "0");
    QTest::newRow("address G1") << serialSettings("G1", "9600", "0");
    QTest::newRow("baud 230400") << serialSettings("05", "230400", "0");
    QTest::newRow("filter 16") << serialSettings("05", "9600", "16");
}

} // namespace tovrel::test
