#pragma once
// The KV50 logger with 32 thermistor channels: the 32-channel platinum logger with thermistor
// functions ("R(T)", "T(R)" with four doubles, "Other" with two floats) in its conversion block.

#include "CollectionMultiChannel.h"

class CollectionKV50_NTC_32CH : public CollectionMultiChannel
{
    Q_OBJECT
public:
    CollectionKV50_NTC_32CH();
};
