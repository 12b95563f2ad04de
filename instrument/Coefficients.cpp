/*
 * Maps each Field to its member of a channel record. The seven coefficient texts and two parameter
 * texts are reached through textField, and the two offsets are read and written as floats
 * directly. text and value convert between the stored text and the number.
 */
#include "Coefficients.h"

#include <cmath>

namespace Coefficients {

namespace {
// The array follows the enum order A to B4, so a field's value indexes it. OffsetM and OffsetB
// yield nullptr, which get and set never reach because they handle those two first.
template<class Channel> auto *textField(Channel &channel, Field field)
{
    decltype(&channel.A) fields[] = {&channel.A,  &channel.B,  &channel.C, &channel.D,
                                     &channel.R0, &channel.A4, &channel.B4};
    if (field == Parameter1)
        return &channel.Parameter1;
    if (field == Parameter2)
        return &channel.Parameter2;
    return field <= B4 ? fields[field] : nullptr;
}
} // namespace

QString text(double value)
{
    // A negative zero keeps its sign, which the number form drops.
    const QString shown = QString::number(value, 'E', 12);
    return std::signbit(value) && !shown.startsWith(QLatin1Char('-')) ? QLatin1Char('-') + shown : shown;
}

double value(const QString &text)
{
    return text.trimmed().toDouble();
}

double get(const Struct_Channel &channel, Field field)
{
    if (field == OffsetM)
        return channel.Offset_M;
    if (field == OffsetB)
        return channel.Offset_B;
    return value(*textField(channel, field));
}

void set(Struct_Channel &channel, Field field, double number)
{
    if (field == OffsetM)
        channel.Offset_M = float(number);
    else if (field == OffsetB)
        channel.Offset_B = float(number);
    else
        *textField(channel, field) = text(number);
}

QList<bool> editable(const QList<Field> &fields)
{
    QList<bool> flags;
    // There are eleven columns, one per Field in enum order: editable({A, OffsetM}) sets only
    // columns 0 and 7.
    for (int column = 0; column < 11; ++column)
        flags << fields.contains(Field(column));
    return flags;
}

QList<bool> editable(std::initializer_list<Field> fields)
{
    return editable(QList<Field>(fields));
}

} // namespace Coefficients
