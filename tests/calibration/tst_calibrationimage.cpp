// What a calibration keeps of a logger on disk comes back exactly: every text, every byte and
// every number bit for bit (negative zeros, NaNs with payloads, doubles beyond float's range,
// subnormals, random bit patterns), through the codec and through the database, tied to the logger
// by model and serial and to channels by number. A damaged or cut value is refused, never misread;
// a second image of the same logger is refused while the first is kept.
#include "CalibrationImageStore.h"
#include "ImageCodec.h"
#include "ScratchDatabase.h"

#include <QRandomGenerator>
#include <QSqlQuery>
#include <cstring>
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
