#pragma once
// What the stored-sets dialog and the coefficient editor share about a stored channel-parameter
// set: its sixteen lists in the order of the exchange file, and the naming of a new set.

#include "Tool.h"

#include <array>

class QWidget;

using ChannelDataList = QStringList Tool::Struct_ChannelData::*;

// Number, Type, Range, Wire, Unit, A, B, C, D, R0, A4, B4, Offset_M, Offset_B, Parameter1,
// Parameter2: the columns A to P of the exchange file.
extern const std::array<ChannelDataList, 16> ChannelDataColumns;

// The untranslated headers of the columns F to P, A to Parameter2, in the file and in the tables.
extern const std::array<const char *, 11> ChannelDataHeaders;

// Asks for the name of a set to store. False when the user cancelled (nothing is stored then) or
// typed a line break (said in a message); otherwise the stored name: the time of storing, a
// space and the typed text.
bool AskChannelSetName(QWidget *parent, QString &name);
