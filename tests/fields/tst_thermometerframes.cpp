// The reference thermometer over the fake Bluetooth LE stack: its start and stop frames, and the
// measurement frames it streams, decoded as they arrive (whole, in pieces, too long, garbled, not
// finite), the newest reading taken once, the kept readings bounded.
#include "CriteriaVQ50.h"
#include "FieldRig.h"
#include "OnWorker.h"
#include "TestMain.h"
#include "ThermometerPeer.h"
#include "Vocabulary.h"

#include <QElapsedTimer>
#include <limits>

using namespace tovrel::test;

// Lets a QTest column hold the deliveries, each chunk being one send from the peer.
Q_DECLARE_METATYPE(QList<QByteArray>)

namespace {
// One measurement frame for a temperature; the rows below slice and join these frames to exercise
// the decoder.
QByteArray frame(double celsius)
{
    return ThermometerFrames::measurement(celsius);
}

// A thermometer opened and started on the peer.
struct OpenThermometer
{
    // Open and StartMeasure run on the worker in one call, and StartMeasure runs only if Open
    // succeeded. The out text is filled into a local there and copied to the field after onWorker
    // returns.
    explicit OpenThermometer(ThermometerPeer &peer)
    {
        QString result;
        opened = onWorker([&] {
            return thermometer.Open(Vocabulary::Bluetooth, peer.name(), QString(), result) &&
                   thermometer.StartMeasure();
        });
        this->result = result;
    }
    // Closes only a thermometer that is still open, so a test that closed it itself gets no second
    // stop frame.
    ~OpenThermometer()
    {
        if (thermometer.IsOpen())
            onWorker([this] { return thermometer.Close(); });
    }
    bool read(double &t)
    {
        return onWorker([&] { return thermometer.ReadTemp(t); });
    }

    CriteriaVQ50 thermometer;
    bool opened = false;
    QString result;
};
} // namespace

class ThermometerFramesTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { noFieldPauses(); }

    void startAndStopFrames()
    {
        ThermometerPeer peer;
        {
            OpenThermometer open(peer);
            QVERIFY(open.opened);
            QCOMPARE(open.result, peer.name());
            QString result;
            QVERIFY(!onWorker([&] {
                return open.thermometer.Open(Vocabulary::Bluetooth, peer.name(), QString(), result);
            }));
            QString id = QStringLiteral("untouched");
            QVERIFY(open.thermometer.GetID(id));
            QVERIFY(id.isEmpty());
            QVERIFY(onWorker([&] { return open.thermometer.Close(); }));
            QVERIFY(!open.thermometer.IsOpen());
        }
        // Only two frames went out: start from StartMeasure, then stop from Close. The refused
        // second Open and the destructor wrote nothing.
        QCOMPARE(peer.written(),
                 (QByteArrayList{QByteArray::fromHex("0405020003"), QByteArray::fromHex("0405010101")}));
        // withCheck appends one check byte: 04050200 gets 03, and 04050101 gets 01.
        QCOMPARE(CriteriaVQ50::withCheck("04050200"), QStringLiteral("0405020003"));
        QCOMPARE(CriteriaVQ50::withCheck("04050101"), QStringLiteral("0405010101"));
    }

    void frames_data()
    {
        QTest::addColumn<QList<QByteArray>>("deliveries");
        QTest::addColumn<double>("reading");
        const QByteArray whole = frame(21.25);
        QByteArray published(24, '\0');
        published[0] = char(0x17);
        published[1] = char(0x05);
        // A hand-built 24-byte frame beginning 0x17 0x05, with bytes 18 to 21 set to 41 C8 00 00,
        // from which the row expects 25.0.
        published.replace(18, 4, QByteArray::fromHex("41c80000"));
        QList<QByteArray> twelve;
        for (int i = 1; i <= 12; ++i)
            twelve << frame(i);

        QTest::newRow("one frame") << QList<QByteArray>{whole} << 21.25;
        // The frame is split after byte 20, so partial bytes must carry over to the next delivery.
        QTest::newRow("20 + 4 bytes") << QList<QByteArray>{whole.left(20), whole.mid(20)} << 21.25;
        QTest::newRow("25 bytes") << QList<QByteArray>{whole + char(0x99)} << 21.25;
        QTest::newRow("41 C8 00 00") << QList<QByteArray>{published} << 25.0;
        QTest::newRow("24 junk bytes, then a frame")
            << QList<QByteArray>{QByteArray(24, char(0x55)), frame(30.5)} << 30.5;
        // Bytes that begin no frame are passed over to the frame behind them, in one delivery or
        // across two; two frames in one delivery are two readings.
        QTest::newRow("a stray byte, then a frame")
            << QList<QByteArray>{char(0x99) + frame(18.5)} << 18.5;
        // The stray byte is 0x17, like the hand-built frame's first byte, yet the decoder must
        // still find the frame one byte later, finished in the second delivery.
        QTest::newRow("a stray byte, then a frame in two deliveries")
            << QList<QByteArray>{char(0x17) + whole.left(10), whole.mid(10)} << 21.25;
        QTest::newRow("two frames in one delivery") << QList<QByteArray>{frame(1) + frame(2)} << 2.0;
        QTest::newRow("ten frames: the newest") << twelve.mid(0, 10) << 10.0;
        // Together with elevenReadingsAreDropped, this fits a store that the eleventh unread
        // reading empties: the twelfth is then alone and is read, as 10 is after ten frames.
        QTest::newRow("twelve frames: the newest") << twelve << 12.0;
        // A NaN or infinite reading is passed over, so the finite reading before it stays the
        // newest.
        QTest::newRow("a frame that is no number")
            << QList<QByteArray>{frame(19.75), frame(std::numeric_limits<double>::quiet_NaN())} << 19.75;
        QTest::newRow("a frame of infinity")
            << QList<QByteArray>{frame(-5.5), frame(std::numeric_limits<double>::infinity())} << -5.5;
    }
    void frames()
    {
        QFETCH(QList<QByteArray>, deliveries);
        QFETCH(double, reading);
        ThermometerPeer peer;
        OpenThermometer open(peer);
        QVERIFY(open.opened);
        for (const QByteArray &bytes : deliveries)
            peer.send(bytes);
        double t = 0.0;
        QVERIFY(open.read(t));
        QCOMPARE(t, reading);
    }

    // Eleven readings nobody took are dropped, the newest too: no reading, until the next frame.
    // A reading is handed out once.
    void elevenReadingsAreDropped()
    {
        ThermometerPeer peer;
        OpenThermometer open(peer);
        QVERIFY(open.opened);
        for (int i = 1; i <= 11; ++i)
            peer.sendReading(i);
        double t = -1.0;
        QElapsedTimer timer;
        timer.start();
        QVERIFY(!open.read(t));
        // With nothing to hand out, the read gives up only after at least 9.9 s, leaves t
        // untouched and records NoReply.
        QVERIFY(timer.elapsed() >= 9900);
        QCOMPARE(t, -1.0);
        QCOMPARE(open.thermometer.lastFailure().kind, FailureKind::NoReply);
        peer.sendReading(12);
        // The next frame gives a reading again, so the drop does not stall decoding.
        QVERIFY(open.read(t));
        QCOMPARE(t, 12.0);
    }

    void notOpen()
    {
        CriteriaVQ50 thermometer;
        // Without Open, StartMeasure fails as LinkDown, yet Close still reports success.
        QVERIFY(!onWorker([&] { return thermometer.StartMeasure(); }));
        QCOMPARE(thermometer.lastFailure().kind, FailureKind::LinkDown);
        QVERIFY(onWorker([&] { return thermometer.Close(); }));
    }
};

TOVREL_TEST_MAIN(ThermometerFramesTest)
#include "tst_thermometerframes.moc"
