#pragma once
// The data of a register read's reply as bytes: what follows the address, the function and the
// byte count, read once from the reply and then taken as the instruments send their values:
// registers high byte first, doubles and floats as IEEE 754 bytes least significant first.
// Nothing here touches a link or a driver.

#include <QByteArray>

class RegisterReply
{
public:
    RegisterReply() = default;
    explicit RegisterReply(const QByteArray &data)
        : Data(data)
    {
    }

    // The data bytes of a whole reply frame: address, function, byte count, data (no CRC).
    static RegisterReply ofFrame(const QByteArray &frame) { return RegisterReply(frame.mid(HeaderBytes)); }

    int size() const { return int(Data.size()); }
    const QByteArray &data() const { return Data; }

    // Byte `k` of the data; 0 past its end.
    quint8 byte(int k) const;
    // Register `k`, high byte first; 0 past the end of the data.
    quint16 u16(int k) const;
    // The `k`-th float or double of the data (4 or 8 bytes each, least significant byte first),
    // or one of them at byte `at`; 0 when the data holds no whole value there.
    float f32(int k) const { return f32At(4 * k); }
    double f64(int k) const { return f64At(8 * k); }
    float f32At(int at) const;
    double f64At(int at) const;
    // `count` bytes from byte `at` (fewer at the end of the data).
    QByteArray bytes(int at, int count) const { return Data.mid(at, count); }

    static constexpr int HeaderBytes = 3; // address, function, byte count

private:
    QByteArray Data;
};
