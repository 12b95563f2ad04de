#include "CoefficientChannels.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QSet>

#include <algorithm>

namespace CoefficientChannels {

const char NumbersKey[] = "Channels";
const char SealKey[] = "ChannelsSeal";

namespace {
// Each text with its length in front, each list with its count: no two sets of entries give the
// same bytes. A null text and an empty one are alike, as they are in the file.
void append(QDataStream &out, const QStringList &list)
{
    out << quint32(list.size());
    for (const QString &text : list) {
        const QByteArray utf8 = text.toUtf8();
        out << quint32(utf8.size());
        out.writeRawData(utf8.constData(), utf8.size());
    }
}
} // namespace

QString Seal(const QStringList &numbers, const QList<QStringList> &lists)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    append(out, numbers);
    for (const QStringList &list : lists)
        append(out, list);
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

QList<Doubt> Doubts(const QStringList &numbers, const QString &seal, const QList<QStringList> &lists)
{
    if (numbers.isEmpty())
        return {Doubt::NoNumbers};
    QList<Doubt> doubts;
    if (seal.isEmpty())
        doubts << Doubt::NoSeal;
    else if (seal != Seal(numbers, lists))
        doubts << Doubt::SealUnfit;
    if (std::any_of(lists.cbegin(), lists.cend(),
                    [&numbers](const QStringList &list) { return list.size() != numbers.size(); }))
        doubts << Doubt::CountUnfit;
    QSet<quint32> channels;
    for (const QString &number : numbers) {
        quint32 channel = 0;
        if (!ChannelOf(number, channel))
            continue; // names no row: the reader says so
        if (channels.contains(channel)) {
            doubts << Doubt::NamedTwice;
            break;
        }
        channels.insert(channel);
    }
    return doubts;
}

bool ChannelOf(const QString &text, quint32 &channel)
{
    bool ok = false;
    channel = text.trimmed().toUInt(&ok, 10);
    return ok;
}

} // namespace CoefficientChannels
