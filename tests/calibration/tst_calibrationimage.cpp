// What a calibration keeps of a logger on disk comes back exactly: every text, every byte and
// every number bit for bit (negative zeros, NaNs with payloads, doubles beyond float's range,
// subnormals, random bit patterns), through the codec and through the database, tied to the logger
// by model and serial and to channels by number. A damaged or cut value is refused, never misread,
// and no count its bytes carry decides an allocation beyond what they can hold; a damaged row is
// refused alone, named by a channel the logger has (or counted without one), and the rest of the
// image loads. A second image of the same
// logger is refused while the first is kept.
#include "CalibrationImageStore.h"
#include "ImageCodec.h"
#include "ScratchDatabase.h"

#include <QMap>
#include <QRandomGenerator>
#include <QSet>
#include <QSqlQuery>
#include <QtEndian>
#include <algorithm>
#include <atomic>
#include <cstring>
#include <iterator>
#include <limits>

using namespace tovrel::test;

namespace {

template<class T> T fromBits(quint64 bits)
{
    T value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

QString randomText(QRandomGenerator &random)
{
    QString text;
    const int length = int(random.bounded(0, 12));
    for (int i = 0; i < length; ++i)
        text += QChar(ushort(random.bounded(1, 0xD7FF)));
    return text;
}

QByteArray randomBytes(QRandomGenerator &random)
{
    QByteArray bytes(int(random.bounded(0, 40)), '\0');
    for (char &byte : bytes)
        byte = char(random.bounded(256));
    return bytes;
}

// A channel whose texts are anything and whose gain and offset are any bit pattern.
Struct_Channel randomChannel(QRandomGenerator &random, quint32 number)
{
    Struct_Channel channel;
    channel.Number = number;
    for (QString *text :
         {&channel.Type, &channel.Range, &channel.Wire, &channel.Unit, &channel.A, &channel.B, &channel.C,
          &channel.D, &channel.R0, &channel.A4, &channel.B4, &channel.Parameter1, &channel.Parameter2})
        *text = randomText(random);
    channel.Offset_M = fromBits<decltype(channel.Offset_M)>(random.generate64());
    channel.Offset_B = fromBits<decltype(channel.Offset_B)>(random.generate64());
    return channel;
}

CoefficientImage randomImage(QRandomGenerator &random, quint32 number)
{
    CoefficientImage image;
    image.channel = randomChannel(random, number);
    const int answers = int(random.bounded(0, 6));
    for (int i = 0; i < answers; ++i)
        image.answers << qMakePair(randomText(random), randomBytes(random));
    return image;
}

// The named corner cases: a negative zero, a NaN with a payload, an infinity, a subnormal, a gain
// float does not keep, empty texts and an answer of no bytes.
CoefficientImage cornerImage()
{
    CoefficientImage image;
    image.channel.Number = 4294967295u;
    image.channel.Offset_M = -0.0f;
    image.channel.Offset_B = fromBits<decltype(image.channel.Offset_B)>(0x7fc00000000abcdeULL);
    image.channel.A = QStringLiteral("12345.678901");
    image.channel.B = QStringLiteral("1e39");
    image.channel.Type = QStringLiteral("热敏电阻");
    image.answers << qMakePair(QStringLiteral("TEMP:RTD:COEF? (@1)"), QByteArray("1.000000e+02,-0\r\n"))
                  << qMakePair(QString(), QByteArray())
                  << qMakePair(QStringLiteral("03 00C1 0018"),
                               QByteArray::fromHex("000000000000f07f0100000000000000"));
    return image;
}

template<class T> QByteArray bitsOf(const T &value)
{
    return QByteArray(reinterpret_cast<const char *>(&value), sizeof value);
}

// Every member, the numbers as their bits, the texts each ended.
QByteArray exactly(const Struct_Channel &c)
{
    QByteArray bytes = bitsOf(c.Number) + bitsOf(c.Offset_M) + bitsOf(c.Offset_B);
    for (const QString &text :
         {c.Type, c.Range, c.Wire, c.Unit, c.A, c.B, c.C, c.D, c.R0, c.A4, c.B4, c.Parameter1, c.Parameter2})
        bytes += text.toUtf8() + '\0';
    return bytes;
}

QByteArray exactly(const CoefficientImage &image)
{
    QByteArray bytes = exactly(image.channel);
    for (const auto &answer : image.answers)
        bytes +=
            answer.first.toUtf8() + '\0' + QByteArray::number(answer.second.size()) + ':' + answer.second;
    return bytes;
}

QByteArray exactly(const KeptCalibration &kept)
{
    QByteArray bytes = kept.logger.Model.toUtf8() + '\0' + kept.logger.Serial.toUtf8() + '\0' +
                       kept.logger.SignalMode.toUtf8() + '\0' + kept.logger.Signal1.toUtf8() + '\0' +
                       kept.logger.Signal2.toUtf8() + '\0' + kept.logger.Rate.toUtf8() + '\0' +
                       bitsOf(kept.logger.Interval) + kept.logger.CHSerial.join(',').toUtf8() + '\0' +
                       kept.logger.CHUnit.join(',').toUtf8() + '\0' + kept.project.toUtf8() + '\0' +
                       QByteArray::number(int(kept.phase)) + bitsOf(kept.ownRow);
    for (const QList<quint32> &numbers : {kept.written, kept.damaged}) {
        bytes += QByteArray::number(numbers.size()) + ':';
        for (quint32 number : numbers)
            bytes += bitsOf(number);
    }
    bytes += QByteArray::number(kept.unplaced) + ':';
    bytes += QByteArray::number(kept.setup.size()) + ':' + QByteArray::number(kept.held.size()) + ':';
    for (const Struct_Channel &channel : kept.setup)
        bytes += exactly(channel);
    for (const CoefficientImage &image : kept.held)
        bytes += exactly(image);
    return bytes;
}

// Where a stored value keeps its counts, found by the test on its own from the form: each count's
// offset and the fewest bytes one counted unit takes (a byte of a text or byte array, a list's
// smallest entry).
struct Count
{
    int at;
    quint32 least;
    QString name;
};

class FormWalk
{
public:
    explicit FormWalk(const QByteArray &bytes)
        : m_bytes(bytes)
    {
    }
    void fixed(int size) { m_at += size; }
    // A text or a byte array: its length, then that many bytes (none for the null mark).
    void counted(const QString &name)
    {
        const quint32 length = countHere(name, 1);
        m_at += length == 0xFFFFFFFFu ? 0 : int(length);
    }
    template<class Entry> void list(const QString &name, quint32 least, Entry entry)
    {
        const quint32 entries = countHere(name, least);
        for (quint32 i = 0; i < entries; ++i)
            entry(name + QStringLiteral("[%1]").arg(i));
    }
    QList<Count> counts() const { return m_at == m_bytes.size() ? m_counts : QList<Count>(); }

private:
    quint32 countHere(const QString &name, quint32 least)
    {
        m_counts << Count{m_at, least, name};
        m_at += 4;
        return qFromBigEndian<quint32>(m_bytes.constData() + m_at - 4);
    }
    const QByteArray m_bytes;
    QList<Count> m_counts;
    int m_at = 0;
};

void walkChannel(FormWalk &walk)
{
    walk.fixed(4); // Number
    for (const char *text : {"Type", "Range", "Wire", "Unit", "A", "B", "C", "D", "R0", "A4", "B4"})
        walk.counted(QLatin1String(text));
    walk.fixed(8); // Offset_M, Offset_B
    walk.counted(QStringLiteral("Parameter1"));
    walk.counted(QStringLiteral("Parameter2"));
}

QList<Count> channelCounts(const QByteArray &bytes)
{
    FormWalk walk(bytes);
    walk.fixed(1);
    walkChannel(walk);
    return walk.counts();
}

QList<Count> imageCounts(const QByteArray &bytes)
{
    FormWalk walk(bytes);
    walk.fixed(1);
    walkChannel(walk);
    walk.list(QStringLiteral("answers"), 8, [&](const QString &answer) {
        walk.counted(answer + QStringLiteral(" request"));
        walk.counted(answer + QStringLiteral(" bytes"));
    });
    return walk.counts();
}

QList<Count> loggerCounts(const QByteArray &bytes)
{
    FormWalk walk(bytes);
    walk.fixed(1);
    for (const char *text : {"Model", "Serial", "SignalMode", "Signal1", "Signal2", "Rate"})
        walk.counted(QLatin1String(text));
    walk.fixed(8); // Interval
    for (const char *list : {"CHSerial", "CHUnit"})
        walk.list(QLatin1String(list), 4, [&](const QString &entry) { walk.counted(entry); });
    walk.counted(QStringLiteral("project"));
    walk.fixed(1); // phase
    walk.list(QStringLiteral("written"), 4, [&](const QString &) { walk.fixed(4); });
    return walk.counts();
}

QByteArray withCount(QByteArray bytes, int at, quint32 count)
{
    qToBigEndian(count, bytes.data() + at);
    return bytes;
}

// Every value class a damaged count can take, for the count at `count`.
QList<QPair<QString, quint32>> countClasses(const QByteArray &bytes, const Count &count)
{
    const quint32 holds = quint32(bytes.size() - count.at - 4) / count.least;
    QList<QPair<QString, quint32>> classes{{QStringLiteral("0"), 0u},
                                           {QStringLiteral("1"), 1u},
                                           {QStringLiteral("3"), 3u},
                                           {QStringLiteral("what the rest holds"), holds},
                                           {QStringLiteral("one more"), holds + 1}};
    for (quint32 big :
         {0x0FFFFFFFu, 0x10000000u, 0x3FFFFFFFu, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFEu, 0xFFFFFFFFu})
        classes << qMakePair(QStringLiteral("0x%1").arg(big, 8, 16, QLatin1Char('0')), big);
    return classes;
}

// `bytes` with each count of it set to each value class, each named.
QList<QPair<QString, QByteArray>> countCases(const char *kind, const QByteArray &bytes,
                                             const QList<Count> &counts)
{
    QList<QPair<QString, QByteArray>> cases;
    for (const Count &count : counts) {
        for (const auto &valueClass : countClasses(bytes, count))
            cases << qMakePair(
                QStringLiteral("%1 %2 = %3").arg(QLatin1String(kind), count.name, valueClass.first),
                withCount(bytes, count.at, valueClass.second));
    }
    return cases;
}

void addCountRows(const char *kind, const QByteArray &bytes, const QList<Count> &counts)
{
    QVERIFY2(!counts.isEmpty(), kind); // the test's walk of the form reached the end
    for (const auto &countCase : countCases(kind, bytes, counts))
        QTest::newRow(qPrintable(countCase.first)) << countCase.second;
}

// Damage of every kind the disk or a hand can do, `edits` times at random places: a byte set, a
// bit flipped, a byte dropped or added, a cut, four bytes set to a count's value class.
QByteArray damage(QRandomGenerator &random, QByteArray bytes, int edits)
{
    static const quint32 Counts[] = {0u,          1u,          3u,          0x0FFFFFFFu, 0x10000000u,
                                     0x3FFFFFFFu, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFEu, 0xFFFFFFFFu};
    for (int edit = 0; edit < edits && !bytes.isEmpty(); ++edit) {
        const int at = int(random.bounded(bytes.size()));
        switch (random.bounded(6)) {
        case 0:
            bytes[at] = char(random.bounded(256));
            break;
        case 1:
            bytes[at] = char(bytes.at(at) ^ (1 << random.bounded(8)));
            break;
        case 2:
            bytes.remove(at, 1);
            break;
        case 3:
            bytes.insert(at, char(random.bounded(256)));
            break;
        case 4:
            bytes.truncate(at);
            break;
        default:
            if (at + 4 <= bytes.size())
                bytes = withCount(bytes, at, Counts[random.bounded(int(std::size(Counts)))]);
        }
    }
    return bytes;
}

// The largest single allocation made while one is alive, where the build lets the test watch
// allocations (AddressSanitizer's hooks); elsewhere it sees none (`seen` false).
#if defined(__SANITIZE_ADDRESS__) && !defined(_MSC_VER)
#define TOVREL_WATCHES_ALLOCATIONS
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void *, size_t),
                                                         void (*)(const volatile void *));
#endif
class LargestAllocation
{
public:
    LargestAllocation()
    {
#ifdef TOVREL_WATCHES_ALLOCATIONS
        static const bool installed = __sanitizer_install_malloc_and_free_hooks(
            [](const volatile void *, size_t size) {
                if (watching.load() && size > largest.load())
                    largest.store(size);
            },
            [](const volatile void *) {});
        Q_UNUSED(installed)
#endif
        largest.store(0);
        watching.store(true);
    }
    ~LargestAllocation()
    {
        watching.store(false);
    }
    static bool seen()
    {
        return Watched;
    }
    size_t bytes() const
    {
        return largest.load();
    }

private:
#ifdef TOVREL_WATCHES_ALLOCATIONS
    static constexpr bool Watched = true;
#else
    static constexpr bool Watched = false;
#endif
    static inline std::atomic<bool> watching{false};
    static inline std::atomic<size_t> largest{0};
};

// What decoding the intact `whole` allocates at most: the stream's fixed costs.
template<class Value> size_t decodeCost(const QByteArray &whole)
{
    Value value;
    const LargestAllocation largest;
    ImageCodec::decode(whole, value);
    return largest.bytes();
}

// What the bytes can hold, above the fixed costs of reading: four times their size, for a list
// keeps a pointer per entry of four bytes and grows by doubling.
bool beyondTheBytes(size_t allocated, size_t fixedCost, const QByteArray &bytes)
{
    return allocated > fixedCost + 4 * size_t(bytes.size());
}

// Damaged bytes are refused, leaving the target as it was, or read as the one value they are
// whole bytes of; nothing thrown, and nothing allocated beyond what the bytes can hold above an
// intact value's costs.
template<class Value> QString refusedOrExact(const QByteArray &bytes, const Value &before, size_t fixedCost)
{
    Value value = before;
    bool read = false;
    size_t allocated = 0;
    try {
        const LargestAllocation largest;
        read = ImageCodec::decode(bytes, value);
        allocated = largest.bytes();
    } catch (const std::exception &e) {
        return QStringLiteral("threw %1").arg(QLatin1String(e.what()));
    }
    if (beyondTheBytes(allocated, fixedCost, bytes))
        return QStringLiteral("allocated %1 bytes for %2").arg(allocated).arg(bytes.size());
    if (read && ImageCodec::encode(value) != bytes)
        return QStringLiteral("read as another value");
    if (!read && ImageCodec::encode(value) != ImageCodec::encode(before))
        return QStringLiteral("refused, but the target changed");
    return QString();
}

// The channels of the model randomKept() gives its loggers, as its driver lists them.
const QSet<quint32> ModelChannels{1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u};

KeptCalibration randomKept(QRandomGenerator &random, const QString &serial)
{
    KeptCalibration kept;
    kept.logger.Model = QStringLiteral("VQ20-RTD-V2");
    kept.logger.Serial = serial;
    kept.logger.SignalMode = randomText(random);
    kept.logger.Signal1 = QStringLiteral("127.0.0.1");
    kept.logger.Signal2 = QStringLiteral("5025");
    kept.logger.Rate = randomText(random);
    kept.logger.Interval = fromBits<double>(random.generate64());
    kept.logger.CHSerial = QStringList{QStringLiteral("1"), QStringLiteral("3")};
    kept.logger.CHUnit = QStringList{QStringLiteral("℃"), QStringLiteral("Ω")};
    kept.project = QStringLiteral("2026-12-13 08:00:00");
    for (quint32 number : {1u, 3u, 101u, 7u}) {
        kept.setup << randomChannel(random, number);
        kept.held << randomImage(random, number);
    }
    kept.held << cornerImage();
    return kept;
}

// A kept image whose run reached its end and was writing two channels.
KeptCalibration keptEnding()
{
    QRandomGenerator random(11);
    KeptCalibration kept = randomKept(random, QStringLiteral("S1"));
    kept.phase = KeptCalibration::Phase::Ending;
    kept.written = {3u, 101u};
    return kept;
}

using RowKey = QPair<QString, quint32>; // a row's Part and Number
const RowKey OwnRow(QStringLiteral("logger"), 0u);

// The Data of every row of the logger's kept image.
QMap<RowKey, QByteArray> storedRows(const KeptCalibration &kept)
{
    QSqlQuery query;
    query.prepare(
        QStringLiteral("select Part, Number, Data from CalibrationImage where Model = ? and Serial = ?"));
    query.addBindValue(kept.logger.Model);
    query.addBindValue(kept.logger.Serial);
    query.exec();
    QMap<RowKey, QByteArray> rows;
    while (query.next())
        rows.insert(RowKey(query.value(0).toString(), query.value(1).toUInt()), query.value(2).toByteArray());
    return rows;
}

bool keepEnding(const KeptCalibration &kept)
{
    return CalibrationImageStore::keep(kept) && CalibrationImageStore::mark(kept);
}

// Runs `sql` on the logger's row `row`, with `values` bound before the row's names.
bool onRow(const KeptCalibration &kept, const RowKey &row, const QString &sql, QVariantList values = {})
{
    QSqlQuery query;
    query.prepare(sql + QStringLiteral(" where Model = ? and Serial = ? and Part = ? and Number = ?"));
    values << kept.logger.Model << kept.logger.Serial << row.first << row.second;
    for (const QVariant &value : qAsConst(values))
        query.addBindValue(value);
    return query.exec() && query.numRowsAffected() == 1;
}

bool setData(const KeptCalibration &kept, const RowKey &row, const QByteArray &data)
{
    return onRow(kept, row, QStringLiteral("update CalibrationImage set Data = ?"), {data});
}

// The entry loadAll gave for `kept`'s logger.
KeptCalibration loadedOf(const KeptCalibration &kept, const QList<KeptCalibration> &loaded)
{
    for (const KeptCalibration &entry : loaded) {
        if (entry.logger.Model == kept.logger.Model && entry.logger.Serial == kept.logger.Serial)
            return entry;
    }
    return KeptCalibration();
}

// `kept` as it loads when its logger's own row is refused: only the channels and the names.
KeptCalibration withoutOwnRow(const KeptCalibration &kept)
{
    KeptCalibration entry;
    entry.logger.Model = kept.logger.Model;
    entry.logger.Serial = kept.logger.Serial;
    entry.setup = kept.setup;
    entry.held = kept.held;
    entry.ownRow = false;
    return entry;
}

// The logger's own row of `kept` (stored whole as `intact`) given `bytes`: the entry loads with
// that row refused and its channels intact, or with the row read as the one value these bytes are
// (marking the entry writes them again exactly); nothing thrown, nothing allocated beyond what the
// bytes can hold above what loading the intact row takes.
QString loggerRowRefusedOrExact(const KeptCalibration &kept, const QByteArray &intact,
                                const QByteArray &bytes)
{
    QList<KeptCalibration> loaded;
    size_t fixedCost = 0;
    if (!setData(kept, OwnRow, intact))
        return QStringLiteral("not restored");
    {
        const LargestAllocation largest;
        CalibrationImageStore::loadAll(loaded);
        fixedCost = largest.bytes();
    }
    if (!setData(kept, OwnRow, bytes))
        return QStringLiteral("not planted");
    size_t allocated = 0;
    try {
        const LargestAllocation largest;
        if (!CalibrationImageStore::loadAll(loaded))
            return QStringLiteral("not loaded");
        allocated = largest.bytes();
    } catch (const std::exception &e) {
        return QStringLiteral("threw %1").arg(QLatin1String(e.what()));
    }
    if (beyondTheBytes(allocated, fixedCost, bytes))
        return QStringLiteral("allocated %1 bytes for %2").arg(allocated).arg(bytes.size());
    const KeptCalibration entry = loadedOf(kept, loaded);
    if (!entry.ownRow)
        return exactly(entry) == exactly(withoutOwnRow(kept))
                   ? QString()
                   : QStringLiteral("refused, but more than the channels came back");
    if (!entry.damaged.isEmpty())
        return QStringLiteral("a channel named");
    if (!CalibrationImageStore::mark(entry) || storedRows(kept).value(OwnRow) != bytes)
        return QStringLiteral("read as another value");
    return QString();
}

quint32 numberOf(const Struct_Channel &channel)
{
    return channel.Number;
}

quint32 numberOf(const CoefficientImage &image)
{
    return image.channel.Number;
}

template<class Value> void dropChannel(QList<Value> &values, quint32 number)
{
    values.erase(std::remove_if(values.begin(), values.end(),
                                [&](const Value &value) { return numberOf(value) == number; }),
                 values.end());
}

QString rowNames(const QSet<RowKey> &rows)
{
    QStringList names;
    for (const RowKey &row : rows)
        names << QStringLiteral("%1 %2").arg(row.first).arg(row.second);
    return names.join(QLatin1String(", "));
}

QString numberNames(const QList<quint32> &numbers)
{
    QStringList names;
    for (quint32 number : numbers)
        names << QString::number(number);
    return names.join(QLatin1String(", "));
}

// Damages the stored row `row` of `kept` (whose Data is `data`) in a way its bytes, its part or its
// repetition give away: a cut, a count beyond the bytes, a stray byte, another form, an unknown
// part, a second copy. `readable` tells whether its bytes still read back as the channel they
// name (a second copy, an unknown part).
bool damageRow(QRandomGenerator &random, const KeptCalibration &kept, const RowKey &row,
               const QByteArray &data, bool &readable)
{
    static const quint32 Beyond[] = {0x0FFFFFFFu, 0x10000000u, 0x3FFFFFFFu,
                                     0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFEu};
    const int kinds = row == OwnRow ? 5 : 6; // a renamed own row would name a channel 0
    const int kind = int(random.bounded(kinds));
    readable = kind >= 4;
    switch (kind) {
    case 0:
        return setData(kept, row, data.left(int(random.bounded(data.size()))));
    case 1: {
        const QList<Count> counts = row == OwnRow                         ? loggerCounts(data)
                                    : row.first == QLatin1String("setup") ? channelCounts(data)
                                                                          : imageCounts(data);
        const Count &count = counts.at(int(random.bounded(counts.size())));
        return setData(kept, row, withCount(data, count.at, Beyond[random.bounded(int(std::size(Beyond)))]));
    }
    case 2:
        return setData(kept, row, data + char(random.bounded(256)));
    case 3:
        return setData(kept, row, char(data.at(0) + 1) + data.mid(1));
    case 4:
        return onRow(kept, row,
                     QStringLiteral("insert into CalibrationImage select Model, Serial, Part, Number, Data "
                                    "from CalibrationImage"));
    default:
        return onRow(kept, row, QStringLiteral("update CalibrationImage set Part = Part || 'x'"));
    }
}

// Keeps two loggers, damages one to three rows of the first at random and loads both: empty when
// only the damaged rows are missed.
QString damagedRowsFault(quint32 seed)
{
    QRandomGenerator random(seed);
    QSqlQuery(QStringLiteral("delete from CalibrationImage")).exec();
    const KeptCalibration kept = randomKept(random, QStringLiteral("S1"));
    const KeptCalibration other = randomKept(random, QStringLiteral("S2"));
    if (!keepEnding(kept) || !keepEnding(other))
        return QStringLiteral("not kept");
    const QMap<RowKey, QByteArray> rows = storedRows(kept);
    const QList<RowKey> keys = rows.keys();
    QSet<RowKey> hit;
    const int rowsHit = int(random.bounded(1, 4));
    while (hit.size() < rowsHit)
        hit << keys.at(int(random.bounded(keys.size())));
    QSet<RowKey> unreadable;
    for (const RowKey &row : qAsConst(hit)) {
        bool readable = false;
        if (!damageRow(random, kept, row, rows.value(row), readable))
            return QStringLiteral("not damaged");
        if (!readable)
            unreadable << row;
    }
    QList<KeptCalibration> loaded;
    if (!CalibrationImageStore::loadAll(loaded) || loaded.size() != 2)
        return QStringLiteral("not loaded");
    // A damaged row is named by its channel where the logger has it: the model has it, or a row of
    // it still reads back; else it is counted unnamed.
    const auto loggerHas = [&](quint32 number) {
        if (ModelChannels.contains(number))
            return true;
        for (const RowKey &row : keys) {
            if (row.second == number && row != OwnRow && !unreadable.contains(row))
                return true;
        }
        return false;
    };
    KeptCalibration expected = hit.contains(OwnRow) ? withoutOwnRow(kept) : kept;
    for (const RowKey &row : keys) {
        if (row == OwnRow || !hit.contains(row))
            continue;
        if (!loggerHas(row.second))
            ++expected.unplaced;
        else if (!expected.damaged.contains(row.second))
            expected.damaged << row.second;
        if (row.first == QLatin1String("setup"))
            dropChannel(expected.setup, row.second);
        else
            dropChannel(expected.held, row.second);
    }
    std::sort(expected.damaged.begin(), expected.damaged.end());
    if (exactly(loadedOf(kept, loaded)) != exactly(expected))
        return QStringLiteral("rows %1 damaged; channels %2 named, own row %3")
            .arg(rowNames(hit), numberNames(loadedOf(kept, loaded).damaged))
            .arg(loadedOf(kept, loaded).ownRow);
    if (exactly(loadedOf(other, loaded)) != exactly(other))
        return QStringLiteral("another logger's image changed");
    return QString();
}

// A scratch database holding table CalibrationImage, written without waiting for the disk.
struct ImageTable
{
    ImageTable()
    {
        ready = database.isReady() &&
                ToolSchema::createTable(QSqlDatabase::database(), QStringLiteral("CalibrationImage"));
        QSqlQuery(QStringLiteral("pragma synchronous = off")).exec();
    }
    ScratchDatabase database;
    bool ready = false;
};

// keptEnding() kept in a fresh table, and the bytes of its own row.
struct KeptLoggerRow
{
    KeptLoggerRow()
    {
        ready = table.ready && keepEnding(kept);
        whole = storedRows(kept).value(OwnRow);
    }
    ImageTable table;
    const KeptCalibration kept = keptEnding();
    QByteArray whole;
    bool ready = false;
};

} // namespace

class CalibrationImageTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        if (!LargestAllocation::seen())
            qInfo("this build does not let the test watch allocations: their bounds go unchecked");
    }

    void codecRoundTrip()
    {
        const quint32 seed = QRandomGenerator::global()->generate();
        QRandomGenerator random(seed);
        QList<CoefficientImage> images{cornerImage(), CoefficientImage()};
        for (int i = 0; i < 500; ++i)
            images << randomImage(random, random.generate());
        for (const CoefficientImage &image : qAsConst(images)) {
            CoefficientImage back;
            QVERIFY2(ImageCodec::decode(ImageCodec::encode(image), back), qPrintable(QString::number(seed)));
            QVERIFY2(exactly(back) == exactly(image), qPrintable(QString::number(seed)));
            Struct_Channel channel;
            QVERIFY(ImageCodec::decode(ImageCodec::encode(image.channel), channel));
            QVERIFY(exactly(channel) == exactly(image.channel));
        }
    }

    void damagedValueRefused_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray whole = ImageCodec::encode(cornerImage());
        QTest::newRow("empty") << QByteArray();
        for (int cut = 1; cut < whole.size(); cut += 7)
            QTest::addRow("cut to %d bytes", cut) << whole.left(cut);
        QTest::newRow("a stray byte after it") << whole + '\x01';
        QByteArray otherForm = whole;
        otherForm[0] = char(otherForm.at(0) + 1);
        QTest::newRow("another form") << otherForm;
        QTest::newRow("a channel for an image") << ImageCodec::encode(cornerImage().channel);
    }
    void damagedValueRefused()
    {
        QFETCH(QByteArray, bytes);
        CoefficientImage image = cornerImage();
        const QByteArray before = exactly(image);
        QVERIFY(!ImageCodec::decode(bytes, image));
        QVERIFY(exactly(image) == before);
    }

    // Every count a setup or image row carries, at every value class: refused or exact, never a
    // throw or an allocation the bytes cannot fill.
    void channelCountDamaged_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QRandomGenerator random(1);
        for (const Struct_Channel &channel : {cornerImage().channel, randomChannel(random, 7)}) {
            const QByteArray bytes = ImageCodec::encode(channel);
            addCountRows("setup", bytes, channelCounts(bytes));
        }
    }
    void channelCountDamaged()
    {
        QFETCH(QByteArray, bytes);
        const QString fault =
            refusedOrExact(bytes, cornerImage().channel,
                           decodeCost<Struct_Channel>(ImageCodec::encode(cornerImage().channel)));
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
    }

    void imageCountDamaged_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QRandomGenerator random(2);
        for (const CoefficientImage &image : {cornerImage(), randomImage(random, 9)}) {
            const QByteArray bytes = ImageCodec::encode(image);
            addCountRows("image", bytes, imageCounts(bytes));
        }
    }
    void imageCountDamaged()
    {
        QFETCH(QByteArray, bytes);
        const QString fault = refusedOrExact(bytes, cornerImage(),
                                             decodeCost<CoefficientImage>(ImageCodec::encode(cornerImage())));
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
    }

    // Every cut of a setup and an image row is refused.
    void cutRowsRefused()
    {
        const CoefficientImage image = cornerImage();
        const QByteArray wholeImage = ImageCodec::encode(image);
        const QByteArray wholeChannel = ImageCodec::encode(image.channel);
        for (int cut = 0; cut < wholeImage.size(); ++cut) {
            CoefficientImage read = image;
            QVERIFY2(!ImageCodec::decode(wholeImage.left(cut), read), qPrintable(QString::number(cut)));
        }
        for (int cut = 0; cut < wholeChannel.size(); ++cut) {
            Struct_Channel read = image.channel;
            QVERIFY2(!ImageCodec::decode(wholeChannel.left(cut), read), qPrintable(QString::number(cut)));
        }
    }

    // Random rows damaged at random, for a fixed set of seeds (a failure names its seed).
    void randomDamageRefusedOrExact()
    {
        const size_t imageCost = decodeCost<CoefficientImage>(ImageCodec::encode(cornerImage()));
        const size_t channelCost = decodeCost<Struct_Channel>(ImageCodec::encode(cornerImage().channel));
        for (quint32 seed = 1; seed <= 3000; ++seed) {
            QRandomGenerator random(seed);
            const CoefficientImage image = randomImage(random, random.generate());
            const int edits = int(random.bounded(1, 5));
            QString fault =
                refusedOrExact(damage(random, ImageCodec::encode(image), edits), cornerImage(), imageCost);
            if (fault.isEmpty())
                fault = refusedOrExact(damage(random, ImageCodec::encode(image.channel), edits),
                                       cornerImage().channel, channelCost);
            QVERIFY2(fault.isEmpty(), qPrintable(QStringLiteral("seed %1: %2").arg(seed).arg(fault)));
        }
    }

    void storeRoundTrip()
    {
        ScratchDatabase database;
        QVERIFY(database.isReady());
        QVERIFY(ToolSchema::createTable(QSqlDatabase::database(), QStringLiteral("CalibrationImage")));
        const quint32 seed = QRandomGenerator::global()->generate();
        QRandomGenerator random(seed);
        const KeptCalibration first = randomKept(random, QStringLiteral("A'1"));
        KeptCalibration second = randomKept(random, QStringLiteral("B,2"));
        QVERIFY(CalibrationImageStore::keep(first));
        QVERIFY(CalibrationImageStore::keep(second));
        // A logger's image is not replaced while it is kept: it is not given back yet.
        QVERIFY(!CalibrationImageStore::keep(randomKept(random, QStringLiteral("A'1"))));
        second.phase = KeptCalibration::Phase::Ending;
        second.written = {3u, 101u};
        QVERIFY(CalibrationImageStore::mark(second));
        QList<KeptCalibration> kept;
        QVERIFY(CalibrationImageStore::loadAll(kept));
        QCOMPARE(kept.size(), 2);
        QVERIFY2(exactly(kept.at(0)) == exactly(first), qPrintable(QString::number(seed)));
        QVERIFY2(exactly(kept.at(1)) == exactly(second), qPrintable(QString::number(seed)));
        QVERIFY(CalibrationImageStore::remove(first.logger.Model, first.logger.Serial));
        QVERIFY(CalibrationImageStore::loadAll(kept));
        QCOMPARE(kept.size(), 1);
        QCOMPARE(kept.first().logger.Serial, second.logger.Serial);
    }

    // Every count the logger's own row carries, at every value class, through a real database file:
    // the row is refused or read as exactly its bytes; the channels' rows load whatever it holds.
    void loggerCountDamaged()
    {
        const KeptLoggerRow row;
        QVERIFY(row.ready);
        const KeptCalibration &kept = row.kept;
        const QByteArray &whole = row.whole;
        const QList<Count> counts = loggerCounts(whole);
        QVERIFY(!counts.isEmpty());
        for (const auto &countCase : countCases("logger", whole, counts)) {
            const QString fault = loggerRowRefusedOrExact(kept, whole, countCase.second);
            QVERIFY2(fault.isEmpty(), qPrintable(countCase.first + QStringLiteral(": ") + fault));
        }
    }

    // Every cut of the logger's own row and random damage to it, for a fixed set of seeds.
    void loggerRowDamaged()
    {
        const KeptLoggerRow row;
        QVERIFY(row.ready);
        const KeptCalibration &kept = row.kept;
        const QByteArray &whole = row.whole;
        for (int cut = 0; cut < whole.size(); ++cut) {
            const QString fault = loggerRowRefusedOrExact(kept, whole, whole.left(cut));
            QVERIFY2(fault.isEmpty(), qPrintable(QStringLiteral("cut to %1: %2").arg(cut).arg(fault)));
        }
        for (quint32 seed = 1; seed <= 300; ++seed) {
            QRandomGenerator random(seed);
            const QString fault =
                loggerRowRefusedOrExact(kept, whole, damage(random, whole, int(random.bounded(1, 5))));
            QVERIFY2(fault.isEmpty(), qPrintable(QStringLiteral("seed %1: %2").arg(seed).arg(fault)));
        }
    }

    // One or several rows of a logger damaged on disk, at random for a fixed set of seeds: only the
    // damaged rows' channels are named, every other row comes back as it was kept, the logger's own
    // row is missed only when it is damaged, and another logger's image is untouched.
    void damagedRowsRefusedAlone()
    {
        const ImageTable table;
        QVERIFY(table.ready);
        for (quint32 seed = 1; seed <= 200; ++seed) {
            const QString fault = damagedRowsFault(seed);
            QVERIFY2(fault.isEmpty(), qPrintable(QStringLiteral("seed %1: %2").arg(seed).arg(fault)));
        }
    }

    // A row whose bytes are whole but another's: another channel's set-up or image, another
    // logger's own row. It is refused as damaged, never given back to the channel its row names.
    void rowOfAnotherRefused_data()
    {
        QTest::addColumn<QString>("part");
        QTest::addColumn<quint32>("number");
        QTest::addColumn<QString>("fromSerial");
        QTest::addColumn<quint32>("fromNumber");
        QTest::newRow("set-up of 3 holding 7's") << "setup" << 3u << "S1" << 7u;
        QTest::newRow("image of 3 holding 7's") << "image" << 3u << "S1" << 7u;
        QTest::newRow("own row of another logger") << "logger" << 0u << "S2" << 0u;
    }
    void rowOfAnotherRefused()
    {
        QFETCH(QString, part);
        QFETCH(quint32, number);
        QFETCH(QString, fromSerial);
        QFETCH(quint32, fromNumber);
        ScratchDatabase database;
        QVERIFY(ToolSchema::createTable(QSqlDatabase::database(), QStringLiteral("CalibrationImage")));
        QRandomGenerator random(5);
        const KeptCalibration kept = randomKept(random, QStringLiteral("S1"));
        const KeptCalibration other = randomKept(random, QStringLiteral("S2"));
        QVERIFY(keepEnding(kept) && keepEnding(other));
        const KeptCalibration &from = fromSerial == kept.logger.Serial ? kept : other;
        QVERIFY(setData(kept, RowKey(part, number), storedRows(from).value(RowKey(part, fromNumber))));
        QList<KeptCalibration> loaded;
        QVERIFY(CalibrationImageStore::loadAll(loaded));
        KeptCalibration expected = part == OwnRow.first ? withoutOwnRow(kept) : kept;
        if (part == QLatin1String("setup"))
            dropChannel(expected.setup, number);
        if (part == QLatin1String("image"))
            dropChannel(expected.held, number);
        if (part != OwnRow.first)
            expected.damaged = {number};
        QVERIFY(exactly(loadedOf(kept, loaded)) == exactly(expected));
        QVERIFY(exactly(loadedOf(other, loaded)) == exactly(other));
    }

    // A row moved to a column of a channel the logger lacks (109, on a VQ40-N whose cards have
    // channels x01 to x08): named by the channel its bytes name, never by its column; where its
    // bytes do not read back either, counted without a channel.
    void columnOfNoChannel_data()
    {
        QTest::addColumn<QStringList>("parts");
        QTest::addColumn<bool>("cut");
        QTest::addColumn<QList<quint32>>("damaged");
        QTest::addColumn<int>("unplaced");
        QTest::newRow("set-up of 103 under 109")
            << QStringList{"setup"} << false << QList<quint32>{103u} << 0;
        QTest::newRow("image of 103 under 109") << QStringList{"image"} << false << QList<quint32>{103u} << 0;
        QTest::newRow("both rows of 103 under 109")
            << QStringList{"setup", "image"} << false << QList<quint32>{103u} << 0;
        QTest::newRow("cut set-up of 103 under 109") << QStringList{"setup"} << true << QList<quint32>() << 1;
        QTest::newRow("cut image of 103 under 109") << QStringList{"image"} << true << QList<quint32>() << 1;
    }
    void columnOfNoChannel()
    {
        QFETCH(QStringList, parts);
        QFETCH(bool, cut);
        QFETCH(QList<quint32>, damaged);
        QFETCH(int, unplaced);
        ScratchDatabase database;
        QVERIFY(ToolSchema::createTable(QSqlDatabase::database(), QStringLiteral("CalibrationImage")));
        QRandomGenerator random(13);
        KeptCalibration kept;
        kept.logger.Model = QStringLiteral("VQ40-N");
        kept.logger.Serial = QStringLiteral("N1");
        kept.project = QStringLiteral("2026-12-13 08:00:00");
        for (quint32 number = 101; number <= 108; ++number) {
            if (number <= 104)
                kept.setup << randomChannel(random, number);
            kept.held << randomImage(random, number);
        }
        QVERIFY(CalibrationImageStore::keep(kept));
        const QMap<RowKey, QByteArray> rows = storedRows(kept);
        KeptCalibration expected = kept;
        for (const QString &part : qAsConst(parts)) {
            const RowKey row(part, 103u);
            if (cut)
                QVERIFY(setData(kept, row, rows.value(row).left(5)));
            QVERIFY(onRow(kept, row, QStringLiteral("update CalibrationImage set Number = 109")));
            if (part == QLatin1String("setup"))
                dropChannel(expected.setup, 103u);
            else
                dropChannel(expected.held, 103u);
        }
        expected.damaged = damaged;
        expected.unplaced = unplaced;
        QList<KeptCalibration> loaded;
        QVERIFY(CalibrationImageStore::loadAll(loaded));
        QCOMPARE(loaded.size(), 1);
        QCOMPARE(loaded.first().damaged, damaged);
        QCOMPARE(loaded.first().unplaced, unplaced);
        QVERIFY(exactly(loaded.first()) == exactly(expected));
    }

    // The named case: channel 3's image cut on disk. Channel 3 is named and its set-up still comes
    // back; every other row comes back as kept.
    void damagedRowNamed()
    {
        ScratchDatabase database;
        QVERIFY(ToolSchema::createTable(QSqlDatabase::database(), QStringLiteral("CalibrationImage")));
        QRandomGenerator random(7);
        const KeptCalibration kept = randomKept(random, QStringLiteral("S1"));
        QVERIFY(CalibrationImageStore::keep(kept));
        QSqlQuery damage;
        QVERIFY(damage.exec(QStringLiteral(
            "update CalibrationImage set Data = substr(Data, 1, 5) where Part = 'image' and Number = 3")));
        QList<KeptCalibration> read;
        QVERIFY(CalibrationImageStore::loadAll(read));
        QCOMPARE(read.size(), 1);
        QCOMPARE(read.first().logger.Serial, QStringLiteral("S1"));
        QCOMPARE(read.first().damaged, QList<quint32>{3u});
        QVERIFY(read.first().ownRow);
        KeptCalibration expected = kept;
        expected.damaged = {3u};
        dropChannel(expected.held, 3u);
        QVERIFY(exactly(read.first()) == exactly(expected));
    }
};

TOVREL_TEST_MAIN(CalibrationImageTest)
#include "tst_calibrationimage.moc"
