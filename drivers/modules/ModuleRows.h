#pragma once
// The PN thermometer modules and PW transmitters as rows: every model's profile in one function of
// ModuleRows.cpp, composed from the family's named parts (MultiChannelProfile.h) and the parts the
// modules share there, never from another model's. A row is built the first time a driver asks for
// it, so no row depends on the order other files' constants are set up.

#include "MultiChannelProfile.h"

#include <utility>

namespace ModuleRows {
const MultiChannelProfile &pn3a();
const MultiChannelProfile &pn3b();
const MultiChannelProfile &pn5a();
const MultiChannelProfile &pn5b();
const MultiChannelProfile &pn5c();
const MultiChannelProfile &pn7a();
const MultiChannelProfile &pn8a();
const MultiChannelProfile &pn8b();
const MultiChannelProfile &pn8c();
const MultiChannelProfile &pw4a();
const MultiChannelProfile &pw1a();
const MultiChannelProfile &pw4b();
const MultiChannelProfile &pw1b();

// Every row with the name of the class that drives it.
QList<std::pair<QString, const MultiChannelProfile *>> all();
} // namespace ModuleRows
