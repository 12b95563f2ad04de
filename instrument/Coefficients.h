#pragma once
// The coefficient fields of a channel record by name, so that drivers of every family describe
// their coefficient blocks and editable columns as lists instead of code, and the one text form
// coefficients take towards the pages.

#include "Struct_Channel.h"

#include <QList>

#include <initializer_list>

namespace Coefficients {

// In the order of the pages' editable columns.
enum Field { A, B, C, D, R0, A4, B4, OffsetM, OffsetB, Parameter1, Parameter2 };

// Coefficients travel to the pages as text in exponent form with 12 digits after the point.
QString text(double value);
// A coefficient text as a number; a text that is no number counts as 0.
double value(const QString &text);

// A field as a number (a parameter text that is no number counts as 0), and a number into a field.
double get(const Struct_Channel &channel, Field field);
void set(Struct_Channel &channel, Field field, double value);

// The eleven editable-column flags (A, B, C, D, R0, A4, B4, Offset_M, Offset_B, Parameter1,
// Parameter2) with exactly `fields` set.
QList<bool> editable(std::initializer_list<Field> fields);
QList<bool> editable(const QList<Field> &fields);

} // namespace Coefficients
