/*
 * Checks Collection's conversions between float or double values and the hex text of their bytes,
 * in both directions. The data rows fix the text form and how parsing treats blanks, case, surplus
 * digits, short input and bad input. A last test round-trips raw bit patterns through text and
 * back.
 */
#include "Collection.h"
#include "TestMain.h"

#include <cmath>
#include <cstring>
#include <limits>

class HexCodecTest : public QObject
{
    Q_OBJECT
private slots:
    void floatToHex_data()
    {
        QTest::addColumn<float>("value");
        QTest::addColumn<QString>("hex");
        // Bytes appear lowest first and in lower case, so 1.0f reads 0000803f. For minus one only
        // the last pair changes, from 3f to bf.
        QTest::newRow("one") << 1.0f << "0000803f";
        QTest::newRow("minus one keeps the sign bit") << -1.0f << "000080bf";
        QTest::newRow("zero") << 0.0f << "00000000";
        QTest::newRow("25.5") << 25.5f << "0000cc41";
    }
    void floatToHex()
    {
        QFETCH(float, value);
        QFETCH(QString, hex);
        QCOMPARE(Collection::FloatToHex(value), hex);
    }

    void doubleToHex()
    {
        QCOMPARE(Collection::DoubleToHex(1.0), QStringLiteral("000000000000f03f"));
        QCOMPARE(Collection::DoubleToHex(-2.5), QStringLiteral("00000000000004c0"));
    }

    void hexToFloat_data()
    {
        QTest::addColumn<QString>("hex");
        QTest::addColumn<float>("value");
        QTest::newRow("plain") << "0000803f" << 1.0f;
        // Parsing ignores blanks and case and uses the first eight digits. Fewer digits, or any
        // character among them that is not a hex digit (a sign included), gives 0.
        QTest::newRow("blanks between pairs") << "00 00 80 3f" << 1.0f;
        QTest::newRow("upper case") << "0000803F" << 1.0f;
        QTest::newRow("extra digits ignored") << "0000803f1234" << 1.0f;
        QTest::newRow("seven digits") << "0000803" << 0.0f;
        QTest::newRow("non-hex digit") << "0000x03f" << 0.0f;
        QTest::newRow("sign is not a digit") << "+000803f" << 0.0f;
        QTest::newRow("empty") << "" << 0.0f;
    }
    void hexToFloat()
    {
        QFETCH(QString, hex);
        QFETCH(float, value);
        QCOMPARE(Collection::HexToFloat(hex), value);
    }

    void hexToDouble_data()
    {
        QTest::addColumn<QString>("hex");
        QTest::addColumn<double>("value");
        QTest::newRow("plain") << "000000000000f03f" << 1.0;
        // A double needs sixteen digits in the same way: fifteen give 0, and digits past the
        // sixteenth are ignored.
        QTest::newRow("fifteen digits") << "000000000000f03" << 0.0;
        QTest::newRow("eighteen digits use the first sixteen") << "000000000000f03fff" << 1.0;
        QTest::newRow("blanks and upper case") << "00 00 00 00 00 00 F0 3F" << 1.0;
        QTest::newRow("non-hex digit") << "00000000000g f03f" << 0.0;
    }
    void hexToDouble()
    {
        QFETCH(QString, hex);
        QFETCH(double, value);
        QCOMPARE(Collection::HexToDouble(hex), value);
    }

    void nanPayloadsRoundTrip()
    {
        // These patterns include NaNs carrying payloads, the smallest subnormal and negative zero.
        // Comparing bits rather than values catches a lost payload or sign, which == would miss,
        // since NaN never equals itself and -0.0 equals 0.0.
        for (const quint64 bits : {quint64(0x7ff8000000000001ull), quint64(0xfff4000000abcdefull),
                                   quint64(0x0000000000000001ull), quint64(0x8000000000000000ull)}) {
            double value;
            std::memcpy(&value, &bits, sizeof value);
            const double back = Collection::HexToDouble(Collection::DoubleToHex(value));
            quint64 backBits;
            std::memcpy(&backBits, &back, sizeof backBits);
            QCOMPARE(backBits, bits);
        }
        const quint32 floatBits = 0x7fc00123u;
        float f;
        std::memcpy(&f, &floatBits, sizeof f);
        const float backF = Collection::HexToFloat(Collection::FloatToHex(f));
        quint32 backFloatBits;
        std::memcpy(&backFloatBits, &backF, sizeof backFloatBits);
        QCOMPARE(backFloatBits, floatBits);
    }
};

TOVREL_TEST_MAIN(HexCodecTest)
#include "tst_hexcodec.moc"
