#pragma once
// The all-channel block replies of the multi-channel loggers, taken as raw bytes: address, 03, a
// byte count (not trusted: it wraps past 255), eight bytes a channel, and in RTU the CRC; in
// Modbus TCP the six-byte header comes first and no CRC. Judged here on their own, like the
// hex-text replies of ModbusFrame.h, so that every rule can be checked without a link.

#include "ModbusFrame.h"

#include <QList>

namespace ModbusFrame {

// CRC-16/MODBUS of raw bytes as the two bytes sent on the wire, low byte first.
QByteArray calcCrc(const QByteArray &bytes);

// A block reply must begin with the device address (two hex digits; a logger at 05 answers 05)
// and the function 03, else it is refused at once.
// RTU: a byte count below 256 must be the one asked for, else the reply is refused at once;
// complete at `expectedLength` bytes, the whole reply with its CRC (8·n + 5 for n doubles);
// `frame` = those bytes without the CRC. Bytes beyond the length are not part of the reply.
Verdict judgeBlockRtu(const QByteArray &buffer, const QString &address, int expectedLength,
                      QByteArray &frame);
// TCP: complete once the length the header gives has arrived; `frame` = exactly those bytes, never
// more. A frame shorter than the reply asked for (`expectedLength` − 2 bytes) is refused.
Verdict judgeBlockTcp(const QByteArray &buffer, const QString &address, int expectedLength,
                      QByteArray &frame);

// How a block reply holds a channel: `size` bytes a channel, its value (least significant byte
// first) at byte `at` of them, an IEEE single or double.
struct BlockRecord
{
    int size = 8;
    int at = 0;
    bool single = false;

    int valueBytes() const { return single ? 4 : 8; }
};

// The `count` values of a block frame (one record each from byte 3, widened to double); false,
// `values` untouched, when the frame is too short for them.
bool blockValues(const QByteArray &frame, int count, QList<double> &values,
                 const BlockRecord &record = BlockRecord());

} // namespace ModbusFrame
