#pragma once
// The binary form in which a calibration keeps a logger's channel set-up and coefficient images on
// disk until it has given them back: every text as its characters, every byte as it is and every
// number as its bits, so that what comes back is exactly what went in (a float gain, a double
// beyond float's range, a negative zero, a NaN's payload). The members of Struct_Channel and
// CoefficientImage are named once, in ImageCodec.cpp, for both directions: a member added to
// either gets its one line there.

#include "Collection.h"

#include <QByteArray>
#include <QDataStream>
#include <QList>
#include <QPair>
#include <QString>

namespace ImageCodec {

QByteArray encode(const Struct_Channel &channel);
QByteArray encode(const CoefficientImage &image);
QByteArray encode(const ReadAnswers &answers);
// False, leaving the target as it was, for bytes that are not a whole value of this form (a
// damaged or cut value, another form's).
bool decode(const QByteArray &bytes, Struct_Channel &channel);
bool decode(const QByteArray &bytes, CoefficientImage &image);
bool decode(const QByteArray &bytes, ReadAnswers &answers);

// The fewest bytes a value of T takes in the form: a number its size, a text, a byte array or a
// list its count alone.
template<class T> struct LeastBytes
{
    static constexpr quint64 value = sizeof(T);
};
template<> struct LeastBytes<QString>
{
    static constexpr quint64 value = sizeof(quint32);
};
template<> struct LeastBytes<QByteArray>
{
    static constexpr quint64 value = sizeof(quint32);
};
template<class T> struct LeastBytes<QList<T>>
{
    static constexpr quint64 value = sizeof(quint32);
};
template<class A, class B> struct LeastBytes<QPair<A, B>>
{
    static constexpr quint64 value = LeastBytes<A>::value + LeastBytes<B>::value;
};

// Reads a value of the form (QDataStream's, a floating-point number as its bits) from stored bytes
// without taking a count they carry on trust: a list's entries, a text's or a byte array's length
// are accepted only when what is left of the bytes can hold that many of the fewest bytes each
// takes; otherwise the bytes are refused as damaged. QDataStream reserves a list's count as it reads
// it (a damaged count of 0x0FFFFFFF or more throws std::bad_alloc) and a text's in steps of
// megabytes, so bytes from disk would otherwise decide allocations far beyond their size. The
// logger's own row, kept beside the images, reads through it too.
class Reader
{
public:
    // Begins with the value's form number: bytes of another form read nothing.
    Reader(const QByteArray &bytes, quint8 form);
    template<class... T> void operator()(T &...values) { (read(values), ...); }
    // Whether the bytes were one whole value of the form: every value read, nothing left over.
    bool whole() const { return ok() && m_in.atEnd(); }

private:
    bool ok() const { return m_in.status() == QDataStream::Ok; }
    // Sets the stream damaged; false.
    bool refuse();
    // Whether `count` entries of `least` bytes each fit in what is left of the bytes.
    bool holds(quint64 count, quint64 least);
    // Whether the length ahead of a text or a byte array fits what is left after it.
    bool lengthFits();
    template<class Number> void readNumber(Number &value)
    {
        if (ok())
            m_in >> value;
    }
    template<class Bits, class Float> void readBits(Float &value);
    void read(quint8 &value) { readNumber(value); }
    void read(quint32 &value) { readNumber(value); }
    void read(float &value);
    void read(double &value);
    void read(QString &value);
    void read(QByteArray &value);
    template<class A, class B> void read(QPair<A, B> &pair)
    {
        read(pair.first);
        read(pair.second);
    }
    template<class T> void read(QList<T> &list)
    {
        quint32 count = 0;
        read(count);
        if (!ok() || !holds(count, LeastBytes<T>::value))
            return;
        QList<T> entries;
        for (quint32 i = 0; i < count && ok(); ++i) {
            T entry{};
            read(entry);
            entries << entry;
        }
        if (ok())
            list = entries;
    }

    QDataStream m_in;
};

} // namespace ImageCodec
