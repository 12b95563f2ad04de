/*
 * Reads the values in a register reply's Data bytes: single bytes, registers (big-endian, two
 * bytes each, with k counting registers) and IEEE floats stored least significant byte first at a
 * byte offset. Any read that reaches past the data gives 0.
 */
#include "RegisterReply.h"

#include <QtEndian>

#include <cstring>

namespace {
template<class Value, class Bits> Value littleEndianAt(const QByteArray &data, int at)
{
    static_assert(sizeof(Value) == sizeof(Bits));
    if (at < 0 || at + int(sizeof(Bits)) > data.size())
        return Value(0);
    const Bits bits = qFromLittleEndian<Bits>(data.constData() + at);
    Value value;
    // The bits are copied, not converted numerically, so the value keeps the exact stored pattern.
    std::memcpy(&value, &bits, sizeof value);
    return value;
}
} // namespace

quint8 RegisterReply::byte(int k) const
{
    return k >= 0 && k < Data.size() ? quint8(Data.at(k)) : 0;
}

quint16 RegisterReply::u16(int k) const
{
    if (k < 0 || 2 * k + 2 > Data.size())
        return 0;
    return qFromBigEndian<quint16>(Data.constData() + 2 * k);
}

float RegisterReply::f32At(int at) const
{
    return littleEndianAt<float, quint32>(Data, at);
}

double RegisterReply::f64At(int at) const
{
    return littleEndianAt<double, quint64>(Data, at);
}
