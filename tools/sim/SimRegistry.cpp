#include "SimRegistry.h"

#include <QMap>

namespace {
const QMap<QString, SimRegistry::Factory> &factories()
{
    static const QMap<QString, SimRegistry::Factory> table{
        {QStringLiteral("line"), [] { return std::make_unique<LineEchoProtocol>(); }},
    };
    return table;
}
} // namespace

QStringList SimRegistry::names()
{
    return factories().keys();
}

std::unique_ptr<SimProtocol> SimRegistry::create(const QString &name)
{
    const auto it = factories().find(name);
    return it == factories().end() ? nullptr : (*it)();
}
