#pragma once
// The KV loggers as rows: every model's profile in one function of KvRows.cpp, composed from the
// family's named parts (MultiChannelProfile.h), never from another model's. A row is built the
// first time a driver asks for it, so no row depends on the order other files' constants are set up.

#include "MultiChannelProfile.h"

#include <utility>

namespace KvRows {
const MultiChannelProfile &kv40Tc68();
const MultiChannelProfile &kv40Ntc32();
const MultiChannelProfile &kv40_12Ntc4Rh();
const MultiChannelProfile &kv40Rtd36();
const MultiChannelProfile &kv40Ntc36();
const MultiChannelProfile &kv40Rtd16();
const MultiChannelProfile &kv40Ntc16();
const MultiChannelProfile &kv50Rtd32();
const MultiChannelProfile &kv50Ntc32();
const MultiChannelProfile &kv70Ntc();
const MultiChannelProfile &kv70Rtd();

// Every row with the name of the class that drives it.
QList<std::pair<QString, const MultiChannelProfile *>> all();
} // namespace KvRows
