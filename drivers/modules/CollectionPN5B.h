#pragma once
// The PN5B thermometer module: the PN5A's platinum twin, its eight channels converted by "ITS90",
// "CVD" or "PT" with R0, A, B, C, A4 and B4 a channel.

#include "CollectionMultiChannel.h"

class CollectionPN5B : public CollectionMultiChannel
{
public:
    CollectionPN5B();
};
