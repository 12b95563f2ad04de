#pragma once
// Modbus requests as hex text (two digits a byte) and replies as the bytes received: the CRC in both
// byte orders, the RTU and Modbus TCP forms of a request, and the judgement of a receive buffer by
// the three reader kinds. Nothing here touches a link, so every rule can be checked on its own.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace ModbusFrame {

// Low byte first is the order Modbus RTU transmits; the first-generation VQ20 loggers send and
// expect the high byte first.
enum class CrcOrder { LowFirst, HighFirst };

quint16 crc16(const QByteArray &bytes);
// CRC of the bytes the hex text stands for, as four upper-case hex digits in the given order.
QString getCRC(const QString &hexText, CrcOrder order = CrcOrder::LowFirst);
// True when the last two bytes of `frame` are the CRC of the bytes before them, in that order.
bool crcMatches(const QByteArray &frame, CrcOrder order);
QByteArray toBytes(const QString &hexText);
// Two hex digits a byte, upper- or lower-case: a reply as the readers hand it on as text.
QString hexText(const QByteArray &bytes, bool upperCase);

// `value` as `width` lower-case hex digits with leading zeros (register numbers, counts, data).
QString hex(uint value, int width);

// Settings values: "a.b.c.d" with four decimal parts below 256 as eight hex digits, and a decimal
// port up to 65535. Anything else is refused: a part that is no number would reach the instrument
// as 0 and make it unreachable after its restart.
bool dottedToHex(const QString &dotted, QString &hexDigits);
bool portNumber(const QString &text, uint &port);
// Four bytes as "a.b.c.d".
QString dotted(const QByteArray &bytes);

// The function codes the drivers send, and the fields of a Read Device Identification request.
enum : uint {
    ReadHoldingRegisters = 0x03,
    WriteSingleRegister = 0x06,
    WriteMultipleRegisters = 0x10,
    EncapsulatedInterface = 0x2b,
    DeviceIdentification = 0x0e, // MEI type
    BasicObjects = 0x01,         // read code
    FirstObject = 0x00
};

// A request without the device address in front: the function code with its fields, and the
// length in digits of a good reply (address to the last data digit, CRC not counted).
struct Request
{
    QString pdu;
    int replyDigits = 0;

    // The same request, where the instrument answers it with `digits` digits of its own.
    Request answeredIn(int digits) const { return {pdu, digits}; }
    // The same request, where the instrument answers it with the request echoed.
    Request echoed() const { return {pdu, 2 + int(pdu.size())}; }
};

// Function 03, read `count` holding registers from `reg`: answered with a byte count and the
// registers, 6 + 4 × count digits.
Request readRegisters(uint reg, uint count);
// Function 10, write the registers `data` holds (four hex digits a register) from `reg`. The
// instruments answer it in the read form, 6 + 4 × registers digits.
Request writeRegisters(uint reg, const QString &data);
// Function 06, write one register: answered with the request echoed.
Request writeRegister(uint reg, uint value);
// Function 2B/0E, Read Device Identification of the basic objects from object 00; the reply's
// length is the instrument's (answeredIn).
Request readIdentification();

// Two-bit codes packed four to a byte, the first code in the lowest bits of the first byte: the
// function and wiring code blocks.
QList<int> unpackCodes(const QByteArray &block, int count);
QByteArray packCodes(const QList<int> &codes, QByteArray block);

// Channel bitmaps of any whole number of bytes (32, 64, 80 bits). How channel numbers map to
// bits: the VQ90 way (channel 101 is bit 1, 120 bit 20, every number below 101 bit 0, the reference
// channel) or from 1 (channel 1 is bit 0). Numbers beyond the bitmap are dropped.
enum class Numbering { Vq90, FromOne };
// Which byte of the bitmap comes first in the register digits.
enum class ByteOrder { LowFirst, HighFirst };
QString channelBitmap(const QList<quint32> &numbers, Numbering numbering, int bits, ByteOrder order);
// The flags of the first `count` bits of a bitmap held in `bytes` (as they stand in the registers).
QList<bool> bitmapFlags(QByteArray bytes, int count, ByteOrder order);

// The first `count` of the baud rates the instruments offer, from 1200 up.
QStringList baudRates(int count);

// The RTU request: the frame followed by its CRC.
QString rtu(const QString &frame, CrcOrder order = CrcOrder::LowFirst);
// The Modbus TCP request: the 8-digit transaction and protocol prefix, the frame's byte count as
// four digits, the frame; no CRC.
QString tcp(const QString &prefix, const QString &frame);

// The longest reply any reader takes: a Modbus TCP header followed by the longest RTU frame.
constexpr int LongestFrameBytes = 6 + 256;

enum class Reader {
    Plain,    // address and CRC only; keeps polling while the CRC does not match yet
    Checking, // address, function, completeness by the byte count, then CRC
    Tcp       // header prefix, length field, address and function
};

struct ReaderRules
{
    Reader kind = Reader::Checking;
    int polls = 300;
    int intervalMs = 10;
    bool upperCase = true; // letter case of the reply text handed back
    bool keepCrc = false;  // an RTU reply is handed back with its CRC
    bool refuse81 = false; // a 10-digit "81" reply fails at once, quietly
    bool logRaw = true;    // the failure log shows the raw bytes, else hex digits
    int identityDigits = 0; // a function-2B reply is whole at this many digits before its CRC; 0: refused
    CrcOrder crcOrder = CrcOrder::LowFirst;
    // A reply at least as long as the request's is taken (some modules answer with more than was
    // asked); otherwise only one of exactly that length.
    bool atLeast = false;
};

enum class Verdict {
    Incomplete,     // wait for more bytes
    Accepted,       // `reply` holds the reply
    Refused,        // fail now: wrong address, function, header or length
    RefusedQuietly, // fail now without logging and without clearing the buffer
    CrcMismatch     // a whole reply whose CRC is wrong; `reply` holds it
};

// True when `buffer` begins with an exception reply to `function`: from `address` (any while it is
// empty), the function code with 0x80 added, one code byte, then in RTU the CRC; in Modbus TCP
// (`tcp`) after the six-byte header, without CRC.
bool refuses(const QByteArray &buffer, bool tcp, uint function, const QString &address, CrcOrder order);

// How `bytes` begin, against the answer to a request of `function` from `address` (any while it
// is empty) in RTU or Modbus TCP (`tcp`) framing, of `digits` digits from the address to the last
// data digit (any length when 0; at least that many where the rules say so), each frame as long as
// it announces itself: the length of such a whole answer, an exception answer to `function`
// included, its CRC right in RTU; 0 while they may still become one; below 0, minus the bytes
// before the next one may begin. A whole frame whose CRC fails is passed over, up to an answer
// that begins (or may still begin) inside it; `damaged`, where given, tells whether it was a read
// answer of the form by its count, with no answer inside it: a reader awaiting such an answer may
// fail its try on it, though it proves nothing about whose answer it was.
int answerBytes(const ReaderRules &rules, const QByteArray &bytes, const QString &address, bool tcp,
                uint function, int digits, bool *damaged = nullptr);

// How many bytes of `buffer` its first frame takes, told by its function code (the checking
// reader), by its header (Modbus TCP) or, for the plain reader, the whole buffer; 0 while that
// frame has not all arrived. A read answer is as long as its byte count says, a write answer as
// the echo of the request (a function-10 answer in the read form as its count says: the CRC tells
// which of the two it is), an exception answer five bytes. A frame whose length nothing tells
// takes the whole buffer.
int frameBytes(const ReaderRules &rules, const QByteArray &buffer);

// Judges the bytes received so far. `address` is the device address text (empty before the
// probe); `tcpPrefix` begins every Modbus TCP reply; `expectedDigits` (0 when unknown) is the
// length of the reply text the caller waits for: a plain reader keeps polling while the text is
// shorter, so a partial reply whose CRC happens to match is never taken. The address and the
// prefix are compared as the hex text of the reply in the reader's letter case. `reply` is the
// reply's bytes: the RTU frame (with its CRC where the rules keep it), or the frame inside the
// Modbus TCP header.
Verdict judge(const ReaderRules &rules, const QByteArray &buffer, const QString &address,
              const QString &tcpPrefix, int expectedDigits, QByteArray &reply);

} // namespace ModbusFrame
