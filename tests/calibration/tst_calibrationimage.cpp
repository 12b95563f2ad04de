// What a calibration keeps of a logger on disk comes back exactly: every text, every byte and
// every number bit for bit (negative zeros, NaNs with payloads, doubles beyond float's range,
// subnormals, random bit patterns), through the codec and through the database, tied to the logger
// by model and serial and to channels by number. A damaged or cut value is refused, never misread,
// and no count its bytes carry decides an allocation beyond what they can hold. A second image of
// the same logger is refused while the first is kept.
#include "CalibrationImageStore.h"
#include "ImageCodec.h"
#include "ScratchDatabase.h"

#include <QRandomGenerator>
#include <QSqlQuery>
#include <QtEndian>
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
                       QByteArray::number(int(kept.phase)) + bitsOf(kept.whole);
    for (quint32 number : kept.written)
        bytes += bitsOf(number);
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

    // A row whose bytes were damaged on disk: the logger is named, as not whole; nothing is
    // misread into a give-back.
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
        QVERIFY(!read.first().whole);
    }
};

TOVREL_TEST_MAIN(CalibrationImageTest)
#include "tst_calibrationimage.moc"
