/*
 * Maps a model name to the simulator family that lists it. names gathers every family's list, and
 * create asks each family in turn and builds the protocol from the first one listing the name,
 * returning null when none does.
 */
#include "SimRegistry.h"

#include "FieldSim.h"
#include "ModbusSimModels.h"
#include "ScpiSim.h"

namespace {
// Each family lists its model names and builds a protocol for one of them.
struct Family
{
    // Called again on each lookup, so the names are not cached here.
    std::function<QStringList()> names;
    std::function<std::unique_ptr<SimProtocol>(const QString &)> create;
};

const QList<Family> &families()
{
    // Built once on first use. Families are searched in this order, so a name listed twice goes to
    // the earlier family.
    static const QList<Family> table{
        {[] { return QStringList{QStringLiteral("line")}; },
         [](const QString &) -> std::unique_ptr<SimProtocol> { return std::make_unique<LineEchoProtocol>(); }},
        {ScpiSim::names, [](const QString &name) -> std::unique_ptr<SimProtocol> { return ScpiSim::create(name); }},
        {ModbusSim::names, ModbusSim::create},
        {FieldSim::names,
         [](const QString &name) -> std::unique_ptr<SimProtocol> { return FieldSim::create(name); }},
    };
    return table;
}
} // namespace

QStringList SimRegistry::names()
{
    QStringList all;
    for (const Family &family : families())
        all += family.names();
    return all;
}

std::unique_ptr<SimProtocol> SimRegistry::create(const QString &name)
{
    for (const Family &family : families()) {
        if (family.names().contains(name))
            return family.create(name);
    }
    return nullptr;
}
