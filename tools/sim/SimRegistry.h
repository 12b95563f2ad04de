#pragma once
// The simulated instruments tovrel-sim can serve, by name.

#include "SimProtocol.h"

#include <QStringList>
#include <functional>
#include <memory>

namespace SimRegistry {
QStringList names();
std::unique_ptr<SimProtocol> create(const QString &name); // null for an unknown name
} // namespace SimRegistry
