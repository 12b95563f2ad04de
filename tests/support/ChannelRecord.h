#pragma once
// A channel parameter record from its number, type, conversion, wiring and unit: how every driver
// test writes the channels it sets up.

#include "Struct_Channel.h"

namespace tovrel::test {

inline Struct_Channel channel(quint32 number, const QString &type, const QString &range, const QString &wire,
                              const QString &unit)
{
    Struct_Channel c;
    c.Number = number;
    c.Type = type;
    c.Range = range;
    c.Wire = wire;
    c.Unit = unit;
    return c;
}

} // namespace tovrel::test
