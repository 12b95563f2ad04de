#pragma once
// Small helpers the SCPI drivers share: code tables of channel settings and the text forms of
// numbers on the wire.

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
