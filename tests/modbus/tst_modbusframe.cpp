// The Modbus hex-text layer on its own: CRC vectors in both byte orders, the request forms and
// the three reader kinds fed whole, chunked, damaged and foreign replies.
#include "ModbusFrame.h"
#include "ModbusSimProtocol.h"
#include "TestMain.h"

#include <QRandomGenerator>

using namespace ModbusFrame;

// Declaring these enums as metatypes lets QTest::addColumn and QFETCH carry them as data columns
// in the rows below.
Q_DECLARE_METATYPE(ModbusFrame::CrcOrder)
Q_DECLARE_METATYPE(ModbusFrame::Reader)
Q_DECLARE_METATYPE(ModbusFrame::Verdict)
Q_DECLARE_METATYPE(ModbusFrame::Numbering)
Q_DECLARE_METATYPE(ModbusFrame::ByteOrder)

namespace {
// Gives a list of count zeros; the code-block rows use it to pad their expected codes out to
// sixteen, the codes held by four bytes.
QList<int> zeros(int count)
{
    return QVector<int>(count, 0).toList();
}

// Frames get their CRC from the simulator's own routine, so a wrong CRC here cannot agree with a
// wrong one in the readers.
QString crcd(const QString &frame)
{
    // The CRC is taken over the bytes the hex text stands for, not over the text itself.
    const quint16 crc = ModbusSimProtocol::crc16(QByteArray::fromHex(frame.toLatin1()));
    // The low byte is appended before the high byte, each as two lower-case hex digits, so frames
    // built here carry a low-first CRC. For example, a CRC of 0x1BD4 is appended as "d41b".
    return frame + QStringLiteral("%1%2").arg(crc & 0xff, 2, 16, QLatin1Char('0')).arg(crc >> 8, 2, 16, QLatin1Char('0'));
}

// Maps a reader name from the data rows to ReaderRules. Any name not listed, "checking" among
// them, keeps the ReaderRules defaults unchanged.
ReaderRules rulesFor(const QString &name)
{
    ReaderRules rules;
    if (name == QLatin1String("plain")) {
        rules.kind = Reader::Plain;
        rules.upperCase = false;
        rules.keepCrc = true;
    } else if (name == QLatin1String("vq90")) {
        rules.upperCase = false;
        rules.keepCrc = true;
    } else if (name == QLatin1String("vq40")) {
        // With refuse81 set, the "vq40 81 reply" row expects RefusedQuietly rather than a plain
        // refusal.
        rules.refuse81 = true;
    } else if (name == QLatin1String("tcp")) {
        rules.kind = Reader::Tcp;
    } else if (name == QLatin1String("identity")) {
        // The identification reply in the reader rows, 012b0e0101000003, is sixteen digits before
        // its CRC.
        rules.identityDigits = 16;
    }
    return rules;
}

// A reply whose first five bytes end in the CRC of the first three: a prefix that passes a CRC
// check although the reply is not whole yet.
QString chanceCrcReply()
{
    // head is five bytes: 01 03 04 and the CRC of those three. Adding 0000 makes the four data
    // bytes the count asks for, and crcd closes the frame at nine bytes, or 18 digits. Its first
    // ten digits are head, which passes a CRC check on its own.
    const QString head = crcd(QStringLiteral("010304"));
    return crcd(head + QStringLiteral("0000"));
}
} // namespace

// QtTest runs these private slots in order, feeding each test from the rows of the slot of the
// same name with _data appended.
class ModbusFrameTest : public QObject
{
    Q_OBJECT
private slots:
    // Expected CRCs are four upper-case digits; HighFirst swaps the two bytes, so D41B becomes
    // 1BD4. The empty frame gives FFFF, the CRC's starting value.
    void crc_data()
    {
        QTest::addColumn<QString>("frame");
        QTest::addColumn<CrcOrder>("order");
        QTest::addColumn<QString>("crc");
        QTest::newRow("probe 00") << "000300010001" << CrcOrder::LowFirst << "D41B";
        QTest::newRow("probe 00 high first") << "000300010001" << CrcOrder::HighFirst << "1BD4";
        QTest::newRow("probe 01") << "010300010001" << CrcOrder::LowFirst << "D5CA";
        QTest::newRow("VQ60 probe") << "000300160001" << CrcOrder::LowFirst << "641F";
        QTest::newRow("read 10 registers") << "01030000000A" << CrcOrder::LowFirst << "C5CD";
        QTest::newRow("read at 006B") << "1103006B0003" << CrcOrder::LowFirst << "7687";
        QTest::newRow("read at 006B high first") << "1103006b0003" << CrcOrder::HighFirst << "8776";
        QTest::newRow("empty") << "" << CrcOrder::LowFirst << "FFFF";
    }
    void crc()
    {
        QFETCH(QString, frame);
        QFETCH(CrcOrder, order);
        QFETCH(QString, crc);
        // Both byte orders come from the same CRC, so the vectors check that the order only swaps
        // the two bytes.
        QCOMPARE(getCRC(frame, order), crc);
        // The same rule on the bytes of a received frame: its last two bytes, in that order.
        QByteArray received = toBytes(frame + crc);
        QVERIFY(crcMatches(received, order));
        // Flipping the lowest bit of the last CRC byte must make the check fail.
        received.back() = char(received.back() ^ 1);
        QVERIFY(!crcMatches(received, order));
        // A single byte cannot hold a two-byte CRC, so the check must fail on it.
        QVERIFY(!crcMatches(received.right(1), order));
    }

    void builders_data()
    {
        QTest::addColumn<QString>("built");
        QTest::addColumn<QString>("expected");
        // rtu appends a low-first CRC when no order is given.
        QTest::newRow("rtu") << rtu(QStringLiteral("000300010001")) << "000300010001D41B";
        QTest::newRow("rtu high first") << rtu(QStringLiteral("000300010001"), CrcOrder::HighFirst)
                                        << "0003000100011BD4";
        // tcp puts its first argument in front of a two-byte length, 0006, which is the six bytes
        // of the frame that follows.
        QTest::newRow("tcp") << tcp(QStringLiteral("00000000"), QStringLiteral("010300010001"))
                             << "000000000006010300010001";
        // hex pads to the given width with leading zeros.
        QTest::newRow("hex pads") << hex(0x119, 4) << "0119";
        // hex writes its digits in lower case.
        QTest::newRow("hex lower") << hex(0xC1, 4) << "00c1";
    }
    void builders()
    {
        QFETCH(QString, built);
        QFETCH(QString, expected);
        QCOMPARE(built, expected);
    }

    void bytesOfMixedCase()
    {
        // toBytes reads mixed-case digits the same as lower case.
        QCOMPARE(toBytes(QStringLiteral("01030000000aC5CD")), QByteArray::fromHex("01030000000ac5cd"));
    }

    // pdu omits the address. replyDigits is the length of the owed reply: a read of n registers
    // gives 6 + 4n, so "read five" gives 26 = 2 × (3 + 2 × 5). A several-register write is owed
    // the same read form, and an echoed request is owed its address and whole pdu again, 2 × 13 =
    // 26.
    void typedRequests_data()
    {
        QTest::addColumn<QString>("made");
        QTest::addColumn<QString>("pdu");
        QTest::addColumn<int>("replyDigits");
        QTest::newRow("read one") << "read 0002 1" << "0300020001" << 10;
        QTest::newRow("read five") << "read 0011 5" << "0300110005" << 26;
        QTest::newRow("read 64 of a card") << "read 0061 64" << "0300610040" << 262;
        // Function 10, the register, a count of two registers, a byte count of 04, then the data.
        QTest::newRow("write two") << "write 0005 0a000002" << "100005000204" "0a000002" << 14;
        QTest::newRow("write one by 10") << "write 0001 0500" << "1000010001020500" << 10;
        QTest::newRow("write one by 06") << "write1 000e 3" << "06000e0003" << 12;
        QTest::newRow("echoed block") << "echoed 1010 1f0c18170500" << "101010000306" "1f0c18170500" << 26;
        QTest::newRow("answered in 8") << "in8 1018 0" << "0610180000" << 8;
        QTest::newRow("identification") << "identify 0 0" << "2b0e0100" << 58;
    }
    void typedRequests()
    {
        QFETCH(QString, made);
        QFETCH(QString, pdu);
        QFETCH(int, replyDigits);
        // Each row's text is split on spaces: a verb, a register in hex, then a decimal count or
        // value, or hex data for writes.
        const QStringList parts = made.split(QLatin1Char(' '));
        // The register is read as hex, so "0061" means register 0x61.
        const uint reg = parts.at(1).toUInt(nullptr, 16);
        Request request;
        if (parts.at(0) == QLatin1String("read"))
            request = readRegisters(reg, parts.at(2).toUInt());
        else if (parts.at(0) == QLatin1String("write"))
            request = writeRegisters(reg, parts.at(2));
        else if (parts.at(0) == QLatin1String("write1"))
            request = writeRegister(reg, parts.at(2).toUInt());
        else if (parts.at(0) == QLatin1String("identify"))
            request = readIdentification().answeredIn(58);
        else if (parts.at(0) == QLatin1String("echoed"))
            request = writeRegisters(reg, parts.at(2)).echoed();
        else
            request = writeRegister(reg, parts.at(2).toUInt()).answeredIn(8);
        // Both sides are lower-cased, so only the digits, not their case, decide the comparison.
        QCOMPARE(request.pdu.toLower(), pdu.toLower());
        QCOMPARE(request.replyDigits, replyDigits);
    }

    // Codes are two bits each, four to a byte, with the first code in the lowest bits. In "mixed",
    // e4 is 11 10 01 00, which gives codes 0, 1, 2, 3 from the low bits up, and c0 in the fourth
    // byte puts 3 at code 15.
    void codeBlocks_data()
    {
        QTest::addColumn<QByteArray>("block");
        QTest::addColumn<QList<int>>("codes");
        QTest::newRow("zero") << QByteArray::fromHex("00000000") << zeros(16);
        QTest::newRow("first code lowest bits")
            << QByteArray::fromHex("03000000") << (QList<int>{3} + zeros(15));
        QTest::newRow("fourth code highest bits of byte 0")
            << QByteArray::fromHex("80000000") << (QList<int>{0, 0, 0, 2} + zeros(12));
        QTest::newRow("mixed")
            << QByteArray::fromHex("e41b00c0")
            << QList<int>{0, 1, 2, 3, 3, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0, 3};
    }
    void codeBlocks()
    {
        QFETCH(QByteArray, block);
        QFETCH(QList<int>, codes);
        // Unpacking is asked for as many codes as the row lists.
        QCOMPARE(unpackCodes(block, codes.size()), codes);
        // Packing onto a zeroed block of the same size must give back the row's block.
        QCOMPARE(packCodes(codes, QByteArray(block.size(), '\0')), block);
        // Packing over a block keeps nothing of the old codes at the positions it writes.
        QCOMPARE(packCodes(codes, QByteArray(block.size(), '\xff')), block);
    }
    void codeBlockKeepsPositionsNotWritten()
    {
        const QByteArray block = QByteArray::fromHex("ffffffff");
        // Codes 0 and 1 rewrite only the low four bits of byte 0 (0100 = 4); its upper bits and
        // the other bytes keep their ff.
        QCOMPARE(packCodes({0, 1}, block).toHex(), QByteArray("f4ffffff"));
        // One byte holds four codes, all 3 here; the two codes asked for beyond it read as 0.
        QCOMPARE(unpackCodes(QByteArray::fromHex("ff"), 6), (QList<int>{3, 3, 3, 3, 0, 0}));
    }

    // With LowFirst, bit 0 is the lowest bit of the first byte. For "1,101,120" in Vq90 numbering,
    // the bits are 0, 1 and 20, giving 03 in byte 0 and 10 in byte 2. With HighFirst, the byte
    // order is reversed, so bit 25 lands in byte 4 of eight. Numbers mapping outside the bitmap
    // are dropped.
    void channelBitmaps_data()
    {
        QTest::addColumn<QString>("numbers");
        QTest::addColumn<Numbering>("numbering");
        QTest::addColumn<int>("bits");
        QTest::addColumn<ByteOrder>("order");
        QTest::addColumn<QString>("digits");
        QTest::newRow("vq90 001 and 103") << "1,103" << Numbering::Vq90 << 32 << ByteOrder::LowFirst << "09000000";
        QTest::newRow("vq90 001, 101, 120") << "1,101,120" << Numbering::Vq90 << 32 << ByteOrder::LowFirst
                                            << "03001000";
        QTest::newRow("vq90 beyond 32 dropped") << "132,133" << Numbering::Vq90 << 32 << ByteOrder::LowFirst
                                                << "00000000";
        QTest::newRow("from one, 1 and 9") << "1,9" << Numbering::FromOne << 32 << ByteOrder::LowFirst
                                           << "01010000";
        QTest::newRow("from one, 0 dropped") << "0,32" << Numbering::FromOne << 32 << ByteOrder::LowFirst
                                             << "00000080";
        QTest::newRow("from one, 64 bits high first") << "1,2,26" << Numbering::FromOne << 64
                                                      << ByteOrder::HighFirst << "0000000002000003";
        QTest::newRow("from one, 64 bits, 64th") << "64,65" << Numbering::FromOne << 64 << ByteOrder::LowFirst
                                                 << "0000000000000080";
        QTest::newRow("from one, 80 bits, 1, 9, 68 and 80")
            << "1,9,68,80,81" << Numbering::FromOne << 80 << ByteOrder::LowFirst << "01010000000000000880";
    }
    void channelBitmaps()
    {
        QFETCH(QString, numbers);
        QFETCH(Numbering, numbering);
        QFETCH(int, bits);
        QFETCH(ByteOrder, order);
        QFETCH(QString, digits);
        QList<quint32> list;
        for (const QString &n : numbers.split(QLatin1Char(',')))
            list << n.toUInt();
        QCOMPARE(channelBitmap(list, numbering, bits, order), digits);
        // Read back, the flags stand at the bits the numbers map to.
        const QList<bool> flags = bitmapFlags(toBytes(digits), bits, order);
        // The read-back flags must cover exactly the bitmap's size.
        QCOMPARE(flags.size(), bits);
        QSet<int> set;
        for (quint32 number : list) {
            // Rebuilds the expected bits independently: Vq90 puts every number below 101 at bit 0
            // and any other at number − 100, while FromOne uses number − 1.
            const int bit = numbering == Numbering::Vq90 ? (number < 101 ? 0 : int(number) - 100) : int(number) - 1;
            // Out-of-range bits are left out, matching the dropped rows such as "beyond 32" and "0
            // dropped".
            if (bit >= 0 && bit < bits)
                set << bit;
        }
        for (int bit = 0; bit < bits; ++bit)
            QCOMPARE(flags.at(bit), set.contains(bit));
    }

    void readers_data()
    {
        QTest::addColumn<QString>("reader");
        // address is the unit the reader asked, empty when none was asked. expected is the owed
        // reply length in digits, 0 when unknown. reply is the hex the reader hands back.
        QTest::addColumn<QString>("buffer"); // hex
        QTest::addColumn<QString>("address");
        QTest::addColumn<int>("expected");
        QTest::addColumn<Verdict>("verdict");
        QTest::addColumn<QString>("reply");

        // one is 010302abcd with its CRC appended: seven bytes. The checking reader hands it back
        // without the CRC and in upper case.
        const QString one = crcd(QStringLiteral("010302abcd"));
        QTest::newRow("checking whole") << "checking" << one << "01" << 0 << Verdict::Accepted << "010302ABCD";
        // The first three bytes only: not yet a judgeable frame.
        QTest::newRow("checking first chunk") << "checking" << one.left(6) << "01" << 0 << Verdict::Incomplete << "";
        // Five of the seven bytes, everything but the CRC, is still only Incomplete.
        QTest::newRow("checking all but CRC") << "checking" << one.left(10) << "01" << 0 << Verdict::Incomplete << "";
        QTest::newRow("checking too short") << "checking" << "0103" << "01" << 0 << Verdict::Incomplete << "";
        // With no address asked, a reply from address 01 is accepted.
        QTest::newRow("checking before probe") << "checking" << one << "" << 0 << Verdict::Accepted << "010302ABCD";
        QTest::newRow("checking other address") << "checking" << crcd("020302abcd") << "01" << 0 << Verdict::Refused << "";
        // A function byte with its high bit set (83) makes an exception reply, which the checking
        // reader refuses.
        QTest::newRow("checking exception") << "checking" << "018302c0f1" << "01" << 0 << Verdict::Refused << "";
        QTest::newRow("checking write exception") << "checking" << crcd("019002") << "01" << 0 << Verdict::Refused << "";
        // A whole frame with a failed CRC gives CrcMismatch, yet the reply is still handed back
        // without its CRC.
        QTest::newRow("checking bad CRC") << "checking" << one.left(10) + "0000" << "01" << 0
                                          << Verdict::CrcMismatch << "010302ABCD";
        // A several-register write answered in the read form: byte count 04, then four bytes of
        // data.
        const QString written = crcd(QStringLiteral("01100400010203"));
        QTest::newRow("read-form write whole") << "checking" << written << "01" << 0
                                               << Verdict::Accepted << "01100400010203";
        // Seven of its nine bytes.
        QTest::newRow("read-form write 14 of 18") << "checking" << written.left(14) << "01" << 0
                                                  << Verdict::Incomplete << "";
        QTest::newRow("single write echo") << "checking" << crcd("010600010500") << "01" << 0
                                           << Verdict::Accepted << "010600010500";
        // The standard echo of a several-register write: its third byte is the register's high byte.
        QTest::newRow("several-register write echo") << "checking"
                                                     << "0110000c0001c1ca"
                                                     << "01" << 0 << Verdict::Accepted << "0110000C0001";
        // Five of the echo's eight bytes.
        QTest::newRow("several-register write echo, 5 of 8") << "checking"
                                                             << "0110000c00"
                                                             << "01" << 0 << Verdict::Incomplete << "";
        const QString identity = crcd(QStringLiteral("012b0e0101000003"));
        QTest::newRow("identification whole") << "identity" << identity << "01" << 0 << Verdict::Accepted
                                              << "012B0E0101000003";
        QTest::newRow("identification partial") << "identity" << identity.left(18) << "01" << 0
                                                << Verdict::Incomplete << "";
        // Without identityDigits set, the checking reader refuses the identification reply.
        QTest::newRow("identification not served") << "checking" << identity << "01" << 0 << Verdict::Refused << "";
        QTest::newRow("vq40 81 reply") << "vq40" << "0103810000" << "01" << 0 << Verdict::RefusedQuietly << "";
        // The buffer is upper case, but the reply is expected in lower case with its CRC.
        QTest::newRow("vq90 keeps CRC lower") << "vq90" << crcd("01030200ab").toUpper() << "01" << 0
                                              << Verdict::Accepted << crcd("01030200ab");

        QTest::newRow("plain whole") << "plain" << one << "01" << 0 << Verdict::Accepted << one;
        // The plain reader does not refuse exception replies.
        QTest::newRow("plain exception passes") << "plain" << "018302c0f1" << "01" << 0 << Verdict::Accepted
                                                << "018302c0f1";
        // Where checking reports a mismatch, the plain reader keeps waiting.
        QTest::newRow("plain bad CRC waits") << "plain" << one.left(10) + "0000" << "01" << 0
                                             << Verdict::Incomplete << "";
        QTest::newRow("plain other address") << "plain" << crcd("020302abcd") << "01" << 0 << Verdict::Refused << "";
        // Without a known length, the plain reader takes the five-byte prefix whose last two bytes
        // pass as a CRC.
        QTest::newRow("plain chance CRC unknown length") << "plain" << chanceCrcReply().left(10) << "01" << 0
                                                         << Verdict::Accepted << chanceCrcReply().left(10);
        // With 18 digits owed, that same prefix is only Incomplete.
        QTest::newRow("plain chance CRC known length") << "plain" << chanceCrcReply().left(10) << "01"
                                                       << 18 << Verdict::Incomplete << "";
        QTest::newRow("plain chance CRC whole") << "plain" << chanceCrcReply() << "01" << 18 << Verdict::Accepted
                                                << chanceCrcReply();

        // The first four bytes must equal the prefix passed to judge, 00000000. The next two bytes
        // give the length of what follows: here 5, for 0103020100.
        QTest::newRow("tcp whole") << "tcp" << "0000000000050103020100" << "01" << 0 << Verdict::Accepted
                                   << "0103020100";
        // A length of 7 with only six bytes after it still waits.
        QTest::newRow("tcp awaits length") << "tcp" << "000000000007010304010000" << "01" << 0
                                           << Verdict::Incomplete << "";
        QTest::newRow("tcp 7 bytes whole") << "tcp" << "0000000000070103040100000000" << "01" << 0
                                           << Verdict::Accepted << "01030401000000";
        QTest::newRow("tcp short header") << "tcp" << "0000000000" << "01" << 0 << Verdict::Incomplete << "";
        QTest::newRow("tcp foreign prefix") << "tcp" << "0001000000050103020100" << "01" << 0 << Verdict::Refused << "";
        // A length that cannot hold a unit and a function is refused, as is 0 even with no address
        // asked.
        QTest::newRow("tcp length 1") << "tcp" << "00000000000101" << "01" << 0 << Verdict::Refused << "";
        QTest::newRow("tcp length 0") << "tcp" << "000000000000" << "" << 0 << Verdict::Refused << "";
        // A byte count of 0x10 runs past the three bytes that the length allows.
        QTest::newRow("tcp count past frame") << "tcp" << "000000000003010310" << "01" << 0 << Verdict::Refused << "";
        QTest::newRow("tcp no count") << "tcp" << "0000000000020103" << "01" << 0 << Verdict::Refused << "";
        QTest::newRow("tcp exception") << "tcp" << "000000000003018302" << "01" << 0 << Verdict::Refused << "";
        QTest::newRow("tcp other address") << "tcp" << "0000000000050203020100" << "01" << 0 << Verdict::Refused << "";
    }
    // Where each frame ends, by its function: a read by its count, a write echo at eight bytes (a
    // several-register write also in the read form, as its count says), an exception at five; what
    // follows in the buffer has no say. Then whether the frame is the owed answer of a form.
    void frameLengths_data()
    {
        QTest::addColumn<QString>("frame"); // hex, CRC included
        QTest::addColumn<int>("digits");    // of the owed form; 0 any length
        QTest::addColumn<int>("answer");    // answerBytes against function of the frame
        // answerBytes of the frame without its last byte: 0 while it may still be the answer, -1
        // where the length it announces is no answer's of the form.
        QTest::addColumn<int>("cutShort");
        QTest::addColumn<bool>("damaged"); // a read answer of the form whose CRC fails
        const QString read = crcd(QStringLiteral("010304000000ff"));
        // read is nine bytes with its CRC, so 14 digits of the form, without a CRC, fit it; the 10
        // of the next row do not.
        QTest::newRow("read") << read << 14 << 9 << 0 << false;
        QTest::newRow("read, other length") << read << 10 << -1 << -1 << false;
        QTest::newRow("read, any length") << read << 0 << 9 << 0 << false;
        QTest::newRow("single write echo") << crcd(QStringLiteral("010600010500")) << 12 << 8 << 0 << false;
        QTest::newRow("several-register write echo") << QStringLiteral("0110000c0001c1ca") << 0 << 8 << 0 << false;
        QTest::newRow("several-register write echo, register 0x0161")
            << crcd(QStringLiteral("011001610018")) << 0 << 8 << 0 << false;
        QTest::newRow("several-register write, read form") << crcd(QStringLiteral("01100203ff")) << 10 << 7 << 0 << false;
        // Its first eight bytes end in what would be an echo's CRC.
        QTest::newRow("several-register write, read form ending in zero")
            << crcd(QStringLiteral("01100402810000")) << 14 << 9 << 0 << false;
        QTest::newRow("exception") << crcd(QStringLiteral("018302")) << 10 << 5 << 0 << false;
        // A whole frame by its own length whose CRC fails answers nothing: it is passed over, and
        // called damaged where it is a read answer of the form; noise like an answer's start in
        // front of a whole answer is passed over to it.
        QTest::newRow("bad CRC") << read.left(read.size() - 4) + "0000" << 14 << -9 << 0 << true;
        QTest::newRow("bad CRC, any length") << read.left(read.size() - 4) + "0000" << 0 << -9 << 0 << true;
        QTest::newRow("bad CRC, an echo") << QStringLiteral("0106000105000000") << 12 << -8 << 0 << false;
        // A stray 01 03 in front of a whole answer.
        QTest::newRow("01 03, then the answer") << QStringLiteral("0103") + read << 0 << -2 << 0 << false;
        QTest::newRow("an answer's start, then the answer") << QStringLiteral("010304") + read << 14 << -3 << 0 << false;
        // Noise that begins like a read of 205 bytes holds back nothing behind it.
        QTest::newRow("read of another length, its head only") << QStringLiteral("0103cd0000") << 14 << -1 << -1 << false;
    }
    void frameLengths()
    {
        QFETCH(QString, frame);
        QFETCH(int, digits);
        QFETCH(int, answer);
        QFETCH(int, cutShort);
        QFETCH(bool, damaged);
        const ReaderRules rules = rulesFor(QStringLiteral("checking"));
        const QByteArray bytes = QByteArray::fromHex(frame.toLatin1());
        // The exception bit is cleared, so the exception row is checked against function 03.
        const uint function = quint8(bytes.at(1)) & 0x7f;
        // Each frame is tried alone, before a new frame's start, and before one stray byte; the
        // results must not change.
        for (const QByteArray &after : {QByteArray(), QByteArray::fromHex("0103"), QByteArray(1, '\x5a')}) {
            // frameBytes is compared only where a positive length is expected; it gives the
            // frame's own length.
            if (answer > 0)
                QCOMPARE(frameBytes(rules, bytes + after), answer);
            // saidDamaged starts opposite to the expected value, so the comparison proves
            // answerBytes wrote it.
            bool saidDamaged = !damaged;
            QCOMPARE(answerBytes(rules, bytes + after, QStringLiteral("01"), false, function, digits, &saidDamaged),
                     answer);
            QCOMPARE(saidDamaged, damaged);
        }
        // One byte short, with no damaged flag passed in.
        QCOMPARE(answerBytes(rules, bytes.left(bytes.size() - 1), QStringLiteral("01"), false, function, digits),
                 cutShort);
    }

    // Random several-register write answers, echoes and read forms alike, are each cut at their
    // own length, whatever their registers and data hold.
    void writeAnswersRandom()
    {
        // A fixed seed makes each of the 20000 frames the same on every run.
        QRandomGenerator random(51);
        const ReaderRules rules = rulesFor(QStringLiteral("checking"));
        for (int i = 0; i < 20000; ++i) {
            QString frame = QStringLiteral("0110");
            const bool echo = i % 2 == 0;
            // bounded excludes its upper limit: echoes get 1 to 123 registers, read forms 1 to 8.
            const uint registers = echo ? random.bounded(1, 124) : random.bounded(1, 9);
            if (echo) {
                frame += hex(random.bounded(0x10000), 4) + hex(registers, 4);
            } else {
                // The read form's byte count is twice the registers, as two hex digits.
                frame += hex(2 * registers, 2);
                for (uint r = 0; r < registers; ++r)
                    frame += hex(random.bounded(8) == 0 ? 0 : random.bounded(0x10000), 4);
            }
            const QByteArray bytes = QByteArray::fromHex(crcd(frame).toLatin1());
            // A trailing 01 03 must not stretch or cut the frame's own length.
            QCOMPARE(frameBytes(rules, bytes + QByteArray::fromHex("0103")), int(bytes.size()));
        }
    }

    void readers()
    {
        QFETCH(QString, reader);
        QFETCH(QString, buffer);
        QFETCH(QString, address);
        QFETCH(int, expected);
        QFETCH(Verdict, verdict);
        QFETCH(QString, reply);
        const ReaderRules rules = rulesFor(reader);
        QByteArray got;
        // The 00000000 prefix is the one the TCP rows begin with.
        const Verdict judged = judge(rules, QByteArray::fromHex(buffer.toLatin1()), address,
                                     QStringLiteral("00000000"), expected, got);
        QCOMPARE(judged, verdict);
        // Only an accepted or mismatched reply hands back bytes worth comparing.
        if (verdict == Verdict::Accepted || verdict == Verdict::CrcMismatch)
            QCOMPARE(hexText(got, rules.upperCase), reply);
    }
};

TOVREL_TEST_MAIN(ModbusFrameTest)
#include "tst_modbusframe.moc"
