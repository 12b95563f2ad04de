#pragma once
// A channel parameter record from its number, type, conversion, wiring and unit: how every driver
// test writes the channels it sets up.

#include "Struct_Channel.h"

#include <QStringList>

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

// `c` with the coefficient texts of A, B, C, D, R0, A4 and B4 in that order, as far as `texts` goes.
inline Struct_Channel withCoefficients(Struct_Channel c, const QStringList &texts)
{
    QString *const fields[] = {&c.A, &c.B, &c.C, &c.D, &c.R0, &c.A4, &c.B4};
    for (int i = 0; i < texts.size() && i < 7; ++i)
        *fields[i] = texts.at(i);
    return c;
}

// Each record as "number type function wiring unit": how tests compare channel lists read back.
inline QStringList described(const QList<Struct_Channel> &channels)
{
    QStringList texts;
    for (const Struct_Channel &c : channels)
        texts << QStringLiteral("%1 %2 %3 %4 %5").arg(c.Number).arg(c.Type, c.Range, c.Wire, c.Unit);
    return texts;
}

} // namespace tovrel::test
