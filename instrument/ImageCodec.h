#pragma once
// The binary form in which a calibration keeps a logger's channel set-up and coefficient images on
// disk until it has given them back: every text as its characters, every byte as it is and every
// number as its bits, so that what comes back is exactly what went in (a float gain, a double
// beyond float's range, a negative zero, a NaN's payload). The members of Struct_Channel and
// CoefficientImage are named once, in ImageCodec.cpp, for both directions: a member added to
// either gets its one line there.

#include "Collection.h"

#include <QByteArray>

namespace ImageCodec {

QByteArray encode(const Struct_Channel &channel);
QByteArray encode(const CoefficientImage &image);
// False, leaving the target as it was, for bytes that are not a whole value of this form (a
// damaged or cut value, another form's).
bool decode(const QByteArray &bytes, Struct_Channel &channel);
bool decode(const QByteArray &bytes, CoefficientImage &image);

} // namespace ImageCodec
