// The all-channel block replies as raw bytes, judged on their own: the raw CRC, the RTU reply by
// its expected length, address, function and CRC, the Modbus TCP reply by its header's length and
// never past it, and the values taken from a frame.
#include "ModbusBlockFrame.h"
#include "ModbusSimProtocol.h"
#include "TestMain.h"

#include <cstring>

using namespace ModbusFrame;

// Registering Verdict lets replies_data carry the expected result as a column.
Q_DECLARE_METATYPE(ModbusFrame::Verdict)

namespace {
// The little-endian bytes of a double as the simulator stores them, not by the codec under test.
QByteArray doubleBytes(double value)
{
    ModbusSimProtocol store;
    store.setDouble(0, value);
    return store.bytes(0, 4);
}

// A block frame of `count` values 1.5, 2.5, …, from the device at `address`.
QByteArray blockFrame(quint8 address, int count)
{
    QByteArray frame;
    // The byte-count field is 8*count cut to one byte, just as a device sends it. For example, 3
    // values give 24, while 36 values give 288, which wraps to 32. That wrapped case feeds the
    // "rtu 36 channels" row.
    frame.append(char(address)).append('\x03').append(char((8 * count) & 0xff));
    for (int j = 0; j < count; ++j)
        frame += doubleBytes(1.5 + j);
    return frame;
}

// The RTU reply: the frame and its CRC from the simulator's own routine.
QByteArray withCrc(const QByteArray &frame)
{
    const quint16 crc = ModbusSimProtocol::crc16(frame);
    // The CRC is appended low byte first, the Modbus RTU wire order.
    return frame + char(crc & 0xff) + char(crc >> 8);
}

void addReplyColumns()
{
    QTest::addColumn<QByteArray>("buffer");
    QTest::addColumn<QString>("address");
    QTest::addColumn<int>("expectedLength");
    QTest::addColumn<Verdict>("verdict");
    QTest::addColumn<QByteArray>("frame");
}

QByteArray tcpHeader(int length)
{
    // The header holds four zero bytes (transaction and protocol identifiers) and then the
    // big-endian length, six bytes in all. With three values, length is 27: 3 header bytes plus 24
    // value bytes.
    return QByteArray::fromHex("00000000") + char(length >> 8) + char(length & 0xff);
}
} // namespace

class BlockFrameTest : public QObject
{
    Q_OBJECT
private slots:
    void rawCrc_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("crc");
        // The expected CRCs are listed in wire order, low byte first. Empty input leaves the
        // starting value 0xFFFF unchanged.
        QTest::newRow("probe 01") << QByteArray::fromHex("010300010001") << QByteArray::fromHex("d5ca");
        QTest::newRow("probe 00") << QByteArray::fromHex("000300010001") << QByteArray::fromHex("d41b");
        QTest::newRow("nothing") << QByteArray() << QByteArray::fromHex("ffff");
    }
    void rawCrc()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, crc);
        QCOMPARE(calcCrc(bytes), crc);
    }

    void probeOnTheWire()
    {
        // rtu appends the CRC to the hex request as uppercase hex.
        QCOMPARE(rtu(QStringLiteral("010300010001")), QStringLiteral("010300010001D5CA"));
    }

    void replies_data()
    {
        addReplyColumns();
        QTest::addColumn<bool>("tcp");
        addRtuRows();
        addTcpRows();
    }
    void replies()
    {
        QFETCH(QByteArray, buffer);
        QFETCH(QString, address);
        QFETCH(int, expectedLength);
        QFETCH(Verdict, verdict);
        QFETCH(QByteArray, frame);
        QFETCH(bool, tcp);
        QByteArray got;
        // The tcp column picks which judge gets the same buffer, address and expected length.
        const Verdict judged = tcp ? judgeBlockTcp(buffer, address, expectedLength, got)
                                   : judgeBlockRtu(buffer, address, expectedLength, got);
        QCOMPARE(judged, verdict);
        // got is compared only for the two verdicts that hand a frame back. Its content is not
        // checked for the others.
        if (verdict == Verdict::Accepted || verdict == Verdict::CrcMismatch)
            QCOMPARE(got, frame);
    }

private:
    static void addRtuRows()
    {
        const QByteArray three = blockFrame(0x01, 3);
        const QByteArray reply = withCrc(three);
        // The expected length of 29 is 3 header bytes, 24 value bytes and 2 CRC bytes. The
        // accepted frame leaves the CRC off.
        QTest::newRow("rtu whole") << reply << "01" << 29 << Verdict::Accepted << three << false;
        QTest::newRow("rtu first piece")
            << reply.left(12) << "01" << 29 << Verdict::Incomplete << QByteArray() << false;
        // With 27 of 29 bytes the judge still waits, because it needs the full expected length
        // before checking the CRC.
        QTest::newRow("rtu all but the CRC")
            << reply.left(27) << "01" << 29 << Verdict::Incomplete << QByteArray() << false;
        QTest::newRow("rtu two bytes")
            << reply.left(2) << "01" << 29 << Verdict::Incomplete << QByteArray() << false;
        QTest::newRow("rtu bytes after the reply")
            << reply + QByteArray("\x01\x03", 2) << "01" << 29 << Verdict::Accepted << three << false;
        QByteArray damaged = reply;
        // Flipping one bit inside the values breaks the CRC. The 27 bytes are still handed back as
        // the frame.
        damaged[10] = char(damaged.at(10) ^ 0x40);
        QTest::newRow("rtu bad CRC") << damaged << "01" << 29 << Verdict::CrcMismatch << damaged.left(27)
                                     << false;
        const QByteArray at05 = withCrc(blockFrame(0x05, 3));
        QTest::newRow("rtu logger at 05")
            << at05 << "05" << 29 << Verdict::Accepted << at05.left(27) << false;
        QTest::newRow("rtu 01 from a logger at 05")
            << reply << "05" << 29 << Verdict::Refused << QByteArray() << false;
        QTest::newRow("rtu 05 while at 01")
            << at05 << "01" << 29 << Verdict::Refused << QByteArray() << false;
        QTest::newRow("rtu exception") << withCrc(QByteArray::fromHex("018302")) << "01" << 29
                                       << Verdict::Refused << QByteArray() << false;
        QTest::newRow("rtu no address known")
            << reply << "" << 29 << Verdict::Refused << QByteArray() << false;
        const QByteArray wrapped = withCrc(blockFrame(0x01, 36));
        // 36 channels give 3 + 288 + 2 = 293 bytes. The wrapped count byte (32) disagrees with
        // that, yet the reply is accepted, so the judge goes by expectedLength and not by the
        // count byte.
        QTest::newRow("rtu 36 channels, count wrapped")
            << wrapped << "01" << 293 << Verdict::Accepted << wrapped.left(291) << false;
    }
    static void addTcpRows()
    {
        const QByteArray three = blockFrame(0x01, 3);
        const QByteArray reply = tcpHeader(three.size()) + three;
        // TCP rows carry no CRC. expectedLength is still passed as 29, while the header's length
        // of 27 covers the frame that is accepted.
        QTest::newRow("tcp whole") << reply << "01" << 29 << Verdict::Accepted << three << true;
        QTest::newRow("tcp header only")
            << reply.left(6) << "01" << 29 << Verdict::Incomplete << QByteArray() << true;
        QTest::newRow("tcp short header")
            << reply.left(5) << "01" << 29 << Verdict::Incomplete << QByteArray() << true;
        QTest::newRow("tcp first piece")
            << reply.left(20) << "01" << 29 << Verdict::Incomplete << QByteArray() << true;
        // Nonzero first two header bytes are refused.
        QTest::newRow("tcp foreign header") << QByteArray::fromHex("0001") + reply.mid(2) << "01" << 29
                                            << Verdict::Refused << QByteArray() << true;
        // A length claiming 4 more bytes than have arrived makes the judge wait.
        QTest::newRow("tcp length too long waits") << tcpHeader(three.size() + 4) + three << "01" << 29
                                                   << Verdict::Incomplete << QByteArray() << true;
        // A length of 19 is short of the 27 bytes three values need, so the reply is refused even
        // though all 27 bytes are there. The next row, with exactly 19 bytes present, is refused
        // too.
        QTest::newRow("tcp length short of the values")
            << tcpHeader(three.size() - 8) + three << "01" << 29 << Verdict::Refused << QByteArray() << true;
        QTest::newRow("tcp truncated frame")
            << tcpHeader(19) + three.left(19) << "01" << 29 << Verdict::Refused << QByteArray() << true;
        // Lengths of 1 and 0 are refused outright, not waited on.
        QTest::newRow("tcp length 1")
            << tcpHeader(1) + QByteArray(1, '\x01') << "01" << 29 << Verdict::Refused << QByteArray() << true;
        QTest::newRow("tcp length 0")
            << tcpHeader(0) << "01" << 29 << Verdict::Refused << QByteArray() << true;
        QTest::newRow("tcp bytes past the length")
            << reply + QByteArray(8, '\x7f') << "01" << 29 << Verdict::Accepted << three << true;
        const QByteArray at05 = blockFrame(0x05, 3);
        QTest::newRow("tcp logger at 05")
            << tcpHeader(at05.size()) + at05 << "05" << 29 << Verdict::Accepted << at05 << true;
        QTest::newRow("tcp 01 from a logger at 05")
            << reply << "05" << 29 << Verdict::Refused << QByteArray() << true;
        // A 3-byte exception reply is refused.
        QTest::newRow("tcp exception") << tcpHeader(3) + QByteArray::fromHex("018302") << "01" << 29
                                       << Verdict::Refused << QByteArray() << true;
    }

private slots:
    void values_data()
    {
        QTest::addColumn<QByteArray>("frame");
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QList<double>>("values");
        // Values are read from byte 3 on, eight bytes each. A count below what the frame holds
        // reads only the first values.
        QTest::newRow("three") << blockFrame(0x01, 3) << 3 << true << QList<double>{1.5, 2.5, 3.5};
        QTest::newRow("first two of three") << blockFrame(0x01, 3) << 2 << true << QList<double>{1.5, 2.5};
        // On failure blockValues returns false and leaves got as it was, {-1.0}.
        QTest::newRow("one short") << blockFrame(0x01, 3).left(26) << 3 << false << QList<double>{-1.0};
        QTest::newRow("header only") << blockFrame(0x01, 0) << 1 << false << QList<double>{-1.0};
        // A count of zero succeeds and leaves got empty.
        QTest::newRow("none") << blockFrame(0x01, 0) << 0 << true << QList<double>{};
    }
    void values()
    {
        QFETCH(QByteArray, frame);
        QFETCH(int, count);
        QFETCH(bool, ok);
        QFETCH(QList<double>, values);
        QList<double> got{-1.0};
        QCOMPARE(blockValues(frame, count, got), ok);
        QCOMPARE(got, values);
    }
    // Records of other sizes: floats four bytes each, or inside 12-byte records at byte 8.
    void records_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("at");
        QTest::addColumn<int>("cut");
        QTest::addColumn<bool>("ok");
        QTest::newRow("4-byte floats") << 4 << 0 << 0 << true;
        QTest::newRow("12-byte records, nothing after the last float") << 12 << 8 << 0 << true;
        QTest::newRow("12-byte records, last float cut") << 12 << 8 << 1 << false;
    }
    void records()
    {
        QFETCH(int, size);
        QFETCH(int, at);
        QFETCH(int, cut);
        QFETCH(bool, ok);
        QByteArray frame = QByteArray::fromHex("010300");
        const QList<float> floats{21.5f, -3.25f, 1000.125f};
        for (float value : floats) {
            // Filler bytes surround each float, so a read at the wrong offset gives a different
            // value.
            QByteArray record(size, '\x77');
            quint32 bits;
            // memcpy takes the float's bit pattern, and the loop stores it little-endian at offset
            // `at` in the record.
            std::memcpy(&bits, &value, sizeof bits);
            for (int k = 0; k < 4; ++k)
                record[at + k] = char((bits >> (8 * k)) & 0xff);
            frame += record;
        }
        // This trims the filler after the last float. For 12-byte records at 8 that is 12-8-4 = 0
        // bytes, and a cut of 1 removes one byte of the last float itself.
        frame.chop(size - at - 4 + cut); // nothing after the last value
        QList<double> got{-1.0};
        QCOMPARE(blockValues(frame, 3, got, {size, at, true}), ok);
        // The floats are exact in binary, so comparing them as doubles needs no tolerance.
        QCOMPARE(got, ok ? (QList<double>{21.5, -3.25, 1000.125}) : QList<double>{-1.0});
    }
};

TOVREL_TEST_MAIN(BlockFrameTest)
#include "tst_blockframe.moc"
