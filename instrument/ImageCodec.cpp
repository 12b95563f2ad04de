/*
 * Encodes a channel set-up, a coefficient image or a set of read answers as QDataStream bytes that
 * start with a form number, and decodes them back through ImageCodec::Reader. The members and
 * imageMembers templates list each member once and receive either a Writer or a Reader as `io`, so
 * both directions go through the members in the same order. Floating-point members travel as their
 * raw bits. Decoding reads into a fresh value and copies it to the caller's target only when the
 * Reader reports the bytes whole, so a failed decode leaves the target unchanged.
 */
#include "ImageCodec.h"

#include <QIODevice>
#include <QtEndian>

#include <cstring>
#include <type_traits>

namespace {

// The form's own number: a value of another form is refused, never misread.
constexpr quint8 FormVersion = 1;
// Encoding and decoding both set this version, so the byte layout does not follow the running Qt's
// default stream version.
constexpr QDataStream::Version StreamVersion = QDataStream::Qt_5_15;
// The length QDataStream gives a null text or byte array.
constexpr quint32 NullLength = 0xFFFFFFFFu;

// The members of each value, once for both directions: `io` writes or reads each in turn.
template<class Io, class Channel> void members(Io &io, Channel &channel)
{
    // The order of these lines is the order of the bytes for both directions, so moving, adding or
    // removing one changes the layout that bytes written earlier were stored in.
    io(channel.Number);
    io(channel.Type);
    io(channel.Range);
    io(channel.Wire);
    io(channel.Unit);
    io(channel.A);
    io(channel.B);
    io(channel.C);
    io(channel.D);
    io(channel.R0);
    io(channel.A4);
    io(channel.B4);
    io(channel.Offset_M);
    io(channel.Offset_B);
    io(channel.Parameter1);
    io(channel.Parameter2);
}

template<class Io, class Image> void imageMembers(Io &io, Image &image)
{
    // The channel's members come first and the answers last, so an encoded image begins with the
    // same bytes as its encoded channel after the form number.
    members(io, image.channel);
    io(image.answers);
}

// A floating-point number travels as the unsigned integer of its size holding its bits.
template<class T> using BitsOf = std::conditional_t<sizeof(T) == sizeof(quint32), quint32, quint64>;

struct Writer
{
    QDataStream &out;
    template<class T> void operator()(const T &value)
    {
        // The bits are copied unchanged into an integer of the same size, so a NaN's payload and a
        // negative zero come back exactly.
        if constexpr (std::is_floating_point_v<T>) {
            static_assert(sizeof(T) == sizeof(BitsOf<T>), "a float or a double");
            BitsOf<T> bits;
            std::memcpy(&bits, &value, sizeof bits);
            out << bits;
        } else {
            out << value;
        }
    }
};

template<class Value, class Visit> QByteArray encodeWith(const Value &value, Visit visit)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(StreamVersion);
    // The form number goes first so that Reader's constructor can refuse bytes of another form
    // before it reads any member.
    out << FormVersion;
    Writer writer{out};
    visit(writer, value);
    return bytes;
}

template<class Value, class Visit> bool decodeWith(const QByteArray &bytes, Value &value, Visit visit)
{
    ImageCodec::Reader reader(bytes, FormVersion);
    // Reads into a default-constructed value, so a read that fails partway never touches the
    // caller's target.
    Value read;
    visit(reader, read);
    // whole() fails both on a damaged read and on bytes left over after the last member.
    if (!reader.whole())
        return false;
    value = read;
    return true;
}

} // namespace

namespace ImageCodec {

QByteArray encode(const Struct_Channel &channel)
{
    return encodeWith(channel, [](Writer &w, const Struct_Channel &c) { members(w, c); });
}

QByteArray encode(const CoefficientImage &image)
{
    return encodeWith(image, [](Writer &w, const CoefficientImage &i) { imageMembers(w, i); });
}

QByteArray encode(const ReadAnswers &answers)
{
    return encodeWith(answers, [](Writer &w, const ReadAnswers &a) { w(a); });
}

bool decode(const QByteArray &bytes, ReadAnswers &answers)
{
    return decodeWith(bytes, answers, [](Reader &r, ReadAnswers &a) { r(a); });
}

bool decode(const QByteArray &bytes, Struct_Channel &channel)
{
    return decodeWith(bytes, channel, [](Reader &r, Struct_Channel &c) { members(r, c); });
}

bool decode(const QByteArray &bytes, CoefficientImage &image)
{
    return decodeWith(bytes, image, [](Reader &r, CoefficientImage &i) { imageMembers(r, i); });
}

Reader::Reader(const QByteArray &bytes, quint8 form)
    : m_in(bytes)
{
    m_in.setVersion(StreamVersion);
    quint8 read = 0;
    m_in >> read;
    // A stream that already failed, for example on empty bytes, stays failed. A different number
    // sets it damaged, and every later read is skipped because readNumber and lengthFits check
    // ok() first.
    if (ok() && read != form)
        refuse();
}

bool Reader::refuse()
{
    // Returns false so that a check can end in `|| refuse()`, as holds does.
    m_in.setStatus(QDataStream::ReadCorruptData);
    return false;
}

// For example, a list count of 1000 entries of 8 bytes each needs at least 8000 bytes left, or the
// bytes are refused.
bool Reader::holds(quint64 count, quint64 least)
{
    // A count below 2^33 times a few bytes: the product cannot overflow.
    return count * least <= quint64(m_in.device()->bytesAvailable()) || refuse();
}

bool Reader::lengthFits()
{
    if (!ok())
        return false;
    // peek leaves the position where it is, so QDataStream still reads the length itself in the
    // read that follows.
    const QByteArray ahead = m_in.device()->peek(sizeof(quint32));
    if (ahead.size() != int(sizeof(quint32)))
        return refuse();
    // The length is decoded big-endian, the byte order QDataStream writes by default.
    const quint32 length = qFromBigEndian<quint32>(ahead.constData());
    // The length plus its own four bytes must still remain; for example, a length of 10 needs 14
    // bytes available. A null length passes because no bytes follow it.
    return length == NullLength || holds(quint64(length) + sizeof(quint32), 1);
}

template<class Bits, class Float> void Reader::readBits(Float &value)
{
    static_assert(sizeof(Bits) == sizeof(Float), "a float or a double");
    Bits bits = 0;
    readNumber(bits);
    // If the read was skipped, `bits` stays 0 and the value becomes +0, but the decode then fails
    // as a whole.
    std::memcpy(&value, &bits, sizeof value);
}

void Reader::read(float &value)
{
    readBits<BitsOf<float>>(value);
}

void Reader::read(double &value)
{
    readBits<BitsOf<double>>(value);
}

void Reader::read(QString &value)
{
    // When the length does not fit, the value keeps its old content and the stream stays damaged.
    if (lengthFits())
        m_in >> value;
}

void Reader::read(QByteArray &value)
{
    if (lengthFits())
        m_in >> value;
}

} // namespace ImageCodec
