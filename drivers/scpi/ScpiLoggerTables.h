#pragma once
// Small helpers the SCPI drivers share: code tables of channel settings, the editable-column
// flags and the text forms of numbers.

#include <QList>
#include <QString>
#include <QStringList>

namespace scpitables {

// The instrument's code of `name` (its position in `table`), or `fallback` when it is not there.
inline QString codeOf(const QStringList &table, const QString &name, int fallback)
{
    const int code = table.indexOf(name);
    return QString::number(code < 0 ? fallback : code);
}

// The entry of `table` a reply field names; false for anything that is not one of its codes.
inline bool nameOf(const QStringList &table, const QString &field, QString &name)
{
    bool ok = false;
    const uint code = field.trimmed().toUInt(&ok);
    if (!ok || code >= uint(table.size()))
        return false;
    name = table.at(int(code));
    return true;
}

// Flags in the order A, B, C, D, R0, A4, B4, Offset_M, Offset_B, Parameter1, Parameter2, from
// the names of the editable columns ("A B R0 M Bo P1 P2").
inline QList<bool> editable(const QString &names)
{
    static const QStringList order{"A", "B", "C", "D", "R0", "A4", "B4", "M", "Bo", "P1", "P2"};
    const QStringList wanted = names.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QList<bool> flags;
    for (const QString &column : order)
        flags << wanted.contains(column);
    return flags;
}

// Coefficient texts handed to the pages: scientific, twelve decimals, upper-case E.
inline QString coefficientText(double value)
{
    return QString::number(value, 'E', 12);
}

// Coefficients on the wire: scientific, ten decimals, lower-case e.
inline QString coefficientWire(double value)
{
    return QString::number(value, 'e', 10);
}

// Gains, offsets and temperatures on the wire: six significant digits.
inline QString general(double value)
{
    return QString::number(value, 'g', 6);
}

inline bool isNumber(const QString &text, double &value)
{
    bool ok = false;
    value = text.trimmed().toDouble(&ok);
    return ok;
}

} // namespace scpitables
