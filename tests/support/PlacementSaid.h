#pragma once
// What a coefficient import's question or report says of each channel that takes a value: the
// entry it names and the coefficients it says keep their values ("2←通道2（保持原值：R0）"), read
// back from the text for a test to compare with what the table and the logger then hold.

#include <QMap>
#include <QRegularExpression>
#include <QStringList>

namespace tovrel::test {

struct Said
{
    QString entry;
    QStringList kept;
    bool operator==(const Said &other) const { return entry == other.entry && kept == other.kept; }
};

inline QMap<quint32, Said> saidOf(const QString &placed)
{
    static const QRegularExpression item(QStringLiteral("(\\d+)←([^（、]+)(?:（保持原值：([^）]*)）)?"));
    QMap<quint32, Said> said;
    for (auto it = item.globalMatch(placed); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        said.insert(match.captured(1).toUInt(),
                    {match.captured(2), match.captured(3).isEmpty()
                                            ? QStringList()
                                            : match.captured(3).split(QStringLiteral("、"))});
    }
    return said;
}

} // namespace tovrel::test
