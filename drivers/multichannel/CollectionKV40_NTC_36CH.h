#pragma once
// The KV40 logger with 36 thermistor channels: the 36-channel platinum logger's rates, bulk read,
// wiring block and 64-channel bitmap, with a conversion ("R(T)" with four doubles, "Other" with
// two floats) for each channel in place of the platinum function.

#include "CollectionMultiChannel.h"

class CollectionKV40_NTC_36CH : public CollectionMultiChannel
{
    Q_OBJECT
public:
    CollectionKV40_NTC_36CH();
};
